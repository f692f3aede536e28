#pragma once
// Translation of every user-visible English text through the loaded
// language file ("Languages/<name>.lang" in the program folder), the reverse
// mapping, and the translation template "English.lang" that collects the
// texts of windows for translators.
//
// Language files hold one "key<TAB>=<TAB>translation" per line (a plain "="
// also separates); both sides are in escaped form, a line break written as
// "\n" and a tab as "\t".

#include <QString>
#include <QStringList>

namespace qv {

// Set by the command-line switch "DoFooTranslation": every non-empty text
// then translates to "foo".
bool TranslationDumpMode();
void SetTranslationDumpMode(bool on);

// Escape: CR LF, CR and LF become "\n", TAB becomes "\t". Unescape: "\n"
// becomes LF and "\t" TAB.
QString EscapeTranslationText(const QString &text, bool escape);

// The form under which a text is looked up and written to the template: the
// text trimmed of characters up to U+0020, then escaped.
QString TranslationKey(const QString &text);

// The translation of an English text, or the text itself (trimmed) when
// there is none; escapes become line breaks and tabs afterwards.
QString TranslateText(const QString &english);
// The English text a shown text was translated from, or the text itself.
QString UntranslateText(const QString &shown);

// The folder of the language files.
QString LanguagesFolder();

// Makes a language current: sets the DisplayLanguage preference to it and
// loads its file ("English" is built in and has none). Raises
// "File not found: <path>" for a missing file, changing nothing; when the
// preference's change handler raises, nothing changes either.
void LoadLanguageFile(const QString &language);

// Adds the template line of a text ("key<TAB>=<TAB>") unless the list holds
// it already; blank texts give none.
void AddTemplateLine(QStringList &lines, const QString &text);

// "Languages/English.lang" in the folder for files written beside the
// executable.
QString TranslationTemplateFileName();

// Merges texts into the translation template: its lines stay, new texts are
// added, the whole is sorted without regard to case (ties by the exact
// text), exact duplicates are dropped, and it is saved as UTF-8 with CR LF.
// Raises when the file cannot be written.
void MergeTranslationTemplate(const QStringList &texts);

void InitialiseLocalization();
void FinaliseLocalization();

} // namespace qv
