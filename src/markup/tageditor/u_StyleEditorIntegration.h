#pragma once
// The link to an outside CSS editor through its hook library
// "cssedhook.dll" (a shared object under that name), found through the
// local machine's registered application paths, the editor's program folder
// or its install folders. The style buttons of the tag editor hand a style
// text to the editor and take the edited text back. Without the library
// they do nothing.

#include <QString>
#include <QtGlobal>

namespace qv {

// The hook library's file name.
inline constexpr const char *kStyleHookLibrary = "cssedhook.dll";
// The editor maker's folder under the Program Files folder, which holds one
// folder per editor version.
inline constexpr const char *kStyleEditorMakerFolder = "Stylewright";

// Finds and loads the hook library once per run: true when it is loaded
// with both editing entry points. A search or load that failed is not
// tried again until UnloadStyleEditorHook. A library found other than
// through its own registered path is registered for the next start.
bool LoadStyleEditorHook();
// Unloads the library and forgets a failed search.
void UnloadStyleEditorHook();

// Hand the text to the editor's attribute (one declaration list) or block
// (a whole rule set) editing. True, with the edited text, when the user
// changed it; false, with the text unchanged, when not, when the hook is
// unavailable, or when the text holds characters the editor's 8-bit code
// page (Windows-1252) cannot carry. `parentWindow` is the native id of the
// window the editor belongs to.
bool CallEditStyleAttribute(QString &text, quintptr parentWindow);
bool CallEditStyleBlock(QString &text, quintptr parentWindow);

} // namespace qv
