#pragma once
// Alignment: the four palettes on tbAlignment, the menu groupAlignment and
// the command they run; also the Position toolbar, on which the stacking
// commands put their palette.

#include "u_DesignerCore.h"

class QMenu;
class QString;
class QToolBar;
class QWidget;

namespace qv {

class TImageList;
class TToolPalette;

class TAlignmentCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // The "Align Palette" toolbar with its two labels and Align to Band,
    // the "Position" toolbar with its label and Lock, and the Alignment
    // menu, empty until FillAlignmentMenu.
    QToolBar *CreateToolbar(QWidget *parent);
    QToolBar *CreatePositionToolbar(QWidget *parent);
    QMenu *CreateMenu(QWidget *parent);
    // Binds the commands and puts the palettes on the toolbar.
    void Connect();
    void FillAlignmentMenu();

    QToolBar *tbAlignment = nullptr;
    QToolBar *tbPosition = nullptr;
    QMenu *groupAlignment = nullptr;

    // The operations' images, by operation (the palettes' cells and the
    // menu's items).
    TImageList *ilAlignment = nullptr;
    // acAlignment takes the operation of the palette's image offset plus
    // the column and runs.
    void AlignPalletteCellClick(TToolPalette *palette, int column);
    QString AlignPaletteCellHint(const TToolPalette *palette, int column) const;
    // acAlignToStage has flipped its check: the commands follow.
    void acAlignToStageExecute();
    // Lines up, sizes or spaces the selection by acAlignment's operation in
    // one "Apply Alignment" group; nothing is recorded when nothing moves.
    void acAlignmentExecute();

private:
    // The menu's operations follow what the selection allows.
    void EnableAlignmentItems(bool horizontal, bool vertical, bool resize);
    // Makes the operation of that index acAlignment's (caption and hint
    // with it) and runs it.
    void RunAlignment(int index);
};

} // namespace qv
