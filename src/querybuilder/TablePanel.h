#pragma once
// A table box on the work area of the visual query: a title with a close
// button, the alias and the list of the table's fields. The author moves it
// by its title or body, sizes it by its edges, double-clicks fields into the
// grid and drags a field onto a field of another box to join them. It shows
// one box of the query model; every change goes through the model.

#include <QFrame>
#include <QListWidget>
#include <QPointer>
#include <QSet>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QToolButton;

namespace qv {

class TQueryModel;
class TTableBox;
class TTablePanel;
struct TJoinPanel;

// What the boxes and join squares reach of the work area they sit on, as
// its child widgets. The work area implements it.
class TWorkAreaHost : public QWidget
{
public:
    using QWidget::QWidget;

    virtual TQueryModel &Model() const = 0;
    virtual void SelectTableBox(TTableBox *box) = 0;
    virtual TJoinPanel *HighlightedJoin() const = 0;
    virtual void SelectJoin(TJoinPanel *join) = 0;
    // The fields of the box that some join uses.
    virtual QSet<QString> JoinedFields(const TTableBox *box) const = 0;
    virtual void QueueTableRemoval(TTableBox *box) = 0;
    virtual void QueueJoinRemoval(TJoinPanel *join) = 0;
    virtual void RefreshJoins() = 0;
};

// The private drag format of field lists: the work area the drag started
// on, the source box's table name (empty for the parameter box) and the
// selected fields in list order.
inline constexpr const char *kFieldDragMimeType = "application/x-qvreportbuilder-query-fields";

struct TFieldDrag
{
    quintptr WorkArea = 0;
    QString Table;
    QStringList Fields;
};

QMimeData *FieldDragMimeData(const TFieldDrag &drag);
// The drag a field list started, or none for other data.
std::optional<TFieldDrag> ReadFieldDrag(const QMimeData *data);

// The type class of a column for its list icon (1 to 9).
int FieldTypeIconIndex(const QString &typeName, const QString &sizeText);

// One field row's line end points, in work-area pixels.
struct TFieldAxis
{
    int Left = 0;
    int Right = 0;
    int Y = 0;
};

// The height of a row whose centre lies within a list, or the box's top + 5
// (scrolled away above) and bottom - 3 (below). All in work-area pixels but
// itemCentre, which is in the list's own coordinates.
int FieldRowY(int itemCentre, int listTop, int listHeight, const QRect &box);

// Where a press on a box starts a drag, and the bounds a drag gives.
enum class TDragZone { Body, Left, Right, Top, Bottom, NE, NW, SE, SW };

inline constexpr int kDragZoneWidth = 3;
inline constexpr int kMinBoxWidth = 80;
inline constexpr int kMinBoxHeight = 85;

// The zone of a point in box coordinates on a box of that size.
TDragZone DragZoneAt(QPoint point, QSize size);
// The box's bounds after the pointer moved from `last` to `point` (both in
// work-area coordinates): the body moves, an edge follows the pointer while
// the box keeps its minimum size with the opposite edge fixed.
QRect DraggedBounds(const QRect &bounds, TDragZone zone, QPoint last, QPoint point);

// The list of a box's fields: "*" first for a table box.
class TFieldListbox : public QListWidget
{
    Q_OBJECT

public:
    explicit TFieldListbox(TTablePanel *box);

    TTablePanel *Box() const { return m_box; }

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The drag that may join: one field from another box of this work
    // area, over a field of this list.
    bool AcceptsJoinDrag(const QMimeData *data, QPoint position);

    TTablePanel *m_box;
};

class TTablePanel : public QFrame
{
    Q_OBJECT

public:
    TTablePanel(TWorkAreaHost *area, TTableBox *box);

    TTableBox *Box() const { return m_box; }
    TWorkAreaHost *WorkArea() const { return m_area; }
    TFieldListbox *FieldList() const { return m_list; }
    QLineEdit *AliasEdit() const { return m_aliasEdit; }
    QToolButton *CloseButton() const { return m_closeButton; }
    QLabel *Title() const { return m_title; }
    QMenu *PopupMenu() const { return m_menu; }

    // The row of a listed field, or none.
    std::optional<TFieldAxis> GetFieldAxis(const QString &field) const;
    // Selects every field but "*".
    void SelectAllFields();
    // Selects a listed field and adds it to the grid as a double-click on
    // it does; nothing for a field the box does not list.
    void PickField(const QString &field);
    // Shows the model box's fields, joined ones marked.
    virtual void FillFieldList();
    // Applies the model box's geometry.
    void ApplyGeometry();
    // Colours for being the work area's selection or not.
    virtual void ShowSelected(bool selected);

protected:
    // The parts after the title; the parameter box puts its buttons there.
    virtual void LayoutParts();
    // A double-click in the list (on the item, or none) and on the title.
    virtual void ListDoubleClicked(QListWidgetItem *item);
    virtual void TitleDoubleClicked();
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TWorkAreaHost *m_area;
    TTableBox *m_box;
    QLabel *m_title;
    QWidget *m_aliasRow;
    QLineEdit *m_aliasEdit = nullptr;
    QToolButton *m_closeButton = nullptr;
    TFieldListbox *m_list;
    QMenu *m_menu;
    bool m_dragging = false;

private:
    friend class TFieldListbox;
    void AcceptAliasKey(QKeyEvent *event);
    // Mouse handling of the box and the parts that forward to it, the
    // point in box coordinates.
    void BoxPressed(Qt::MouseButton button, QPoint point);
    void BoxMoved(QPoint point);
    void BoxReleased();

    TDragZone m_zone = TDragZone::Body;
    QPoint m_last;
};

} // namespace qv
