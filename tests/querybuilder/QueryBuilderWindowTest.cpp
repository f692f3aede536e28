// The query builder window opened through the model's slot on the loopback
// server: how it starts from a stored query, its two modes, Test Query and
// Save, and the layout it keeps.

#include "CorbentServerCombo.h"
#include "DataTree.h"
#include "DazurButton.h"
#include "FormAlternatePVXServer.h"
#include "FormQueryBuilder.h"
#include "FormQueryOptions.h"
#include "FormXMLElementEditor.h"
#include "QueryWidgetsFixture.h"
#include "ReportTestSupport.h"
#include "ServerFixture.h"
#include "u_BetterWideComboBox.h"
#include "u_EditorControlHooks.h"
#include "u_PropertySync.h"
#include "u_QueryBuilderPanel.h"
#include "u_QueryGridView.h"
#include "u_QueryOptions.h"
#include "u_ReportItemUtils.h"
#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>

#include <numeric>

using namespace qv;
using namespace qv::test;

namespace {

// Opens the real window against a loopback server and works it from inside its modal call. A test
// fills request, passes Open a function that acts on the form, and checks request and shown once
// the window has closed. The request outlives a single opening, so a second Open starts from what
// the first one saved.
class QueryBuilderWindowTest : public LoopbackServerTest
{
protected:
    QueryBuilderWindowTest()
    {
        db.AddDataSource(QStringLiteral("DS"));
        db.AddDataSource(QStringLiteral("DS2"));
        AddProfile(QStringLiteral("Loop"));
        // Makes Loop the default server, so tests that leave the request's server name empty still
        // open on it.
        SetSetting(siDefaultPVXServer, QStringLiteral("Loop"));
        // The query options are shared by the whole program, so they are reset before and after
        // each test to keep one test's MaxRows out of the next.
        ResetQueryOptions();
    }
    ~QueryBuilderWindowTest() override
    {
        SetSetting(siDefaultPVXServer, GetSettingDefault(siDefaultPVXServer));
        ResetQueryOptions();
    }

    // Opens the window on the request; `inWindow` works the window and
    // gives the way it closes (none: the window's own result). Other
    // modals go to `other`, which answers OK unless told.
    bool Open(const std::function<std::optional<int>(TfrmQueryBuilder &)> &inWindow, const TRule &other = {})
    {
        // One handler serves every modal of the opening. The builder window is known by its type
        // and goes to inWindow; the rest go to other, or get OK if no rule was given.
        Answer([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *form = dynamic_cast<TfrmQueryBuilder *>(request.Dialog)) {
                const std::optional<int> answer = inWindow(*form);
                // Without an answer of its own the function leaves the decision to the form. A
                // form whose result is still 0, for instance after a refused Save, is closed as
                // cancelled so that the call can return.
                return answer ? answer : std::optional<int>(form->result() == 0 ? mrCancel : form->result());
            }
            return other ? other(request) : std::optional<int>(mrOk);
        });
        // Blocks until the window has closed, and yields true when the author's work was taken
        // over into the request.
        return ShowQueryBuilder(request);
    }

    // Picks the data source and adds tables from the tree as double clicks
    // would.
    static void AddFromTree(TfrmQueryBuilder &form, const QString &table)
    {
        // The tree is walked from its root to a data source, then to that node's first child,
        // which holds the tables, and then to the table itself.
        TDataTree &tree = *form.Tree;
        PVirtualNode root = tree.GetFirstChild(nullptr);
        PVirtualNode dataSource = tree.GetFirstChild(root);
        // Looks for the data source named in the combo box, so one has to be selected there before
        // this is called.
        while (dataSource && tree.NodeText(dataSource) != form.cbSelectedDataSource->currentText())
            dataSource = tree.GetNextSibling(dataSource);
        ASSERT_TRUE(dataSource);
        // A level is expanded before its children are read, here and again for the tables below,
        // and pending events are run before the search.
        tree.SetExpanded(dataSource, true);
        PVirtualNode tables = tree.GetFirstChild(dataSource);
        tree.SetExpanded(tables, true);
        RunEvents();
        PVirtualNode node = tree.GetFirstChild(tables);
        while (node && tree.NodeText(node) != table)
            node = tree.GetNextSibling(node);
        ASSERT_TRUE(node);
        // The signal carries no node: the window takes the focused one, so the focus has to be set
        // before the signal is sent. The node stays focused afterwards, and some tests go on from
        // it.
        tree.SetFocusedNode(node);
        Q_EMIT tree.AddTableRequested();
    }

    static void ChooseDataSource(TfrmQueryBuilder &form, const QString &name)
    {
        // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to reach the window's handler.
        form.cbSelectedDataSource->setCurrentIndex(form.cbSelectedDataSource->findText(name));
        Q_EMIT form.cbSelectedDataSource->activated(form.cbSelectedDataSource->currentIndex());
    }

    // Chooses a profile in the server box as the author does.
    static void ChooseServer(TfrmQueryBuilder &form, const QString &name)
    {
        // As with the data source, changing the index alone would not count as the author's
        // choice.
        form.dxDBServerCombo->setCurrentIndex(form.dxDBServerCombo->findText(name));
        Q_EMIT form.dxDBServerCombo->activated(form.dxDBServerCombo->currentIndex());
    }

    // Stores a visual query of Customers' names on DS, as a first Save does.
    void StoreCustomerQuery()
    {
        request.Values.DataSource = QStringLiteral("DS");
        ASSERT_TRUE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
            AddFromTree(form, QStringLiteral("Customers"));
            form.Model().AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
            form.btnSave->click();
            return std::nullopt;
        }));
        // Drops the messages of this first opening, so the test that follows sees just its own.
        shown.clear();
    }

    // Passed to each opening and changed by it. Tests that need a clean start assign a new one.
    TQueryBuilderRequest request;
    // Receives the result's column names in tests that point request.FieldList at it.
    QStringList fields;
};

TEST_F(QueryBuilderWindowTest, WithoutProfilesTheWindowOpensOnTheAdvancedCode)
{
    // Takes away the profile the constructor added, so the window has no server to offer.
    Clean();
    request.Values.AdvancedCode = QStringLiteral("<qvquery name=\"Q\">SELECT 1</qvquery>");
    request.Values.QueryDefinition = QStringLiteral("<querydef/>");
    // Neither page has the index -1, so the check below also fails if the window did not open at
    // all.
    int mode = -1;
    QString code;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        mode = form.ModeIndex();
        code = form.seAdvanced->text();
        return mrCancel;
    }));
    // Mode 1 is the advanced page.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(code, request.Values.AdvancedCode);
}

// Without profiles a stored visual query cannot be shown: Save leaves it
// to the report as it is, until the author writes code of their own.
TEST_F(QueryBuilderWindowTest, WithoutProfilesAStoredVisualQueryStaysUnlessTheAuthorWritesCode)
{
    Clean();
    request.Values.QueryDefinition = QStringLiteral("<querydef/>");
    request.Values.Sql = QStringLiteral("SELECT Name FROM Customers");
    request.Values.ReturnVariable = QStringLiteral("ReportQuery");
    // A copy from before the window opens, since the request itself may be written to.
    const TQueryFunctionValues stored = request.Values;
    EXPECT_FALSE(Open([](TfrmQueryBuilder &form) -> std::optional<int> {
        form.btnSave->click();
        return std::nullopt;
    }));
    EXPECT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    // The refused Save must neither turn the query into an advanced one nor touch its SQL.
    EXPECT_FALSE(request.Values.Advanced);
    EXPECT_EQ(request.Values.Sql, stored.Sql);

    // Opens on the same request again. This time the author's own text is in the editor, and that
    // is what lets Save go through.
    EXPECT_TRUE(Open([](TfrmQueryBuilder &form) -> std::optional<int> {
        form.seAdvanced->setText(QStringLiteral("<qvquery name=\"ReportQuery\">SELECT 1</qvquery>"));
        form.btnSave->click();
        return std::nullopt;
    }));
    EXPECT_TRUE(request.Values.Advanced);
    EXPECT_EQ(request.Values.AdvancedCode, QStringLiteral("<qvquery name=\"ReportQuery\">SELECT 1</qvquery>"));
}

TEST_F(QueryBuilderWindowTest, AStoredQueryOnAnUnknownServerAsksForAnother)
{
    request.Values.ServerName = QStringLiteral("Gone");
    request.Values.QueryDefinition = QStringLiteral("<querydef/>");
    bool windowShown = false;
    EXPECT_FALSE(Open(
        [&](TfrmQueryBuilder &) -> std::optional<int> {
            windowShown = true;
            return mrCancel;
        },
        [](const TModalRequest &request) -> std::optional<int> {
            // Takes the choice out of the server box and then confirms, so the dialog ends with OK
            // but without a server. That leads to the second message instead of the window.
            if (auto *form = dynamic_cast<TfrmAlternatePVXServer *>(request.Dialog))
                form->dxDBServerCombo->setCurrentIndex(-1);
            return mrOk;
        }));
    EXPECT_FALSE(windowShown);
    // Checked with ASSERT because the two lines below index into the list. The first text is the
    // question for another server, the second the final refusal.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QLatin1String("(Gone) cannot be found")));
    EXPECT_EQ(shown[1], QStringLiteral("The Report Builder could not find a server record for \"Gone\" so the stored "
                                       "query information cannot be loaded."));
}

TEST_F(QueryBuilderWindowTest, AMissingDataSourceIsReplacedOrTheOpeningEnds)
{
    request.Values.ServerName = QStringLiteral("Loop");
    request.Values.DataSource = QStringLiteral("Gone");
    request.Values.QueryDefinition = QStringLiteral("<querydef type=\"Select Query\" datasource=\"Gone\"/>");
    // Cancel comes first because the confirmed round writes DS2 into the request. After that the
    // missing name Gone would no longer be there to ask about.
    for (const int answer : {mrCancel, mrOk}) {
        shown.clear();
        bool replaced = false;
        const bool confirmed = Open(
            [&](TfrmQueryBuilder &form) -> std::optional<int> {
                // Stays false in the cancelled round, as the window does not open then and this
                // function is not run.
                replaced = form.DataSourceReplaced;
                EXPECT_EQ(form.cbSelectedDataSource->currentText(), QStringLiteral("DS2"));
                form.btnSave->click();
                return std::nullopt;
            },
            [&](const TModalRequest &request) -> std::optional<int> {
                // Chooses the replacement in both rounds, so the answer alone decides whether it
                // counts.
                if (auto *form = dynamic_cast<TfrmAlternateDSN *>(request.Dialog))
                    form->cbSelectedDataSource->setCurrentIndex(form->cbSelectedDataSource->findText("DS2"));
                return answer;
            });
        EXPECT_EQ(confirmed, answer == mrOk);
        EXPECT_EQ(replaced, answer == mrOk);
        if (answer == mrOk) {
            EXPECT_EQ(request.Values.DataSource, QStringLiteral("DS2"));
        }
    }
}

TEST_F(QueryBuilderWindowTest, TheAdvancedTextStartsFromTheVisualQueryWithItsOptions)
{
    request.Values.DataSource = QStringLiteral("DS");
    QString code;
    // Starts as true, so the false expected below must have been read from the window.
    bool editedAfterSwitch = true;
    EXPECT_TRUE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        AddFromTree(form, QStringLiteral("Customers"));
        form.Model().AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
        // Set in the shared options before the switch, because the advanced text is composed at
        // the moment the page is changed.
        QueryOptions().MaxRows = 100;
        form.rbAdvanced->click();
        code = form.seAdvanced->text();
        // The window filled the editor itself, which must not count as an edit by the author.
        editedAfterSwitch = form.AdvancedEdited;
        // The window is not shown in this test, so isVisible would be false for all its children.
        // isHidden tells whether the button itself was hidden.
        EXPECT_TRUE(form.btnTestQuery->isHidden()) << "nothing to test on the advanced page";
        // Going back before Save makes the result a visual query, with Advanced false and no
        // advanced code.
        form.rbQueryBuilder->click();
        EXPECT_FALSE(form.btnTestQuery->isHidden());
        form.btnSave->click();
        return std::nullopt;
    }));
    // The tag carries the query name, the data source and the one option that was set. Its body is
    // the very SQL that Save stored, with CRLF line ends around it.
    EXPECT_EQ(code, QStringLiteral("<qvquery name=\"ReportQuery\" datasource=\"DS\" MaxRows=\"100\">\r\n") +
                        request.Values.Sql + QStringLiteral("\r\n</qvquery>"));
    EXPECT_FALSE(editedAfterSwitch);
    EXPECT_FALSE(request.Values.Advanced);
    EXPECT_EQ(request.Values.AdvancedCode, QString());
    EXPECT_TRUE(request.Values.Sql.startsWith(QLatin1String("SELECT    Name")));
}

TEST_F(QueryBuilderWindowTest, SaveRefusesDuplicateAndSpacedColumnsAndStaysOpen)
{
    request.Values.DataSource = QStringLiteral("DS");
    request.FieldList = &fields;
    struct TCase
    {
        const char *Sql;
        const char *Message;
    };
    // In the first statement ID and id are the same name once case is ignored, and the later
    // spelling is the one reported. In the second, the bracketed alias contains a space.
    const TCase cases[] = {
        {"SELECT ID, Name, ID AS id FROM Customers", "duplicate field name(s): id\n"},
        {"SELECT Name AS [Full Name], ID FROM Customers", "spaces in their name:\n\nFull Name\n\n"},
    };
    for (const TCase &c : cases) {
        shown.clear();
        int stayed = -1;
        EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
            form.Model().SetSqlText(QLatin1String(c.Sql));
            form.Modified = true;
            form.btnSave->click();
            // Read before the window is cancelled, because the point is that Save itself left the
            // form without a result.
            stayed = form.result();
            return mrCancel;
        }));
        EXPECT_EQ(stayed, mrNone);
        // The field list is filled even though Save is refused. The first statement has three
        // columns, ID, Name and id. The second has two, and its message starts with an s, so the
        // comparison yields 1 and 3 - 1 = 2.
        EXPECT_EQ(fields.size(), 3 - (c.Message[0] == 's'));
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().contains(QLatin1String(c.Message))) << shown.last().toStdString();
    }
}

TEST_F(QueryBuilderWindowTest, AMetadataErrorIsShownAndTheQueryIsSavedAllTheSame)
{
    // Replaces the server's reply to the metadata command with an error, while the other commands
    // keep working.
    db.SetOverride(QStringLiteral("SQLMETADATA"), TPVXTestReply::Bytes("-1:No metadata here"));
    request.Values.DataSource = QStringLiteral("DS");
    request.FieldList = &fields;
    // A leftover name from an earlier query, there to show that a failed retrieval empties the
    // list instead of leaving old fields in it.
    fields << QStringLiteral("old");
    EXPECT_TRUE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        AddFromTree(form, QStringLiteral("Customers"));
        form.Model().AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
        form.btnSave->click();
        return std::nullopt;
    }));
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_FALSE(request.MetadataRetrieved);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(QLatin1String("This is the error returned by the server:")));
    EXPECT_TRUE(shown.last().contains(QLatin1String("No metadata here")));
    // The error costs the fields but not the query: Save is confirmed and the SQL is stored.
    EXPECT_FALSE(request.Values.Sql.isEmpty());
}

TEST_F(QueryBuilderWindowTest, SavingEditedAdvancedCodeRemindsOfTheFieldsAndNeedsAVariable)
{
    request.Values.DataSource = QStringLiteral("DS");
    request.FieldList = &fields;
    EXPECT_TRUE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        form.rbAdvanced->click();
        form.seAdvanced->setText(QStringLiteral("<qvquery name=\"Mine\">SELECT 1</qvquery>"));
        // A name of blanks alone counts as no name, so the first Save is refused and the window
        // stays open.
        form.edQueryObject->setText(QStringLiteral("  "));
        form.btnSave->click();
        EXPECT_EQ(form.result(), mrNone);
        form.edQueryObject->setText(QStringLiteral("Mine"));
        // The second Save in the same window goes through, now that the name is valid.
        form.btnSave->click();
        return std::nullopt;
    }));
    ASSERT_GE(shown.size(), 2);
    // The last two messages are checked from the end: first the refusal of the blank name, then
    // the reminder from the Save that worked.
    EXPECT_EQ(shown[shown.size() - 2], QStringLiteral("You need to specify a valid query name in order to proceed."));
    EXPECT_TRUE(shown.last().startsWith(QLatin1String("The Quavindrel Report Builder is unable to automatically")));
    EXPECT_TRUE(request.Values.Advanced);
    EXPECT_EQ(request.Values.AdvancedCode, QStringLiteral("<qvquery name=\"Mine\">SELECT 1</qvquery>"));
    EXPECT_EQ(request.Values.ReturnVariable, QStringLiteral("Mine"));
    EXPECT_TRUE(fields.isEmpty());
}

TEST_F(QueryBuilderWindowTest, ACancelledPasswordPromptLeavesTheServerChosenAndItsTreeEmpty)
{
    // Replaces the constructor's profile with one of the same name that has no password and asks
    // for it.
    Clean();
    std::shared_ptr<TServerRecord> profile = AddProfile(QStringLiteral("Loop"));
    profile->PromptForPassword = true;
    profile->Password.clear();
    int nodes = -1;
    QString server;
    EXPECT_FALSE(Open(
        [&](TfrmQueryBuilder &form) -> std::optional<int> {
            nodes = form.Tree->TotalCount();
            server = form.dxDBServerCombo->CurrentServer();
            return mrCancel;
        },
        [](const TModalRequest &request) -> std::optional<int> {
            // Cancels the password prompt alone, known by its title. Other modals get OK, so the
            // window goes on opening.
            return request.Title == QLatin1String("Prompt For Password") ? mrCancel : mrOk;
        }));
    // An empty tree has no nodes at all, not even the root for the server, while the server box
    // still names Loop.
    EXPECT_EQ(nodes, 0);
    EXPECT_EQ(server, QStringLiteral("Loop"));
    EXPECT_TRUE(shown.contains(QStringLiteral("The Quavindrel Report Builder was able to contact your PVX server, but "
                                              "was unable to validate your credentials.\n\nPlease check your server "
                                              "information and try to log on again.")))
        << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(QueryBuilderWindowTest, NoToTheDataSourceQuestionKeepsTheQuerysDataSource)
{
    request.Values.DataSource = QStringLiteral("DS");
    QString shownName;
    QString kept;
    EXPECT_FALSE(Open(
        [&](TfrmQueryBuilder &form) -> std::optional<int> {
            // With a table on the work area there is something to clear, which is what the
            // question is about.
            AddFromTree(form, QStringLiteral("Customers"));
            ChooseDataSource(form, QStringLiteral("DS2"));
            // Read after the refused change, to see that the combo box was put back to DS and does
            // not keep showing DS2.
            shownName = form.cbSelectedDataSource->currentText();
            kept = form.DataSourceName;
            return mrCancel;
        },
        [](const TModalRequest &request) -> std::optional<int> {
            return request.Text.contains(QLatin1String("different datasource")) ? mrNo : mrOk;
        }));
    EXPECT_EQ(shownName, QStringLiteral("DS"));
    EXPECT_EQ(kept, QStringLiteral("DS"));
}

TEST_F(QueryBuilderWindowTest, TestQueryRunsOnlySelectStatementsOnOneLine)
{
    request.Values.DataSource = QStringLiteral("DS");
    std::vector<QString> statements;
    EXPECT_FALSE(Open(
        [&](TfrmQueryBuilder &form) -> std::optional<int> {
            AddFromTree(form, QStringLiteral("Customers"));
            form.Model().AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
            form.btnTestQuery->click();
            // Turns the same query into an update, so the second click on Test Query has to be
            // refused.
            form.Model().SetQueryType(QStringLiteral("Update Query"), QStringLiteral("Customers"));
            form.btnTestQuery->click();
            return mrCancel;
        },
        [&](const TModalRequest &request) -> std::optional<int> {
            // The statement is displayed in a message of its own, which is recognised here by how
            // it begins.
            if (request.Text.startsWith(QLatin1String("SELECT")))
                statements.push_back(request.Text);
            return mrOk;
        }));
    // Counts what really reached the server. Of the two clicks, just the one for the SELECT may
    // have sent a statement.
    int sent = 0;
    for (const TPVXTestRequest &r : server.Requests(QStringLiteral("DBFUNCS")))
        sent += r.Fields.value(1) == QLatin1String("SQLSTMNT");
    EXPECT_EQ(sent, 1);
    ASSERT_EQ(statements.size(), 1u);
    // The model's SQL is laid out over lines, but the statement shown has to be on one.
    EXPECT_FALSE(statements[0].contains(u'\n'));
    EXPECT_EQ(shown.last(),
              QStringLiteral("The statement was not run: only SELECT queries can be tested on the PVX server."));
}

TEST_F(QueryBuilderWindowTest, ATableDraggedFromTheTreeLandsWhereItIsDropped)
{
    request.Values.DataSource = QStringLiteral("DS");
    // A tree that belongs to no window, whose drag data must be turned down even though it is of
    // the same kind.
    TDataTree otherTree;
    std::vector<bool> accepted;
    QStringList boxes;
    QRect placed;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        form.show();
        AddFromTree(form, QStringLiteral("Customers"));
        TDataTree &tree = *form.Tree;
        // Starts at the first sibling of the focused node, which is Customers since AddFromTree
        // left the focus there.
        PVirtualNode orders = tree.GetFirstChild(tree.FocusedNode()->Parent);
        while (orders && tree.NodeText(orders) != QLatin1String("Orders"))
            orders = tree.GetNextSibling(orders);
        EXPECT_TRUE(orders);
        if (!orders)
            return mrCancel;
        QWidget *area = form.Panel->WorkAreaPanel();
        // Dragged over the work area: only a table node of this window's
        // tree is taken.
        const auto enter = [&](const QMimeData &data) {
            QDragEnterEvent event(QPoint(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &event);
            // Records the outcome of each drag in turn: the Orders node, the other tree, and then
            // a node that is not a table.
            accepted.push_back(event.isAccepted());
        };
        tree.SetFocusedNode(orders);
        const std::unique_ptr<QMimeData> own = tree.DragMimeData();
        enter(*own);
        enter(*otherTree.DragMimeData());
        // Two levels up from a table is its data source. The drag data is the same object as
        // before, so the refusal shows that the focused node is looked at when the drag arrives.
        tree.SetFocusedNode(orders->Parent->Parent);
        enter(*own);
        // The focus goes back to Orders before the drop, since the drop too takes the focused
        // node.
        tree.SetFocusedNode(orders);
        QDropEvent drop(QPointF(300, 150), Qt::CopyAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &drop);
        RunEvents();
        for (const TTableBox *box : form.Model().WorkArea().TableBoxes())
            boxes << box->GetTableName();
        // Copied out while the window exists, as the box goes away with it.
        if (const TTableBox *box = form.Model().WorkArea().FindTableBox(QStringLiteral("Orders")))
            placed = box->Geometry();
        form.hide();
        return mrCancel;
    }));
    EXPECT_EQ(accepted, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Customers"), QStringLiteral("Orders")}));
    // The top left corner of the new box is exactly the point of the drop.
    EXPECT_EQ(placed.topLeft(), QPoint(300, 150));
}

TEST_F(QueryBuilderWindowTest, ShownTheWindowFocusesTheGridOrTheAdvancedEditor)
{
    request.Values.DataSource = QStringLiteral("DS");
    // The first round opens on the visual page, the second on the advanced one.
    for (const bool advanced : {false, true}) {
        request.Values.Advanced = advanced;
        QWidget *focused = nullptr;
        int row = -1;
        QStringList labelFonts;
        int glyphButtons = 0;
        EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
            AddFromTree(form, QStringLiteral("Customers"));
            form.Model().AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
            form.Model().AddGridRow(QStringLiteral("Age"), QStringLiteral("Customers"));
            // Selects the second row beforehand, so that row 0 below must come from showing the
            // window and not from the starting state.
            form.Panel->Grid()->selectRow(1);
            form.show();
            focused = form.focusWidget();
            row = form.Panel->Grid()->currentIndex().row();
            for (const QLabel *label : {form.lblPVXServer, form.lblDatasourceForQuery})
                labelFonts << label->font().family() + QLatin1Char(' ') + QString::number(label->font().pointSize());
            // A button counts when it has a picture and no caption. The comparison adds 1 for
            // each, so all three give 3.
            for (const TDazurBitBtn *button : {form.btnAdd, form.btnEdit, form.btnDelete})
                glyphButtons += !button->Glyph().isNull() && button->text().isEmpty();
            EXPECT_EQ(focused, advanced ? static_cast<QWidget *>(form.seAdvanced) : form.Panel->Grid());
            form.hide();
            return mrCancel;
        }));
        // The current row matters just where the grid gets the focus.
        if (!advanced) {
            EXPECT_EQ(row, 0);
        }
        EXPECT_EQ(labelFonts, QStringList(2, QStringLiteral("MS Sans Serif 8")));
        EXPECT_EQ(glyphButtons, 3);
    }
}

TEST_F(QueryBuilderWindowTest, TheSortListsOfTheGridShowTheirEntriesWhole)
{
    request.Values.DataSource = QStringLiteral("DS");
    QStringList cut;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        AddFromTree(form, QStringLiteral("Customers"));
        form.Model().AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
        form.Model().Grid().SetCellText(0, TGridColumn::SortType, QStringLiteral("Ascending"));
        form.show();
        TQueryGrid *grid = form.Panel->Grid();
        const std::vector<TGridColumnDef> &columns = form.Model().Grid().Columns();
        for (size_t column = 0; column < columns.size(); ++column) {
            // Every other column is passed over; the two sort columns are the ones checked for
            // drop-down lists.
            if (columns[column].Column != TGridColumn::SortType && columns[column].Column != TGridColumn::SortOrder)
                continue;
            const QModelIndex cell = grid->model()->index(0, int(column));
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            // Asks the grid for the cell's editor first, and falls back to searching the viewport
            // for a combo box.
            auto *combo = qobject_cast<QComboBox *>(grid->indexWidget(cell));
            if (!combo)
                combo = grid->viewport()->findChild<QComboBox *>();
            EXPECT_NE(combo, nullptr) << columns[column].Caption;
            if (!combo)
                continue;
            combo->showPopup();
            QAbstractItemView *list = combo->view();
            // The list is too narrow when its visible width is less than the widest entry asks
            // for. The column's caption is noted, so a failure names the column.
            if (list->viewport()->width() < list->sizeHintForColumn(0))
                cut << QLatin1String(columns[column].Caption);
            combo->hidePopup();
            grid->closePersistentEditor(cell);
            grid->setCurrentIndex(grid->model()->index(0, 0));
        }
        form.hide();
        return mrCancel;
    }));
    EXPECT_EQ(cut, QStringList());
}

TEST_F(QueryBuilderWindowTest, TheExpressionBuilderActionLeavesRefreshFirst)
{
    // The expression builder hooks the editor again, which refills the
    // toolbar.
    const TShowExpressionBuilder previous =
        SetShowExpressionBuilder([](QString &expression, TXMLAttribute *, const QString &, bool) {
            expression = QStringLiteral("built");
            return true;
        });
    QString text;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        form.show();
        form.rbAdvanced->click();
        // QList::value gives a null pointer on an empty toolbar, so a missing action fails the
        // check instead of reading out of range.
        EXPECT_EQ(form.tbQueryBuilder->actions().value(0), form.acRefresh);
        // The shared commands wake as the editor shows.
        EXPECT_TRUE(EditorHooks()->acExpressionBuilder->isEnabled());
        EditorHooks()->acExpressionBuilder->trigger();
        text = form.seAdvanced->text();
        // The same check as before the trigger, now that the toolbar has been filled a second
        // time.
        EXPECT_EQ(form.tbQueryBuilder->actions().value(0), form.acRefresh);
        const QList<QAction *> actions = form.tbQueryBuilder->actions();
        // Filling the toolbar again must move the refresh action and not add it twice.
        EXPECT_EQ(std::count(actions.begin(), actions.end(), form.acRefresh), 1);
        // One separator follows it, however many hidden commands stand there.
        QList<QAction *> shown;
        // Hidden commands are left out, so the positions below are those the author sees: refresh,
        // a separator, then Cut.
        for (QAction *action : actions)
            if (action->isVisible())
                shown << action;
        EXPECT_TRUE(shown.value(1) && shown.value(1)->isSeparator());
        EXPECT_EQ(shown.value(2), EditorHooks()->acCut);
        form.hide();
        return mrCancel;
    }));
    // The hook is global, so the earlier function is restored before other tests run.
    SetShowExpressionBuilder(previous);
    EXPECT_TRUE(text.contains(QLatin1String("built")));
}

TEST_F(QueryBuilderWindowTest, ALongNodeNameShowsWholeOverTheNode)
{
    const QString longName = QStringLiteral("Loopback server of the accounting department in the north building");
    AddProfile(longName);
    QString hint;
    bool hiddenLeftOfText = false;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        // Setting the server from code is followed by a direct call of the change handler, which
        // rebuilds the tree for the new name.
        form.dxDBServerCombo->SetCurrentServer(longName);
        form.dxDBServerComboChange();
        form.show();
        RunEvents();
        TDataTree &tree = *form.Tree;
        const QRect cell = tree.GetDisplayRect(tree.GetFirstChild(nullptr), 0);
        // The text starts after the icon and the margin. Two pixels to the right of that the hint
        // must appear, and two pixels to the left it must not.
        const int textLeft = cell.left() + tree.iconSize().width() + TStringTree::TextMargin;
        form.ShowLongNameHint(QPoint(textLeft + 2, cell.center().y()));
        // No hint gives an empty string, which then fails the comparison below instead of
        // following a null pointer.
        hint = form.LongNameHint() ? form.LongNameHint()->text() : QString();
        form.ShowLongNameHint(QPoint(textLeft - 2, cell.center().y()));
        hiddenLeftOfText = !form.LongNameHint();
        form.hide();
        return mrCancel;
    }));
    EXPECT_EQ(hint, QStringLiteral("System Data Sources on ") + longName);
    EXPECT_TRUE(hiddenLeftOfText);
}

TEST_F(QueryBuilderWindowTest, TheLayoutIsKeptWithACollapsedTreeThePaneHeightsAndTheParameterBox)
{
    // The first opening changes the layout and the second reads it back. Nothing but the stored
    // layout connects them, as both are cancelled.
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        form.show();
        RunEvents();
        // A width of 0 collapses the tree pane, which has to survive as a size of its own.
        form.spTree->setSizes({0, 800});
        // The work area and the grid are never collapsed; their heights
        // are kept.
        QList<int> panes = form.Panel->Splitter()->sizes();
        const int total = std::accumulate(panes.begin(), panes.end(), 0);
        // The three heights add up to the old total, 120 + 90 + (total - 210), so the splitter has
        // no reason to scale them and the first two stay exact.
        form.Panel->Splitter()->setSizes({120, 90, total - 210});
        form.Model().WorkArea().ParameterBox()->SetGeometry(QRect(30, 40, 150, 120));
        form.hide();
        return mrCancel;
    }));
    QList<int> sizes;
    QList<int> panes;
    QRect box;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        form.show();
        RunEvents();
        sizes = form.spTree->sizes();
        panes = form.Panel->Splitter()->sizes();
        box = form.Model().WorkArea().ParameterBox()->Geometry();
        form.hide();
        return mrCancel;
    }));
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], 0);
    ASSERT_EQ(panes.size(), 3);
    // The third pane takes whatever height is left, so just the first two are compared.
    EXPECT_EQ(panes[0], 120);
    EXPECT_EQ(panes[1], 90);
    EXPECT_EQ(box, QRect(30, 40, 150, 120));
}

} // namespace

namespace {

TEST_F(QueryBuilderWindowTest, AStoredAdvancedQueryKeepsItsVisualQueryThroughAnotherSave)
{
    request.Values.DataSource = QStringLiteral("DS");
    const QString code = QStringLiteral("<qvquery name=\"Mine\">SELECT 1</qvquery>");
    EXPECT_TRUE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        // The visual query is built before the switch to the advanced page, so Save has both to
        // store: the author's code and the tables behind it.
        AddFromTree(form, QStringLiteral("Orders"));
        AddFromTree(form, QStringLiteral("Customers"));
        form.Model().WorkArea().AddJoin(QStringLiteral("Orders"), QStringLiteral("CustomerID"),
                                        QStringLiteral("Customers"), QStringLiteral("ID"), false);
        form.Model().AddGridRow(QStringLiteral("Total"), QStringLiteral("Orders"));
        form.rbAdvanced->click();
        form.seAdvanced->setText(code);
        form.edQueryObject->setText(QStringLiteral("Mine"));
        form.btnSave->click();
        return std::nullopt;
    }));
    ASSERT_TRUE(request.Values.Advanced);

    // Reopened in advanced mode, the window holds the visual query, and the
    // next Save writes it again.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        QStringList boxes;
        QStringList joins;
        EXPECT_TRUE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
            EXPECT_EQ(form.ModeIndex(), 1);
            for (const TTableBox *box : form.Model().WorkArea().TableBoxes())
                boxes << box->GetTableName();
            // Written out as table.field=table.field, so one comparison covers both ends of the
            // join and their order.
            for (const auto &join : form.Model().WorkArea().Joins())
                joins << join->Box1->GetTableName() + QLatin1Char('.') + join->Field1 + QLatin1Char('=') +
                             join->Box2->GetTableName() + QLatin1Char('.') + join->Field2;
            form.btnSave->click();
            return std::nullopt;
        }));
        // The boxes come back in the order in which they were added.
        EXPECT_EQ(boxes, QStringList({QStringLiteral("Orders"), QStringLiteral("Customers")}));
        EXPECT_EQ(joins, QStringList{QStringLiteral("Orders.CustomerID=Customers.ID")});
        EXPECT_TRUE(request.Values.QueryDefinition.contains(QLatin1String("<tablepanel name=\"Orders\"")));
        EXPECT_TRUE(request.Values.QueryDefinition.contains(QLatin1String("<joinpanel table1=\"Orders\"")));
        EXPECT_TRUE(request.Values.Advanced);
        EXPECT_EQ(request.Values.AdvancedCode, code);
    }
}

TEST_F(QueryBuilderWindowTest, SaveOnAnEmptiedQueryAsksWhetherToRemoveIt)
{
    const QString question = QStringLiteral("You have modified this query and it is now empty.  Do you want to remove "
                                            "the query from this report?\n\n(This will not delete your fields, it "
                                            "will simply remove the query.)");
    struct TCase
    {
        const char *Name;
        bool Emptied; // the author took the stored query's only table out
        int Answer;
        bool Asked;
        int Result;
    };
    const TCase cases[] = {
        {"emptied, removal confirmed", true, mrOk, true, mrOk},
        {"emptied, removal cancelled", true, mrCancel, true, mrNone},
        // Nothing changed, nothing to take back.
        {"empty from the start", false, mrOk, false, mrCancel},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh request for each case, so the query stored for one does not reach the next.
        request = TQueryBuilderRequest();
        request.Values.DataSource = QStringLiteral("DS");
        if (c.Emptied)
            StoreCustomerQuery();
        shown.clear();
        // Starts at a value no case expects, so a window that did not open is noticed.
        int result = -1;
        QString sql = QStringLiteral("unchanged");
        const bool confirmed = Open(
            [&](TfrmQueryBuilder &form) -> std::optional<int> {
                if (c.Emptied)
                    form.Model().WorkArea().RemoveTable(
                        form.Model().WorkArea().FindTableBox(QStringLiteral("Customers")));
                form.btnSave->click();
                result = form.result();
                sql = form.Model().SqlText();
                // When Save was refused the form has no result, so the window is closed by Cancel
                // here. Otherwise the form's own result stands.
                return result == mrNone ? std::optional<int>(mrCancel) : std::nullopt;
            },
            [&](const TModalRequest &) -> std::optional<int> { return c.Answer; });
        // The question is put when the stored query was emptied, and not for a query that was
        // empty from the start.
        EXPECT_EQ(shown.contains(question), c.Asked);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(confirmed, c.Result == mrOk);
        // Confirming the removal stores an empty SQL text, which is how the report learns that the
        // query is gone.
        if (c.Result == mrOk) {
            EXPECT_EQ(request.Values.Sql, QString());
        } else {
            EXPECT_EQ(sql, QString()) << "the window stays on the query as it is";
        }
    }
}

TEST_F(QueryBuilderWindowTest, ChoosingAnotherServerAsksBeforeClearingTheTables)
{
    // The second server has to exist before the window opens and fills its server box.
    AddProfile(QStringLiteral("Other"));
    request.Values.DataSource = QStringLiteral("DS");
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        shown.clear();
        QString server;
        QString combo;
        int boxes = -1;
        EXPECT_FALSE(Open(
            [&](TfrmQueryBuilder &form) -> std::optional<int> {
                AddFromTree(form, QStringLiteral("Customers"));
                ChooseServer(form, QStringLiteral("Other"));
                server = form.ServerName;
                combo = form.dxDBServerCombo->CurrentServer();
                boxes = form.Model().WorkArea().TableBoxCount();
                return mrCancel;
            },
            [&](const TModalRequest &request) -> std::optional<int> {
                // The answer under test goes to this question alone; OK to the rest lets the
                // window open as usual.
                return request.Text.contains(QLatin1String("different PVX server")) ? answer : mrOk;
            }));
        EXPECT_TRUE(shown.contains(QStringLiteral(
            "You are trying to add a table from a different PVX server (Other) than the one you originally "
            "selected (Loop).  This will clear the tables you have already added.\n\nAre you sure you want to "
            "continue?")));
        // With No, the server stays Loop and the one table remains. With Yes, it becomes Other and
        // the work area is empty.
        EXPECT_EQ(server, answer == mrYes ? QStringLiteral("Other") : QStringLiteral("Loop"));
        // The server box has to agree with the window's own server name, also after the choice was
        // turned down.
        EXPECT_EQ(combo, server);
        EXPECT_EQ(boxes, answer == mrYes ? 0 : 1);
    }
}

TEST_F(QueryBuilderWindowTest, AServerWithoutMetadataIsNamedNotFullySupported)
{
    const QString warning = QStringLiteral("This server is not fully supported.  Although you will be able to create "
                                           "a query, you will not be able to retrieve meta information about the "
                                           "result set.");
    struct TCase
    {
        const char *Name;
        // No value leaves the server's normal reply in place.
        std::optional<TPVXTestReply> Commands;
        bool Warned;
    };
    const TCase cases[] = {
        {"every command", std::nullopt, false},
        {"no SQLMETADATA", TPVXTestReply::Entries({QStringLiteral("DSNINFO,TABLEINFO,COLUMNINFO")}), true},
        {"the question fails", TPVXTestReply::Bytes("-1:Unknown command"), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the reply set for the previous case would still be in force.
        db.ClearOverrides();
        if (c.Commands)
            db.SetOverride(QStringLiteral("SUPPORTEDCOMMANDS"), *c.Commands);
        shown.clear();
        bool opened = false;
        EXPECT_FALSE(Open([&](TfrmQueryBuilder &) -> std::optional<int> {
            opened = true;
            return mrCancel;
        }));
        // The warning informs and does not stop anything: the window opens in every case.
        EXPECT_TRUE(opened);
        EXPECT_EQ(shown.contains(warning), c.Warned) << shown.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(QueryBuilderWindowTest, AColumnTakenFromTheTreeIsSelectedInItsBoxAndAddedToTheGrid)
{
    request.Values.DataSource = QStringLiteral("DS");
    QString current;
    bool selected = false;
    QString gridColumn;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        AddFromTree(form, QStringLiteral("Customers"));
        TDataTree &tree = *form.Tree;
        // AddFromTree left the focus on the Customers node, so its columns can be reached from
        // here.
        PVirtualNode table = tree.FocusedNode();
        tree.ExpandNode(table);
        RunEvents();
        PVirtualNode column = tree.GetFirstChild(table);
        // Compared by its beginning, because the text of a column node may go on after the name.
        while (column && !tree.NodeText(column).startsWith(QLatin1String("Name")))
            column = tree.GetNextSibling(column);
        EXPECT_TRUE(column);
        if (!column)
            return mrCancel;
        // A column of a table not in the work area brings its table.
        form.Model().WorkArea().RemoveTable(form.Model().WorkArea().FindTableBox(QStringLiteral("Customers")));
        // The signal is the same as for a table; the focused node being a column is what makes the
        // difference.
        tree.SetFocusedNode(column);
        Q_EMIT tree.AddTableRequested();
        RunEvents();
        // Looked up anew, as the earlier box was removed and the table came back with a different
        // one.
        TTablePanel *box =
            form.Panel->WorkAreaPanel()->BoxPanel(form.Model().WorkArea().FindTableBox(QStringLiteral("Customers")));
        EXPECT_TRUE(box);
        if (box && box->FieldList()->currentItem()) {
            current = box->FieldList()->currentItem()->text();
            selected = box->FieldList()->currentItem()->isSelected();
        }
        // The grid had no rows before, so the column taken from the tree is in row 0.
        gridColumn = form.Model().Grid().Row(0).Column;
        return mrCancel;
    }));
    EXPECT_EQ(current, QStringLiteral("Name"));
    EXPECT_TRUE(selected);
    EXPECT_EQ(gridColumn, QStringLiteral("Name"));
}

// The report's parameters handed to the window, edited in its parameter box
// through the report's parameter editor.
class QueryParametersWindowTest : public QueryBuilderWindowTest
{
protected:
    // Runs after the base constructor has set up the server, and adds what the parameter editor
    // needs: the schema and an active report.
    QueryParametersWindowTest()
    {
        LoadShippedSchema();
        report = std::make_unique<TQVReport>(nullptr);
        SharedRegistry().OnGetActiveReport = [this] { return report.get(); };
    }
    ~QueryParametersWindowTest() override
    {
        // The hook captured this, so it is cleared while the fixture still exists, and before the
        // report it returns is destroyed.
        SharedRegistry().OnGetActiveReport = nullptr;
        report.reset();
        ClearElementRegistry(DTDElementList());
    }

    // The report's one parameter: CustID, an integer defaulting to 5.
    void SetReportParameters()
    {
        // Starts the list over, so it can be called again for each case and still leaves a single
        // parameter.
        parameters.clear();
        TXMLElement *parameter = report->GetReportElement(rkParameter, report->AddReportElement(rkParameter));
        SetElementAttribute(parameter, QStringLiteral("name"), QStringLiteral("CustID"));
        SetElementAttribute(parameter, QStringLiteral("class"), QStringLiteral("java.lang.Integer"));
        FindElementByName(QStringLiteral("defaultValueExpression"), parameter)->Text = QStringLiteral("5");
        // The list holds a clone, so the window works on elements apart from the report's own.
        parameters.push_back(CloneElement(parameter, {}, true));
        // The window reads its parameters from this list and writes them back to it on Save, which
        // is why tests check the list and not the report.
        request.Parameters = &parameters;
    }

    QStringList ParameterNames() const
    {
        QStringList names;
        for (const auto &parameter : parameters)
            names << OwnAttributeValue(parameter.get(), QStringLiteral("name"));
        return names;
    }

    // Answers the parameter editor with that name.
    static std::optional<int> NameInEditor(const TModalRequest &request, const QString &name)
    {
        auto *form = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog);
        // Any other modal is just confirmed.
        if (!form)
            return mrOk;
        qobject_cast<QLineEdit *>(form->ControlFor(QStringLiteral("name")))->setText(name);
        // Gives the parameter a class other than the integer it had.
        qobject_cast<QLineEdit *>(form->ControlFor(QStringLiteral("class")))->setText("java.lang.String");
        form->btnOK->click();
        return form->result() == mrOk ? mrOk : mrCancel;
    }

    std::unique_ptr<TQVReport> report;
    std::vector<std::unique_ptr<TXMLElement>> parameters;
};

TEST_F(QueryParametersWindowTest, TheBoxTakesTheReportsParametersWithTheirTypesAndDefaults)
{
    SetReportParameters();
    std::vector<TParameterEntry> entries;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        // Copied out of the model, because the window is gone when the checks run.
        entries = form.Model().WorkArea().ParameterBox()->ParameterEntries();
        return mrCancel;
    }));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, QStringLiteral("CustID"));
    // The SQL type is derived from the element's class, here java.lang.Integer, and the default
    // from the text of its expression.
    EXPECT_EQ(entries[0].SqlType, QStringLiteral("QV_SQL_INTEGER"));
    EXPECT_EQ(entries[0].DefaultValue, QStringLiteral("5"));
    // A cancelled window gives nothing back.
    EXPECT_EQ(ParameterNames(), QStringList{QStringLiteral("CustID")});
}

TEST_F(QueryParametersWindowTest, SavingAnUnchangedQueryKeepsParameterEditsAndClosesWithOk)
{
    // Saved once before any parameters are handed over, so the query itself is unchanged in each
    // of the cases below.
    StoreCustomerQuery();
    const QString storedSql = request.Values.Sql;
    ASSERT_FALSE(storedSql.isEmpty());
    struct TCase
    {
        const char *Name;
        // Works the panel directly. Where this opens the editor, the rule passed to Open names the
        // parameter Since.
        std::function<void(TParameterPanel &)> Edit;
        bool Confirmed;
        QStringList Names;
    };
    const TCase cases[] = {
        {"nothing edited", [](TParameterPanel &) {}, false, {QStringLiteral("CustID")}},
        {"a parameter added",
         [](TParameterPanel &box) { box.AddParameter(); },
         true,
         {QStringLiteral("CustID"), QStringLiteral("Since")}},
        {"a parameter renamed",
         [](TParameterPanel &box) {
             box.FieldList()->setCurrentRow(0);
             box.EditParameter();
         },
         true,
         {QStringLiteral("Since")}},
        {"a parameter deleted", [](TParameterPanel &box) { box.DeleteParameterEntry(0); }, true, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Undoes the edits of the previous case by starting from CustID again.
        SetReportParameters();
        const bool confirmed = Open(
            [&](TfrmQueryBuilder &form) -> std::optional<int> {
                c.Edit(*form.Panel->WorkAreaPanel()->ParameterPanel());
                form.btnSave->click();
                return std::nullopt;
            },
            [](const TModalRequest &request) { return NameInEditor(request, QStringLiteral("Since")); });
        // An unchanged query with no parameter edits closes as not confirmed. One edited parameter
        // is enough to make Save count.
        EXPECT_EQ(confirmed, c.Confirmed);
        EXPECT_EQ(ParameterNames(), c.Names);
        // The stored SQL must stay as it was in all four cases.
        EXPECT_EQ(request.Values.Sql, storedSql);
    }
}

} // namespace

namespace {

TEST_F(QueryBuilderWindowTest, WithoutADataSourceNothingIsTestedOrSaved)
{
    int testResult = -1;
    int saveResult = -1;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        EXPECT_EQ(form.cbSelectedDataSource->currentText(), QString());
        // Cleared inside the window, so that messages from the opening do not get into the exact
        // comparison below.
        shown.clear();
        // A valid SELECT is in place and marked as modified, so the missing data source is the one
        // reason left to refuse.
        form.Model().SetSqlText(QStringLiteral("SELECT Name FROM Customers"));
        form.Modified = true;
        form.btnTestQuery->click();
        testResult = form.result();
        form.btnSave->click();
        saveResult = form.result();
        return mrCancel;
    }));
    // One message for each button, in the order of the clicks.
    EXPECT_EQ(shown, QStringList({QStringLiteral("You must choose a datasource in order to execute a query."),
                                  QStringLiteral("You must first select a datasource in order to continue.")}));
    EXPECT_EQ(testResult, mrNone);
    EXPECT_EQ(saveResult, mrNone);
    // The refusal has to come before anything is sent, so the server must not have received a
    // statement.
    for (const TPVXTestRequest &r : server.Requests(QStringLiteral("DBFUNCS")))
        EXPECT_NE(r.Fields.value(1), QStringLiteral("SQLSTMNT"));
}

TEST_F(QueryBuilderWindowTest, RefreshingTheAdvancedCodeReplacesItOnlyWhenConfirmed)
{
    request.Values.DataSource = QStringLiteral("DS");
    const QString mine = QStringLiteral("<qvquery name=\"Mine\">SELECT 1</qvquery>");
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        shown.clear();
        QString code;
        bool edited = false;
        EXPECT_FALSE(Open(
            [&](TfrmQueryBuilder &form) -> std::optional<int> {
                AddFromTree(form, QStringLiteral("Customers"));
                form.Model().AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
                form.rbAdvanced->click();
                // Replaces the composed text with the author's own, which is the edit that a
                // refresh would erase.
                form.seAdvanced->setText(mine);
                form.acRefresh->trigger();
                code = form.seAdvanced->text();
                // Tells whether the window still regards the code as the author's own after the
                // refresh.
                edited = form.AdvancedEdited;
                return mrCancel;
            },
            [&](const TModalRequest &) -> std::optional<int> { return answer; }));
        EXPECT_TRUE(shown.contains(QStringLiteral(
            "This will refresh the Advanced code to reflect the current state of the Visual Query Builder and will "
            "erase all code that is currently there.  This cannot be undone.\n\nAre you sure you want to refresh "
            "the Advanced code?")));
        if (answer == mrNo) {
            EXPECT_EQ(code, mine);
            EXPECT_TRUE(edited);
        } else {
            // After Yes the text is composed from the visual query again, in the same form as on
            // the first switch to the page, and counts as not edited.
            EXPECT_TRUE(code.startsWith(QLatin1String("<qvquery name=\"ReportQuery\" datasource=\"DS\">\r\nSELECT")))
                << code.toStdString();
            EXPECT_FALSE(edited);
        }
    }
}

TEST_F(QueryBuilderWindowTest, AnUnreadableStoredQueryIsReportedAndTheWindowStillOpens)
{
    request.Values.ServerName = QStringLiteral("Loop");
    request.Values.DataSource = QStringLiteral("DS");
    // Well-formed XML whose root is not the expected querydef, so it can be parsed but not loaded
    // as a query.
    request.Values.QueryDefinition = QStringLiteral("<notaquery/>");
    bool opened = false;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        opened = true;
        // The data source does not depend on the stored definition and is selected all the same.
        EXPECT_EQ(form.cbSelectedDataSource->currentText(), QStringLiteral("DS"));
        return mrCancel;
    }));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shown.contains(QStringLiteral("The query could not be opened for editing due to an error.")))
        << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(QueryBuilderWindowTest, ADataSourceThatCannotBeOpenedEndsTheOpening)
{
    // Without a stored definition no replacement is offered for the missing data source, and the
    // opening ends with a message.
    request.Values.DataSource = QStringLiteral("Gone");
    bool opened = false;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &) -> std::optional<int> {
        opened = true;
        return mrCancel;
    }));
    EXPECT_FALSE(opened);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("Query builder could not be opened due to an error."));
}

TEST_F(QueryBuilderWindowTest, ChangedQueryOptionsAloneAreSaved)
{
    for (const int answer : {mrCancel, mrOk}) {
        SCOPED_TRACE(answer);
        // Both rounds start from a newly stored query without options.
        request = TQueryBuilderRequest();
        StoreCustomerQuery();
        const bool confirmed = Open(
            [&](TfrmQueryBuilder &form) -> std::optional<int> {
                // Opens the options dialog, which the rule below fills in and closes before the
                // click returns. Save then follows with nothing else changed.
                form.btnQueryAttributes->click();
                form.btnSave->click();
                return std::nullopt;
            },
            [&](const TModalRequest &request) -> std::optional<int> {
                // The value is entered in both rounds, so the dialog's answer alone decides
                // whether it is taken over.
                if (auto *form = dynamic_cast<TfrmQueryOptions *>(request.Dialog))
                    form->seMaxRows->setValue(100);
                return answer;
            });
        // Cancelled options leave nothing to save and the window closes as not confirmed. Accepted
        // ones are enough for Save and end up in the query definition.
        EXPECT_EQ(confirmed, answer == mrOk);
        EXPECT_EQ(request.Values.QueryDefinition.contains(QLatin1String("MaxRows=\"100\"")), answer == mrOk);
    }
}

TEST_F(QueryBuilderWindowTest, YesToTheDataSourceQuestionClearsTheTablesAndOpensTheOther)
{
    // A data source with a single table of its own, so its catalogue cannot be mistaken for that
    // of DS.
    db.AddDataSource(QStringLiteral("Small"), "CREATE TABLE Notes (ID INTEGER, Text TEXT);\n");
    request.Values.DataSource = QStringLiteral("DS");
    QString dataSource;
    int boxes = -1;
    QStringList catalogue;
    EXPECT_FALSE(Open(
        [&](TfrmQueryBuilder &form) -> std::optional<int> {
            AddFromTree(form, QStringLiteral("Customers"));
            ChooseDataSource(form, QStringLiteral("Small"));
            dataSource = form.DataSourceName;
            boxes = form.Model().WorkArea().TableBoxCount();
            // The catalogue must have been replaced along with the data source, with Notes in it
            // and none of the tables of DS.
            for (const TTableSource &table : form.Model().WorkArea().GetCatalogue())
                catalogue << table.TableName;
            return mrCancel;
        },
        [](const TModalRequest &request) -> std::optional<int> {
            return request.Text.contains(QLatin1String("different datasource")) ? mrYes : mrOk;
        }));
    EXPECT_EQ(dataSource, QStringLiteral("Small"));
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(catalogue, QStringList{QStringLiteral("Notes")});
}

} // namespace
