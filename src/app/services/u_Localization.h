#pragma once
// Translation of every user-visible English text through the loaded
// language file ("Languages/<name>.lang" in the program folder), the reverse
// mapping, and the translation template "English.lang" that collects the
// texts of windows for translators.
//
// Language files hold one "key<TAB>=<TAB>translation" per line (a plain "="
// also separates); both sides are in escaped form, a line break written as
// "\n" and a tab as "\t".
//
// Windows are translated by a walk over their controls. Each text the walk
// writes keeps its English source on the control, so that a control comes
// back to exactly its own English text, and a later language starts from
// it, even where two English texts share one translation.

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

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

// "Languages/English.lang" in the user's state folder (StateFolder).
QString TranslationTemplateFileName();

// Merges texts into the translation template: its lines stay, new texts are
// added, the whole is sorted without regard to case (ties by the exact
// text), exact duplicates are dropped, and it is saved as UTF-8 with CR LF.
// Raises when the file cannot be written.
void MergeTranslationTemplate(const QStringList &texts);

// Objects whose texts the walk leaves alone carry this property set to true
// (window lists, recent files, colour items); QWidgetActions are always
// left alone. The marker covers the object's own texts, not its children.
inline constexpr const char *kKeepTextProperty = "qvKeepText";

// The texts of one control, through TranslateText or, in reverse, back to
// English. Which texts, by kind (the first that fits):
//   marked objects, QWidgetAction, QStackedWidget    none
//   QAction                           text, tool tip (when set apart from
//                                     the text), status tip
//   QMenu                             title
//   QLineEdit, QComboBox              tool tip
//   QLabel, buttons, QGroupBox        text (title) and tool tip
//   QTabBar                           each tab's text and tool tip, tool tip
//   QDockWidget, QToolBar, a window   title and tool tip
//   QTreeView, QTableView             column titles and tool tip
//   any other widget                  tool tip
// Column titles go through the model's headerData and setHeaderData, so a
// model of our own takes part by storing the titles it is given.
//
// Forward, a text the walk wrote earlier is translated from its English
// source; a text set since then is taken as English. In reverse, a text the
// walk wrote goes back to its source; any other goes through
// UntranslateText.
void TranslateControl(QObject *control, bool reverse);
// The control (when includeSelf), its child widgets, the actions it owns
// and, for toolbars, menu bars and menus, their items. Child dialogs and
// main windows are forms of their own and are left out.
void TranslateControlTree(QWidget *control, bool includeSelf, bool reverse);
// The actions of a toolbar, menu bar or menu, and their sub-menus.
void TranslateToolbarItems(QWidget *container, bool reverse);
// The English texts of exactly what TranslateControlTree would translate,
// for the translation template.
QStringList CollectTemplateTexts(QWidget *window, bool includeSelf);

void InitialiseLocalization();
void FinaliseLocalization();

} // namespace qv
