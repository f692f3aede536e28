#pragma once
// The small square in the middle of a join line: it shows the join's
// operator, selects the join when clicked and carries the join's menu
// (remove, keep all rows of a side, the operator).

#include <QWidget>

class QAction;
class QMenu;

namespace qv {

class TWorkAreaHost;
struct TJoinPanel;

inline constexpr int kJoinSquareSize = 13;

class TJoinSquare : public QWidget
{
    Q_OBJECT

public:
    TJoinSquare(TWorkAreaHost *area, TJoinPanel *join);

    TJoinPanel *Join() const { return m_join; }
    // The square lies left of side 1's box, so comparisons point the other way.
    bool IsMirrored() const;
    // Refreshes the caption and hint after the join changed.
    void UpdateCaption();
    // The menu as it opens: items shown for this join, the operator checked.
    QMenu *PreparedMenu();
    // The menu's operator item of a code, or none.
    QAction *OperatorAction(int code) const;
    QAction *RemoveAction() const { return m_remove; }
    QAction *AllRows1Action() const { return m_allRows1; }
    QAction *AllRows2Action() const { return m_allRows2; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TWorkAreaHost *m_area;
    TJoinPanel *m_join;
    QString m_caption;
    QMenu *m_menu;
    QAction *m_remove;
    QAction *m_allRowsSeparator;
    QAction *m_allRows1;
    QAction *m_allRows2;
    std::vector<QAction *> m_operators;
};

} // namespace qv
