// The recordset browser over the SQLite-backed test server.

#include "RecordsetBrowser.h"
#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "SqliteDBFuncs.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::TPVXTestReply;
using qv::test::TPVXTestServer;
using qv::test::TSqliteDBFuncs;

namespace {

// The grid as rows of cells joined by "|", the header first.
QStringList GridText(const TfrmRecordsetBrowser &form)
{
    const QAbstractItemModel &model = *form.vsGridResults->model();
    QStringList rows;
    QStringList header;
    for (int column = 0; column < model.columnCount(); ++column)
        header << model.headerData(column, Qt::Horizontal).toString();
    rows << header.join(QLatin1Char('|'));
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.data(model.index(row, column)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TEST(RecordsetGridTest, RowsFitTheColumnsOfEntryZero)
{
    struct
    {
        const char *Name;
        QStringList Entries;
        QStringList Grid;
    } cases[] = {
        {"no entries", {}, {""}},
        {"columns only", {"a,b"}, {"a|b"}},
        {"a last empty name adds no column", {"a,b,", "1,2,3"}, {"a|b", "1|2"}},
        {"long and short rows",
         {"a,\"b c\"", "1,2,3", "4", "\"x, y\",\"say \"\"hi\"\"\""},
         {"a|b c", "1|2", "4|", "x, y|say \"hi\""}},
    };
    const auto form = CreateForm<TfrmRecordsetBrowser>();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        form->ShowEntries(c.Entries);
        EXPECT_EQ(GridText(*form), c.Grid);
        EXPECT_EQ(form->vsGridResults->horizontalHeader()->isHidden(), c.Entries.isEmpty());
        for (int column = 0; column < form->Model()->columnCount(); ++column) {
            EXPECT_GE(form->vsGridResults->columnWidth(column), 50);
            EXPECT_EQ(form->Model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole),
                      form->Model()->headerData(column, Qt::Horizontal));
        }
    }
}

TEST(RecordsetGridTest, TableStatementsQuoteNamesWithBlanks)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Orders", "SELECT * FROM Orders"},
        {"dbo.Orders", "SELECT * FROM dbo.Orders"},
        {"Order Details", "SELECT * FROM \"Order Details\""},
        {"dbo.Order Details", "SELECT * FROM \"dbo\".\"Order Details\""},
        {"dbo.Say \"hi\".x", "SELECT * FROM \"dbo\".\"Say \"\"hi\"\".x\""},
    };
    for (const auto &[name, statement] : cases)
        EXPECT_EQ(TableRecordsStatement(QString::fromUtf8(name)), QString::fromUtf8(statement)) << name;
}

class RecordsetBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Host = QStringLiteral("127.0.0.1");
        m_profile.Port = m_server.Port();
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        m_db.AddDataSource(QStringLiteral("ds"));
    }

    TPVXTestServer m_server;
    TSqliteDBFuncs m_db{m_server};
    TServerRecord m_profile;
    QStringList m_boxes;
    QStringList m_modalGrid;
    test::TScopedResponder m_responder{[this](const TModalRequest &request) {
        if (auto *form = qobject_cast<TfrmRecordsetBrowser *>(request.Dialog))
            m_modalGrid = GridText(*form);
        else
            m_boxes << request.Text;
        return std::optional<int>(mrOk);
    }};
};

TEST_F(RecordsetBrowserTest, TablesWithBlanksReturnTheirRows)
{
    struct
    {
        const char *Table;
        QStringList Grid;
    } cases[] = {
        {"Order Details", {"OrderID|ProductID|Quantity", "10|100|1", "12|101|3", "12|999|1"}},
        {"dbo.Order Details", {"OrderID|ProductID|Quantity", "20|100|5", "21|101|7", "21|100|2"}},
    };
    std::vector<QPointer<TfrmRecordsetBrowser>> open;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Table);
        TfrmRecordsetBrowser *form = ShowTableRecords(m_profile, QStringLiteral("ds"), QString::fromUtf8(c.Table));
        ASSERT_NE(form, nullptr) << m_boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.Table));
        EXPECT_EQ(GridText(*form), c.Grid);
        open.emplace_back(form);
    }
    // Both stay open with their own grids; closing frees each.
    ASSERT_TRUE(open[0] && open[1]);
    EXPECT_NE(GridText(*open[0]), GridText(*open[1]));
    for (const QPointer<TfrmRecordsetBrowser> &form : open)
        form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open[0] || open[1]);
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(RecordsetBrowserTest, AFailingStatementShowsItsErrorAndNoWindow)
{
    const int windows = int(QApplication::topLevelWidgets().size());
    EXPECT_EQ(ShowTableRecords(m_profile, QStringLiteral("ds"), QStringLiteral("Missing Table")), nullptr);
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("no such table: Missing Table")});
    m_boxes.clear();
    ShowQueryRecords(m_profile, QStringLiteral("ds"), QStringLiteral("UPDATE Orders SET Total = 0"));
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral(
                           "Unable to retrieve metadata for queries that are not \"Select\" statements.")});
    EXPECT_TRUE(m_modalGrid.isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
}

TEST_F(RecordsetBrowserTest, AQueryShowsItsRowsModally)
{
    ShowQueryRecords(m_profile, QStringLiteral("ds"),
                     QStringLiteral("SELECT Name, Age FROM Customers WHERE Age < 18 ORDER BY Age"));
    EXPECT_EQ(m_modalGrid, (QStringList{"Name|Age", "Cid|15", "Bob|17"}));
    EXPECT_TRUE(m_boxes.isEmpty());
}

} // namespace
