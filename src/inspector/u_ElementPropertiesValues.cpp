// Reading the attributes of a report style or of the first selected
// element into the pages, and writing what changed back, recorded for undo.

#include "FormElementPropertiesDialog.h"

#include "OKDialog.h"
#include "u_ColorUtils.h"
#include "u_ElementBorderPage.h"
#include "u_ElementColorPage.h"
#include "u_ElementFontPage.h"
#include "u_ElementFormattingPage.h"
#include "u_ElementPrintPage.h"
#include "u_ElementStylePage.h"
#include "u_FormattingToolbar.h"
#include "u_Localization.h"
#include "u_PropertyEditors.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_UndoJournal.h"
#include "u_ZQColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace qv {

namespace {

// The schema's border style names by line style index.
const char *const kBorderStyleNames[6] = {"None", "Thin", "1Point", "2Point", "4Point", "Dotted"};

// The preview form of a border style name; any other non-empty name is thin.
TLineForm LineFormOfName(const QString &name)
{
    if (name == QLatin1String("None"))
        return {0, ppSolid};
    for (int i = 1; i < 6; ++i)
        if (name == QLatin1String(kBorderStyleNames[i]))
            return LineFormOfIndex(i);
    return {1, ppSolid};
}

// Turns a preview form back into a schema name, the reverse of LineFormOfName. No width wins over
// the pen, and dotted is tested before the widths because a dotted line is 1 wide, as a thin one
// is. Widths of 4 and above give "4Point", so the 5 pixels that name is drawn with survive a round
// trip.
QString NameOfLineForm(int width, TPreviewPen pen)
{
    if (width <= 0)
        return QStringLiteral("None");
    if (pen == ppDotted)
        return QStringLiteral("Dotted");
    switch (width) {
    case 1:
        return QStringLiteral("Thin");
    case 2:
        return QStringLiteral("1Point");
    case 3:
        return QStringLiteral("2Point");
    default:
        return QStringLiteral("4Point");
    }
}

// The "pen" list's index of a border style name.
int PenIndexOfName(const QString &name)
{
    if (name == QLatin1String("Dotted"))
        return 5;
    for (int i = 1; i < 5; ++i)
        if (name == QLatin1String(kBorderStyleNames[i]))
            return i;
    // An unknown or empty name selects "None" here, while LineFormOfName draws an unknown one
    // thin.
    return 0;
}

// A colour name or "#RRGGBB"; none for a value that is no colour.
std::optional<TColor> ReadColorValue(const QString &value)
{
    QString text = value;
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    bool ok = false;
    const uint color = ColorNameToHex(text, true).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return TColor(color);
}

// Empty text stands for no colour. Each channel is padded to two digits, so red 255, green 128,
// blue 0 gives "#FF8000"; the upper case gives equal colours equal text, on which the comparison
// with the baseline relies.
QString WriteColorValue(TColor color)
{
    if (color == clNone)
        return QString();
    const TColor rgb = ColorToRGB(color);
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Zero becomes empty text, so a length of 0 empties the attribute, while 5 is written as "5".
QString LengthText(int points)
{
    return points == 0 ? QString() : QString::number(points);
}

// The value a combo of allowed values shows for a schema value.
void ShowDisplayName(QComboBox *combo, const QString &value)
{
    // A value without a matching item gives -1, which leaves the combo with nothing chosen;
    // DisplayOf turns that into an empty value again.
    const int index = combo->findText(DtdNameToDisplayName(value));
    combo->setCurrentIndex(index);
}

// Element property numbers of the attributes the dialog writes.
int ElementPropertyNumber(const QString &name)
{
    static const QMap<QString, int> numbers = {
        {QStringLiteral("pdfFontName"), pnPdfFontName},
        {QStringLiteral("size"), pnFontSize},
        {QStringLiteral("isBold"), pnBold},
        {QStringLiteral("isItalic"), pnItalic},
        {QStringLiteral("isUnderline"), pnUnderline},
        {QStringLiteral("isStrikeThrough"), pnStrikeThrough},
        {QStringLiteral("forecolor"), pnForeColor},
        {QStringLiteral("backcolor"), pnBackColor},
        {QStringLiteral("mode"), pnMode},
        {QStringLiteral("textAlignment"), pnHAlign},
        {QStringLiteral("verticalAlignment"), pnVAlign},
        {QStringLiteral("topBorderColor"), pnTopBorderColor},
        {QStringLiteral("bottomBorderColor"), pnBottomBorderColor},
        {QStringLiteral("leftBorderColor"), pnLeftBorderColor},
        {QStringLiteral("rightBorderColor"), pnRightBorderColor},
        {QStringLiteral("topBorder"), pnTopBorder},
        {QStringLiteral("bottomBorder"), pnBottomBorder},
        {QStringLiteral("leftBorder"), pnLeftBorder},
        {QStringLiteral("rightBorder"), pnRightBorder},
        {QStringLiteral("topPadding"), pnTopPadding},
        {QStringLiteral("bottomPadding"), pnBottomPadding},
        {QStringLiteral("leftPadding"), pnLeftPadding},
        {QStringLiteral("rightPadding"), pnRightPadding},
        {QStringLiteral("pen"), pnPen},
        {QStringLiteral("radius"), pnRadius},
        {QStringLiteral("scaleImage"), pnScaleImage},
    };
    // Attributes without a number, such as rotation, give -1: SetDialogAttribute then changes the
    // XML and leaves the control's properties alone.
    return numbers.value(name, -1);
}

// The range test depends on the numeric order of the constants: a property number inserted between
// pnBold and pnHAlign would be sent to the formatting toolbar too.
bool IsToolbarProperty(int number)
{
    return (number >= pnBold && number <= pnHAlign) || number == pnVAlign;
}

// Matches the whole name, so "topBorder" with the suffix "Border" gives 0, while "topBorderColor"
// with that suffix and a plain "border" give -1. The result indexes the margin fields and border
// buttons and casts to TPreviewSide.
int SideOfAttribute(const QString &name, const QString &suffix)
{
    for (int side = 0; side < 4; ++side)
        if (name == QLatin1String(kSideNames[side]) + suffix)
            return side;
    return -1;
}

// Gives the schema value of what the combo shows, not its display text. With nothing chosen it
// gives an empty string without asking DisplayNameToDtdName.
QString DisplayOf(const QComboBox *combo)
{
    return combo->currentIndex() < 0 && combo->currentText().isEmpty() ? QString()
                                                                       : DisplayNameToDtdName(combo->currentText());
}

// Every name the dialog may write, for the values it showed after loading.
const QStringList &WrittenNames()
{
    // Built on first use and kept. Some settings stand here under two names, such as hAlign and
    // textAlignment, because each element takes only the names it has.
    static const QStringList names = [] {
        QStringList list = {QStringLiteral("pdfFontName"),
                            QStringLiteral("fontSize"),
                            QStringLiteral("size"),
                            QStringLiteral("isBold"),
                            QStringLiteral("isItalic"),
                            QStringLiteral("isUnderline"),
                            QStringLiteral("isStrikeThrough"),
                            QStringLiteral("forecolor"),
                            QStringLiteral("backcolor"),
                            QStringLiteral("mode"),
                            QStringLiteral("isPrintRepeatedValues"),
                            QStringLiteral("isPrintInFirstWholeBand"),
                            QStringLiteral("isPrintWhenDetailOverflows"),
                            QStringLiteral("isRemoveLineWhenBlank"),
                            QStringLiteral("printWhenGroupChanges"),
                            QStringLiteral("positionType"),
                            QStringLiteral("stretchType"),
                            QStringLiteral("hAlign"),
                            QStringLiteral("textAlignment"),
                            QStringLiteral("vAlign"),
                            QStringLiteral("verticalAlignment"),
                            QStringLiteral("rotation"),
                            QStringLiteral("lineSpacing"),
                            QStringLiteral("pen"),
                            QStringLiteral("name"),
                            QStringLiteral("isDefault"),
                            QStringLiteral("radius"),
                            QStringLiteral("scaleImage"),
                            QStringLiteral("isStyledText"),
                            QStringLiteral("isPdfEmbedded"),
                            QStringLiteral("isBlankWhenNull"),
                            QStringLiteral("printWhenExpression")};
        for (const char *side : kSideNames)
            for (const char *suffix : {"BorderColor", "Border", "Padding"})
                list << QLatin1String(side) + QLatin1String(suffix);
        return list;
    }();
    return names;
}

} // namespace

// The element whose values fill the dialog: the edited style, or the first selected element, so
// with several selected the others do not show their own values. Null without a report in style
// mode or with an empty selection.
TXMLElement *TfrmElementPropertiesDialog::SourceElement() const
{
    if (m_task.StyleMode)
        return m_task.Report ? m_task.Report->GetReportElement(rkStyle, m_styleIndex) : nullptr;
    return m_selection.empty() ? nullptr : m_selection.front()->Element();
}

// Offers the values the schema allows for an attribute of the source element and preselects its
// default. The combo is cleared first, so it stays empty when the element has no such attribute.
// Filling has to come before loading, because ShowDisplayName can only choose an item that exists.
void TfrmElementPropertiesDialog::FillComboFromAttribute(QComboBox *combo, const QString &attribute)
{
    combo->clear();
    const TXMLAttribute *found = FindElementAttribute(attribute, SourceElement());
    if (!found)
        return;
    for (const QString &value : found->AllowedValues())
        combo->addItem(DtdNameToDisplayName(value));
    ShowDisplayName(combo, found->DefaultValue());
}

// Sends one attribute to the controls that show it; a name without a branch here is ignored. The
// control is needed only outside style mode, where an element without its own font name or size
// shows those of the control, and it may be null.
void TfrmElementPropertiesDialog::LoadAttributeIntoDialog(const QString &name, const QString &value,
                                                          const QString &defaultValue, TReportComponent *control)
{
    // Empty text and anything else but "true" clear the box.
    const auto check = [&](QCheckBox *box) { box->setChecked(value == QLatin1String("true")); };
    // Empty means no colour, but text that cannot be read leaves the picker as it was.
    const auto readColor = [&](TZQColorPicker *picker) {
        if (value.isEmpty())
            picker->SetColor(clNone);
        else if (const std::optional<TColor> color = ReadColorValue(value))
            picker->SetColor(*color);
    };
    int side = -1;
    if (name == QLatin1String("style")) {
        if (!m_task.StyleMode)
            tsColors->cbTextStyle->setCurrentText(value);
    } else if (name == QLatin1String("pdfFontName")) {
        tsFont->edFontName->setCurrentText(!value.isEmpty()   ? value
                                           : m_task.StyleMode ? defaultValue
                                           : control          ? control->font().family()
                                                              : QString());
    } else if (name == QLatin1String("fontSize") || name == QLatin1String("size")) {
        tsFont->edFontSize->setCurrentText(!value.isEmpty()   ? value
                                           : m_task.StyleMode ? defaultValue
                                           : control          ? GetElementProperty(control, pnFontSize)
                                                              : QString());
    } else if (name == QLatin1String("isBold")) {
        check(tsFont->cbBold);
    } else if (name == QLatin1String("isItalic")) {
        check(tsFont->cbItalic);
    } else if (name == QLatin1String("isUnderline")) {
        check(tsFont->cbUnderline);
    } else if (name == QLatin1String("isStrikeThrough")) {
        check(tsFont->cbStrikethrough);
    } else if (name == QLatin1String("isPrintRepeatedValues")) {
        check(tsPrintControl->cbRepeatedValues);
    } else if (name == QLatin1String("isPrintInFirstWholeBand")) {
        check(tsPrintControl->cbFirstWholeBand);
    } else if (name == QLatin1String("isPrintWhenDetailOverflows")) {
        check(tsPrintControl->cbWhenDetailOverflows);
    } else if (name == QLatin1String("isRemoveLineWhenBlank")) {
        check(tsPrintControl->cbRemoveLine);
    } else if (name == QLatin1String("isDefault")) {
        check(tsOther->chkIsDefault);
    } else if (name == QLatin1String("isStyledText")) {
        check(tsFormatting->chkIsStyledText);
    } else if (name == QLatin1String("isPdfEmbedded")) {
        check(tsFont->chkIsPdfEmbedded);
    } else if (name == QLatin1String("isBlankWhenNull")) {
        check(tsOther->chkisBlankWhenNull);
    } else if (name == QLatin1String("forecolor")) {
        readColor(tsFont->FontColor);
        // Both pickers show the one forecolor attribute; DialogValue later reads one of them,
        // depending on whether the font page is shown, so they have to start equal.
        tsColors->LineColor->SetColor(tsFont->FontColor->Color());
    } else if (name == QLatin1String("backcolor")) {
        readColor(tsColors->BackgroundColor);
    } else if (name == QLatin1String("printWhenGroupChanges")) {
        tsPrintControl->cbPrintWhenGroupChanges->setCurrentText(value);
    } else if (name == QLatin1String("positionType")) {
        ShowDisplayName(tsPrintControl->cbPositionType, value);
    } else if (name == QLatin1String("stretchType")) {
        ShowDisplayName(tsPrintControl->cbStretchType, value);
    } else if (name == QLatin1String("hAlign") || name == QLatin1String("textAlignment")) {
        ShowDisplayName(tsFormatting->cbHorizontal, value);
    } else if (name == QLatin1String("vAlign") || name == QLatin1String("verticalAlignment")) {
        ShowDisplayName(tsFormatting->cbVertical, value);
    } else if (name == QLatin1String("rotation")) {
        ShowDisplayName(tsFormatting->cbTextRotation, value);
    } else if (name == QLatin1String("lineSpacing")) {
        ShowDisplayName(tsFormatting->cbLineSpacing, value);
    } else if (name == QLatin1String("mode")) {
        ShowDisplayName(tsColors->cbTransparency, value);
    } else if (name == QLatin1String("scaleImage")) {
        ShowDisplayName(tsFormatting->cbScaleImage, value.isEmpty() ? defaultValue : value);
    } else if ((side = SideOfAttribute(name, QStringLiteral("BorderColor"))) >= 0 ||
               name == QLatin1String("borderColor")) {
        // Empty text sets the colour to none, while unreadable text leaves the preview untouched.
        // The plain borderColor has side -1 and goes to all four sides.
        const std::optional<TColor> read = value.isEmpty() ? std::optional<TColor>(clNone) : ReadColorValue(value);
        if (!read)
            return;
        const TColor color = *read;
        for (int s = 0; s < 4; ++s)
            if (side < 0 || s == side)
                tsBorder->BorderPreview->SetBorderColor(TPreviewSide(s), color);
    } else if ((side = SideOfAttribute(name, QStringLiteral("Border"))) >= 0 || name == QLatin1String("border")) {
        if (value.isEmpty())
            return;
        const TLineForm form = LineFormOfName(value);
        for (int s = 0; s < 4; ++s) {
            if (side >= 0 && s != side)
                continue;
            tsBorder->BorderPreview->SetBorderWidth(TPreviewSide(s), form.Width);
            tsBorder->BorderPreview->SetBorderPen(TPreviewSide(s), form.Pen);
            tsBorder->btnBorder[s]->setChecked(form.Width > 0);
        }
        tsBorder->UpdatePresetButtons();
    } else if ((side = SideOfAttribute(name, QStringLiteral("Padding"))) >= 0 || name == QLatin1String("padding")) {
        if (value.isEmpty())
            return;
        const int points = value.toInt();
        for (int s = 0; s < 4; ++s) {
            if (side >= 0 && s != side)
                continue;
            if (side >= 0)
                tsFormatting->edMargin[s]->SetValue(points);
            tsFormatting->FormattingPreview->SetPadding(TPreviewSide(s), points);
        }
    } else if (name == QLatin1String("pen")) {
        tsColors->lbSecondLineStyle->setCurrentRow(PenIndexOfName(value));
    } else if (name == QLatin1String("name")) {
        tsOther->edtStyle->setText(value.isEmpty() ? defaultValue : value);
    } else if (name == QLatin1String("radius")) {
        tsColors->edRadius->SetValue(value.toInt());
    }
}

// Applies an element's attributes in their stored order, then those of its child elements, so the
// last one to reach a control wins: a filled border stored after topBorder replaces the top side.
// In style mode only the element's own attributes are read.
void TfrmElementPropertiesDialog::LoadElementIntoDialog(const TXMLElement *element, TReportComponent *control)
{
    if (!element)
        return;
    for (const TXMLAttribute &attribute : element->Attributes)
        LoadAttributeIntoDialog(attribute.Name(), attribute.Value, attribute.DefaultValue(), control);
    if (m_task.StyleMode)
        return;
    for (const TXMLChild &child : element->Children) {
        if (!child.Element)
            continue;
        if (child.Name == QLatin1String("printWhenExpression"))
            tsPrintControl->edPrintWhen->setText(child.Element->Text);
        else
            LoadElementIntoDialog(child.Element.get(), control);
    }
}

// Gives what the dialog would write for an attribute, in the schema's form. No value means that
// the attribute is not to be touched, unlike an empty string, which is written as such. Some
// answers depend on which pages are shown, so the baseline and the later comparison need the same
// pages to be comparable.
std::optional<QString> TfrmElementPropertiesDialog::DialogValue(const QString &name) const
{
    const auto flag = [](const QCheckBox *box) {
        return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    };
    const bool font = IsPageShown(tsFont);
    const bool border = IsPageShown(tsBorder);
    int side = -1;
    if (name == QLatin1String("pdfFontName"))
        return font ? std::optional(tsFont->edFontName->currentText()) : std::nullopt;
    if (name == QLatin1String("fontSize") || name == QLatin1String("size"))
        return font ? std::optional(tsFont->edFontSize->currentText()) : std::nullopt;
    const std::pair<const char *, QCheckBox *> fontFlags[] = {{"isBold", tsFont->cbBold},
                                                              {"isItalic", tsFont->cbItalic},
                                                              {"isUnderline", tsFont->cbUnderline},
                                                              {"isStrikeThrough", tsFont->cbStrikethrough}};
    for (const auto &[flagName, box] : fontFlags)
        if (name == QLatin1String(flagName))
            return font ? std::optional(flag(box)) : std::nullopt;
    const std::pair<const char *, QCheckBox *> otherFlags[] = {
        {"isPrintRepeatedValues", tsPrintControl->cbRepeatedValues},
        {"isPrintInFirstWholeBand", tsPrintControl->cbFirstWholeBand},
        {"isPrintWhenDetailOverflows", tsPrintControl->cbWhenDetailOverflows},
        {"isRemoveLineWhenBlank", tsPrintControl->cbRemoveLine},
        {"isDefault", tsOther->chkIsDefault},
        {"isStyledText", tsFormatting->chkIsStyledText},
        {"isPdfEmbedded", tsFont->chkIsPdfEmbedded},
        {"isBlankWhenNull", tsOther->chkisBlankWhenNull}};
    for (const auto &[flagName, box] : otherFlags)
        if (name == QLatin1String(flagName))
            return flag(box);
    if (name == QLatin1String("forecolor"))
        return WriteColorValue(font ? tsFont->FontColor->Color() : tsColors->LineColor->Color());
    if (name == QLatin1String("backcolor"))
        return WriteColorValue(tsColors->BackgroundColor->Color());
    if (name == QLatin1String("mode")) {
        if (IsPageShown(tsColors))
            return DisplayOf(tsColors->cbTransparency);
        // Without the colour page there is no mode to choose, so it follows from the background:
        // none is transparent, a colour is opaque.
        return tsColors->BackgroundColor->Color() == clNone ? QStringLiteral("Transparent") : QStringLiteral("Opaque");
    }
    if (name == QLatin1String("printWhenGroupChanges"))
        return tsPrintControl->cbPrintWhenGroupChanges->currentText();
    if (name == QLatin1String("positionType"))
        return DisplayOf(tsPrintControl->cbPositionType);
    if (name == QLatin1String("stretchType"))
        return DisplayOf(tsPrintControl->cbStretchType);
    const std::pair<const char *, QComboBox *> borderPageCombos[] = {
        {"hAlign", tsFormatting->cbHorizontal},     {"textAlignment", tsFormatting->cbHorizontal},
        {"vAlign", tsFormatting->cbVertical},       {"verticalAlignment", tsFormatting->cbVertical},
        {"rotation", tsFormatting->cbTextRotation}, {"lineSpacing", tsFormatting->cbLineSpacing}};
    for (const auto &[comboName, combo] : borderPageCombos)
        if (name == QLatin1String(comboName))
            return border ? std::optional(DisplayOf(combo)) : std::nullopt;
    if ((side = SideOfAttribute(name, QStringLiteral("BorderColor"))) >= 0)
        return WriteColorValue(tsBorder->BorderPreview->BorderColor(TPreviewSide(side)));
    if ((side = SideOfAttribute(name, QStringLiteral("Padding"))) >= 0)
        return LengthText(tsFormatting->edMargin[side]->Value());
    if ((side = SideOfAttribute(name, QStringLiteral("Border"))) >= 0)
        return NameOfLineForm(tsBorder->BorderPreview->BorderWidth(TPreviewSide(side)),
                              tsBorder->BorderPreview->BorderPen(TPreviewSide(side)));
    // A list with no row chosen reports -1, which is raised to 0 and written as "None".
    if (name == QLatin1String("pen"))
        return QString::fromLatin1(kBorderStyleNames[std::max(0, tsColors->lbSecondLineStyle->currentRow())]);
    if (name == QLatin1String("name"))
        return tsOther->edtStyle->text().trimmed();
    if (name == QLatin1String("radius"))
        return LengthText(std::max(0, tsColors->edRadius->Value()));
    if (name == QLatin1String("scaleImage"))
        return DisplayOf(tsFormatting->cbScaleImage);
    if (name == QLatin1String("printWhenExpression"))
        return m_task.StyleMode ? std::nullopt : std::optional(tsPrintControl->edPrintWhen->text());
    return std::nullopt;
}

// Keeps what the dialog shows after loading, as ChangedValues finds the user's changes by
// comparing with it. It has to run after the controls are filled and before the user can edit;
// names without a value get no entry. The style is kept apart because it is not among
// WrittenNames.
void TfrmElementPropertiesDialog::TakeBaseline(const TXMLElement *)
{
    m_baseline.clear();
    for (const QString &name : WrittenNames())
        if (const std::optional<QString> value = DialogValue(name))
            m_baseline.insert(name, *value);
    m_baselineStyle = tsColors->cbTextStyle->currentText();
}

// Writes one value in a fixed order: undo record, XML attribute, then the control's property. The
// record takes the old value from the attribute and so has to come before the assignment. The
// recorded flag is shared by the calls for one object: the first record passes true for !recorded,
// the later ones false, and the caller closes the object record if the flag ends up true.
void TfrmElementPropertiesDialog::SetDialogAttribute(TXMLElement *element, const QString &name, const QString &value,
                                                     TReportComponent *control, int styleIndex, bool &recorded)
{
    TXMLAttribute *attribute = OwnAttribute(element, name);
    // An attribute the element lacks is not added, and an equal value leaves no record.
    if (!attribute || attribute->Value == value)
        return;
    if (!m_task.StyleMode) {
        if (WriteModifyRecord(control, name, attribute->Value, value, false, !recorded, false, m_task.Report))
            recorded = true;
    } else if (m_editFlag == 1) {
        // A style is recorded only with m_editFlag at 1; otherwise its attribute changes without a
        // record.
        if (WriteModifyRecord(m_task.Report, rkStyle, styleIndex, name, attribute->Value, value, false, !recorded,
                              false))
            recorded = true;
    }
    attribute->Value = value;
    const int number = ElementPropertyNumber(name);
    if (m_task.StyleMode || !control || number < 0)
        return;
    bool objectRecord = true;
    SetElementProperty(control, number, value, MappingIndexOf(name), objectRecord, false, true);
    if (IsToolbarProperty(number))
        SyncFormattingControl(control, number, attribute, false);
}

// Collects only what differs from the baseline. With several elements selected, a value the user
// did not touch stays as it is in each of them, even where it differs from the one shown.
QMap<QString, QString> TfrmElementPropertiesDialog::ChangedValues() const
{
    QMap<QString, QString> changed;
    const bool backgroundChanged =
        DialogValue(QStringLiteral("backcolor")) != m_baseline.value(QStringLiteral("backcolor"));
    for (const QString &name : WrittenNames()) {
        const std::optional<QString> value = DialogValue(name);
        if (!value)
            continue;
        // With the colour page hidden, mode is derived from the background and counts as changed
        // whenever that colour did. Changing red to blue gives "Opaque" before and after, yet it
        // is written, so an element stored as transparent becomes opaque.
        const bool differs = name == QLatin1String("mode") && !IsPageShown(tsColors) ? backgroundChanged
                                                                                     : *value != m_baseline.value(name);
        if (differs)
            changed.insert(name, *value);
    }
    return changed;
}

// Applies the changed values to an element and, outside style mode, to its child elements. A value
// reaches only those attributes the element really has, so of size and fontSize each gets the one
// it knows. The recorded flag goes through the recursion, so a nested element's changes join the
// object record of the control. The result is false only for a null element.
bool TfrmElementPropertiesDialog::WriteDialogIntoElement(TXMLElement *element, TReportComponent *control,
                                                         int styleIndex, const QMap<QString, QString> &changed,
                                                         bool &recorded)
{
    if (!element)
        return false;
    for (std::size_t i = 0; i < element->Attributes.size(); ++i) {
        const QString name = element->Attributes[i].Name();
        const auto value = changed.constFind(name);
        if (value != changed.constEnd())
            SetDialogAttribute(element, name, *value, control, styleIndex, recorded);
    }
    if (m_task.StyleMode)
        return true;
    for (TXMLChild &child : element->Children) {
        if (!child.Element)
            continue;
        if (child.Name != QLatin1String("printWhenExpression")) {
            WriteDialogIntoElement(child.Element.get(), control, styleIndex, changed, recorded);
            continue;
        }
        const auto text = changed.constFind(child.Name);
        if (text == changed.constEnd() || *text == child.Element->Text)
            continue;
        if (WriteModifyRecord(control, child.Name, child.Element->Text, *text, false, !recorded, false, m_task.Report))
            recorded = true;
        child.Element->Text = *text;
    }
    return true;
}

// Writes the dialog's changes and returns false only when a style's name is refused; nothing has
// been written then. A selection of elements and a style take separate paths, each inside one undo
// group, so the whole change is undone together.
bool TfrmElementPropertiesDialog::btnOKClick()
{
    if (!m_task.StyleMode) {
        if (!m_task.Report)
            return true;
        m_task.Report->BeginUndoGroup(QStringLiteral("Update Properties"));
        // An exception must not leave the undo group open; the group is ended and the exception
        // goes on to the caller, with what was written so far kept.
        try {
            const QString styleName = tsColors->cbTextStyle->currentText();
            const QMap<QString, QString> changed = ChangedValues();
            for (TReportComponent *element : m_selection) {
                bool recorded = false;
                // The style goes on only if the user chose another one, and before the attributes,
                // so that values changed in the dialog prevail over those the style brings. An
                // element that already has it is skipped.
                if (styleName != m_baselineStyle && element->GetStyleName() != styleName) {
                    // Applying the style records the values it brings in
                    // object records of their own, after this one.
                    WriteModifyRecord(element, QStringLiteral("style"), element->GetStyleName(), styleName, false, true,
                                      true, m_task.Report);
                    element->SetStyleName(styleName);
                }
                WriteDialogIntoElement(element->Element(), element, -1, changed, recorded);
                if (recorded)
                    EndObjectRecord(element, m_task.Report);
                ReadElementProperties(element, false, false, false, false);
            }
        } catch (...) {
            m_task.Report->EndUndoGroup();
            throw;
        }
        m_task.Report->EndUndoGroup();
        RefreshUndoState(m_task.Report);
        return true;
    }

    TXMLElement *style = SourceElement();
    if (!m_task.Report || !style)
        return true;
    const bool editing = m_editFlag == 1;
    m_task.Report->BeginUndoGroup(QStringLiteral("Modify Report Style"));
    // Trimmed as DialogValue trims it, so the name checked here is the name that gets written, and
    // one of blanks alone counts as empty.
    const QString newName = tsOther->edtStyle->text().trimmed();
    QString error;
    if (newName.isEmpty()) {
        error = TranslateText(QStringLiteral("You must choose a name before continuing."));
    } else {
        // The style's own entry is skipped, or keeping its name would count as a duplicate. The
        // comparison is exact, so names differing only in case are both allowed.
        for (int i = 0; i < m_task.Report->ReportElementCount(rkStyle); ++i)
            if (i != m_styleIndex &&
                OwnAttributeValue(m_task.Report->GetReportElement(rkStyle, i), QStringLiteral("name")) == newName)
                error = FormatText(TranslateText(QStringLiteral("There is already a %s with the same name (%s).")),
                                   {TranslateText(QStringLiteral("report style")), newName});
    }
    if (!error.isEmpty()) {
        // The group was opened before the check, so it has to be cancelled on this way out.
        m_task.Report->CancelUndoGroup();
        ShowErrorBox(error);
        return false;
    }
    if (tsOther->chkIsDefault->isChecked()) {
        // At most one style stays the default: the mark is taken from every other style that has
        // it. Each gets a record of its own, apart from the edited style's.
        for (int i = 0; i < m_task.Report->ReportElementCount(rkStyle); ++i) {
            TXMLAttribute *isDefault =
                OwnAttribute(m_task.Report->GetReportElement(rkStyle, i), QStringLiteral("isDefault"));
            if (i == m_styleIndex || !isDefault || isDefault->Value != QLatin1String("true"))
                continue;
            WriteModifyRecord(m_task.Report, rkStyle, i, QStringLiteral("isDefault"), QStringLiteral("true"),
                              QStringLiteral("false"), false, true, true);
            isDefault->Value = QStringLiteral("false");
        }
    }
    std::vector<TStyledElement> styled;
    TXMLAttribute *nameAttribute = OwnAttribute(style, QStringLiteral("name"));
    // Copied now, because WriteDialogIntoElement overwrites the attribute further down.
    const QString oldName = nameAttribute ? nameAttribute->Value : QString();
    // Only an existing style whose name changed has references to follow.
    // RenameReportItemReferences runs with undo suspended, so that its changes leave no records,
    // and it hands back through styled the elements to be renamed below.
    if (editing && nameAttribute && oldName != newName) {
        m_task.Report->SuspendUndo(true);
        RenameReportItemReferences(m_task.Report, rkStyle, oldName, false, &styled, style, newName);
        m_task.Report->SuspendUndo(false);
    }
    bool recorded = false;
    WriteDialogIntoElement(style, nullptr, m_styleIndex, ChangedValues(), recorded);
    if (editing && recorded)
        EndObjectRecord(nullptr, m_task.Report);
    // This waits until the style carries its new name, so that the elements are given a name that
    // exists in the report. Entries without an element are skipped.
    for (const TStyledElement &entry : styled)
        if (entry.Element)
            entry.Element->SetStyleName(newName);
    m_task.Report->EndUndoGroup();
    RefreshUndoState(m_task.Report);
    return true;
}

} // namespace qv
