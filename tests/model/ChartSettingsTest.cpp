/*
 * Tests the path between a page of dialog controls, a report chart and the renderer that draws the
 * chart. The fixture publishes one chart, a refresh queue and a timer through the shared registry;
 * the tests then add named controls to a tab page, load the chart's attribute text into them and
 * store it back. A fake renderer records the size, attributes and series names of each request, so
 * a test can tell how often and with what the chart was drawn. The later tests cover refreshes
 * that arrive during a render and charts deleted while queued or being drawn.
 */
#include "LanguageFiles.h"
#include "ReportTestSupport.h"
#include "u_ChartSettings.h"
#include "u_ColorBox.h"
#include "u_PropertySync.h"
#include "u_Settings.h"
#include "u_TextUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

using namespace qv;
using qv::test::XmlValue;

namespace {

// Answers every render with a red picture and records what it was asked.
class TFakeRenderer : public TChartRenderer
{
public:
    void SetServerName(const QString &profileName) override { Servers << profileName; }
    QImage RenderChart(QSize size, const QString &attributes, const TGraphSeriesList &series) override
    {
        Sizes.push_back(size);
        Attributes << attributes;
        // Only the latest render's series names are kept, while servers, sizes and attributes pile
        // up over the renders.
        SeriesNames.clear();
        for (const TNamedSeries &entry : series)
            SeriesNames << entry.Name;
        // Runs after the request is recorded and before the picture is returned, so a test can act
        // while the caller is still inside its render.
        if (During)
            During();
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture;
    }

    QStringList Servers;
    std::vector<QSize> Sizes;
    QStringList Attributes;
    QStringList SeriesNames;
    std::function<void()> During;
};

class ChartSettingsTest : public qv::test::ReportFixture
{
protected:
    // The chart has to be in the registry before a test starts, because LoadChartSettings and
    // StoreChartSettings are passed no chart.
    void SetUp() override
    {
        ReportFixture::SetUp();
        // German uses a decimal comma, so a conversion that followed the default locale would show
        // up in the stored text.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Chart = Make<TReportGraph>();
        SharedRegistry().WizardChart = Chart;
        SharedRegistry().GraphQueue = &Queue;
        SharedRegistry().GraphQueueTimer = &Timer;
        Timer.setInterval(50);
        Pages.addTab(Page = new QWidget, QStringLiteral("General"));
    }
    // The default locale and the loaded language outlive the test, so both are put back here for
    // the tests that follow.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        LoadLanguageFile(QStringLiteral("English"));
        ReportFixture::TearDown();
    }

    // The object name ties a control to its attribute: cbShowLegend goes with showlegend and
    // cpXOffset with xoffset, the lower-case prefix being left out. The page owns the control.
    template <class T> T *Add(const char *name)
    {
        auto *control = new T(Page);
        control->setObjectName(QLatin1String(name));
        return control;
    }

    // The registry takes ownership of the fake. The plain pointer is read before the move and is
    // good only as long as the registry keeps the renderer.
    TFakeRenderer *InstallRenderer()
    {
        auto renderer = std::make_unique<TFakeRenderer>();
        TFakeRenderer *fake = renderer.get();
        SharedRegistry().SharedChartRenderer = std::move(renderer);
        return fake;
    }

    // Drops the key, so a test that checks the key has to call StoreChartSettings itself.
    QString StoredAttributes()
    {
        QString key, attributes;
        StoreChartSettings(&Pages, key, attributes);
        return attributes;
    }

    TReportGraph *Chart = nullptr;
    QList<QPointer<TReportGraph>> Queue;
    QTimer Timer;
    QTabWidget Pages;
    QWidget *Page = nullptr;
};

} // namespace

TEST_F(ChartSettingsTest, LoadAndStoreKeepTheTextUnderAnyLocale)
{
    auto *legend = Add<QCheckBox>("cbShowLegend");
    legend->setChecked(true);
    auto *offset = Add<QSpinBox>("cpXOffset");
    offset->setRange(-10000, 10000);
    // The label and the name without a capital letter take no part: neither adds anything to the
    // attributes checked below.
    Add<QLabel>("lblShowLegend");
    Add<QLineEdit>("nocapital")->setText(QStringLiteral("skipped"));
    auto *key = Add<QLineEdit>("edKey");
    Chart->ChartAttributes = QStringLiteral("showlegend=no;xoffset=1.5");

    TGraphSeriesList series;
    EXPECT_EQ(LoadChartSettings(&Pages, nullptr, series), 0);
    EXPECT_FALSE(legend->isChecked());
    // The spin box holds hundredths: 1.5 loads as 150, -0,25 as -25, and 300 is stored as 3.
    EXPECT_EQ(offset->value(), 150);
    EXPECT_EQ(key->text(), Chart->Name());

    QString storedKey = QStringLiteral("unchanged"), attributes;
    // The key passed in is overwritten with the name that the load put into edKey.
    StoreChartSettings(&Pages, storedKey, attributes);
    EXPECT_EQ(attributes, QLatin1String("showlegend=no;xoffset=1.5"));
    EXPECT_EQ(storedKey, Chart->Name());

    // Commas read as decimal separators too; whole hundreds store no fraction.
    Chart->ChartAttributes = QStringLiteral("xoffset=-0,25");
    // This text has no showlegend, yet the attribute is stored again below, because storing reads
    // the controls and not the chart's old text.
    LoadChartSettings(&Pages, nullptr, series);
    EXPECT_EQ(offset->value(), -25);
    offset->setValue(300);
    EXPECT_EQ(StoredAttributes(), QLatin1String("showlegend=no;xoffset=3"));

    Chart->ChartAttributes = QStringLiteral("xoffset=abc");
    // Text that is no number raises an error and is not read as zero.
    EXPECT_THROW(LoadChartSettings(&Pages, nullptr, series), EConvertError);
}

TEST_F(ChartSettingsTest, CheckBoxesAndColourBoxes)
{
    auto *legend = Add<QCheckBox>("cbShowLegend");
    auto *colour = Add<TColorBox>("clrBackColor");
    TGraphSeriesList series;
    // False, 0 and nO clear the box whatever their letter case, while an empty value and even
    // "off" set it.
    const std::pair<const char *, bool> checks[] = {{"False", false}, {"0", false}, {"nO", false},
                                                    {"yes", true},    {"", true},   {"off", true}};
    for (const auto &[value, checked] : checks) {
        // Starts from the opposite state, so that a load that did nothing would fail.
        legend->setChecked(!checked);
        Chart->ChartAttributes = QStringLiteral("showlegend=") + QLatin1String(value);
        LoadChartSettings(&Pages, nullptr, series);
        EXPECT_EQ(legend->isChecked(), checked) << value;
    }
    legend->setChecked(false);
    EXPECT_EQ(StoredAttributes(), QLatin1String("showlegend=no")); // no colour chosen: nothing

    Chart->ChartAttributes = QStringLiteral("backcolor=#FF8000");
    LoadChartSettings(&Pages, nullptr, series);
    // The hex digits are read in the order red, green, blue, and storing gives the same text back.
    EXPECT_EQ(colour->Selected(), RGBColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(StoredAttributes(), QLatin1String("showlegend=no;backcolor=#FF8000"));
    colour->SetSelected(clNone);
    EXPECT_EQ(colour->currentIndex(), -1);

    Chart->ChartAttributes = QStringLiteral("backcolor=#zz");
    EXPECT_THROW(LoadChartSettings(&Pages, nullptr, series), EConvertError);
}

// Follows one wizard result both ways: name, check box, type, sub-type and series go into the
// chart, the type list and buttons are then changed, and a load has to bring the chart's values
// back.
TEST_F(ChartSettingsTest, WizardResultGoesIntoTheChartAndBack)
{
    Add<QLineEdit>("edKey")->setText(QStringLiteral("SalesChart"));
    Add<QCheckBox>("cbShowLegend")->setChecked(true);
    TChartTypeList types;
    types.addItems({QStringLiteral("Bar"), QStringLiteral("Pie")});
    types.setCurrentRow(1);
    QWidget subTypes;
    auto *stacked = new TChartSpeedButton(&subTypes);
    stacked->setToolTip(QStringLiteral("Stacked"));
    // The sub-type buttons show translated hints; the chart keeps the English.
    qv::test::WriteLanguageFile(QStringLiteral("German"), "Clustered\t=\tGruppiert\n");
    LoadLanguageFile(QStringLiteral("German"));
    auto *clustered = new TChartSpeedButton(&subTypes);
    clustered->setToolTip(TranslateText(QStringLiteral("Clustered")));
    ASSERT_EQ(clustered->toolTip(), QLatin1String("Gruppiert"));
    clustered->setChecked(true);
    types.SubTypePanel = &subTypes;

    TGraphSeriesList series;
    auto sales = std::make_unique<TGraphSeriesObject>();
    sales->SetAttributes(QStringLiteral("type=bar"));
    AddSeriesCopy(series, QStringLiteral("Sales"), sales.get());
    // Both entries are made from the same object, which stays owned here, so the list has to hold
    // copies.
    AddSeriesCopy(series, QStringLiteral("Costs"), sales.get());

    // Without a renderer the call returns false here, yet the chart is still filled in.
    EXPECT_FALSE(ApplyChartWizard(&Pages, &types, series, nullptr));
    ASSERT_EQ(Chart->Series.size(), 2u);
    EXPECT_EQ(Chart->Series[1].Name, QLatin1String("Costs"));
    EXPECT_EQ(Chart->Series[1].Series->GetAttributes(), QLatin1String("type=bar"));
    // The chart needs series objects of its own, or later edits to the wizard's list would change
    // the chart as well.
    EXPECT_NE(Chart->Series[0].Series.get(), series[0].Series.get());
    EXPECT_EQ(Chart->ChartType, QLatin1String("Pie"));
    EXPECT_EQ(Chart->ChartSubType, QLatin1String("Clustered"));
    EXPECT_EQ(Chart->ChartAttributes, QLatin1String("showlegend=yes"));
    EXPECT_EQ(Chart->Name(), QLatin1String("SalesChart"));
    // The name is also kept in the element's key attribute, which has to follow a rename.
    EXPECT_EQ(XmlValue(Chart, "key"), QLatin1String("SalesChart"));

    // A taken name keeps the old one.
    auto *other = Make<TReportStaticText>();
    Page->findChild<QLineEdit *>(QStringLiteral("edKey"))->setText(other->Name());
    ApplyChartWizard(&Pages, &types, series, nullptr);
    EXPECT_EQ(Chart->Name(), QLatin1String("SalesChart"));

    // Loading selects the type and presses the sub-type button again.
    types.setCurrentRow(0);
    // Row 0 and the Stacked button differ from what the chart holds, Pie and Clustered, so the
    // load has something to change.
    stacked->setChecked(true);
    int clicks = 0;
    types.OnClick = [&](TChartTypeList *) { ++clicks; };
    TGraphSeriesList loaded;
    LoadChartSettings(&Pages, &types, loaded);
    EXPECT_EQ(types.currentItem()->text(), QLatin1String("Pie"));
    // Selecting the type during a load reaches the click handler, and does so once.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(clustered->isChecked());
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].Name, QLatin1String("Sales"));
}

TEST_F(ChartSettingsTest, ApplyRendersOnlyWithARenderer)
{
    TFakeRenderer renderer;
    Add<QCheckBox>("cbShowLegend");
    // The renderer is handed over directly, without going through the registry, and the type list
    // may be null.
    ApplyChartWizard(&Pages, nullptr, {}, &renderer);
    EXPECT_EQ(renderer.Attributes, QStringList({"showlegend=no"}));
    EXPECT_EQ(Chart->Image().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(ChartSettingsTest, FieldNameCombo)
{
    auto addNamed = [&](int kind, const char *name) {
        TXMLElement *element = Report->GetReportElement(kind, Report->AddReportElement(kind));
        element->GetAttribute(element->IndexOfAttribute(QStringLiteral("name")))->Value = QLatin1String(name);
    };
    addNamed(rkField, "NAME");
    QComboBox combo;
    FillFieldNameCombo(&combo, Report.get(), true, true, true);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), QLatin1String("#query.NAME#"));

    addNamed(rkParameter, "P");
    addNamed(rkVariable, "V");
    QComboBox plain;
    plain.addItem(QStringLiteral("kept"));
    FillFieldNameCombo(&plain, Report.get(), false, false, true);
    QStringList items;
    for (int i = 0; i < plain.count(); ++i)
        items << plain.itemText(i);
    // With the first two flags off the names come without the # marks and the parameter P is left
    // out. The entry that was already in the combo stays in front.
    EXPECT_EQ(items, QStringList({"kept", "query.NAME", "calc.V"}));
    FillFieldNameCombo(nullptr, Report.get(), true, true, true);
}

TEST_F(ChartSettingsTest, RendererIsAskedUnzoomedAndShownZoomed)
{
    TFakeRenderer *renderer = InstallRenderer();
    Report->SetZoom(2);
    SetSetting(siDefaultPVXServer, QStringLiteral("Alpha"));
    auto series = std::make_unique<TGraphSeriesObject>();
    AddSeriesCopy(Chart->Series, QStringLiteral("Sales"), series.get());
    Chart->ChartAttributes = QStringLiteral("type=bar");
    // Resizing alone causes a render. It is the first of the two requests checked below, and the
    // explicit refresh is the second.
    Chart->SetBounds(0, 0, 600, 300);
    // The server setting is read anew for each render, so the second request has to carry the
    // changed name.
    SetSetting(siDefaultPVXServer, QStringLiteral("Beta"));
    RefreshChartImage(Chart);

    EXPECT_EQ(renderer->Servers, QStringList({"Alpha", "Beta"}));
    // The chart measures 600 by 300 at zoom 2, so the renderer is asked for 300 by 150 and the
    // result is shown at the zoomed size.
    EXPECT_EQ(renderer->Sizes, (std::vector<QSize>{{300, 150}, {300, 150}}));
    EXPECT_EQ(renderer->Attributes.last(), QLatin1String("type=bar"));
    // The renderer gets the series under its position, 0, and not under its name, Sales.
    EXPECT_EQ(renderer->SeriesNames, QStringList({"0"}));
    const QImage &picture = Chart->Image();
    EXPECT_EQ(picture.size(), QSize(600, 300));
    EXPECT_EQ(picture.pixelColor(300, 150), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(599, 299), QColor(Qt::white));
    EXPECT_FALSE(ChartRefreshRunning());
}

TEST_F(ChartSettingsTest, RendererComesFromTheRegistrysFactory)
{
    int made = 0;
    SharedRegistry().ChartRendererFactory = [&made]() -> std::unique_ptr<TChartRenderer> {
        ++made;
        return std::make_unique<TFakeRenderer>();
    };
    RefreshChartImage(Chart);
    RefreshChartImage(Chart);
    // The renderer made for the first refresh is kept and used for the second.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Chart->Image().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(ChartSettingsTest, WithoutRendererThePictureStaysEmpty)
{
    Chart->SetImage(QImage(5, 5, QImage::Format_RGB32));
    // The refresh replaces the old 5 by 5 picture with a white one of the chart's own size.
    RefreshChartImage(Chart);
    const QImage &picture = Chart->Image();
    ASSERT_EQ(picture.size(), Chart->size());
    for (const QPoint at : {QPoint(0, 0), QPoint(150, 75), QPoint(299, 149)})
        EXPECT_EQ(picture.pixelColor(at), QColor(Qt::white));
}

TEST_F(ChartSettingsTest, RefreshDuringARenderQueuesTheChartOnce)
{
    TFakeRenderer *renderer = InstallRenderer();
    TReportGraph *second = Make<TReportGraph>();
    renderer->During = [&] {
        RefreshChartImage(Chart);
        RefreshChartImage(Chart);
        RefreshChartImage(second);
    };
    // During runs inside this call, so its three requests find a render in progress: they must be
    // queued and not drawn. Chart is asked for twice but queued once, even though it is the chart
    // being drawn.
    RefreshChartImage(Chart);
    EXPECT_EQ(renderer->Sizes.size(), 1u);
    EXPECT_EQ(Queue, (QList<QPointer<TReportGraph>>{Chart, second}));
    EXPECT_TRUE(Timer.isActive());

    Queue.clear();
    Timer.stop();
    // With the report hidden, the same call leaves the queue empty and the timer stopped.
    Report->SetVisible(false);
    RefreshChartImage(Chart);
    EXPECT_TRUE(Queue.isEmpty());
    EXPECT_FALSE(Timer.isActive());
}

TEST_F(ChartSettingsTest, DeletedChartsLeaveTheQueue)
{
    TFakeRenderer *renderer = InstallRenderer();
    TReportGraph *queued = Make<TReportGraph>();
    Queue << queued << Chart;
    // The whole entry has to go. The guarded pointer would turn null by itself, but would still
    // take up a place in the queue.
    delete queued;
    EXPECT_EQ(Queue, (QList<QPointer<TReportGraph>>{Chart}));

    // Deleted while its own picture is rendered.
    renderer->During = [&] {
        // Queues the chart before deleting it, so that both a queue entry and the registry's
        // pointer have to be cleared in the middle of a render.
        QueueChartRefresh(Chart);
        delete Chart;
    };
    // The call goes on after its chart is gone, so it must not touch the chart once the renderer
    // returns. It still has to end the running state, or later refreshes would only be queued.
    RefreshChartImage(Chart);
    EXPECT_TRUE(Queue.isEmpty());
    EXPECT_TRUE(SharedRegistry().WizardChart.isNull());
    EXPECT_FALSE(ChartRefreshRunning());
    // The chart was deleted above, so the fixture must not keep a dangling pointer.
    Chart = nullptr;
}
