#pragma once
// What an assistive tool reads out for a toolbar's own button: the button
// that shows the commands the toolbar has no room for, which Qt leaves
// without a name.

class QToolBar;

namespace qv {

// Names the toolbar's button for the commands it has no room for after the
// toolbar's title. Called once the toolbar has its title.
void NameToolbarExtension(QToolBar &toolbar);

} // namespace qv
