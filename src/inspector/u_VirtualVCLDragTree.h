#pragma once
// TVirtualVCLDragTree: the tree of the fields and parameters palette. It
// drags a row as a framed label of the row's text; the design surface
// accepts the drop and finds this tree through the drop event's source.

#include "StringTree.h"

#include <QPixmap>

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
    // The label the drag shows.
    QPixmap DragImage();
    bool DragStarted() const { return m_dragStarted; }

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
