#pragma once
// Chart settings and chart pictures. The chart wizard's settings pages map
// to a chart element's attribute text: a settings control is matched to an
// attribute by its object name without the leading characters before its
// first capital letter (cbShowLegend is SHOWLEGEND; a name without a capital
// letter matches nothing). Check boxes store "yes" or "no", colour boxes "#"
// and six hexadecimal digits, the offset spin boxes (ChartOffsetAttributes)
// a hundredth of their value with "." as decimal separator.
//
// A chart's picture is rendered by the server through the shared registry's
// chart renderer; a refresh asked for while a render runs queues the chart
// on GraphQueue for the main window's timer.

#include "u_ChartRenderer.h"
#include "u_GraphSeries.h"

#include <QListWidget>
#include <QPointer>
#include <functional>

class QComboBox;
class QTabWidget;

namespace qv {

class TQVReport;
class TReportGraph;

// The wizard's list of chart types. SubTypePanel holds the chart sub-type
// buttons (TChartSpeedButton) of the selected type; OnClick is the wizard's
// handler of a chosen type.
class TChartTypeList : public QListWidget
{
    Q_OBJECT

public:
    explicit TChartTypeList(QWidget *parent = nullptr);

    QPointer<QWidget> SubTypePanel;
    std::function<void(TChartTypeList *sender)> OnClick;
};

// Fills the pages' controls, the series list and the type list from the
// registry's WizardChart. A spin box or colour value that does not convert
// raises EConvertError. Returns 0.
int LoadChartSettings(QTabWidget *pages, TChartTypeList *chartTypes, TGraphSeriesList &series);
// The pages' values in page and control order: the "key" control's value in
// key (left as it was without one), every other non-empty value appended to
// attributes as name=value pairs joined by ";".
void StoreChartSettings(QTabWidget *pages, QString &key, QString &attributes);
// Writes the wizard's series, chart type, sub-type (in English) and settings
// into WizardChart, renames it to a non-empty key that it accepts, and
// renders its picture when given a renderer. Always false.
bool ApplyChartWizard(QTabWidget *pages, TChartTypeList *chartTypes, const TGraphSeriesList &series,
                      TChartRenderer *renderer);

// The process-wide chart renderer, made by the registry's
// ChartRendererFactory on first use; null without a factory.
TChartRenderer *ChartRenderer();

// Puts the chart on GraphQueue (once) and enables GraphQueueTimer; nothing
// for a chart whose report is hidden or without a queue.
void QueueChartRefresh(TReportGraph *chart);
// Renders the chart's picture now with the shared renderer and the server
// profile of preference DefaultPVXServer, or queues it while another render
// runs.
void RefreshChartImage(TReportGraph *chart);
// Renders one picture at the chart's unzoomed size and shows it stretched to
// the chart's size (WizardChart when no chart is given). Without a renderer
// or a picture, or on a failure, the chart shows an empty picture.
void RenderChartInto(TChartRenderer *renderer, const QString &attributes, const TGraphSeriesList &series,
                     TReportGraph *chart);
// True while a chart picture is being rendered.
bool ChartRefreshRunning();
// Takes a chart that goes away off the queue and out of WizardChart.
void ForgetChart(TReportGraph *chart);

// Appends "query." and each report field's name, with parameters
// "param." + name, with variables "calc." + name; with wrapInHashes every
// item of the combo box is then enclosed in "#".
void FillFieldNameCombo(QComboBox *combo, const TQVReport *report, bool withParameters, bool wrapInHashes,
                        bool withVariables);

} // namespace qv
