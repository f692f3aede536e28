// Export of a report's styles to a style sheet and import of a sheet into a
// report, with the file dialogs of both.

#include "FormQVReportBase.h"
#include "OKDialog.h"
#include "u_CSSReader.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportStyles.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_TextEncoding.h"
#include "u_UndoJournal.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <map>
#include <optional>

namespace qv {

namespace {

int FindStyle(const TQVReport *report, const QString &name)
{
    for (int i = 0; i < report->ReportElementCount(rkStyle); ++i)
        if (OwnAttributeValue(report->GetReportElement(rkStyle, i), QStringLiteral("name")) == name)
            return i;
    return -1;
}

bool HasDefaultStyle(const TQVReport *report)
{
    for (int i = 0; i < report->ReportElementCount(rkStyle); ++i)
        if (OwnAttributeValue(report->GetReportElement(rkStyle, i), QStringLiteral("isDefault")) ==
            QLatin1String("true"))
            return true;
    return false;
}

// What an import looks up for every rule, gathered once, so that a sheet of
// many rules imports in linear time: the names of the report's styles and
// the elements by the style they use (an import changes no element's style
// name).
class TStyleImport
{
public:
    explicit TStyleImport(TQVReport *report) : m_report(report)
    {
        for (int i = 0; i < report->ReportElementCount(rkStyle); ++i)
            m_styleNames.insert(OwnAttributeValue(report->GetReportElement(rkStyle, i), QStringLiteral("name")));
        for (int b = 0; b < report->BandCount(); ++b)
            for (TReportComponent *element : report->GetBand(b)->Elements())
                m_elements[element->GetStyleName()].push_back(element);
    }

    TQVReport *Report() const { return m_report; }
    // The position of the first style of that name, or -1.
    int FindStyle(const QString &name) const
    {
        return m_styleNames.contains(name) ? qv::FindStyle(m_report, name) : -1;
    }
    const std::vector<TReportComponent *> &ElementsWithStyle(const QString &styleName) const
    {
        static const std::vector<TReportComponent *> none;
        const auto found = m_elements.constFind(styleName);
        return found == m_elements.constEnd() ? none : *found;
    }
    bool HasDefaultStyle()
    {
        if (!m_hasDefault)
            m_hasDefault = qv::HasDefaultStyle(m_report);
        return *m_hasDefault;
    }
    void StyleDeleted(const QString &name)
    {
        if (qv::FindStyle(m_report, name) < 0)
            m_styleNames.remove(name);
        m_hasDefault.reset();
    }
    void StyleAdded(const QString &name) { m_styleNames.insert(name); }
    void DefaultStyleSet() { m_hasDefault = true; }

private:
    TQVReport *m_report;
    QSet<QString> m_styleNames;
    QHash<QString, std::vector<TReportComponent *>> m_elements;
    std::optional<bool> m_hasDefault;
};

// The elements of the old style drop every value that only repeats the old
// style's, so that they take the new style's value.
void DetachElementsFromStyle(const TStyleImport &import, const TXMLElement *oldStyle, const QString &styleName)
{
    for (TReportComponent *element : import.ElementsWithStyle(styleName)) {
        bool objectRecord = false;
        for (const TXMLAttribute &attribute : oldStyle->Attributes) {
            if (attribute.Value.isEmpty())
                continue;
            try {
                if (IsCopiedStyleAttribute(attribute.Name())) {
                    const TXMLAttribute *own = FindElementAttribute(attribute.Name(), element->Element());
                    if (own && own->Value == attribute.Value)
                        SetElementAttribute(element->Element(), attribute.Name(), QString());
                    continue;
                }
                for (const TStyleElementProperty &property : StyleElementProperties(attribute.Name()))
                    if (GetElementProperty(element, property.Number) == attribute.Value)
                        SetElementProperty(element, property.Number, QString(), MappingIndexOf(property.MappingName),
                                           objectRecord, false, false);
            } catch (const std::exception &) {
                // A value that cannot be handled stays; the next one is taken.
            }
        }
    }
}

// Sets the style's attributes from a rule's declarations.
void ApplyCSSRule(TStyleImport &import, TXMLElement *style, const QStringList &declarations)
{
    for (const TStyleValue &value :
         CSSRuleToStyleValues(declarations, OwnAttributeValue(style, QStringLiteral("fontSize")))) {
        TXMLAttribute *attribute = style->GetAttribute(style->IndexOfAttribute(value.Attribute));
        if (!attribute || value.Value.isEmpty())
            continue;
        const bool isDefault = attribute->Name() == QLatin1String("isDefault");
        if (isDefault && import.HasDefaultStyle())
            continue;
        attribute->Value = value.Value;
        if (isDefault && value.Value == QLatin1String("true"))
            import.DefaultStyleSet();
    }
}

// The values in which the elements of the old style differ from what it
// sets: they stand when the new style is applied.
std::map<TReportComponent *, std::vector<TOwnStyleValue>>
ElementsOwnValues(const TStyleImport &import, const QString &styleName, const TXMLElement *oldStyle)
{
    std::map<TReportComponent *, std::vector<TOwnStyleValue>> values;
    for (TReportComponent *element : import.ElementsWithStyle(styleName))
        values[element] = ValuesDifferingFromStyle(element, oldStyle);
    return values;
}

// Each selector of the rule becomes a style of that name in place of the
// style of the same name.
void ImportCSSStyle(TStyleImport &import, const TCSSStyle &rule, bool recordUndo)
{
    TQVReport *report = import.Report();
    for (const QString &selector : rule.Selectors) {
        // What the import does to the elements is recorded from their XML, as
        // it was and as it is afterwards: the controls' own values are not
        // what the XML holds (an empty colour reads back as black).
        std::vector<TXmlSnapshot> elementValues;
        if (recordUndo)
            for (TReportComponent *element : import.ElementsWithStyle(selector))
                elementValues.push_back(CaptureXmlValues(element));
        std::map<TReportComponent *, std::vector<TOwnStyleValue>> ownValues;
        const int old = import.FindStyle(selector);
        if (old >= 0) {
            const TXMLElement *oldStyle = report->GetReportElement(rkStyle, old);
            ownValues = ElementsOwnValues(import, selector, oldStyle);
            if (recordUndo)
                WriteDeleteAuxiliaryRecord(report, rkStyle, old);
            DetachElementsFromStyle(import, oldStyle, selector);
            report->DeleteReportElement(rkStyle, old);
            import.StyleDeleted(selector);
        }
        const int index = report->AddReportElement(rkStyle);
        TXMLElement *style = report->GetReportElement(rkStyle, index);
        SetElementAttribute(style, QStringLiteral("name"), selector);
        ApplyCSSRule(import, style, rule.Properties);
        import.StyleAdded(selector);
        if (recordUndo)
            WriteAddAuxiliaryRecord(report, rkStyle, index);

        // The elements take the new style; their own values stand.
        for (TReportComponent *element : import.ElementsWithStyle(selector)) {
            bool objectRecord = false;
            ApplyStyleToElement(element, style, objectRecord, false, true);
            RestoreOwnStyleValues(element, ownValues[element], false);
            StoreElementProperties(element, false, false);
        }
        WriteXmlChangeRecords(elementValues, report);
    }
}

} // namespace

void ExportReportStyles(const QString &fileName)
{
    const TQVReport *report = ActiveReport();
    if (!report)
        return;
    QByteArray bytes;
    for (int i = 0; i < report->ReportElementCount(rkStyle); ++i) {
        const TXMLElement *style = report->GetReportElement(rkStyle, i);
        std::vector<TStyleValue> values;
        for (const TXMLAttribute &attribute : style->Attributes)
            if (attribute.Name() != QLatin1String("name") && !attribute.Value.isEmpty() &&
                attribute.Value != attribute.DefaultValue())
                values.push_back({attribute.Name(), attribute.Value});
        for (const QString &line : StyleToCSSRule(OwnAttributeValue(style, QStringLiteral("name")), values))
            bytes += line.toUtf8() + "\r\n";
    }
    WriteFileBytes(fileName, bytes);
}

void ImportReportStyles(const QString &fileName, bool recordUndo, TQVReport *report)
{
    if (!report)
        report = ActiveReport();
    if (!report)
        return;
    if (!QFileInfo(fileName).isFile()) {
        ShowErrorBox(FormatText(TranslateText(QStringLiteral("The file \"%s\" is not found")), {fileName}));
        return;
    }
    QStringList lines = SplitLines(DecodeFileText(ReadFileBytes(fileName)));
    TCSSStyles sheet;
    if (lines.isEmpty() || !sheet.Parse(lines))
        return;
    if (recordUndo)
        report->BeginUndoGroup(QStringLiteral("Import Report Style"));
    const auto closeGroup = qScopeGuard([report, recordUndo] {
        if (recordUndo) {
            report->EndUndoGroup();
            RefreshUndoState(report);
        }
    });
    TStyleImport import(report);
    for (const TCSSStyle &rule : sheet.Styles)
        ImportCSSStyle(import, rule, recordUndo);
}

bool RunStyleFileDialog(const QString &initialFolder, TStyleFileMode mode)
{
    QFileDialog dialog(MainWindow());
    dialog.setAcceptMode(mode == sfExport ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(mode == sfExport ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(TranslateText(QStringLiteral("Cascading Style Sheets (*.css);;All files (*)")));
    dialog.setDefaultSuffix(QStringLiteral("css"));
    dialog.setDirectory(initialFolder);
    dialog.selectFile(QString());
    if (ExecModal(dialog) != mrOk)
        return false;
    const QString fileName = Trim(dialog.selectedFiles().value(0));
    if (mode == sfExport)
        ExportReportStyles(fileName);
    else
        ImportReportStyles(fileName, true);
    return true;
}

} // namespace qv
