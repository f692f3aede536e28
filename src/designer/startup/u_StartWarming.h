#pragma once
// Work the start hands to the font configuration's thread (see
// u_SystemFonts), done there once the configuration has loaded while the
// main thread goes on: what the first paint needs that needs no window.

namespace qv {

// The font list and the interface font's stand-in families, while the units
// start and the main window is made. The unit "Warming" starts it.
void StartWarming();
// The picture-format plug-ins, once the main window is made, while it shows.
void WarmPictureFormats();
// Waits for the work handed over, if any; the unit's end.
void EndWarming();

} // namespace qv
