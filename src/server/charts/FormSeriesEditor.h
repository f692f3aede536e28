#pragma once
// The chart series editor: one series' label, chart type, paint and marker
// style, colour and colour list, data label style, and where its data comes
// from (a fixed list of label/value pairs, or a query made with the query
// builder). It writes the series attribute string the server's chart
// renderer reads.

#include "FormQVReportBase.h"
#include "StringTree.h"
#include "u_Color.h"
#include "u_Scintilla.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>

#include <memory>
#include <vector>

namespace qv {

class TDazurBitBtn;
class TColorBox;
class TGraphSeriesObject;
class TQVReport;
class TVTPropertyTree;
class TXMLElement;

// The colours series are offered by default, series number i (from 0) the
// colour i mod 12: made when the unit starts, empty before.
const QList<TColor> &DefaultSeriesColors();

class TfrmSeriesEditor : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmSeriesEditor(QWidget *parent = nullptr);
    ~TfrmSeriesEditor() override;

    // Fills the controls from the series; `defaultColor` is what the colour
    // box's "Default" entry shows.
    void LoadSeries(const TGraphSeriesObject &series, TColor defaultColor);
    // Writes the controls into the series.
    void StoreSeries(TGraphSeriesObject &series) const;
    // The attribute string of the controls' values.
    QString SeriesAttributes() const;
    // Puts the parameters the query builder gave back into the report they
    // came from, as one undo step; nothing when the builder gave none.
    void ApplyQueryParameters();

    QFrame *pnlSeries = nullptr;
    QLabel *lblSeriesName = nullptr;
    QLineEdit *edSeriesName = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbDisplayStyle = nullptr;
    QLabel *lblColor = nullptr;
    TColorBox *cbColor = nullptr;
    QLabel *lblMarkerStyle = nullptr;
    QComboBox *cbPaintStyle = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cbMarkerStyle = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbDataLabel = nullptr;
    QLabel *lblColorList = nullptr;
    QLineEdit *edColorList = nullptr;
    QGroupBox *rgDataFromBox = nullptr;
    QButtonGroup *rgDataFrom = nullptr;
    QStackedWidget *nbData = nullptr;
    TVTPropertyTree *vtValues = nullptr;
    TDazurBitBtn *btnAdd = nullptr;
    TDazurBitBtn *btnEdit = nullptr;
    TDazurBitBtn *btnDelete = nullptr;
    TDazurBitBtn *btnMoveUp = nullptr;
    TDazurBitBtn *btnMoveDown = nullptr;
    QFrame *pnlQuery = nullptr;
    QsciScintilla *seQuery = nullptr;
    TDazurBitBtn *btnQueryBuilder = nullptr;
    QLabel *lblNameColumn = nullptr;
    QComboBox *cbNameColumn = nullptr;
    QLabel *lblValueColumn = nullptr;
    QComboBox *cbValueColumn = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *btnHelp = nullptr;
    // The series' stored query definition (its query function's text).
    QString HiddenQueryMetaData;

    // The value list's rows as label and value, in order.
    QList<std::pair<QString, QString>> ValueRows() const;

    void btnOKClick();
    void btnQueryBuilderClick();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void MoveFocusedRow(bool up);

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Advanced queries show their code and take free-text columns; visual
    // ones show SQL and offer the result columns only.
    void ShowQueryMode(bool advanced, const QString &text);
    void AddValueRow(const QString &label, const QString &value);
    void SelectRow(PVirtualNode node);
    void UpdateListButtons();

    QPointer<TQVReport> m_parameterReport;
    std::unique_ptr<std::vector<std::unique_ptr<TXMLElement>>> m_parameters;
};

// Shows the editor for the series (number: its position among the chart's
// series, from 0); true on OK, the series then holding the entries and
// `label` the series label. False at once without a series.
bool EditChartSeries(bool adding, QString &label, TGraphSeriesObject *series, int number);

void InitialiseSeriesEditor();
void FinaliseSeriesEditor();

} // namespace qv
