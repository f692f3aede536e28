#pragma once
// The visual query's widgets over the sample catalogue, shown offscreen,
// with helpers that drag fields the way a field list does and wait for the
// work area's removal queue.

#include "QueryFixture.h"
#include "QvTestMain.h"
#include "SendEvents.h"
#include "TablePanel.h"
#include "u_JoinSquare.h"
#include "u_ParametersPanel.h"
#include "u_QueryBuilderPanel.h"
#include "u_QueryGridView.h"
#include "u_TableMapPanel.h"

#include <QElapsedTimer>
#include <QMimeData>

namespace qv::test {

// Runs the event loop for a while, so that timers fire.
inline void RunEvents(int milliseconds = 0)
{
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (clock.elapsed() < milliseconds);
}

// Sends drag-enter, drag-move and drop of the data at a point of the target
// (a viewport for lists and grids); true when the drop was taken.
inline bool DropOn(QWidget *target, const QMimeData &data, QPoint at)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

inline void SendKeyUpAndDown(QWidget *target, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

class QueryWidgetsTest : public ::testing::Test
{
protected:
    QueryWidgetsTest()
    {
        panel.resize(700, 600);
        Map().SetCatalogue(SampleCatalogue());
        panel.show();
        RunEvents();
    }

    TQueryModel &Model() { return panel.Model(); }
    TTableMap &Map() { return panel.Model().WorkArea(); }
    TTableMapPanel &Area() { return *panel.WorkAreaPanel(); }
    TQueryGrid &Grid() { return *panel.Grid(); }

    TTablePanel *Box(const QString &table) { return Area().BoxPanel(Map().FindTableBox(table)); }
    TTablePanel *Add(const QString &table)
    {
        Map().AddTable(table, false);
        RunEvents();
        return Box(table);
    }
    static QListWidgetItem *Item(TTablePanel *box, const QString &field)
    {
        const QList<QListWidgetItem *> items =
            box->FieldList()->findItems(field, Qt::MatchExactly | Qt::MatchCaseSensitive);
        return items.isEmpty() ? nullptr : items.front();
    }
    static QPoint ItemPoint(TTablePanel *box, const QString &field)
    {
        return box->FieldList()->visualItemRect(Item(box, field)).center();
    }
    // The drag a field list makes of its selected fields.
    static std::unique_ptr<QMimeData> DragOf(TTablePanel *box, const QStringList &fields)
    {
        TFieldListbox *list = box->FieldList();
        list->clearSelection();
        for (const QString &field : fields)
            Item(box, field)->setSelected(true);
        return std::unique_ptr<QMimeData>(list->model()->mimeData(list->selectionModel()->selectedIndexes()));
    }
    // Drops the source box's selected fields on a field of the target box.
    bool DropField(TTablePanel *source, const QStringList &fields, TTablePanel *target, const QString &onto)
    {
        const std::unique_ptr<QMimeData> data = DragOf(source, fields);
        return DropOn(target->FieldList()->viewport(), *data, ItemPoint(target, onto));
    }

    TQueryBuilderPanel panel;
    QStringList messages;
    TScopedResponder responder{[this](const TModalRequest &request) -> std::optional<int> {
        messages << request.Text;
        return mrOk;
    }};
};

} // namespace qv::test
