#pragma once
// TVirtualVCLDragTree: the tree of the fields and parameters palette. It
// drags a row as a framed label of the row's text, carrying the data its
// owner gives for the row; the design surface reads the item from it.

#include "StringTree.h"

#include <QPixmap>

#include <functional>
#include <memory>

class QMimeData;

namespace qv {

// The MIME type of a dragged palette row; its data is the row's text.
inline constexpr char FieldDragMimeType[] = "application/x-qvreportbuilder-field";

// A label of the text on clWindow, framed in clWindowText: the text's width
// plus twice the text margin wide, its height (none for an empty text) plus
// the margin high.
QPixmap DragLabelPixmap(const QString &text, const QFont &font);

class TVirtualVCLDragTree : public TStringTree
{
    Q_OBJECT

public:
    explicit TVirtualVCLDragTree(QWidget *parent = nullptr);

    // The text of the row under the mouse cursor; empty without OnGetText
    // or without a row there.
    QString DragText() const;
    // The row under the mouse cursor; none there.
    PVirtualNode DragNode() const;
    // The label the drag shows.
    QPixmap DragImage();
    // The data the drag carries: the row's text under FieldDragMimeType,
    // and what the owner adds for the row under the mouse cursor.
    std::unique_ptr<QMimeData> DragMimeData();
    // The owner fills the data of a dragged row (the report item it shows).
    std::function<void(TVirtualVCLDragTree *sender, PVirtualNode node, QMimeData &data)> OnGetMimeData;
    bool DragStarted() const { return m_dragStarted; }
    // Runs the drag of the row under the mouse cursor now; the owner decides
    // when a press becomes a drag.
    void StartDrag() { startDrag(Qt::CopyAction); }

protected:
    // Marks the drag begun; the first drag over the tree then repaints it.
    virtual void DoStartDrag();
    void startDrag(Qt::DropActions supportedActions) override;
    // A drag entering or moving over the tree is its drag over.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;

private:
    void DragOver();

    bool m_dragStarted = false;
};

} // namespace qv
