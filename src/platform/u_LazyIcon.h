#pragma once
// Icons made when they are first drawn. A window shows a handful of its
// icons at once; making every one of them as the window is built (drawing
// them, or reading a picture, whose first read loads every picture-format
// plug-in) would only delay the window.

#include <QIcon>

#include <functional>

namespace qv {

// An icon that calls `make` the first time it is drawn or asked for its
// sizes or pixmaps, and is that icon from then on; copies share the one made.
// Until then it counts as not null: `make` gives an icon that is drawn.
QIcon LazyIcon(std::function<QIcon()> make);

// Makes the application's style hand out the standard icons every style
// draws (those of title bars, dock widgets, tool bars' extension buttons,
// message boxes, files and folders) as lazy icons.
// The style stays the one Qt chose, or the one named by -style.
void DeferStandardIcons(QApplication &application);

} // namespace qv
