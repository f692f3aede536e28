/*
 * Checks how commands and toolbars are written to and read from the action and toolbar files, and
 * how the editing dialog changes them. A test builds a window with a fixed set of commands,
 * changes its state, saves, and then often builds a second window on the same file base, which
 * stands for a restart. Results are compared as raw file bytes, as stored values and as the live
 * state of the actions. The dialog tests run Execute with a responder that plays the user and
 * whose answer closes the dialog, so their edits must be made inside that callback.
 */
#include "TBCommandCustomizer.h"

#include "DazurButton.h"
#include "FormAddEditToolbar.h"
#include "FormCommandEditor.h"
#include "FormPreferences.h"
#include "ImageSelectorButton.h"
#include "QvTestMain.h"
#include "u_Exception.h"
#include "u_ImageList.h"
#include "u_IniFiles.h"
#include "u_Shortcut.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QPixmap>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace qv {
namespace {

// A stored shortcut is the modifier bits plus the key's character code. The files' 16462 for
// Ctrl+N is 16384 + 78, so Ctrl+O is 16384 + 79 = 16463 and Ctrl+F is 16384 + 70 = 16454.
constexpr int kCtrlO = scCtrl | 'O';
constexpr int kCtrlF = scCtrl | 'F';

// A small window of its own: twelve commands (one of a hidden category), a
// toolbar with a widget item, one with eleven items, an excluded one, and the
// undo list as acUndo's drop-down group. Every window of one test shares the
// files' base, as the program's runs share their files.
class TCustomizerWindow : public QMainWindow
{
public:
    // The commands in extraFirst go in front of the fixed ones and shift their positions, which is
    // how a test imitates a command list that has changed since the files were written.
    explicit TCustomizerWindow(const QString &fileBase, const QStringList &extraFirst = {})
    {
        // Six images give the valid indexes 0 to 5, and -1 stands for no image. They are filled
        // before the commands, because Add passes the list on together with an index into it.
        for (int i = 0; i < 6; ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(QColor::fromHsv(i * 50, 200, 200));
            Images.Add(QIcon(pixmap));
        }
        for (const QString &name : extraFirst)
            Add(name, "Edit", 0, -1);
        Add("acNew", "File", scCtrl | 'N', 0);
        Add("acOpen", "File", kCtrlO, 1);
        // Shares Ctrl+F with acFind further down and precedes it in the list. The shortcut tests
        // depend on that order, so moving either command changes which one holds the key.
        Add("acHiddenFind", "Hidden", kCtrlF, -1);
        Add("acSave", "File", scCtrl | 'S', 2);
        Add("acUndo", "Edit", scCtrl | 'Z', 3);
        Add("acRedo", "Edit", scCtrl | 'Y', 4);
        Add("acCut", "Edit", scCtrl | 'X', -1);
        Add("acCopy", "Edit", scCtrl | 'C', -1);
        Add("acFind", "Edit", kCtrlF, 5);
        Add("acPaste", "Edit", scCtrl | 'V', -1);
        Add("acDelete", "Edit", 0x2E, -1);
        Add("acSelectAll", "Edit", scCtrl | 'A', -1);

        tbFile = MakeToolbar("tbFile", "File");
        tbFile->addAction(Command("acNew"));
        // Becomes an item without an object name, so it has nothing to be stored under. The tests
        // expect it to be missing from the file, from the preview and from a reloaded toolbar.
        tbFile->addWidget(new QLabel(QStringLiteral("not a command"), tbFile));
        tbFile->addAction(Command("acOpen"));
        tbFile->addSeparator();
        tbFile->addAction(Command("acSave"));
        tbEdit = MakeToolbar("tbEdit", "Edit");
        // A null name marks a separator. The list type is spelled out because a braced list mixing
        // string literals and nullptr has no single type to deduce. The eleven items make the last
        // index 00A, which shows that the numbering is hexadecimal.
        for (const char *name :
             std::initializer_list<const char *>{"acCut", "acCopy", "acPaste", nullptr, "acUndo", "acRedo", nullptr,
                                                 "acFind", "acDelete", nullptr, "acSelectAll"}) {
            if (name)
                tbEdit->addAction(Command(name));
            else
                tbEdit->addSeparator();
        }
        tbFormatting = MakeToolbar("tbFormatting", "Formatting");
        // One known item lets a test see that loading leaves an excluded toolbar as it was.
        tbFormatting->addAction(Command("acCopy"));

        UndoList.addAction(QStringLiteral("Undo typing"));
        Customizer.SetActionList(&Actions);
        Customizer.SetImageList(&Images);
        Customizer.SetToolbarContainer(this);
        Customizer.SetFileBase(fileBase);
        Customizer.HiddenCategories = {QStringLiteral("Hidden")};
        Customizer.ExcludedToolbars = {QStringLiteral("tbFormatting")};
        // The commands must exist by now, since Command looks them up in Actions and gives null
        // for a name not yet added.
        Customizer.LinkedActions.Add(Command("acUndo"), &UndoList);
        // The name comes from the window's own counter and not from the caption, so two toolbars
        // may share a caption. Both strings pass through UTF-8, which keeps a caption such as
        // "Übersicht" intact, and the temporary byte arrays live until MakeToolbar has returned.
        Customizer.OnAddToolbar = [this](const QString &caption) {
            const QString name = QStringLiteral("tbPersonal_%1").arg(m_personal++);
            return MakeToolbar(name.toUtf8().constData(), caption.toUtf8().constData());
        };
    }

    // Searches the current Actions list and not the window's children, so a command that a test
    // took out of the list is no longer found. The first match wins, and an unknown name gives
    // null.
    QAction *Command(const char *name) const
    {
        for (QAction *action : Actions)
            if (action->objectName() == QLatin1String(name))
                return action;
        return nullptr;
    }

    QToolBar *MakeToolbar(const char *name, const char *caption)
    {
        // The window is the parent and deletes the toolbar. The object name set next identifies
        // the toolbar in the file, while the caption is just its visible title.
        auto *toolbar = new QToolBar(QString::fromUtf8(caption), this);
        toolbar->setObjectName(QString::fromUtf8(name));
        addToolBar(Qt::TopToolBarArea, toolbar);
        return toolbar;
    }

    // Names of the toolbar's items, "-" for a separator.
    static QStringList Items(const QToolBar *toolbar)
    {
        QStringList items;
        // A widget item would show up as an empty string here, so comparing with a plain list of
        // names also proves that it is gone.
        for (const QAction *item : toolbar->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        return items;
    }

    // Holds the commands in the order in which they are numbered in the action file. The actions
    // themselves belong to the window as its children, so removing one from the list does not
    // delete it.
    QList<QAction *> Actions;
    TImageList Images;
    QMenu UndoList;
    QToolBar *tbFile = nullptr;
    QToolBar *tbEdit = nullptr;
    QToolBar *tbFormatting = nullptr;
    // Declared after Actions, Images and UndoList, whose addresses it is given, so that it is
    // destroyed before them.
    TTBCommandCustomizer Customizer{this};

private:
    void Add(const QString &name, const char *category, int shortcut, int image)
    {
        auto *action = new QAction(name, this);
        action->setObjectName(name);
        action->setProperty("category", QString::fromLatin1(category));
        action->setStatusTip(name);
        // Sets the key without regard to other commands, so acHiddenFind and acFind both carry
        // Ctrl+F at first. The tests expect just one live holder after ApplyActionShortcuts or
        // LoadActions.
        action->setShortcut(ShortcutToKeySequence(shortcut));
        SetActionImageIndex(action, image, &Images);
        Actions << action;
    }

    // Starts at 0 in a new window, so own toolbars are numbered afresh in the order they are
    // created after a restart.
    int m_personal = 0;
};

// Reads without text translation, so that the CRLF line ends stay visible to the comparisons. A
// file that cannot be opened gives the same empty array as an empty file, which is why tests for a
// missing file ask QFile::exists instead.
QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps one file base per test. The windows of a test append "Action" or "Toolbar" and ".ini" or
// ".def" to it, so what one window saves the next one can load.
class TBCommandCustomizerTest : public ::testing::Test
{
protected:
    void SetUp() override { Base = test::TempFolder() + QStringLiteral("/QVReportBuilder"); }

    // Builds a window in its initial state without loading anything. A test that imitates a
    // restart has to call LoadActions or LoadToolbars itself.
    std::unique_ptr<TCustomizerWindow> NewWindow(const QStringList &extraFirst = {}) const
    {
        return std::make_unique<TCustomizerWindow>(Base, extraFirst);
    }

    QString Base;
};

TEST_F(TBCommandCustomizerTest, TheFilesHoldTheirSectionsKeysAndValuesInOrder)
{
    auto window = NewWindow();
    // Puts a caption outside ASCII into the file and makes an own toolbar the last one listed.
    window->Customizer.OnAddToolbar(QString::fromUtf8("Übersicht"))->addAction(window->Command("acUndo"));
    window->Customizer.SaveActions(window->Customizer.UserActionFile(), window->Actions);
    window->Customizer.SaveToolbars(window->Customizer.Toolbars(), window->Customizer.UserToolbarFile());

    const QByteArray actions = FileBytes(Base + QStringLiteral("Action.ini"));
    // Entry numbers have three hexadecimal digits, so the twelve commands run from 000 to 00B,
    // with acDelete at 00A. The checks spell out CRLF and the blank line between sections because
    // the layout itself is part of what is tested.
    EXPECT_TRUE(actions.startsWith("[BaseActions]\r\nAction000=acNew\r\nAction001=acOpen\r\n")) << actions.constData();
    EXPECT_TRUE(actions.contains("Action00A=acDelete\r\nAction00B=acSelectAll\r\n\r\n[ActionacNew]\r\n"
                                 "Shortcut=16462\r\nImageIndex=0\r\n"));
    // A command without an image is stored with -1 and not left out. The shortcut is 16384 + 88,
    // Ctrl+X.
    EXPECT_TRUE(actions.contains("[ActionacCut]\r\nShortcut=16472\r\nImageIndex=-1\r\n"));
    const TIniFile actionFile(Base + QStringLiteral("Action.ini"));
    // One section per command follows the base list, in the order of the commands. The hidden
    // category's command is included, since hiding affects what the dialog offers and not what is
    // saved.
    QStringList sections{QStringLiteral("BaseActions")};
    for (const QAction *action : window->Actions)
        sections << QStringLiteral("Action") + action->objectName();
    EXPECT_EQ(actionFile.ReadSections(), sections);

    // The widget item is left out and does not count; an own toolbar's
    // caption is plain UTF-8; the excluded toolbar is not listed.
    const QByteArray expected = "[BaseToolbars]\r\n"
                                "Toolbar000=tbFile\r\n"
                                "Toolbar001=tbEdit\r\n"
                                "Toolbar002=tbPersonal_0\r\n"
                                "\r\n"
                                "[PersonalToolbarCaptions]\r\n"
                                "tbPersonal_0=\xC3\x9C"
                                "bersicht\r\n"
                                "\r\n"
                                "[ToolbartbFile]\r\n"
                                "Button000=acNew\r\n"
                                "Button001=acOpen\r\n"
                                "Button002=TTBSeparatorItem\r\n"
                                "Button003=acSave\r\n"
                                "\r\n"
                                "[ToolbartbEdit]\r\n"
                                "Button000=acCut\r\n"
                                "Button001=acCopy\r\n"
                                "Button002=acPaste\r\n"
                                "Button003=TTBSeparatorItem\r\n"
                                "Button004=acUndo\r\n"
                                "Button005=acRedo\r\n"
                                "Button006=TTBSeparatorItem\r\n"
                                "Button007=acFind\r\n"
                                "Button008=acDelete\r\n"
                                "Button009=TTBSeparatorItem\r\n"
                                "Button00A=acSelectAll\r\n"
                                "\r\n"
                                "[ToolbartbPersonal_0]\r\n"
                                "Button000=acUndo\r\n"
                                "\r\n";
    // The expected text is compared whole, so any added, missing or reordered line fails. In its
    // literal the caption is split after \x9C because the next letters, b and e, are hexadecimal
    // digits and would otherwise be read as part of the escape.
    EXPECT_EQ(FileBytes(Base + QStringLiteral("Toolbar.ini")), expected);
}

TEST_F(TBCommandCustomizerTest, WritingWhatWasReadGivesTheSameBytes)
{
    {
        auto window = NewWindow();
        // The changes cover a moved key, a removed key, a new image, an own toolbar and an extra
        // button, so that the files differ from what an untouched window would write.
        SetActionShortcut(window->Command("acSave"), kCtrlO);
        SetActionShortcut(window->Command("acOpen"), 0);
        SetActionImageIndex(window->Command("acCut"), 4, &window->Images);
        window->Customizer.OnAddToolbar(QStringLiteral("Mine"))->addAction(window->Command("acFind"));
        window->tbFile->addAction(window->Command("acRedo"));
        window->Customizer.SaveActions(window->Customizer.UserActionFile(), window->Actions);
        window->Customizer.SaveToolbars(window->Customizer.Toolbars(), window->Customizer.UserToolbarFile());
    }
    // Both files are read into memory before the second window overwrites them under the same
    // names.
    const QByteArray actions = FileBytes(Base + QStringLiteral("Action.ini"));
    const QByteArray toolbars = FileBytes(Base + QStringLiteral("Toolbar.ini"));
    // Starts from the initial state, so equal bytes are possible just when loading has brought
    // back what the first window changed.
    auto window = NewWindow();
    window->Customizer.LoadActions(window->Actions);
    window->Customizer.LoadToolbars();
    window->Customizer.SaveActions(window->Customizer.UserActionFile(), window->Actions);
    window->Customizer.SaveToolbars(window->Customizer.Toolbars(), window->Customizer.UserToolbarFile());
    EXPECT_EQ(FileBytes(Base + QStringLiteral("Action.ini")), actions);
    EXPECT_EQ(FileBytes(Base + QStringLiteral("Toolbar.ini")), toolbars);
}

TEST_F(TBCommandCustomizerTest, CommandsFindTheirStoredValuesByNameWhenTheListChanged)
{
    {
        auto window = NewWindow();
        // The changed commands sit in the middle and at the very end of the list. Values matched
        // by position would go astray for both once the list shifts by one.
        SetActionShortcut(window->Command("acCut"), scCtrl | scShift | 'X');
        SetActionImageIndex(window->Command("acCut"), 5, &window->Images);
        SetActionShortcut(window->Command("acSelectAll"), scAlt | 'A');
        SetActionImageIndex(window->Command("acSelectAll"), 2, &window->Images);
        window->Customizer.SaveActions(window->Customizer.UserActionFile(), window->Actions);
    }
    // Commands added in front of the list since the file was written (also
    // one of a name the file does not know), or the file's first command
    // gone: every command still finds its own values, the last one as well.
    struct Case
    {
        // Names to put in front of the list, which moves acCut from position 6 to 7 when there is
        // one.
        QStringList ExtraFirst;
        // Takes acNew out of the list before loading, which moves acCut from position 6 to 5.
        bool DropFirst;
    };
    const Case cases[] = {{{QStringLiteral("acInserted")}, false}, {{}, true}};
    for (const Case &c : cases) {
        auto window = NewWindow(c.ExtraFirst);
        if (c.DropFirst)
            window->Actions.removeFirst();
        // The list is changed before this call, so the file's numbering and the list's no longer
        // agree when the values are read.
        window->Customizer.LoadActions(window->Actions);
        QAction *cut = window->Command("acCut");
        // The stored value and the live key are checked apart, as they can differ when two
        // commands share a key.
        EXPECT_EQ(ActionShortcut(cut), scCtrl | scShift | 'X');
        EXPECT_EQ(cut->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
        EXPECT_EQ(ActionImageIndex(cut), 5);
        EXPECT_FALSE(cut->icon().isNull());
        QAction *selectAll = window->Command("acSelectAll");
        EXPECT_EQ(ActionShortcut(selectAll), scAlt | 'A') << c.DropFirst;
        EXPECT_EQ(ActionImageIndex(selectAll), 2) << c.DropFirst;
        // A command that was saved unchanged must keep its own values too and not take those of a
        // neighbour.
        EXPECT_EQ(ActionShortcut(window->Command("acOpen")), kCtrlO);
        EXPECT_EQ(ActionImageIndex(window->Command("acOpen")), 1);
        if (!c.ExtraFirst.isEmpty()) {
            // The file has no section for this command, so it keeps the values it was created
            // with, no shortcut and no image.
            EXPECT_EQ(ActionShortcut(window->Command("acInserted")), 0);
            EXPECT_EQ(ActionImageIndex(window->Command("acInserted")), -1);
        }
    }
}

TEST_F(TBCommandCustomizerTest, OnlyTheFirstCommandOfAKeyHoldsItLiveWhileBothKeepIt)
{
    // acHiddenFind comes before acFind, both with Ctrl+F; after acOpen gave
    // Ctrl+O to acSave, acOpen has none.
    auto check = [](TCustomizerWindow &window) {
        EXPECT_EQ(window.Command("acHiddenFind")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        EXPECT_TRUE(window.Command("acFind")->shortcut().isEmpty());
        EXPECT_EQ(ActionShortcut(window.Command("acFind")), kCtrlF);
        EXPECT_TRUE(window.Command("acOpen")->shortcut().isEmpty());
        EXPECT_EQ(window.Command("acSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    };
    {
        auto window = NewWindow();
        SetActionShortcut(window->Command("acOpen"), 0);
        SetActionShortcut(window->Command("acSave"), kCtrlO);
        // Settles which command of a shared key gets it live. It runs after both edits, so that
        // acOpen no longer counts as a holder of Ctrl+O.
        ApplyActionShortcuts(window->Actions);
        check(*window);
        window->Customizer.SaveActions(window->Customizer.UserActionFile(), window->Actions);
    }
    const TIniFile file(Base + QStringLiteral("Action.ini"));
    // Read as a string with an empty default, so that a stored 0 can be told from a missing entry.
    // An integer read with default 0 would give the same answer for both.
    EXPECT_EQ(file.ReadString(QStringLiteral("ActionacOpen"), QStringLiteral("Shortcut"), {}), QStringLiteral("0"));
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ActionacSave"), QStringLiteral("Shortcut"), 0), 16463);
    // The file holds the stored value of acFind and not its empty live key. Otherwise a restart
    // would lose the shortcut for good.
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ActionacFind"), QStringLiteral("Shortcut"), 0), kCtrlF);

    // A restart reads the same state back.
    auto restarted = NewWindow();
    // LoadActions must settle shared keys by itself, since ApplyActionShortcuts is not called
    // here.
    restarted->Customizer.LoadActions(restarted->Actions);
    check(*restarted);
}

TEST_F(TBCommandCustomizerTest, ToolbarsAndOwnToolbarsReturnFromTheFile)
{
    {
        auto window = NewWindow();
        // Two own toolbars are made, one with items and one empty, so that the test also covers a
        // toolbar whose section has no buttons.
        QToolBar *overview = window->Customizer.OnAddToolbar(QString::fromUtf8("Übersicht"));
        overview->addAction(window->Command("acFind"));
        overview->addSeparator();
        overview->addAction(window->Command("acUndo"));
        window->Customizer.OnAddToolbar(QStringLiteral("Mine"));
        window->tbFile->removeAction(window->Command("acOpen"));
        window->Customizer.SaveToolbars(window->Customizer.Toolbars(), window->Customizer.UserToolbarFile());
    }
    // A name of no command and the excluded toolbar's section are skipped.
    {
        TIniFile file(Base + QStringLiteral("Toolbar.ini"));
        file.WriteString(QStringLiteral("ToolbartbFile"), QStringLiteral("Button004"), QStringLiteral("acGone"));
        // The file already lists tbFile, tbEdit and the two own toolbars as 000 to 003, so 004 is
        // the next number.
        file.WriteString(QStringLiteral("BaseToolbars"), QStringLiteral("Toolbar004"), QStringLiteral("tbFormatting"));
        file.WriteString(QStringLiteral("ToolbartbFormatting"), QStringLiteral("Button000"), QStringLiteral("acNew"));
        // The edits must be on disk before the next window loads, and going on without them would
        // test nothing.
        ASSERT_TRUE(file.UpdateFile());
    }
    auto window = NewWindow();
    window->Customizer.LoadToolbars();
    // The new window's tbFile began with acOpen and the label. Neither is in the file, so loading
    // must replace the items and not add to them.
    EXPECT_EQ(TCustomizerWindow::Items(window->tbFile),
              QStringList({QStringLiteral("acNew"), QStringLiteral("-"), QStringLiteral("acSave")}));
    EXPECT_EQ(TCustomizerWindow::Items(window->tbFormatting), QStringList({QStringLiteral("acCopy")}));
    const QList<QToolBar *> toolbars = window->Customizer.Toolbars();
    // The count is tbFile, tbEdit and the two own toolbars, without the excluded one. It is
    // asserted because the lines below index up to 3.
    ASSERT_EQ(toolbars.size(), 4);
    // The new window counts from 0 again, so recreating the own toolbars in the file's order gives
    // them their former names.
    EXPECT_EQ(toolbars[2]->objectName(), QStringLiteral("tbPersonal_0"));
    EXPECT_EQ(toolbars[2]->windowTitle(), QString::fromUtf8("Übersicht"));
    EXPECT_EQ(TCustomizerWindow::Items(toolbars[2]),
              QStringList({QStringLiteral("acFind"), QStringLiteral("-"), QStringLiteral("acUndo")}));
    EXPECT_EQ(toolbars[3]->objectName(), QStringLiteral("tbPersonal_1"));
    EXPECT_EQ(toolbars[3]->windowTitle(), QStringLiteral("Mine"));
    EXPECT_TRUE(toolbars[3]->actions().isEmpty());

    // acUndo is a drop-down of the undo list, on every toolbar it is on.
    for (QToolBar *toolbar : {window->tbEdit, toolbars[2]}) {
        auto *undo = qobject_cast<QToolButton *>(toolbar->widgetForAction(window->Command("acUndo")));
        ASSERT_NE(undo, nullptr);
        EXPECT_EQ(undo->menu(), &window->UndoList);
        EXPECT_EQ(undo->popupMode(), QToolButton::MenuButtonPopup);
        // The cast gives null where acRedo is not on the toolbar, as on the own one. Where it is,
        // it must be a plain button, which shows that the menu goes to the linked command alone.
        auto *redo = qobject_cast<QToolButton *>(toolbar->widgetForAction(window->Command("acRedo")));
        if (redo) {
            EXPECT_EQ(redo->menu(), nullptr);
        }
    }
}

// Applies one edit per row to the entries "a-bc", whose positions are a 0, separator 1, b 2 and c
// 3. For a move, the target counts in the list after the entry was taken out: moving 0 to 2 first
// leaves "-bc" and then gives "-bac", so a ends up at position 2. A position of -1 or one past the
// end appends.
TEST(ToolbarCacheTest, ThePreviewsEditsLandOnTheEntries)
{
    // Entries by letter, "-" a separator; positions of -1 stand for a drop
    // where no button is.
    QAction a(QStringLiteral("a")), b(QStringLiteral("b")), c(QStringLiteral("c")), d(QStringLiteral("d"));
    for (QAction *action : {&a, &b, &c, &d})
        action->setObjectName(action->text());
    auto text = [](const TToolbarCache &cache) {
        QString shown;
        // An entry without an action is a separator, which is also what a default-made entry is.
        for (const TToolbarEntry &entry : cache.Entries)
            shown += entry.Action ? entry.Action->objectName() : QStringLiteral("-");
        return shown;
    };
    struct Case
    {
        const char *Edit;
        std::function<void(TToolbarCache &)> Apply;
        const char *After;
    };
    const TToolbarEntry plainD{TToolbarEntry::TKind::Plain, &d};
    const Case cases[] = {
        {"insert at a drop point", [&](TToolbarCache &t) { t.Insert(plainD, 1); }, "ad-bc"},
        {"insert where no button is", [&](TToolbarCache &t) { t.Insert(plainD, -1); }, "a-bcd"},
        {"insert past the end", [&](TToolbarCache &t) { t.Insert(plainD, 9); }, "a-bcd"},
        {"move onto a later button", [](TToolbarCache &t) { t.Move(0, 2); }, "-bac"},
        {"move onto an earlier button", [](TToolbarCache &t) { t.Move(3, 1); }, "ac-b"},
        {"move a separator onto free space", [](TToolbarCache &t) { t.Move(1, -1); }, "abc-"},
        {"remove by dropping elsewhere", [](TToolbarCache &t) { t.Remove(2); }, "a-c"},
        {"append a separator", [](TToolbarCache &t) { EXPECT_TRUE(t.AppendSeparator()); }, "a-bc-"},
        {"no separator after a final one",
         [](TToolbarCache &t) {
             // The first call makes the separator the last entry. The second must then report
             // false and leave the entries alone, so "a-bc-" has one final separator and not two.
             t.AppendSeparator();
             EXPECT_FALSE(t.AppendSeparator());
         },
         "a-bc-"},
    };
    for (const Case &row : cases) {
        // A fresh cache for each row keeps one edit from changing the starting point of the next.
        TToolbarCache cache;
        cache.Entries = {{TToolbarEntry::TKind::Plain, &a},
                         {},
                         {TToolbarEntry::TKind::Plain, &b},
                         {TToolbarEntry::TKind::Plain, &c}};
        row.Apply(cache);
        EXPECT_EQ(text(cache), QString::fromLatin1(row.After)) << row.Edit;
    }
}

TEST_F(TBCommandCustomizerTest, TheDefaultFilesAreWrittenOnceAndTheUserFilesNot)
{
    auto window = NewWindow();
    window->Customizer.WriteMissingDefaults();
    // The defaults have the same layout as the user files and describe the window as it is at the
    // time of the call.
    EXPECT_TRUE(FileBytes(Base + QStringLiteral("Action.def")).startsWith("[BaseActions]\r\nAction000=acNew\r\n"));
    EXPECT_TRUE(FileBytes(Base + QStringLiteral("Toolbar.def")).startsWith("[BaseToolbars]\r\nToolbar000=tbFile\r\n"));
    EXPECT_FALSE(QFile::exists(Base + QStringLiteral("Action.ini")));
    EXPECT_FALSE(QFile::exists(Base + QStringLiteral("Toolbar.ini")));

    const QByteArray defaults = FileBytes(Base + QStringLiteral("Action.def"));
    // Makes the window differ from the file, so that a second write would show as a changed
    // shortcut for acNew.
    SetActionShortcut(window->Command("acNew"), 0);
    window->Customizer.WriteMissingDefaults();
    EXPECT_EQ(FileBytes(Base + QStringLiteral("Action.def")), defaults);
}

TEST_F(TBCommandCustomizerTest, EmptyFileNamesAndAMissingActionListAreRefused)
{
    // The braces matter: with parentheses around QString() the line would declare a function
    // instead of a window.
    TCustomizerWindow window{QString()};
    const QList<QAction *> &actions = window.Actions;
    struct Case
    {
        std::function<void(TTBCommandCustomizer &)> Call;
        const char *Message;
    };
    // The order counts. The last case sets a valid base and takes the list away, so the loading
    // cases, which need the empty base, must come before it.
    const Case cases[] = {
        {[&](TTBCommandCustomizer &c) { c.LoadActions(actions); },
         "Invalid filename while attempting to load action list"},
        {[](TTBCommandCustomizer &c) { c.LoadToolbars(); }, "Invalid filename while attempting to load toolbars"},
        {[&](TTBCommandCustomizer &c) { c.SaveActions(QString(), actions); },
         "Invalid filename while attempting to save action list"},
        {[](TTBCommandCustomizer &c) { c.SaveToolbars(c.Toolbars(), QString()); },
         "Invalid filename while attempting to save Toolbars"},
        {[this](TTBCommandCustomizer &c) {
             c.SetFileBase(Base);
             c.SetActionList(nullptr);
             c.WriteMissingDefaults();
         },
         "Actionlist must be assigned"},
    };
    for (const Case &c : cases) {
        try {
            c.Call(window.Customizer);
            // Reached when the call did not throw. It records the failure with the expected
            // message, and the loop goes on with the next case.
            ADD_FAILURE() << c.Message;
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.Message));
        }
    }
    // The last case had a valid file base, so the refusal must have come before the file was
    // written.
    EXPECT_FALSE(QFile::exists(Base + QStringLiteral("Action.def")));
}

// ---------------------------------------------------------------------------
// The editing dialog, driven through the modal seam.

class CommandEditorTest : public TBCommandCustomizerTest
{
protected:
    // Runs Execute; the dialog is handed to `act`, whose answer closes it;
    // the toolbar-name dialog takes the next of Names.
    bool Customize(TCustomizerWindow &window, const std::function<int(TfrmCommandEditor &)> &act)
    {
        // Stands in for the user as long as this function runs. It is entered a second time while
        // act is still running when a click in the dialog asks for a toolbar name, so the two
        // dialogs are told apart by type.
        test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *names = dynamic_cast<TfrmAddEditToolbar *>(request.Dialog)) {
                // Without a prepared name the name dialog is cancelled.
                if (Names.empty())
                    return mrCancel;
                names->edToolbarName->setText(Names.front());
                Names.pop_front();
                return mrOk;
            }
            auto *form = dynamic_cast<TfrmCommandEditor *>(request.Dialog);
            // A dialog of any other type is cancelled too, so act gets nothing but the editor.
            if (!form)
                return mrCancel;
            // The responder answers in place of the modal loop, so the form is shown here. Without
            // it, visibility checks would fail and the key field could not take the focus.
            form->show();
            return act(*form);
        });
        // The tests expect true after mrOk and false after mrCancel.
        return window.Customizer.Execute();
    }

    // Gives the position in the dialog's own list, which lacks the hidden categories, so it is not
    // a position in the window's Actions. A command that is not offered gives -1.
    static int Command(const TfrmCommandEditor &form, const char *name)
    {
        for (size_t i = 0; i < form.Commands().size(); ++i)
            if (form.Commands()[i].Source->objectName() == QLatin1String(name))
                return static_cast<int>(i);
        return -1;
    }

    // Shows the command's category and selects the command in the list.
    static QTreeWidgetItem *SelectCommand(TfrmCommandEditor &form, const char *name)
    {
        // The name must be one the dialog offers, because the index is used directly to find the
        // category.
        const int command = Command(form, name);
        form.pcEditor->setCurrentWidget(form.tsCommands);
        // The category has to be chosen first, since the command list below is searched for the
        // chosen category's rows. Both lists are matched by the data behind the row and not by its
        // text.
        for (int row = 0; row < form.lbCategory->count(); ++row)
            if (form.lbCategory->item(row)->data(Qt::UserRole) == form.Commands()[command].Category)
                form.lbCategory->setCurrentRow(row);
        for (int row = 0; row < form.lvCommand->topLevelItemCount(); ++row) {
            QTreeWidgetItem *item = form.lvCommand->topLevelItem(row);
            if (item->data(0, Qt::UserRole).toInt() == command) {
                // Changing the current item has an effect of its own: it commits the edits of the
                // command selected before.
                form.lvCommand->setCurrentItem(item);
                return item;
            }
        }
        return nullptr;
    }

    // Returns nothing because the fatal assertion needs a void function. When it fails, it leaves
    // this helper but not the calling test. The caption must be unique among the listed toolbars.
    static void SelectToolbar(TfrmCommandEditor &form, const QString &caption)
    {
        const QList<QListWidgetItem *> found = form.clbToolbars->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        form.clbToolbars->setCurrentItem(found.first());
    }

    // The preview as names, "-" a separator.
    static QString Preview(const TfrmCommandEditor &form)
    {
        QStringList shown;
        for (const TToolbarEntry &entry : form.Preview().Entries)
            shown << (entry.Action ? entry.Action->objectName() : QStringLiteral("-"));
        return shown.join(QLatin1Char(' '));
    }

    // Takes over the data and deletes it once both events are handled, so a caller can pass the
    // result of a drag-data function directly. The point is in the target's own coordinates.
    static void Drop(QWidget *target, QMimeData *data, QPoint point)
    {
        // A drop reaches the widget that took the drag's entry.
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(point), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        delete data;
    }

    // Answers for the toolbar-name dialog, used from the front in the order the dialogs open, for
    // adding and renaming alike.
    std::deque<QString> Names;
};

TEST_F(CommandEditorTest, TheFirstCustomizationWritesTheDefaultsEvenWhenCancelled)
{
    auto window = NewWindow();
    // Even a cancelled run must leave the defaults behind, as they record the state before any
    // customization. The user files must not appear, since nothing was accepted.
    EXPECT_FALSE(Customize(*window, [](TfrmCommandEditor &) { return mrCancel; }));
    EXPECT_TRUE(FileBytes(Base + QStringLiteral("Action.def")).startsWith("[BaseActions]\r\nAction000=acNew\r\n"));
    EXPECT_TRUE(FileBytes(Base + QStringLiteral("Toolbar.def")).startsWith("[BaseToolbars]\r\nToolbar000=tbFile\r\n"));
    EXPECT_FALSE(QFile::exists(Base + QStringLiteral("Action.ini")));
    EXPECT_FALSE(QFile::exists(Base + QStringLiteral("Toolbar.ini")));
    EXPECT_EQ(ActionShortcut(window->Command("acOpen")), kCtrlO);
}

TEST_F(CommandEditorTest, AKeyGivenToASecondCommandLeavesTheFirstWithoutIt)
{
    auto window = NewWindow();
    // Starts with a text no command shows, so the check afterwards can tell an emptied column from
    // one that was not looked at.
    QString openShown = QStringLiteral("unseen");
    QKeySequence captured;
    ASSERT_TRUE(Customize(*window, [&](TfrmCommandEditor &form) {
        // The hidden category's command is not offered.
        EXPECT_EQ(Command(form, "acHiddenFind"), -1);
        SelectCommand(form, "acSave");
        EXPECT_TRUE(form.pnlEditor->isVisible());
        EXPECT_EQ(form.edCommandName->text(), QStringLiteral("acSave"));
        // The capture keeps one chord: the last one typed.
        form.hkShortCut->setFocus();
        // Two chords are typed in a row. A field that collected a sequence would hold Ctrl+K,
        // Ctrl+O, while this one must end with Ctrl+O alone.
        QTest::keyClick(form.hkShortCut, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(form.hkShortCut, Qt::Key_O, Qt::ControlModifier);
        captured = form.hkShortCut->keySequence();
        // Selecting another command commits the first.
        QTreeWidgetItem *open = SelectCommand(form, "acOpen");
        // Column 1 shows the shortcut. It is already empty here because committing acSave took
        // Ctrl+O from acOpen, before the dialog was closed.
        openShown = open ? open->text(1) : QString();
        EXPECT_EQ(form.hkShortCut->keySequence(), QKeySequence());
        return mrOk;
    }));
    EXPECT_EQ(captured, QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(openShown, QString());

    auto check = [](TCustomizerWindow &shown) {
        // The stored value is gone as well, unlike with a shared key where the later command
        // merely lacks the live one. The same checks run on the edited window and after a restart.
        EXPECT_EQ(ActionShortcut(shown.Command("acOpen")), 0);
        EXPECT_TRUE(shown.Command("acOpen")->shortcut().isEmpty());
        EXPECT_EQ(shown.Command("acSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        // Ctrl+F stays live on the hidden command, listed first.
        EXPECT_EQ(shown.Command("acHiddenFind")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        EXPECT_TRUE(shown.Command("acFind")->shortcut().isEmpty());
    };
    check(*window);
    const TIniFile file(Base + QStringLiteral("Action.ini"));
    EXPECT_EQ(file.ReadString(QStringLiteral("ActionacOpen"), QStringLiteral("Shortcut"), {}), QStringLiteral("0"));
    EXPECT_EQ(file.ReadString(QStringLiteral("ActionacSave"), QStringLiteral("Shortcut"), {}), QStringLiteral("16463"));
    auto restarted = NewWindow();
    restarted->Customizer.LoadActions(restarted->Actions);
    check(*restarted);
}

TEST_F(CommandEditorTest, AnImageIsTakenAtOnceAndOkCommitsTheSelectedCommand)
{
    auto window = NewWindow();
    ASSERT_TRUE(Customize(*window, [&](TfrmCommandEditor &form) {
        SelectCommand(form, "acCut");
        form.btnImage->ShowPopup();
        // Column 0 of row 0 is "no image"; column 3 is image 2.
        form.btnImage->SelectCell(3, 0);
        // Checked while the dialog is still open and no other command was selected, so the image
        // must have reached the command without a commit.
        EXPECT_EQ(form.Commands()[Command(form, "acCut")].ImageIndex, 2);
        // Stays in the editor field until the command is committed. As no other command is
        // selected afterwards, it is the OK that has to do it.
        form.hkShortCut->SetShortcut(scCtrl | scShift | 'X');
        return mrOk;
    }));
    EXPECT_EQ(ActionImageIndex(window->Command("acCut")), 2);
    EXPECT_FALSE(window->Command("acCut")->icon().isNull());
    EXPECT_EQ(window->Command("acCut")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
}

TEST_F(CommandEditorTest, DropsOnThePreviewInsertMoveAndRemoveButtons)
{
    auto window = NewWindow();
    ASSERT_TRUE(Customize(*window, [&](TfrmCommandEditor &form) {
        SelectToolbar(form, QStringLiteral("File"));
        // The widget item is left out.
        EXPECT_EQ(Preview(form), QStringLiteral("acNew acOpen - acSave"));
        // A built-in toolbar can be neither deleted nor renamed; both buttons are for own
        // toolbars.
        EXPECT_FALSE(form.btnDeleteToolbar->isEnabled());
        EXPECT_FALSE(form.btnRenameToolbar->isEnabled());
        // The drop points below come from the geometry of the buttons, so the layout must be
        // settled before they are read.
        form.tbToolbar->adjustSize();
        QApplication::processEvents();
        // Looks a button up by its preview position at the moment of the call, so no button
        // pointer is kept across a drop that changes the preview. An unknown position is reported
        // as a failure and gives the origin.
        auto buttonAt = [&form](int index) {
            const QList<QWidget *> buttons = form.tbToolbar->findChildren<QWidget *>();
            for (QWidget *button : buttons)
                if (button->property("previewIndex") == index)
                    return button->geometry().center();
            ADD_FAILURE() << index;
            return QPoint();
        };
        // A point close to the right edge, half way down, meant to lie beyond the last button. It
        // is worked out once, before the first drop.
        const QPoint free(form.tbToolbar->width() - 2, form.tbToolbar->height() / 2);
        // A command dropped on a button goes to its place.
        Drop(form.tbToolbar, TfrmCommandEditor::CommandDragData(Command(form, "acFind")), buttonAt(1));
        // Position 1 was acOpen, so acFind is put there and acOpen with everything after it moves
        // on by one.
        EXPECT_EQ(Preview(form), QStringLiteral("acNew acFind acOpen - acSave"));
        // A button dropped on free space goes to the end.
        Drop(form.tbToolbar, TfrmCommandEditor::ButtonDragData(0), free);
        EXPECT_EQ(Preview(form), QStringLiteral("acFind acOpen - acSave acNew"));
        // A button dropped elsewhere on the page leaves the preview.
        Drop(form.tsToolbars, TfrmCommandEditor::ButtonDragData(1), QPoint(2, 2));
        // Position 1 in the preview is acOpen since acNew went to the end, and so acOpen is the
        // one that disappears.
        EXPECT_EQ(Preview(form), QStringLiteral("acFind - acSave acNew"));
        form.btnAddSeparator->click();
        form.btnAddSeparator->click();
        // Two clicks add one separator, because a second is refused while the last entry is
        // already one.
        EXPECT_EQ(Preview(form), QStringLiteral("acFind - acSave acNew -"));
        // Undo drops down its list in the preview as on the toolbar.
        form.AppendCommand(Command(form, "acUndo"));
        EXPECT_EQ(form.Preview().Entries.back().Kind, TToolbarEntry::TKind::DropDown);
        // Leaving the toolbar keeps its edits.
        SelectToolbar(form, QStringLiteral("Edit"));
        SelectToolbar(form, QStringLiteral("File"));
        // The edits must be kept per toolbar inside the dialog, since the preview showed another
        // toolbar in between.
        EXPECT_EQ(Preview(form), QStringLiteral("acFind - acSave acNew - acUndo"));
        return mrOk;
    }));
    // OK carries the preview over to the real toolbar in the same order. The label that was never
    // in the preview is gone from it as well.
    EXPECT_EQ(TCustomizerWindow::Items(window->tbFile),
              QStringList({QStringLiteral("acFind"), QStringLiteral("-"), QStringLiteral("acSave"),
                           QStringLiteral("acNew"), QStringLiteral("-"), QStringLiteral("acUndo")}));
    auto *undo = qobject_cast<QToolButton *>(window->tbFile->widgetForAction(window->Command("acUndo")));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->menu(), &window->UndoList);
}

TEST_F(CommandEditorTest, OwnToolbarsAreAddedRenamedAndReturnAfterARestart)
{
    {
        auto window = NewWindow();
        // Two names for the toolbars to be added and one for the rename that follows, in the order
        // of the clicks below.
        Names = {QString::fromUtf8("Übersicht"), QStringLiteral("Mine"), QStringLiteral("Meine")};
        ASSERT_TRUE(Customize(*window, [&](TfrmCommandEditor &form) {
            form.btnAddToollbar->click();
            // The new toolbar becomes the current one, so the commands appended next go to it
            // without selecting it first.
            EXPECT_EQ(form.clbToolbars->currentItem()->text(), QString::fromUtf8("Übersicht"));
            EXPECT_TRUE(form.btnDeleteToolbar->isEnabled());
            form.AppendCommand(Command(form, "acFind"));
            form.AddSeparator();
            form.AppendCommand(Command(form, "acUndo"));
            form.btnAddToollbar->click();
            // Applies to the current toolbar, which is the second one just added, so "Mine"
            // becomes "Meine".
            form.btnRenameToolbar->click();
            EXPECT_EQ(form.clbToolbars->currentItem()->text(), QStringLiteral("Meine"));
            return mrOk;
        }));
        const QList<QToolBar *> toolbars = window->Customizer.Toolbars();
        ASSERT_EQ(toolbars.size(), 4);
        EXPECT_EQ(toolbars[2]->objectName(), QStringLiteral("tbPersonal_0"));
        // Renaming changes the caption alone. The object name, under which the file keeps the
        // buttons, stays as it was given.
        EXPECT_EQ(toolbars[3]->objectName(), QStringLiteral("tbPersonal_1"));
        EXPECT_EQ(toolbars[3]->windowTitle(), QStringLiteral("Meine"));
        // Captions are stored apart from the toolbar list, keyed by object name, and the file must
        // already have the new caption once the dialog is accepted.
        EXPECT_TRUE(FileBytes(Base + QStringLiteral("Toolbar.ini"))
                        .contains("[PersonalToolbarCaptions]\r\ntbPersonal_0=\xC3\x9C"
                                  "bersicht\r\ntbPersonal_1=Meine\r\n"));
    }
    auto window = NewWindow();
    window->Customizer.LoadToolbars();
    const QList<QToolBar *> toolbars = window->Customizer.Toolbars();
    ASSERT_EQ(toolbars.size(), 4);
    EXPECT_EQ(toolbars[2]->windowTitle(), QString::fromUtf8("Übersicht"));
    EXPECT_EQ(TCustomizerWindow::Items(toolbars[2]),
              QStringList({QStringLiteral("acFind"), QStringLiteral("-"), QStringLiteral("acUndo")}));
    EXPECT_EQ(toolbars[3]->windowTitle(), QStringLiteral("Meine"));
}

TEST_F(CommandEditorTest, AnOwnToolbarEditedAndDeletedInOneDialogStaysGone)
{
    // Collects the names of removed toolbars over the whole test. The callbacks hold a reference
    // to it, so it is declared outside the windows' blocks.
    QStringList removed;
    auto setUp = [&removed](TCustomizerWindow &window) {
        // The name is noted before the delete, as the toolbar is gone afterwards.
        window.Customizer.OnRemoveToolbar = [&removed](QToolBar *toolbar) {
            removed << toolbar->objectName();
            delete toolbar;
        };
    };
    {
        auto window = NewWindow();
        setUp(*window);
        window->Customizer.OnAddToolbar(QStringLiteral("Mine"))->addAction(window->Command("acCut"));
        window->Customizer.OnAddToolbar(QStringLiteral("Kept"));
        window->Customizer.SaveToolbars(window->Customizer.Toolbars(), window->Customizer.UserToolbarFile());
    }
    {
        auto window = NewWindow();
        setUp(*window);
        window->Customizer.LoadToolbars();
        ASSERT_TRUE(Customize(*window, [&](TfrmCommandEditor &form) {
            // The toolbar is edited, left and selected again, so the dialog holds pending edits
            // for it when it is deleted. Accepting must drop them and not bring the toolbar back.
            SelectToolbar(form, QStringLiteral("Mine"));
            form.AppendCommand(Command(form, "acCopy"));
            SelectToolbar(form, QStringLiteral("Kept"));
            SelectToolbar(form, QStringLiteral("Mine"));
            EXPECT_EQ(Preview(form), QStringLiteral("acCut acCopy"));
            form.btnDeleteToolbar->click();
            // The entry at the same place is selected.
            EXPECT_EQ(form.clbToolbars->currentItem()->text(), QStringLiteral("Kept"));
            return mrOk;
        }));
        // The callback is expected once, for the deleted toolbar alone.
        EXPECT_EQ(removed, QStringList{QStringLiteral("tbPersonal_0")});
        // In this window "Kept" was recreated second and is tbPersonal_1, so the deleted toolbar's
        // name must not occur anywhere in the file.
        EXPECT_FALSE(FileBytes(Base + QStringLiteral("Toolbar.ini")).contains("tbPersonal_0"));
    }
    auto window = NewWindow();
    window->Customizer.LoadToolbars();
    QStringList names;
    for (const QToolBar *toolbar : window->Customizer.Toolbars())
        names << toolbar->objectName();
    // "Kept" is now the first own toolbar in the file and gets number 0 from the new window's
    // counter. The caption is therefore checked too, as the name alone would also fit the deleted
    // toolbar.
    EXPECT_EQ(names, QStringList({QStringLiteral("tbFile"), QStringLiteral("tbEdit"), QStringLiteral("tbPersonal_0")}));
    EXPECT_EQ(window->Customizer.Toolbars().last()->windowTitle(), QStringLiteral("Kept"));
}

TEST_F(CommandEditorTest, BothDefaultsButtonsBringBackTheFirstState)
{
    auto window = NewWindow();
    // The cancelled run writes the default files from the untouched window. The later runs find
    // them in place and leave them, so they still describe the first state after the edits.
    ASSERT_FALSE(Customize(*window, [](TfrmCommandEditor &) { return mrCancel; }));
    ASSERT_TRUE(Customize(*window, [&](TfrmCommandEditor &form) {
        SelectCommand(form, "acNew");
        // Takes Ctrl+O from acOpen, so restoring the defaults has to repair two commands and not
        // just the edited one.
        form.hkShortCut->SetShortcut(kCtrlO);
        // Cell 0 of row 0 means no image, so acNew loses its image 0.
        form.btnImage->SelectCell(0, 0);
        SelectToolbar(form, QStringLiteral("Edit"));
        form.AppendCommand(Command(form, "acNew"));
        return mrOk;
    }));
    // Makes sure the edits took effect, since a state that never changed would pass the
    // comparisons at the end.
    ASSERT_EQ(ActionShortcut(window->Command("acOpen")), 0);
    ASSERT_NE(FileBytes(Base + QStringLiteral("Toolbar.ini")), FileBytes(Base + QStringLiteral("Toolbar.def")));

    ASSERT_TRUE(Customize(*window, [&](TfrmCommandEditor &form) {
        form.btnActionDefaults->click();
        SelectCommand(form, "acOpen");
        // Selecting the command shows the restored key in the editor while the dialog is still
        // open.
        EXPECT_EQ(form.hkShortCut->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_O));
        form.btnDefaults->click();
        // No toolbar was selected in this run, and the preview is expected to show the first one,
        // tbFile.
        EXPECT_EQ(Preview(form), QStringLiteral("acNew acOpen - acSave"));
        return mrOk;
    }));
    // The user files are still written on OK and must match the defaults byte for byte, so nothing
    // of the edits may remain in either.
    EXPECT_EQ(FileBytes(Base + QStringLiteral("Action.ini")), FileBytes(Base + QStringLiteral("Action.def")));
    EXPECT_EQ(FileBytes(Base + QStringLiteral("Toolbar.ini")), FileBytes(Base + QStringLiteral("Toolbar.def")));
    EXPECT_EQ(window->Command("acOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(ActionImageIndex(window->Command("acNew")), 0);
}

} // namespace
} // namespace qv
