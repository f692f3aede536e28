/*
 * Moves the shortcuts, images and toolbar layouts of a window between the live Qt objects and ini
 * files. A command's stored values sit in dynamic properties of its QAction, which loading fills
 * and saving reads; ApplyActionShortcuts then decides which keys become live. Toolbars pass
 * through lists of TToolbarEntry, taken from a toolbar or a file and turned into buttons by
 * FillToolbar. Files refer to commands and toolbars by object name, matched without regard to
 * case. The command list must be set before entries are read, and the container before toolbars
 * are listed.
 */
#include "TBCommandCustomizer.h"

#include "u_Exception.h"
#include "u_ImageList.h"
#include "u_IniFiles.h"
#include "u_Paths.h"
#include "u_Shortcut.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QSet>
#include <QToolButton>

namespace qv {

namespace {

const char *const kStoredShortcutProperty = "storedShortcut";
const char *const kCommandImageProperty = "imageIndex";
const char *const kSeparatorItem = "TTBSeparatorItem";

// "Action" and three upper-case hexadecimal digits: Action00A.
QString NumberedKey(const char *prefix, qsizetype number)
{
    // Numbers past FFF get a fourth digit instead of being cut, so keys stay distinct.
    return QLatin1String(prefix) + QString::number(number, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

QString ActionSection(const QString &name)
{
    return QStringLiteral("Action") + name;
}

QString ToolbarSection(const QString &name)
{
    return QStringLiteral("Toolbar") + name;
}

// The values of a list section in file order; a value left empty stands for
// its key.
QStringList ListedNames(const TIniFile &file, const QString &section)
{
    QStringList names;
    for (const QString &key : file.ReadSection(section))
        names << file.ReadString(section, key, key);
    return names;
}

// The commands by case-folded name; the first of a name wins.
QHash<QString, QAction *> ActionsByName(const QList<QAction *> &actions)
{
    QHash<QString, QAction *> byName;
    // A later insert replaces an earlier one, so walking backwards leaves the first command of a
    // name in the hash.
    for (auto it = actions.crbegin(); it != actions.crend(); ++it)
        byName.insert((*it)->objectName().toCaseFolded(), *it);
    return byName;
}

bool IsPersonalToolbarName(const QString &name)
{
    return name.startsWith(QLatin1String(PersonalToolbarPrefix));
}

} // namespace

int ActionShortcut(const QAction *action)
{
    const QVariant stored = action->property(kStoredShortcutProperty);
    // An invalid property means nothing was stored yet, and the live key counts; a stored 0 is
    // valid and means that the command has no shortcut.
    return stored.isValid() ? stored.toInt() : KeySequenceToShortcut(action->shortcut());
}

void SetActionShortcut(QAction *action, int shortcut)
{
    action->setProperty(kStoredShortcutProperty, shortcut);
}

void ApplyActionShortcuts(const QList<QAction *> &actions)
{
    QSet<int> held;
    for (QAction *action : actions) {
        const int shortcut = ActionShortcut(action);
        // Stores the value before the live key may be taken away below. Otherwise a command that
        // loses a shared key would later read as having no shortcut, and saving would lose it.
        SetActionShortcut(action, shortcut);
        QKeySequence live;
        // If two commands store the same key, the first enters it in held and the second keeps an
        // empty live sequence. A 0 is not entered, as many commands may have no shortcut.
        if (shortcut != 0 && !held.contains(shortcut)) {
            held.insert(shortcut);
            live = ShortcutToKeySequence(shortcut);
        }
        // The first key is the command's shortcut; the others stay.
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.isEmpty())
            keys << live;
        else
            keys[0] = live;
        action->setShortcuts(keys);
    }
}

int ActionImageIndex(const QAction *action)
{
    const QVariant index = action->property(kCommandImageProperty);
    // Index 0 is a real image, so a missing value is told by validity and not by zero.
    return index.isValid() ? index.toInt() : -1;
}

void SetActionImageIndex(QAction *action, int index, const TImageList *images)
{
    action->setProperty(kCommandImageProperty, index);
    action->setIcon(ImageListIcon(images, index));
}

void TLinkedActions::Add(QAction *action, QMenu *group)
{
    m_groups.insert(action, group);
}

void TLinkedActions::Clear()
{
    m_groups.clear();
}

QMenu *TLinkedActions::Find(const QAction *action) const
{
    // Gives null for a command without a group, and also once the group's menu was deleted, as the
    // hash holds it by QPointer.
    return m_groups.value(action);
}

void TToolbarCache::Insert(const TToolbarEntry &entry, int at)
{
    // Any position outside the list, such as -1 or the size itself, appends.
    const bool inside = at >= 0 && static_cast<size_t>(at) < Entries.size();
    Entries.insert(inside ? Entries.begin() + at : Entries.end(), entry);
}

void TToolbarCache::Move(int from, int to)
{
    if (from < 0 || static_cast<size_t>(from) >= Entries.size())
        return;
    // The entry is copied before the erase, and the target counts in the shortened list: moving 0
    // to 2 in A, B, C leaves B, C and then appends A, while moving 2 to 0 gives C, A, B.
    const TToolbarEntry entry = Entries[static_cast<size_t>(from)];
    Entries.erase(Entries.begin() + from);
    Insert(entry, to);
}

void TToolbarCache::Remove(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < Entries.size())
        Entries.erase(Entries.begin() + index);
}

bool TToolbarCache::AppendSeparator()
{
    // A separator is known by its missing Action. An empty list accepts one, so a toolbar may
    // start with a separator.
    if (!Entries.empty() && !Entries.back().Action)
        return false;
    Entries.push_back({});
    return true;
}

// The program's path is asked of QCoreApplication, so the application object must exist before a
// customizer is made. Only the last extension is cut: "tool.x.exe" gives the base "tool.x".
TTBCommandCustomizer::TTBCommandCustomizer(QObject *parent)
    : QObject(parent), m_fileBase(StateFolder() + QLatin1Char('/') +
                                  QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())
{
}

void TTBCommandCustomizer::SetToolbarContainer(QMainWindow *container)
{
    m_container = container;
    // The remembered order belongs to the former window, whose toolbars would otherwise still be
    // listed.
    m_toolbarOrder.clear();
}

QString TTBCommandCustomizer::DefaultActionFile() const
{
    // An empty base must give an empty name and not a bare "Action.def", since loading and saving
    // refuse empty names with an exception.
    return m_fileBase.isEmpty() ? QString() : m_fileBase + QStringLiteral("Action.def");
}

QString TTBCommandCustomizer::UserActionFile() const
{
    return m_fileBase.isEmpty() ? QString() : m_fileBase + QStringLiteral("Action.ini");
}

QString TTBCommandCustomizer::DefaultToolbarFile() const
{
    return m_fileBase.isEmpty() ? QString() : m_fileBase + QStringLiteral("Toolbar.def");
}

QString TTBCommandCustomizer::UserToolbarFile() const
{
    return m_fileBase.isEmpty() ? QString() : m_fileBase + QStringLiteral("Toolbar.ini");
}

bool TTBCommandCustomizer::IsExcluded(const QToolBar *toolbar) const
{
    return ExcludedToolbars.contains(toolbar->objectName(), Qt::CaseInsensitive);
}

QList<QToolBar *> TTBCommandCustomizer::Toolbars()
{
    if (!m_container)
        throw Exception(QStringLiteral("ToolbarContainer must be assigned"));
    // Qt may reorder a window's children when a toolbar floats or docks
    // again, so the order is the one in which each toolbar was first seen.
    m_toolbarOrder.removeAll(nullptr);
    // Deleted toolbars have just been dropped as null pointers, so what remains can be
    // dereferenced below. Toolbars not known yet go to the end of the order.
    QSet<const QToolBar *> known;
    for (const QPointer<QToolBar> &toolbar : std::as_const(m_toolbarOrder))
        known.insert(toolbar);
    for (QToolBar *toolbar : m_container->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        if (!known.contains(toolbar))
            m_toolbarOrder << toolbar;
    // Excluded toolbars keep their place in m_toolbarOrder and are filtered out at each call, so a
    // change of ExcludedToolbars takes effect without disturbing the order.
    QList<QToolBar *> listed;
    for (const QPointer<QToolBar> &toolbar : std::as_const(m_toolbarOrder))
        if (!IsExcluded(toolbar))
            listed << toolbar;
    return listed;
}

void TTBCommandCustomizer::RequireActions() const
{
    // Only a list that was never set is refused; an empty list passes.
    if (!m_actions)
        throw Exception(QStringLiteral("Actionlist must be assigned"));
}

// The kind is fixed when the entry is made, so groups must be linked before entries are read to
// count as drop-downs.
TToolbarEntry TTBCommandCustomizer::EntryFor(QAction *action) const
{
    return {LinkedActions.Find(action) ? TToolbarEntry::TKind::DropDown : TToolbarEntry::TKind::Plain, action};
}

// Only collects values and leaves the commands untouched; the caller decides whether to apply
// them.
QHash<QAction *, TStoredCommand> TTBCommandCustomizer::ReadActionFile(const QString &fileName,
                                                                      const QList<QAction *> &actions) const
{
    QHash<QAction *, TStoredCommand> stored;
    const TIniFile file(fileName);
    const QHash<QString, QAction *> byName = ActionsByName(actions);
    const QStringList names = ListedNames(file, QStringLiteral("BaseActions"));
    // Every listed name is looked up, also past the end of a list that lost
    // commands since the file was written.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The command at the listed position is tried first, which tells commands of equal name
        // apart: the name lookup alone would give the first of them each time. If the list has
        // shifted, the name decides.
        QAction *action = i < actions.size() && actions[i]->objectName().compare(names[i], Qt::CaseInsensitive) == 0
                              ? actions[i]
                              : byName.value(names[i].toCaseFolded());
        if (!action)
            continue;
        const QString section = ActionSection(action->objectName());
        stored.insert(action, {file.ReadInteger(section, QStringLiteral("Shortcut"), ActionShortcut(action)),
                               file.ReadInteger(section, QStringLiteral("ImageIndex"), ActionImageIndex(action))});
    }
    return stored;
}

void TTBCommandCustomizer::LoadActions(const QList<QAction *> &actions)
{
    const QString fileName = UserActionFile();
    if (fileName.isEmpty())
        throw Exception(QStringLiteral("Invalid filename while attempting to load action list"));
    // Returns before ApplyActionShortcuts, so without a file the live keys stay as they are too.
    if (!QFileInfo::exists(fileName))
        return;
    const QHash<QAction *, TStoredCommand> stored = ReadActionFile(fileName, actions);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        SetActionShortcut(it.key(), it->Shortcut);
        SetActionImageIndex(it.key(), it->ImageIndex, m_images);
    }
    // A key just loaded may also be held by a command outside the given ones, so the whole list is
    // gone through to keep one live holder per key.
    ApplyActionShortcuts(m_actions ? *m_actions : actions);
}

void TTBCommandCustomizer::SaveActions(const QString &fileName, const QList<QAction *> &actions) const
{
    if (fileName.isEmpty())
        throw Exception(QStringLiteral("Invalid filename while attempting to save action list"));
    TIniFile file(fileName);
    // Drops what earlier saves left, or sections of commands no longer in the list would stay in
    // the file.
    file.Clear();
    // The numbered keys record the commands in list order, which ReadActionFile uses for its match
    // by position.
    for (qsizetype i = 0; i < actions.size(); ++i)
        file.WriteString(QStringLiteral("BaseActions"), NumberedKey("Action", i), actions[i]->objectName());
    for (const QAction *action : actions) {
        const QString section = ActionSection(action->objectName());
        file.WriteInteger(section, QStringLiteral("Shortcut"), ActionShortcut(action));
        file.WriteInteger(section, QStringLiteral("ImageIndex"), ActionImageIndex(action));
    }
    if (!file.UpdateFile())
        throw Exception(QStringLiteral("Cannot write the command file \"%1\"").arg(fileName));
}

std::vector<TToolbarEntry> TTBCommandCustomizer::ToolbarEntries(const QToolBar *toolbar) const
{
    RequireActions();
    // A set, so that each toolbar item is looked up without searching the whole command list.
    const QSet<const QAction *> commands(m_actions->cbegin(), m_actions->cend());
    std::vector<TToolbarEntry> entries;
    for (QAction *item : toolbar->actions()) {
        if (item->isSeparator())
            entries.push_back({});
        else if (commands.contains(item))
            entries.push_back(EntryFor(item));
    }
    return entries;
}

void TTBCommandCustomizer::SaveToolbars(const QList<QToolBar *> &toolbars, const QString &fileName) const
{
    if (fileName.isEmpty())
        throw Exception(QStringLiteral("Invalid filename while attempting to save Toolbars"));
    TIniFile file(fileName);
    file.Clear();
    for (qsizetype i = 0; i < toolbars.size(); ++i)
        file.WriteString(QStringLiteral("BaseToolbars"), NumberedKey("Toolbar", i), toolbars[i]->objectName());
    // An own toolbar may not exist at the next load; its caption is kept because LoadToolbars has
    // to pass one to OnAddToolbar.
    for (const QToolBar *toolbar : toolbars)
        if (IsPersonalToolbarName(toolbar->objectName()))
            file.WriteString(QStringLiteral("PersonalToolbarCaptions"), toolbar->objectName(), toolbar->windowTitle());
    // A toolbar without entries writes no buttons but is still listed in BaseToolbars, so loading
    // empties it instead of leaving it as it was.
    for (const QToolBar *toolbar : toolbars) {
        const QString section = ToolbarSection(toolbar->objectName());
        const std::vector<TToolbarEntry> entries = ToolbarEntries(toolbar);
        for (size_t i = 0; i < entries.size(); ++i)
            file.WriteString(section, NumberedKey("Button", static_cast<qsizetype>(i)),
                             entries[i].Action ? entries[i].Action->objectName() : QLatin1String(kSeparatorItem));
    }
    if (!file.UpdateFile())
        throw Exception(QStringLiteral("Cannot write the toolbar file \"%1\"").arg(fileName));
}

std::vector<TToolbarEntry> TTBCommandCustomizer::ReadToolbarEntries(const TIniFile &file,
                                                                    const QString &toolbarName) const
{
    RequireActions();
    const QHash<QString, QAction *> byName = ActionsByName(*m_actions);
    const QString section = ToolbarSection(toolbarName);
    std::vector<TToolbarEntry> entries;
    // The order of the keys in the section becomes the order of the buttons.
    for (const QString &key : file.ReadSection(section)) {
        const QString value = file.ReadString(section, key, QString());
        if (value.compare(QLatin1String(kSeparatorItem), Qt::CaseInsensitive) == 0)
            entries.push_back({});
        else if (QAction *action = byName.value(value.toCaseFolded()))
            entries.push_back(EntryFor(action));
    }
    return entries;
}

void TTBCommandCustomizer::FillToolbar(QToolBar *toolbar, const std::vector<TToolbarEntry> &entries) const
{
    // Taken before clear, which detaches the items; afterwards the toolbar could no longer name
    // those it owns, and they would stay behind as unused children.
    const QList<QAction *> items = toolbar->actions();
    toolbar->clear();
    // Separators and widget items belong to the toolbar; commands to their list.
    for (QAction *item : items)
        if (item->parent() == toolbar)
            delete item;
    for (const TToolbarEntry &entry : entries) {
        if (!entry.Action) {
            toolbar->addSeparator();
            continue;
        }
        toolbar->addAction(entry.Action);
        // The tool button exists only once the action was added, so the menu has to be attached
        // after that.
        if (entry.Kind == TToolbarEntry::TKind::DropDown)
            LinkButton(toolbar, entry.Action);
    }
}

void TTBCommandCustomizer::LinkButton(QToolBar *toolbar, QAction *action) const
{
    QMenu *group = LinkedActions.Find(action);
    // An action not on this toolbar has no widget, and a separator's widget is no tool button; in
    // both cases the cast gives null and nothing is linked.
    if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action)); button && group) {
        button->setMenu(group);
        // In this mode a click on the button still triggers the command, and only the arrow beside
        // it opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// Works on the buttons already there, without rebuilding the toolbar, so it also serves toolbars
// that were not filled from entries.
void TTBCommandCustomizer::ShowLinkedButtons(QToolBar *toolbar) const
{
    for (QAction *item : toolbar->actions())
        LinkButton(toolbar, item);
}

void TTBCommandCustomizer::LoadToolbars(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? UserToolbarFile() : fileName;
    if (name.isEmpty())
        throw Exception(QStringLiteral("Invalid filename while attempting to load toolbars"));
    if (!QFileInfo::exists(name))
        return;
    RequireActions();
    const TIniFile file(name);
    // Built from Toolbars, so excluded toolbars are missing here and a file that lists them does
    // not change them.
    QHash<QString, QToolBar *> byName;
    for (QToolBar *toolbar : Toolbars())
        byName.insert(toolbar->objectName().toCaseFolded(), toolbar);
    for (const QString &toolbarName : ListedNames(file, QStringLiteral("BaseToolbars"))) {
        QToolBar *toolbar = byName.value(toolbarName.toCaseFolded());
        // Only names with the personal prefix can be made anew. Without OnAddToolbar, or when it
        // makes none, the listed toolbar is skipped and the rest still load.
        if (!toolbar && IsPersonalToolbarName(toolbarName) && OnAddToolbar)
            toolbar =
                OnAddToolbar(file.ReadString(QStringLiteral("PersonalToolbarCaptions"), toolbarName, toolbarName));
        if (!toolbar)
            continue;
        // The entries are read under the name in the file, not the toolbar's own: OnAddToolbar
        // gets only the caption, so a new toolbar may bear another name.
        FillToolbar(toolbar, ReadToolbarEntries(file, toolbarName));
    }
}

void TTBCommandCustomizer::WriteMissingDefaults()
{
    RequireActions();
    // Each file is checked by itself and an existing one is never overwritten. If one is deleted,
    // it is written again from the state at that moment, so this has to run before edits are
    // applied. With an empty file base the save raises an exception.
    if (!QFileInfo::exists(DefaultActionFile()))
        SaveActions(DefaultActionFile(), *m_actions);
    if (!QFileInfo::exists(DefaultToolbarFile()))
        SaveToolbars(Toolbars(), DefaultToolbarFile());
}

} // namespace qv
