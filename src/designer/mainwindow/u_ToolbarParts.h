#pragma once
// The parts the window's toolbars and panels are made of, for the frame and
// the areas that own one: a panel and its toolbar, the window's commands, a named label and an editable
// box with its hint.

#include <initializer_list>

class QDockWidget;
class QLabel;
class QToolBar;
class QWidget;

namespace qv {

class TDeferredListCombo;
class TDesignerCore;

// A panel of the window with that caption: closable, movable and floatable.
QDockWidget *MakePanel(QWidget *parent, const char *name, const char *caption);
// A panel's own toolbar: small pictures, fixed in the panel.
QToolBar *MakePanelToolbar(QWidget *owner, const char *name, const char *caption);

// The commands of those names at the toolbar's end; a null name puts a
// separator.
void AddToolbarCommands(QToolBar *toolbar, const TDesignerCore &core, std::initializer_list<const char *> names);

// A label with that text at the toolbar's end.
QLabel *AddToolbarLabel(QToolBar *toolbar, const char *name, const char *text);
// An editable box at the toolbar's end that takes only what its list holds
// (no typed text is added to the list), named for assistive tools by its
// hint, at least that wide, disabled until a selection gives it a value.
TDeferredListCombo *AddToolbarCombo(QToolBar *toolbar, const char *name, const char *hint, int width);

} // namespace qv
