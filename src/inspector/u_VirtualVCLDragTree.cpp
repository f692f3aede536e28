/*
 * Turns a row of the tree into a drag: startDrag marks the drag begun, packs the data, draws the
 * label and runs the drag. The row is not remembered; DragNode looks it up under the mouse cursor
 * for the data and again for the label. The first drag enter or move over the tree clears the mark
 * and repaints the viewport at once.
 */
#include "u_VirtualVCLDragTree.h"

#include "u_Color.h"

#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>

namespace qv {

QPixmap DragLabelPixmap(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    const int margin = TStringTree::TextMargin;
    const int textHeight = text.isEmpty() ? 0 : metrics.height();
    // Were the margin 4 and the text 50 wide and 16 high, the label would be 58 by 20, with the
    // text starting at 4, 2.
    QPixmap label(2 * margin + metrics.horizontalAdvance(text), margin + textHeight);
    label.fill(ToQColor(clWindow));
    QPainter painter(&label);
    painter.setPen(ToQColor(clWindowText));
    painter.drawRect(label.rect().adjusted(0, 0, -1, -1));
    painter.setFont(font);
    painter.drawText(QRect(margin, margin / 2, metrics.horizontalAdvance(text), textHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    return label;
}

TVirtualVCLDragTree::TVirtualVCLDragTree(QWidget *parent) : TStringTree(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Has to follow setDragDropMode, since DragOnly switches the accepting of drops off.
    setAcceptDrops(true); // a drag over the tree must reach it; its rows take no drop
}

PVirtualNode TVirtualVCLDragTree::DragNode() const
{
    return GetNodeAt(viewport()->mapFromGlobal(QCursor::pos()));
}

QString TVirtualVCLDragTree::DragText() const
{
    const PVirtualNode node = DragNode();
    return OnGetText && node ? GetText(node, 0) : QString();
}

std::unique_ptr<QMimeData> TVirtualVCLDragTree::DragMimeData()
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QLatin1String(FieldDragMimeType), DragText().toUtf8());
    if (const PVirtualNode node = DragNode(); node && OnGetMimeData)
        OnGetMimeData(this, node, *mime);
    return mime;
}

QPixmap TVirtualVCLDragTree::DragImage()
{
    const QPixmap label = DragLabelPixmap(DragText(), font());
    viewport()->update();
    return label;
}

void TVirtualVCLDragTree::DoStartDrag()
{
    m_dragStarted = true;
}

void TVirtualVCLDragTree::startDrag(Qt::DropActions supportedActions)
{
    DoStartDrag();
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, hence the release.
    drag->setMimeData(DragMimeData().release());
    drag->setPixmap(DragImage());
    drag->exec(supportedActions, Qt::CopyAction);
}

void TVirtualVCLDragTree::DragOver()
{
    // Later events of the same drag find the flag down and repaint nothing.
    if (m_dragStarted) {
        m_dragStarted = false;
        viewport()->repaint();
    }
}

void TVirtualVCLDragTree::dragEnterEvent(QDragEnterEvent *event)
{
    TStringTree::dragEnterEvent(event);
    DragOver();
}

void TVirtualVCLDragTree::dragMoveEvent(QDragMoveEvent *event)
{
    TStringTree::dragMoveEvent(event);
    DragOver();
}

} // namespace qv
