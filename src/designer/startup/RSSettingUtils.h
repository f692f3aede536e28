#pragma once
// The settings-change handlers: the grid, snapping and grid display of the
// design surfaces, the display language and the menu font follow their
// preferences as soon as these change, also while the stored preferences
// are loaded at start-up.

#include <QVariant>

namespace qv {

class TStretchHandle;

// The sizing handle's grid for a report at that zoom, one rule for the whole
// program: the ruler's minor unit times the zoom while the SnapToGrid
// preference is on, else the zoom itself (one zoomed pixel).
void SetHandleGrid(TStretchHandle &handle, int zoom);

// The handle gets its grid for the active report's zoom (1 without one).
void SnapToGridChanged(const QVariant &on);
// Every open report shows or hides its grid.
void ShowGridChanged(const QVariant &shown);
// The handle gets its grid; every open report paints the new step.
void GridXChanged(const QVariant &step);
void GridYChanged(const QVariant &step);
// Loads the language (the preference holds its name as UTF-8).
void DisplayLanguageChanged(const QVariant &name);
// Menus take the face "Arial Unicode MS" when on, the application's face
// when off.
void UseUnicodeFontsChanged(const QVariant &on);

// Installs the six handlers.
void RegisterSettingHandlers();

} // namespace qv
