#pragma once
// The model under the table work area of the visual query: the catalogue of
// tables the data source offers, the boxes placed on the work area (the
// parameter box first, then one box per table in the order they were added)
// and the joins between fields of two boxes.

#include "PopulateTables.h"
#include "u_QueryGridRow.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv {

class TXMLElement;

// The query types, which are also their stored form.
inline constexpr QLatin1String qtSelect("Select Query");
inline constexpr QLatin1String qtInsert("Insert Query");
inline constexpr QLatin1String qtUpdate("Update Query");
inline constexpr QLatin1String qtDelete("Delete Query");

// What a table box is made from: the table's name as shown, its raw column
// information entries (comma text, one per column) and its primary-key
// columns. A catalogue entry fetched from a data source holds the table
// object instead, and the box asks the server for columns and keys.
struct TTableSource
{
    QString TableName;
    QStringList ColumnEntries;
    QStringList KeyColumns;
    std::shared_ptr<TODBCTableInfo> Table;
};

// A new table box's size, and the work area's until a view sets it.
inline constexpr QSize kTableBoxSize{100, 170};
inline constexpr QSize kWorkAreaSize{700, 400};

// Positions in a column information entry.
inline constexpr int ciColumnName = 3;
inline constexpr int ciSqlTypeCode = 4;
inline constexpr int ciNullable = 10;

// A report parameter's element held by a parameter entry; copying the
// entry copies the element.
class TOwnedElement
{
public:
    TOwnedElement();
    explicit TOwnedElement(std::unique_ptr<TXMLElement> element);
    TOwnedElement(const TOwnedElement &other);
    TOwnedElement(TOwnedElement &&other) noexcept;
    TOwnedElement &operator=(const TOwnedElement &other);
    TOwnedElement &operator=(TOwnedElement &&other) noexcept;
    ~TOwnedElement();

    TXMLElement *get() const { return m_element.get(); }
    // Hands the element over, leaving none.
    std::unique_ptr<TXMLElement> release();

private:
    std::unique_ptr<TXMLElement> m_element;
};

// One query parameter listed in the parameter box.
struct TParameterEntry
{
    QString Name;
    QString SqlType; // a "QV_SQL_" type name
    QString DefaultValue;
    TOwnedElement Element; // the report parameter's element, or none
};

// One box of the work area: a table with its fields, or the parameter box,
// whose fields are the query's parameters.
class TTableBox
{
public:
    explicit TTableBox(const TTableSource &source);
    virtual ~TTableBox();

    bool IsParameterBox() const { return m_isParameterBox; }
    // The table's name; empty for the parameter box.
    QString GetTableName() const { return m_tableName; }
    // The alias as typed, and the alias the SQL uses: the typed text trimmed,
    // or the table name when that is empty.
    QString GetAliasText() const { return m_aliasText; }
    QString GetTableAlias() const;
    // The names of the fields, without the "*" item.
    const QStringList &FieldNames() const { return m_fieldNames; }
    // The items of the field list: "*" first for a table box, unless the box
    // was read with saved rows.
    QStringList FieldItems() const;
    void RemoveStarItem() { m_starItem = false; }
    // "*" and every field name of a table box; the entry names of the
    // parameter box.
    bool IsTableField(const QString &name) const;
    const QStringList &KeyColumns() const { return m_keyColumns; }
    const QStringList &ColumnEntries() const { return m_columnEntries; }
    // The raw column information entry of a column; empty when the table
    // does not list it.
    QString GetColumnInfo(const QString &column) const;

    // Position and size on the work area, in pixels.
    QRect Geometry() const { return m_geometry; }
    void SetGeometry(const QRect &geometry) { m_geometry = geometry; }
    // Grid rows kept with the box in a stored query and written back with it.
    std::vector<TQueryGridRow> &SavedRows() { return m_savedRows; }
    const std::vector<TQueryGridRow> &SavedRows() const { return m_savedRows; }

protected:
    // The parameter box.
    TTableBox();
    QStringList m_fieldNames;

private:
    friend class TTableMap;
    bool m_isParameterBox = false;
    QString m_tableName;
    QString m_aliasText;
    QStringList m_columnEntries;
    QStringList m_keyColumns;
    QRect m_geometry{QPoint(10, 10), kTableBoxSize};
    std::vector<TQueryGridRow> m_savedRows;
    bool m_starItem = true;
};

class TParameterBox : public TTableBox
{
public:
    TParameterBox();

    const std::vector<TParameterEntry> &ParameterEntries() const { return m_entries; }
    int ParameterCount() const { return int(m_entries.size()); }
    // The entry at the index, or none outside the list.
    const TParameterEntry *GetParameterEntry(int index) const;
    // The entry of that exact name, or none.
    const TParameterEntry *FindParameter(const QString &name) const;
    // The index of another entry whose name equals the name in any letter
    // case, or -1; the entry at `except` is not counted.
    int FindOtherParameter(const QString &name, int except) const;

private:
    friend class TTableMap;
    std::vector<TParameterEntry> m_entries;
};

// Operator codes, as stored with the query.
enum TJoinOperator : int {
    joEqual = 100,
    joNotEqual = 101,
    joGreater = 102,
    joLess = 103,
    joLike = 104,
    joIn = 105,
    joOneToMany = 106,
    joManyToOne = 107,
    joManyToMany = 108, // drawing only
    joGreaterEqual = 109,
    joLessEqual = 110,
};

// One join: a field of box 1 related to a field of box 2.
struct TJoinPanel
{
    TTableBox *Box1 = nullptr;
    TTableBox *Box2 = nullptr;
    QString Field1;
    QString Field2;
    bool AllRows1 = false; // keep every row of box 1's table
    bool AllRows2 = false;
    int Operator = joEqual;
};

// Whether the join has the box on a side, and whether it joins the two
// boxes, either way round.
bool InvolvesTable(const TJoinPanel &join, const TTableBox *box);
bool JoinsTables(const TJoinPanel &join, const TTableBox *a, const TTableBox *b);

class TTableMap : public QObject
{
    Q_OBJECT

public:
    explicit TTableMap(QObject *parent = nullptr);
    ~TTableMap() override;

    // The catalogue: every table the data source offers. Setting it offers
    // all its tables; clearing it offers none.
    void SetCatalogue(const std::vector<TTableSource> &tables);
    const std::vector<TTableSource> &GetCatalogue() const { return m_catalogue; }
    void ClearCatalogue();
    const TTableSource *FindCatalogueTable(const QString &name) const;
    // The names of the tables the current query type lets the author add.
    const QStringList &OfferedTables() const { return m_offeredTables; }

    QString QueryType() const { return m_queryType; }
    QString MainTable() const { return m_mainTable; }
    // Stores the type and main table and restricts the offered tables: all
    // catalogue tables for Select and Insert queries, only the main table for
    // Update and Delete queries. Boxes of tables no longer offered are
    // removed; the main table, when given, is added.
    void SetWorkAreaQueryType(const QString &queryType, const QString &mainTable);

    TParameterBox *ParameterBox() const { return m_parameterBox; }
    // The boxes in order: the parameter box first.
    std::vector<TTableBox *> Boxes() const;
    // The table boxes in the order they were added, without the parameter box.
    std::vector<TTableBox *> TableBoxes() const;
    int TableBoxCount() const { return int(m_boxes.size()) - 1; }
    // The box registered under a name (the parameter box under the empty
    // name), or none.
    TTableBox *FindTableBox(const QString &name) const;
    bool HasTableBox(const QString &name) const { return FindTableBox(name) != nullptr; }
    // Whether some table box lists the field ("*" included).
    bool IsFieldOfAnyTable(const QString &field) const;

    // The work area's size, which automatic placement keeps boxes within.
    QSize WorkAreaSize() const { return m_workAreaSize; }
    void SetWorkAreaSize(const QSize &size) { m_workAreaSize = size; }

    // Adds a box for a catalogue table, or returns the table's box when it
    // has one already; none without a catalogue, and none with a message
    // for a name it does not hold. The box goes to the first free place
    // right of the boxes in its way, or, when the work area is too narrow
    // for that, down a diagonal. A quiet add reports no change.
    TTableBox *AddTable(const QString &name, bool quiet);
    // The same at a given position.
    TTableBox *AddTableAt(const QString &name, QPoint position, bool quiet);
    // Places a box for the source, no taller than the maximum height. Unless
    // quiet, each key column of one box joins the field of the same name
    // (any letter case) of the other, with every other table box.
    TTableBox *CreateTableBox(const TTableSource &source, QPoint position, int maxHeight, bool quiet);
    // Removes a table box with its joins; the query drops the grid rows of
    // its table. The parameter box stays.
    void RemoveTable(TTableBox *box);
    void SetTableAlias(TTableBox *box, const QString &aliasText);

    // Appends a parameter to the parameter box; the SQL is not regenerated.
    void AddParameterEntry(const TParameterEntry &entry);
    // Replaces the parameter at the index; the joins of its old name take
    // the new one. False outside the list.
    bool ReplaceParameterEntry(int index, const TParameterEntry &entry);
    // Removes the parameter at the index with every join that uses it.
    // False outside the list.
    bool DeleteParameterEntry(int index);

    // The joins in the order they were made.
    const std::vector<std::unique_ptr<TJoinPanel>> &Joins() const { return m_joins; }
    // Joins field1 of table1 to field2 of table2. Both tables must have boxes
    // and list their fields. A join of the same two fields, in either
    // direction, is reused and takes the new direction; a new join starts
    // with the all-rows flags of the joins already made between the two
    // tables. Returns the join, or none.
    TJoinPanel *AddJoin(const QString &table1, const QString &field1, const QString &table2, const QString &field2,
                        bool quiet);
    // The join of these boxes and fields in this direction or the other.
    TJoinPanel *FindJoin(const TTableBox *box1, const QString &field1, const TTableBox *box2,
                         const QString &field2) const;
    void RemoveJoin(TJoinPanel *join);
    // Set one side's all-rows flag on the join and on every other join
    // between the same two tables (on the side of the same table).
    void SetAllRows1(TJoinPanel *join, bool flag);
    void SetAllRows2(TJoinPanel *join, bool flag);
    void SetJoinOperator(TJoinPanel *join, int code);

Q_SIGNALS:
    // Something the SQL depends on has changed.
    void WorkAreaChanged();
    // A table box was placed, quietly or not; it becomes the selected box.
    void TableBoxAdded(TTableBox *box);
    // A table box has gone; its grid rows go with it.
    void TableRemoved(const QString &tableName);
    // A parameter was appended to the parameter box.
    void ParameterAdded();

private:
    void SetAllRows(TJoinPanel *join, const TTableBox *box, bool flag);
    void RemoveBox(TTableBox *box);

    // The first free place for a new box.
    QPoint AutomaticPosition() const;
    void AddKeyJoins(TTableBox *box);

    QString m_queryType;
    QString m_mainTable;
    QSize m_workAreaSize = kWorkAreaSize;
    std::vector<TTableSource> m_catalogue;
    QStringList m_offeredTables;
    TParameterBox *m_parameterBox = nullptr;
    std::vector<std::unique_ptr<TTableBox>> m_boxes;
    std::vector<std::unique_ptr<TJoinPanel>> m_joins;
};

} // namespace qv
