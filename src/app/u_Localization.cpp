/*
 * Translates texts through two hash tables in one shared state, one for each direction, both keyed
 * by escaped text. A lookup escapes the incoming text, searches, and unescapes what it finds,
 * falling back to the text itself. LoadLanguageFile parses a file into fresh tables and installs
 * them last, once the display language preference holds the new name. The template functions go
 * the other way: they turn texts into keys and merge these into a sorted file for translators.
 */
#include "u_Localization.h"

#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_Paths.h"
#include "u_Settings.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>

namespace qv {

namespace {

constexpr QLatin1String kEnglish("English");
constexpr QLatin1String kLanguageExtension(".lang");

// Both tables are filled from the same lines; a repeated hash key keeps the value of the later
// line.
struct TTranslations
{
    // May hold empty translations; Lookup treats those as missing.
    QHash<QString, QString> ByKey;   // escaped English text -> escaped translation
    // When two English texts share one translation, the later line decides which of them comes
    // back.
    QHash<QString, QString> ByShown;   // escaped translation -> escaped English text
};

struct TLocalizationState
{
    TTranslations Tables;
    bool DumpMode = false;
};

TLocalizationState &State()
{
    // Built on the first call, so lookups made before InitialiseLocalization find empty tables and
    // return the English text.
    static TLocalizationState state;
    return state;
}

// The language's file in the languages folder; the extension may be in any
// letter case. Empty when there is none.
QString FindLanguageFile(const QString &language)
{
    const QString folder = LanguagesFolder();
    const QString exact = folder + QLatin1Char('/') + language + kLanguageExtension;
    if (QFileInfo(exact).isFile())
        return exact;
    // Sorted by name, so the same file is picked each time when several differ only in the case of
    // their extension.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        // The length test makes the match cover the whole name: "German" needs 6 + 5 = 11
        // characters, so "German.LANG" fits and "German2.lang" does not.
        if (entry.size() == language.size() + kLanguageExtension.size() && entry.startsWith(language)
            && entry.endsWith(kLanguageExtension, Qt::CaseInsensitive))
            return folder + QLatin1Char('/') + entry;
    }
    return QString();
}

// A line of a language file: the key and translation, trimmed; nothing for
// a line without a separator or with nothing after it.
bool ParseLanguageLine(const QString &line, QString &key, QString &translation)
{
    static const QString tabbed = QStringLiteral("\t=\t");
    // The tabbed separator is tried first so that a key may contain "=" itself: "a=b<TAB>=<TAB>c"
    // splits into "a=b" and "c", not at the first "=".
    qsizetype at = line.indexOf(tabbed);
    qsizetype width = tabbed.size();
    if (at < 0) {
        at = line.indexOf(QLatin1Char('='));
        width = 1;
    }
    // An untouched template line ends right after its separator and is refused here:
    // "Open<TAB>=<TAB>" has its separator at 4, and 4 + 3 reaches the size of 7.
    if (at < 0 || at + width >= line.size())
        return false;
    key = Trim(line.left(at));
    translation = Trim(line.mid(at + width));
    return !key.isEmpty();
}

TTranslations ReadLanguageFile(const QString &fileName)
{
    TTranslations tables;
    const QStringList lines = SplitLines(DecodeUtf8Or1252(ReadFileBytes(fileName)));
    for (const QString &line : lines) {
        QString key, translation;
        if (!ParseLanguageLine(line, key, translation))
            continue;
        tables.ByKey.insert(key, translation);
        // An empty translation is none, so nothing translates back to it.
        if (!translation.isEmpty())
            tables.ByShown.insert(translation, key);
    }
    return tables;
}

QString Lookup(const QHash<QString, QString> &table, const QString &escaped)
{
    // A missing entry and an empty translation both give the argument back, still escaped, so
    // callers unescape in either case.
    const auto it = table.constFind(escaped);
    return it != table.constEnd() && !it.value().isEmpty() ? it.value() : escaped;
}

// Only identical lines compare as equal, which puts exact duplicates side by side for std::unique.
// "Open" and "open" tie without case, then the exact comparison puts "Open" first.
bool TemplateOrder(const QString &a, const QString &b)
{
    const int byCase = a.compare(b, Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : a < b;
}

} // namespace

bool TranslationDumpMode()
{
    return State().DumpMode;
}

void SetTranslationDumpMode(bool on)
{
    State().DumpMode = on;
}

QString EscapeTranslationText(const QString &text, bool escape)
{
    QString result = text;
    if (escape) {
        // The pair goes first; replacing CR and LF singly would turn one CR LF into two escapes.
        // The kind of break is not kept, so unescaping gives LF for all three.
        result.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
        result.replace(QLatin1Char('\r'), QLatin1String("\\n"));
        result.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        result.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    } else {
        result.replace(QLatin1String("\\n"), QLatin1String("\n"));
        result.replace(QLatin1String("\\t"), QLatin1String("\t"));
    }
    return result;
}

QString TranslationKey(const QString &text)
{
    return EscapeTranslationText(Trim(text), true);
}

QString TranslateText(const QString &english)
{
    const QString key = TranslationKey(english);
    // Tested before dump mode, so blank texts stay blank there too.
    if (key.isEmpty())
        return key;
    if (State().DumpMode)
        return QStringLiteral("foo");
    return EscapeTranslationText(Lookup(State().Tables.ByKey, key), false);
}

QString UntranslateText(const QString &shown)
{
    // The text is escaped but not trimmed, unlike in TranslateText, so it must match a stored
    // translation exactly.
    const QString escaped = EscapeTranslationText(shown, true);
    return EscapeTranslationText(Lookup(State().Tables.ByShown, escaped), false);
}

QString LanguagesFolder()
{
    return ProgramFolder() + QStringLiteral("/Languages");
}

void LoadLanguageFile(const QString &language)
{
    TTranslations tables;
    // English leaves the new tables empty, and every lookup then falls back to its own text.
    if (language != kEnglish) {
        const QString fileName = FindLanguageFile(language);
        if (fileName.isEmpty())
            throw Exception(FormatText(TranslateText(QStringLiteral("File not found: %s")), {LanguagesFolder() + QLatin1Char('/') + language + kLanguageExtension}));
        // Read before anything changes, so a file that cannot be read leaves
        // the current language in place.
        tables = ReadLanguageFile(fileName);
    }
    // A change handler may run in here and raise; the current tables have not been touched by
    // then.
    SetSetting(siDisplayLanguage, language);
    // The preference's handler may have loaded a language of its own; the
    // preference decides which one stands.
    if (QString::fromUtf8(GetSetting(siDisplayLanguage).toByteArray()) != language)
        return;
    State().Tables = std::move(tables);
}

void AddTemplateLine(QStringList &lines, const QString &text)
{
    const QString key = TranslationKey(text);
    if (key.isEmpty())
        return;
    const QString line = key + QStringLiteral("\t=\t");
    // Whole lines are compared, so a line that already carries a translation does not count as
    // this one.
    if (!lines.contains(line))
        lines << line;
}

QString TranslationTemplateFileName()
{
    return WritableFolder() + QStringLiteral("/Languages/English") + kLanguageExtension;
}

void MergeTranslationTemplate(const QStringList &texts)
{
    const QString fileName = TranslationTemplateFileName();
    // A template that exists but cannot be read raises rather than lose its
    // lines.
    QStringList lines;
    if (QFileInfo::exists(fileName))
        lines = SplitLines(DecodeUtf8Or1252(ReadFileBytes(fileName)));
    // Blank lines, such as one left by the final line break, would otherwise be sorted to the top
    // and written back.
    lines.removeAll(QString());
    for (const QString &text : texts)
        AddTemplateLine(lines, text);
    // Sorting must come before std::unique, which drops only neighbouring duplicates.
    std::sort(lines.begin(), lines.end(), TemplateOrder);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(fileName).path());
    // Writes to a temporary file that replaces the template only on commit, so a failure leaves
    // the old one intact.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        QString text;
        for (const QString &line : std::as_const(lines))
            text += line + QStringLiteral("\r\n");
        file.write(text.toUtf8());
        // Also fails when an earlier write did, so the result of write needs no check of its own.
        if (file.commit())
            return;
    }
    throw Exception(FormatText(TranslateText(QStringLiteral("Cannot create file \"%s\"")), {fileName}));
}

void InitialiseLocalization()
{
    State() = TLocalizationState();
}

void FinaliseLocalization()
{
    State() = TLocalizationState();
}

} // namespace qv
