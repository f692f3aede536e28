// Table boxes: field type classes, moving and sizing by the drag zones,
// the alias, and fields dropped on fields of other boxes or on the grid.

#include "QueryWidgetsFixture.h"
#include "u_Joins.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace qv::test {
namespace {

// The name counts in either case, and for TEXT the size decides too: size 4 gives class 3, size 5
// gives class 6, and a size that is no number, such as "x", falls back to 3. varchar stays 3 at
// size 50, and a name with no class of its own, such as geometry, gets 1.
TEST(FieldTypeIconIndexTest, TypeNamesAndSizesGiveTheirClass)
{
    const struct
    {
        const char *type;
        const char *size;
        int index;
    } cases[] = {
        {"COUNTER", "", 2},   {"bigint identity", "8", 2},
        {"TEXT", "4", 3},     {"text", "5", 6},
        {"TEXT", "x", 3},     {"varchar", "50", 3},
        {"BIT", "1", 9},      {"int", "4", 4},
        {"timestamp", "", 5}, {"image", "", 7},
        {"money", "8", 8},    {"geometry", "", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FieldTypeIconIndex(QLatin1String(c.type), QLatin1String(c.size)), c.index) << c.type << " " << c.size;
}

TEST(DragZoneTest, EveryZoneSizesWithinItsMinimum)
{
    // The box covers x 100 to 219 and y 100 to 249, so its right and bottom limits are 220 and
    // 250. The expected bounds stop at a width of 80 and a height of 85. A left edge dragged too
    // far therefore stops at 220 - 80 = 140, and a top edge at 250 - 85 = 165, while the opposite
    // edge stays put.
    const QRect box(100, 100, 120, 150);
    const QSize size = box.size();
    const struct
    {
        QPoint press; // in box coordinates
        // For the right and bottom zones the new size is the pointer less the box's origin, not
        // the old size plus the distance moved: to x 300 gives a width of 300 - 100 = 200. Only
        // Body uses the distance: from (160, 160) to (170, 165) shifts the box by (10, 5).
        TDragZone zone;
        QPoint to; // in work-area coordinates, from the pressed point
        QRect bounds;
    } cases[] = {
        {{60, 60}, TDragZone::Body, {170, 165}, {110, 105, 120, 150}},
        {{0, 60}, TDragZone::Left, {90, 160}, {90, 100, 130, 150}},
        {{0, 60}, TDragZone::Left, {400, 160}, {140, 100, 80, 150}}, // past the right edge
        {{119, 60}, TDragZone::Right, {300, 160}, {100, 100, 200, 150}},
        {{119, 60}, TDragZone::Right, {50, 160}, {100, 100, 80, 150}},
        {{60, 0}, TDragZone::Top, {160, 400}, {100, 165, 120, 85}},
        {{60, 149}, TDragZone::Bottom, {160, 120}, {100, 100, 120, 85}},
        {{0, 0}, TDragZone::NW, {90, 80}, {90, 80, 130, 170}},
        {{119, 0}, TDragZone::NE, {500, 500}, {100, 165, 400, 85}},
        {{0, 149}, TDragZone::SW, {500, 500}, {140, 100, 80, 400}},
        {{119, 149}, TDragZone::SE, {0, 0}, {100, 100, 80, 85}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.zone) << " to " << c.to.x() << "," << c.to.y());
        EXPECT_EQ(DragZoneAt(c.press, size), c.zone);
        // DragZoneAt works in box coordinates but DraggedBounds in those of the work area, so the
        // press point is shifted by the box's corner.
        EXPECT_EQ(DraggedBounds(box, c.zone, c.press + box.topLeft(), c.to), c.bounds);
    }
}

TEST_F(QueryWidgetsTest, ABoxMovesOnlyWhileThePointerIsInsideTheArea)
{
    TTablePanel *orders = Add("Orders");
    const QRect start = orders->geometry();
    const QPoint body(50, 100);
    SendMouse(orders, QEvent::MouseButtonPress, body, Qt::LeftButton, Qt::LeftButton);
    const auto moveTo = [&](QPoint areaPoint) {
        // A mouse event carries a point local to its widget, and the box itself moves, so its
        // position is read again for each event.
        SendMouse(orders, QEvent::MouseMove, areaPoint - orders->pos(), Qt::NoButton, Qt::LeftButton);
    };
    // The first two moves leave the area, one at its top edge, y = 0, and one past its left edge,
    // x = -3. Neither may shift the box.
    moveTo(start.topLeft() + body + QPoint(5, -start.top() - body.y())); // y = 0
    EXPECT_EQ(orders->geometry(), start);
    moveTo(QPoint(-3, 50));
    EXPECT_EQ(orders->geometry(), start);
    // The shift is measured from the press point, so the ignored moves leave nothing behind: 20
    // right and 10 down of the press gives exactly (20, 10).
    moveTo(start.topLeft() + body + QPoint(20, 10));
    EXPECT_EQ(orders->geometry(), start.translated(20, 10));
    // The box in the table map must follow its panel, as the two hold separate geometries.
    EXPECT_EQ(Map().FindTableBox("Orders")->Geometry(), orders->geometry());
    SendMouse(orders, QEvent::MouseButtonRelease, body, Qt::LeftButton, Qt::NoButton);
}

TEST_F(QueryWidgetsTest, TheAliasTakesLettersThenDigitsAndRegenerates)
{
    TTablePanel *orders = Add("Orders");
    Model().AddGridRow("OrderID", "Orders");
    QLineEdit *alias = orders->AliasEdit();
    // Qt's key codes for letters are those of the capitals, while the text typed is the small
    // letter. The first 1 is refused because no letter precedes it, the hyphen is refused
    // anywhere, and so 1, a, -, 1 leaves "a1".
    for (const char *key : {"1", "a", "-", "1"})
        SendKey(alias, QChar::fromLatin1(*key).toUpper().unicode(), Qt::NoModifier, QLatin1String(key));
    EXPECT_EQ(alias->text(), "a1");
    EXPECT_EQ(Map().FindTableBox("Orders")->GetAliasText(), "a1");
    EXPECT_TRUE(Model().SqlText().contains("Orders AS a1")) << Model().SqlText().toStdString();
}

TEST_F(QueryWidgetsTest, DoubleClicksPickAFieldOrEveryField)
{
    TTablePanel *orders = Add("Orders");
    QWidget *viewport = orders->FieldList()->viewport();
    const QPoint total = ItemPoint(orders, "Total");
    // A real double click arrives as press, release, double click, and the field must be picked
    // once, not once per press.
    SendMouse(viewport, QEvent::MouseButtonPress, total, Qt::LeftButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, total, Qt::LeftButton, Qt::NoButton);
    SendMouse(viewport, QEvent::MouseButtonDblClick, total, Qt::LeftButton, Qt::LeftButton);
    // One row for Total and the blank row that ends the grid.
    ASSERT_EQ(Model().Grid().RowCount(), 2);
    EXPECT_EQ(Model().Grid().Row(0).Column, "Total");
    EXPECT_EQ(Area().SelectedBox(), Map().FindTableBox("Orders"));

    const auto selected = [orders] {
        QStringList fields;
        for (const QListWidgetItem *item : orders->FieldList()->selectedItems())
            fields << item->text();
        // selectedItems promises no order, so the names are sorted before they are compared.
        fields.sort();
        return fields;
    };
    SendMouse(orders->Title(), QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(selected(), QStringList({"CustomerID", "OrderID", "Total"}));
    // Cleared so that the menu's last command has to select the fields itself.
    orders->FieldList()->clearSelection();
    orders->PopupMenu()->actions().back()->trigger();
    EXPECT_EQ(selected(), QStringList({"CustomerID", "OrderID", "Total"}));
}

TEST_F(QueryWidgetsTest, AFieldDroppedOnAnotherBoxsFieldJoinsThem)
{
    TTablePanel *orders = Add("Orders");
    TTablePanel *customers = Add("Customers");
    // Adding the two boxes must not join them already, or the join counted below would not prove
    // that the drop made it.
    ASSERT_TRUE(Map().Joins().empty());
    EXPECT_TRUE(DropField(orders, {"CustomerID"}, customers, "ID"));
    ASSERT_EQ(Map().Joins().size(), 1u);
    EXPECT_EQ(JoinConditionText(*Map().Joins()[0]), "Orders.CustomerID = Customers.ID");
    EXPECT_TRUE(Item(orders, "CustomerID")->background() != QBrush()) << "joined fields are marked";

    // The dragged field becomes side 1. Dropping the same pair the other way round turns the
    // existing join about instead of adding a second one.
    EXPECT_TRUE(DropField(customers, {"ID"}, orders, "CustomerID"));
    ASSERT_EQ(Map().Joins().size(), 1u);
    EXPECT_EQ(JoinConditionText(*Map().Joins()[0]), "Customers.ID = Orders.CustomerID");

    // Within one box, or with two fields, nothing is joined.
    EXPECT_FALSE(DropField(orders, {"Total"}, orders, "OrderID"));
    EXPECT_FALSE(DropField(orders, {"Total", "OrderID"}, customers, "Age"));
    EXPECT_EQ(Map().Joins().size(), 1u);
}

TEST_F(QueryWidgetsTest, FieldsDroppedOnTheGridGoBeforeTheRowUnlessTheyAreParameters)
{
    TTablePanel *orders = Add("Orders");
    TTablePanel *customers = Add("Customers");
    Model().AddGridRow("ID", "Customers");
    Model().AddGridRow("Name", "Customers");
    Model().AddGridRow("Age", "Customers");
    RunEvents();
    // The names are given with Total first, yet the rows arrive as OrderID, CustomerID, Total, so
    // the order of the names given here does not decide the order of insertion.
    const std::unique_ptr<QMimeData> fields = DragOf(orders, {"Total", "OrderID", "CustomerID"});
    // Row 2 is Age, so the three fields go between Name and Age.
    EXPECT_TRUE(DropOn(Grid().viewport(), *fields, Grid().visualRect(Model().Grid().index(2, 0)).center()));
    QStringList columns;
    for (const TQueryGridRow &row : Model().Grid().Rows())
        columns << row.Column;
    EXPECT_EQ(columns, QStringList({"ID", "Name", "OrderID", "CustomerID", "Total", "Age", ""}));

    Map().AddParameterEntry({"CustID", "QV_SQL_INTEGER", {}, {}});
    RunEvents();
    const std::unique_ptr<QMimeData> parameter = DragOf(Area().ParameterPanel(), {"CustID"});
    DropOn(Grid().viewport(), *parameter, Grid().visualRect(Model().Grid().index(0, 0)).center());
    EXPECT_EQ(messages.filter("You cannot add parameters directly to the field grid.").size(), 1);
    // Three rows added at first, three dropped and the blank last row make 7, so the refused
    // parameter has added none.
    EXPECT_EQ(Model().Grid().RowCount(), 7);
    static_cast<void>(customers);
}

} // namespace
} // namespace qv::test
