#pragma once
// The report generator: turns the report wizard's answers (fields, groups,
// layout, style and theme files, page settings, texts, query) into a
// complete report in a new document window, or rebuilds the report the
// rerun command handed to the wizard, and hands it to the designer; and
// the label report of a label stock and a label text.

#include "u_ReportHelpers.h"
#include "u_WizardBandLayout.h"
#include "u_XMLDocument.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv {

class TQVReport;
class TQueryModel;
class TScriptLibrary;
class TXMLElement;

// What the wizard's pages answered.
struct TWizardAnswers
{
    std::vector<const TXMLElement *> ShownFields; // in order
    std::vector<const TXMLElement *> OtherFields; // the query's fields not shown
    QStringList GroupFields;                      // outermost first
    QStringList UngroupedFields;                  // the shown fields not grouped
    QString LayoutFile;
    QString StyleFile;
    QString ThemeFile;
    bool Portrait = false;
    QString PageSize = QStringLiteral("A4");
    bool Totals = true;
    int ColumnCount = 1;
    int ColumnSpacing = 20;
    QString Title = QStringLiteral("NewQuavindrelReport");
    QString PageHeader;
    QString PageFooter;
    QString QueryText;
    bool ForSubreport = false;
    bool TitleOnOwnPage = false;
    std::vector<const TXMLElement *> Parameters;
};

// The report a generation builds into: the rerun report emptied, or a new
// one from the designer's create-report slot. Its undo depth is raised so
// that nothing built is recorded, and it stays hidden while built.
class TWizardTarget
{
public:
    // Takes the target report; raises when no report can be made.
    TWizardTarget();
    // A generation that did not finish lowers the depth and closes a new
    // report's window.
    ~TWizardTarget();
    TWizardTarget(const TWizardTarget &) = delete;
    TWizardTarget &operator=(const TWizardTarget &) = delete;

    TQVReport *Report() const { return m_report; }
    bool IsNew() const { return m_new; }

    // The finish: shown, attached to the designer, the depth lowered, the
    // query (with the group fields as its first sort keys), the undo list
    // cleared, a new report named, and one "Generated Report" entry that
    // marks it modified.
    void Finish(const QString &queryText, const QStringList &groupFields);

private:
    TQVReport *m_report = nullptr;
    bool m_new = false;
    bool m_finished = false;
};

// The three files of a generation, loaded before any report is touched.
struct TWizardDocuments
{
    TXMLDocument Layout;
    TXMLDocument Style;
    TXMLDocument Theme;
};
// Raises the error of the first file that cannot be read or parsed.
std::unique_ptr<TWizardDocuments> LoadWizardDocuments(const TWizardAnswers &answers);

// Builds the report; raises on bad files before touching any report.
// `measurer` measures the texts of the rows (the elements' fonts when none).
void GenerateWizardReport(const TWizardAnswers &answers, const TTextMeasurer *measurer = nullptr);

// A length of the stock in whole points.
int LabelPoints(const TLabelInfo &stock, double length);
// The stock with every length in whole points (unit 2).
TLabelInfo LabelStockInPoints(const TLabelInfo &stock);
// The label text as an expression: its literal pieces quoted (double
// quotes and "#" doubled) and each "query." followed by a name of at least
// two letters, digits or underscores taken as a field reference, joined by
// " & "; every line break (CR LF, CR or LF) becomes "Chr(13) & Chr(10)" and
// a line break of the expression.
QString LabelTextToExpression(const QString &text);

// Builds a label report into the target report: the stock's page (in
// points) with the bottom margin less the vertical gap, the fields, one
// column of the stock per report column, and in the detail band one text
// field of the label's size holding the label text as an expression.
void GenerateLabelReport(const std::vector<const TXMLElement *> &selected,
                         const std::vector<const TXMLElement *> &other, const QString &queryText,
                         const TLabelInfo &stock, const QString &labelText);

// A report variable summing the field over the report ("Report", empty
// group) or a group ("Group").
void CreateSumVariable(TQVReport *report, const QString &field, const QString &group, const QString &resetType,
                       const QString &className);

// The first table box of the model's work area whose fields hold the
// column; empty when none does.
QString TableOfColumn(const TQueryModel &model, const QString &column);

// The statement with the keys first in its ORDER BY clause, followed by the
// existing keys that are neither a key nor a group field's bare name
// (compared without regard to case; kept as written).
QString GroupOrderBySql(const QString &sql, const QStringList &keys, const QStringList &groupFields);

// Makes the group fields the first sort keys of the report's visual query,
// in its grid and its SQL; nothing for an advanced query, a query without
// definition, or one that cannot be read or reached.
void AddGroupOrderBy(TQVReport *report, const QStringList &groupFields);

// CreateReport, PopulateItemsWithExistingReport, SetReportMargins.
void AddGeneratorFunctions(TScriptLibrary &library);

} // namespace qv
