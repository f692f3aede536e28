/*
 * Converts shortcuts between a single integer, a virtual key in the low byte with modifier flags
 * beside it, and Qt's QKeySequence. Both directions translate the key first, by ranges and then
 * through one shared table, and add the modifiers afterwards. Zero means no key on the integer
 * side and matches an empty sequence on Qt's. The trip is not lossless: keypad digits come back as
 * main keyboard digits.
 */
#include "u_Shortcut.h"

#include <array>
#include <utility>

namespace qv {

namespace {

// Virtual keys whose codes differ from Qt's.
constexpr std::array<std::pair<int, int>, 38> kKeys = {{
    {0x08, Qt::Key_Backspace},
    {0x09, Qt::Key_Tab},
    {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},
    {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},
    {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},
    {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},
    {0x2D, Qt::Key_Insert},
    {0x2E, Qt::Key_Delete},
    {0x6A, Qt::Key_Asterisk},
    {0x6B, Qt::Key_Plus},
    {0xBA, Qt::Key_Semicolon},
    {0xBB, Qt::Key_Equal},
    {0xBC, Qt::Key_Comma},
    {0xBD, Qt::Key_Minus},
    {0xBE, Qt::Key_Period},
    {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_QuoteLeft},
    {0xDB, Qt::Key_BracketLeft},
    {0xDC, Qt::Key_Backslash},
    {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe},
    {0x2C, Qt::Key_Print},
    {0x90, Qt::Key_NumLock},
    {0x91, Qt::Key_ScrollLock},
    {0x14, Qt::Key_CapsLock},
    {0x5D, Qt::Key_Menu},
    {0x0C, Qt::Key_Clear},
    // keypad keys last, so that Qt's keys map back to the main keyboard's
    {0x6D, Qt::Key_Minus},
    {0x6E, Qt::Key_Period},
    {0x6F, Qt::Key_Slash},
}};

int VirtualKeyToQt(int vk)
{
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A))
        return vk; // digits and letters share their codes
    // 0x65 gives Key_0 + 5, that is Key_5, the same result as 0x35.
    if (vk >= 0x60 && vk <= 0x69)
        return Qt::Key_0 + (vk - 0x60); // numeric keypad digits
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    for (const auto &[virtualKey, qtKey] : kKeys)
        if (virtualKey == vk)
            return qtKey;
    return 0;
}

int QtToVirtualKey(int key)
{
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    // The inverse of the F-key range above: Key_F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    // Qt tells the keypad's Enter from Key_Return; both become 0x0D, which maps back to
    // Key_Return.
    if (key == Qt::Key_Enter)
        return 0x0D;
    // The first match wins, so Key_Minus yields 0xBD and not the keypad's 0x6D; the table's order
    // matters here.
    for (const auto &[virtualKey, qtKey] : kKeys)
        if (qtKey == key)
            return virtualKey;
    return 0;
}

} // namespace

QKeySequence ShortcutToKeySequence(int shortcut)
{
    // Modifier flags without a known key give an empty sequence.
    const int key = VirtualKeyToQt(shortcut & 0xFF);
    if (key == 0)
        return QKeySequence();
    int modifiers = 0;
    if (shortcut & scShift)
        modifiers |= Qt::SHIFT;
    if (shortcut & scCtrl)
        modifiers |= Qt::CTRL;
    if (shortcut & scAlt)
        modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

int KeySequenceToShortcut(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return 0;
    // Only the first chord of a multi-chord sequence is kept.
    const QKeyCombination combination = sequence[0];
    const int vk = QtToVirtualKey(combination.key());
    if (vk == 0)
        return 0;
    int shortcut = vk;
    // Modifiers other than Shift, Ctrl and Alt, such as Meta, are dropped.
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ShiftModifier)
        shortcut |= scShift;
    if (modifiers & Qt::ControlModifier)
        shortcut |= scCtrl;
    if (modifiers & Qt::AltModifier)
        shortcut |= scAlt;
    return shortcut;
}

} // namespace qv
