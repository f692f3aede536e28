// Edit > Customize in the main window: the files of a first customization,
// own toolbars with their menu items, and the drop-down links, across a
// restart.

#include "DazurButton.h"
#include "DesignerTest.h"
#include "FormAddEditToolbar.h"
#include "FormCommandEditor.h"
#include "FormMain.h"
#include "FormPreferences.h"
#include "QvTestMain.h"
#include "TBCommandCustomizer.h"
#include "u_CommandCustomizing.h"
#include "u_FileUtils.h"
#include "u_Shortcut.h"
#include "u_ZoomAndUndo.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>

namespace qv {
namespace {

// Drives the customization dialog through the main window's own command and compares the live
// actions and toolbars, the files ccReport names, and the state of a newly made window. Customize
// answers the dialogs for one run, and Restart destroys and remakes Window. Pointers to actions,
// buttons or toolbars do not outlive a Restart, so the checks look them up again by name each
// time.
class CommandCustomizingTest : public test::TDesignerTest
{
protected:
    // Edit > Customize with the dialog handed to `act`; the toolbar-name
    // dialog takes the next of the names.
    void Customize(const std::function<int(TfrmCommandEditor &)> &act, std::deque<QString> names = {})
    {
        // Sorts each modal request by the type of its dialog. The name dialog is asked for from
        // within the customization dialog, so this responder is entered again while act is still
        // running; names is shared by reference so that each entry takes the next one.
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *asked = dynamic_cast<TfrmAddEditToolbar *>(request.Dialog)) {
                if (names.empty())
                    return mrCancel;
                asked->edToolbarName->setText(names.front());
                names.pop_front();
                return mrOk;
            }
            if (auto *form = dynamic_cast<TfrmCommandEditor *>(request.Dialog))
                return act(*form);
            return mrCancel;
        });
        Window->Action(QStringLiteral("acCustomize"))->trigger();
    }

    void Restart()
    {
        {
            // Answers No to whatever the closing window asks. The inner block ends this responder
            // before OpenMainWindow sets its own, which answers OK.
            const test::TScopedResponder no([](const TModalRequest &) -> std::optional<int> { return mrNo; });
            Window.reset();
        }
        OpenMainWindow();
    }

    QToolButton *Button(QToolBar *toolbar, const char *command) const
    {
        return qobject_cast<QToolButton *>(toolbar->widgetForAction(Window->Action(QLatin1String(command))));
    }

    QStringList ToolbarMenu() const
    {
        QStringList items;
        for (const QAction *item : Window->Areas().Customizing->groupToolbars->actions())
            items << item->text();
        return items;
    }
};

TEST_F(CommandCustomizingTest, AFirstCustomizationCancelledLeavesOnlyTheDefaultFiles)
{
    OpenMainWindow();
    bool helpShown = false;
    Customize([&](TfrmCommandEditor &form) {
        // isVisibleTo asks whether the button would show along with its form, so the answer does
        // not depend on the form being on screen yet.
        helpShown = form.btnHelp->isVisibleTo(&form);
        return mrCancel;
    });
    EXPECT_TRUE(helpShown);
    const QByteArray actions = ReadFileBytes(Window->Areas().Customizing->ccReport->DefaultActionFile());
    // The first entry of the file must name the first action of the list: for an action called
    // acNew the file would begin with [BaseActions], then Action000=acNew, each line ended by CR
    // LF.
    const QByteArray first = Window->alMain.Items().first()->objectName().toUtf8();
    EXPECT_TRUE(actions.startsWith(QByteArray("[BaseActions]\r\nAction000=").append(first).append("\r\n")))
        << actions.left(80).constData();
    EXPECT_TRUE(ReadFileBytes(Window->Areas().Customizing->ccReport->DefaultToolbarFile())
                    .startsWith("[BaseToolbars]\r\nToolbar000=tbFile\r\n"));
    // Cancel must leave no user files, though the default ones are there by now.
    EXPECT_FALSE(QFile::exists(Window->Areas().Customizing->ccReport->UserActionFile()));
    EXPECT_FALSE(QFile::exists(Window->Areas().Customizing->ccReport->UserToolbarFile()));
}

TEST_F(CommandCustomizingTest, ShortcutsOwnToolbarsAndDropDownsComeBackAfterARestart)
{
    OpenMainWindow();
    // The links hold from the start.
    ASSERT_NE(Button(Window->tbEdit, "acUndo"), nullptr);
    EXPECT_EQ(Button(Window->tbEdit, "acUndo")->menu(), Window->Areas().ZoomAndUndo->groupUndo);
    EXPECT_EQ(Button(Window->tbFile, "acOpen")->menu(), Window->Areas().Files->groupRecentFiles);

    Customize(
        [](TfrmCommandEditor &form) {
            // This click takes Übersicht and the later one Mine. acFind is appended between them,
            // while the first toolbar is the only own one, which is why check expects it in
            // tbPersonal_0.
            form.btnAddToollbar->click();
            for (size_t i = 0; i < form.Commands().size(); ++i)
                if (form.Commands()[i].Source->objectName() == QLatin1String("acFind"))
                    form.AppendCommand(static_cast<int>(i));
            form.btnAddToollbar->click();
            return mrOk;
        },
        {QString::fromUtf8("Übersicht"), QStringLiteral("Mine")});

    // Reads everything through Window when called, so the same checks serve the old window and the
    // one made by Restart. A failed ASSERT leaves only this lambda; the test itself goes on.
    auto check = [this](const char *when) {
        auto *overview = Window->findChild<QToolBar *>(QStringLiteral("tbPersonal_0"));
        auto *mine = Window->findChild<QToolBar *>(QStringLiteral("tbPersonal_1"));
        ASSERT_NE(overview, nullptr) << when;
        ASSERT_NE(mine, nullptr) << when;
        EXPECT_EQ(overview->windowTitle(), QString::fromUtf8("Übersicht")) << when;
        EXPECT_EQ(mine->windowTitle(), QStringLiteral("Mine")) << when;
        EXPECT_EQ(Window->toolBarArea(overview), Qt::TopToolBarArea) << when;
        ASSERT_EQ(overview->actions().size(), 1) << when;
        EXPECT_EQ(overview->actions().first(), Window->Action(QStringLiteral("acFind"))) << when;
        const QStringList menu = ToolbarMenu();
        EXPECT_TRUE(menu.contains(QString::fromUtf8("Übersicht"))) << when;
        EXPECT_TRUE(menu.contains(QStringLiteral("Mine"))) << when;
        // The reloaded toolbars keep their drop-downs.
        QToolButton *undo = Button(Window->tbEdit, "acUndo");
        ASSERT_NE(undo, nullptr) << when;
        EXPECT_EQ(undo->menu(), Window->Areas().ZoomAndUndo->groupUndo) << when;
        EXPECT_EQ(undo->popupMode(), QToolButton::MenuButtonPopup) << when;
        EXPECT_EQ(Button(Window->tbEdit, "acRedo")->menu(), Window->Areas().ZoomAndUndo->groupRedo) << when;
        EXPECT_EQ(Button(Window->tbFile, "acOpen")->menu(), Window->Areas().Files->groupRecentFiles) << when;
        // Keys a command has beside its shortcut survive the customizer.
        EXPECT_EQ(Window->Action(QStringLiteral("acZoomIn"))->shortcuts().size(), 3) << when;
    };
    check("after OK");
    // The file holds the captions as UTF-8, Ü being the bytes C3 9C. The literal is split after
    // \x9C because a hex escape takes in all hex digits that follow, and the b and e of bersicht
    // are such digits.
    EXPECT_TRUE(ReadFileBytes(Window->Areas().Customizing->ccReport->UserToolbarFile())
                    .contains("[PersonalToolbarCaptions]\r\ntbPersonal_0=\xC3\x9C"
                              "bersicht\r\ntbPersonal_1=Mine\r\n"));
    Restart();
    check("after a restart");
}

TEST_F(CommandCustomizingTest, KeysOfToolbarAndPanelItemsSurviveTheirMenusBeingMadeAgain)
{
    OpenMainWindow();
    Customize(
        [](TfrmCommandEditor &form) {
            form.btnAddToollbar->click();
            return mrOk;
        },
        {QStringLiteral("Mine")});
    // Items of the Toolbars menu (a built-in and an own toolbar) and of the
    // Panels menu, each given a key on the commands page.
    const struct
    {
        const char *Command;
        Qt::Key Key;
    } items[] = {
        {"acToolbar_tbFile", Qt::Key_1}, {"acToolbar_tbPersonal_0", Qt::Key_2}, {"acPanel_dpProperties", Qt::Key_3}};
    // Together with the table above this gives Ctrl+Alt+1, Ctrl+Alt+2 and Ctrl+Alt+3.
    const Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::AltModifier;
    Customize([&](TfrmCommandEditor &form) {
        // A widget holds the keyboard focus only while it is visible, so the form is shown and the
        // commands page made current before the key field is focused.
        form.show();
        form.pcEditor->setCurrentWidget(form.tsCommands);
        for (const auto &item : items) {
            const QAction *source = Window->Action(QLatin1String(item.Command));
            // An ASSERT would not compile here: it returns without a value, and this lambda must
            // return an int. A missing command is therefore recorded and skipped.
            EXPECT_NE(source, nullptr) << item.Command;
            if (!source)
                continue;
            for (int row = 0; row < form.lbCategory->count(); ++row)
                if (form.lbCategory->item(row)->data(Qt::UserRole) == source->property("category"))
                    form.lbCategory->setCurrentRow(row);
            // Each row carries the index of its command in Commands() under Qt::UserRole. The row
            // number need not match that index, so the row is found by comparing Source.
            for (int row = 0; row < form.lvCommand->topLevelItemCount(); ++row) {
                QTreeWidgetItem *shown = form.lvCommand->topLevelItem(row);
                if (form.Commands()[size_t(shown->data(0, Qt::UserRole).toInt())].Source == source)
                    form.lvCommand->setCurrentItem(shown);
            }
            form.hkShortCut->setFocus();
            QTest::keyClick(form.hkShortCut, item.Key, modifiers);
        }
        return mrOk;
    });

    auto check = [&](const char *when) {
        // The map is keyed by the action objects of the current window, so the file is read afresh
        // on each call; a map kept from before a restart would hold dead pointers.
        const QHash<QAction *, TStoredCommand> stored = Window->Areas().Customizing->ccReport->ReadActionFile(
            Window->Areas().Customizing->ccReport->UserActionFile(), Window->Actions());
        for (const auto &item : items) {
            QAction *action = Window->Action(QLatin1String(item.Command));
            ASSERT_NE(action, nullptr) << item.Command << ' ' << when;
            const QKeySequence key(item.Key | modifiers);
            EXPECT_EQ(action->shortcut().toString(), key.toString()) << item.Command << ' ' << when;
            EXPECT_EQ(stored.value(action).Shortcut, KeySequenceToShortcut(key)) << item.Command << ' ' << when;
        }
    };
    check("after OK");
    // The menus make their items anew; an OK that changes nothing writes
    // back the keys they hold.
    Window->Areas().Customizing->BuildToolbarsMenu();
    Window->BuildPanelsMenu();
    Customize([](TfrmCommandEditor &) { return mrOk; });
    check("after the menus were made again");
    Restart();
    check("after a restart");
}

} // namespace
} // namespace qv
