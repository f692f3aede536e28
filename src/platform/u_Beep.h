#pragma once
// The one warning beep of the program (a search that finds nothing, a paste
// without usable data). It counts its calls so that tests can see a beep.

namespace qv {

void MessageBeep();
// How many times MessageBeep has run in this process.
int MessageBeepCount();

} // namespace qv
