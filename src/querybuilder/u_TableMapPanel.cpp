/*
 * Draws the table work area and turns mouse, menu and key input into calls on the query model's
 * table map. The map owns the boxes and joins; the widget keeps one child panel per box and one
 * square per join, both looked up by the model object's address. Changes take a round trip: a
 * handler calls the map, the map's signals lead to SyncWithModel, and that creates, deletes and
 * refreshes the child widgets. Selection and highlight are held here as bare pointers, cleared
 * when the sync finds their object gone. Join lines are not widgets: paintEvent computes them from
 * the panels' current field positions.
 */
#include "u_TableMapPanel.h"

#include "u_Application.h"
#include "u_JoinSquare.h"
#include "u_Localization.h"
#include "u_Numeric.h"
#include "u_ParametersPanel.h"
#include "u_QueryModel.h"
#include "u_QuerySql.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <set>

namespace qv {

// Works out where a join line runs and how its ends are marked, without touching any widget. The
// result is laid out from First to Second, so flags and operator are turned round when the join's
// box 2 supplies First.
TJoinLineGeometry JoinLineGeometry(const TFieldAxis &side1, const TFieldAxis &side2, bool allRows1, bool allRows2,
                                   int operatorCode)
{
    // Both axes move one pixel left and up. Boxes spanning 10 to 110 and 200 to 300 become 9 to
    // 109 and 199 to 299; the facing edges are 90 apart and the outer ones 290, so the line runs
    // unswapped from x 109 to x 199.
    const TFieldAxis a{side1.Left - 1, side1.Right - 1, side1.Y - 1};
    const TFieldAxis b{side2.Left - 1, side2.Right - 1, side2.Y - 1};
    TJoinLineGeometry line;
    // The nearer pair of edges wins, so First is on a right edge and Second on a left edge
    // whichever way the join was made. A tie, as with two boxes of equal width in one column,
    // counts as swapped.
    line.Swapped = std::abs(a.Right - b.Left) >= std::abs(a.Left - b.Right);
    line.First = line.Swapped ? QPoint(b.Right, b.Y) : QPoint(a.Right, a.Y);
    line.Second = line.Swapped ? QPoint(a.Left, a.Y) : QPoint(b.Left, b.Y);
    // From here on, high is the all-rows flag of the box at First and low that of the box at
    // Second.
    const bool high = line.Swapped ? allRows2 : allRows1;
    const bool low = line.Swapped ? allRows1 : allRows2;
    int kind = operatorCode;
    // A one-to-many code is stored from box 1 to box 2, so it reverses when box 2 is at First; the
    // other codes read the same both ways.
    if (line.Swapped && kind == joOneToMany)
        kind = joManyToOne;
    else if (line.Swapped && kind == joManyToOne)
        kind = joOneToMany;
    // All-rows flags override the stored operator for drawing. With neither set the operator
    // stays, so an equal join gets no marks and no arrows.
    if (high && !low)
        kind = joOneToMany;
    else if (low && !high)
        kind = joManyToOne;
    else if (low && high)
        kind = joManyToMany;
    line.Kind = kind;
    // An arrow points at the side opposite the table that keeps all its rows; with both flags set
    // there is one at each end. A many-to-many operator without flags gets its marks but no
    // arrows.
    line.ArrowAtFirst = low || kind == joManyToOne;
    line.ArrowAtSecond = high || kind == joOneToMany;
    const QPoint first = line.First;
    const QPoint second = line.Second;
    const QString one = QStringLiteral("1");
    const QString many = QStringLiteral("oo");
    if (kind == joOneToMany)
        line.Marks = {{one, first + QPoint(2, -11)}, {many, second + QPoint(-12, -14)}};
    else if (kind == joManyToOne)
        line.Marks = {{many, first + QPoint(2, -14)}, {one, second + QPoint(-6, -11)}};
    else if (kind == joManyToMany)
        line.Marks = {{many, first + QPoint(2, -14)}, {many, second + QPoint(-12, -14)}};
    line.Centre = QPoint(RoundHalfEven((first.x() + second.x()) / 2.0), RoundHalfEven((first.y() + second.y()) / 2.0));
    return line;
}

TTableMapPanel::TTableMapPanel(TQueryModel &model, QWidget *parent)
    : TWorkAreaHost(parent), m_model(model), m_menu(new QMenu(this)), m_addTableMenu(new QMenu(this))
{
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
    m_removalTimer.setInterval(50);
    m_removalTimer.setSingleShot(true);
    // Panels are deleted through this timer instead of directly, so code running in a panel can
    // return before its panel goes.
    connect(&m_removalTimer, &QTimer::timeout, this, Guarded(this, &TTableMapPanel::RemoveQueued));

    m_addTableMenu->setTitle(TranslateText(QStringLiteral("&Add Table")));
    m_menu->addMenu(m_addTableMenu);
    QAction *addTables = m_menu->addAction(TranslateText(QStringLiteral("A&dd Tables...")));
    addTables->setObjectName(QStringLiteral("AddTables"));
    m_menu->addSeparator();
    QMenu *types = m_menu->addMenu(TranslateText(QStringLiteral("&Query Type")));
    types->menuAction()->setVisible(false);
    auto *typeGroup = new QActionGroup(this);
    // The loop variable is a QString, not the Latin-1 constant, so each action's handler captures
    // its own copy of the type.
    for (const QString type : {qtSelect, qtInsert, qtUpdate, qtDelete}) {
        QAction *action = types->addAction(type);
        action->setCheckable(true);
        action->setChecked(type == qtSelect);
        typeGroup->addAction(action);
        connect(action, &QAction::triggered, this,
                Guarded(this, [this, type] { m_model.SetQueryType(type, QString()); }));
    }
    m_menu->addSeparator();
    QAction *testQuery = m_menu->addAction(TranslateText(QStringLiteral("&Test Query")));
    testQuery->setObjectName(QStringLiteral("TestQuery"));

    TTableMap &map = m_model.WorkArea();
    connect(&map, &TTableMap::WorkAreaChanged, this, &TTableMapPanel::SyncWithModel);
    connect(&map, &TTableMap::TableRemoved, this, &TTableMapPanel::SyncWithModel);
    connect(&map, &TTableMap::ParameterAdded, this, &TTableMapPanel::SyncWithModel);
    // A quiet add reports no change, so the selected box may have no panel yet; m_selected
    // remembers it and SyncWithModel marks the panel when it creates it.
    connect(&map, &TTableMap::TableBoxAdded, this, &TTableMapPanel::SelectTableBox);
    connect(&m_model, &TQueryModel::QueryChanged, this, &TTableMapPanel::SyncWithModel);
    resize(map.WorkAreaSize());
    SyncWithModel();
}

TTablePanel *TTableMapPanel::BoxPanel(const TTableBox *box) const
{
    const auto found = m_panels.find(box);
    return found == m_panels.end() ? nullptr : found->second.data();
}

TParameterPanel *TTableMapPanel::ParameterPanel() const
{
    // The cast holds because SyncWithModel creates a TParameterPanel for the parameter box.
    // Without a panel the result is null.
    return static_cast<TParameterPanel *>(BoxPanel(m_model.WorkArea().ParameterBox()));
}

TJoinSquare *TTableMapPanel::Square(const TJoinPanel *join) const
{
    const auto found = m_squares.find(join);
    return found == m_squares.end() ? nullptr : found->second.data();
}

// Compares addresses only and never reads through the argument, so it can be asked about a join
// that has already been destroyed.
bool TTableMapPanel::HasJoin(const TJoinPanel *join) const
{
    for (const auto &owned : m_model.WorkArea().Joins())
        if (owned.get() == join)
            return true;
    return false;
}

QSet<QString> TTableMapPanel::JoinedFields(const TTableBox *box) const
{
    QSet<QString> fields;
    for (const auto &join : m_model.WorkArea().Joins()) {
        if (join->Box1 == box)
            fields.insert(join->Field1);
        // Not an else: a join with the same box on both sides contributes both of its fields.
        if (join->Box2 == box)
            fields.insert(join->Field2);
    }
    return fields;
}

// Brings the child widgets in line with the map: first drops those whose box or join has gone,
// then creates missing ones, and last places the squares. Existing widgets are kept, so it can run
// after any change, repeatedly.
void TTableMapPanel::SyncWithModel()
{
    const TTableMap &map = m_model.WorkArea();
    const std::vector<TTableBox *> boxes = map.Boxes();
    const std::set<const TTableBox *> present(boxes.begin(), boxes.end());
    for (auto it = m_panels.begin(); it != m_panels.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        if (m_selected == it->first)
            m_selected = nullptr;
        // Out of the map first: deleting a panel can move the focus, whose
        // handlers walk the map.
        TTablePanel *panel = it->second.data();
        it = m_panels.erase(it);
        delete panel;
    }
    std::set<const TJoinPanel *> joins;
    for (const auto &join : map.Joins())
        joins.insert(join.get());
    for (auto it = m_squares.begin(); it != m_squares.end();) {
        if (joins.count(it->first)) {
            ++it;
            continue;
        }
        // The highlight must go with its join, or it would be left pointing at freed memory.
        if (m_highlighted == it->first)
            m_highlighted = nullptr;
        TJoinSquare *square = it->second.data();
        it = m_squares.erase(it);
        delete square;
    }
    for (TTableBox *box : boxes) {
        QPointer<TTablePanel> &panel = m_panels[box];
        if (!panel) {
            panel = box->IsParameterBox() ? new TParameterPanel(this, box) : new TTablePanel(this, box);
            panel->ShowSelected(box == m_selected);
            panel->show();
        }
        // Geometry and field list are refreshed for old and new panels alike, before RefreshJoins,
        // which reads the field positions from them.
        panel->ApplyGeometry();
        panel->FillFieldList();
    }
    for (const auto &join : map.Joins()) {
        QPointer<TJoinSquare> &square = m_squares[join.get()];
        if (!square) {
            square = new TJoinSquare(this, join.get());
            square->show();
            // New squares go to the bottom of the stacking order, so the table panels cover them
            // where they overlap.
            square->lower();
        }
    }
    RefreshJoins();
}

void TTableMapPanel::RefreshJoins()
{
    for (const auto &join : m_model.WorkArea().Joins()) {
        TJoinSquare *square = Square(join.get());
        if (!square)
            continue;
        // The square is centred on the line. A join without a line, for lack of a panel or a field
        // position, leaves its square where it was.
        if (const std::optional<TJoinLineGeometry> line = JoinLine(*join))
            square->move(line->Centre - QPoint(kJoinSquareSize / 2, kJoinSquareSize / 2));
        square->UpdateCaption();
    }
    update();
}

// Makes the box the only selected one, or none when null, and always drops the join highlight,
// even if the box was selected already.
void TTableMapPanel::SelectTableBox(TTableBox *box)
{
    m_highlighted = nullptr;
    for (const auto &[join, square] : m_squares)
        if (square)
            square->update();
    if (box == m_selected) {
        update();
        return;
    }
    m_selected = box;
    for (const auto &[owner, panel] : m_panels)
        if (panel)
            panel->ShowSelected(owner == box);
    update();
}

void TTableMapPanel::SelectJoin(TJoinPanel *join)
{
    // This must come first, since it clears m_highlighted.
    SelectTableBox(nullptr);
    m_highlighted = join;
    if (TJoinSquare *square = Square(join))
        square->update();
    update();
}

void TTableMapPanel::QueueTableRemoval(TTableBox *box)
{
    // The queue watches the panel, not the box, so an entry turns null by itself when the panel is
    // deleted. Each request restarts the 50 ms wait, and requests close together are handled in
    // one run.
    m_removalQueue.emplace_back(BoxPanel(box));
    m_removalTimer.start();
}

void TTableMapPanel::RemoveQueued()
{
    m_removalTimer.stop();
    // RemoveTable sends signals that could lead back here. The nested call leaves the work to the
    // loop under way, which checks the queue again on each pass.
    if (m_removing)
        return;
    m_removing = true;
    while (!m_removalQueue.empty()) {
        // A box queued twice, or gone another way meanwhile, has no panel.
        const QPointer<TTablePanel> panel = m_removalQueue.back();
        m_removalQueue.pop_back();
        if (panel)
            m_model.WorkArea().RemoveTable(panel->Box());
    }
    m_removing = false;
    if (!m_removalQueue.empty())
        m_removalTimer.start();
}

void TTableMapPanel::QueueJoinRemoval(TJoinPanel *join)
{
    // Runs once control is back in the event loop, by which time the join may have gone another
    // way; hence the HasJoin check before the pointer is used.
    QTimer::singleShot(0, this, Guarded(this, [this, join] {
                           if (HasJoin(join))
                               m_model.WorkArea().RemoveJoin(join);
                       }));
}

void TTableMapPanel::FillAddTableMenu()
{
    m_addTableMenu->clear();
    const TTableMap &map = m_model.WorkArea();
    int listed = 0;
    for (const TTableSource &table : map.GetCatalogue()) {
        // With a limit of 2, the counter reads 0 and 1 for the two tables listed and 2 at the
        // third, which ends the loop.
        if (listed++ == kAddTableMenuLimit)
            break;
        const QString name = table.TableName;
        QAction *action = m_addTableMenu->addAction(name);
        // A table can be added only once, and only if the current query type offers it; others
        // stay visible but greyed.
        action->setEnabled(!map.HasTableBox(name) && map.OfferedTables().contains(name));
        connect(action, &QAction::triggered, this,
                Guarded(this, [this, name] { m_model.WorkArea().AddTable(name, false); }));
    }
    const bool any = !m_addTableMenu->isEmpty();
    m_addTableMenu->menuAction()->setEnabled(any);
    for (QAction *action : m_menu->actions())
        if (action->objectName() == QLatin1String("AddTables") || action->objectName() == QLatin1String("TestQuery"))
            action->setEnabled(any);
}

QMenu *TTableMapPanel::WorkAreaMenu()
{
    FillAddTableMenu();
    return m_menu;
}

// Returns no line unless both boxes have panels and both panels give a position for their field;
// callers skip such joins.
std::optional<TJoinLineGeometry> TTableMapPanel::JoinLine(const TJoinPanel &join) const
{
    const TTablePanel *panel1 = BoxPanel(join.Box1);
    const TTablePanel *panel2 = BoxPanel(join.Box2);
    if (!panel1 || !panel2)
        return std::nullopt;
    const std::optional<TFieldAxis> axis1 = panel1->GetFieldAxis(join.Field1);
    const std::optional<TFieldAxis> axis2 = panel2->GetFieldAxis(join.Field2);
    if (!axis1 || !axis2)
        return std::nullopt;
    return JoinLineGeometry(*axis1, *axis2, join.AllRows1, join.AllRows2, join.Operator);
}

namespace {

// An arrowhead with its tip at the point, its base `depth` pixels away
// horizontally (negative: to the left).
void DrawArrowhead(QPainter &painter, QPoint tip, int depth)
{
    // The sign of depth sets the direction: a tip at x 110 with depth 4 has its base at 114 and
    // points left; a tip at 198 with depth -4 has its base at 194 and points right.
    const QPoint base(tip.x() + depth, tip.y());
    painter.drawLine(tip, base + QPoint(0, -3));
    painter.drawLine(tip, base + QPoint(0, 3));
    painter.drawLine(base + QPoint(0, -3), base + QPoint(0, 3));
}

void DrawMark(QPainter &painter, const TJoinLineGeometry::Mark &mark)
{
    const QFontMetrics metrics = painter.fontMetrics();
    int x = mark.Position.x();
    for (const QChar c : mark.Text) {
        // The mark's position is its top left corner, while drawText expects the baseline, so the
        // font's ascent is added.
        painter.drawText(QPoint(x, mark.Position.y() + metrics.ascent()), QString(c));
        x += metrics.horizontalAdvance(c) - 2;
    }
}

} // namespace

void TTableMapPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont markFont(QStringLiteral("Small Fonts"));
    markFont.setPointSize(7);
    markFont.setBold(true);
    painter.setFont(markFont);
    const QColor ink = palette().color(QPalette::WindowText);
    for (const auto &join : m_model.WorkArea().Joins()) {
        const std::optional<TJoinLineGeometry> line = JoinLine(*join);
        if (!line)
            continue;
        // First is on a right edge and Second on a left edge, so the stubs leave the boxes
        // rightwards and leftwards; the slanting middle part joins their outer ends.
        const QPoint firstOut = line->First + QPoint(kJoinStub, 0);
        const QPoint secondOut = line->Second - QPoint(kJoinStub, 0);
        painter.setPen(QPen(ink, 3));
        painter.drawLine(line->Second, secondOut);
        painter.drawLine(firstOut, line->First);
        // Only the middle part shows the highlight, by growing from 1 to 3 pixels; the stubs are 3
        // wide in any case.
        painter.setPen(QPen(ink, join.get() == m_highlighted ? 3 : 1));
        painter.drawLine(secondOut, firstOut);
        painter.setPen(QPen(ink, 2));
        if (line->ArrowAtFirst)
            DrawArrowhead(painter, line->First + QPoint(1, 0), 4);
        if (line->ArrowAtSecond)
            DrawArrowhead(painter, line->Second - QPoint(1, 0), -4);
        painter.setPen(ink);
        for (const TJoinLineGeometry::Mark &mark : line->Marks)
            DrawMark(painter, mark);
    }
}

void TTableMapPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The map's automatic placement keeps new boxes within this size, so it has to follow the
    // widget.
    m_model.WorkArea().SetWorkAreaSize(size());
}

void TTableMapPanel::mousePressEvent(QMouseEvent *event)
{
    SelectTableBox(nullptr);
    setFocus();
    QWidget::mousePressEvent(event);
}

void TTableMapPanel::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is refilled on each opening, because the boxes and offered tables may have changed
    // since the last one.
    WorkAreaMenu()->popup(event->globalPos());
}

void TTableMapPanel::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && m_highlighted && HasJoin(m_highlighted)) {
        TJoinPanel *join = m_highlighted;
        // Cleared before the removal, so that handlers of the map's signals do not find a
        // highlight on a join being destroyed.
        m_highlighted = nullptr;
        m_model.WorkArea().RemoveJoin(join);
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace qv
