#pragma once
// The work area of the visual query: a table box per table, the parameter
// box and a square per join as child widgets over the query model, with the
// join lines painted beneath them. Boxes are freed through a short queue so
// that no box goes inside its own event.

#include "TablePanel.h"

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <map>
#include <vector>

class QMenu;

namespace qv {

class TJoinSquare;
class TParameterPanel;

// How a join line runs between two field rows.
struct TJoinLineGeometry
{
    QPoint First;         // on a right edge; the line leaves it to the right
    QPoint Second;        // on a left edge; the line leaves it to the left
    bool Swapped = false; // First is side 2's end
    int Kind = 0;         // the operator, or 106/107/108 for the all-rows ends
    bool ArrowAtFirst = false;
    bool ArrowAtSecond = false;
    struct Mark
    {
        QString Text;
        QPoint Position; // top left of the text
    };
    std::vector<Mark> Marks;
    QPoint Centre; // where the join's square sits
};

inline constexpr int kJoinStub = 14;

// The line of a join from its two field rows, its flags and operator.
TJoinLineGeometry JoinLineGeometry(const TFieldAxis &side1, const TFieldAxis &side2, bool allRows1, bool allRows2,
                                   int operatorCode);

// How many catalogue tables the Add Table menu lists at most.
inline constexpr int kAddTableMenuLimit = 50;

class TTableMapPanel : public TWorkAreaHost
{
    Q_OBJECT

public:
    explicit TTableMapPanel(TQueryModel &model, QWidget *parent = nullptr);

    TQueryModel &Model() const override { return m_model; }

    // The widget of a model box, or none.
    TTablePanel *BoxPanel(const TTableBox *box) const;
    TParameterPanel *ParameterPanel() const;
    // The square of a model join, or none.
    TJoinSquare *Square(const TJoinPanel *join) const;
    // Makes widgets for new boxes and joins and frees those of gone ones.
    void SyncWithModel();

    TTableBox *SelectedBox() const { return m_selected; }
    void SelectTableBox(TTableBox *box) override;
    TJoinPanel *HighlightedJoin() const override { return m_highlighted; }
    // Clears the box selection and highlights the join.
    void SelectJoin(TJoinPanel *join) override;
    // The fields of the box that some join uses.
    QSet<QString> JoinedFields(const TTableBox *box) const override;

    // Frees the box once the current event is done.
    void QueueTableRemoval(TTableBox *box) override;
    // Removes the join once the current event is done.
    void QueueJoinRemoval(TJoinPanel *join) override;

    // The work area's menu with its Add Table items filled.
    QMenu *WorkAreaMenu();
    // Places the join squares and repaints the lines after a box moved.
    void RefreshJoins() override;

    // The line of a join as painted now; none when a side is not listed.
    std::optional<TJoinLineGeometry> JoinLine(const TJoinPanel &join) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void RemoveQueued();
    void FillAddTableMenu();
    bool HasJoin(const TJoinPanel *join) const;

    TQueryModel &m_model;
    std::map<const TTableBox *, QPointer<TTablePanel>> m_panels;
    std::map<const TJoinPanel *, QPointer<TJoinSquare>> m_squares;
    TTableBox *m_selected = nullptr;
    TJoinPanel *m_highlighted = nullptr;
    QTimer m_removalTimer;
    std::vector<QPointer<TTablePanel>> m_removalQueue;
    bool m_removing = false;
    QMenu *m_menu;
    QMenu *m_addTableMenu;
};

} // namespace qv
