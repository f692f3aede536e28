#pragma once
// Work the start hands to the font configuration's thread (see
// u_SystemFonts), done there once the configuration has loaded while the
// main thread goes on.

namespace qv {

// The picture-format plug-ins, once the main window is made, while it shows.
void WarmPictureFormats();
// Waits for the work handed over, if any: the end of the unit "Warming".
void EndWarming();

} // namespace qv
