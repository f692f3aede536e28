// A report's query built as a user builds it: the program's own start,
// Report ▸ Query on the store's server profile, a second profile added from
// the window, tables double-clicked out of the data source tree, fields
// picked, a parameter added, the query tested and saved; a second start
// finds the same query and leaves the report alone. Judged from the files.
// Then stored queries the builder opens: test values typed for a query's
// expressions, an option that is no number, a grid row without a column.

#include "CorbentServerCombo.h"
#include "DazurButton.h"
#include "FormConfigureXJPVX.h"
#include "LoopbackRunTest.h"
#include "PleaseWaitDialog.h"
#include "QueryParamsDialog.h"
#include "RecordsetBrowser.h"
#include "ReportEditingTest.h"
#include "spread.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_ParametersPanel.h"
#include "u_Paths.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
#include "u_QueryGrid.h"
#include "u_QueryModel.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"
#include "u_Text.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace qv;
using namespace qv::test;

namespace {

// Customers with the key CustomerID and the orders that point at them: the
// right join gives one row per order of a customer, three; a cross product
// would give nine.
constexpr const char *kRoadData = R"(
CREATE TABLE Customers (CustomerID INTEGER PRIMARY KEY, Name TEXT NOT NULL);
INSERT INTO Customers VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cid');
CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerID INTEGER, Total NUMERIC);
INSERT INTO Orders VALUES (10, 1, 50), (11, 1, 150), (12, 2, 1200);
)";

const QString kRoadDataSource = QStringLiteral("Road");

// What the window shows of its visual query.
struct TQueryView
{
    QStringList Boxes;
    QStringList Joins;
    QString Sql;
    QString Definition;
};

TQueryView ViewOf(TfrmQueryBuilder &form)
{
    TQueryView view;
    const TTableMap &map = form.Model().WorkArea();
    for (const TTableBox *box : map.TableBoxes())
        view.Boxes << box->GetTableName();
    for (const auto &join : map.Joins())
        view.Joins << join->Box1->GetTableName() + QLatin1Char('.') + join->Field1 + QStringLiteral(" = ") +
                          join->Box2->GetTableName() + QLatin1Char('.') + join->Field2;
    view.Sql = form.Model().SqlText();
    view.Definition = form.Model().SaveQueryDef();
    return view;
}

class QueryRoadTest : public test::TLoopbackRunTest
{
protected:
    void SetUp() override
    {
        TLoopbackRunTest::SetUp();
        db.AddDataSource(kRoadDataSource, kRoadData);
    }

    int Requests(const char *command) const
    {
        int count = 0;
        for (const test::TPVXTestRequest &request : server.Requests(QStringLiteral("DBFUNCS")))
            count += request.Fields.value(1) == QLatin1String(command);
        return count;
    }

    // The fields of the requests that ran a statement.
    std::vector<QStringList> StatementRequests() const
    {
        std::vector<QStringList> sent;
        for (const test::TPVXTestRequest &request : server.Requests(QStringLiteral("DBFUNCS")))
            if (request.Fields.value(1) == QLatin1String("SQLSTMNT"))
                sent.push_back(request.Fields);
        return sent;
    }

    // A report file whose query holds the visual query of that document
    // (on the road's data source) and its SQL.
    QString WriteStoredQueryReport(const QString &definition, const QString &sql)
    {
        TQueryFunctionValues values;
        values.QueryName = QStringLiteral("ReportQuery");
        values.ServerName = QStringLiteral("Loop");
        values.DataSource = kRoadDataSource;
        values.QueryDefinition = definition;
        values.Sql = sql;
        const QString text = QStringLiteral("<qvcomponent>\r\n<qvfunction name=\"GetReportXML\" output=\"no\">\r\n"
                                            "<qvsavecontent variable=\"XMLDocument\">\r\n<jasperReport name=\"Stored\">"
                                            "\r\n<detail><band height=\"20\"/></detail>\r\n</jasperReport>\r\n"
                                            "</qvsavecontent>\r\n</qvfunction>\r\n") +
                             WriteQueryFunction(values).join(QStringLiteral("\r\n")) +
                             QStringLiteral("\r\n</qvcomponent>\r\n");
        const QString plain = Folder + QStringLiteral("/stored.txt");
        QFile file(plain);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        const QString report = Folder + QStringLiteral("/stored.qvr");
        CopyAsReportFile(plain, report);
        return report;
    }

    // A stored select query on the road's data source: the grid's rows and
    // the options as the document holds them, and the SQL.
    static QString Definition(const QString &gridLines, const QString &options, const QString &sql)
    {
        return QStringLiteral("<querydef type=\"Select Query\" table=\"\" datasource=\"%1\" pvxserver=\"Loop\" "
                              "isadvanced=\"0\" variable=\"ReportQuery\">\r\n<tablemap>\r\n</tablemap>\r\n"
                              "<querygrid rows=\"1\">%2</querygrid>\r\n<generatedsql>%3</generatedsql>\r\n"
                              "<queryoptions %4></queryoptions>\r\n</querydef>")
            .arg(kRoadDataSource, gridLines, sql, options);
    }

    static void OpenQuery(TfrmQVReportBuilder &w)
    {
        ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miReport")),
                      w.Action(QStringLiteral("acReportQuery")));
    }

    // The rows the recordset browser shows, cells joined by "|".
    static QStringList BrowserRows(TfrmRecordsetBrowser &browser)
    {
        QStringList rows;
        const TRecordsetModel &model = *browser.Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model.columnCount(); ++column)
                cells << model.data(model.index(row, column)).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
};

TEST_F(QueryRoadTest, AQueryBuiltTestedAndSavedInTheBuilderIsWhatTheReopenedReportShows)
{
    const QString file = Folder + QStringLiteral("/query.qvr");
    // The fixture's stored query names a server this run has no profile of:
    // the road starts from the same report without it, kept as report files
    // are, which Save writes over in place.
    const QString source = Folder + QStringLiteral("/lists.qvr");
    QFile fixture(test::FixturesFolder() + QStringLiteral("/reports/lists.qvr"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    const qsizetype queryFrom = bytes.indexOf("<qvquery ");
    const qsizetype queryTo = bytes.indexOf("</qvquery>");
    ASSERT_TRUE(queryFrom >= 0 && queryTo > queryFrom);
    bytes.remove(queryFrom, queryTo + qsizetype(sizeof("</qvquery>")) - 1 - queryFrom);
    QFile copy(source);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
    copy.close();
    ASSERT_NO_FATAL_FAILURE(CopyAsReportFile(source, file));
    const auto openQuery = [](TfrmQVReportBuilder &w) {
        ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miReport")),
                      w.Action(QStringLiteral("acReportQuery")));
    };

    // First start: the query built, tested and saved, then the report.
    QString openedOn;
    QStringList combo;
    int tableLists = -1;
    int columnLists = -1;
    TQueryView built;
    QStringList shownRows;
    QString testedStatement;
    TRun first;
    first.Answer = [&](const TModalRequest &request) {
        if (auto *profile = dynamic_cast<TfrmConfigureXJPVX *>(request.Dialog)) {
            profile->show();
            QTest::keyClicks(profile->edDescription, QStringLiteral("Loop2"));
            QTest::keyClicks(profile->edHostName, QStringLiteral("127.0.0.1"));
            profile->edPort->selectAll();
            QTest::keyClicks(profile->edPort, QString::number(server.Port()));
            QTest::keyClicks(profile->edPVXPassword, QStringLiteral("pw"));
            Click(profile->btnOK);
            return profile->result();
        }
        if (auto *browser = dynamic_cast<TfrmRecordsetBrowser *>(request.Dialog)) {
            shownRows = BrowserRows(*browser);
            testedStatement = request.Title;
            return int(mrOk);
        }
        if (const std::optional<int> answer = test::ConfirmItemDialog(request, QStringLiteral("Region")))
            return *answer;
        auto *found = dynamic_cast<TfrmQueryBuilder *>(request.Dialog);
        if (!found)
            return int(mrOk);
        TfrmQueryBuilder &form = *found;
        form.show();
        openedOn = form.dxDBServerCombo->CurrentServer();

        // A second profile from the combo's last item, then back to the first.
        form.dxDBServerCombo->setFocus();
        QTest::keyClick(form.dxDBServerCombo, Qt::Key_End);
        for (int i = 0; i < form.dxDBServerCombo->count(); ++i)
            combo << form.dxDBServerCombo->itemText(i);
        QTest::keyClick(form.dxDBServerCombo, Qt::Key_Up);

        // Customers, then Orders, out of the tree.
        const bool added = AddTables(form, kRoadDataSource, {QStringLiteral("Customers"), QStringLiteral("Orders")});
        EXPECT_TRUE(added);
        if (!added)
            return int(mrCancel);
        tableLists = Requests("TABLEINFO");
        columnLists = Requests("COLUMNINFO");

        // Fields and a parameter; the query tested, then saved.
        PickField(form, QStringLiteral("Customers"), QStringLiteral("Name"));
        PickField(form, QStringLiteral("Orders"), QStringLiteral("Total"));
        Click(form.Panel->WorkAreaPanel()->ParameterPanel()->AddButton());
        Click(form.btnTestQuery);
        built = ViewOf(form);
        Click(form.btnSave);
        return form.result();
    };
    first.Steps = {openQuery, [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); }, Exit};
    server.ClearRequests();
    EXPECT_EQ(Start({file}, first), 0);

    // The window, the profile dialog, the parameter editor and the rows; no
    // message on the way.
    EXPECT_EQ(WithoutWaits(first.Shown), (QStringList{QStringLiteral("Query Builder"), QString(),
                                                      QStringLiteral("Add Parameter"), testedStatement}));
    EXPECT_EQ(openedOn, QStringLiteral("Loop"));
    EXPECT_EQ(combo,
              (QStringList{QStringLiteral("Loop"), QStringLiteral("Loop2"), QStringLiteral("Add PVX Server...")}));
    EXPECT_EQ(tableLists, 1);
    EXPECT_EQ(columnLists, 2);
    EXPECT_EQ(built.Boxes, (QStringList{QStringLiteral("Customers"), QStringLiteral("Orders")}));
    EXPECT_EQ(built.Joins, QStringList{QStringLiteral("Customers.CustomerID = Orders.CustomerID")});
    // The statement went out on one line, and the browser showed SQLite's
    // own rows of it: one per order of a customer.
    const std::vector<QStringList> sent = StatementRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].join(QString()).contains(u'\n'));
    EXPECT_FALSE(sent[0].join(QString()).contains(u'\r'));
    EXPECT_EQ(shownRows, db.Rows(kRoadDataSource, testedStatement));
    EXPECT_EQ(shownRows,
              (QStringList{QStringLiteral("Ann|50"), QStringLiteral("Ann|150"), QStringLiteral("Bob|1200")}));

    // Second start: the same query, and Save without a change leaves the
    // report as it was.
    TQueryView reopened;
    QStringList reopenedRows;
    int reopenedResult = -1;
    bool modified = true;
    TRun second;
    second.Answer = [&](const TModalRequest &request) {
        if (auto *browser = dynamic_cast<TfrmRecordsetBrowser *>(request.Dialog)) {
            reopenedRows = BrowserRows(*browser);
            return int(mrOk);
        }
        auto *found = dynamic_cast<TfrmQueryBuilder *>(request.Dialog);
        if (!found)
            return int(mrOk);
        found->show();
        reopened = ViewOf(*found);
        Click(found->btnTestQuery);
        Click(found->btnSave);
        reopenedResult = found->result();
        return reopenedResult;
    };
    second.Steps = {openQuery, [&modified](TfrmQVReportBuilder &) { modified = ActiveReport()->IsModified(); }, Exit};
    EXPECT_EQ(Start({file}, second), 0);
    // No question either when the program ends.
    EXPECT_EQ(WithoutWaits(second.Shown),
              (QStringList{QStringLiteral("Query Builder - ReportQuery"), testedStatement}));
    EXPECT_EQ(reopened.Boxes, built.Boxes);
    EXPECT_EQ(reopened.Joins, built.Joins);
    EXPECT_EQ(reopened.Sql, built.Sql);
    EXPECT_EQ(reopenedRows, shownRows);
    EXPECT_EQ(reopenedResult, int(mrCancel));
    EXPECT_FALSE(modified);

    // From the files: the query function with the SQL and a definition that
    // loads into a bare model as the same query, the result columns as
    // fields and both parameters; the store holds the added profile.
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    TXMLDocument document;
    const std::unique_ptr<TQVReport> saved(OpenReportFile(document, file, nullptr, nullptr));
    ASSERT_NE(saved, nullptr);
    TQueryFunctionValues values;
    ReadQueryFunction(saved->GetQueryLines().join(QStringLiteral("\r\n")), values);
    EXPECT_EQ(values.ServerName, QStringLiteral("Loop"));
    EXPECT_EQ(values.DataSource, kRoadDataSource);
    EXPECT_FALSE(values.Advanced);
    EXPECT_EQ(ReadGeneratedSql(values.QueryDefinition), built.Sql);
    for (const QString &line : SplitLines(built.Sql))
        EXPECT_TRUE(saved->QueryXml().contains(line)) << line.toStdString();
    const auto profile = std::make_shared<TServerRecord>(Profile(QStringLiteral("Loop")));
    TQueryModel bare;
    bare.setServerRecord(profile);
    QString userName;
    QString password;
    QStringList loadMessages;
    {
        const test::TScopedResponder wait([&loadMessages](const TModalRequest &request) -> std::optional<int> {
            if (qobject_cast<TfrmPleaseWaitDialog *>(request.Dialog))
                return std::nullopt;
            loadMessages << request.Text;
            return mrOk;
        });
        ASSERT_TRUE(bare.LoadQueryDef(values.QueryDefinition, userName, kRoadDataSource, true, password));
    }
    EXPECT_TRUE(loadMessages.isEmpty()) << loadMessages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bare.SaveQueryDef(), built.Definition);
    EXPECT_EQ(bare.SqlText(), built.Sql);
    EXPECT_EQ(ElementNames(*saved, rkField), (QStringList{QStringLiteral("Name"), QStringLiteral("Total")}));
    EXPECT_EQ(ElementNames(*saved, rkParameter), (QStringList{QStringLiteral("Year"), QStringLiteral("Region")}));
    QFile store(RegistryFilePath(HKEY_CURRENT_USER));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll().contains("Loop2"));
}

// A report whose query an older version stored (the query tag holding the
// builder's definition, its options as the tag's attributes): the builder
// shows that query, Save without a change leaves the report's query as it
// was, and a change is saved in the current form with every option.
TEST_F(QueryRoadTest, AnOlderStoredQueryShowsInTheBuilderAndStaysUntilTheAuthorChangesIt)
{
    const QString file = Folder + QStringLiteral("/older.qvr");
    ASSERT_NO_FATAL_FAILURE(
        CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/older-query.qvr"), file));
    const auto openQuery = [](TfrmQVReportBuilder &w) {
        ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miReport")),
                      w.Action(QStringLiteral("acReportQuery")));
    };
    const QString options = QStringLiteral(" username=\"dom\\reader\" password=\"secret\" MaxRows=\"500\" "
                                           "BlockFactor=\"10\" Timeout=\"30\" cachedafter=\"01/02/2024\" "
                                           "cachedwithin=\"#CreateTimeSpan(0,1,30,0)#\"");

    std::vector<TQueryView> shown;
    QStringList shownOptions;
    QList<int> results;
    QString before;
    QString afterUnchanged;
    bool modifiedAfterUnchanged = true;
    TRun run;
    run.Answer = [&](const TModalRequest &request) {
        auto *found = dynamic_cast<TfrmQueryBuilder *>(request.Dialog);
        if (!found)
            return int(mrOk);
        TfrmQueryBuilder &form = *found;
        form.show();
        shown.push_back(ViewOf(form));
        shownOptions << QueryOptionAttributes(QueryOptions());
        // The second time the author adds a column before saving.
        if (shown.size() == 2)
            PickField(form, QStringLiteral("Customers"), QStringLiteral("CustomerID"));
        Click(form.btnSave);
        results << form.result();
        return form.result();
    };
    run.Steps = {[&before](TfrmQVReportBuilder &) { before = ActiveReport()->QueryXml(); },
                 openQuery,
                 [&](TfrmQVReportBuilder &) {
                     afterUnchanged = ActiveReport()->QueryXml();
                     modifiedAfterUnchanged = ActiveReport()->IsModified();
                 },
                 openQuery,
                 [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); },
                 Exit};
    EXPECT_EQ(Start({file}, run), 0);

    // Both times the stored query, and no message on the way.
    EXPECT_EQ(WithoutWaits(run.Shown), (QStringList{QStringLiteral("Query Builder - ReportQuery"),
                                                    QStringLiteral("Query Builder - ReportQuery")}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Boxes, QStringList{QStringLiteral("Customers")});
    EXPECT_EQ(shown[0].Sql, QStringLiteral("SELECT Customers.Name\r\nFROM Customers"));
    EXPECT_EQ(shownOptions, (QStringList{options, options}));
    // Unchanged: nothing to take back, the query as it was.
    EXPECT_EQ(results, (QList<int>{int(mrCancel), int(mrOk)}));
    EXPECT_TRUE(before.contains(QLatin1String("<querydefinition"))) << before.toStdString();
    EXPECT_EQ(afterUnchanged, before);
    EXPECT_FALSE(modifiedAfterUnchanged);

    // Changed: the current form, the options in the query tag and in the
    // definition, the new column in the SQL and among the fields.
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    TXMLDocument document;
    const std::unique_ptr<TQVReport> saved(OpenReportFile(document, file, nullptr, nullptr));
    ASSERT_NE(saved, nullptr);
    const QString query = saved->QueryXml();
    EXPECT_FALSE(query.contains(QLatin1String("querydefinition"))) << query.toStdString();
    EXPECT_TRUE(query.contains(QStringLiteral("<qvquery name=\"ReportQuery\" datasource=\"Road\"") + options + u'>'))
        << query.toStdString();
    TQueryFunctionValues older;
    ReadQueryFunction(before, older);
    EXPECT_FALSE(older.OptionAttributes.isEmpty());
    TQueryFunctionValues values;
    ReadQueryFunction(query, values);
    EXPECT_EQ(values.ServerName, QStringLiteral("Loop"));
    EXPECT_EQ(values.DataSource, kRoadDataSource);
    EXPECT_TRUE(values.QueryDefinition.startsWith(QLatin1String("<querydef"))) << values.QueryDefinition.toStdString();
    EXPECT_EQ(values.OptionAttributes, older.OptionAttributes);
    EXPECT_TRUE(values.Sql.contains(QLatin1String("CustomerID"))) << values.Sql.toStdString();
    EXPECT_EQ(ElementNames(*saved, rkField), (QStringList{QStringLiteral("Name"), QStringLiteral("CustomerID")}));
}

TEST_F(QueryRoadTest, ATestValueIsTestedAsTheDateOrTimeItsFormulaNamesAndAnUnreadableOneIsNeverSent)
{
    const QString file = WriteStoredQueryReport(Definition(QString(), QString(), QStringLiteral("SELECT '#At#' AS At")),
                                                QStringLiteral("SELECT '#At#' AS At"));
    QStringList refusals;
    QStringList typed;
    QStringList shownRows;
    QString sentStatement;
    TRun run;
    run.Answer = [&](const TModalRequest &request) {
        if (auto *browser = dynamic_cast<TfrmRecordsetBrowser *>(request.Dialog)) {
            shownRows = BrowserRows(*browser);
            sentStatement = request.Title;
            return int(mrOk);
        }
        if (auto *values = dynamic_cast<TfrmQueryParamsDialog *>(request.Dialog)) {
            values->show();
            TSpread &grid = *values->Grid;
            // The comma form is no time: Run says so and sends nothing; the
            // colon form is one.
            for (const QString &value : {QStringLiteral("@time(13,05,00)"), QStringLiteral("@time(13:05:00)")}) {
                grid.setCurrentIndex(grid.model()->index(1, 1));
                grid.model()->setData(grid.currentIndex(), value);
                Click(values->btnRun);
                typed << grid.Cells(1, 1) + QLatin1Char('|') +
                             grid.model()->data(grid.model()->index(1, 1), Qt::ToolTipRole).toString();
                if (values->result() == mrOk)
                    break;
            }
            return values->result() == mrOk ? int(mrOk) : int(mrCancel);
        }
        if (auto *form = dynamic_cast<TfrmQueryBuilder *>(request.Dialog)) {
            form->show();
            Click(form->btnTestQuery);
            Click(form->btnCancel);
            return form->result();
        }
        if (request.Text.contains(QLatin1String("is no time")))
            refusals << request.Text;
        return int(mrOk);
    };
    run.Steps = {OpenQuery, Exit};
    EXPECT_EQ(Start({file}, run), 0);

    const QString reason =
        QStringLiteral("\"@time(13,05,00)\" is no time: write @time( with the hours, minutes and "
                       "seconds separated by colons, and a closing parenthesis, as @time(13:05:00).");
    EXPECT_EQ(refusals, QStringList{reason});
    EXPECT_EQ(typed, (QStringList{QStringLiteral("@time(13,05,00)|") + reason, QStringLiteral("13:05:00|")}));
    EXPECT_EQ(sentStatement, QStringLiteral("SELECT '13:05:00' AS At"));
    EXPECT_EQ(shownRows, QStringList{QStringLiteral("13:05:00")});
}

TEST_F(QueryRoadTest, AStoredOptionThatIsNoNumberStopsTheOpeningWithTheReason)
{
    const QString file = WriteStoredQueryReport(
        Definition(QString(), QStringLiteral("MaxRows=\"many\""), QStringLiteral("SELECT Name FROM Customers")),
        QStringLiteral("SELECT Name FROM Customers"));
    bool builderShown = false;
    QString before, after;
    TRun run;
    run.Answer = [&](const TModalRequest &request) {
        if (auto *form = dynamic_cast<TfrmQueryBuilder *>(request.Dialog)) {
            builderShown = true;
            Click(form->btnCancel);
            return form->result();
        }
        return int(mrOk);
    };
    run.Steps = {[&before](TfrmQVReportBuilder &w) {
                     before = ActiveReport()->QueryXml();
                     OpenQuery(w);
                 },
                 [&after](TfrmQVReportBuilder &) { after = ActiveReport()->QueryXml(); }, Exit};
    EXPECT_EQ(Start({file}, run), 0);

    EXPECT_FALSE(builderShown);
    const QStringList shown = WithoutWaits(run.Shown);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString &text) {
        return text.contains(QLatin1String("'many' is not a valid integer value"));
    })) << shown.join(u'|').toStdString();
    EXPECT_EQ(after, before);
}

TEST_F(QueryRoadTest, AStoredGridRowWithoutAColumnKeepsItsPlaceInTheGrid)
{
    const QString file =
        WriteStoredQueryReport(Definition(QStringLiteral("<gridline col3=\"Customers\" col2=\"Who\"/>"
                                                         "<gridline col1=\"Name\" col3=\"Customers\" col4=\"YES\"/>"),
                                          QString(), QStringLiteral("SELECT Name FROM Customers")),
                               QStringLiteral("SELECT Name FROM Customers"));
    QStringList columns;
    TRun run;
    run.Answer = [&](const TModalRequest &request) {
        if (auto *form = dynamic_cast<TfrmQueryBuilder *>(request.Dialog)) {
            form->show();
            const TQueryGridModel &grid = form->Model().Grid();
            for (int row = 0; row < grid.RowCount(); ++row)
                columns << grid.Row(row).Column;
            Click(form->btnCancel);
            return form->result();
        }
        return int(mrOk);
    };
    run.Steps = {OpenQuery, Exit};
    EXPECT_EQ(Start({file}, run), 0);

    // The row without a column stays an empty row before Name; the grid's
    // own empty row follows.
    EXPECT_EQ(columns, (QStringList{QString(), QStringLiteral("Name"), QString()}));
}

} // namespace
