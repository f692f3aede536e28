/*
 * Serves the windows that list, drag, check and rename the items of a report. Open reports are
 * reached through the document tabs held by the shared registry. A dragged item is written as a
 * byte stream by one function and read back by another, so both must keep the same field order. A
 * rename first looks up how its kind is referred to, then walks the report's XML trees with a
 * single text replacer, and changed controls read their properties from the XML afterwards. The
 * expression builder is called through one installed function object that all callers share.
 */
#include "u_ReportItemUtils.h"

#include "Handles.h"
#include "OKDialog.h"
#include "Ruler.h"
#include "u_DTDParser.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <utility>

namespace qv {

namespace {

// Takes whole code points instead of UTF-16 units, so letters outside the basic plane count as
// part of a name too.
bool IsIdentifierPart(char32_t codePoint)
{
    return codePoint == U'_' || IsLetterOrDigit(codePoint);
}

// The static is created on first use and handed out by reference, so that SetShowExpressionBuilder
// can swap the stored function in place.
TShowExpressionBuilder &ExpressionBuilderOpener()
{
    static TShowExpressionBuilder opener;
    return opener;
}

QString ActionHint(const QAction *action)
{
    return action ? action->toolTip() : QString();
}

// The name of an identifier from that position on: letters, decimal digits
// and underscores.
QString IdentifierAt(const QString &text, qsizetype at)
{
    // Positions count UTF-16 units, so a code point that needs a surrogate pair moves the end by
    // two; a step of one would land in the middle of the pair. The result is empty when the first
    // character is no identifier part.
    qsizetype end = at;
    while (end < text.size()) {
        const char32_t codePoint = CodePointAt(text, end);
        if (!IsIdentifierPart(codePoint))
            break;
        end += QChar::requiresSurrogates(codePoint) ? 2 : 1;
    }
    return text.mid(at, end - at);
}

// Names are compared without regard to case. Without a report nothing is found, so a caller that
// passes null sees every name as missing unless it is a built-in one.
bool ReportItemNamed(const TQVReport *report, int kind, const QString &name)
{
    if (!report)
        return false;
    for (int i = 0; i < report->ReportElementCount(kind); ++i) {
        const TXMLElement *element = report->GetReportElement(kind, i);
        const TXMLAttribute *attribute = element->GetAttribute(element->IndexOfAttribute(QStringLiteral("name")));
        if (attribute && attribute->Value.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void ShowUnknownItemsWarning(const QStringList &unknown)
{
    QString text = TranslateText(QStringLiteral("The following items were used in your expression, but could not be "
                                                "located in your report: \r\r  %s"));
    // The names go in after the translation, and the line breaks are changed last, so the key
    // given to TranslateText keeps its "\r" characters.
    text.replace(QLatin1String("%s"), unknown.join(QLatin1Char('\n')));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ShowWarningBox(text);
}

} // namespace

QList<TQVReport *> OpenReports()
{
    QList<TQVReport *> reports;
    // The registry is touched only once HasSharedRegistry confirms it, which lets this run early
    // in the program's start and give an empty list.
    const QTabBar *tabs = HasSharedRegistry() ? SharedRegistry().MDITabSet.data() : nullptr;
    if (!tabs)
        return reports;
    for (int i = 0; i < tabs->count(); ++i) {
        // Each tab carries its window as a QObject pointer in the tab data. A tab with other data
        // gives null, and a window without a report among its children is passed over as well.
        const QObject *window = tabs->tabData(i).value<QObject *>();
        if (TQVReport *report = window ? window->findChild<TQVReport *>() : nullptr)
            reports << report;
    }
    return reports;
}

void ApplyRulerUnits()
{
    for (TQVReport *report : OpenReports()) {
        // The grid spacing is set without the zoom, while the rulers need it multiplied in: a
        // ruler unit of 10 at zoom 2 gives rulers a unit size of 20 and leaves the grid as it is.
        report->SetGridX(RulerMinorUnit());
        report->SetGridY(RulerMinorUnit());
        const double unitSize = RulerUnitSize() * report->Zoom();
        for (TRuler *ruler : {report->HorizontalRuler(), report->VerticalRuler()})
            ruler->SetUnitSize(unitSize);
        for (int b = 0; b < report->BandCount(); ++b)
            report->GetBand(b)->Ruler()->SetUnitSize(unitSize);
    }
}

QString GetElementDescription(const TReportComponent *element, bool withKind, int number)
{
    const TSharedRegistry &registry = SharedRegistry();
    const int zoom = element->Zoom();
    // Element positions are kept in zoomed pixels and divided back as integers, so a left edge of
    // 151 at zoom 2 is measured as 75. The zoom must not be zero.
    auto measure = [zoom](int pixels) { return FormatMeasurement(GlobalMeasurementUnit, pixels / zoom); };
    const QString fullPosition =
        QStringLiteral(" [") + measure(element->Left()) + QLatin1Char(':') + measure(element->Top()) + QLatin1Char(']');
    // Page breaks and dynamic areas are described by their top edge alone; the other drawn kinds
    // show left and top.
    const QString shortPosition = QStringLiteral(" [") + measure(element->Top()) + QLatin1Char(']');
    auto described = [withKind](const char *kindName, const QString &position, const QAction *action) {
        const QString caption = TranslateText(QLatin1String(kindName)) + position;
        return withKind ? caption + QStringLiteral(": ") + ActionHint(action) : caption;
    };

    // dynamic_cast also accepts derived classes and the first match returns, so a class derived
    // from another one tested here has to come ahead of its base.
    if (dynamic_cast<const TReportLine *>(element))
        return described("Line", fullPosition, registry.ToolLineAction);
    if (dynamic_cast<const TReportRectangle *>(element))
        return described("Rectangle", fullPosition, registry.ToolRectangleAction);
    if (dynamic_cast<const TReportEllipse *>(element))
        return described("Ellipse", fullPosition, registry.ToolEllipseAction);
    if (dynamic_cast<const TReportPageBreak *>(element))
        return described("Page Break", shortPosition, registry.ToolPageBreakAction);
    if (dynamic_cast<const TReportDynamicArea *>(element))
        return described("Dynamic Area", shortPosition, registry.ToolDynamicAreaAction);
    if (dynamic_cast<const TReportSubReport *>(element)) {
        // The file expression replaces the position when it has text. A subreport gets no tool
        // hint in either case, even when withKind is set.
        const TXMLElement *expression = FindElementByName(QStringLiteral("subreportExpression"), element->Element());
        const QString file = expression ? expression->Text : QString();
        return TranslateText(QStringLiteral("Subreport")) +
               (file.isEmpty() ? fullPosition : QStringLiteral(": ") + file);
    }

    QString caption = element->Caption();
    if (caption.isEmpty())
        caption = number == -1 ? element->ClassName() : QStringLiteral("ReportComponent[%1]").arg(number);
    if (!withKind)
        return caption;
    QString kind;
    if (dynamic_cast<const TReportGraph *>(element))
        kind = ActionHint(registry.ToolGraphAction);
    else if (dynamic_cast<const TReportImage *>(element))
        kind = ActionHint(registry.ToolImageAction);
    else if (dynamic_cast<const TReportStaticText *>(element))
        kind = ActionHint(registry.ToolStaticTextAction);
    else if (dynamic_cast<const TReportTextField *>(element))
        kind = ActionHint(registry.ToolTextAction);
    else
        kind = TranslateText(QStringLiteral("Unknown Control"));
    return caption + QStringLiteral(": ") + kind;
}

void AdjustDesignCursor(int &cursor)
{
    // The cursor is changed in place, and the tool state is asked for only when the cursor is the
    // cross.
    if (cursor == crCross && SelectionToolChecked())
        cursor = crDragSelect;
}

TShowExpressionBuilder SetShowExpressionBuilder(TShowExpressionBuilder show)
{
    // Handing back the former opener lets a caller install its own for a while and then put the
    // old one back.
    return std::exchange(ExpressionBuilderOpener(), std::move(show));
}

bool ShowExpressionBuilder(QString &expression, TXMLAttribute *imageClassAttribute, const QString &propertyName,
                           bool isSubreport)
{
    // An empty std::function tests false and stops the evaluation here; calling it would throw
    // std::bad_function_call.
    return ExpressionBuilderOpener() &&
           ExpressionBuilderOpener()(expression, imageClassAttribute, propertyName, isSubreport);
}

bool EditExpressionChecked(QString &expression, const QString &propertyName, TXMLAttribute *imageClassAttribute,
                           bool checkOnly, const TQVReport *report)
{
    // The builder edits the expression in place, so the check below sees the confirmed text.
    // Cancelling leaves before any check and shows no warning.
    if (!checkOnly && !ShowExpressionBuilder(expression, imageClassAttribute, propertyName,
                                             propertyName == QLatin1String("subreportExpression")))
        return false;

    const TSharedRegistry &registry = SharedRegistry();
    const struct
    {
        QLatin1StringView Prefix;
        int Kind;
        // A reference to the registry's list, so nothing is copied; the table lives no longer than
        // this call.
        const QStringList &BuiltinNames;
    } prefixes[] = {
        {QLatin1StringView("query."), rkField, registry.QueryVariables},
        {QLatin1StringView("calc."), rkVariable, registry.BuiltinVariables},
        {QLatin1StringView("param."), rkParameter, registry.ExtraVariableNames},
    };
    QStringList unknown;
    for (const auto &prefix : prefixes) {
        // The search resumes right behind the prefix. In "query.Amount + calc.Total" the first row
        // finds position 0, reads "Amount" from position 6 and searches on from there; the second
        // row then finds "calc." on its own pass.
        for (qsizetype at = expression.indexOf(prefix.Prefix, 0, Qt::CaseInsensitive); at >= 0;
             at = expression.indexOf(prefix.Prefix, at + prefix.Prefix.size(), Qt::CaseInsensitive)) {
            const QString name = IdentifierAt(expression, at + prefix.Prefix.size());
            // A prefix with no name behind it, as at the end of a half-typed expression, is passed
            // over and not reported.
            if (name.isEmpty() || prefix.BuiltinNames.contains(name, Qt::CaseInsensitive) ||
                ReportItemNamed(report, prefix.Kind, name))
                continue;
            // Built from the prefix as the table spells it, so "QUERY.Amount" and "query.Amount"
            // become one entry in the warning. The name part keeps its own case.
            const QString reference = prefix.Prefix + name;
            if (!unknown.contains(reference))
                unknown.append(reference);
        }
    }
    // Unknown references only cause a warning; the expression is accepted all the same.
    if (!unknown.isEmpty())
        ShowUnknownItemsWarning(unknown);
    return true;
}

TReportItemInfo GetItemInfo(const TXMLElement *element)
{
    TReportItemInfo info;
    if (!element)
        return info;
    // A missing attribute and an empty one both give an empty string, so callers cannot tell them
    // apart.
    auto attributeValue = [element](const char *name) {
        const TXMLAttribute *attribute = element->GetAttribute(element->IndexOfAttribute(QLatin1String(name)));
        return attribute ? attribute->Value : QString();
    };
    info.Name = attributeValue("name");
    info.ClassName = attributeValue("class");
    // The order of this list decides which child counts, not the order in the XML. The first one
    // present ends the search even if its text is blank, and the caption made from the name then
    // fills the gap.
    for (const char *childName : {"fieldDescription", "parameterDescription", "variableDescription"}) {
        const int index = element->IndexOfChild(QLatin1String(childName));
        if (index < 0)
            continue;
        // A child entry may hold no element, hence the test of its pointer.
        if (const TXMLElement *child = element->Children[size_t(index)].Element.get())
            info.Description = child->Text.trimmed();
        break;
    }
    if (info.Description.isEmpty())
        info.Description = IdentifierToCaption(info.Name);
    return info;
}

QString IdentifierToCaption(const QString &identifier)
{
    QString caption = identifier;
    // Walking backwards keeps the positions still to be visited valid when a space is inserted. In
    // "firstName" the pair "t" and "N" at index 4 puts a space at index 5, giving "first Name".
    // The signed index makes an empty or one-letter text skip the loop.
    for (qsizetype i = caption.size() - 2; i >= 0; --i) {
        const QChar current = caption[i];
        const QChar next = caption[i + 1];
        if (current == QLatin1Char('_'))
            caption[i] = QLatin1Char(' ');
        else if (current != QLatin1Char(' ') && next != QLatin1Char(' ') && current.toUpper() != current &&
                 next.toUpper() == next)
            caption.insert(i + 1, QLatin1Char(' '));
    }
    caption = caption.trimmed();
    // Guards the access to the first character below.
    if (caption.isEmpty())
        return identifier;
    // Only the first letter is raised; later words keep the case they had in the identifier.
    caption[0] = caption[0].toUpper();
    return caption;
}

void SetReportItemMimeData(QMimeData &data, int kind, const TXMLElement *element)
{
    const TReportItemInfo info = GetItemInfo(element);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // ReadReportItemMimeData reads these four values in the same order, so a change here needs the
    // same change there. The cast fixes the width of the kind in the stream.
    stream << qint32(kind) << info.Name << info.ClassName << info.Description;
    data.setData(ReportItemMimeType, bytes);
}

TReportItemDrag ReadReportItemMimeData(const QMimeData *data)
{
    TReportItemDrag drag;
    if (!data || !data->hasFormat(ReportItemMimeType))
        return drag;
    QDataStream stream(data->data(ReportItemMimeType));
    qint32 kind = -1;
    stream >> kind >> drag.Info.Name >> drag.Info.ClassName >> drag.Info.Description;
    // The kind is taken over only when all four reads succeeded. With truncated data some strings
    // may be filled already, so Kind has to be tested before Info is used.
    if (stream.status() == QDataStream::Ok)
        drag.Kind = kind;
    return drag;
}

QString ReportItemExpression(const TReportItemDrag &drag)
{
    if (drag.Kind < 0)
        return QString();
    // Every kind from 0 up that is neither field nor variable gets the parameter prefix; a dragged
    // field called Amount gives "query.Amount".
    const QLatin1StringView prefix = drag.Kind == rkField      ? QLatin1StringView("query.")
                                     : drag.Kind == rkVariable ? QLatin1StringView("calc.")
                                                               : QLatin1StringView("param.");
    return prefix + drag.Info.Name;
}

QSize PageSizeByName(const QString &name)
{
    struct TPageSize
    {
        const char *Name;
        int Width;
        int Height;
    };
    static constexpr TPageSize kPageSizes[] = {
        {"A4", 595, 842}, {"A5", 420, 595}, {"B4", 706, 999}, {"B5", 500, 706}, {"Letter", 612, 792},
    };
    // The comparison is case-sensitive, so "a4" misses the table and gets the fallback size.
    for (const TPageSize &size : kPageSizes) {
        if (name == QLatin1String(size.Name))
            return QSize(size.Width, size.Height);
    }
    return QSize(612, 1008);
}

bool ReportItemReference(int kind, TReportItemReference &reference)
{
    struct TKindReference
    {
        int Kind;
        const char *Pattern;
        const char *DesignPattern;
        const char *AttributeWord;
    };
    // Two kinds may share one row content: 0 and 7 are written alike, and so are 3 and 6. A
    // pattern that is just "%s" marks a plain name, which RenameReportItemReferences uses to pick
    // the stricter matching.
    static constexpr TKindReference kReferences[] = {
        {0, "param.%s", "$P{%s}", "Expression"},
        {7, "param.%s", "$P{%s}", "Expression"},
        {2, "query.%s", "$F{%s}", "Expression"},
        {3, "calc.%s", "$V{%s}", "Expression"},
        {6, "calc.%s", "$V{%s}", "Expression"},
        {5, "%s", "%s", "Group"},
        {9, "%s", "%s", "style"},
    };
    for (const TKindReference &entry : kReferences) {
        if (entry.Kind == kind) {
            reference = {QLatin1String(entry.Pattern), QLatin1String(entry.DesignPattern),
                         QLatin1String(entry.AttributeWord)};
            return true;
        }
    }
    // The reference passed in stays untouched here, so callers must look at the result before
    // using it.
    return false;
}

int ReplaceReportItemReferences(QString &text, const QString &oldText, const QString &newText, bool plainName)
{
    // An empty search text matches at every position, so the loop below would never come to its
    // end.
    if (oldText.isEmpty())
        return 0;
    const bool braced = oldText.endsWith(QLatin1Char('}'));
    int count = 0;
    for (qsizetype at = text.indexOf(oldText); at >= 0;) {
        const qsizetype end = at + oldText.size();
        // The test for the end of the text comes first, so no code point is read past it. Renaming
        // "query.Name" to "query.Title" in "query.Name + query.NameList" changes the first match,
        // which a space follows, and leaves the second, which goes on with "L".
        bool whole = braced || end == text.size() || !IsIdentifierPart(CodePointAt(text, end));
        if (whole && plainName && at > 0) {
            const char32_t before = CodePointBefore(text, at);
            whole = before != U'.' && !IsIdentifierPart(before);
        }
        if (whole) {
            text.replace(at, oldText.size(), newText);
            ++count;
            // Continuing behind the inserted text keeps a new name that contains the old one, such
            // as "Region" becoming "Region2", from being matched again and again.
            at = text.indexOf(oldText, at + newText.size());
        } else {
            // Moves on by one character, not by the whole match, so an overlapping occurrence is
            // still found.
            at = text.indexOf(oldText, at + 1);
        }
    }
    return count;
}

namespace {

// The rewrite of one rename over XML trees.
struct TReferenceRename
{
    QString OldText;
    QString NewText;
    QString AttributeWord;
    bool PlainName = false;
    // Makes an empty matching attribute count as a change although its text stays empty, so that
    // elements relying on the default style are reported as well.
    bool CountEmptyAttributes = false;
    // Whether element texts can hold references: a style is named only by
    // attributes, so its name as a word of a text stays as it is.
    bool RewriteTexts = true;

    // Whether anything in the element or below it was rewritten.
    bool Rewrite(TXMLElement *element) const
    {
        if (!element)
            return false;
        bool changed = false;
        for (TXMLAttribute &attribute : element->Attributes) {
            // The word may stand anywhere in the attribute name, but its case must match.
            if (!attribute.Name().contains(AttributeWord))
                continue;
            if (ReplaceReportItemReferences(attribute.Value, OldText, NewText, PlainName) > 0 ||
                (CountEmptyAttributes && attribute.Value.isEmpty()))
                changed = true;
        }
        if (RewriteTexts && element->HasText &&
            ReplaceReportItemReferences(element->Text, OldText, NewText, PlainName) > 0)
            changed = true;
        // The recursive call stands to the left of the "or" on purpose: the other way round, one
        // change would stop the rewriting of all later children.
        for (const TXMLChild &child : element->Children)
            changed = Rewrite(child.Element.get()) || changed;
        return changed;
    }
};

} // namespace

void RenameReportItemReferences(TQVReport *report, int kind, const QString &oldName, bool designForms,
                                std::vector<TStyledElement> *styledElements, const TXMLElement *style,
                                const QString &newName)
{
    // The item's own "name" attribute contains none of the attribute words, so the walk below
    // leaves it alone; renaming the item itself is up to the caller.
    TReportItemReference reference;
    if (!report || !ReportItemReference(kind, reference))
        return;
    const TXMLAttribute *isDefault =
        kind == rkStyle && style ? FindElementAttribute(QStringLiteral("isDefault"), style) : nullptr;
    // The new reference is always the plain form: with designForms the
    // report-design references are sought, so that the same rename turns
    // "$F{Amount}" into "query.Amount" when a report is normalised.
    TReferenceRename rename;
    // For a field renamed from Amount to Total, designForms seeks "$F{Amount}" and the plain
    // search seeks "query.Amount"; both are replaced by "query.Total".
    rename.OldText =
        QString(designForms ? reference.DesignPattern : reference.Pattern).replace(QLatin1String("%s"), oldName);
    rename.NewText = QString(reference.Pattern).replace(QLatin1String("%s"), newName);
    rename.AttributeWord = reference.AttributeWord;
    rename.PlainName = reference.Pattern == QLatin1String("%s");
    rename.CountEmptyAttributes = isDefault && isDefault->Value == QLatin1String("true");
    rename.RewriteTexts = kind != rkStyle;

    // The formatting toolbar lists the active report's styles by name.
    if (kind == rkStyle && report == ActiveReport())
        if (QComboBox *combo = SharedRegistry().ReportFontCombo) {
            const int index = combo->findText(oldName);
            if (index >= 0)
                combo->setItemText(index, newName);
        }

    // Lives until the function returns and so spans all property reads below. It has to stay a
    // named local, as a temporary would be gone at the end of this line.
    const TInspectorFillHold fillOnce;
    const auto readProperties = [](TControl *control) { ReadElementProperties(control, false, false, true, false); };
    if (rename.Rewrite(report->Element()))
        readProperties(report);
    // For report-level elements and groups the result is ignored: their XML is rewritten and no
    // control reads it again here.
    for (int listKind = 0; listKind <= rkReportElement; ++listKind)
        for (int i = 0; i < std::max(0, report->ReportElementCount(listKind)); ++i)
            rename.Rewrite(report->GetReportElement(listKind, i));
    for (int i = 0; i < report->GroupCount(); ++i)
        rename.Rewrite(report->GetGroup(i)->Element());
    const bool styleRename = reference.AttributeWord == QLatin1String("style");
    for (int b = 0; b < report->BandCount(); ++b) {
        TReportBand *band = report->GetBand(b);
        if (rename.Rewrite(band->Element()))
            readProperties(band);
        for (TReportComponent *element : band->Elements()) {
            if (!rename.Rewrite(element->Element()))
                continue;
            // The caller gets the element with the name it had before and finishes the work;
            // neither the style name nor the properties are touched here.
            if (styledElements && style) {
                styledElements->push_back({element, element->GetStyleName()});
                continue;
            }
            // An element without a style name follows the default style and must not be tied to
            // the new name. SetStyleName looks the style up by that name and applies nothing if
            // the report has no such style yet.
            if (styleRename && !element->GetStyleName().isEmpty())
                element->SetStyleName(newName);
            readProperties(element);
        }
    }
}

// The clones belong to the caller and do not change with the report, so they can be edited and
// handed to ReplaceReportElements later.
std::vector<std::unique_ptr<TXMLElement>> CopyReportElements(const TQVReport *report, int kind)
{
    std::vector<std::unique_ptr<TXMLElement>> copies;
    const TReportElementList *list = report ? report->GetElementList(kind) : nullptr;
    if (!list)
        return copies;
    copies.reserve(list->size());
    for (const std::unique_ptr<TXMLElement> &element : *list)
        copies.push_back(CloneElement(element.get(), {}, false));
    return copies;
}

void ReplaceReportElements(TQVReport *report, int kind, std::vector<std::unique_ptr<TXMLElement>> elements,
                           const QString &message)
{
    if (!report || !report->GetElementList(kind))
        return;
    // A group opened by the caller is joined and left open; this function ends only a group it
    // began itself.
    const bool ownGroup = report->UndoGroupClosed();
    if (ownGroup)
        report->BeginUndoGroup(message);
    // From the last, so that undo puts them back at their positions in order.
    for (int index = report->ReportElementCount(kind) - 1; index >= 0; --index) {
        // The record is written while the element still stands at its index, before the deletion
        // takes it away.
        WriteDeleteAuxiliaryRecord(report, kind, index);
        report->DeleteReportElement(kind, index);
    }
    for (std::unique_ptr<TXMLElement> &element : elements) {
        if (!element)
            continue;
        // The element is added first, because its new index is an argument of the record.
        // Ownership moves to the report, and null entries were skipped above.
        WriteAddAuxiliaryRecord(report, kind, report->AddReportElement(kind, std::move(element)));
    }
    if (ownGroup)
        report->EndUndoGroup();
}

} // namespace qv
