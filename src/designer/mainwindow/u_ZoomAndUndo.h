#pragma once
// Zoom, page scrolling, undo and redo.

#include "u_DesignerCore.h"

class QKeyEvent;
class QMenu;
class QStringListModel;
class QWidget;

namespace qv {

struct TSharedRegistry;

class TZoomAndUndo : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // Binds the commands and makes the undo and redo lists with their menus.
    void Connect();
    // The undo and redo lists are the ones the reports fill.
    void Publish(TSharedRegistry &registry) const;

    // The texts of the active report's undo and redo groups, newest first.
    QStringListModel *ulUndo = nullptr;
    QStringListModel *ulRedo = nullptr;
    // The drop-down lists of Undo and Redo: they list ulUndo and ulRedo.
    QMenu *groupUndo = nullptr;
    QMenu *groupRedo = nullptr;
    // The active report's zoom doubles up to 4 or halves down to 1; the
    // handle follows it even when the zoom stays.
    void acZoomInExecute();
    void acZoomOutExecute();
    // The active report takes the zoom the sender action carries (its
    // data: 1, 2 or 4); any other sender gives 1.
    void MagnifyReport(QObject *sender);
    // The active report scrolls by its scroll box's height while the focus
    // is in a document window or nowhere.
    void acPageUpExecute();
    void acPageDownExecute();
    // Entry i of the undo (redo) list replays the newest i + 1 groups.
    void ulUndoClick(int index);
    void ulRedoClick(int index);
    // The sizing handle follows the report's zoom: its grid (SetHandleGrid),
    // the rulers' selection marks, its grab squares and its frame.
    void ApplyZoomToHandle(TQVReport *report);
    // The page keys and the keypad's zoom keys act on the report only from
    // a document window (or with the focus nowhere): pressed while another
    // control of this window has the focus, they stay that control's (the
    // shortcut override is accepted and true returned).
    bool KeepSurfaceKeyForFocus(QKeyEvent *event) const;
    // The area of the document windows, handed over by the document windows.
    const QWidget *DocumentArea = nullptr;

private:
    bool PageKeysScrollReport() const;
};

} // namespace qv
