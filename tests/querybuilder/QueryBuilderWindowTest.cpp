// The query builder window opened through the model's slot on the loopback
// server: how it starts from a stored query, its two modes, Test Query and
// Save, and the layout it keeps.

#include "CorbentServerCombo.h"
#include "DataTree.h"
#include "DazurButton.h"
#include "FormAlternatePVXServer.h"
#include "FormQueryBuilder.h"
#include "QueryWidgetsFixture.h"
#include "ServerFixture.h"
#include "u_BetterWideComboBox.h"
#include "u_EditorControlHooks.h"
#include "u_QueryBuilderPanel.h"
#include "u_QueryGridView.h"
#include "u_QueryOptions.h"
#include "u_ReportItemUtils.h"
#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>

#include <numeric>

using namespace qv;
using namespace qv::test;

namespace {

class QueryBuilderWindowTest : public LoopbackServerTest
{
protected:
    QueryBuilderWindowTest()
    {
        db.AddDataSource(QStringLiteral("DS"));
        db.AddDataSource(QStringLiteral("DS2"));
        AddProfile(QStringLiteral("Loop"));
        SetSetting(siDefaultPVXServer, QStringLiteral("Loop"));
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
        Answer([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *form = dynamic_cast<TfrmQueryBuilder *>(request.Dialog)) {
                const std::optional<int> answer = inWindow(*form);
                return answer ? answer : std::optional<int>(form->result() == 0 ? mrCancel : form->result());
            }
            return other ? other(request) : std::optional<int>(mrOk);
        });
        return ShowQueryBuilder(request);
    }

    // Picks the data source and adds tables from the tree as double clicks
    // would.
    static void AddFromTree(TfrmQueryBuilder &form, const QString &table)
    {
        TDataTree &tree = *form.Tree;
        PVirtualNode root = tree.GetFirstChild(nullptr);
        PVirtualNode dataSource = tree.GetFirstChild(root);
        while (dataSource && tree.NodeText(dataSource) != form.cbSelectedDataSource->currentText())
            dataSource = tree.GetNextSibling(dataSource);
        ASSERT_TRUE(dataSource);
        tree.SetExpanded(dataSource, true);
        PVirtualNode tables = tree.GetFirstChild(dataSource);
        tree.SetExpanded(tables, true);
        RunEvents();
        PVirtualNode node = tree.GetFirstChild(tables);
        while (node && tree.NodeText(node) != table)
            node = tree.GetNextSibling(node);
        ASSERT_TRUE(node);
        tree.SetFocusedNode(node);
        Q_EMIT tree.AddTableRequested();
    }

    static void ChooseDataSource(TfrmQueryBuilder &form, const QString &name)
    {
        form.cbSelectedDataSource->setCurrentIndex(form.cbSelectedDataSource->findText(name));
        Q_EMIT form.cbSelectedDataSource->activated(form.cbSelectedDataSource->currentIndex());
    }

    TQueryBuilderRequest request;
    QStringList fields;
};

TEST_F(QueryBuilderWindowTest, WithoutProfilesTheWindowOpensOnTheAdvancedCode)
{
    Clean();
    request.Values.AdvancedCode = QStringLiteral("<qvquery name=\"Q\">SELECT 1</qvquery>");
    request.Values.QueryDefinition = QStringLiteral("<querydef/>");
    int mode = -1;
    QString code;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        mode = form.ModeIndex();
        code = form.seAdvanced->text();
        return mrCancel;
    }));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(code, request.Values.AdvancedCode);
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
            if (auto *form = dynamic_cast<TfrmAlternatePVXServer *>(request.Dialog))
                form->dxDBServerCombo->setCurrentIndex(-1);
            return mrOk;
        }));
    EXPECT_FALSE(windowShown);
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
    for (const int answer : {mrCancel, mrOk}) {
        shown.clear();
        bool replaced = false;
        const bool confirmed = Open(
            [&](TfrmQueryBuilder &form) -> std::optional<int> {
                replaced = form.DataSourceReplaced;
                EXPECT_EQ(form.cbSelectedDataSource->currentText(), QStringLiteral("DS2"));
                form.btnSave->click();
                return std::nullopt;
            },
            [&](const TModalRequest &request) -> std::optional<int> {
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
    bool editedAfterSwitch = true;
    EXPECT_TRUE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        AddFromTree(form, QStringLiteral("Customers"));
        form.Model().AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
        QueryOptions().MaxRows = 100;
        form.rbAdvanced->click();
        code = form.seAdvanced->text();
        editedAfterSwitch = form.AdvancedEdited;
        form.rbQueryBuilder->click();
        form.btnSave->click();
        return std::nullopt;
    }));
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
            stayed = form.result();
            return mrCancel;
        }));
        EXPECT_EQ(stayed, mrNone);
        EXPECT_EQ(fields.size(), 3 - (c.Message[0] == 's'));
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().contains(QLatin1String(c.Message))) << shown.last().toStdString();
    }
}

TEST_F(QueryBuilderWindowTest, AMetadataErrorIsShownAndTheQueryIsSavedAllTheSame)
{
    db.SetOverride(QStringLiteral("SQLMETADATA"), TPVXTestReply::Bytes("-1:No metadata here"));
    request.Values.DataSource = QStringLiteral("DS");
    request.FieldList = &fields;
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
    EXPECT_FALSE(request.Values.Sql.isEmpty());
}

TEST_F(QueryBuilderWindowTest, SavingEditedAdvancedCodeRemindsOfTheFieldsAndNeedsAVariable)
{
    request.Values.DataSource = QStringLiteral("DS");
    request.FieldList = &fields;
    EXPECT_TRUE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        form.rbAdvanced->click();
        form.seAdvanced->setText(QStringLiteral("<qvquery name=\"Mine\">SELECT 1</qvquery>"));
        form.edQueryObject->setText(QStringLiteral("  "));
        form.btnSave->click();
        EXPECT_EQ(form.result(), mrNone);
        form.edQueryObject->setText(QStringLiteral("Mine"));
        form.btnSave->click();
        return std::nullopt;
    }));
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2], QStringLiteral("You need to specify a valid query name in order to proceed."));
    EXPECT_TRUE(shown.last().startsWith(QLatin1String("The Quavindrel Report Builder is unable to automatically")));
    EXPECT_TRUE(request.Values.Advanced);
    EXPECT_EQ(request.Values.AdvancedCode, QStringLiteral("<qvquery name=\"Mine\">SELECT 1</qvquery>"));
    EXPECT_EQ(request.Values.ReturnVariable, QStringLiteral("Mine"));
    EXPECT_TRUE(fields.isEmpty());
}

TEST_F(QueryBuilderWindowTest, ACancelledPasswordPromptLeavesTheServerChosenAndItsTreeEmpty)
{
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
            return request.Title == QLatin1String("Prompt For Password") ? mrCancel : mrOk;
        }));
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
            AddFromTree(form, QStringLiteral("Customers"));
            ChooseDataSource(form, QStringLiteral("DS2"));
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
            form.Model().SetQueryType(QStringLiteral("Update Query"), QStringLiteral("Customers"));
            form.btnTestQuery->click();
            return mrCancel;
        },
        [&](const TModalRequest &request) -> std::optional<int> {
            if (request.Text.startsWith(QLatin1String("SELECT")))
                statements.push_back(request.Text);
            return mrOk;
        }));
    int sent = 0;
    for (const TPVXTestRequest &r : server.Requests(QStringLiteral("DBFUNCS")))
        sent += r.Fields.value(1) == QLatin1String("SQLSTMNT");
    EXPECT_EQ(sent, 1);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_FALSE(statements[0].contains(u'\n'));
    EXPECT_EQ(shown.last(),
              QStringLiteral("The statement was not run: only SELECT queries can be tested on the PVX server."));
}

TEST_F(QueryBuilderWindowTest, ATableDraggedFromTheTreeLandsWhereItIsDropped)
{
    request.Values.DataSource = QStringLiteral("DS");
    TDataTree otherTree;
    std::vector<bool> accepted;
    QStringList boxes;
    QRect placed;
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        form.show();
        AddFromTree(form, QStringLiteral("Customers"));
        TDataTree &tree = *form.Tree;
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
            accepted.push_back(event.isAccepted());
        };
        tree.SetFocusedNode(orders);
        const std::unique_ptr<QMimeData> own = tree.DragMimeData();
        enter(*own);
        enter(*otherTree.DragMimeData());
        tree.SetFocusedNode(orders->Parent->Parent);
        enter(*own);
        tree.SetFocusedNode(orders);
        QDropEvent drop(QPointF(300, 150), Qt::CopyAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &drop);
        RunEvents();
        for (const TTableBox *box : form.Model().WorkArea().TableBoxes())
            boxes << box->GetTableName();
        if (const TTableBox *box = form.Model().WorkArea().FindTableBox(QStringLiteral("Orders")))
            placed = box->Geometry();
        form.hide();
        return mrCancel;
    }));
    EXPECT_EQ(accepted, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Customers"), QStringLiteral("Orders")}));
    EXPECT_EQ(placed.topLeft(), QPoint(300, 150));
}

TEST_F(QueryBuilderWindowTest, ShownTheWindowFocusesTheGridOrTheAdvancedEditor)
{
    request.Values.DataSource = QStringLiteral("DS");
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
            form.Panel->Grid()->selectRow(1);
            form.show();
            focused = form.focusWidget();
            row = form.Panel->Grid()->currentIndex().row();
            for (const QLabel *label : {form.lblPVXServer, form.lblDatasourceForQuery})
                labelFonts << label->font().family() + QLatin1Char(' ') + QString::number(label->font().pointSize());
            for (const TDazurBitBtn *button : {form.btnAdd, form.btnEdit, form.btnDelete})
                glyphButtons += !button->Glyph().isNull() && button->text().isEmpty();
            EXPECT_EQ(focused, advanced ? static_cast<QWidget *>(form.seAdvanced) : form.Panel->Grid());
            form.hide();
            return mrCancel;
        }));
        if (!advanced) {
            EXPECT_EQ(row, 0);
        }
        EXPECT_EQ(labelFonts, QStringList(2, QStringLiteral("MS Sans Serif 8")));
        EXPECT_EQ(glyphButtons, 3);
    }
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
        EXPECT_EQ(form.tbQueryBuilder->actions().value(0), form.acRefresh);
        // The shared commands wake as the editor shows.
        EXPECT_TRUE(EditorHooks()->acExpressionBuilder->isEnabled());
        EditorHooks()->acExpressionBuilder->trigger();
        text = form.seAdvanced->text();
        EXPECT_EQ(form.tbQueryBuilder->actions().value(0), form.acRefresh);
        const QList<QAction *> actions = form.tbQueryBuilder->actions();
        EXPECT_EQ(std::count(actions.begin(), actions.end(), form.acRefresh), 1);
        // One separator follows it, however many hidden commands stand there.
        QList<QAction *> shown;
        for (QAction *action : actions)
            if (action->isVisible())
                shown << action;
        EXPECT_TRUE(shown.value(1) && shown.value(1)->isSeparator());
        EXPECT_EQ(shown.value(2), EditorHooks()->acCut);
        form.hide();
        return mrCancel;
    }));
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
        form.dxDBServerCombo->SetCurrentServer(longName);
        form.dxDBServerComboChange();
        form.show();
        RunEvents();
        TDataTree &tree = *form.Tree;
        const QRect cell = tree.GetDisplayRect(tree.GetFirstChild(nullptr), 0);
        const int textLeft = cell.left() + tree.iconSize().width() + TStringTree::TextMargin;
        form.ShowLongNameHint(QPoint(textLeft + 2, cell.center().y()));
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
    EXPECT_FALSE(Open([&](TfrmQueryBuilder &form) -> std::optional<int> {
        form.show();
        RunEvents();
        form.spTree->setSizes({0, 800});
        // The work area and the grid are never collapsed; their heights
        // are kept.
        QList<int> panes = form.Panel->Splitter()->sizes();
        const int total = std::accumulate(panes.begin(), panes.end(), 0);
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
    EXPECT_EQ(panes[0], 120);
    EXPECT_EQ(panes[1], 90);
    EXPECT_EQ(box, QRect(30, 40, 150, 120));
}

} // namespace
