#pragma once
// A frame with an Available list and a Selected list between which the user
// moves items (buttons, double clicks, Space, dragging from one list onto
// the other), and in which the Selected items can be reordered. Every item
// carries a sequence number that fixes its place in the Available list, so
// that items moved back return to where they stood.

#include "u_ListFrames.h"

#include <QListWidget>

#include <functional>

class QLabel;
class QMimeData;

namespace qv {

class TDazurBitBtn;

// The sequence number of an item.
inline constexpr int kSequenceRole = Qt::UserRole;

// A list of the dual list: drags carry a private MIME type naming the list
// they come from, and only the sibling list's drags are accepted.
class TDualListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TDualListBox(QWidget *parent = nullptr);

    void SetSibling(TDualListBox *sibling) { m_sibling = sibling; }
    // The data of a drag from this list.
    QMimeData *DragData() const;
    // Whether data dropped here comes from the sibling list.
    bool AcceptsDrop(const QMimeData *data) const;

    std::function<void()> OnDrop;

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TDualListBox *m_sibling = nullptr;
};

class TfrmDualList : public QWidget
{
    Q_OBJECT
    // Read and written by the wizard's scripts under this name.
    Q_PROPERTY(bool DontAutoSort READ DontAutoSort WRITE SetDontAutoSort)

public:
    explicit TfrmDualList(QWidget *parent = nullptr);

    // Append an item and return its index. Each item gets the next number
    // of a counter that only grows.
    int AddAvailableItem(const QString &text);
    int AddSelectedItem(const QString &text);
    void SetAvailableCaption(const QString &text);
    void SetSelectedCaption(const QString &text);

    // Moves the highlighted items of one list to the end of the other, then
    // puts Available back in sequence order unless DontAutoSort.
    void MoveSelectedItems(QListWidget &from, QListWidget &to);

    // When set, items moved back to Available stay at its end.
    bool DontAutoSort() const { return m_dontAutoSort; }
    void SetDontAutoSort(bool on) { m_dontAutoSort = on; }

    void btnSelectClick();
    void btnUnSelectClick();
    void btnSelectAllClick();
    void btnUnSelectAllClick();
    void btnMoveUpClick();
    void btnMoveDownClick();

    // After a Selected item moved up or down.
    std::function<void(QWidget *sender)> OnSortChange;

    QWidget *pnlTop = nullptr;
    QLabel *lblAvailable = nullptr;
    QLabel *lblSelected = nullptr;
    QWidget *pnlAlign = nullptr;
    TDualListBox *lbAvailable = nullptr;
    QWidget *pnlSpacer = nullptr;
    TDazurBitBtn *btnSelect = nullptr;
    TDazurBitBtn *btnSelectAll = nullptr;
    TDazurBitBtn *btnUnSelect = nullptr;
    TDazurBitBtn *btnUnSelectAll = nullptr;
    TDualListBox *lbSelected = nullptr;
    TOrderButtons Order;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int AddItem(QListWidget &list, const QString &text);
    void MoveSelected(int delta);
    void SortAvailable();

    bool m_dontAutoSort = false;
    int m_sequence = 0;
};

} // namespace qv
