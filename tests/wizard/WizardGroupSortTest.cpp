// The group fields of a generated report become the first sort keys of its
// visual query, read and written through a query model on the loopback
// server.

#include "ReportTestSupport.h"
#include "ServerFixture.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
#include "u_QueryModel.h"
#include "u_WizardGenerator.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using G = TGridColumn;
const QString kSource = QStringLiteral("Sample");

class GroupSort : public test::LoopbackServerTest
{
protected:
    GroupSort()
    {
        db.AddDataSource(kSource);
        AddProfile(QStringLiteral("Loopback"));
    }

    // The report's query function over the model's query.
    void Store(const TQueryModel &model)
    {
        TQueryFunctionValues values;
        values.QueryName = QStringLiteral("ReportQuery");
        values.ServerName = QStringLiteral("Loopback");
        values.DataSource = kSource;
        values.QueryDefinition = model.SaveQueryDef();
        values.Sql = model.SqlText();
        Report.SetQueryXml(WriteQueryFunction(values).join(QStringLiteral("\r\n")));
    }
    // The statement the stored definition and the function's query hold;
    // empty when they differ.
    QString StoredSql() const
    {
        const QString sql = ReadGeneratedSql(Stored().QueryDefinition);
        return Report.QueryXml().contains(sql) ? sql : QString();
    }
    TQueryFunctionValues Stored() const
    {
        TQueryFunctionValues values;
        ReadQueryFunction(Report.QueryXml(), values);
        return values;
    }
    // "column:order:type" of every sorted row of the stored definition.
    std::string SortedRows()
    {
        TQueryModel model;
        model.setServerRecord(ServerRecordManager()->GetRecord(0));
        QString user;
        QString password;
        EXPECT_TRUE(model.LoadQueryDef(Stored().QueryDefinition, user, kSource, true, password));
        QStringList rows;
        for (const TQueryGridRow &row : model.Grid().Rows())
            if (row.SortOrder > 0)
                rows << QStringLiteral("%1:%2:%3").arg(row.Column).arg(row.SortOrder).arg(row.SortType);
        rows.sort();
        return rows.join(QLatin1Char(' ')).toStdString();
    }
    std::unique_ptr<TQueryModel> Model(const QStringList &tables)
    {
        auto model = std::make_unique<TQueryModel>();
        model->setServerRecord(ServerRecordManager()->GetRecord(0));
        QString user;
        QString password;
        EXPECT_TRUE(model->SetDataSource(kSource, user, true, password));
        for (const QString &table : tables)
            model->WorkArea().AddTable(table, true);
        return model;
    }

    TQVReport Report{nullptr};
};

TEST_F(GroupSort, OneTableSortsByTheGroupFieldsFirst)
{
    std::unique_ptr<TQueryModel> model = Model({QStringLiteral("Orders")});
    model->AddGridRow(QStringLiteral("OrderID"), QStringLiteral("Orders"));
    const int total = model->AddGridRow(QStringLiteral("Total"), QStringLiteral("Orders"));
    model->Grid().SetCellText(total, G::SortType, QStringLiteral("Descending"));
    model->Grid().SetCellText(total, G::SortOrder, QStringLiteral("1"));
    Store(*model);

    AddGroupOrderBy(&Report, {QStringLiteral("CustomerID")});
    const QString sql = StoredSql();
    EXPECT_TRUE(sql.endsWith(QLatin1String("\r\nORDER BY  CustomerID, Total DESC"))) << sql.toStdString();
    // The new row sorts first; the old one moves behind it.
    EXPECT_EQ(SortedRows(), "CustomerID:1:Ascending Total:2:Descending");
    // SQLite puts the customer without one first, then each customer's
    // orders by falling total.
    EXPECT_EQ(db.Rows(kSource, sql).join(QLatin1Char(' ')).toStdString(), "14|500 11|150 10|50 12|1200 15|30 13|80");
}

TEST_F(GroupSort, TwoTablesQualifyAndQuoteTheKeys)
{
    std::unique_ptr<TQueryModel> model = Model({QStringLiteral("Orders"), QStringLiteral("My Table")});
    model->WorkArea().AddJoin(QStringLiteral("Orders"), QStringLiteral("OrderID"), QStringLiteral("My Table"),
                              QStringLiteral("Order Id"), false);
    model->AddGridRow(QStringLiteral("Total"), QStringLiteral("Orders"));
    model->AddGridRow(QStringLiteral("Note"), QStringLiteral("My Table"));
    Store(*model);

    AddGroupOrderBy(&Report, {QStringLiteral("Order Id"), QStringLiteral("Missing"), QStringLiteral("Total")});
    const QString sql = StoredSql();
    // A field no table holds is left out of the clause.
    EXPECT_TRUE(sql.endsWith(QLatin1String("\r\nORDER BY  [My Table].[Order Id], Orders.Total"))) << sql.toStdString();
    EXPECT_EQ(SortedRows(), "Missing:2:Ascending Order Id:1:Ascending Total:3:Ascending");
    // The inner join keeps order 11 only; the qualified, quoted keys run.
    EXPECT_EQ(db.Rows(kSource, sql).join(QLatin1Char(' ')).toStdString(), "150|eleven");
}

// A group field already sorted at its group's position keeps its row; only
// the fields that take a new position push the other sorted rows back.
TEST_F(GroupSort, AFieldSortedAtItsPositionKeepsItsRow)
{
    std::unique_ptr<TQueryModel> model = Model({QStringLiteral("Orders")});
    const int customer = model->AddGridRow(QStringLiteral("CustomerID"), QStringLiteral("Orders"));
    model->Grid().SetCellText(customer, G::SortType, QStringLiteral("Ascending"));
    model->Grid().SetCellText(customer, G::SortOrder, QStringLiteral("1"));
    const int order = model->AddGridRow(QStringLiteral("OrderID"), QStringLiteral("Orders"));
    model->Grid().SetCellText(order, G::SortType, QStringLiteral("Descending"));
    model->Grid().SetCellText(order, G::SortOrder, QStringLiteral("2"));
    Store(*model);

    AddGroupOrderBy(&Report, {QStringLiteral("CustomerID"), QStringLiteral("Total")});
    const QString sql = StoredSql();
    EXPECT_TRUE(sql.endsWith(QLatin1String("\r\nORDER BY  CustomerID, Total, OrderID DESC"))) << sql.toStdString();
    EXPECT_EQ(SortedRows(), "CustomerID:1:Ascending OrderID:3:Descending Total:2:Ascending");
    EXPECT_EQ(db.Rows(kSource, sql).join(QLatin1Char(' ')).toStdString(), "|14 1|10 1|11 2|15 2|12 3|13");
}

// A group field already sorted at its later group position keeps its row
// while a new group row takes the first rank: the row that sorted first
// follows both and shares no rank with them.
TEST_F(GroupSort, OtherSortedRowsFollowTheGroupsAtRanksOfTheirOwn)
{
    std::unique_ptr<TQueryModel> model = Model({QStringLiteral("Orders")});
    const int order = model->AddGridRow(QStringLiteral("OrderID"), QStringLiteral("Orders"));
    model->Grid().SetCellText(order, G::SortType, QStringLiteral("Descending"));
    model->Grid().SetCellText(order, G::SortOrder, QStringLiteral("1"));
    const int customer = model->AddGridRow(QStringLiteral("CustomerID"), QStringLiteral("Orders"));
    model->Grid().SetCellText(customer, G::SortType, QStringLiteral("Ascending"));
    model->Grid().SetCellText(customer, G::SortOrder, QStringLiteral("2"));
    Store(*model);

    AddGroupOrderBy(&Report, {QStringLiteral("Total"), QStringLiteral("CustomerID")});
    const QString sql = StoredSql();
    EXPECT_TRUE(sql.endsWith(QLatin1String("\r\nORDER BY  Total, CustomerID, OrderID DESC"))) << sql.toStdString();
    EXPECT_EQ(SortedRows(), "CustomerID:2:Ascending OrderID:3:Descending Total:1:Ascending");
}

TEST_F(GroupSort, AMissingProfileSkipsTheSort)
{
    std::unique_ptr<TQueryModel> model = Model({QStringLiteral("Orders")});
    model->AddGridRow(QStringLiteral("Total"), QStringLiteral("Orders"));
    Store(*model);
    const QString before = Report.QueryXml();
    ServerRecordManager()->ClearAll();
    AddGroupOrderBy(&Report, {QStringLiteral("CustomerID")});
    EXPECT_EQ(Report.QueryXml(), before);
}

} // namespace
