// The numbered property contract of the report elements and the
// application of report styles (declared in u_ReportControls.h).

#include "u_CSSReader.h"
#include "u_ColorUtils.h"
#include "u_Localization.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"
#include "u_StyleChain.h"
#include "u_TextUtils.h"
#include "u_UndoJournal.h"

#include "u_Text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace qv {

namespace {

// A style attribute and the mapping name of its property, in the order a
// style applies them.
struct TStyleProperty
{
    // The property number that SetElementProperty and GetElementProperty switch on.
    int Number;
    // The attribute's name in a style's XML. It can differ from the mapping name: a style says
    // "hAlign" where the element says "textAlignment".
    const char *StyleAttribute;
    // The name looked up with MappingIndexOf, which undo records carry; OwnStyleValues also reads
    // the element's XML attribute by it.
    const char *MappingName;
};

// The order matters: a background colour switches the element to opaque, so "mode" has to come
// after "backcolor" to have the last word. The array size is fixed, so a new row needs a higher
// count.
constexpr std::array<TStyleProperty, 26> kStyleProperties = {{
    {pnPdfFontName, "pdfFontName", "pdfFontName"},
    {pnFontSize, "fontSize", "size"},
    {pnBold, "isBold", "isBold"},
    {pnItalic, "isItalic", "isItalic"},
    {pnUnderline, "isUnderline", "isUnderline"},
    {pnStrikeThrough, "isStrikeThrough", "isStrikeThrough"},
    {pnForeColor, "forecolor", "forecolor"},
    {pnBackColor, "backcolor", "backcolor"},
    {pnPen, "pen", "pen"},
    {pnMode, "mode", "mode"},
    {pnRadius, "radius", "radius"},
    {pnScaleImage, "scaleImage", "scaleImage"},
    {pnHAlign, "hAlign", "textAlignment"},
    {pnVAlign, "vAlign", "verticalAlignment"},
    {pnTopBorder, "topBorder", "topBorder"},
    {pnLeftBorder, "leftBorder", "leftBorder"},
    {pnBottomBorder, "bottomBorder", "bottomBorder"},
    {pnRightBorder, "rightBorder", "rightBorder"},
    {pnTopBorderColor, "topBorderColor", "topBorderColor"},
    {pnLeftBorderColor, "leftBorderColor", "leftBorderColor"},
    {pnBottomBorderColor, "bottomBorderColor", "bottomBorderColor"},
    {pnRightBorderColor, "rightBorderColor", "rightBorderColor"},
    {pnTopPadding, "topPadding", "topPadding"},
    {pnLeftPadding, "leftPadding", "leftPadding"},
    {pnBottomPadding, "bottomPadding", "bottomPadding"},
    {pnRightPadding, "rightPadding", "rightPadding"},
}};

// The attributes a style hands on to the element's XML as they are.
constexpr std::array<const char *, 6> kCopiedStyleAttributes = {"rotation",        "lineSpacing", "isStyledText",
                                                                "isBlankWhenNull", "pattern",     "isPdfEmbedded"};

// The style attribute that gives the property, or none.
const char *StyleAttributeOf(int number)
{
    // The pointer refers to a string literal and stays valid for the whole run. Null means that
    // styles have no say in this property.
    for (const TStyleProperty &property : kStyleProperties)
        if (property.Number == number)
            return property.StyleAttribute;
    return nullptr;
}

bool IsBorderNumber(int number)
{
    // Each side takes three numbers in a row: border, colour, padding. So 29, 32, 35 and 38 are
    // borders, while 30 has an offset of 1 and is a colour.
    return number >= pnTopBorder && number <= pnRightPadding && (number - pnTopBorder) % 3 == 0;
}

// Whether the text asks for the style's value.
bool TakesStyleValue(int number, const QString &text)
{
    // Properties without a style attribute keep an empty text as it is, so a caption can be
    // cleared.
    if (!StyleAttributeOf(number))
        return false;
    // A font size of 10, a radius of 0 and the border "None" are treated as not set, like an empty
    // text. An element whose style says 12 therefore gets 12 when "10" is stored.
    return text.isEmpty() || (number == pnFontSize && text == QLatin1String("10")) ||
           (number == pnRadius && text == QLatin1String("0")) ||
           (IsBorderNumber(number) && text == QLatin1String("None"));
}

// The side of a border number: top 29-31, left 32-34, bottom 35-37, right 38-40.
int BorderSide(int number)
{
    static constexpr std::array<int, 4> sides = {lsTop, lsLeft, lsBottom, lsRight};
    // Integer division drops the part within a side: 36 gives 7 / 3 = 2, the bottom. The number
    // must lie between 29 and 40, or the index leaves the array.
    return sides[size_t((number - pnTopBorder) / 3)];
}

bool IsLineShape(const TManyShape *shape)
{
    return shape->Shape() == gstLineTopDown || shape->Shape() == gstLineBottomUp;
}

bool IsCaptionElement(const TReportComponent *element)
{
    // For these two kinds the fore colour is a text colour alone, and a pen is accepted without
    // effect.
    return qobject_cast<const TReportStaticText *>(element) || qobject_cast<const TReportTextField *>(element);
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The width of a pen or border word: Thin, 1Point, 2Point; `other` for any
// other text.
int LineWidthOf(const QString &text, int zoom, int other)
{
    // Widths are in zoomed pixels, so "1Point" at zoom 2 is 4. "4Point" has no case here because
    // pens and borders give it different widths; their callers handle it.
    if (text == QLatin1String("Thin"))
        return zoom;
    if (text == QLatin1String("1Point"))
        return 2 * zoom;
    if (text == QLatin1String("2Point"))
        return 3 * zoom;
    return other;
}

QString LineWidthName(int width, int zoom)
{
    if (width == zoom)
        return QStringLiteral("Thin");
    if (width == 2 * zoom)
        return QStringLiteral("1Point");
    if (width == 3 * zoom)
        return QStringLiteral("2Point");
    // Any other width reads as "4Point", which covers both the pen's 4 and the border's 5 times
    // the zoom. Zero lands here too, so BorderText has to deal with it first.
    return QStringLiteral("4Point");
}

QString PenText(const TReportComponent *element)
{
    // An image keeps the pen word it was given, so an empty pen, which draws no outline, does not
    // read back as "None".
    if (const auto *image = qobject_cast<const TReportImage *>(element))
        return image->PenText();
    switch (element->OutlineStyle()) {
    case Qt::DotLine:
        return QStringLiteral("Dotted");
    case Qt::NoPen:
        return QStringLiteral("None");
    case Qt::SolidLine:
        return LineWidthName(element->OutlineWidth(), element->Zoom());
    default:
        return QStringLiteral("1Point");
    }
}

QString BorderText(const TReportComponent *element, int side)
{
    // Dotted is tested before the width, because dotted borders are stored with a width of 1,
    // which at zoom 1 would read as "Thin".
    if (element->LineStyle(side) == Qt::DotLine)
        return QStringLiteral("Dotted");
    const int width = element->LineWidth(side);
    return width == 0 ? QStringLiteral("None") : LineWidthName(width, element->Zoom());
}

QString ModeText(const TReportComponent *element)
{
    // Images have an opaque surface type of their own, so both have to be asked for.
    const TSurfaceType surface = element->SurfaceType();
    return surface == stBrushOpaque || surface == stBrushImageOpaque ? QStringLiteral("Opaque")
                                                                     : QStringLiteral("Transparent");
}

// Qt resolves and hands on a widget's font even when it stays the same; a
// file sets every font property of every element, mostly to what it is.
void ShowFont(TReportComponent *element, const QFont &font)
{
    const QFont &shown = element->font();
    // The resolve mask tells which font attributes were set explicitly. Fonts with equal values
    // can differ in it, and then the font still has to be set.
    if (font != shown || font.resolveMask() != shown.resolveMask())
        element->setFont(font);
}

// One run of the setter: the element, and the undo record it writes first.
struct TPropertyWrite
{
    TReportComponent *Element;
    // Index into the registry's property mappings, which gives the record its attribute name; an
    // index outside the table gives an empty name.
    int MappingIndex;
    // Refers to the caller's flag, so several property writes in a row can share one open object
    // record. Whoever owns the flag has to end that record when it is still set afterwards.
    bool &ObjectRecord;
    bool RecordUndo;

    void Record(const QString &attribute, const QString &oldValue, const QString &newValue)
    {
        // The first record that is written opens the object record, and later ones are added to
        // it. The flag is set only if a record was really written.
        if (RecordUndo && WriteModifyRecord(Element, attribute, oldValue, newValue, false, !ObjectRecord, false,
                                            FindOwnerReport(Element)))
            ObjectRecord = true;
    }
    void Record(const QString &oldValue, const QString &newValue)
    {
        const auto &mappings = SharedRegistry().ComponentPropertyMappings;
        const bool known = MappingIndex >= 0 && size_t(MappingIndex) < mappings.size();
        Record(known ? mappings[size_t(MappingIndex)].Name : QString(), oldValue, newValue);
    }
    // Closes the open object record, so that writes that record on their
    // own do not nest theirs inside it; the next record opens a new one.
    void CloseObject()
    {
        // Without an open record there is nothing to end, so this may be called at any time.
        if (!ObjectRecord)
            return;
        EndObjectRecord(Element, FindOwnerReport(Element));
        ObjectRecord = false;
    }
};

// Empty: the value the element inherits (GetStyleValue); an element that
// inherits none is opaque.
void SetModeFromText(TPropertyWrite &write, const QString &text)
{
    TReportComponent *element = write.Element;
    // Only the exact word "Transparent" makes the element transparent; any other text, and an
    // empty inherited value, gives opaque.
    const QString mode = text.isEmpty() ? GetStyleValue(element, QLatin1StringView("mode")) : text;
    const bool transparent = mode == QLatin1String("Transparent");
    // Recorded under "mode" by name and not through the mapping index, because this also runs
    // after a background colour was set, when the index belongs to the colour.
    write.Record(QStringLiteral("mode"), ModeText(element),
                 transparent ? QStringLiteral("Transparent") : QStringLiteral("Opaque"));
    const bool image = qobject_cast<TReportImage *>(element) != nullptr;
    if (transparent)
        element->SetSurfaceType(image ? stBrushImage : stBrushTransparent);
    else
        element->SetSurfaceType(image ? stBrushImageOpaque : stBrushOpaque);
    element->SetPattern(transparent ? Qt::NoBrush : Qt::SolidPattern);
}

void SetPen(TPropertyWrite &write, const QString &text, const QString &oldText)
{
    TReportComponent *element = write.Element;
    const int zoom = element->Zoom();
    Qt::PenStyle style = Qt::SolidLine;
    // Empty, dotted, "None" and unknown words all get the thin width of one zoom unit; "4Point" is
    // corrected next.
    int width = LineWidthOf(text, zoom, zoom);
    if (text == QLatin1String("4Point"))
        width = 4 * zoom;
    else if (text == QLatin1String("Dotted"))
        style = Qt::DotLine;
    else if (text == QLatin1String("None"))
        style = Qt::NoPen;
    auto *image = qobject_cast<TReportImage *>(element);
    // For other elements an empty pen stays a thin solid line.
    if (image && text.isEmpty())
        style = Qt::NoPen;
    write.Record(oldText, text);
    if (image)
        image->SetPenText(text);
    const int change = width - element->OutlineWidth();
    element->SetOutlineStyle(style);
    element->SetOutlineWidth(width);
    if (qobject_cast<TReportLine *>(element))
        element->SetBounds(element->Left(), element->Top(), element->Width() + change, element->Height() + change);
}

bool RenameElement(TReportComponent *element, const QString &name)
{
    // Only a refusal by EComponentError becomes false. Other standard exceptions pass on to
    // SetElementProperty, which catches them.
    try {
        element->SetName(name);
        return true;
    } catch (const EComponentError &) {
        return false;
    }
}

bool ApplyProperty(TPropertyWrite &write, int number, const QString &givenText)
{
    TReportComponent *element = write.Element;
    // The zoom is looked up only by the numbers that need it.
    const auto zoom = [element] { return element->Zoom(); };
    // The value before goes only into undo records and spares setting a size
    // it already has.
    const QString old =
        write.RecordUndo || number == pnWidth || number == pnHeight ? GetElementProperty(element, number) : QString();
    QString text = givenText;
    // Colours are left out because they look up the style in their own case, where the undo record
    // needs the text as it was given. For the rest the resolved value is also what the record
    // holds.
    if (number != pnForeColor && number != pnBackColor && TakesStyleValue(number, text))
        text = GetStyleValue(element, QLatin1StringView(StyleAttributeOf(number)));

    // Relies on the four font switches having consecutive numbers. Any text other than "true"
    // switches off.
    if (number >= pnBold && number <= pnStrikeThrough) {
        const bool on = text == QLatin1String("true");
        // As in most cases below, the record is written before the element changes.
        write.Record(old, BoolText(on));
        QFont shown = element->font();
        switch (number) {
        case pnBold:
            shown.setBold(on);
            break;
        case pnItalic:
            shown.setItalic(on);
            break;
        case pnUnderline:
            shown.setUnderline(on);
            break;
        default:
            shown.setStrikeOut(on);
            break;
        }
        ShowFont(element, shown);
        return true;
    }
    if (number >= pnTopBorder && number <= pnRightPadding) {
        // Elements without line settings accept the value and ignore it, so applying a style with
        // borders to them does not count as a failure.
        if (!element->UseLineSettings())
            return true;
        const int side = BorderSide(number);
        // The remainder picks the part and BorderSide the side: 36 gives 7 % 3 = 1, the colour, of
        // side 2, the bottom.
        switch ((number - 29) % 3) {
        case 0:
            write.Record(old, text);
            element->SetLineStyle(side, text == QLatin1String("Dotted") ? Qt::DotLine : Qt::SolidLine);
            // A dotted border is one pixel wide at any zoom. "None" is kept as width 0, and
            // "4Point" falls through LineWidthOf to 5 times the zoom.
            if (text == QLatin1String("Dotted"))
                element->SetLineWidth(side, 1);
            else
                element->SetLineWidth(side, text == QLatin1String("None") ? 0 : LineWidthOf(text, zoom(), 5 * zoom()));
            return true;
        case 1: {
            // An empty text means no colour of its own; other texts may be colour names, so they
            // go through ColorNameToHex first.
            const TColor color = text.isEmpty() ? clNone : ColorFromHex(ColorNameToHex(text, true));
            write.Record(old, text);
            element->SetLineColor(side, color);
            return true;
        }
        default: {
            // A text that is no number is refused before anything is recorded or changed.
            const std::optional<int> value = TryStrToInt(text);
            if (!value)
                return false;
            write.Record(old, text);
            element->SetLineBuffer(side, zoom() * *value);
            return true;
        }
        }
    }
    switch (number) {
    case pnReportFont:
    case pnStyleName:
        // An empty report font is ignored, whereas an empty style name goes on to SetStyleName.
        if (number == pnReportFont && text.isEmpty())
            return true;
        write.Record(old, text);
        // Applying the style records what it changes in records of its own.
        write.CloseObject();
        element->SetStyleName(text);
        return true;
    case pnLeft:
    case pnTop: {
        const std::optional<int> value = TryStrToInt(text);
        if (!value)
            return false;
        // The record holds the unzoomed text, while the element gets zoomed pixels: "12" at zoom 2
        // is stored as 24.
        write.Record(old, text);
        if (number == pnLeft)
            element->SetLeft(zoom() * *value);
        else
            element->SetTop(zoom() * *value);
        return true;
    }
    case pnWidth:
    case pnHeight: {
        const std::optional<int> given = TryStrToInt(text);
        if (!given)
            return false;
        // Negative sizes are raised to zero.
        const int value = std::max(0, *given);
        // Reading a size rounds down, so setting the same value again could lose pixels. At zoom 2
        // a width of 25 reads as 12, and writing 24 would shrink the element.
        if (QString::number(value) == old)
            return true;
        write.Record(old, text);
        // Adds the pen of a line, which GetElementProperty takes off again when it reads the size.
        const int pixels = zoom() * value + (qobject_cast<TReportLine *>(element) ? element->OutlineWidth() : 0);
        if (number == pnWidth)
            element->SetWidth(pixels);
        else
            element->SetHeight(pixels);
        return true;
    }
    case pnText:
        write.Record(old, text);
        element->SetCaption(text);
        return true;
    case pnPdfFontName:
        write.Record(old, text);
        element->SetPdfFontName(text);
        return true;
    case pnFontSize: {
        const std::optional<int> value = TryStrToInt(text);
        // QFont accepts only pixel sizes above zero, so others are refused here.
        if (!value || *value <= 0)
            return false;
        write.Record(old, text);
        QFont shown = element->font();
        // The size is set in pixels times the zoom, so text grows with its element: 12 at zoom 2
        // gives 24 pixels.
        shown.setPixelSize(zoom() * *value);
        ShowFont(element, shown);
        return true;
    }
    case pnForeColor:
    case pnBackColor: {
        // GetStyleValue gives the style's colour in the platform's byte order already.
        const TColor color =
            ColorFromHex(text.isEmpty() ? GetStyleValue(element, QLatin1StringView(StyleAttributeOf(number)))
                                        : ColorNameToHex(text, true));
        // The record holds the colour as written, with exactly one leading "#".
        write.Record(old, text.isEmpty() || text.startsWith(QLatin1Char('#')) ? text : QLatin1Char('#') + text);
        if (number == pnForeColor) {
            element->SetFontColor(color);
            // Shapes and images draw their outline in the fore colour, while captions use it for
            // their text alone.
            if (!IsCaptionElement(element))
                element->SetOutlineColor(color);
        } else {
            // Both surface colours take the background value; the text colour is the separate
            // FontColor.
            element->SetBackColor(color);
            element->SetForeColor(color);
        }
        return true;
    }
    case pnHAlign:
        write.Record(old, text);
        // Any word not listed, as well as an empty text, aligns to the left.
        if (text == QLatin1String("Center"))
            element->SetAlignment(tCenter);
        else if (text == QLatin1String("Right"))
            element->SetAlignment(tRight);
        else if (text == QLatin1String("Justified"))
            element->SetAlignment(tFull);
        else
            element->SetAlignment(tLeft);
        return true;
    case pnMode:
        SetModeFromText(write, text);
        return true;
    case pnPen:
        // Captions answer true although nothing is done, so a style with a pen can be applied to
        // them.
        if (!IsCaptionElement(element))
            SetPen(write, text, old);
        return true;
    case pnRadius: {
        const std::optional<int> given = TryStrToInt(text);
        if (!given)
            return false;
        const int value = *given;
        write.Record(old, text);
        element->SetRoundPerc(value);
        // Rectangles switch between square and round corners with the radius; other shapes, such
        // as lines, keep their shape.
        if (element->Shape() == gstRectangle || element->Shape() == gstRoundRect)
            element->SetShape(value < 1 ? gstRectangle : gstRoundRect);
        return true;
    }
    case pnLineDirection:
        // Changing the shape of anything but a line would turn it into one, so it is refused.
        if (!IsLineShape(element))
            return false;
        write.Record(old, text);
        element->SetShape(text == QLatin1String("BottomUp") ? gstLineBottomUp : gstLineTopDown);
        return true;
    case pnImageFile:
        if (auto *image = qobject_cast<TReportImage *>(element)) {
            write.Record(old, text);
            image->SetImageFile(text);
            // The caption follows the file text, so lists that show captions name the picture.
            image->SetCaption(text);
        }
        return true;
    case pnVAlign:
        write.Record(old, text);
        // Unlisted words align to the bottom, the same word that GetElementProperty gives for its
        // default.
        if (text == QLatin1String("Top"))
            element->SetVerticalAlignment(vaTop);
        else if (text == QLatin1String("Middle"))
            element->SetVerticalAlignment(vaCenter);
        else
            element->SetVerticalAlignment(vaBottom);
        return true;
    case pnSubReportExpression:
        // Quote characters are removed first, because the expression may hold the file name as a
        // quoted string.
        if (auto *subReport = qobject_cast<TReportSubReport *>(element))
            subReport->LoadSubReport(RemoveQuoteChars(text), false);
        return true;
    case pnScaleImage:
        if (auto *image = qobject_cast<TReportImage *>(element)) {
            write.Record(old, text);
            // Only "Clip" and "FillFrame" are told apart; everything else keeps the picture's
            // proportions setting, isRetainShape.
            if (text == QLatin1String("Clip"))
                image->SetImageStyle(isNormal);
            else if (text == QLatin1String("FillFrame"))
                image->SetImageStyle(isStretched);
            else
                image->SetImageStyle(isRetainShape);
        }
        return true;
    case pnName: {
        // Kept for three uses: going back after a refusal, the undo record, and the element's
        // entry in its group.
        const QString oldName = element->Name();
        const QString trimmed = Trim(text);
        const bool accepted =
            RenameElement(element, trimmed.isEmpty() ? QStringLiteral("!#$%@NotAValidName") : trimmed);
        // After a refused name the old one is set again, and if that fails too the element takes a
        // new one.
        if (!accepted && !RenameElement(element, Trim(oldName)))
            element->TakeNewName();
        // Written after the change, unlike the other cases, because only now is the final name
        // known.
        write.Record(oldName, element->Name());
        if (TQVReport *report = FindOwnerReport(element))
            report->RenameElementGroupMember(oldName, element->Name());
        // False tells the caller that the wanted name was refused, even though the record and the
        // group membership are already up to date.
        return accepted;
    }
    case pnLocked:
        write.Record(old, text);
        // Sets the flag alone. SetLocked would also store all properties into the XML on each
        // call.
        element->SetLockedFlag(text == QLatin1String("true"));
        return true;
    default:
        return false;
    }
}

} // namespace

int PropertyIndexOf(const QString &attributeName)
{
    const int index = MappingIndexOf(attributeName);
    // Gives the property number less one, so a mapping with number 29 gives 28. An unknown name
    // gives 0, the same as number 1, so the result cannot be used to test whether a name exists.
    return index < 0 ? 0 : SharedRegistry().ComponentPropertyMappings[size_t(index)].Number - 1;
}

int MappingIndexOf(const QString &mappingName)
{
    const auto &mappings = SharedRegistry().ComponentPropertyMappings;
    // Case does not matter and the first match wins. The result is a position in the table, not a
    // property number.
    for (size_t i = 0; i < mappings.size(); ++i)
        if (mappings[i].Name.compare(mappingName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString GetElementProperty(const TReportComponent *element, int number)
{
    // Empty is also the answer for numbers the element has no value for, so it does not mean
    // failure.
    if (!element)
        return QString();
    // The zoom, the class and the line pen are looked up only by the numbers
    // that need them: a move stores every number of every moved element.
    const auto zoom = [element] { return element->Zoom(); };
    const auto linePen = [element] { return qobject_cast<const TReportLine *>(element) ? element->OutlineWidth() : 0; };
    const auto image = [element] { return qobject_cast<const TReportImage *>(element); };
    if (number >= pnTopBorder && number <= pnRightPadding) {
        if (!element->UseLineSettings())
            return QString();
        const int side = BorderSide(number);
        // The same split into border, colour and padding as in ApplyProperty; the two must stay in
        // step.
        switch ((number - 29) % 3) {
        case 0:
            return BorderText(element, side);
        case 1:
            return ColorToHex(element->LineColor(side), false, true);
        default:
            // A padding of zero reads as empty, so it is not shown as a value of its own.
            return element->LineBuffer(side) == 0 ? QString() : QString::number(element->LineBuffer(side) / zoom());
        }
    }
    switch (number) {
    case pnStyleName:
        return element->GetStyleName();
    case pnLeft:
        // Integer division drops the rest: 25 pixels at zoom 2 read as 12.
        return QString::number(element->Left() / zoom());
    case pnTop:
        return QString::number(element->Top() / zoom());
    case pnWidth:
        // A line's bounds contain its pen, so the pen width is removed before dividing by the
        // zoom.
        return QString::number((element->Width() - linePen()) / zoom());
    case pnHeight:
        return QString::number((element->Height() - linePen()) / zoom());
    case pnText:
        return element->Caption();
    case pnBold:
        return BoolText(element->font().bold());
    case pnItalic:
        return BoolText(element->font().italic());
    case pnUnderline:
        return BoolText(element->font().underline());
    case pnStrikeThrough:
        return BoolText(element->font().strikeOut());
    case pnPdfFontName:
        return element->PdfFontName();
    case pnFontSize:
        // QFont gives -1 as pixel size for a font set in points, so element fonts have to be set
        // in pixels, as ApplyProperty does.
        return QString::number(element->font().pixelSize() / zoom());
    case pnForeColor:
        return ColorToHex(element->FontColor(), false, true);
    case pnBackColor:
        return ColorToHex(element->BackColor(), false, true);
    case pnHAlign:
        switch (element->Alignment()) {
        case tRight:
            return QStringLiteral("Right");
        case tCenter:
            return QStringLiteral("Center");
        case tFull:
            return QStringLiteral("Justified");
        default:
            return QStringLiteral("Left");
        }
    case pnMode:
        return ModeText(element);
    case pnPen:
        return PenText(element);
    case pnRadius:
        return QString::number(element->RoundPerc());
    case pnLineDirection:
        // Anything that is not a top-down line answers "BottomUp", so the value has a meaning for
        // lines alone.
        return element->Shape() == gstLineTopDown ? QStringLiteral("TopDown") : QStringLiteral("BottomUp");
    case pnImageFile: {
        const TReportImage *picture = image();
        return picture ? picture->ImageFile() : QString();
    }
    case pnVAlign:
        switch (element->VerticalAlignment()) {
        case vaTop:
            return QStringLiteral("Top");
        case vaCenter:
            return QStringLiteral("Middle");
        default:
            return QStringLiteral("Bottom");
        }
    case pnScaleImage: {
        const TReportImage *picture = image();
        if (!picture)
            return QString();
        if (picture->ImageStyle() == isNormal)
            return QStringLiteral("Clip");
        // Every style other than clipped and stretched reads as "RetainShape", matching the
        // fallback of the setter.
        return picture->ImageStyle() == isStretched ? QStringLiteral("FillFrame") : QStringLiteral("RetainShape");
    }
    case pnName:
        return element->Name();
    case pnLocked:
        return BoolText(element->Locked());
    default:
        return QString();
    }
}

bool SetElementProperty(TReportComponent *element, int number, const QString &text, int mappingIndex,
                        bool &objectRecord, bool recordUndo, bool keepMode)
{
    if (!element)
        return false;
    // Binds the caller's flag, so records written by this call join an object record that earlier
    // calls left open. With recordUndo false the flag is not changed.
    TPropertyWrite write{element, mappingIndex, objectRecord, recordUndo};
    try {
        // Choosing a background colour makes the element opaque, as the colour would not show
        // otherwise. The mode gets its own record. An empty colour leaves the mode alone, and
        // keepMode lets RestoreOwnStyleValues put a colour back without this effect.
        if (number == pnBackColor && !text.isEmpty() && !keepMode) {
            if (!ApplyProperty(write, number, text))
                return false;
            SetModeFromText(write, QStringLiteral("Opaque"));
            return true;
        }
        return ApplyProperty(write, number, text);
    } catch (const std::exception &) {
        // Failures are reported as false only; what was recorded or changed before the exception
        // stays.
        return false;
    }
}

void TReportComponent::SetStyleName(const QString &name)
{
    // The name is kept even if the report has no such style; in that case nothing is applied and
    // the XML is not written.
    m_styleName = name;
    const TXMLElement *style = FindReportStyle(FindOwnerReport(this), name);
    if (!style)
        return;
    // What the style copies into the XML is recorded with the values it
    // replaces; the properties are recorded as they are stored below.
    bool copiesRecorded = false;
    for (const TXMLAttribute &attribute : style->Attributes) {
        const TXMLAttribute *own = IsCopiedStyleAttribute(attribute.Name())
                                       ? FindElementAttribute(attribute.Name(), m_element.get())
                                       : nullptr;
        // An attribute the element does not have yet has no old value and gets no record. The
        // first record opens the object record, and the rest are added to it.
        if (own && WriteModifyRecord(this, attribute.Name(), own->Value, attribute.Value, false, !copiesRecorded, false,
                                     nullptr))
            copiesRecorded = true;
    }
    // Closed before the style is applied, so that records written by the storing below do not end
    // up inside this one.
    if (copiesRecorded)
        EndObjectRecord(this, nullptr);
    // Only needed for the parameter: recording is off in the next call, so it stays false and
    // needs no closing.
    bool objectRecord = false;
    ApplyStyleToElement(this, style, objectRecord, false, true);
    TXMLElement *textElement = FindElementByName(QStringLiteral("textElement"), m_element.get());
    SetElementAttribute(FindElementByName(QStringLiteral("font"), textElement), QStringLiteral("style"), name);
    // Comes last, so the XML receives the values after the whole style has been applied.
    StoreElementProperties(this, true, true);
}

void TReportComponent::SetLocked(bool value)
{
    // The flag must be set first, because storing writes the element's current state into the XML.
    m_locked = value;
    StoreElementProperties(this, true, true);
}

void ApplyStyleToElement(TReportComponent *element, const TXMLElement *style, bool &objectRecord, bool recordUndo,
                         bool resetFontStyle)
{
    if (!element || !style)
        return;
    // A style without "isBold" does not touch that property in the loop below, so bold from a
    // former style would stay without this reset.
    if (resetFontStyle) {
        QFont shown = element->font();
        shown.setBold(false);
        shown.setItalic(false);
        shown.setUnderline(false);
        shown.setStrikeOut(false);
        ShowFont(element, shown);
    }
    // What the style leaves empty comes from its parents, and for a side
    // from the element's own all-sides value first.
    const TStyleChain chain = TStyleChain::FromStyle(FindOwnerReport(element), style);
    // The element's own box can hold an all-sides value, which InheritedValue consults for a
    // single side.
    const TXMLElement *box = FindElementByName(QStringLiteral("box"), element->Element());
    for (const TStyleProperty &property : kStyleProperties) {
        const QString name = QString::fromLatin1(property.StyleAttribute);
        // Only attributes present in the style itself are applied. One that is present but empty
        // takes its value from the parents; one that only a parent has is passed over here.
        if (style->IndexOfAttribute(name) >= 0)
            SetElementProperty(element, property.Number, InheritedValue(box, name, chain, element->GetTagName()),
                               MappingIndexOf(QString::fromLatin1(property.MappingName)), objectRecord, recordUndo,
                               false);
    }
    // These have no property number, so they go straight into the element's XML and no undo record
    // is written here; SetStyleName records them beforehand.
    for (const char *name : kCopiedStyleAttributes)
        if (style->IndexOfAttribute(QLatin1StringView(name)) >= 0)
            SetElementAttribute(element->Element(), QString::fromLatin1(name), chain.Value(QString::fromLatin1(name)));
}

void ReapplyDefaultStyle(TQVReport *report, const TXMLElement *previousDefault)
{
    if (!report)
        return;
    for (int i = 0; i < report->BandCount(); ++i)
        for (TReportComponent *element : report->GetBand(i)->Elements()) {
            // The XML decides, not the style name of the control: an element that names a style
            // does not follow the default and is skipped.
            const TXMLAttribute *style = FindElementAttribute(
                QStringLiteral("style"), FindElementByName(QStringLiteral("reportElement"), element->Element()));
            if (style && !style->Value.isEmpty())
                continue;
            // Has to be collected before the style is applied, which overwrites the values. If the
            // former default had size 11, an element with 12 keeps 12 when the new default says
            // 14.
            const std::vector<TOwnStyleValue> own = ValuesDifferingFromStyle(element, previousDefault);
            // Setting the same name again is no empty step, as SetStyleName applies the style anew
            // each time.
            element->SetStyleName(element->GetStyleName());
            if (own.empty())
                continue;
            // The own values go back on top of the new style, and the storing after it brings the
            // XML in line. Elements without own values were stored by SetStyleName already.
            RestoreOwnStyleValues(element, own, false);
            StoreElementProperties(element, false, false);
        }
}

std::vector<TStyleElementProperty> StyleElementProperties(const QString &styleAttribute)
{
    // border, borderColor and padding stand for the same attribute of each side.
    QStringList attributes{styleAttribute};
    if (styleAttribute == QLatin1String("border") || styleAttribute == QLatin1String("borderColor") ||
        styleAttribute == QLatin1String("padding")) {
        // "border" becomes "Border" and gives topBorder, leftBorder, bottomBorder and rightBorder;
        // "borderColor" gives topBorderColor and so on.
        const QString rest = styleAttribute.at(0).toUpper() + styleAttribute.mid(1);
        attributes = {QStringLiteral("top") + rest, QStringLiteral("left") + rest, QStringLiteral("bottom") + rest,
                      QStringLiteral("right") + rest};
    }
    std::vector<TStyleElementProperty> properties;
    // An attribute that is in no row adds nothing, so the result can be empty, as it is for the
    // attributes that are copied as they are.
    for (const QString &attribute : attributes)
        for (const TStyleProperty &property : kStyleProperties)
            if (attribute == QLatin1String(property.StyleAttribute))
                properties.push_back({property.Number, QString::fromLatin1(property.MappingName)});
    return properties;
}

bool IsCopiedStyleAttribute(const QString &styleAttribute)
{
    // The comparison is exact, so another spelling of the case does not count as copied.
    return std::any_of(kCopiedStyleAttributes.begin(), kCopiedStyleAttributes.end(),
                       [&styleAttribute](const char *name) { return styleAttribute == QLatin1String(name); });
}

std::vector<TOwnStyleValue>
OwnStyleValues(const TReportComponent *element, const TXMLElement *style,
               const std::function<bool(const QString &, const QString &, const QString &)> &isOwn)
{
    std::vector<TOwnStyleValue> values;
    if (!element || !style)
        return values;
    const TStyleChain chain = TStyleChain::FromStyle(FindOwnerReport(element), style);
    const TXMLElement *box = FindElementByName(QStringLiteral("box"), element->Element());
    const auto keep = [&](const QString &name, int number, const QString &styleValue) {
        // The value is read from the XML and not from the control, so the element's properties
        // must have been stored before.
        const TXMLAttribute *own = FindElementAttribute(name, element->Element());
        // An empty attribute is no value of its own; the caller's test decides about the others.
        if (own && !own->Value.isEmpty() && isOwn(name, own->Value, styleValue))
            values.push_back({name, number, own->Value});
    };
    for (const TXMLAttribute &attribute : style->Attributes) {
        // The number -1 marks a value without a property, which RestoreOwnStyleValues writes into
        // the XML alone. StyleElementProperties gives nothing for these names, so they are not
        // collected twice.
        if (IsCopiedStyleAttribute(attribute.Name()))
            keep(attribute.Name(), -1, chain.Value(attribute.Name()));
        // A style's "padding" is checked side by side, so an element that differs at the top alone
        // gives a single value.
        for (const TStyleElementProperty &property : StyleElementProperties(attribute.Name()))
            keep(property.MappingName, property.Number,
                 InheritedValue(box, QString::fromLatin1(StyleAttributeOf(property.Number)), chain,
                                element->GetTagName()));
    }
    return values;
}

std::vector<TOwnStyleValue> ValuesDifferingFromStyle(const TReportComponent *element, const TXMLElement *style)
{
    return OwnStyleValues(element, style, [](const QString &name, const QString &value, const QString &styleValue) {
        // The comparison gets the attribute's name as well, so it can depend on the kind of value.
        return !SameStyleValue(name, value, styleValue);
    });
}

void RestoreOwnStyleValues(TReportComponent *element, const std::vector<TOwnStyleValue> &values, bool recordUndo)
{
    bool objectRecord = false;
    for (const TOwnStyleValue &own : values) {
        // The last argument keeps the mode, so a restored background colour does not make a
        // transparent element opaque.
        if (own.Number >= 0)
            SetElementProperty(element, own.Number, own.Value, MappingIndexOf(own.Attribute), objectRecord, recordUndo,
                               true);
        // The text is written for every value, including those that also went through a property.
        SetElementAttribute(element->Element(), own.Attribute, own.Value);
    }
    // The flag is set only if a record was written, so without undo nothing is ended here.
    if (objectRecord)
        EndObjectRecord(element, nullptr);
}

QString GetStyleValue(const TReportComponent *element, QLatin1StringView attribute)
{
    const QString name(attribute);
    // Starts from the style the element names and goes on through its parents, with the element's
    // own box considered for sides. The result may be empty, and callers then use their own
    // default.
    QString value = InheritedValue(FindElementByName(QStringLiteral("box"), element->Element()), name,
                                   TStyleChain::OfElement(FindOwnerReport(element), element->GetStyleName()),
                                   element->GetTagName());
    // The colour is converted here, so callers must not pass it through ColorNameToHex a second
    // time; ApplyProperty keeps the two cases apart for this reason.
    if (!value.isEmpty() && (name == QLatin1String("forecolor") || name == QLatin1String("backcolor")))
        value = ColorNameToHex(value, true);
    return value;
}

} // namespace qv
