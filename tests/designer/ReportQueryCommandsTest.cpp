// The commands that hand a report's query and functions to their editors
// and take the result back, the default server, group management, the
// pop-up editor keys, and the queue of charts the server renders.

#include "ReportEditingTest.h"
#include "u_DocumentWindows.h"
#include "u_PropertyInspector.h"
#include "u_ReportPanels.h"
#include "u_ReportQueryCommands.h"

#include "FormGroupManagement.h"
#include "QvTestMain.h"
#include "Ruler.h"
#include "u_ChartRenderer.h"
#include "u_ChartSettings.h"
#include "u_CorePVX.h"
#include "u_PVX_Types.h"
#include "u_PropertySync.h"
#include "u_QueryBuilderServices.h"
#include "u_ReportItemUtils.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A parameter "region", the fields "name" and "city", a label L and a text
// field F.
const char *const kQueryReport = R"(<jasperReport name="Query">
<parameter name="region" class="java.lang.String"/>
<field name="name" class="java.lang.String"/>
<field name="city" class="java.lang.String"/>
<detail><band height="100">
<staticText><reportElement key="L" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<textField><reportElement key="F" x="150" y="10" width="100" height="20"/><textFieldExpression><![CDATA[query.name]]></textFieldExpression></textField>
</band></detail>
</jasperReport>)";

// The names of the report's elements of a kind; with an attribute, as
// "name:value" with that attribute's value.
QStringList ElementsWith(const TQVReport *report, int kind, const char *attribute = nullptr)
{
    // Each element gives one entry, even one without a name or without the asked attribute: the
    // absent part stays an empty string. A field "a" with no class would show as "a:", so a
    // missing value fails a comparison instead of shortening the list.
    QStringList items;
    for (int i = 0; i < report->ReportElementCount(kind); ++i) {
        const TXMLElement *element = report->GetReportElement(kind, i);
        const TXMLAttribute *name = FindElementAttribute(QStringLiteral("name"), element);
        QString item = name ? name->Value : QString();
        if (attribute) {
            const TXMLAttribute *value = FindElementAttribute(QLatin1String(attribute), element);
            item += QLatin1Char(':') + (value ? value->Value : QString());
        }
        items << item;
    }
    return items;
}

class ReportQueryCommandsTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Open(kQueryReport);
        // The setter hands back the hook it replaces, which is kept for TearDown. The flag
        // QueryBuilderOpen has to be set while the builder runs; the first test also checks that
        // it is cleared afterwards.
        m_previousBuilder = SetShowQueryBuilder([this](TQueryBuilderRequest &request) {
            ++BuilderRuns;
            EXPECT_TRUE(Window->QueryBuilderOpen);
            return Builder ? Builder(request) : false;
        });
        // The call is noted as one string before the answer is given, so cancelled calls are
        // listed too. An empty name leaves a leading space: no name with -1 for the three
        // positions reads " -1 -1 -1".
        m_previousFunctions =
            SetEditReportFunctions([this](TQVReport &report, const QString &name, int column, int line, int selection) {
                FunctionEditorCalls << QStringLiteral("%1 %2 %3 %4").arg(name).arg(column).arg(line).arg(selection);
                return FunctionEditor ? FunctionEditor(report) : false;
            });
    }
    void TearDown() override
    {
        SetShowQueryBuilder(std::move(m_previousBuilder));
        SetEditReportFunctions(std::move(m_previousFunctions));
        TReportEditingTest::TearDown();
    }

    QString LastUndoMessage() const
    {
        // The count is checked first because first() must not be called on an empty list. With
        // nothing recorded the message is an empty string.
        return Report->UndoCount() ? UndoGroupMessage(Report->UndoList().first()) : QString();
    }

    // The builder's part: the request as the builder window would answer it.
    std::function<bool(TQueryBuilderRequest &)> Builder;
    // Counts each call of the hook, whether the builder confirms or cancels.
    int BuilderRuns = 0;
    std::function<bool(TQVReport &)> FunctionEditor;
    QStringList FunctionEditorCalls;

private:
    // The hooks found at SetUp. They are moved back in TearDown, so they hold nothing useful after
    // that.
    TShowQueryBuilder m_previousBuilder;
    TEditReportFunctions m_previousFunctions;
};

// A confirmed visual query: the SQL, a parameter "year" in the builder's
// list, the result columns and the flag that they came.
std::function<bool(TQueryBuilderRequest &)> VisualQuery(const QStringList &columns, bool withColumns = true)
{
    // The arguments are captured by value because the returned function runs long after this call
    // has ended.
    return [columns, withColumns](TQueryBuilderRequest &request) {
        request.Values.Sql = QStringLiteral("SELECT a, d FROM t");
        // Looks for "year" before adding it, so running the same edit twice does not list the
        // parameter twice. The name attribute is read without a null check, so each element in the
        // builder's list must have one.
        const bool listed =
            std::any_of(request.Parameters->begin(), request.Parameters->end(), [](const auto &element) {
                return FindElementAttribute(QStringLiteral("name"), element.get())->Value == u"year";
            });
        // The new element belongs to the request's list once it is moved in, and year must not be
        // used after that.
        if (!listed) {
            auto year = CreateElementInstance(QStringLiteral("parameter"));
            SetElementAttribute(year.get(), QStringLiteral("name"), QStringLiteral("year"));
            request.Parameters->push_back(std::move(year));
        }
        *request.FieldList = columns;
        // The columns are filled in either way; only this flag tells the command whether they
        // count. With false, the report is expected to keep its old fields although FieldList is
        // not empty.
        request.MetadataRetrieved = withColumns;
        return true;
    };
}

TEST_F(ReportQueryCommandsTest, ResultColumnsBecomeFieldsOfTheReportFormatsClasses)
{
    // Each column is a comma-separated string with the name first and the class last. The cases
    // cover a class that is kept (String), two that are mapped (byte[] to java.io.InputStream,
    // java.sql.Date to java.util.Date) and a quoted name that loses its quotes.
    Builder = VisualQuery({QStringLiteral("a,x,byte[]"), QStringLiteral("d,x,java.sql.Date"),
                           QStringLiteral("\"first name\",x,java.lang.String")});
    Action("acReportQuery")->trigger();

    EXPECT_EQ(ElementsWith(Report, rkField, "class"),
              QStringList({"a:java.io.InputStream", "d:java.util.Date", "first name:java.lang.String"}));
    // "region" was in the list the builder received and "year" was appended to it, so the order
    // shows that the list is extended and not rebuilt. The fields, in contrast, are replaced:
    // "name" and "city" are gone.
    EXPECT_EQ(ElementsWith(Report, rkParameter), QStringList({"region", "year"}));
    EXPECT_TRUE(Report->QueryXml().contains(QStringLiteral("SELECT a, d FROM t")));
    // The new SQL, the added parameter and the replaced fields make up one undo group, so a single
    // undo covers the whole edit.
    EXPECT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(LastUndoMessage(), QStringLiteral("SQL Statement Modified"));
    // The fields panel lists the new fields, each row as its name and class.
    TVirtualVCLDragTree *fields = Window->Areas().Panels->vstAllFields;
    // The field rows are children of the tree's first top-level row, hence the nested
    // GetFirstChild. section() keeps the part of a row's text before the first bracket, which
    // leaves the bare field name to compare.
    QStringList rows;
    for (PVirtualNode row = fields->GetFirstChild(fields->GetFirstChild(nullptr)); row;
         row = fields->GetNextSibling(row))
        rows << fields->GetText(row, 0).section(QLatin1Char('('), 0, 0);
    EXPECT_EQ(rows, QStringList({"a", "d", "first name"}));
    EXPECT_FALSE(Window->QueryBuilderOpen);
}

// Runs each case on a freshly opened report and compares undo entries, the modified state,
// parameters and fields. A cancelled edit must leave no trace, and a confirmed one records an
// entry even when it changes nothing.
TEST_F(ReportQueryCommandsTest, WhatAQueryEditRecordsAndChanges)
{
    // Taken from the report that SetUp opened. The loop opens the same text again for each case,
    // so these lists are valid as expected values throughout.
    const QStringList originalFields = ElementsWith(Report, rkField, "class");
    const QStringList originalParameters = ElementsWith(Report, rkParameter);
    const QStringList oneColumn = {QStringLiteral("total,x,java.math.BigDecimal")};
    struct TCase
    {
        const char *Name;
        std::function<bool(TQueryBuilderRequest &)> Builder;
        int Runs;    // the edit, as many times
        int Entries; // undo groups recorded
        QStringList Parameters;
        QStringList Fields;
    };
    const QStringList withYear = {"region", "year"};
    const std::vector<TCase> cases = {
        {"cancelled, unchanged", [](TQueryBuilderRequest &) { return false; }, 1, 0, originalParameters,
         originalFields},
        {"cancelled after changing the builder's lists",
         [](TQueryBuilderRequest &request) {
             // Empties the list before cancelling. The report must still show "region" afterwards,
             // so changes to the request's list may not reach the report unless the edit is
             // confirmed.
             request.Parameters->clear();
             return false;
         },
         1, 0, originalParameters, originalFields},
        {"confirmed twice with the same query", VisualQuery(oneColumn), 2, 2, withYear,
         QStringList({"total:java.math.BigDecimal"})},
        {"confirmed without result columns", VisualQuery(oneColumn, false), 1, 1, withYear, originalFields},
        {"confirmed advanced code",
         [](TQueryBuilderRequest &request) {
             // Advanced code is stored as the query, but the emptied parameter list and the column
             // "total" in the same request must both be ignored, even with MetadataRetrieved set.
             // The report keeps its own parameters and fields and records one entry.
             request.Values.Advanced = true;
             request.Values.AdvancedCode = QStringLiteral("<qvset x=\"1\">");
             request.Parameters->clear();
             *request.FieldList = QStringList({QStringLiteral("total,x,java.lang.String")});
             request.MetadataRetrieved = true;
             return true;
         },
         1, 1, originalParameters, originalFields},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Name);
        // Opening again resets the undo list and the modified state. Without it the entries of
        // earlier cases would add up and the exact counts below would not hold.
        Open(kQueryReport);
        Builder = test.Builder;
        const QString query = Report->QueryXml();
        for (int run = 0; run < test.Runs; ++run)
            Action("acReportQuery")->trigger();
        // In the case run twice, the second edit brings the same query and still counts, which
        // gives 2 entries, while "year" appears once among the parameters.
        EXPECT_EQ(Report->UndoCount(), test.Entries);
        EXPECT_EQ(Report->IsModified(), test.Entries > 0);
        EXPECT_EQ(ElementsWith(Report, rkParameter), test.Parameters);
        EXPECT_EQ(ElementsWith(Report, rkField, "class"), test.Fields);
        if (test.Entries == 0)
            EXPECT_EQ(Report->QueryXml(), query);
        else
            EXPECT_EQ(LastUndoMessage(), QStringLiteral("SQL Statement Modified"));
    }
}

TEST_F(ReportQueryCommandsTest, WithoutAReportNothingOpens)
{
    // Answers No to the questions that closing the documents may raise, so that no dialog blocks
    // the test.
    const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
    Window->Areas().Documents->CloseAllDocumentWindows();
    QApplication::processEvents();
    // The rest of the test means nothing while a report is still active, so it stops here if one
    // is.
    ASSERT_EQ(Window->ActiveDocumentReport(), nullptr);
    // Both editors are set to confirm, so a command that went ahead without a report would also
    // try to store a result.
    Builder = VisualQuery({});
    FunctionEditor = [](TQVReport &) { return true; };
    bool groupDialog = false;
    const test::TScopedResponder groups([&](const TModalRequest &request) -> std::optional<int> {
        // The cast gives null for any other dialog, and the "or" keeps an earlier hit when more
        // dialogs follow.
        groupDialog = groupDialog || dynamic_cast<TfrmGroupManagement *>(request.Dialog);
        return mrCancel;
    });
    // The commands are called directly and not through their actions, because triggering a
    // disabled QAction does nothing and the check for a missing report would then go untested.
    Window->Areas().Query->acReportQueryExecute();
    Window->Areas().Query->EditReportFunctionsAt(QString(), -1, -1, -1);
    Window->Areas().Query->ShowGroupManagementAt(-1, QString());
    EXPECT_EQ(BuilderRuns, 0);
    EXPECT_TRUE(FunctionEditorCalls.isEmpty());
    EXPECT_FALSE(groupDialog);
}

TEST_F(ReportQueryCommandsTest, StoredFunctionsAreOneEntryThatUndoAndRedoFollow)
{
    // Added straight to the report and not through the command, so it leaves no undo entry: the
    // count is still 0 after the cancelled edit below.
    Report->AddUserFunction(QStringLiteral("Total"), QStringLiteral("<qvset total=\"1\">\r\n\t<qvreturn total>"));
    // Read back from the report and not written out, so that the comparison after undo uses the
    // same split into lines. The expected text after the edit is joined with a line feed and must
    // come back as the same two lines.
    const QStringList before = Report->GetUserFunction(0);
    const QStringList after = {QStringLiteral("<qvset total=\"2\">"), QStringLiteral("\t<qvreturn total>")};
    // Puts the global unit back however the test ends, including when a failed ASSERT returns
    // early; other tests read the same variable.
    const auto unit = qScopeGuard([previous = GlobalMeasurementUnit] { GlobalMeasurementUnit = previous; });

    // Cancelled: nothing recorded; the rulers follow the unit all the same.
    GlobalMeasurementUnit = muMetric;
    Action("acReportFunctions")->trigger();
    EXPECT_EQ(FunctionEditorCalls, QStringList({" -1 -1 -1"}));
    EXPECT_EQ(Report->UndoCount(), 0);
    EXPECT_FALSE(Report->IsModified());
    EXPECT_EQ(Report->HorizontalRuler()->UnitSize(), RulerUnitSize());

    GlobalMeasurementUnit = muDPI;
    // Clears before adding, so the edited function replaces the old one and the count stays at 1.
    FunctionEditor = [after](TQVReport &report) {
        report.ClearUserFunctions();
        report.AddUserFunction(QStringLiteral("Total"), after.join(u'\n'));
        return true;
    };
    Window->Areas().Query->EditReportFunctionsAt(QStringLiteral("Total"), 3, 4, 5);
    EXPECT_EQ(FunctionEditorCalls.last(), QStringLiteral("Total 3 4 5"));
    EXPECT_EQ(Report->HorizontalRuler()->UnitSize(), RulerUnitSize());
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(LastUndoMessage(), QStringLiteral("Report Functions Modified (can't be undone)"));
    EXPECT_TRUE(Report->IsModified());
    EXPECT_TRUE(ReportDocumentWindow(Report)->windowTitle().endsWith(QStringLiteral(" *")));

    // The argument true undoes and false redoes. Undo brings back the old code and also the
    // unmodified state, since this was the only change.
    Window->Areas().Surface->PerformUndoRedo(true);
    ASSERT_EQ(Report->UserFunctionCount(), 1);
    EXPECT_EQ(Report->GetUserFunction(0), before);
    EXPECT_FALSE(Report->IsModified());
    Window->Areas().Surface->PerformUndoRedo(false);
    ASSERT_EQ(Report->UserFunctionCount(), 1);
    EXPECT_EQ(Report->GetUserFunction(0), after);

    // Stored unchanged is still an entry: the editor says it stored them.
    FunctionEditor = [](TQVReport &) { return true; };
    Action("acReportFunctions")->trigger();
    // The redo put the first entry back on the undo list, and this edit adds one more: 1 + 1 = 2.
    EXPECT_EQ(Report->UndoCount(), 2);
}

TEST_F(ReportQueryCommandsTest, DefaultServerTakesTheChosenProfilesValues)
{
    TServerRecordManager &manager = *ServerRecordManager();
    const int index = manager.Add();
    // The profile goes into the manager shared by the whole program, so it is removed even if the
    // test fails halfway.
    const auto removeProfile = qScopeGuard([&manager, index] { manager.Delete(index); });
    // The record is shared with the manager: the values set on it here are the ones the command
    // later finds under the name "dev".
    const std::shared_ptr<TServerRecord> dev = manager.GetRecord(index);
    dev->Name = QStringLiteral("dev");
    dev->Host = QStringLiteral("dev.example");
    dev->UserName = QStringLiteral("ann");
    dev->Password = QStringLiteral("secret");
    dev->Port = 8443;
    dev->IsSecure = true;
    TSharedRegistry &registry = SharedRegistry();
    // A marker value: as long as it is still there, no profile has been copied into the registry.
    registry.PreferredServerHost = QStringLiteral("old.example");

    QString chosen;
    QString offered;
    bool configure = false;
    const TShowAlternateServerDialog previous = SetShowAlternateServerDialog([&](QString &server, bool configureMode) {
        offered = server;
        configure = configureMode;
        server = chosen;
        return !chosen.isEmpty();
    });
    // Declared after the variables the dialog captures, so the old hook is back before they are
    // destroyed.
    const auto restore = qScopeGuard([&previous] { SetShowAlternateServerDialog(previous); });
    SetSetting(siDefaultPVXServer, QStringLiteral("localhost"));

    // Cancelled, and a name without profile: the values stay.
    Action("acPVXServer")->trigger();
    EXPECT_EQ(offered, QStringLiteral("localhost"));
    EXPECT_TRUE(configure);
    // Differs from the profile "dev" only in its capital letter. The name is stored as the
    // setting, but it matches no profile, so the host stays "old.example".
    chosen = QStringLiteral("Dev");
    Action("acPVXServer")->trigger();
    EXPECT_EQ(GetSetting(siDefaultPVXServer).toString(), QStringLiteral("Dev"));
    EXPECT_EQ(registry.PreferredServerHost, QStringLiteral("old.example"));

    chosen = QStringLiteral("dev");
    Action("acPVXServer")->trigger();
    EXPECT_EQ(GetSetting(siDefaultPVXServer).toString(), QStringLiteral("dev"));
    EXPECT_EQ(registry.PreferredServerHost, QStringLiteral("dev.example"));
    EXPECT_EQ(registry.PreferredServerUser, QStringLiteral("ann"));
    EXPECT_EQ(registry.PreferredServerPassword, QStringLiteral("secret"));
    EXPECT_EQ(registry.PreferredServerPort, 8443);
    EXPECT_TRUE(registry.PreferredServerSecure);
}

TEST_F(ReportQueryCommandsTest, GroupManagementOpensOnTheActiveReport)
{
    bool shown = false;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown = shown || dynamic_cast<TfrmGroupManagement *>(request.Dialog);
        return mrCancel;
    });
    Action("acGroupManagement")->trigger();
    EXPECT_TRUE(shown);
    // Opening the dialog and cancelling it must record nothing.
    EXPECT_EQ(Report->UndoCount(), 0);
}

TEST_F(ReportQueryCommandsTest, PopupKeysOpenTheEditorOfTheSelection)
{
    // Both editors answer false, so they are only counted and the report stays as it was while the
    // selection changes.
    int textEdits = 0;
    int builderRuns = 0;
    const test::TScopedResponder textEditor = test::AnswerTextEditor([&textEdits](QString &) {
        ++textEdits;
        return false;
    });
    const TShowExpressionBuilder previous =
        SetShowExpressionBuilder([&](QString &, TXMLAttribute *, const QString &, bool) {
            ++builderRuns;
            return false;
        });
    const auto restore = qScopeGuard([&previous] { SetShowExpressionBuilder(previous); });

    // With nothing selected there is no text to edit, and neither key may open an editor.
    Select({});
    QTest::keyClick(Window.get(), Qt::Key_F2);
    QTest::keyClick(Window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(textEdits, 0);
    EXPECT_EQ(builderRuns, 0);

    // The selection's menu, shown for the text field, hides Edit Text; the
    // key still reaches it afterwards.
    Select({QStringLiteral("F")});
    // popup() returns at once, unlike exec(), so the test can look at the action while the menu is
    // up. The menu is hidden again before the next key, as an open popup would take the keyboard.
    Window->Areas().Surface->pmStretchHandle->popup(QPoint(0, 0));
    EXPECT_FALSE(Action("acPopupEditText")->isVisible());
    Window->Areas().Surface->pmStretchHandle->hide();
    QTest::keyClick(Window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(builderRuns, 1);

    Select({QStringLiteral("L")});
    // F2 comes after the menu had hidden Edit Text, so a count of 1 also shows that the hiding did
    // not outlast the menu. The builder's count stays at 1: each key opened just its own editor.
    QTest::keyClick(Window.get(), Qt::Key_F2);
    EXPECT_EQ(textEdits, 1);
    EXPECT_EQ(builderRuns, 1);
}

TEST_F(ReportQueryCommandsTest, TheBuilderKeyTakesTheInspectorsUnfinishedEditFirst)
{
    QString offered;
    const TShowExpressionBuilder previous =
        SetShowExpressionBuilder([&offered](QString &expression, TXMLAttribute *, const QString &, bool) {
            // The argument is also the result, so the offered text has to be copied before it is
            // overwritten.
            offered = expression;
            expression = QStringLiteral("query.city + \"!\"");
            return true;
        });
    const auto restore = qScopeGuard([&previous] { SetShowExpressionBuilder(previous); });
    // Looks the element up on each call, so no pointer to it is kept across the edits and undo
    // steps below.
    const auto expression = [this] {
        return FindElementByName(QStringLiteral("textFieldExpression"), Element("F")->Element())->Text;
    };

    // The key pressed while the inspector's editor still holds typed text.
    Select({QStringLiteral("F")});
    // A fatal failure inside a helper only leaves the helper; the macro ends the test as well, so
    // no keys go to an editor that never opened.
    ASSERT_NO_FATAL_FAILURE(test::OpenRowEditor(*Window, QStringLiteral("textFieldExpression")));
    Window->Areas().Inspector->PropertyTree()->FocusEditor();
    // The keys go to the widget that has the focus, as they would for a user. Select all comes
    // first so that the typed text replaces "query.name" and is not added to it.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("query.city"));
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    // The builder is offered the typed text and not "query.name", so the pending edit was stored
    // before the builder opened.
    EXPECT_EQ(offered, QStringLiteral("query.city"));
    EXPECT_EQ(expression(), QStringLiteral("query.city + \"!\""));

    // The typed text is an edit of its own, before the builder's: undo
    // takes them back one by one to the value the field had.
    ASSERT_EQ(Report->UndoCount(), 2);
    // Takes back the builder's edit first, then the typed one: from query.city + "!" to
    // query.city, then to query.name.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(expression(), QStringLiteral("query.city"));
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(expression(), QStringLiteral("query.name"));
}

// Renders by the chart's attributes (its name here), asking the test what
// to do while each render runs.
class TQueueRenderer : public TChartRenderer
{
public:
    explicit TQueueRenderer(std::function<void(const QString &)> during) : m_during(std::move(during)) {}
    void SetServerName(const QString &) override {}
    QImage RenderChart(QSize size, const QString &attributes, const TGraphSeriesList &) override
    {
        // Called before the image is made, so a test that throws here makes the render itself
        // fail.
        m_during(attributes);
        QImage image(size, QImage::Format_RGB32);
        // A new QImage of a given size has undefined pixels until it is filled.
        image.fill(Qt::green);
        return image;
    }

private:
    std::function<void(const QString &)> m_during;
};

// Charts A, B and C on the detail band.
const char *const kChartsReport = R"(<jasperReport name="Charts">
<detail><band height="200">
<chart><reportElement key="A" x="0" y="0" width="100" height="80"/></chart>
<chart><reportElement key="B" x="110" y="0" width="100" height="80"/></chart>
<chart><reportElement key="C" x="220" y="0" width="100" height="80"/></chart>
</band></detail>
</jasperReport>)";

// Makes the program draw its charts with TQueueRenderer, which notes the order of the renders and
// lets a test act in the middle of one through During.
class ChartQueueTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        TSharedRegistry &registry = SharedRegistry();
        m_previousFactory = std::exchange(registry.ChartRendererFactory, [this]() -> std::unique_ptr<TChartRenderer> {
            return std::make_unique<TQueueRenderer>([this](const QString &chart) {
                Rendered << chart;
                if (During)
                    During(chart);
            });
        });
        // Drops a renderer made earlier, so that the next render has to get one from the new
        // factory.
        registry.SharedChartRenderer.reset();
    }
    void TearDown() override
    {
        TSharedRegistry &registry = SharedRegistry();
        // The shared renderer holds a callback into this fixture, so it must go before the fixture
        // does. The old factory then supplies the next one.
        registry.SharedChartRenderer.reset();
        registry.ChartRendererFactory = std::move(m_previousFactory);
        TReportEditingTest::TearDown();
    }

public:
    // The table's cases reach these too.
    TReportGraph *Chart(const char *name) const { return qobject_cast<TReportGraph *>(Element(name)); }
    QStringList Queued() const
    {
        QStringList names;
        // The queue holds guarded pointers, which turn null when their chart is deleted; such an
        // entry is still listed, as "(gone)".
        for (const QPointer<TReportGraph> &chart : Window->Areas().Query->GraphQueue)
            names << (chart ? chart->Name() : QStringLiteral("(gone)"));
        return names;
    }

    // Opens the charts, each with its name as its attributes, and queues
    // A, B and C.
    void QueueThree()
    {
        Open(kChartsReport);
        // Empties the queue after opening, so that it holds just the three charts in a known
        // order, whatever opening had queued.
        Window->Areas().Query->GraphQueue.clear();
        for (const char *name : {"A", "B", "C"}) {
            // The renderer sees only the attributes, not the chart, so the name stored here is how
            // Rendered can tell the charts apart.
            Chart(name)->ChartAttributes = QLatin1String(name);
            QueueChartRefresh(Chart(name));
        }
        // Comes last, so that renders during opening or queueing do not count.
        Rendered.clear();
    }

    QStringList Rendered;
    std::function<void(const QString &chart)> During;

private:
    std::function<std::unique_ptr<TChartRenderer>()> m_previousFactory;
};

// Each case does something different during a tick. The queue is filled as A, B, C and worked from
// its end, so the plain order is C, B, A.
TEST_F(ChartQueueTest, OneTickRendersTheQueueLastFirst)
{
    struct TCase
    {
        const char *Name;
        std::function<void(ChartQueueTest &, const QString &chart)> During;
        QStringList Rendered;
        QStringList Left; // queued for the next tick
    };
    const std::vector<TCase> cases = {
        {"plain", nullptr, {"C", "B", "A"}, {}},
        {"a render that raises",
         [](ChartQueueTest &, const QString &chart) {
             // One failed render must not stop the others: A still follows B, and B is not queued
             // again.
             if (chart == u"B")
                 throw std::runtime_error("server down");
         },
         {"C", "B", "A"},
         {}},
        {"a chart deleted while another renders",
         [](ChartQueueTest &test, const QString &chart) {
             // B is still waiting when it is deleted, so its entry turns null and the tick has to
             // step over it, leaving C and A.
             if (chart == u"C")
                 delete test.Chart("B");
         },
         {"C", "A"},
         {}},
        {"a chart queued again while it renders",
         [](ChartQueueTest &test, const QString &chart) {
             // C is already in Rendered when this runs, so size 1 means its first render. The new
             // request has to wait for the next tick; the size check keeps the case from queueing
             // C again and again if it did not.
             if (chart == u"C" && test.Rendered.size() == 1)
                 QueueChartRefresh(test.Chart("C"));
         },
         {"C", "B", "A"},
         {"C"}},
        {"a tick while the queue drains",
         [](ChartQueueTest &test, const QString &chart) {
             // Calls the tick from inside the first render, as a timer could if events ran there.
             // The inner call must return without rendering or changing the queue, and the outer
             // one then goes on with B and A.
             if (chart != u"C")
                 return;
             const QStringList queued = test.Queued();
             test.Window->Areas().Query->timerGraphQueueTimer();
             EXPECT_EQ(test.Queued(), queued);
             EXPECT_EQ(test.Rendered, QStringList({"C"}));
         },
         {"C", "B", "A"},
         {}},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Name);
        QueueThree();
        ASSERT_EQ(Queued(), QStringList({"A", "B", "C"}));
        // Queueing has started the timer. The tick is then called by hand, so that the cases do
        // not depend on the interval.
        ASSERT_TRUE(Window->Areas().Query->timerGraphQueue->isActive());
        // Calling an empty std::function throws, so the plain case, which has none, needs the
        // check.
        During = [this, &test](const QString &chart) {
            if (test.During)
                test.During(*this, chart);
        };
        Window->Areas().Query->timerGraphQueueTimer();
        // Removed before the second tick, which is to run without the case's interference.
        During = nullptr;
        EXPECT_EQ(Rendered, test.Rendered);
        EXPECT_EQ(Queued(), test.Left);
        // The timer keeps running only while charts are waiting: it is active after the case that
        // queued C again and stopped after the others.
        EXPECT_EQ(Window->Areas().Query->timerGraphQueue->isActive(), !test.Left.isEmpty());
        // Must be cleared after a render that raised too, or later ticks would take the queue as
        // still draining and do nothing.
        EXPECT_FALSE(Window->Areas().Query->ProcessingGraphQueue);

        // What was queued meanwhile renders at the next tick.
        Rendered.clear();
        // The second tick renders C in the case that queued it again and nothing in the others,
        // and then the timer stops.
        Window->Areas().Query->timerGraphQueueTimer();
        EXPECT_EQ(Rendered, test.Left);
        EXPECT_TRUE(Queued().isEmpty());
        EXPECT_FALSE(Window->Areas().Query->timerGraphQueue->isActive());
    }

    // The timer drives it.
    QueueThree();
    // Runs the event loop until the list matches or the wait times out, so here the timer itself
    // has to fire.
    QTRY_COMPARE(Rendered, QStringList({"C", "B", "A"}));
    EXPECT_TRUE(Queued().isEmpty());
}

} // namespace
