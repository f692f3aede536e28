/*
 * Moves chart settings between the wizard's pages and a report's chart, and keeps the chart's
 * picture up to date. Controls are matched to attributes by the part of their object name that
 * starts at the first capital letter; LoadChartSettings fills them from the wizard chart and
 * ApplyChartWizard writes them back. Pictures come from the shared renderer through
 * RefreshChartImage and RenderChartInto. Since a render may process events, a flag keeps
 * RefreshChartImage from being nested, and refreshes asked for meanwhile go into the registry's
 * queue. Charts leave that queue when they are destroyed.
 */
#include "u_ChartSettings.h"

#include "u_ColorBox.h"
#include "u_ColorUtils.h"
#include "u_Localization.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_TextUtils.h"

#include "u_Numeric.h"
#include "u_Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <optional>

namespace qv {

namespace {

// Set while RefreshChartImage runs. The render can process events that ask for another refresh,
// and those requests are queued instead of starting a second render inside the first.
bool g_chartRefreshRunning = false;

// A settings control and the key of its attribute (as written in its name).
struct TKeyedControl
{
    QWidget *Control;
    QString Key;
};

bool IsSettingsControl(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QSpinBox *>(widget) || qobject_cast<const QCheckBox *>(widget);
}

// The name from its first capital letter on; none without one.
std::optional<QString> ControlKey(const QString &name)
{
    // A control named edTitleColor has the key TitleColor. A name without a capital from A to Z
    // gives no key, and CollectControls then leaves the control out.
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i] >= QLatin1Char('A') && name[i] <= QLatin1Char('Z'))
            return name.mid(i);
    return std::nullopt;
}

// The settings controls below the widget in creation order; the parts of a
// control (a combo box's or spin box's edit) are not controls of their own.
void CollectControls(const QWidget *widget, std::vector<TKeyedControl> &controls)
{
    for (QObject *child : widget->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || qobject_cast<QLabel *>(control))
            continue;
        if (!IsSettingsControl(control)) {
            CollectControls(control, controls);
            continue;
        }
        if (const std::optional<QString> key = ControlKey(control->objectName()))
            controls.push_back({control, *key});
    }
}

// Follows the order of the pages, which is also the order in which StoreChartSettings writes the
// attributes.
std::vector<TKeyedControl> PageControls(const QTabWidget *pages)
{
    std::vector<TKeyedControl> controls;
    if (pages)
        for (int i = 0; i < pages->count(); ++i)
            CollectControls(pages->widget(i), controls);
    return controls;
}

// Compares the control's whole object name, not its key. Offset controls hold hundredths in a
// whole-number spin box, while the attribute is written as a decimal.
bool IsOffsetControl(const QWidget *control)
{
    return SharedRegistry().ChartOffsetAttributes.contains(control->objectName(), Qt::CaseInsensitive);
}

// A decimal number written with "." or ",".
double ParseDecimal(const QString &text)
{
    QString number = Trim(text);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        throw EConvertError(
            FormatText(TranslateText(QStringLiteral("'%s' is not a valid floating point value")), {text}));
    return value;
}

// A hundredth of the value, with "." and without trailing zeros: 150 is "1.5".
QString FormatHundredths(int value)
{
    QString text = QString::number(value / 100.0, 'f', 2);
    // The loop stops at the decimal point, so zeros before it are kept: 1000 goes from "10.00" to
    // "10." and, with the point cut off, to "10".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The first matching type wins, so the color box is tested ahead of the more general controls. An
// offset that is not a number raises EConvertError, which is not caught here.
void LoadControl(QWidget *control, const QString &value)
{
    if (auto *colorBox = qobject_cast<TColorBox *>(control)) {
        colorBox->SetSelected(ColorFromHex(ColorNameToHex(value.mid(1), true)));
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // An unknown value gives index -1 and so no selection; an editable box still shows it as
        // typed text.
        combo->setCurrentIndex(combo->findText(value));
        if (combo->isEditable())
            combo->setEditText(value);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(value);
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        // For an offset, "1.5" or "1,5" sets the spin box to 150, the reverse of FormatHundredths.
        spin->setValue(IsOffsetControl(control) ? RoundHalfEven(ParseDecimal(value) * 100) : StrToInt(value));
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        const QString upper = value.toUpper();
        // Anything but the three words for "off" checks the box, an empty value included.
        check->setChecked(upper != QLatin1String("NO") && upper != QLatin1String("FALSE") &&
                          upper != QLatin1String("0"));
    }
}

// The counterpart of LoadControl, with the same order of type tests. A control of another type
// gives an empty string, which StoreChartSettings leaves out.
QString ControlValue(const QWidget *control)
{
    if (auto *colorBox = qobject_cast<const TColorBox *>(control))
        return ColorToHex(colorBox->Selected(), false, true);
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *spin = qobject_cast<const QSpinBox *>(control))
        return IsOffsetControl(control) ? FormatHundredths(spin->value()) : QString::number(spin->value());
    if (auto *check = qobject_cast<const QCheckBox *>(control))
        return check->isChecked() ? QStringLiteral("yes") : QStringLiteral("no");
    return QString();
}

QList<TChartSpeedButton *> SubTypeButtons(const TChartTypeList *chartTypes)
{
    if (!chartTypes || !chartTypes->SubTypePanel)
        return {};
    return chartTypes->SubTypePanel->findChildren<TChartSpeedButton *>();
}

// The chart's image emptied at its current size.
QImage EmptyPicture(const TReportGraph *chart)
{
    QImage image(chart->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Until its picture comes a chart shows what it is: its caption, else its
// kind.
void ShowPictureMissing(TReportGraph *chart, bool missing)
{
    if (missing && chart->Caption().isEmpty())
        chart->SetCaption(TranslateText(QStringLiteral("Chart")));
    chart->SetDrawCaption(missing);
}

} // namespace

TChartTypeList::TChartTypeList(QWidget *parent) : QListWidget(parent) {}

// Fills the pages and the caller's series list from the wizard chart; without a wizard chart
// nothing is touched. The series are added even when there is no type list or the chart's type is
// not in it.
int LoadChartSettings(QTabWidget *pages, TChartTypeList *chartTypes, TGraphSeriesList &series)
{
    TReportGraph *chart = SharedRegistry().WizardChart;
    if (!chart)
        return 0;
    const std::vector<TKeyedControl> controls = PageControls(pages);
    QStringList names, values;
    SplitAttributeString(chart->ChartAttributes, names, values, true, chart->Name(), true);
    for (qsizetype i = 0; i < names.size(); ++i)
        for (const TKeyedControl &control : controls)
            if (control.Key.toUpper() == names[i])
                LoadControl(control.Control, values[i]);
    for (const TNamedSeries &entry : chart->Series)
        AddSeriesCopy(series, entry.Name, entry.Series.get());
    if (!chartTypes)
        return 0;
    const QList<QListWidgetItem *> found = chartTypes->findItems(chart->ChartType, Qt::MatchExactly);
    if (found.isEmpty())
        return 0;
    chartTypes->setCurrentItem(found.first());
    // Selecting the item in code is not a click, so its handler is called by hand. This comes
    // before the search for sub type buttons, so that buttons the handler puts into the panel are
    // found.
    if (chartTypes->OnClick)
        chartTypes->OnClick(chartTypes);
    for (TChartSpeedButton *button : SubTypeButtons(chartTypes)) {
        // Tooltips are in the user's language but the chart keeps the untranslated sub type, so
        // the text is translated back before the comparison.
        if (UntranslateText(button->toolTip()) == chart->ChartSubType) {
            button->click();
            break;
        }
    }
    return 0;
}

// Joins the filled controls as name=value pairs, such as title=Sales;offset=1.5, with names in
// lower case. The value of the control named "key" goes to the key argument instead, which keeps
// what the caller gave it when that control is empty or absent.
void StoreChartSettings(QTabWidget *pages, QString &key, QString &attributes)
{
    QStringList pairs;
    for (const TKeyedControl &control : PageControls(pages)) {
        const QString value = ControlValue(control.Control);
        if (value.isEmpty())
            continue;
        const QString name = control.Key.toLower();
        if (name == QLatin1String("key"))
            key = value;
        else
            pairs << name + QLatin1Char('=') + value;
    }
    attributes = pairs.join(QLatin1Char(';'));
}

// The chart's own list is cleared before the copy, so the series argument must be a separate list;
// passing the chart's Series would lose them.
bool ApplyChartWizard(QTabWidget *pages, TChartTypeList *chartTypes, const TGraphSeriesList &series,
                      TChartRenderer *renderer)
{
    TReportGraph *chart = SharedRegistry().WizardChart;
    if (!chart)
        return false;
    chart->Series.clear();
    for (const TNamedSeries &entry : series)
        AddSeriesCopy(chart->Series, entry.Name, entry.Series.get());
    const QListWidgetItem *type = chartTypes ? chartTypes->currentItem() : nullptr;
    chart->ChartType = type ? type->text() : QString();
    chart->ChartSubType.clear();
    for (const TChartSpeedButton *button : SubTypeButtons(chartTypes)) {
        if (button->isChecked()) {
            chart->ChartSubType = UntranslateText(button->toolTip());
            break;
        }
    }
    QString key, attributes;
    StoreChartSettings(pages, key, attributes);
    chart->ChartAttributes = attributes;
    // An empty key means that no new name was given. A changed one is set through the element's
    // property and then stored, so that the XML element follows.
    if (!key.isEmpty() && key != chart->Name()) {
        bool objectRecord = false;
        SetElementProperty(chart, pnName, key, MappingIndexOf(QStringLiteral("key")), objectRecord, false, false);
        StoreElementProperties(chart, true, true);
    }
    // RenderChartInto would blank the chart without a renderer, so the call is skipped and the
    // present picture stays.
    if (renderer)
        RenderChartInto(renderer, attributes, series, chart);
    return false;
}

// Creates the renderer at the first call that finds a factory. The registry keeps ownership, so
// callers must not delete the pointer; it is null while there is no factory or the factory gives
// nothing.
TChartRenderer *ChartRenderer()
{
    TSharedRegistry &registry = SharedRegistry();
    if (!registry.SharedChartRenderer && registry.ChartRendererFactory)
        registry.SharedChartRenderer = registry.ChartRendererFactory();
    return registry.SharedChartRenderer.get();
}

// Takes charts whose owner is a visible control. A chart waits in the queue once however often it
// is asked for, and a timer that is already running is not started again.
void QueueChartRefresh(TReportGraph *chart)
{
    const auto *report = chart ? dynamic_cast<const TControl *>(chart->Owner()) : nullptr;
    TSharedRegistry &registry = SharedRegistry();
    if (!report || !report->Visible() || !registry.GraphQueue)
        return;
    if (!registry.GraphQueue->contains(chart))
        registry.GraphQueue->append(chart);
    if (registry.GraphQueueTimer && !registry.GraphQueueTimer->isActive())
        registry.GraphQueueTimer->start();
}

void RefreshChartImage(TReportGraph *chart)
{
    if (!chart)
        return;
    if (const auto *report = dynamic_cast<const TQVReport *>(chart->Owner()); report && !report->RendersCharts)
        return;
    if (g_chartRefreshRunning) {
        QueueChartRefresh(chart);
        return;
    }
    g_chartRefreshRunning = true;
    // Clears the flag on every way out, exceptions included; left set, it would send all later
    // refreshes to the queue.
    struct TRunningGuard
    {
        ~TRunningGuard() { g_chartRefreshRunning = false; }
    } guard;
    TChartRenderer *renderer = ChartRenderer();
    if (renderer)
        renderer->SetServerName(GetSetting(siDefaultPVXServer).toString());
    // The render gets copies of the series and attributes, because the chart that owns them can be
    // destroyed while it runs. The copies are named by position: "0", "1" and so on.
    TGraphSeriesList series;
    for (size_t i = 0; i < chart->Series.size(); ++i)
        AddSeriesCopy(series, QString::number(i), chart->Series[i].Series.get());
    const QString attributes = chart->ChartAttributes;
    RenderChartInto(renderer, attributes, series, chart);
}

// Gives the target a picture in any case: the rendered one, or an empty one with the caption shown
// when the renderer is absent, returns a null image or throws a standard exception. A null chart
// stands for the wizard chart.
void RenderChartInto(TChartRenderer *renderer, const QString &attributes, const TGraphSeriesList &series,
                     TReportGraph *chart)
{
    // The render may process events: the chart can go meanwhile.
    const QPointer<TReportGraph> target = chart ? chart : SharedRegistry().WizardChart.data();
    if (!target)
        return;
    try {
        const int zoom = target->Zoom();
        QImage picture;
        // The server is asked for the unzoomed size, and the result is stretched when drawn: a
        // chart 400 wide at zoom 2 is rendered 200 wide.
        if (renderer)
            picture = renderer->RenderChart(QSize(target->Width() / zoom, target->Height() / zoom), attributes, series);
        // The pointer becomes null if the chart was destroyed during the render, so it must be
        // tested again before use.
        if (!target)
            return;
        QImage image = EmptyPicture(target);
        const bool drawn = !picture.isNull() && !image.isNull();
        // The painter lives in this block so that it has finished with the image before SetImage
        // takes it.
        if (drawn) {
            QPainter painter(&image);
            painter.drawImage(QRect(0, 0, image.width() - 1, image.height() - 1), picture);
        }
        target->SetImage(image);
        ShowPictureMissing(target, !drawn);
    } catch (const std::exception &) {
        if (target) {
            target->SetImage(EmptyPicture(target));
            ShowPictureMissing(target, true);
        }
    }
}

// Tells of refreshes through RefreshChartImage; a render started by ApplyChartWizard does not set
// the flag.
bool ChartRefreshRunning()
{
    return g_chartRefreshRunning;
}

// Called from the chart's destructor, so the pointer is compared but never followed. The registry
// may already be gone when a chart is destroyed late, hence the test first.
void ForgetChart(TReportGraph *chart)
{
    if (!HasSharedRegistry())
        return;
    TSharedRegistry &registry = SharedRegistry();
    if (registry.GraphQueue)
        registry.GraphQueue->removeAll(chart);
    if (registry.WizardChart == chart)
        registry.WizardChart.clear();
}

// ---- the chart element's picture ----

TReportGraph::~TReportGraph()
{
    ForgetChart(this);
}

void TReportGraph::SetBounds(int left, int top, int width, int height)
{
    const QSize before = size();
    TReportImage::SetBounds(left, top, width, height);
    // Moving a chart leaves its picture valid; only a new size needs another render.
    if (size() == before)
        return;
    // Reading sets the size a few times over: the picture is made once, at the end.
    if (SharedRegistry().ReportReadInProgress)
        m_pictureStale = true;
    else
        RefreshChartImage(this);
}

void TReportGraph::RefreshPicture()
{
    // Cleared before the render, so that a size change which marks the picture stale during it is
    // not lost.
    m_pictureStale = false;
    RefreshChartImage(this);
}

void TReportGraph::RefreshStalePicture()
{
    if (m_pictureStale)
        RefreshPicture();
}

// Adds to what the combo already holds. With wrapInHashes, the hashes go around all its items,
// earlier ones included: the field city becomes #query.city#. Elements without a name attribute
// are passed over.
void FillFieldNameCombo(QComboBox *combo, const TQVReport *report, bool withParameters, bool wrapInHashes,
                        bool withVariables)
{
    if (!combo || !report)
        return;
    auto addItems = [&](int kind, const QString &prefix) {
        for (const auto &element : *report->GetElementList(kind))
            if (const TXMLAttribute *name = element->GetAttribute(element->IndexOfAttribute(QStringLiteral("name"))))
                combo->addItem(prefix + name->Value);
    };
    addItems(rkField, QStringLiteral("query."));
    if (withParameters)
        addItems(rkParameter, QStringLiteral("param."));
    if (withVariables)
        addItems(rkVariable, QStringLiteral("calc."));
    if (wrapInHashes)
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, QLatin1Char('#') + combo->itemText(i) + QLatin1Char('#'));
}

} // namespace qv
