#pragma once
// A query model over a small catalogue: Orders, Customers, Products,
// "Order Details" and "My Table", with the column information a data source
// reports (JDBC type codes and nullable flags).

#include "QtPrinters.h"
#include "u_CommaText.h"
#include "u_QueryModel.h"
#include "u_QuerySql.h"

#include <gtest/gtest.h>

namespace qv::test {

struct TColumnDef
{
    const char *Name;
    int Code;
    bool Nullable;
};

inline QString ColumnEntry(const QString &table, const TColumnDef &column)
{
    return JoinCommaText({QString(), QStringLiteral("dbo"), table, QString::fromUtf8(column.Name),
                          QString::number(column.Code), QStringLiteral("TYPE"), QStringLiteral("10"),
                          QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("10"),
                          column.Nullable ? QStringLiteral("1") : QStringLiteral("0")});
}

inline TTableSource Table(const QString &name, std::initializer_list<TColumnDef> columns, QStringList keys)
{
    TTableSource source{name, {}, keys, {}};
    for (const TColumnDef &column : columns)
        source.ColumnEntries << ColumnEntry(name, column);
    return source;
}

inline std::vector<TTableSource> SampleCatalogue()
{
    return {
        Table(QStringLiteral("Orders"), {{"OrderID", 4, false}, {"CustomerID", 4, true}, {"Total", 3, true}},
              {QStringLiteral("OrderID")}),
        Table(QStringLiteral("Customers"), {{"ID", 4, false}, {"Name", 12, false}, {"Age", 4, true}},
              {QStringLiteral("ID")}),
        Table(QStringLiteral("Products"), {{"ProductID", 4, false}, {"Name", 12, false}, {"Price", 8, true}},
              {QStringLiteral("ProductID")}),
        Table(QStringLiteral("Order Details"), {{"OrderID", 4, false}, {"ProductID", 4, false}, {"Quantity", 4, true}},
              {}),
        Table(QStringLiteral("My Table"), {{"Order Id", 4, false}, {"Note", 12, true}}, {}),
    };
}

// A Select query over the sample catalogue, with helpers that add tables,
// rows and joins the way the work area and grid do.
class TQueryScene
{
public:
    TQueryScene() { model.WorkArea().SetCatalogue(SampleCatalogue()); }

    TTableMap &Map() { return model.WorkArea(); }
    TQueryGridModel &Grid() { return model.Grid(); }

    TTableBox *Add(const QString &table) { return Map().AddTable(table, false); }
    int Row(const QString &table, const QString &column) { return model.AddGridRow(column, table); }
    void Set(int row, TGridColumn column, const QString &text) { Grid().SetCellText(row, column, text); }
    TJoinPanel *Join(const QString &table1, const QString &field1, const QString &table2, const QString &field2)
    {
        return Map().AddJoin(table1, field1, table2, field2, false);
    }
    void AddParameter(const QString &name, const QString &sqlType) { Map().AddParameterEntry({name, sqlType, {}, {}}); }

    TQueryModel model;
};

class QueryModelTest : public ::testing::Test, public TQueryScene
{
};

// Counts the change notifications of a query model while it lives.
class TChangeCounter : public QObject
{
public:
    explicit TChangeCounter(TQueryModel &model)
    {
        connect(&model, &TQueryModel::QueryChanged, this, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace qv::test
