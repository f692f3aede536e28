// The chart wizard's services as the chart wizard's scripts call them: the
// type list and sub-type buttons, the series list, the settings hooks, the
// preview queue and saving into the chart element.

#include "FormSeriesEditor.h"
#include "FormWizardTemplate.h"
#include "FrameSortList.h"
#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "u_ChartSettings.h"
#include "u_CorePVX.h"
#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_PVX_Types.h"
#include "u_Paths.h"
#include "u_RemoteGraphingProvider.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_WizardAdapters.h"
#include "u_WizardChartFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QJSEngine>
#include <QJSValue>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>

#include <functional>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Creates the folder first, because SetUp removes the sub-type folder before it writes files
// there.
void WriteTextFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileBytes(path, text.toUtf8());
}

// Runs the event loop, so that timers fire, for a while or until `done`.
void Settle(int milliseconds, const std::function<bool()> &done = nullptr)
{
    // Without a condition this runs for the full time, which is how the tests show that nothing
    // more happens. With one it stops as soon as the condition holds. Running out of time is not
    // reported, so the caller has to check the outcome itself.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds && !(done && done())) {
        // A round of events is limited to 10 ms and followed by a short sleep, so the condition is
        // looked at often without keeping the processor busy.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// A chart renderer that records what it is asked and paints red, or raises
// for as many renders as asked.
class TRecordingChartRenderer : public TChartRenderer
{
public:
    void SetServerName(const QString &name) override { Server = name; }
    QImage RenderChart(QSize size, const QString &attributes, const TGraphSeriesList &series) override
    {
        // The request is recorded before the renderer may throw, so the number of entries is the
        // number of attempts, failed ones included.
        Attributes << attributes;
        Sizes << size;
        // Unlike the attributes and sizes, which add up, the names are those of the latest render.
        SeriesNames.clear();
        for (const TNamedSeries &entry : series)
            SeriesNames << entry.Name;
        // A test that wants lasting failure sets a number larger than the attempts it expects;
        // with 1 the first attempt fails and the next one paints.
        if (Raises > 0) {
            --Raises;
            throw Exception(QStringLiteral("The server did not answer"));
        }
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }

    QString Server;
    QStringList Attributes;
    QList<QSize> Sizes;
    QStringList SeriesNames;
    // Renders that are still to fail; 0 lets them succeed.
    int Raises = 0;
};

// A chart wizard page with its sub-type files, a chart being edited and a
// recording renderer with a server profile.
class ChartWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::LoadShippedSchema();
        Report = std::make_unique<TQVReport>(nullptr);
        auto *band = new TReportBand(Report.get());
        band->SetParent(Report.get());
        Chart = CreateReportElement<TReportGraph>(Report.get(), band);
        // The scripts pass no chart to SetupGraph or SaveGraph; the chart being edited is found
        // through the shared registry.
        SharedRegistry().WizardChart = Chart;
        auto renderer = std::make_unique<TRecordingChartRenderer>();
        // The plain pointer is taken before the registry receives the renderer, so the tests can
        // still read its records. It is valid as long as the registry keeps that renderer.
        Renderer = renderer.get();
        SharedRegistry().SharedChartRenderer = std::move(renderer);
        TServerRecordManager &manager = *ServerRecordManager();
        // The preview looks up a server profile by the name in the settings, so the record and the
        // setting must carry the same name.
        manager.GetRecord(manager.Add())->Name = QStringLiteral("Charts");
        SetSetting(siDefaultPVXServer, QStringLiteral("Charts"));

        // A file left by an earlier run would be found as a sub-type file too and change the
        // lists.
        QDir(ChartSubTypesFolder()).removeRecursively();
        // The file has a trap for the reader in each entry: Missing is listed but has no section,
        // the last key is in lower case, and Stacked has neither a description nor a picture.
        SubTypeFile(QStringLiteral("Bars.ini"), 0,
                    QStringLiteral("TYPE=Plain\nTYPE=Missing\ntype=Stacked\n[Plain]\nDescription=Side by side\n"
                                   "ChartTagAttributes=stacked=no\nSeriesTagAttributes=type=bar\n"
                                   "Picture=Images/Plain.bmp\n[Stacked]\nChartTagAttributes=stacked=yes\n"
                                   "SeriesTagAttributes=type=bar;fill=solid\n"));
        QImage picture(20, 20, QImage::Format_RGB32);
        // Fuchsia is the colour the pressed button masks out, so a picture filled with it turns
        // fully clear when the mask works.
        picture.fill(Qt::magenta);
        picture.save(ProgramFolder() + QStringLiteral("/Wizards/Images/Plain.bmp"));

        Form = CreateForm<TfrmWizardTemplate>();
        const QString file = test::TempFolder() + QStringLiteral("/Charting.crw");
        // The names of the settings controls give the chart attributes: edTitle becomes title,
        // spDepth depth and cbShowLegend showlegend. The Changed section writes the calling
        // control into mmLog, so the log shows which controls ran it and in what order; SetDepth
        // changes a setting from within a script.
        WriteTextFile(
            file,
            QStringLiteral("[Page]\n<PAGE><LISTBOX NAME=\"lbTypes\" WIDTH=150 HEIGHT=180/>"
                           "<SORTLIST NAME=\"slSeries\" TOP=190 WIDTH=150 HEIGHT=120/>"
                           "<GROUPBOX NAME=\"pnlSubTypes\" LEFT=160 WIDTH=170 HEIGHT=130><LABEL NAME=\"lblInside\"/>"
                           "</GROUPBOX><MEMO NAME=\"mmDescription\" LEFT=160 TOP=140/>"
                           "<TABCONTROL NAME=\"pcSettings\" LEFT=340 WIDTH=300 HEIGHT=200><TABSHEET CAPTION=General>"
                           "<EDITBOX NAME=\"edTitle\"/><COMBOBOX NAME=\"cbLegendPos\" TOP=30><ITEM CAPTION=\"Left\"/>"
                           "<ITEM CAPTION=\"Right\"/></COMBOBOX><COLORPICKER NAME=\"cpBackColor\" TOP=60/>"
                           "<SPINNER NAME=\"spDepth\" TOP=90/><CHECKBOX NAME=\"cbShowLegend\" TOP=120/></TABSHEET>"
                           "</TABCONTROL><EDITBOX NAME=\"edChartAttributes\" TOP=320/>"
                           "<EDITBOX NAME=\"edSeriesAttributes\" TOP=350/><MEMO NAME=\"mmLog\" TOP=380/>"
                           "<GROUPBOX NAME=\"pnlPreview\" LEFT=340 TOP=210 WIDTH=210 HEIGHT=160>"
                           "<IMAGE NAME=\"imgPreview\" ALIGNMENT=CLIENT/></GROUPBOX>"
                           "<IMAGE NAME=\"imgCopy\" LEFT=560 TOP=210 WIDTH=100 HEIGHT=80/></PAGE>\n"
                           "[Changed]\nmmLog.Lines.Add(CallingControlName);\n[SetDepth]\nspDepth.Value = 3;\n"));
        // The sections that the tests run by name are looked up in this list, where the page's own
        // file has index 0.
        Form->WizardFiles = {file};
        Form->BuildWizardPage(file, QStringLiteral("Page"), nullptr, false);
        // A script can refer to a control by its name once it has been published to the engine, so
        // this precedes the first Eval.
        for (QWidget *control : Form->PageControls(Form->nbWizard->widget(0)))
            Form->psWizard.Publish(control);
        // Events are turned on after the page is built and published, when a script that they
        // start finds its controls.
        Form->EventsEnabled = true;
    }
    void TearDown() override
    {
        // The form goes before the report and the renderer that its preview works with. Renderer
        // and Chart are stale afterwards, until the next SetUp.
        Form.reset();
        Report.reset();
        SharedRegistry().SharedChartRenderer.reset();
        ServerRecordManager()->ClearAll();
        // The default server set in SetUp would otherwise stay in force for the tests that follow.
        ResetSettingsToDefaults();
        QDir(ChartSubTypesFolder()).removeRecursively();
        ClearElementRegistry(DTDElementList());
    }

    // Without a base type the key is left out, which makes the file one of type -1. The rest is
    // appended to the same section, so its leading TYPE lines belong to the definition.
    void SubTypeFile(const QString &name, std::optional<int> baseType, const QString &rest)
    {
        WriteTextFile(ChartSubTypesFolder() + QLatin1Char('/') + name,
                      QStringLiteral("[Sub-Type Definition]\n") +
                          (baseType ? QStringLiteral("BaseTypeID=%1\n").arg(*baseType) : QString()) + rest);
    }

    QString Eval(const QString &script)
    {
        // The engine lives as long as the form, so a variable set by one call can be used by the
        // next. An array comes back as its elements joined by commas, as in 1,0,North.
        const QJSValue result = Form->psWizard.Engine().evaluate(script);
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        return result.toString();
    }
    void SetUpGraph() { Eval(QLatin1String(SetupScript)); }

    template <class T> T *Control(const char *name)
    {
        // Gives null when no control has the name or when it is of another class.
        return qobject_cast<T *>(Form->FindWizardControl(QLatin1String(name)));
    }
    QListWidget *SeriesList() { return Control<TfrmSortList>("slSeries")->lbItems; }
    QList<TChartSpeedButton *> Buttons()
    {
        // Searched anew at each call, because a change of the chart type replaces the buttons.
        return Control<QWidget>("pnlSubTypes")->findChildren<TChartSpeedButton *>();
    }
    TScriptSeries *AddSeries(const QString &name, const QString &attributes, TColor color = clDefault)
    {
        // The form owns the series and the list item merely refers to it. Removing an item and
        // freeing a series are therefore two separate things, and the deletion test checks both.
        auto *series = new TScriptSeries(Form.get());
        series->Series.SetAttributes(attributes);
        series->Series.SeriesColor = color;
        SetItemObject(new QListWidgetItem(name, SeriesList()), series);
        return series;
    }

    // The last argument names the script section to run when a settings control changes.
    static constexpr const char *SetupScript =
        "SetupGraph(lbTypes, slSeries, pnlSubTypes, mmDescription, pcSettings, edChartAttributes, "
        "edSeriesAttributes, 'Changed')";
    static constexpr const char *PreviewScript = "PreviewChart(pcSettings, slSeries, imgPreview, imgCopy)";

    std::unique_ptr<TQVReport> Report;
    TReportGraph *Chart = nullptr;
    TRecordingChartRenderer *Renderer = nullptr;
    std::unique_ptr<TfrmWizardTemplate> Form;
};

} // namespace

TEST(ChartSubTypes, ButtonsGoThreeToARowByTheirIndex)
{
    // A button is a third of the panel less 10: (170 - 10) / 3 = 53 wide and (130 - 10) / 3 = 40
    // high. Columns are 2 apart and rows 3, both starting at 2. Index 4 is the second column of
    // the second row: left 53 + 2 + 2 = 57, top 40 + 3 + 2 = 45.
    const struct
    {
        QSize Panel;
        int Index;
        QRect Expected;
    } cases[] = {
        {{170, 130}, 0, {2, 2, 53, 40}},
        {{170, 130}, 2, {2 * 53 + 4 + 2, 2, 53, 40}},
        {{170, 130}, 3, {2, 45, 53, 40}},
        {{170, 130}, 4, {53 + 2 + 2, 45, 53, 40}},
        {{100, 40}, 8, {2 * 30 + 4 + 2, 2 * 10 + 6 + 2, 30, 10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SubTypeButtonGeometry(c.Panel, c.Index), c.Expected) << c.Index;
}

TEST_F(ChartWizard, SubTypeFilesAreReadByTheirBaseType)
{
    // Sorts ahead of Bars.ini and claims the same base type 0, so it hides that file until it is
    // removed further down.
    SubTypeFile(QStringLiteral("Another bars.ini"), 0, QStringLiteral("TYPE=Other\n[Other]\n"));
    SubTypeFile(QStringLiteral("Untyped.ini"), std::nullopt, QStringLiteral("TYPE=Loose\n[Loose]\n"));
    // Names a section that does not exist, so the type has a file and still no sub-types.
    SubTypeFile(QStringLiteral("Lines.ini"), 2, QStringLiteral("TYPE=Gone\n"));
    // A file without the ini extension is not read, whatever base type it states.
    SubTypeFile(QStringLiteral("Notes.txt"), 3, QStringLiteral("TYPE=Text\n[Text]\n"));
    const struct
    {
        int Type;
        const char *Names; // the sub-types with their descriptions
    } cases[] = {
        // The first file in name order whose type matches wins.
        {0, "Other:No Description Available"},
        {-1, "Loose:No Description Available"},
        // A listed section the file lacks is skipped.
        {2, ""},
        {3, ""},
        {7, ""},
    };
    for (const auto &c : cases) {
        QStringList names;
        for (const TChartSubType &subType : ReadChartSubTypes(ChartSubTypesFolder(), c.Type))
            names << subType.Name + QLatin1Char(':') + subType.Description;
        EXPECT_EQ(names.join(QLatin1Char(',')), QLatin1String(c.Names)) << c.Type;
    }
    // With the first match gone the list comes from Bars.ini. Missing is skipped and Stacked is
    // found in spite of its lower-case key.
    QFile::remove(ChartSubTypesFolder() + QStringLiteral("/Another bars.ini"));
    QStringList names;
    for (const TChartSubType &subType : ReadChartSubTypes(ChartSubTypesFolder(), 0))
        names << subType.Name + QLatin1Char(':') + subType.Description + QLatin1Char(':') + subType.SeriesAttributes;
    EXPECT_EQ(names, QStringList({QStringLiteral("Plain:Side by side:type=bar"),
                                  QStringLiteral("Stacked:No Description Available:type=bar;fill=solid")}));
}

TEST_F(ChartWizard, SetupListsTheTypesAndTheFirstTypesSubTypes)
{
    auto *panel = Control<QWidget>("pnlSubTypes");
    // The buttons are laid out from the size of the panel at set-up, so it is fixed first to get
    // known numbers.
    panel->resize(170, 130);
    SetUpGraph();
    auto *types = Control<TChartTypeList>("lbTypes");
    ASSERT_EQ(types->count(), 8);
    EXPECT_EQ(types->item(7)->text(), QLatin1String("Scatter"));
    EXPECT_EQ(types->currentRow(), 0);
    EXPECT_EQ(types->sizeHintForRow(0), 18);

    // The panel's own label does not move the buttons.
    const QList<TChartSpeedButton *> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->geometry(), QRect(2, 2, 53, 40));
    // The second column starts at 53 + 2 + 2 = 57.
    EXPECT_EQ(buttons[1]->geometry(), QRect(57, 2, 53, 40));
    EXPECT_EQ(buttons[1]->toolTip(), QLatin1String("Stacked"));
    EXPECT_TRUE(buttons[0]->isChecked());
    auto *memo = Control<QPlainTextEdit>("mmDescription");
    EXPECT_EQ(memo->toPlainText(), QLatin1String("Side by side"));
    // The pressed button's glyph is masked on fuchsia: the picture is clear.
    const QImage glyph = buttons[0]->icon().pixmap(20, 20).toImage();
    EXPECT_EQ(qAlpha(glyph.pixel(10, 10)), 0);
    EXPECT_EQ(Eval(QStringLiteral("GetDefaultChartTagAttribs(pnlSubTypes) + '|' + "
                                  "GetDefaultSeriesTagAttribs(pnlSubTypes)")),
              QLatin1String("stacked=no|type=bar"));

    // Pressing the second button swaps the description and the default attributes, and the first
    // button has to get its unmasked picture back.
    buttons[1]->click();
    EXPECT_EQ(memo->toPlainText(), QLatin1String("No Description Available"));
    EXPECT_EQ(Eval(QStringLiteral("GetDefaultChartTagAttribs(pnlSubTypes)")), QLatin1String("stacked=yes"));
    EXPECT_EQ(qAlpha(buttons[0]->icon().pixmap(20, 20).toImage().pixel(10, 10)), 255);

    // A type without a sub-type file empties the panel and the memo.
    types->setCurrentRow(3);
    // The pointers held in the local list are not used after this change of type; the panel is
    // searched again.
    EXPECT_TRUE(Buttons().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    // The brackets make an empty result visible and tell it from undefined, which would be spelt
    // out between them.
    EXPECT_EQ(Eval(QStringLiteral("'[' + GetDefaultChartTagAttribs(pnlSubTypes) + ']'")), QLatin1String("[]"));
    types->setCurrentRow(0);
    EXPECT_EQ(Buttons().size(), 2);
}

TEST_F(ChartWizard, SetupLoadsTheEditedChart)
{
    // Title and legend position are settings and must land in their controls. The attributes of
    // the sub-type are shown in a box of their own.
    Chart->ChartAttributes = QStringLiteral("title=Sales;legendpos=Right");
    Chart->ChartType = QStringLiteral("Bar");
    Chart->ChartSubType = QStringLiteral("Stacked");
    TGraphSeriesObject series;
    series.SetAttributes(QStringLiteral("serieslabel=North;type=bar"));
    series.DisplayStyle = QStringLiteral("bar");
    // The chart receives a copy under the given name, so the local series may end with the test.
    AddSeriesCopy(Chart->Series, QStringLiteral("North"), &series);
    SetUpGraph();
    EXPECT_EQ(Control<QLineEdit>("edTitle")->text(), QLatin1String("Sales"));
    EXPECT_EQ(Control<QComboBox>("cbLegendPos")->currentText(), QLatin1String("Right"));
    // The stored sub-type is the second one, so its button is pressed at set-up in place of the
    // first.
    EXPECT_TRUE(Buttons().at(1)->isChecked());
    EXPECT_EQ(Control<QLineEdit>("edChartAttributes")->text(), QLatin1String("stacked=yes"));
    EXPECT_EQ(Control<QLineEdit>("edSeriesAttributes")->text(), QLatin1String("type=bar;fill=solid"));
    EXPECT_EQ(Eval(QStringLiteral("[slSeries.GetItem(0), GetChartSeriesDisplayFromListBox(slSeries, 0), "
                                  "GetChartSeriesFromListBox(slSeries, 0).DisplayType]")),
              QLatin1String("North,bar,bar"));
}

TEST_F(ChartWizard, SettingsControlsRunTheChangeSectionAfterTheirOwnEvent)
{
    SetUpGraph();
    auto *log = Control<QPlainTextEdit>("mmLog");
    // Each control is changed through its own kind of event, and the values differ from the
    // present ones, as an unchanged value would send no signal.
    Control<QComboBox>("cbLegendPos")->setCurrentIndex(1);
    Control<QSpinBox>("spDepth")->setValue(12);
    Control<QCheckBox>("cbShowLegend")->click();
    Control<QComboBox>("cpBackColor")->setCurrentIndex(2);
    // A text box reports its change when the focus leaves it, so the event is sent by hand and the
    // text itself need not change.
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(Control<QLineEdit>("edTitle"), &leave);
    // The change section runs from the event loop after the control's own event, so the log is
    // complete once the loop has run.
    Settle(50);
    EXPECT_EQ(log->toPlainText().split(QLatin1Char('\n')),
              QStringList({"cbLegendPos", "spDepth", "cbShowLegend", "cpBackColor", "edTitle"}));
    // While a script runs, nothing else does.
    log->clear();
    // The script moves the depth from 12 to 3, which would log spDepth if the user had done it.
    Form->RunScriptSection(QStringLiteral("SetDepth"), 0);
    EXPECT_EQ(Control<QSpinBox>("spDepth")->value(), 3);
    EXPECT_TRUE(log->toPlainText().isEmpty());
}

TEST_F(ChartWizard, SeriesAreAddedEditedAndReset)
{
    SetUpGraph();
    QStringList titles;
    QString typed;
    // Stands in for the user of the editor: with a name in typed it enters the name and confirms,
    // with an empty one it cancels. It captures both locals by reference, and they are declared
    // earlier, so they outlive it.
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto *editor = dynamic_cast<TfrmSeriesEditor *>(request.Dialog);
        if (!editor || typed.isEmpty())
            return mrCancel;
        titles << editor->windowTitle();
        editor->edSeriesName->setText(typed);
        return mrOk;
    });
    typed = QStringLiteral("North");
    EXPECT_EQ(Eval(QStringLiteral("north = GetNewChartSeries(pnlSubTypes); AddEditChartSeries(north, 0, slSeries)")),
              QLatin1String("true"));
    // The new series is also selected, hence index 0 after the first one.
    EXPECT_EQ(Eval(QStringLiteral("[slSeries.ItemCount, slSeries.ItemIndex, slSeries.GetItem(0)]")),
              QLatin1String("1,0,North"));
    // Edited, a listed series is renamed; one the list lacks is appended.
    typed = QStringLiteral("Northern");
    EXPECT_EQ(Eval(QStringLiteral("AddEditChartSeries(north, 1, slSeries)")), QLatin1String("true"));
    typed = QStringLiteral("South");
    // South is not in the list yet, so editing it appends it as the second item, although the
    // dialog still has the title for editing.
    EXPECT_EQ(
        Eval(QStringLiteral("south = GetNewChartSeries(pnlSubTypes); AddEditChartSeries(south, 1, slSeries); "
                            "[slSeries.ItemCount, slSeries.ItemIndex, slSeries.GetItem(0), slSeries.GetItem(1)]")),
        QLatin1String("2,1,Northern,South"));
    EXPECT_EQ(titles, QStringList({"Add Chart Series", "Edit Chart Series", "Edit Chart Series"}));
    // A cancelled dialog gives false and leaves the two items as they are.
    typed.clear();
    EXPECT_EQ(Eval(QStringLiteral("AddEditChartSeries(south, 1, slSeries) + ',' + slSeries.ItemCount")),
              QLatin1String("false,2"));
    EXPECT_EQ(Eval(QStringLiteral("typeof AddEditChartSeries()")), QLatin1String("undefined"));

    // Reset sets the attributes a series has and adds none.
    SeriesList()->clear();
    // The key is matched without regard to case and keeps its spelling: TYPE=bar becomes
    // TYPE=line. No series has a color, so none receives one, and B without a type stays as it
    // was.
    AddSeries(QStringLiteral("A"), QStringLiteral("serieslabel=A;TYPE=bar"));
    AddSeries(QStringLiteral("B"), QStringLiteral("serieslabel=B"));
    Eval(QStringLiteral("ResetSeriesValues(slSeries, 'type=line;color=red')"));
    EXPECT_EQ(qobject_cast<TScriptSeries *>(ItemObject(SeriesList()->item(0)))->Series.Attributes,
              QLatin1String("serieslabel=A;TYPE=line"));
    EXPECT_EQ(qobject_cast<TScriptSeries *>(ItemObject(SeriesList()->item(1)))->Series.Attributes,
              QLatin1String("serieslabel=B"));
}

TEST_F(ChartWizard, ListedSeriesAreFoundAndDeleted)
{
    SetUpGraph();
    AddSeries(QStringLiteral("A"), QStringLiteral("type=bar"))->Series.DisplayStyle = QStringLiteral("bar");
    AddSeries(QStringLiteral("B"), QStringLiteral("type=line"), RGBColor(0, 0, 0xFF));
    AddSeries(QStringLiteral("C"), QString());
    // The scripts run in order on one list of three series, so later rows build on earlier
    // deletions. An index out of range, such as 3, -1 or 9, gives an empty string, and deleting at
    // 5 changes nothing. After the last of three is deleted, the selection moves to index 1.
    const struct
    {
        const char *Script;
        const char *Expected;
    } cases[] = {
        {"GetChartSeriesFromListBox(slSeries, 0).DisplayType", "bar"},
        {"typeof GetChartSeriesFromListBox(slSeries, 3) + '[' + GetChartSeriesFromListBox(slSeries, 3) + ']'",
         "string[]"},
        {"'[' + GetChartSeriesFromListBox(slSeries, -1) + ']'", "[]"},
        {"'[' + GetChartSeriesDisplayFromListBox(slSeries, 9) + ']'", "[]"},
        {"DeleteChartSeriesFromListBox(slSeries, 2); [slSeries.ItemCount, slSeries.ItemIndex]", "2,1"},
        {"DeleteChartSeriesFromListBox(slSeries, 5); slSeries.ItemCount", "2"},
        // Freed, a series leaves its item empty.
        {"DeleteChartSeries(GetChartSeriesFromListBox(slSeries, 0)); "
         "'[' + GetChartSeriesFromListBox(slSeries, 0) + ']' + slSeries.ItemCount",
         "[]2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.Expected)) << c.Script;
    // C was freed along with its item and A through the script, so of the three series B is left
    // in the form.
    EXPECT_EQ(Form->findChildren<TScriptSeries *>().size(), 1);

    // The list paints the emptied item with the default colour of its row
    // and a series' own colour.
    QListWidget *list = SeriesList();
    // The list is shown so that its rows have a place and can be painted.
    Form->show();
    Settle(20);
    const QImage painted = list->viewport()->grab().toImage();
    // The colour is sampled 8 pixels from the left, at half the height of the row.
    const int middle = list->visualItemRect(list->item(0)).center().y();
    EXPECT_EQ(painted.pixelColor(8, middle), ToQColor(DefaultSeriesColors().at(0)));
    const int second = list->visualItemRect(list->item(1)).center().y();
    EXPECT_EQ(painted.pixelColor(8, second), QColor(Qt::blue));
    // Deleting an item whose series is already gone must work too.
    Eval(QStringLiteral("DeleteChartSeriesFromListBox(slSeries, 0)"));
    Form->close();
    Form.reset();
}

TEST_F(ChartWizard, PreviewRendersTheNewestSettingsOnce)
{
    SetUpGraph();
    AddSeries(QStringLiteral("North"), QStringLiteral("type=bar"));
    Form->show();
    // Three previews are asked for within one script, so the event loop does not run between them
    // and the queue has to drop the first two.
    Eval(QStringLiteral("edTitle.Text = 'One'; %1; edTitle.Text = 'Two'; %1; edTitle.Text = 'Three'; %1")
             .arg(QLatin1String(PreviewScript)));
    // The first wait ends with the first render; the second gives a superfluous one the time to
    // show up.
    Settle(5000, [this] { return !Renderer->Attributes.isEmpty(); });
    Settle(300);
    // The legend position and the colour were not touched and have no value, so they are left out,
    // while the spinner and the check box report theirs.
    ASSERT_EQ(Renderer->Attributes, QStringList(QStringLiteral("title=Three;depth=0;showlegend=no")));
    EXPECT_EQ(Renderer->Server, QLatin1String("Charts"));
    EXPECT_EQ(Renderer->SeriesNames, QStringList(QStringLiteral("North")));
    // The client-aligned picture keeps a margin of 2 in its panel.
    auto *picture = Control<QLabel>("imgPreview");
    EXPECT_EQ(picture->geometry().topLeft(), QPoint(2, 2));
    // The chart is requested in the size of the picture, so it needs no scaling afterwards.
    EXPECT_EQ(Renderer->Sizes.first(), picture->size());
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(Control<QLabel>("imgCopy")->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(ChartWizard, AFailingPreviewIsRetriedThreeTimesThenDropped)
{
    SetUpGraph();
    Form->show();
    auto *picture = Control<QLabel>("imgPreview");
    QPixmap old(10, 10);
    old.fill(Qt::green);
    // A green picture marks the old state, so the test can tell that a failed preview leaves what
    // was shown.
    picture->setPixmap(old);
    Renderer->Raises = 100;
    Eval(QLatin1String(PreviewScript));
    // One attempt and three retries make four. The longer wait after it would reveal a fifth.
    Settle(5000, [this] { return Renderer->Attributes.size() >= 4; });
    Settle(500);
    EXPECT_EQ(Renderer->Attributes.size(), 4);
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));

    // New settings are tried afresh, and render once the server answers.
    Renderer->Raises = 1;
    // Attempt five raises and attempt six succeeds, so the total of six shows that the count of
    // retries began again with the new settings.
    Eval(QStringLiteral("edTitle.Text = 'Again'; %1").arg(QLatin1String(PreviewScript)));
    Settle(5000, [this] { return Renderer->Attributes.size() >= 6; });
    Settle(300);
    EXPECT_EQ(Renderer->Attributes.size(), 6);
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(ChartWizard, PreviewNeedsAShownWindowAndAProfile)
{
    SetUpGraph();
    // The form has not been shown yet, so this request must lead to no render.
    Eval(QLatin1String(PreviewScript));
    Settle(300);
    EXPECT_TRUE(Renderer->Attributes.isEmpty());

    Form->show();
    // The name matches no server record, so a shown window alone is not enough.
    SetSetting(siDefaultPVXServer, QStringLiteral("Nobody"));
    Eval(QLatin1String(PreviewScript));
    Settle(300);
    // Bringing the profile back does not revive a request that was made while it was missing.
    SetSetting(siDefaultPVXServer, QStringLiteral("Charts"));
    Settle(300);
    EXPECT_TRUE(Renderer->Attributes.isEmpty());
}

TEST_F(ChartWizard, SavingGivesTheChartTheWizardsChoices)
{
    SetUpGraph();
    Buttons().at(1)->click();
    AddSeries(QStringLiteral("North"), QStringLiteral("serieslabel=North;type=bar"));
    AddSeries(QStringLiteral("South"), QStringLiteral("serieslabel=South;type=line"));
    Control<QLineEdit>("edTitle")->setText(QStringLiteral("Sales"));
    // Emptied so that the last check sees the render made by saving and no earlier one.
    Renderer->Attributes.clear();
    // The result is false although the save succeeds, so a script cannot read it as a failure; the
    // chart is checked instead.
    EXPECT_EQ(Eval(QStringLiteral("SaveGraph(pcSettings, lbTypes, slSeries)")), QLatin1String("false"));
    EXPECT_EQ(Chart->ChartType, QLatin1String("Bar"));
    EXPECT_EQ(Chart->ChartSubType, QLatin1String("Stacked"));
    EXPECT_EQ(Chart->ChartAttributes, QLatin1String("title=Sales;depth=0;showlegend=no"));
    // Stops the test here if a series is missing, since the next lines access the second one.
    ASSERT_EQ(Chart->Series.size(), 2u);
    EXPECT_EQ(Chart->Series[1].Name, QLatin1String("South"));
    EXPECT_EQ(Chart->Series[1].Series->Attributes, QLatin1String("serieslabel=South;type=line"));
    // Saving renders the chart once with the attributes just stored, and does so although the
    // window was not shown.
    EXPECT_EQ(Renderer->Attributes, QStringList(Chart->ChartAttributes));
}

TEST_F(ChartWizard, ThePreviewShowsTheServersPicture)
{
    // The server connection's own renderer, made on first use (the fresh
    // registry of the schema lacks its factory).
    SharedRegistry().SharedChartRenderer.reset();
    // The recording renderer has just been deleted with the registry's pointer, so this one must
    // not be used any longer.
    Renderer = nullptr;
    InitialiseRemoteGraphing();
    QImage fixture(12, 8, QImage::Format_RGB32);
    fixture.fill(Qt::darkCyan);
    test::TPVXTestServer server;
    // The test server answers by program name: the probe is answered first of all needs, and the
    // drawing program returns the fixture picture.
    server.SetReply(QStringLiteral("IDE_DEFAULT"), test::TPVXTestReply::Probe(7));
    server.SetReply(QStringLiteral("GRAPHING"), test::TPVXTestReply::Chart(fixture));
    std::shared_ptr<TServerRecord> profile;
    // The record made in SetUp is changed in place through the shared pointer, so the default
    // server setting leads to the test server. Its port is known once the server exists.
    ASSERT_TRUE(FindServerByName(QStringLiteral("Charts"), profile));
    profile->Host = QStringLiteral("127.0.0.1");
    profile->Port = server.Port();
    profile->UserName = QStringLiteral("bob");
    profile->Password = QStringLiteral("pw");
    const test::TScopedResponder waiting([](const TModalRequest &) -> std::optional<int> { return std::nullopt; });

    SetUpGraph();
    AddSeries(QStringLiteral("North"), QStringLiteral("serieslabel=North;type=bar"));
    Form->show();
    Control<QLineEdit>("edTitle")->setText(QStringLiteral("Sales"));
    Eval(QLatin1String(PreviewScript));
    auto *picture = Control<QLabel>("imgPreview");
    // The picture has no pixmap before the first render, so its arrival ends the wait.
    Settle(10000, [picture] { return !picture->pixmap().isNull(); });
    // Both sides are brought to one pixel format, since images in different formats do not compare
    // as equal. The fixture is far smaller than the control and must arrive unscaled.
    EXPECT_EQ(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32), fixture);
    EXPECT_EQ(Control<QLabel>("imgCopy")->pixmap().toImage().convertToFormat(QImage::Format_RGB32), fixture);
    const auto requests = server.Requests(QStringLiteral("GRAPHING"));
    // One picture serves both controls, so the server gets a single request.
    ASSERT_EQ(requests.size(), 1u);
    // The size of the picture follows the chart's own attributes, height before width. The series
    // comes with its attributes in full, and the user name of the profile follows it.
    EXPECT_EQ(requests[0].Fields.mid(0, 5),
              QStringList({"GRAPH",
                           QStringLiteral("title=Sales;depth=0;showlegend=no;CHARTHEIGHT=%1;CHARTWIDTH=%2")
                               .arg(picture->height())
                               .arg(picture->width()),
                           "1", "serieslabel=North;type=bar", "bob"}));
}
