/*
 * Loads the hook library on first use and exchanges style texts with it through a byte buffer. One
 * process-wide THookState keeps the library, its two entry points and the mark of a failed
 * attempt; each edit call goes through LoadStyleEditorHook, which answers at once when the outcome
 * is already known. The search tries the library's own registered path, then the editor's
 * programs, then the install folders, and a find from the later steps is written back to the
 * registry. UnloadStyleEditorHook resets the state, so the next call searches afresh.
 */
#include "u_StyleEditorIntegration.h"

#include "u_FileUtils.h"
#include "u_Paths.h"
#include "u_Registry.h"
#include "u_TextEncoding.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace qv {

namespace {

// Both editing entry points: the text buffer, its size in bytes, the parent
// window and the style-sheet file name; non-zero when the text changed.
using TEditStyleFunction = std::int32_t (*)(char *text, std::int32_t *size, quintptr parentWindow,
                                            const char *styleSheet);

const QString kAppPathsKey = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");

// Between calls, Library is set together with both entry points, or all three are null. Failed
// marks an attempt that is not to be repeated; a fresh state means none was made yet.
struct THookState
{
    std::unique_ptr<QLibrary> Library;
    bool Failed = false;
    TEditStyleFunction EditStyleAttribute = nullptr;
    TEditStyleFunction EditStyleBlock = nullptr;
};

THookState &Hook()
{
    static THookState state;
    return state;
}

// The trimmed default value of a registered application path, or empty.
QString RegisteredAppPath(const QString &program)
{
    TRegistry registry(HKEY_LOCAL_MACHINE);
    return registry.OpenKeyReadOnly(kAppPathsKey + program) ? registry.ReadString(QString()).trimmed() : QString();
}

QString ExistingHookFile(const QString &folder)
{
    const QString file = FindPathIgnoringCase(IncludeTrailingSeparator(folder) + QLatin1String(kStyleHookLibrary));
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// The hook library found through the editor's program or its install
// folders under the Program Files folder; empty when there is none.
QString FindUnregisteredHook()
{
    for (const char *program : {"CssEdLite3.exe", "CssEdLite2.exe", "CssEdLite.exe"}) {
        const QString editor = RegisteredAppPath(QLatin1String(program));
        if (editor.isEmpty())
            continue;
        const QString file = ExistingHookFile(ExtractUrlFolder(editor));
        if (!file.isEmpty())
            return file;
        // The first program that is registered decides: when its folder lacks the library, the
        // remaining programs are skipped and the install folders are tried.
        break;
    }

    TRegistry registry(HKEY_LOCAL_MACHINE);
    QString programFiles;
    if (registry.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\")) &&
        registry.ValueExists(QStringLiteral("ProgramFilesDir")))
        programFiles = registry.ReadString(QStringLiteral("ProgramFilesDir"));
    else
        programFiles = GetProgramFilesFolder();
    const QString maker = IncludeTrailingSeparator(programFiles) + QLatin1String(kStyleEditorMakerFolder);
    for (const char *version : {"cssedit3", "cssedit2", "cssedit15"}) {
        const QString file = ExistingHookFile(IncludeTrailingSeparator(maker) + QLatin1String(version));
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

// Registers the library under its own application path; failures are
// ignored.
void RegisterHook(const QString &file)
{
    // Registration only shortens later searches, so an exception here is swallowed and FindHook
    // still returns the file it found.
    try {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        if (registry.OpenKey(kAppPathsKey + QLatin1String(kStyleHookLibrary), true)) {
            registry.WriteString(QString(), file);
            registry.WriteString(QStringLiteral("Path"), QFileInfo(file).absolutePath());
            registry.CloseKey();
        }
    } catch (const std::exception &) {
    }
}

QString FindHook()
{
    const QString registered = RegisteredAppPath(QLatin1String(kStyleHookLibrary));
    // A registered path that no longer leads to a file is not final: the search goes on, and a
    // find is registered in its place.
    if (!registered.isEmpty()) {
        const QString file = FindPathIgnoringCase(registered);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            return file;
    }
    const QString file = FindUnregisteredHook();
    if (!file.isEmpty())
        RegisterHook(file);
    return file;
}

// The entry is passed as a pointer to member because the function pointers are filled in by
// LoadStyleEditorHook below; a plain pointer read by the caller before that could still be null.
bool CallEditStyle(TEditStyleFunction THookState::*entry, int bufferSize, QString &text, quintptr parentWindow)
{
    if (!LoadStyleEditorHook())
        return false;
    // The editor reads 8-bit text: a text it cannot carry, or one a NUL
    // would cut short, is not handed over.
    const QByteArray bytes = EncodeWindows1252(text);
    if (DecodeWindows1252(bytes) != text || bytes.contains('\0'))
        return false;
    // A text longer than the buffer enlarges it.
    QByteArray buffer(std::max<qsizetype>(bufferSize, bytes.size() + 1), '\0');
    // The buffer is zero-filled and at least one byte longer than the text, so the copy stays
    // terminated: a 3000-byte text for a 2048-byte buffer gets 3001 bytes.
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    // The hook is told the whole buffer's size, not the text's length, so it knows how far the
    // edited text may grow.
    auto size = std::int32_t(buffer.size());
    const char styleSheet[] = "";
    if ((Hook().*entry)(buffer.data(), &size, parentWindow, styleSheet) == 0)
        return false;
    // The result ends at the first NUL, or at the buffer's end if there is none; the size the hook
    // may have written back is not used.
    text = DecodeWindows1252(QByteArrayView(buffer.constData(), qstrnlen(buffer.constData(), buffer.size())));
    return true;
}

} // namespace

bool LoadStyleEditorHook()
{
    THookState &hook = Hook();
    if (hook.Failed)
        return false;
    if (hook.Library)
        return true;

    const QString file = FindHook();
    if (file.isEmpty()) {
        hook.Failed = true;
        return false;
    }
    auto library = std::make_unique<QLibrary>(file);
    if (!library->load()) {
        hook.Failed = true;
        return false;
    }
    // The library stays in a local until both entry points are found, so a set hook.Library means
    // it is ready for calls.
    hook.EditStyleAttribute = reinterpret_cast<TEditStyleFunction>(library->resolve("EditStyleAttribute"));
    hook.EditStyleBlock = reinterpret_cast<TEditStyleFunction>(library->resolve("EditStyleBlock"));
    if (!hook.EditStyleAttribute || !hook.EditStyleBlock) {
        // Destroying a QLibrary does not unload it, hence the explicit call here and in
        // UnloadStyleEditorHook.
        library->unload();
        hook.EditStyleAttribute = hook.EditStyleBlock = nullptr;
        hook.Failed = true;
        return false;
    }
    hook.Library = std::move(library);
    return true;
}

void UnloadStyleEditorHook()
{
    THookState &hook = Hook();
    if (hook.Library)
        hook.Library->unload();
    // Clears the entry points along with the library, as they would point into unloaded code.
    hook = THookState();
}

bool CallEditStyleAttribute(QString &text, quintptr parentWindow)
{
    return CallEditStyle(&THookState::EditStyleAttribute, 2048, text, parentWindow);
}

bool CallEditStyleBlock(QString &text, quintptr parentWindow)
{
    // A rule set starts with 65536 bytes, 32 times the room of a declaration list.
    return CallEditStyle(&THookState::EditStyleBlock, 65536, text, parentWindow);
}

} // namespace qv
