// The work area: its Add Table menu, the three ways a box is removed, join
// squares and their menus, and how join lines are laid out and painted.

#include "QueryWidgetsFixture.h"
#include "u_Joins.h"

#include <QImage>
#include <QMenu>
#include <QToolButton>

namespace qv::test {
namespace {

TEST_F(QueryWidgetsTest, AddTableListsFiftyTablesAndDisablesThoseNotToAdd)
{
    std::vector<TTableSource> catalogue = SampleCatalogue();
    // Each added table is named after its index in the catalogue, padded to two digits. The entry
    // at index 49 is thus T49, which shows below that the menu keeps the first fifty in catalogue
    // order.
    for (int i = int(catalogue.size()); i < 60; ++i)
        catalogue.push_back(Table(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), {{"ID", 4, false}}, {}));
    Map().SetCatalogue(catalogue);
    Model().SetQueryType(qtSelect, QString());
    Add("Orders");
    Model().SetQueryType(qtUpdate, "Customers");
    RunEvents();

    QMenu *menu = Area().WorkAreaMenu();
    QMenu *addTable = menu->actions().front()->menu();
    ASSERT_NE(addTable, nullptr);
    const QList<QAction *> items = addTable->actions();
    ASSERT_EQ(items.size(), 50);
    EXPECT_EQ(items.back()->text(), "T49");
    QStringList enabled;
    for (QAction *item : items)
        if (item->isEnabled())
            enabled << item->text();
    // Customers has its box; Update offers nothing else.
    EXPECT_TRUE(enabled.isEmpty()) << enabled.join(',').toStdString();

    Model().SetQueryType(qtSelect, QString());
    RunEvents();
    // The menu is prepared again for the new query type. The submenu taken above still serves, but
    // its actions are fetched afresh rather than read from the earlier list.
    Area().WorkAreaMenu();
    enabled.clear();
    for (QAction *item : addTable->actions())
        if (item->isEnabled())
            enabled << item->text();
    // All fifty but Customers. Orders is among them although it was added at the start, so the
    // change to Update took its box away.
    EXPECT_EQ(enabled.size(), 49);
    EXPECT_FALSE(enabled.contains("Customers"));
    // The first entry is Orders, whose box must come back through the menu's command.
    addTable->actions()[0]->trigger();
    EXPECT_NE(Box("Orders"), nullptr);
}

TEST_F(QueryWidgetsTest, ANewBoxBecomesTheSelectedBox)
{
    TTablePanel *orders = Add("Orders");
    EXPECT_EQ(Area().SelectedBox(), orders->Box());
    // A field is selected in the first box so that the test can see the selection go when another
    // box takes over.
    Item(orders, "Total")->setSelected(true);
    TTablePanel *customers = Add("Customers");
    EXPECT_EQ(Area().SelectedBox(), customers->Box());
    EXPECT_TRUE(orders->FieldList()->selectedItems().isEmpty());
    // A table that has its box already changes nothing.
    Map().AddTable("Orders", false);
    EXPECT_EQ(Area().SelectedBox(), customers->Box());
    // Boxes added quietly, as a stored query's are, are selected too.
    TTableBox *products = Map().AddTable("Products", true);
    RunEvents();
    EXPECT_EQ(Area().SelectedBox(), products);
}

TEST_F(QueryWidgetsTest, ABoxIsNoTallerThanTheWorkAreaBelowItsTop)
{
    const int height = Area().height();
    // Leaves room for a box of the full 170 at y 10, so that only the later cases meet the limit.
    ASSERT_GT(height, 200);
    struct TCase
    {
        int Top;
        int Height;
    };
    // A box is 170 high unless that would bring its top plus height above the area's height less
    // 1. At height - 171 the full 170 just fits, one pixel lower leaves 169, and at height - 60
    // only 59 remain.
    const TCase cases[] = {{10, 170}, {height - 171, 170}, {height - 170, 169}, {height - 60, 59}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Top);
        TTableBox *box = Map().AddTableAt("Orders", QPoint(10, c.Top), false);
        RunEvents();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Geometry(), QRect(10, c.Top, 100, c.Height));
        EXPECT_EQ(Area().BoxPanel(box)->geometry(), box->Geometry());
        // A table has one box at most, so Orders must go before the next case can add it
        // elsewhere.
        Map().RemoveTable(box);
    }
}

TEST_F(QueryWidgetsTest, EachRemovalPathRemovesTheBoxOnceAfterTheTimer)
{
    // Each path only asks for the removal. The box is the sender or receiver of the event being
    // handled, so it has to outlive that event and is removed later by a timer.
    const std::vector<std::pair<const char *, std::function<void(TTablePanel *)>>> paths = {
        {"close button", [](TTablePanel *box) { box->CloseButton()->click(); }},
        {"menu", [](TTablePanel *box) { box->PopupMenu()->actions().front()->trigger(); }},
        {"Delete key", [](TTablePanel *box) { SendKeyUpAndDown(box->FieldList(), Qt::Key_Delete); }},
    };
    for (const auto &[name, remove] : paths) {
        SCOPED_TRACE(name);
        TTablePanel *orders = Add("Orders");
        Add("Customers");
        // The grid row and the join belong to Orders and must vanish together with its box.
        Model().AddGridRow("OrderID", "Orders");
        Map().AddJoin("Orders", "CustomerID", "Customers", "ID", false);
        RunEvents();
        // A QPointer turns null when its widget is destroyed, so it shows when the panel is really
        // gone without touching it.
        QPointer<TTablePanel> watched(orders);
        int removals = 0;
        // The handler refers to this pass's counter. It is disconnected before the pass ends,
        // since the map lives on and would otherwise call it with a dead reference, and also
        // before Customers is removed, which would count as well.
        const QMetaObject::Connection counting =
            QObject::connect(&Map(), &TTableMap::TableRemoved, [&](const QString &) { ++removals; });
        remove(orders);
        remove(orders); // a second request while the first waits
        EXPECT_FALSE(watched.isNull()) << "nothing goes inside the box's own event";
        // Long enough for the removal timer to fire. Two requests must still give one
        // TableRemoved.
        RunEvents(120);
        EXPECT_TRUE(watched.isNull());
        EXPECT_EQ(removals, 1);
        EXPECT_EQ(Map().FindTableBox("Orders"), nullptr);
        EXPECT_TRUE(Map().Joins().empty());
        EXPECT_EQ(Model().Grid().GridColumnsOfTable("Orders"), QStringList());
        QObject::disconnect(counting);
        // Empties the map again, so that the next path starts from the same two new boxes.
        Map().RemoveTable(Map().FindTableBox("Customers"));
    }
}

TEST_F(QueryWidgetsTest, JoinSquaresSelectTheirJoinAndCarryItsMenu)
{
    Add("Orders");
    Add("Customers");
    TJoinPanel *join = Map().AddJoin("Orders", "CustomerID", "Customers", "ID", false);
    RunEvents();
    TJoinSquare *square = Area().Square(join);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->geometry().center(), Area().JoinLine(*join)->Centre);

    // Select All Rows from Orders makes the outer join.
    QMenu *menu = square->PreparedMenu();
    EXPECT_EQ(Area().HighlightedJoin(), join);
    EXPECT_EQ(square->AllRows1Action()->text(), "Select All Rows from Orders");
    EXPECT_TRUE(square->AllRows1Action()->isVisible());
    // The plain join between two tables has no one to many command on show.
    EXPECT_FALSE(square->OperatorAction(joOneToMany)->isVisible());
    // Customers is written first in the FROM clause, so keeping every row of Orders, the
    // right-hand table, takes a RIGHT OUTER JOIN, although Orders is side 1 of the join.
    square->AllRows1Action()->trigger();
    EXPECT_TRUE(Model().SqlText().contains("FROM      Customers RIGHT OUTER JOIN Orders ON Orders.CustomerID = "
                                           "Customers.ID"))
        << Model().SqlText().toStdString();
    EXPECT_TRUE(menu->actions().contains(square->RemoveAction()));

    // The Delete key removes the highlighted join.
    SendMouse(square, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Area().HighlightedJoin(), join);
    // The key goes to the work area, not to the square: it acts on whichever join is highlighted.
    SendKeyUpAndDown(&Area(), Qt::Key_Delete);
    EXPECT_TRUE(Map().Joins().empty());
    // The join leaves the map at once, but its square and the highlight are checked only after the
    // events have run.
    RunEvents();
    EXPECT_EQ(Area().Square(join), nullptr);
    EXPECT_EQ(Area().HighlightedJoin(), nullptr);

    // A parameter condition's menu offers no all rows.
    Map().AddParameterEntry({"CustID", "QV_SQL_INTEGER", {}, {}});
    // An empty first table name makes side 1 a parameter. It has no rows of its own to keep, so
    // neither all rows command is shown.
    TJoinPanel *condition = Map().AddJoin(QString(), "CustID", "Orders", "CustomerID", false);
    RunEvents();
    Area().Square(condition)->PreparedMenu();
    EXPECT_FALSE(Area().Square(condition)->AllRows1Action()->isVisible());
    EXPECT_FALSE(Area().Square(condition)->AllRows2Action()->isVisible());
}

TEST_F(QueryWidgetsTest, RemoveJoinChosenFromItsOwnMenuIsSafe)
{
    Add("Orders");
    Add("Customers");
    TJoinPanel *join = Map().AddJoin("Orders", "CustomerID", "Customers", "ID", false);
    RunEvents();
    QPointer<TJoinSquare> square(Area().Square(join));
    // popup returns at once, unlike exec, so the test can trigger the command while the menu is
    // open.
    square->PreparedMenu()->popup(QPoint(0, 0));
    // The command deletes the join whose square owns the menu in use. The square must therefore
    // stay until control has returned from the command, and goes when the events run.
    square->RemoveAction()->trigger();
    EXPECT_FALSE(square.isNull()) << "the menu's square outlives its command";
    RunEvents(10);
    EXPECT_TRUE(square.isNull());
    EXPECT_TRUE(Map().Joins().empty());
    EXPECT_FALSE(Model().SqlText().contains("WHERE"));
}

TEST_F(QueryWidgetsTest, ComparisonsAreMirroredWhenTheSquareLiesLeftOfSideOne)
{
    TTablePanel *orders = Add("Orders");
    TTablePanel *customers = Add("Customers");
    TJoinPanel *join = Map().AddJoin("Orders", "Total", "Customers", "Age", false);
    // The join reads Orders.Total > Customers.Age. With Orders on the left, the sign on screen
    // agrees with the stored operator.
    Map().SetJoinOperator(join, joGreater);
    RunEvents();
    TJoinSquare *square = Area().Square(join);
    EXPECT_FALSE(square->IsMirrored());
    square->PreparedMenu();
    EXPECT_EQ(square->OperatorAction(joGreater)->text(), ">");

    // Orders moves right of Customers: the square now lies left of it.
    QRect bounds = orders->geometry();
    // Starts Orders 100 pixels past the right edge of Customers, so that the two do not overlap
    // and side 1 lies clearly on the right.
    bounds.moveLeft(customers->geometry().right() + 100);
    Map().FindTableBox("Orders")->SetGeometry(bounds);
    // Only the box in the map was moved. The panel and the square take their new places here.
    Area().SyncWithModel();
    ASSERT_TRUE(square->IsMirrored());
    square->PreparedMenu();
    // With Customers on the left the same condition reads Age < Total, so the action for joGreater
    // shows "<". The action still stands for joGreater: only its text is mirrored.
    EXPECT_EQ(square->OperatorAction(joGreater)->text(), "<");
    EXPECT_EQ(square->OperatorAction(joLess)->text(), ">");
    EXPECT_EQ(JoinOperatorSymbol(*join, true), "<");
    Map().SetJoinOperator(join, joLessEqual);
    // Mirroring turns the direction and keeps the equality: <= becomes >=, not >.
    EXPECT_EQ(JoinOperatorSymbol(*join, true), ">=");
    EXPECT_EQ(JoinOperatorSymbol(*join, false), "<=");
}

// The line is always described from left to right. First is the right edge of the left box and
// Second the left edge of the right box, whichever side of the join each belongs to, so both
// orders of the same two boxes give the same ends.
TEST(JoinLineGeometryTest, EndsKindsArrowsAndMarks)
{
    using M = TJoinLineGeometry::Mark;
    const TFieldAxis left{11, 111, 51};   // a box at x 10 to 110, row at y 50 (all less 1)
    const TFieldAxis right{301, 401, 81}; // a box at x 300 to 400, row at y 80
    const struct
    {
        const char *name;
        TFieldAxis side1, side2;
        bool allRows1, allRows2;
        int code;
        QPoint first, second;
        // True when side 2 is the left box, so that First belongs to side 2.
        bool swapped;
        // The relation as read from First to Second. Swapping the sides turns joOneToMany into
        // joManyToOne. Keeping all rows of side 1 makes joEqual count as one to many, and keeping
        // those of both sides as many to many.
        int kind;
        // In these cases an arrow stands at each end marked "oo" and at no other.
        bool arrowFirst, arrowSecond;
        // Positions are offsets from the line's ends. At First (110, 50), "1" goes to (+2, -11)
        // and "oo" to (+2, -14). At Second (300, 80), "1" goes to (-6, -11) and "oo" to (-12,
        // -14), which gives (294, 69) and (288, 66).
        std::vector<M> marks;
    } cases[] = {
        {"side 2 right of side 1",
         left,
         right,
         false,
         false,
         joEqual,
         {110, 50},
         {300, 80},
         false,
         joEqual,
         false,
         false,
         {}},
        {"side 2 left: drawn from its right edge",
         right,
         left,
         false,
         false,
         joEqual,
         {110, 50},
         {300, 80},
         true,
         joEqual,
         false,
         false,
         {}},
        {"one to many",
         left,
         right,
         false,
         false,
         joOneToMany,
         {110, 50},
         {300, 80},
         false,
         joOneToMany,
         false,
         true,
         {{"1", {112, 39}}, {"oo", {288, 66}}}},
        {"one to many, swapped",
         right,
         left,
         false,
         false,
         joOneToMany,
         {110, 50},
         {300, 80},
         true,
         joManyToOne,
         true,
         false,
         {{"oo", {112, 36}}, {"1", {294, 69}}}},
        {"many to one, swapped",
         right,
         left,
         false,
         false,
         joManyToOne,
         {110, 50},
         {300, 80},
         true,
         joOneToMany,
         false,
         true,
         {{"1", {112, 39}}, {"oo", {288, 66}}}},
        {"all rows of side 1",
         left,
         right,
         true,
         false,
         joEqual,
         {110, 50},
         {300, 80},
         false,
         joOneToMany,
         false,
         true,
         {{"1", {112, 39}}, {"oo", {288, 66}}}},
        {"all rows of side 1, swapped",
         right,
         left,
         true,
         false,
         joEqual,
         {110, 50},
         {300, 80},
         true,
         joManyToOne,
         true,
         false,
         {{"oo", {112, 36}}, {"1", {294, 69}}}},
        {"all rows of both",
         left,
         right,
         true,
         true,
         joEqual,
         {110, 50},
         {300, 80},
         false,
         joManyToMany,
         true,
         true,
         {{"oo", {112, 36}}, {"oo", {288, 66}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TJoinLineGeometry line = JoinLineGeometry(c.side1, c.side2, c.allRows1, c.allRows2, c.code);
        EXPECT_EQ(line.First, c.first);
        EXPECT_EQ(line.Second, c.second);
        EXPECT_EQ(line.Swapped, c.swapped);
        EXPECT_EQ(line.Kind, c.kind);
        EXPECT_EQ(line.ArrowAtFirst, c.arrowFirst);
        EXPECT_EQ(line.ArrowAtSecond, c.arrowSecond);
        // Stops the test here if the counts differ, as the loop below would index past the end.
        ASSERT_EQ(line.Marks.size(), c.marks.size());
        for (size_t i = 0; i < c.marks.size(); ++i) {
            EXPECT_EQ(line.Marks[i].Text, c.marks[i].Text);
            EXPECT_EQ(line.Marks[i].Position, c.marks[i].Position);
        }
        // Halfway between the ends: (110 + 300) / 2 = 205 and (50 + 80) / 2 = 65, the same for
        // each case as the ends do not change.
        EXPECT_EQ(line.Centre, QPoint(205, 65));
    }
}

TEST(FieldRowYTest, RowsScrolledAwayEndAtTheBoxsTopOrBottom)
{
    // The box spans y 20 to 190, and its list starts 40 below its top and is 120 high. A row at -4
    // lies above the list and gives 20 + 5 = 25, one at 121 lies below it and gives 190 - 3 = 187,
    // and a visible one at 30 gives 20 + 40 + 30 = 90.
    const QRect box(10, 20, 100, 170);
    EXPECT_EQ(FieldRowY(-4, 40, 120, box), 25);
    EXPECT_EQ(FieldRowY(121, 40, 120, box), 187);
    EXPECT_EQ(FieldRowY(30, 40, 120, box), 90);
}

TEST_F(QueryWidgetsTest, TheLinesOfJoinsArePaintedBeneathTheBoxes)
{
    Add("Orders");
    Add("Customers");
    TJoinPanel *join = Map().AddJoin("Orders", "CustomerID", "Customers", "ID", false);
    // Moved well to the right to leave a long line between the boxes.
    Map().FindTableBox("Customers")->SetGeometry(QRect(450, 10, 100, 170));
    Area().SyncWithModel();
    RunEvents();
    const std::optional<TJoinLineGeometry> line = Area().JoinLine(*join);
    ASSERT_TRUE(line);
    // A quarter along the slanted part, away from the square.
    const QPoint from = line->First + QPoint(kJoinStub, 0);
    // Each end starts with a level stub of kJoinStub pixels. The slanted part runs between the
    // stubs' inner ends.
    const QPoint to = line->Second - QPoint(kJoinStub, 0);
    const QPoint between(from.x() + (to.x() - from.x()) / 4, from.y() + (to.y() - from.y()) / 4);
    // Paints the area anew and counts the pixels of exactly the text colour in a column of seven
    // around the point. The count stands for the line's thickness there, and the column allows for
    // rounding of the point.
    const auto inkAt = [this](QPoint point) {
        QImage image(Area().size(), QImage::Format_ARGB32);
        Area().render(&image);
        const QColor ink = Area().palette().color(QPalette::WindowText);
        int dark = 0;
        for (int dy = -3; dy <= 3; ++dy)
            dark += image.pixelColor(point + QPoint(0, dy)) == ink ? 1 : 0;
        return dark;
    };
    const int thin = inkAt(between);
    // Selecting the join thickens its slanted part, so the same point must now show more ink.
    Area().SelectJoin(join);
    const int thick = inkAt(between);
    EXPECT_GE(thin, 1);
    EXPECT_GT(thick, thin);
    // The stub beside a box is always thick.
    EXPECT_GE(inkAt(line->First + QPoint(kJoinStub / 2, 0)), 3);
}

} // namespace
} // namespace qv::test
