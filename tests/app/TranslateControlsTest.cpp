/*
 * Checks the walk that translates a window's controls in place and back to English, and the
 * collecting of English texts for a language template. A test typically writes a small language
 * file, loads it, builds widgets, runs TranslateControlTree and reads the texts back. The second
 * argument of that call includes the root itself, and the third selects the way back. The loaded
 * language is shared by the whole process, so the way back runs while the old language is still
 * loaded and the new one is loaded afterwards. The fixture returns to English after each test.
 */
#include "DazurButton.h"
#include "LanguageFiles.h"
#include "u_Localization.h"
#include "u_Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Writes a language in which every text of `english` becomes the text with
// the suffix.
void WriteLanguage(const QString &language, const QStringList &english, const QString &suffix)
{
    // A line is the key, a tab, "=", a tab and the translation. The suffix makes a translated text
    // differ from its source, so an untouched control shows up at once.
    QString lines;
    for (const QString &text : english)
        lines += text + QStringLiteral("\t=\t") + text + suffix + QStringLiteral("\r\n");
    // This only writes the file; a test must still load the language for it to take effect.
    test::WriteLanguageFile(language, lines.toUtf8());
}

class TranslateControlsTest : public ::testing::Test
{
protected:
    // Runs after failed checks too, so the next test starts in English and finds no language files
    // left over. The folder is deleted with its whole contents, so LanguagesFolder() must lead to
    // one kept for tests.
    void TearDown() override
    {
        LoadLanguageFile(QStringLiteral("English"));
        QDir(LanguagesFolder()).removeRecursively();
    }
};

// A window holding a control of every kind the walk knows, each showing an
// English text, and a few that must keep theirs.
struct TEveryKindWindow
{
    // Declared first because the initialisers below take its address. As the parent it also
    // deletes the controls, so the raw pointers need no cleanup.
    QDialog Window;
    QLabel *Label = new QLabel(QStringLiteral("Label"), &Window);
    TDazurBitBtn *Button = new TDazurBitBtn(QStringLiteral("Button"), &Window);
    QCheckBox *Check = new QCheckBox(QStringLiteral("Check"), &Window);
    QGroupBox *Group = new QGroupBox(QStringLiteral("Group"), &Window);
    QTabWidget *Tabs = new QTabWidget(&Window);
    // Shows "Label", which has a translation, so an unchanged text proves that the walk skips what
    // the user typed and not merely that the word is unknown. The combo box item does the same.
    QLineEdit *Edit = new QLineEdit(QStringLiteral("Label"), &Window);
    QComboBox *Combo = new QComboBox(&Window);
    QStackedWidget *Stack = new QStackedWidget(&Window);
    QDockWidget *Dock = new QDockWidget(QStringLiteral("Dock"), &Window);
    QToolBar *Toolbar = new QToolBar(QStringLiteral("Toolbar"), &Window);
    QMenuBar *MenuBar = new QMenuBar(&Window);
    QMenu *Menu = new QMenu(QStringLiteral("Menu"), &Window);
    QMenu *SubMenu = new QMenu(QStringLiteral("Sub"), Menu);
    QActionGroup *Group2 = new QActionGroup(&Window);
    QAction *Action = new QAction(QStringLiteral("Action"), &Window);
    // Grouped is put in no menu or toolbar; it hangs on the window only through its action group.
    QAction *Grouped = new QAction(QStringLiteral("Grouped"), Group2);
    QAction *Item = nullptr;
    QAction *SubItem = nullptr;
    QTreeWidget *Tree = new QTreeWidget(&Window);
    // No rows are needed, as only the header text is read. The window owns the model, because a
    // table view does not take ownership of the one it is given.
    QStandardItemModel *Model = new QStandardItemModel(0, 1, &Window);
    QTableView *Table = new QTableView(&Window);
    QSlider *Other = new QSlider(&Window);

    TEveryKindWindow()
    {
        Window.setWindowTitle(QStringLiteral("Window"));
        // The list type is spelled out because pointers to different widget classes give no common
        // type to deduce.
        for (QWidget *widget : std::initializer_list<QWidget *>{Label, Edit, Combo, Stack, Dock, Toolbar, Other})
            widget->setToolTip(QStringLiteral("Tip"));
        Tabs->addTab(new QWidget, QStringLiteral("Tab"));
        Tabs->setTabToolTip(0, QStringLiteral("Tip"));
        Combo->addItem(QStringLiteral("Label"));
        // Set explicitly, so this hint is a text of its own; otherwise a QAction derives its
        // tooltip from its text.
        Action->setToolTip(QStringLiteral("Tip"));
        Action->setStatusTip(QStringLiteral("Status"));
        Toolbar->addAction(Action);
        Item = Menu->addAction(QStringLiteral("Item"));
        Menu->addMenu(SubMenu);
        SubItem = SubMenu->addAction(QStringLiteral("Item"));
        MenuBar->addMenu(Menu);
        Tree->setHeaderLabels({QStringLiteral("Column")});
        Model->setHorizontalHeaderLabels({QStringLiteral("Column")});
        Table->setModel(Model);
    }

    // The order is a contract with the expected list in the first test, which is compared position
    // by position. A new control needs an entry in both.
    QStringList Texts() const
    {
        return {Window.windowTitle(),
                Label->text(),
                Label->toolTip(),
                Button->text(),
                Check->text(),
                Group->title(),
                Tabs->tabText(0),
                Tabs->tabToolTip(0),
                Edit->text(),
                Edit->toolTip(),
                Combo->itemText(0),
                Combo->toolTip(),
                Stack->toolTip(),
                Dock->windowTitle(),
                Dock->toolTip(),
                Toolbar->windowTitle(),
                Toolbar->toolTip(),
                Menu->title(),
                SubMenu->title(),
                Action->text(),
                Action->toolTip(),
                Action->statusTip(),
                Grouped->text(),
                Item->text(),
                SubItem->text(),
                Tree->headerItem()->text(0),
                Model->headerData(0, Qt::Horizontal).toString(),
                Other->toolTip()};
    }
};

// Holds each distinct text of the window once. The template test compares what it collects with
// this list, so a control with a new text needs its word added here.
const QStringList kEnglish = {"Window",  "Label", "Tip", "Button", "Check",  "Group",   "Tab",  "Dock",
                              "Toolbar", "Menu",  "Sub", "Action", "Status", "Grouped", "Item", "Column"};

} // namespace

TEST_F(TranslateControlsTest, EveryKindOfControlTranslatesAndComesBack)
{
    WriteLanguage(QStringLiteral("German"), kEnglish, QStringLiteral("-de"));
    LoadLanguageFile(QStringLiteral("German"));
    TEveryKindWindow window;
    // Taken before the walk, as the way back must restore exactly these texts.
    const QStringList english = window.Texts();

    TranslateControlTree(&window.Window, true, false);
    // Three entries stay English: the line edit's text, the combo box item and the tooltip of the
    // stacked widget. The edit and the combo box still get their tooltips translated.
    const QStringList expected = {"Window-de", "Label-de",  "Tip-de",    "Button-de",  "Check-de",   "Group-de",
                                  "Tab-de",    "Tip-de",    "Label",     "Tip-de",     "Label",      "Tip-de",
                                  "Tip",       "Dock-de",   "Tip-de",    "Toolbar-de", "Tip-de",     "Menu-de",
                                  "Sub-de",    "Action-de", "Tip-de",    "Status-de",  "Grouped-de", "Item-de",
                                  "Item-de",   "Column-de", "Column-de", "Tip-de"};
    EXPECT_EQ(window.Texts(), expected);

    TranslateControlTree(&window.Window, true, true);
    EXPECT_EQ(window.Texts(), english);
}

TEST_F(TranslateControlsTest, WithoutIncludeSelfTheWindowTitleStays)
{
    WriteLanguage(QStringLiteral("German"), kEnglish, QStringLiteral("-de"));
    LoadLanguageFile(QStringLiteral("German"));
    TEveryKindWindow window;
    // Leaving out the root affects its own title only; its children are still walked.
    TranslateControlTree(&window.Window, false, false);
    EXPECT_EQ(window.Window.windowTitle(), QStringLiteral("Window"));
    EXPECT_EQ(window.Label->text(), QStringLiteral("Label-de"));
}

TEST_F(TranslateControlsTest, AToolTipThatFollowsTheTextIsNotATextOfItsOwn)
{
    // The two keys have different translations on purpose. The tooltip must become "Speichern",
    // which follows from the action's new text; "Sichern" would mean that the derived tooltip had
    // been looked up by itself.
    test::WriteLanguageFile(QStringLiteral("German"), "&Save\t=\t&Speichern\nSave\t=\tSichern\n");
    LoadLanguageFile(QStringLiteral("German"));
    QWidget window;
    auto *action = new QAction(QStringLiteral("&Save"), &window);
    EXPECT_EQ(CollectTemplateTexts(&window, false), QStringList{QStringLiteral("&Save")});
    TranslateControlTree(&window, false, false);
    EXPECT_EQ(action->text(), QStringLiteral("&Speichern"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Speichern"));
    // The tooltip must still follow the text on the way back, which it would stop doing once it
    // had been set explicitly.
    TranslateControlTree(&window, false, true);
    EXPECT_EQ(action->toolTip(), QStringLiteral("Save"));
}

TEST_F(TranslateControlsTest, TextsSharingATranslationKeepTheirOwnSource)
{
    // "Open" and "Unlock" share the German "Öffnen"; the reverse lookup alone
    // would give both the last key.
    test::WriteLanguageFile(QStringLiteral("German"), "Open\t=\t\xC3\x96"
                                                      "ffnen\nUnlock\t=\t\xC3\x96"
                                                      "ffnen\n");
    test::WriteLanguageFile(QStringLiteral("French"), "Open\t=\tOuvrir\nUnlock\t=\tD\xC3\xA9verrouiller\n");
    QWidget window;
    auto *open = new QLabel(QStringLiteral("Open"), &window);
    auto *unlock = new QPushButton(QStringLiteral("Unlock"), &window);

    // A walk under English leaves the shown texts as they are, and must not spoil the later walk
    // into German.
    LoadLanguageFile(QStringLiteral("English"));
    TranslateControlTree(&window, true, false);
    EXPECT_EQ(open->text(), QStringLiteral("Open"));

    LoadLanguageFile(QStringLiteral("German"));
    TranslateControlTree(&window, true, false);
    // The literal is split because a hex escape takes in each hex digit after it, and the "ff" of
    // the word would be read as part of the number.
    EXPECT_EQ(open->text(), QString::fromUtf8("\xC3\x96"
                                              "ffnen"));
    EXPECT_EQ(unlock->text(), QString::fromUtf8("\xC3\x96"
                                                "ffnen"));

    // The main window's way: back to English, then into the new language.
    TranslateControlTree(&window, true, true);
    // Both controls showed the same German word, so the right answer can come only from a source
    // remembered for each control.
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    EXPECT_EQ(unlock->text(), QStringLiteral("Unlock"));
    LoadLanguageFile(QStringLiteral("French"));
    TranslateControlTree(&window, true, false);
    EXPECT_EQ(open->text(), QStringLiteral("Ouvrir"));
    EXPECT_EQ(unlock->text(), QString::fromUtf8("D\xC3\xA9verrouiller"));

    // Straight from one language into another works as well.
    LoadLanguageFile(QStringLiteral("German"));
    // No step back here: the controls show German words that are not keys in the French file, so
    // the French text has to be found through the remembered English.
    TranslateControlTree(&window, true, false);
    LoadLanguageFile(QStringLiteral("French"));
    TranslateControlTree(&window, true, false);
    EXPECT_EQ(open->text(), QStringLiteral("Ouvrir"));
    EXPECT_EQ(unlock->text(), QString::fromUtf8("D\xC3\xA9verrouiller"));
}

TEST_F(TranslateControlsTest, AnUntranslatedTextThatIsAnotherKeysTranslationComesBackAsItself)
{
    // "Tag" has no entry of its own but is what "Day" becomes: the way back
    // must not turn the untranslated "Tag" into "Day", whether the window was
    // first translated into English or straight into German.
    test::WriteLanguageFile(QStringLiteral("German"), "Day\t=\tTag\n");
    for (const char *first : {"English", "German"}) {
        // Names the starting language in a failure message, since both rounds share the same
        // checks.
        SCOPED_TRACE(first);
        QWidget window;
        auto *tag = new QLabel(QStringLiteral("Tag"), &window);
        auto *day = new QLabel(QStringLiteral("Day"), &window);
        LoadLanguageFile(QLatin1String(first));
        // When the first language is German, both labels read "Tag" after this walk, one
        // translated and one untouched.
        TranslateControlTree(&window, true, false);
        // The main window's way into German: back to English, then forward.
        TranslateControlTree(&window, true, true);
        LoadLanguageFile(QStringLiteral("German"));
        TranslateControlTree(&window, true, false);
        // The labels look the same now, but only one of them came from "Day". A plain reverse
        // lookup would turn both into "Day" on the way back.
        EXPECT_EQ(tag->text(), QStringLiteral("Tag"));
        EXPECT_EQ(day->text(), QStringLiteral("Tag"));
        TranslateControlTree(&window, true, true);
        EXPECT_EQ(tag->text(), QStringLiteral("Tag"));
        EXPECT_EQ(day->text(), QStringLiteral("Day"));
    }
}

TEST_F(TranslateControlsTest, ATextSetByCodeSurvivesTheWayBack)
{
    test::WriteLanguageFile(QStringLiteral("German"), "Open\t=\t\xC3\x96"
                                                      "ffnen\nFile\t=\tDatei\n");
    LoadLanguageFile(QStringLiteral("German"));
    QWidget window;
    auto *name = new QLabel(QStringLiteral("Open"), &window);
    auto *shown = new QLabel(QStringLiteral("Open"), &window);
    TranslateControlTree(&window, true, false);

    name->setText(QStringLiteral("report.qvr"));
    // The remembered source "Open" belongs to the German word the walk wrote here, not to "Datei".
    // The way back therefore has to look "Datei" up in reverse and arrive at "File".
    shown->setText(QStringLiteral("Datei")); // a translated text, set by code
    TranslateControlTree(&window, true, true);
    // This text is neither what the walk wrote nor a known translation, so it stays; restoring
    // "Open" would wipe out what the program had put there.
    EXPECT_EQ(name->text(), QStringLiteral("report.qvr"));
    EXPECT_EQ(shown->text(), QStringLiteral("File"));

    // Going back twice changes nothing more.
    TranslateControlTree(&window, true, true);
    EXPECT_EQ(name->text(), QStringLiteral("report.qvr"));
    EXPECT_EQ(shown->text(), QStringLiteral("File"));
}

TEST_F(TranslateControlsTest, MarkedItemsAndWidgetActionsAreLeftAlone)
{
    // The four words have translations, so a text that stays English was skipped and not just
    // unknown.
    WriteLanguage(QStringLiteral("German"), {"Recent", "Menu", "Hosted", "Item"}, QStringLiteral("-de"));
    LoadLanguageFile(QStringLiteral("German"));
    QWidget window;
    auto *menu = new QMenu(QStringLiteral("Menu"), &window);
    QAction *recent = menu->addAction(QStringLiteral("Recent"));
    // The property keeps a text out of both the translation and the template, and works on actions
    // as well as on widgets.
    recent->setProperty(kKeepTextProperty, true);
    QAction *item = menu->addAction(QStringLiteral("Item"));
    // A widget action is passed over without being marked.
    auto *hosted = new QWidgetAction(menu);
    hosted->setText(QStringLiteral("Hosted"));
    menu->addAction(hosted);
    auto *label = new QLabel(QStringLiteral("Recent"), &window);
    label->setProperty(kKeepTextProperty, true);

    TranslateControlTree(&window, true, false);
    EXPECT_EQ(menu->title(), QStringLiteral("Menu-de"));
    EXPECT_EQ(item->text(), QStringLiteral("Item-de"));
    EXPECT_EQ(recent->text(), QStringLiteral("Recent"));
    EXPECT_EQ(hosted->text(), QStringLiteral("Hosted"));
    EXPECT_EQ(label->text(), QStringLiteral("Recent"));
    EXPECT_FALSE(CollectTemplateTexts(&window, true).contains(QStringLiteral("Recent")));
}

TEST_F(TranslateControlsTest, ChildFormsTranslateThemselves)
{
    WriteLanguage(QStringLiteral("German"), {"Inner", "Outer"}, QStringLiteral("-de"));
    LoadLanguageFile(QStringLiteral("German"));
    QWidget window;
    auto *outer = new QLabel(QStringLiteral("Outer"), &window);
    // The walk stops at a dialog inside the window, so "Inner" stays English although it has an
    // entry. Such a dialog needs a call with itself as the root, as in the tests where the root is
    // a QDialog.
    auto *dialog = new QDialog(&window);
    auto *inner = new QLabel(QStringLiteral("Inner"), dialog);
    TranslateControlTree(&window, true, false);
    EXPECT_EQ(outer->text(), QStringLiteral("Outer-de"));
    EXPECT_EQ(inner->text(), QStringLiteral("Inner"));
}

TEST_F(TranslateControlsTest, TheTemplateCollectsTheEnglishOfWhatTheWalkTranslates)
{
    WriteLanguage(QStringLiteral("German"), kEnglish, QStringLiteral("-de"));
    TEveryKindWindow window;
    // Collected before a language is loaded, as the reference for the second pass.
    QStringList english = CollectTemplateTexts(&window.Window, true);

    // Under a language the template still gets the English texts.
    LoadLanguageFile(QStringLiteral("German"));
    TranslateControlTree(&window.Window, true, false);
    QStringList collected = CollectTemplateTexts(&window.Window, true);
    // Sorting makes the comparison independent of the walk's order. Repeated texts are still in
    // both lists, so a control missed in one pass would show up as a difference in length.
    english.sort();
    collected.sort();
    EXPECT_EQ(collected, english);
    // "Tip", "Item" and "Column" appear on several controls, while the reference list names each
    // once.
    english.removeDuplicates();
    QStringList known = kEnglish;
    known.sort();
    EXPECT_EQ(english, known);
}

TEST_F(TranslateControlsTest, ToolbarItemsTranslateOnTheirOwn)
{
    WriteLanguage(QStringLiteral("German"), {"Item", "Sub"}, QStringLiteral("-de"));
    LoadLanguageFile(QStringLiteral("German"));
    QToolBar toolbar;
    QAction *item = toolbar.addAction(QStringLiteral("Item"));
    // The menu is no child of the toolbar, so the walk can reach it and its item only through the
    // menu action added below.
    QMenu sub(QStringLiteral("Sub"));
    QAction *subItem = sub.addAction(QStringLiteral("Item"));
    toolbar.addAction(sub.menuAction());

    TranslateToolbarItems(&toolbar, false);
    EXPECT_EQ(item->text(), QStringLiteral("Item-de"));
    EXPECT_EQ(sub.title(), QStringLiteral("Sub-de"));
    EXPECT_EQ(subItem->text(), QStringLiteral("Item-de"));
    // The second argument selects the way back, which has to reach into the submenu as well.
    TranslateToolbarItems(&toolbar, true);
    EXPECT_EQ(sub.title(), QStringLiteral("Sub"));
    EXPECT_EQ(subItem->text(), QStringLiteral("Item"));
}
