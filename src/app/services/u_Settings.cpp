/*
 * Holds the preferences in one process-wide state object, where a setting's index selects its
 * entry, default and pending check. InitialiseSettings has to run first, since it fills the
 * defaults, names and kinds the other functions rely on. Reads and writes first run any pending
 * check, and a write calls the change handler only when the value differs. LoadSaveSettings walks
 * the entries in index order, and loading goes through SetSetting, so handlers see loaded values
 * as well. The editor flags live in an array of their own and become the text of the last entry
 * only when they are loaded or saved.
 */
#include "u_Settings.h"

#include "u_Registry.h"

#include <QFont>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace qv {

namespace {

struct TRSValue
{
    // The registry value name; empty until InitialiseSettings fills it in, after the defaults have
    // been stored.
    QString Name;
    TRSKind Kind = TRSKind::String;
    // May be empty, in which case a change is stored without telling anyone.
    TSettingChangeHandler OnChange;
    QVariant Value;
};

struct TSettingsState
{
    std::array<TRSValue, SettingCount> Entries;
    std::array<QVariant, SettingCount> Defaults;
    // The live editor flags. SetEditorOption changes them without touching the Value of entry 29,
    // so the two can differ until the next load.
    std::array<bool, EditorOptionCount> Flags{};
    std::array<bool, EditorOptionCount> DefaultFlags{};
    // Checks that run before a setting is first read, written or stored.
    std::array<std::function<void()>, SettingCount> PendingChecks;
};

TSettingsState &SettingsState()
{
    // Built on the first call, so code running during static initialisation elsewhere can already
    // reach it.
    static TSettingsState state;
    return state;
}

// Empties the slot before calling the check, so a check that itself reads or sets the same setting
// does not start itself again. A check that throws is used up too and does not run a second time.
void RunPendingCheck(int index)
{
    if (std::function<void()> check = std::exchange(SettingsState().PendingChecks[index], {}))
        check();
}

struct TEntryDefinition
{
    const char *Name;
    TRSKind Kind;
};

// The position in this table is the setting's index, so the order has to match TSettingIndex and
// the Defaults list in InitialiseSettings. The names are what finds a stored value again: after a
// renaming, the value saved under the old name is no longer read.
constexpr std::array<TEntryDefinition, SettingCount> kEntries = {{
    {"QuickHelp", TRSKind::Boolean},
    {"DefaultPageHeight", TRSKind::Integer},
    {"DefaultPageWidth", TRSKind::Integer},
    {"DefaultTopMargin", TRSKind::Integer},
    {"DefaultBottomMargin", TRSKind::Integer},
    {"DefaultLeftMargin", TRSKind::Integer},
    {"DefaultRightMargin", TRSKind::Integer},
    {"DefaultPageType", TRSKind::Integer},
    {"DefaultOrientation", TRSKind::Boolean},
    {"PDFDefaultEncoding", TRSKind::String},
    {"GridX", TRSKind::Integer},
    {"GridY", TRSKind::Integer},
    {"SnapToGrid", TRSKind::Boolean},
    {"UndoLimit", TRSKind::Integer},
    {"RestoreFiles", TRSKind::Boolean},
    {"ShowGrid", TRSKind::Boolean},
    {"CompletionShortcut", TRSKind::Integer},
    {"InsightShortcut", TRSKind::Integer},
    {"TagEditorShortcut", TRSKind::Integer},
    {"FontName", TRSKind::String},
    {"FontSize", TRSKind::Integer},
    {"DefaultPVXServer", TRSKind::String},
    {"LocalWebRoot", TRSKind::UnicodePath},
    {"WWWWebRoot", TRSKind::UnicodePath},
    {"DisplayLanguage", TRSKind::Utf8Text},
    {"UseUnicodeFonts", TRSKind::Boolean},
    {"PreviewSave", TRSKind::Boolean},
    {"RerunReportWizard", TRSKind::Boolean},
    {"AdvancedQuery", TRSKind::Boolean},
    {"EditorOptions", TRSKind::EditorFlags},
}};

// As text these flags read "001111000100", which InitialiseSettings stores as the default of entry
// 29.
constexpr std::array<bool, EditorOptionCount> kDefaultFlags = {false, false, true,  true, true,  true,
                                                               false, false, false, true, false, false};

// An unset value counts as text, which lets SameValue treat it as equal to an empty string.
bool IsText(const QVariant &value)
{
    const int type = value.typeId();
    return !value.isValid() || type == QMetaType::QString || type == QMetaType::QByteArray;
}

QString AsText(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    // Bytes are taken as UTF-8, the form Normalise gives to Utf8Text entries.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

// Numbers and Booleans compare by value, texts exactly; unset equals "".
bool SameValue(const QVariant &a, const QVariant &b)
{
    const bool textA = IsText(a), textB = IsText(b);
    if (textA && textB)
        return AsText(a) == AsText(b);
    // A text equals a number only when it parses as that number: "10" equals 10, while "abc" and
    // an unset value equal no number. An unset entry therefore differs from 0 and from false, and
    // SetSetting stores those instead of skipping them.
    if (textA != textB) {
        bool ok = false;
        const qlonglong number = AsText(textA ? a : b).trimmed().toLongLong(&ok);
        return ok && number == (textA ? b : a).toLongLong();
    }
    // Converting to an integer would round the fraction away and make 10.4 equal to 10.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a.toLongLong() == b.toLongLong();
}

// Entry 24 keeps its UTF-8 bytes.
QVariant Normalise(int index, const QVariant &value)
{
    // An unset value stays unset rather than turning into empty bytes.
    if (SettingsState().Entries[index].Kind == TRSKind::Utf8Text && value.isValid() &&
        value.typeId() != QMetaType::QByteArray)
        return QVariant(value.toString().toUtf8());
    return value;
}

QVariant ReadByKind(TRegistry &registry, const TRSValue &entry)
{
    switch (entry.Kind) {
    case TRSKind::Boolean:
        return registry.ReadBool(entry.Name);
    case TRSKind::Integer:
        return registry.ReadInteger(entry.Name);
    case TRSKind::Utf8Text:
        return registry.ReadString(entry.Name).toUtf8();
    case TRSKind::String:
    case TRSKind::UnicodePath:
    case TRSKind::EditorFlags:
        break;
    }
    // Text, path and flag entries all come back as plain strings; LoadEntry then spreads the flag
    // text over the flag array.
    return registry.ReadString(entry.Name);
}

void WriteByKind(TRegistry &registry, const TRSValue &entry)
{
    switch (entry.Kind) {
    case TRSKind::Boolean:
        registry.WriteBool(entry.Name, entry.Value.toBool());
        return;
    case TRSKind::Integer:
        registry.WriteInteger(entry.Name, entry.Value.toInt());
        return;
    // Written from the live flags and not from entry.Value, so changes made through
    // SetEditorOption are saved without a call to SetSetting.
    case TRSKind::EditorFlags:
        registry.WriteString(entry.Name, EditorOptionsToString());
        return;
    case TRSKind::String:
    case TRSKind::UnicodePath:
    case TRSKind::Utf8Text:
        registry.WriteString(entry.Name, AsText(entry.Value));
        return;
    }
}

// Sets the entry to a value read from the registry; a value that cannot be
// read, or that its handler refuses, gives way to the default.
void LoadEntry(TRegistry &registry, int index)
{
    const TRSValue &entry = SettingsState().Entries[index];
    // A value missing from the registry leaves the current one in place; it does not bring back
    // the default.
    if (!registry.ValueExists(entry.Name))
        return;
    try {
        QVariant value = ReadByKind(registry, entry);
        // The flags are set before SetSetting for two reasons: a change handler already finds the
        // new flags, and they are refreshed even when SetSetting returns early because the text is
        // unchanged.
        if (entry.Kind == TRSKind::EditorFlags)
            StringToEditorOptions(value.toString());
        SetSetting(index, value);
    } catch (const std::exception &) {
        try {
            const QVariant fallback = SettingsState().Defaults[index];
            if (entry.Kind == TRSKind::EditorFlags)
                StringToEditorOptions(fallback.toString());
            SetSetting(index, fallback);
        } catch (const std::exception &) {
            // The handler refuses the default too; the entry keeps its value.
        }
    }
}

} // namespace

// The path is relative to the root key, which LoadSaveSettings selects before opening it.
QString SettingsRegistryKey()
{
    return QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\");
}

// The index has to lie between 0 and SettingCount - 1, here and in the other accessors, because
// the arrays are indexed without a range check.
QVariant GetSetting(int index)
{
    RunPendingCheck(index);
    return SettingsState().Entries[index].Value;
}

void SetSetting(int index, const QVariant &value)
{
    // The check comes first, so if it sets this same entry, the value passed in here is stored
    // afterwards and wins.
    RunPendingCheck(index);
    TRSValue &entry = SettingsState().Entries[index];
    const QVariant newValue = Normalise(index, value);
    if (SameValue(entry.Value, newValue))
        return;
    const QVariant previous = entry.Value;
    // Stored before the handler runs, so a handler that calls GetSetting already sees the new
    // value.
    entry.Value = newValue;
    if (!entry.OnChange)
        return;
    try {
        // A copy: the handler may replace itself.
        const TSettingChangeHandler handler = entry.OnChange;
        // The handler gets the normalised value, which for entry 24 means UTF-8 bytes even if the
        // caller passed a string.
        handler(newValue);
    } catch (...) {
        // Put back directly and not through SetSetting, so the handler is not called again for the
        // old value.
        entry.Value = previous;
        throw;
    }
}

QVariant GetSettingDefault(int index)
{
    return SettingsState().Defaults[index];
}

QString GetSettingName(int index)
{
    return SettingsState().Entries[index].Name;
}

TRSKind GetSettingKind(int index)
{
    return SettingsState().Entries[index].Kind;
}

// A second check for the same index replaces the first without running it, and an empty function
// cancels it.
void CheckSettingBeforeUse(int index, std::function<void()> check)
{
    SettingsState().PendingChecks[index] = std::move(check);
}

void SetSettingChangeHandler(int index, TSettingChangeHandler handler)
{
    SettingsState().Entries[index].OnChange = std::move(handler);
}

// Goes through SetSetting, so handlers fire for the entries that really change. The flags need
// their own assignment because setting the text of entry 29 does not alter them.
void ResetSettingsToDefaults()
{
    for (int i = 0; i < SettingCount; ++i)
        SetSetting(i, SettingsState().Defaults[i]);
    SettingsState().Flags = SettingsState().DefaultFlags;
}

bool GetEditorOption(int flag)
{
    return SettingsState().Flags[flag];
}

bool GetDefaultEditorOption(int flag)
{
    return SettingsState().DefaultFlags[flag];
}

void SetEditorOption(int flag, bool value)
{
    SettingsState().Flags[flag] = value;
}

// Flag 0 comes first. StringToEditorOptions reads the characters in the same order.
QString EditorOptionsToString()
{
    QString text;
    for (bool flag : SettingsState().Flags)
        text += flag ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// Any character but '0' switches a flag on, and flags beyond the end of the text take their
// defaults. The text "01" turns flag 0 off and flag 1 on and resets the other ten; an empty text
// resets all twelve.
void StringToEditorOptions(const QString &text)
{
    for (int i = 0; i < EditorOptionCount; ++i)
        SettingsState().Flags[i] = i < text.size() ? text[i] != QLatin1Char('0') : SettingsState().DefaultFlags[i];
}

void LoadSaveSettings(int mode, TRegistry *registry)
{
    if (mode != 0 && mode != 1)
        return;
    std::unique_ptr<TRegistry> own;
    if (!registry) {
        own = std::make_unique<TRegistry>();
        registry = own.get();
    }
    // A registry object passed in by the caller keeps this root key after the call.
    registry->SetRootKey(HKEY_CURRENT_USER);
    if (!registry->OpenKey(SettingsRegistryKey(), false))
        return;
    for (int i = 0; i < SettingCount; ++i) {
        if (mode == 0) {
            LoadEntry(*registry, i);
            continue;
        }
        try {
            // WriteByKind reads the entry directly, so the pending check that GetSetting would
            // have run is run here, before the value is written.
            RunPendingCheck(i);
            WriteByKind(*registry, SettingsState().Entries[i]);
        } catch (const std::exception &) {
            // One value that cannot be written does not stop the others.
        }
    }
    registry->CloseKey();
}

void InitialiseSettings()
{
    TSettingsState &state = SettingsState();
    // Listed in index order. The last element is only a placeholder, replaced below by the text
    // built from kDefaultFlags.
    state.Defaults = {true,
                      842,
                      595,
                      54,
                      54,
                      36,
                      36,
                      0,
                      true,
                      QStringLiteral("CP1252"),
                      10,
                      10,
                      true,
                      100,
                      false,
                      true,
                      16416,
                      24608,
                      16499,
                      QStringLiteral("Courier New"),
                      10,
                      QStringLiteral("localhost"),
                      QVariant(),
                      QVariant(),
                      QByteArray("English"),
                      true,
                      true,
                      true,
                      true,
                      QString()};
    state.DefaultFlags = kDefaultFlags;
    QString flagText;
    for (bool flag : kDefaultFlags)
        flagText += flag ? QLatin1Char('1') : QLatin1Char('0');
    state.Defaults[siEditorOptions] = flagText;
    // Drops the values and the change handlers, so handlers have to be installed after this
    // function has run.
    for (TRSValue &entry : state.Entries)
        entry = TRSValue();
    // Runs while each Kind is still String, so Normalise converts nothing here. The default of
    // entry 24 must therefore already be a QByteArray.
    ResetSettingsToDefaults();
    for (int i = 0; i < SettingCount; ++i) {
        state.Entries[i].Name = QLatin1String(kEntries[i].Name);
        state.Entries[i].Kind = kEntries[i].Kind;
    }
}

// Afterwards values are unset, names are empty, and the handlers and waiting checks are released
// together with whatever they captured.
void FinaliseSettings()
{
    SettingsState() = TSettingsState();
}

QFont CodeEditorFont()
{
    QFont font(GetSetting(siFontName).toString());
    // An unset or non-numeric size converts to 0, which is not a valid point size, hence the lower
    // bound.
    font.setPointSize(std::max(1, GetSetting(siFontSize).toInt()));
    return font;
}

} // namespace qv
