/*
 * Draws the small square that stands for a join in the work area and offers the menu that edits
 * the join. The constructor builds the menu once, and its handlers pass changes to the table map
 * or, for removal, to the area. Because menu and caption are only copies of the join's state,
 * PreparedMenu refreshes the items before each popup and UpdateCaption rebuilds the caption and
 * tool tip. Painting uses that stored caption but asks the area afresh whether the join is
 * highlighted.
 */
#include "u_JoinSquare.h"

#include "TablePanel.h"
#include "u_Application.h"
#include "u_Joins.h"
#include "u_Localization.h"
#include "u_QueryModel.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace qv {

namespace {

// The operator items in menu order; One-to-Many and Many-to-One stay hidden.
constexpr int kMenuOperators[] = {joEqual,     joNotEqual, joGreater, joGreaterEqual, joLess,
                                  joLessEqual, joLike,     joIn,      joOneToMany,    joManyToOne};

// Codes without a case, joEqual among them, read as "=". The two-argument arg() fills both places
// in one pass, so a table name that itself contains "%2" stays intact.
QString OperatorCaption(int code, const TJoinPanel &join)
{
    switch (code) {
    case joNotEqual:
        return QStringLiteral("<>");
    case joGreater:
        return QStringLiteral(">");
    case joGreaterEqual:
        return QStringLiteral(">=");
    case joLess:
        return QStringLiteral("<");
    case joLessEqual:
        return QStringLiteral("<=");
    case joLike:
        return QStringLiteral("LIKE");
    case joIn:
        return QStringLiteral("IN");
    case joOneToMany:
        return QStringLiteral("One (%1) to Many (%2)").arg(join.Box1->GetTableName(), join.Box2->GetTableName());
    case joManyToOne:
        return QStringLiteral("Many (%1) to One (%2)").arg(join.Box1->GetTableName(), join.Box2->GetTableName());
    default:
        return QStringLiteral("=");
    }
}

// The all-rows item of a side, named by its alias, else its table name.
// The translation is looked up without the blank, which it would lose.
QString AllRowsCaption(const TTableBox &box)
{
    return TranslateText(QStringLiteral("Select All Rows from")) + QLatin1Char(' ') + box.GetTableAlias();
}

} // namespace

// The join and both its boxes must exist already, as their names go into the captions. The menu is
// a child of the square and is deleted with it.
TJoinSquare::TJoinSquare(TWorkAreaHost *area, TJoinPanel *join)
    : QWidget(area), m_area(area), m_join(join), m_menu(new QMenu(this))
{
    setFixedSize(kJoinSquareSize, kJoinSquareSize);
    m_remove = m_menu->addAction(TranslateText(QStringLiteral("Remove Join")));
    connect(m_remove, &QAction::triggered, this, Guarded(this, [this] { m_area->QueueJoinRemoval(m_join); }));
    m_allRowsSeparator = m_menu->addSeparator();
    m_allRows1 = m_menu->addAction(AllRowsCaption(*join->Box1));
    m_allRows2 = m_menu->addAction(AllRowsCaption(*join->Box2));
    for (QAction *action : {m_allRows1, m_allRows2})
        action->setCheckable(true);
    // The handlers capture the map itself through this reference, not the local name, so it must
    // live as long as they can run.
    TTableMap &map = m_area->Model().WorkArea();
    // The new value is the opposite of the join's own flag; the tick on the item is not consulted.
    connect(m_allRows1, &QAction::triggered, this,
            Guarded(this, [this, &map] { map.SetAllRows1(m_join, !m_join->AllRows1); }));
    connect(m_allRows2, &QAction::triggered, this,
            Guarded(this, [this, &map] { map.SetAllRows2(m_join, !m_join->AllRows2); }));
    m_menu->addSeparator();
    auto *group = new QActionGroup(this);
    for (const int code : kMenuOperators) {
        QAction *action = m_menu->addAction(OperatorCaption(code, *join));
        action->setCheckable(true);
        // The code kept here is how OperatorAction and PreparedMenu tell the items apart, so
        // captions may change freely.
        action->setData(code);
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                Guarded(this, [this, &map, code] { map.SetJoinOperator(m_join, code); }));
        m_operators.push_back(action);
    }
    // The square has not been placed yet and x() is still 0, so the caption has to be updated
    // again once it has its position.
    UpdateCaption();
}

// True when the square's left edge lies left of Box1's: with Box1 at 200, an x of 150 is mirrored,
// while 200 is not.
bool TJoinSquare::IsMirrored() const
{
    return x() < m_join->Box1->Geometry().left();
}

// Must run again after the operator changes or the square or Box1 moves, since the symbol depends
// on both the operator and the side.
void TJoinSquare::UpdateCaption()
{
    m_caption = JoinOperatorSymbol(*m_join, IsMirrored());
    setToolTip(JoinConditionText(*m_join));
    update();
}

// Gives null for a code that is not in kMenuOperators, so callers may use the result unchecked
// only for codes listed there.
QAction *TJoinSquare::OperatorAction(int code) const
{
    for (QAction *action : m_operators)
        if (action->data().toInt() == code)
            return action;
    return nullptr;
}

QMenu *TJoinSquare::PreparedMenu()
{
    const bool tables = !m_join->Box1->GetTableAlias().isEmpty() && !m_join->Box2->GetTableAlias().isEmpty();
    for (QAction *action : {m_allRowsSeparator, m_allRows1, m_allRows2})
        action->setVisible(tables);
    m_allRows1->setText(AllRowsCaption(*m_join->Box1));
    m_allRows2->setText(AllRowsCaption(*m_join->Box2));
    // setChecked does not emit triggered, so bringing the ticks up to date never changes the join.
    m_allRows1->setChecked(m_join->AllRows1);
    m_allRows2->setChecked(m_join->AllRows2);
    for (QAction *action : m_operators) {
        const int code = action->data().toInt();
        // A join with one of the two hidden operators therefore shows no tick on a visible
        // operator.
        action->setVisible(code != joOneToMany && code != joManyToOne);
        action->setChecked(code == m_join->Operator);
    }
    const int code = m_join->Operator;
    if (code == joGreater || code == joLess || code == joGreaterEqual || code == joLessEqual) {
        const QString equals = code == joGreaterEqual || code == joLessEqual ? QStringLiteral("=") : QString();
        const bool mirrored = IsMirrored();
        OperatorAction(joLess)->setText((mirrored ? QStringLiteral(">") : QStringLiteral("<")) + equals);
        OperatorAction(joGreater)->setText((mirrored ? QStringLiteral("<") : QStringLiteral(">")) + equals);
    }
    m_area->SelectJoin(m_join);
    return m_menu;
}

void TJoinSquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool highlighted = m_area->HighlightedJoin() == m_join;
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(highlighted ? QPalette::Highlight : QPalette::Base));
    painter.setPen(colours.color(QPalette::WindowText));
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle; without
    // the adjustment both would be clipped away.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(colours.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

// Accepting the press keeps it from going on to the parent widget.
void TJoinSquare::mousePressEvent(QMouseEvent *event)
{
    m_area->SelectJoin(m_join);
    event->accept();
}

void TJoinSquare::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, which works because the menu is a lasting member and not a local
    // object.
    PreparedMenu()->popup(event->globalPos());
}

} // namespace qv
