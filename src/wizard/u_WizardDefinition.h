#pragma once
// Wizard definition files: the header, paths inside a wizard, the chain of
// base wizards and the pages it yields, and the script of a section with its
// includes joined and its comments removed. Nothing here builds a window or
// runs a script.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

// The header section every wizard file carries.
inline constexpr QLatin1StringView WizardHeaderSection("Quavindrel ReportBuilder Wizard");

// Include passes a script gets at most, and the length (in characters) past
// which its included text is refused: a file that includes itself twice
// would otherwise double at every pass.
inline constexpr int kMaxWizardIncludeDepth = 32;
inline constexpr qsizetype kMaxWizardScriptLength = 4 * 1024 * 1024;

// The header's values with their defaults applied.
struct TWizardHeader
{
    QString Name;
    QString Description;
    int InitialWidth = 450;
    int InitialHeight = 300;
    QString InheritsFrom;
    QString Language;
    QString LocalizationFile;
    QString DialogSection;
    QString PageListSection;
    QString Type; // upper-cased
    QString Author;

    bool IsDialog() const { return Type == QLatin1String("DIALOG"); }
};

// The value up to its first ";", trimmed; the default when that is empty.
QString CleanWizardValue(const QString &value, const QString &defaultValue);

// Reads the header section with its defaults. Without the section it shows
// the not-a-valid-wizard error naming the file and gives false.
bool ReadWizardHeader(const QString &fileName, TWizardHeader &header);

// Shows the error that the wizard file does not exist.
void ShowWizardMissing(const QString &fileName);

// A file name as a wizard file writes it: "\" reads as "/"; one leading "\"
// (not two) means the wizard's folder; absolute names (and drive names)
// stand; anything else is relative to the wizard's folder, never the current
// one. The result is canonical; empty for an empty value.
QString ResolveWizardPath(const QString &wizardFile, const QString &value);

// Appends the file's canonical path to the chain; -1 (nothing added) when the
// chain holds it already, else its index.
int AddWizardFile(QStringList &wizardFiles, const QString &fileName);
// The started file of the chain; empty when the chain is empty.
QString MainWizardFile(const QStringList &wizardFiles);

// One page of a wizard: the section holding its markup and the index in the
// chain of the file that supplies it; -1 for an empty page.
struct TWizardPage
{
    QString Section;
    int FileIndex = -1;

    bool operator==(const TWizardPage &) const = default;
};

struct TWizardPlan
{
    QStringList WizardFiles;
    std::vector<TWizardPage> Pages;
};

// The chain of a wizard-kind file and its pages in order, its header already
// read. Of page lines naming one section (ignoring case) in the file and its
// bases, the last of the first file that names it counts. A page whose
// section is empty in a file that names a base is filled by the first base
// whose section of that name has text, in its place in the order; the base's
// own pages follow. A base that is missing ends the chain with the
// missing-file error, one without a header with the not-valid error, one
// already in the chain silently; the pages found so far stand.
TWizardPlan PlanWizardPages(const QString &fileName, const TWizardHeader &header);

// The raw lines of a section of a wizard file; empty when the file or the
// section is missing.
QStringList ReadWizardSection(const QString &fileName, const QString &section);

// Replaces each "{$INCLUDE name}" by the text of the file it names
// (ResolveWizardPath against the wizard), or removes it when there is no
// such file, and scans the result again while a pass joined a file, up to
// kMaxWizardIncludeDepth passes from `depth`. A directive without "}" stays
// and ends the expansion. Raises when the text grows past
// kMaxWizardScriptLength.
QString ExpandScriptIncludes(const QString &wizardFile, const QString &script, int depth = 1);

// Removes "//" comments to the end of the line and "(* ... *)" comments
// (keeping their line breaks, so line numbers hold), but not inside single-
// or double-quoted strings.
QString StripScriptComments(const QString &script);

// A script found in the chain: the section, the index of the file that
// supplied it (-1 when none has it) and its source, ready to run.
struct TWizardScript
{
    QString Section;
    int FileIndex = -1;
    QString Source;
};

// The first file of the chain from `fromFile` on whose section has text;
// its source has its includes joined and its comments stripped.
TWizardScript FindScriptSection(const QStringList &wizardFiles, const QString &section, int fromFile);
// The header event `key` (ONSTART, ONFINISH, ...): the first file of the
// chain whose header names a section for it, and that section's script
// searched from that file on.
TWizardScript FindHeaderEvent(const QStringList &wizardFiles, const QString &key);

} // namespace qv
