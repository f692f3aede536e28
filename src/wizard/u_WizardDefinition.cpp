/*
 * Reads wizard files and works out their header settings, their pages and the text of their
 * scripts. PlanWizardPages follows InheritsFrom from file to file and collects them in
 * WizardFiles, the starting wizard first and its bases after it. FindScriptSection and
 * FindHeaderEvent search that list in order, so a wizard's own section wins over its base's.
 * Script text loses its comments before its includes are expanded, so an include inside a comment
 * is not followed. File names are canonicalized before they are compared, which is what stops
 * circular inheritance.
 */
#include "u_WizardDefinition.h"

#include "OKDialog.h"
#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_IniFiles.h"
#include "u_Localization.h"
#include "u_Text.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

namespace qv {

namespace {

// Matched with regard to case and with the space; the file name runs from here to the next "}".
const QString kIncludeDirective = QStringLiteral("{$INCLUDE ");

// A positive whole number, else the default.
int WizardSize(const QString &value, int defaultValue)
{
    bool ok = false;
    const int size = value.toInt(&ok);
    return ok && size > 0 ? size : defaultValue;
}

// A section of blank lines counts as missing, so the search goes on to the base wizard.
bool HasText(const QStringList &lines)
{
    for (const QString &line : lines)
        if (!Trim(line).isEmpty())
            return true;
    return false;
}

// An unreadable file gives no lines, so to the callers it looks like a file without sections.
QStringList WizardFileLines(const QString &fileName)
{
    QString text;
    if (!LoadTextFile(fileName, text))
        return {};
    return SplitLines(text);
}

// The section names of a page list, the last line of each name kept, without
// the names `seen` holds already; adds the kept ones to `seen`.
QStringList PageSections(const QStringList &listLines, QSet<QString> &seen)
{
    QStringList sections;
    // Going backwards keeps the last line of a name, and prepending restores the listed order:
    // values A, B, A give B, A. The text before "=" plays no part, and names are compared without
    // regard to case.
    for (qsizetype i = listLines.size() - 1; i >= 0; --i) {
        const QString &line = listLines[i];
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || Trim(line).startsWith(QLatin1Char(';')))
            continue;
        const QString section = Trim(line.mid(equals + 1));
        if (section.isEmpty() || seen.contains(section.toLower()))
            continue;
        seen.insert(section.toLower());
        sections.prepend(section);
    }
    return sections;
}

// The depth limit alone does not bound the size: a file that includes itself twice doubles with
// each pass. A length exactly at the limit is accepted.
void CheckScriptLength(const QString &wizardFile, qsizetype length)
{
    if (length > kMaxWizardScriptLength)
        throw Exception(
            FormatText(TranslateText(QStringLiteral("A script of the wizard \"%s\" grows past %d characters "
                                                    "through its includes.")),
                       {wizardFile, QString::number(kMaxWizardScriptLength)}));
}

} // namespace

// Everything from the first semicolon on is a comment: "Blue ; note" gives "Blue", while "; note"
// gives the default.
QString CleanWizardValue(const QString &value, const QString &defaultValue)
{
    const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
    const QString cleaned = Trim(semicolon < 0 ? value : value.left(semicolon));
    return cleaned.isEmpty() ? defaultValue : cleaned;
}

// On failure the user is told and the header is left as it was. On success each field read here is
// overwritten, with a default if its key is missing, so PlanWizardPages can reuse one header for
// the next base without carrying values over.
bool ReadWizardHeader(const QString &fileName, TWizardHeader &header)
{
    const TIniFile ini(fileName);
    const QString section = QString(WizardHeaderSection);
    if (!ini.SectionExists(section)) {
        ShowErrorBox(FormatText(TranslateText(QStringLiteral("The wizard you tried to access (\"%s\") is not a valid "
                                                             "wizard.  It is missing the [Quavindrel ReportBuilder "
                                                             "Wizard] section")),
                                {fileName}));
        return false;
    }
    const auto value = [&](const char *key, const QString &defaultValue) {
        return CleanWizardValue(ini.ReadString(section, QString::fromLatin1(key), QString()), defaultValue);
    };
    header.Name = value("Name", ExtractFileBaseName(fileName));
    header.Description = value("Description", QString());
    header.Author = value("Author", QString());
    header.Type = value("Type", QStringLiteral("WIZARD")).toUpper();
    header.PageListSection = value("PageListSection", QStringLiteral("PageListSection"));
    header.DialogSection = value("DialogSection", QStringLiteral("DialogSection"));
    header.LocalizationFile = value("LocalizationFile", QString());
    // A missing key, "abc" and "-5" all end up as 300, because WizardSize accepts just positive
    // whole numbers.
    header.InitialHeight = WizardSize(value("InitialHeight", QString()), 300);
    header.InitialWidth = WizardSize(value("InitialWidth", QString()), 450);
    header.Language = value("Language", QStringLiteral("JavaScript"));
    header.InheritsFrom = value("InheritsFrom", QString());
    return true;
}

void ShowWizardMissing(const QString &fileName)
{
    ShowErrorBox(FormatText(TranslateText(QStringLiteral("The wizard you tried to access (\"%s\") doesn't exist.")),
                            {fileName}));
}

QString ResolveWizardPath(const QString &wizardFile, const QString &value)
{
    QString path = Trim(value);
    if (path.isEmpty())
        return path;
    // One leading backslash means the wizard's own folder, two mean a network path. For a wizard
    // in "C:/W", "\Inc\a.js" gives "C:/W/Inc/a.js".
    const bool inWizardFolder = path[0] == QLatin1Char('\\') && (path.size() == 1 || path[1] != QLatin1Char('\\'));
    if (inWizardFolder)
        path.remove(0, 1);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The drive letter is tested as well, because a platform without drives does not see "C:/x" as
    // absolute.
    const bool standing = QDir::isAbsolutePath(path) || (path.size() >= 2 && path[1] == QLatin1Char(':'));
    if (standing && !inWizardFolder)
        return CanonicalizeFilePath(path);
    const QString folder = QFileInfo(CanonicalizeFilePath(wizardFile)).absolutePath();
    return CanonicalizeFilePath(folder + QLatin1Char('/') + path);
}

// Returns the new file's index, or -1 if the list has it already.
int AddWizardFile(QStringList &wizardFiles, const QString &fileName)
{
    const QString path = CanonicalizeFilePath(fileName);
    if (wizardFiles.contains(path))
        return -1;
    wizardFiles.append(path);
    return int(wizardFiles.size() - 1);
}

QString MainWizardFile(const QStringList &wizardFiles)
{
    return wizardFiles.isEmpty() ? QString() : wizardFiles.first();
}

// Each round handles one file: it fills pages still waiting for content, adds the pages the file
// lists, then moves to its base. If a wizard lists Intro and Data but holds just Intro, Data
// starts at -1 and gets index 1 when the first base has that section. A page no file fills keeps
// -1.
TWizardPlan PlanWizardPages(const QString &fileName, const TWizardHeader &startHeader)
{
    TWizardPlan plan;
    AddWizardFile(plan.WizardFiles, fileName);
    TWizardHeader header = startHeader;
    QSet<QString> seen;
    std::vector<size_t> placeholders; // pages waiting for a base to fill them
    for (int fileIndex = 0;; ++fileIndex) {
        const QString file = plan.WizardFiles[fileIndex];
        const QStringList fileLines = WizardFileLines(file);
        const bool inherits = !header.InheritsFrom.isEmpty();
        const auto hasSection = [&](const QString &section) { return HasText(IniSectionLines(fileLines, section)); };

        // Runs before this file's own pages are added, so it deals with those of earlier files.
        // Pages are held by index because the page vector grows. In the last file of the chain the
        // unfilled ones are dropped from waiting.
        std::erase_if(placeholders, [&](size_t page) {
            if (hasSection(plan.Pages[page].Section)) {
                plan.Pages[page].FileIndex = fileIndex;
                return true;
            }
            return !inherits;
        });
        // The names seen are shared by all rounds, so a base cannot list a page a second time; its
        // new pages follow those already planned.
        for (const QString &section : PageSections(IniSectionLines(fileLines, header.PageListSection), seen)) {
            if (hasSection(section)) {
                plan.Pages.push_back({section, fileIndex});
                continue;
            }
            plan.Pages.push_back({section, -1});
            if (inherits)
                placeholders.push_back(plan.Pages.size() - 1);
        }

        if (!inherits)
            break;
        const QString base = ResolveWizardPath(file, header.InheritsFrom);
        if (!QFileInfo(base).isFile()) {
            ShowWizardMissing(base);
            break;
        }
        // A base already in the list would make the chain circular. Otherwise its header replaces
        // the current one, and the next round uses the base's page list name and InheritsFrom.
        if (plan.WizardFiles.contains(base) || !ReadWizardHeader(base, header))
            break;
        AddWizardFile(plan.WizardFiles, base);
    }
    return plan;
}

QStringList ReadWizardSection(const QString &fileName, const QString &section)
{
    return IniSectionLines(WizardFileLines(fileName), section);
}

// Works in passes: each replaces the directives present in the text, and those brought in by
// included files wait for the next pass. Nested names are also resolved against the wizard file,
// not the including file. At the depth limit the remaining directives stay in the text.
QString ExpandScriptIncludes(const QString &wizardFile, const QString &script, int depth)
{
    QString text = script;
    QHash<QString, std::optional<QString>> files; // each file read once, its comments removed
    for (; depth < kMaxWizardIncludeDepth; ++depth) {
        QString expanded;
        bool joined = false;
        bool unterminated = false;
        qsizetype from = 0;
        for (;;) {
            const qsizetype start = text.indexOf(kIncludeDirective, from);
            const qsizetype close = start < 0 ? -1 : text.indexOf(QLatin1Char('}'), start + kIncludeDirective.size());
            // Covers both no further directive and one without its "}"; either way the rest is
            // copied unchanged.
            if (close < 0) {
                unterminated = start >= 0;
                expanded += QStringView(text).mid(from);
                break;
            }
            expanded += QStringView(text).mid(from, start - from);
            const QString name =
                Trim(text.mid(start + kIncludeDirective.size(), close - start - kIncludeDirective.size()));
            const QString path = ResolveWizardPath(wizardFile, name);
            auto found = files.find(path);
            if (found == files.end()) {
                QString included;
                // An empty entry records the failure, so the file is not tried again; its
                // directive vanishes from the text.
                if (path.isEmpty() || !LoadTextFile(path, included))
                    found = files.insert(path, std::nullopt);
                else
                    found = files.insert(path, StripScriptComments(included));
            }
            if (*found) {
                expanded += **found;
                joined = true;
            }
            // Checked after each directive, so the limit takes hold within a pass.
            CheckScriptLength(wizardFile, expanded.size());
            from = close + 1;
        }
        text = expanded;
        // If nothing was inserted, no new directive can have appeared.
        if (!joined || unterminated)
            break;
    }
    return text;
}

// Scans once, with quote holding the open quote character or null outside a string, so "//" within
// a string is kept. Line breaks survive, which keeps the line numbers: a "(*" comment over two
// lines leaves one break.
QString StripScriptComments(const QString &script)
{
    QString result;
    result.reserve(script.size());
    const qsizetype length = script.size();
    QChar quote;
    for (qsizetype i = 0; i < length;) {
        const QChar c = script[i];
        const QChar next = i + 1 < length ? script[i + 1] : QChar();
        if (!quote.isNull()) {
            result += c;
            ++i;
            // The escaped character is taken along, so \" does not end the string.
            if (c == QLatin1Char('\\') && next != QLatin1Char('\n') && next != QLatin1Char('\r') && !next.isNull()) {
                result += next;
                // A line break also ends a string, so a missing quote affects just its own line.
                ++i;
            } else if (c == quote || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            result += c;
            ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < length && script[i] != QLatin1Char('\n') && script[i] != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('(') && next == QLatin1Char('*')) {
            const qsizetype close = script.indexOf(QStringLiteral("*)"), i + 2);
            // An unclosed comment runs to the end of the script.
            const qsizetype end = close < 0 ? length : close + 2;
            for (; i < end; ++i)
                if (script[i] == QLatin1Char('\n') || script[i] == QLatin1Char('\r'))
                    result += script[i];
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

TWizardScript FindScriptSection(const QStringList &wizardFiles, const QString &section, int fromFile)
{
    TWizardScript script;
    script.Section = section;
    for (int i = qMax(fromFile, 0); i < wizardFiles.size(); ++i) {
        const QStringList lines = ReadWizardSection(wizardFiles[i], section);
        if (!HasText(lines))
            continue;
        script.FileIndex = i;
        // Includes are resolved against the file that holds the section, which may be a base in
        // another folder.
        script.Source = ExpandScriptIncludes(wizardFiles[i], StripScriptComments(lines.join(QLatin1Char('\n'))));
        break;
    }
    return script;
}

TWizardScript FindHeaderEvent(const QStringList &wizardFiles, const QString &key)
{
    for (int i = 0; i < wizardFiles.size(); ++i) {
        const QString section = CleanWizardValue(
            TIniFile(wizardFiles[i]).ReadString(QString(WizardHeaderSection), key, QString()), QString());
        // The search starts at the file that names the event, so a base's event does not pick up a
        // section of the same name from a wizard derived from it.
        if (!section.isEmpty())
            return FindScriptSection(wizardFiles, section, i);
    }
    return {};
}

} // namespace qv
