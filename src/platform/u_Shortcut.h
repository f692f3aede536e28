#pragma once
// Shortcuts as the platform stores them: the virtual-key code in the low
// byte, plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt.

#include <QKeySequence>

namespace qv {

inline constexpr int scShift = 0x2000;
inline constexpr int scCtrl = 0x4000;
inline constexpr int scAlt = 0x8000;

// An empty sequence for 0 or a key without a counterpart.
QKeySequence ShortcutToKeySequence(int shortcut);
// 0 for an empty sequence or a key without a counterpart; only the first
// key of a sequence counts.
int KeySequenceToShortcut(const QKeySequence &sequence);

} // namespace qv
