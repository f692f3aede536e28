#pragma once
// The thirty user preferences, by index, with their registry value names,
// kinds, defaults and change handlers, and the twelve code-editor flags that
// travel as one text entry.

#include <QString>
#include <QVariant>
#include <functional>

class QFont;

namespace qv {

class TRegistry;

inline constexpr int SettingCount = 30;
inline constexpr int EditorOptionCount = 12;

enum TSettingIndex : int {
    siQuickHelp = 0,
    siDefaultPageHeight = 1,
    siDefaultPageWidth = 2,
    siDefaultTopMargin = 3,
    siDefaultBottomMargin = 4,
    siDefaultLeftMargin = 5,
    siDefaultRightMargin = 6,
    siDefaultPageType = 7,
    siDefaultOrientation = 8,
    siPDFDefaultEncoding = 9,
    siGridX = 10,
    siGridY = 11,
    siSnapToGrid = 12,
    siUndoLimit = 13,
    siRestoreFiles = 14,
    siShowGrid = 15,
    siCompletionShortcut = 16,
    siInsightShortcut = 17,
    siTagEditorShortcut = 18,
    siFontName = 19,
    siFontSize = 20,
    siDefaultPVXServer = 21,
    siLocalWebRoot = 22,
    siWWWWebRoot = 23,
    siDisplayLanguage = 24,
    siUseUnicodeFonts = 25,
    siPreviewSave = 26,
    siRerunReportWizard = 27,
    siAdvancedQuery = 28,
    siEditorOptions = 29,
};

// How an entry is kept in the registry.
enum class TRSKind { String, Boolean, Integer, UnicodePath, Utf8Text, EditorFlags };

using TSettingChangeHandler = std::function<void(const QVariant &newValue)>;

// The registry key of the preferences, in the current user's hive.
QString SettingsRegistryKey();

// A copy of the current value. Entries 22 and 23 are an invalid QVariant while
// unset; entry 24 is its UTF-8 bytes (QByteArray), undecoded.
QVariant GetSetting(int index);
// Stores a value that differs from the current one, then calls the entry's
// change handler. When the handler raises, the previous value is restored
// and the error propagates.
void SetSetting(int index, const QVariant &value);
QVariant GetSettingDefault(int index);
QString GetSettingName(int index);
TRSKind GetSettingKind(int index);
// Runs the check once, before the setting is next read, written or stored:
// for a check at start-up whose answer would otherwise be waited for before
// anything needs the setting.
void CheckSettingBeforeUse(int index, std::function<void()> check);
void SetSettingChangeHandler(int index, TSettingChangeHandler handler);
void ResetSettingsToDefaults();

bool GetEditorOption(int flag);
bool GetDefaultEditorOption(int flag);
void SetEditorOption(int flag, bool value);
QString EditorOptionsToString();
void StringToEditorOptions(const QString &text);

// Mode 0 loads, mode 1 saves, others do nothing. Without a registry object one
// is made for the call.
void LoadSaveSettings(int mode, TRegistry *registry = nullptr);

// The code editors' font: the face of setting 19 at the size of setting 20,
// at least one point.
QFont CodeEditorFont();

void InitialiseSettings();
void FinaliseSettings();

} // namespace qv
