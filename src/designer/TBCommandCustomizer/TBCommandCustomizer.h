#pragma once
// The toolbar and command customizer: it keeps the shortcut and image of a
// window's commands and the items of its toolbars in two pairs of files, the
// defaults (named like the program with "Action.def" and "Toolbar.def") and
// the user's copies ("Action.ini", "Toolbar.ini"), and rebuilds commands and
// toolbars from them. It works on what it is given: the list of commands,
// the window whose toolbars it customises, the images and the files' base.
//
// A command's shortcut is kept in the platform's integer form. What the
// command stores (dialog, files) can differ from what is live in Qt: Qt
// disables both actions of an ambiguous shortcut, so of the commands that
// hold one key only the first of the list gets it live.

#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QWidget;

namespace qv {

class TImageList;
class TIniFile;

// The stored shortcut of a command (0 none), whether or not it is live.
int ActionShortcut(const QAction *action);
// Stores the command's shortcut; ApplyActionShortcuts makes it live.
void SetActionShortcut(QAction *action, int shortcut);
// Makes every command's stored shortcut live, except where an earlier
// command of the list holds the same key: that command gets none. Further
// keys a command answers to beside its shortcut stay as they are.
void ApplyActionShortcuts(const QList<QAction *> &actions);

// The image index of a command (-1 none) and its setter, which also gives
// the command the icon of that index.
int ActionImageIndex(const QAction *action);
void SetActionImageIndex(QAction *action, int index, const TImageList *images);

// Drop-down groups: a toolbar button of a linked command shows its group's
// menu beside the command.
class TLinkedActions
{
public:
    void Add(QAction *action, QMenu *group);
    void Clear();
    // The command's group, or none.
    QMenu *Find(const QAction *action) const;

private:
    QHash<const QAction *, QPointer<QMenu>> m_groups;
};

// The items of one toolbar as the customizer edits them: separators and
// commands, a command shown as a drop-down when it has a linked group.
struct TToolbarEntry
{
    enum class TKind { Separator, DropDown, Plain };
    TKind Kind = TKind::Separator;
    QAction *Action = nullptr; // none for a separator
};

// A toolbar's entries while the dialog edits them, with the edits its
// preview maps drops onto. A position of -1 (no button hit) means the end.
class TToolbarCache
{
public:
    QPointer<QToolBar> Toolbar; // none for a toolbar not made yet
    bool Personal = false;      // an own toolbar ("tbPersonal_" and a number)
    std::vector<TToolbarEntry> Entries;

    // Inserts the entry at the position, pushing the entry there aside.
    void Insert(const TToolbarEntry &entry, int at);
    // Moves an entry to the position another entry had.
    void Move(int from, int to);
    void Remove(int index);
    // Appends a separator unless the last entry is one; whether it did.
    bool AppendSeparator();
};

// What an action file keeps of a command.
struct TStoredCommand
{
    int Shortcut = 0;
    int ImageIndex = -1;
};

// The prefix of the component names of own toolbars.
inline constexpr char PersonalToolbarPrefix[] = "tbPersonal_";

class TTBCommandCustomizer : public QObject
{
    Q_OBJECT

public:
    // The files' base is the program's file name without its extension in
    // the user's state folder (StateFolder).
    explicit TTBCommandCustomizer(QObject *parent = nullptr);

    // Page of the dialog shown first: 0 the toolbars, 1 the commands.
    int StartPage = 0;
    QString Caption = QStringLiteral("Toolbar & Command Editor");
    bool AllowImageChange = true;
    // The dialog's Help button opens this context; below 0 it is hidden.
    int HelpID = -1;
    std::function<void()> OnBeforeExecute;
    // After the result was applied, before the user's files are written.
    std::function<void()> OnAfterExecute;
    // Translates the dialog.
    std::function<void(QWidget *dialog)> OnTranslate;

    // Shows the editing dialog and, when the user confirms, applies what it
    // holds to the commands and toolbars and writes the user's files. The
    // first run writes the default files before the dialog shows. It is
    // defined with the dialog (FormCommandEditor), which builds on this
    // class.
    bool Execute();

    // The commands to customise: the owner's list, read where it is needed.
    void SetActionList(const QList<QAction *> *actions) { m_actions = actions; }
    const QList<QAction *> *ActionList() const { return m_actions; }
    void SetImageList(const TImageList *images) { m_images = images; }
    const TImageList *ImageList() const { return m_images; }
    void SetToolbarContainer(QMainWindow *container);
    QMainWindow *ToolbarContainer() const { return m_container; }

    // The path the four file names are made from by appending "Action.def",
    // "Action.ini", "Toolbar.def" and "Toolbar.ini"; empty gives empty names.
    void SetFileBase(const QString &base) { m_fileBase = base; }
    QString DefaultActionFile() const;
    QString UserActionFile() const;
    QString DefaultToolbarFile() const;
    QString UserToolbarFile() const;

    // Commands of these categories are not offered (compared without regard
    // to case); toolbars of these component names are never listed.
    QStringList HiddenCategories;
    QStringList ExcludedToolbars;
    TLinkedActions LinkedActions;

    // Makes an own toolbar with the caption in the container; none when it
    // made none.
    std::function<QToolBar *(const QString &caption)> OnAddToolbar;
    // Removes an own toolbar the user deleted.
    std::function<void(QToolBar *toolbar)> OnRemoveToolbar;

    // The container's toolbars that are not excluded, in the order they were
    // made.
    QList<QToolBar *> Toolbars();

    // Reads the user's action file into the commands and applies the
    // shortcuts of the whole command list (of these commands when none is
    // given); a missing file changes nothing. Commands made after the first
    // load (menu items of toolbars and panels) are loaded on their own.
    void LoadActions(const QList<QAction *> &actions);
    // Rebuilds the toolbars from the file (empty: the user's toolbar file),
    // making own toolbars that are missing; a missing file changes nothing.
    void LoadToolbars(const QString &fileName = QString());
    // What the action file keeps for each command it lists; a value the
    // file lacks is the command's own.
    QHash<QAction *, TStoredCommand> ReadActionFile(const QString &fileName, const QList<QAction *> &actions) const;
    void SaveActions(const QString &fileName, const QList<QAction *> &actions) const;
    void SaveToolbars(const QList<QToolBar *> &toolbars, const QString &fileName) const;
    // Writes the default files that do not exist yet from the commands' and
    // toolbars' current state, as the first customisation finds them.
    void WriteMissingDefaults();

    // A toolbar's items as entries: separators and the commands of the list;
    // other items are left out.
    std::vector<TToolbarEntry> ToolbarEntries(const QToolBar *toolbar) const;
    // The entries the toolbar file lists for a toolbar; names of no command
    // are skipped.
    std::vector<TToolbarEntry> ReadToolbarEntries(const TIniFile &file, const QString &toolbarName) const;
    // Replaces every item of the toolbar with the entries.
    void FillToolbar(QToolBar *toolbar, const std::vector<TToolbarEntry> &entries) const;
    // Gives the toolbar's buttons of linked commands their group's menu as
    // a drop-down.
    void ShowLinkedButtons(QToolBar *toolbar) const;

private:
    void LinkButton(QToolBar *toolbar, QAction *action) const;
    TToolbarEntry EntryFor(QAction *action) const;
    bool IsExcluded(const QToolBar *toolbar) const;
    void RequireActions() const;

    const QList<QAction *> *m_actions = nullptr;
    const TImageList *m_images = nullptr;
    QPointer<QMainWindow> m_container;
    QList<QPointer<QToolBar>> m_toolbarOrder;
    QString m_fileBase;
};

} // namespace qv
