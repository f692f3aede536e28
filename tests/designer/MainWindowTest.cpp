/*
 * Builds the designer's main window over a registry store and home folder made for the test,
 * drives it through its actions, and checks what it shows, publishes and stores. A typical test
 * seeds the store, calls Create, shows the window, triggers commands and leaves through Exit,
 * which is when the window's state is written back. Modal dialogs are answered by scoped
 * responders that put their text into Shown, so a message is checked as data. Measurement unit,
 * property order and system table display are process globals and are reset between tests. The
 * later tests open report windows through the handler that the main window publishes in the shared
 * registry, and check tabs, closing and arranging.
 */
#include "DesignerTest.h"
#include "FormMain.h"
#include "FormSearch.h"
#include "Handles.h"
#include "OKDialog.h"
#include "PopulateTables.h"
#include "QvTestMain.h"
#include "u_AlignmentCommands.h"
#include "u_CommandCustomizing.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_ElementInsertion.h"
#include "u_Exception.h"
#include "u_ExceptionLog.h"
#include "u_FindCommands.h"
#include "u_FormattingCommands.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_ProgramStart.h"
#include "u_PropertyInspector.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportFiles.h"
#include "u_ReportHelpers.h"
#include "u_ReportPanels.h"
#include "u_ReportPropertyEditors.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_ToolPalette.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"
#include "u_ZQColorPicker.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The path ends in a backslash, so a subkey's name can be appended directly, as in kKey +
// "RecentFiles".
const QString kKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\");

// Writes values into the store before a window reads them. The key is created if it is missing and
// is open while the callback runs, so the callback just writes values. A failed assertion ends
// this function, not the test that called it.
void Seed(const QString &key, const std::function<void(TRegistry &)> &write)
{
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(key, true));
    write(registry);
    registry.CloseKey();
}

// A missing key and a key without values both give an empty list. A test that has to tell them
// apart checks KeyExists as well.
QStringList ValueNames(const QString &key)
{
    TRegistry registry(HKEY_CURRENT_USER);
    return registry.OpenKeyReadOnly(key) ? registry.GetValueNames() : QStringList();
}

// Takes out every ampersand, so "&File" becomes "File"; a doubled one, which stands for a literal
// ampersand, is lost too.
QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The shown items of a menu: captions without accelerators, sub-menus by
// title, separators and hidden items left out.
QStringList MenuItems(const QMenu *menu)
{
    // An entry that opens a sub-menu is listed by the sub-menu's title, since the caption belongs
    // to that menu. Hidden commands are skipped, so the result is what a user would read from top
    // to bottom.
    QStringList items;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator() && action->isVisible())
            items << Plain(action->menu() ? action->menu()->title() : action->text());
    return items;
}

// Create and Exit install a responder just for their own duration. A test that expects a modal at
// another moment, such as on show() or from a command, has to install its own, and it may add to
// the same Shown list.
class MainWindowTest : public test::TDesignerTest
{
protected:
    void SetUp() override
    {
        TDesignerTest::SetUp();
        // A store that has never seen a start: tests mark the first run done themselves.
        QFile::remove(RegistryFilePath(HKEY_CURRENT_USER));
        // These globals outlive a window. Without the reset, the preferences loaded by one test
        // would be the starting values of the next and could hide a setting that was not read.
        GlobalMeasurementUnit = muInches;
        PropertiesAlphabetical = false;
        ShowSystemTables = false;
    }

    void TearDown() override
    {
        // The language is process-wide as well. The test that loads a German file would otherwise
        // leave its captions to the tests after it.
        LoadLanguageFile(QStringLiteral("English"));
        TDesignerTest::TearDown();
    }

    // Makes the window, answering every modal with OK and keeping its text.
    std::unique_ptr<TfrmQVReportBuilder> Create()
    {
        // The responder lives until the function returns, so it covers the modals raised while the
        // form is built but not those raised when the window is shown.
        test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
            Shown << request.Text;
            return mrOk;
        });
        return CreateForm<TfrmQVReportBuilder>();
    }

    // Closes the window the way File > Exit does and gives whether it went.
    bool Exit(TfrmQVReportBuilder &window)
    {
        test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
            Shown << request.Text;
            return mrOk;
        });
        // The window is shown first so that being invisible afterwards means it has closed. A
        // window that had not been shown would give the same answer without closing.
        window.show();
        window.Action(QStringLiteral("acExit"))->trigger();
        return !window.isVisible();
    }

    // Texts of the modals in the order they came up. The list grows over several calls, so a test
    // that looks at one step clears it before that step.
    QStringList Shown;
};

// The wizard's file is removed before Create, because the attempt to run it belongs to the
// window's creation. The failure costs one message and nothing else: the title, the maximised
// state, the schema's elements and the default panels are still there.
TEST_F(MainWindowTest, AFreshStartShowsTheMissingFirstRunWizardAndComesUpMaximised)
{
    // A program folder without the first-run wizard.
    ASSERT_TRUE(QFile::remove(test::HomeFolder() + QStringLiteral("/Wizards/FirstRun.crw")));
    auto window = Create();
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0], QStringLiteral("The wizard you tried to access (\"") + test::HomeFolder() +
                            QStringLiteral("/Wizards/FirstRun.crw\") doesn't exist."));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quavindrel Report Builder"));
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_FALSE(DTDElementList().empty());
    // The window has not been shown yet, so isVisible() would be false for each panel.
    // isVisibleTo() tells whether a panel would appear once its window does.
    EXPECT_FALSE(window->Areas().Insertion->dpToolbox->isVisibleTo(window.get()));
    EXPECT_TRUE(window->Areas().Inspector->Panel()->isVisibleTo(window.get()));
}

// Compares the whole menu structure, captions and order included, so adding, moving or renaming a
// command means changing this table. The first run is marked as done beforehand so that no wizard
// comes up.
TEST_F(MainWindowTest, TheMenuBarHoldsTheDesignersMenus)
{
    MarkFirstRunDone();
    auto window = Create();
    struct TCase
    {
        const char *Menu;
        QStringList Items;
    };
    const TCase cases[] = {
        {"File",
         {"Open...", "Recent Files", "Reload Active Report from Disk", "New", "Save", "Save As...",
          "Close Active Report", "Close All", "Preview", "Code Snippet", "Exit"}},
        {"Edit",
         {"Cut", "Copy", "Paste", "Duplicate", "Delete Object", "Undo", "Redo", "Select All on Current Band",
          "Find ...", "Configure PVX Servers...", "Preferences...", "Customize..."}},
        {"Insert",
         {"Image", "Rectangle", "Label", "Ellipse", "Field", "Line", "Subreport", "Chart", "Page Break",
          "Insert Quick Field"}},
        {"View", {"Zoom Out", "Zoom In", "Magnification", "Toolbars", "Panels"}},
        {"Modify",
         {"Alignment", "Bring to Front", "Send to Back", "Bring Forward", "Send Backward", "Adjust Z-Order...", "Group",
          "Ungroup", "Properties"}},
        {"Report",
         {"Group Management...", "Report Properties...", "Report Query...", "Report Functions...",
          "Report Wizard for this report", "Page Break after Report Header", "Page Break before Report Footer",
          "Fields and Parameters"}},
        {"Window",
         {"Properties Inspector", "Fields and Parameters", "Report Styles", "Cascade", "Tile Horizontally",
          "Tile Vertically"}},
        {"Help", {"Help", "Quick Start", "Creating Your First Report", "About"}},
    };
    const QList<QAction *> menus = window->menuBar()->actions();
    // The count is asserted first because the loop uses the menu's position as an index into
    // cases.
    ASSERT_EQ(menus.size(), int(std::size(cases)));
    for (int i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(Plain(menus[i]->text()), QLatin1String(cases[i].Menu));
        EXPECT_EQ(MenuItems(menus[i]->menu()), cases[i].Items) << cases[i].Menu;
    }
    const auto *view = window->menuBar()->findChild<QMenu *>(QStringLiteral("miMagnification"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(MenuItems(view), QStringList({"100%", "200%", "400%"}));

    // The toolbar menu offers the toolbars that can be hidden. The menu bar is checked separately
    // so that its appearance in the list gives a clear failure.
    QStringList toolbars = MenuItems(window->Areas().Customizing->groupToolbars);
    EXPECT_FALSE(toolbars.contains(QStringLiteral("Menu Bar")));
    EXPECT_EQ(toolbars, QStringList({"File", "Edit", "Formatting", "Toolbox", "Align Palette", "Position"}));
    EXPECT_EQ(MenuItems(window->groupToolWindows),
              QStringList({"Properties", "Fields and Parameters", "Report Styles", "Find Results"}));

    // Commands carry their category, image and hint; a command whose unit is
    // not there yet is disabled.
    for (QAction *action : window->Actions()) {
        EXPECT_TRUE(action->property("category").isValid()) << qPrintable(action->objectName());
        const int image = action->property("imageIndex").toInt();
        // An image index of -1 means that the command has no picture. A value from 0 up has to
        // lead to a real icon in the small image list.
        EXPECT_GE(image, -1) << qPrintable(action->objectName());
        EXPECT_TRUE(image < 0 || !window->ilMenuSmall->Icon(image).isNull()) << qPrintable(action->objectName());
    }
    EXPECT_EQ(window->Action(QStringLiteral("acOpen"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(window->Action(QStringLiteral("acOpen"))->statusTip(), QStringLiteral("Open..."));
    EXPECT_TRUE(window->Action(QStringLiteral("acOpen"))->isEnabled());
    EXPECT_FALSE(window->Action(QStringLiteral("acSave"))->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("acExit"))->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("acSkinTessmark"))->isChecked());
    EXPECT_EQ(window->Areas().Documents->mdiArea->background().color(), QColor(96, 119, 140));
    // The two skins exclude each other: choosing one unchecks the other and repaints the document
    // area. The first skin has a fixed colour, while this one takes the Dark role of the current
    // palette, so the expected value is read from the palette.
    window->Action(QStringLiteral("acSkinDotNET"))->trigger();
    EXPECT_FALSE(window->Action(QStringLiteral("acSkinTessmark"))->isChecked());
    EXPECT_EQ(window->Areas().Documents->mdiArea->background().color(), QApplication::palette().color(QPalette::Dark));
}

// The first-run dialog tells where its settings are changed later: the
// menu it names is on the menu bar and holds the command it names.
TEST_F(MainWindowTest, TheFirstRunDialogNamesTheMenuThatHoldsThePreferences)
{
    MarkFirstRunDone();
    auto window = Create();
    QFile wizard(test::HomeFolder() + QStringLiteral("/Wizards/FirstRun.crw"));
    ASSERT_TRUE(wizard.open(QIODevice::ReadOnly));
    // The first group takes the text up to the comma and the second the text up to the full stop.
    // "change them later under Edit, Preferences." would give "Edit" and "Preferences".
    const QRegularExpressionMatch where =
        QRegularExpression(QStringLiteral("change them later under ([^,\"]+), ([^.\"]+)\\."))
            .match(QString::fromUtf8(wizard.readAll()));
    ASSERT_TRUE(where.hasMatch());
    const QMenu *menu = nullptr;
    for (const QAction *entry : window->menuBar()->actions())
        if (Plain(entry->text()) == where.captured(1))
            menu = entry->menu();
    ASSERT_NE(menu, nullptr) << where.captured(1).toStdString();
    // The sentence names the command without its dots, while the menu shows "Preferences...", so
    // they are added before the lookup.
    EXPECT_TRUE(MenuItems(menu).contains(where.captured(2) + QStringLiteral("..."))) << where.captured(2).toStdString();
}

// Docked across the window (at the top, where it starts, or at the bottom)
// the toolbox palette is one row of ten tools, no higher than the File
// toolbar beside it; docked at a side it is two columns of five.
TEST_F(MainWindowTest, TheToolboxPaletteIsOneRowWhenDockedAcrossTheWindow)
{
    MarkFirstRunDone();
    auto window = Create();
    window->show();
    // The palette's grid and the toolbar heights come from the layout, so they are read after the
    // window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TToolPalette *palette = window->Areas().Insertion->palToolbox;
    QToolBar *toolbox = window->Areas().Insertion->tbToolBoxPalette;
    ASSERT_EQ(window->toolBarArea(toolbox), Qt::TopToolBarArea);
    // The pairs are columns first, then rows. Both shapes hold the ten tools: 10 * 1 across the
    // window and 2 * 5 at a side.
    EXPECT_EQ(std::pair(palette->ColCount(), palette->RowCount()), std::pair(10, 1));
    EXPECT_LE(toolbox->height(), window->tbFile->height());

    const std::pair<Qt::ToolBarArea, std::pair<int, int>> docks[] = {
        {Qt::LeftToolBarArea, {2, 5}}, {Qt::BottomToolBarArea, {10, 1}}, {Qt::RightToolBarArea, {2, 5}}};
    for (const auto &[area, grid] : docks) {
        // Adding a toolbar that the window already has moves it to the new area. The sequence goes
        // left, bottom, right, so the palette has to change its grid at each move.
        window->addToolBar(area, toolbox);
        EXPECT_EQ(std::pair(palette->ColCount(), palette->RowCount()), grid) << int(area);
    }
}

// The shared registry is how other units reach the window's objects without knowing the window.
// The test covers both halves of that contract: the entries are set while the window lives, and
// they are empty afterwards, so that nobody follows a pointer to a destroyed object.
TEST_F(MainWindowTest, PublicationsAreSetWhileTheWindowLivesAndGoneAfterwards)
{
    MarkFirstRunDone();
    auto window = Create();
    TSharedRegistry &registry = SharedRegistry();
    // The list holds plain pointers as they are at this moment. It cannot be used again after the
    // window has gone, which is why a second list is read from the registry further down.
    const QList<const QObject *> published = {registry.DesignerStretchHandle.data(),
                                              registry.PropertyTree.data(),
                                              registry.FontPropertyTree.data(),
                                              registry.MDITabSet.data(),
                                              registry.MainStatusBar.data(),
                                              registry.ZoomImages.data(),
                                              registry.MenuImagesSmall.data(),
                                              registry.ReportFontLabel.data(),
                                              registry.ReportFontCombo.data(),
                                              registry.FontNameLabel.data(),
                                              registry.FontNameCombo.data(),
                                              registry.FontSizeCombo.data(),
                                              registry.FontBoldAction.data(),
                                              registry.FontItalicAction.data(),
                                              registry.FontUnderlineAction.data(),
                                              registry.FontStrikethroughAction.data(),
                                              registry.JustifyLeftAction.data(),
                                              registry.JustifyCenterAction.data(),
                                              registry.JustifyRightAction.data(),
                                              registry.JustifyFullAction.data(),
                                              registry.ForeColorAction.data(),
                                              registry.BackColorAction.data(),
                                              registry.TransparentAction.data(),
                                              registry.UndoAction.data(),
                                              registry.RedoAction.data(),
                                              registry.SaveAction.data(),
                                              registry.UndoListStrings.data(),
                                              registry.RedoListStrings.data(),
                                              registry.ToolSelectionAction.data(),
                                              registry.ToolRectangleAction.data(),
                                              registry.ToolLineAction.data(),
                                              registry.ToolEllipseAction.data(),
                                              registry.ToolTextAction.data(),
                                              registry.ToolStaticTextAction.data(),
                                              registry.ToolImageAction.data(),
                                              registry.ToolSubReportAction.data(),
                                              registry.ToolGraphAction.data(),
                                              registry.ToolPageBreakAction.data(),
                                              registry.ToolDynamicAreaAction.data(),
                                              registry.GraphQueueTimer.data()};
    for (int i = 0; i < published.size(); ++i)
        EXPECT_NE(published[i], nullptr) << "publication " << i;
    EXPECT_EQ(registry.ToolEllipseAction, window->Action(QStringLiteral("acToolElipse")));
    EXPECT_EQ(registry.MDITabSet, window->Areas().Documents->tsMDITabs);
    EXPECT_EQ(registry.PropertyTree, window->Areas().Inspector->PropertyTree());
    EXPECT_NE(registry.ReportXMLDocument, nullptr);
    EXPECT_NE(registry.GraphQueue, nullptr);
    EXPECT_TRUE(registry.ElementMouseDownHandler && registry.ElementMouseUpHandler &&
                registry.ElementMouseMoveHandler && registry.OnCreateReportWindow &&
                registry.OnAttachReportToDesigner && registry.OnGetActiveReport);
    for (const TLexerFactory &factory :
         {registry.QVMLHighlighter, registry.JavaScriptHighlighter, registry.SQLHighlighter}) {
        // A lexer made by the factory belongs to the object passed in, so the local owner deletes
        // it at the end of the pass.
        ASSERT_TRUE(factory);
        QObject owner;
        EXPECT_NE(factory(&owner), nullptr);
    }
    QObject lexerOwner;
    EXPECT_STREQ(registry.QVMLHighlighter(&lexerOwner)->language(), "QVML");
    EXPECT_EQ(ActiveReport(), nullptr);
    EXPECT_EQ(MainWindow(), window.get());
    EXPECT_EQ(UndoAction, window->Action(QStringLiteral("acUndo")));
    EXPECT_GT(PropertyRowHeight(), 0);

    // Kept for the comparison of addresses at the end and not dereferenced, because the window is
    // destroyed on the next line.
    const QWidget *former = window.get();
    window.reset();
    const QList<const QObject *> withdrawn = {registry.DesignerStretchHandle.data(),
                                              registry.PropertyTree.data(),
                                              registry.MDITabSet.data(),
                                              registry.UndoAction.data(),
                                              registry.MenuImagesSmall.data(),
                                              registry.UndoListStrings.data(),
                                              registry.GraphQueueTimer.data(),
                                              UndoAction.data()};
    for (const QObject *object : withdrawn)
        EXPECT_EQ(object, nullptr);
    EXPECT_EQ(registry.ReportXMLDocument, nullptr);
    EXPECT_EQ(registry.GraphQueue, nullptr);
    EXPECT_FALSE(registry.ElementMouseDownHandler || registry.ElementMouseUpHandler ||
                 registry.ElementMouseMoveHandler || registry.OnCreateReportWindow ||
                 registry.OnAttachReportToDesigner || registry.OnGetActiveReport || registry.QVMLHighlighter ||
                 registry.JavaScriptHighlighter || registry.SQLHighlighter);
    EXPECT_TRUE(DTDElementList().empty());
    EXPECT_NE(MainWindow(), former);
    // The setter returns the slot that was installed before. An empty result shows that the window
    // has withdrawn its own.
    EXPECT_FALSE(SetHasDocumentWindowsSlot(nullptr));
}

// Mixes good and bad values in one store. The good ones must take effect, the bad one must fall
// back to its default, and none of this may raise a message.
TEST_F(MainWindowTest, StoredPreferencesTakeEffectAndAWrongTypedValueIsIgnored)
{
    QDir().mkpath(test::HomeFolder() + QStringLiteral("/Languages"));
    QFile language(test::HomeFolder() + QStringLiteral("/Languages/German.lang"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    // A line of a language file holds the original caption, a tab, an equals sign, a tab and the
    // translation. This file has one line, so the window title stays in English.
    language.write("&File\t=\t&Datei\r\n");
    // Closing writes the buffered text out before the window looks for the language file.
    language.close();
    Seed(kKey, [](TRegistry &r) {
        r.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
        r.WriteString(QStringLiteral("DisplayLanguage"), QStringLiteral("German"));
        r.WriteBool(QStringLiteral("SnapToGrid"), false);
        // The unit is stored as an integer elsewhere, as in the round trip test. A string in its
        // place is passed over and the unit stays at inches.
        r.WriteString(QStringLiteral("UnitsOfMeasurement"), QStringLiteral("cm"));
        // Despite the setting's name, a true value goes with the alphabetical order, as the round
        // trip test shows too. The number 7 leads to the same result here.
        r.WriteInteger(QStringLiteral("GroupedProperties"), 7);
    });
    auto window = Create();
    EXPECT_TRUE(Shown.isEmpty()) << qPrintable(Shown.join(QLatin1Char('\n')));
    EXPECT_EQ(window->menuBar()->actions().first()->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quavindrel Report Builder"));
    ASSERT_NE(window->Areas().Surface->shReport, nullptr);
    // With snapping off, the grid step is 1, so positions are not pulled to a coarser raster.
    EXPECT_EQ(window->Areas().Surface->shReport->GridX(), 1.0);
    EXPECT_EQ(GlobalMeasurementUnit, muInches);
    EXPECT_TRUE(PropertiesAlphabetical);
    EXPECT_TRUE(window->Action(QStringLiteral("acPropertiesAlphabetical"))->isChecked());
    EXPECT_FALSE(window->Action(QStringLiteral("acPropertiesGrouped"))->isChecked());
}

TEST_F(MainWindowTest, AFirstRunEndsWithTheStoreFilledAndASecondStartShowsNothing)
{
    {
        // The block ends the first window's life before the store is read and before a second
        // window is made. Exit is what writes the settings, so its success is asserted.
        auto window = Create();
        ASSERT_EQ(Shown.size(), 1);
        ASSERT_TRUE(Exit(*window));
    }
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly(kKey));
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("DidFirstRunWizard")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("InstallPath")), test::HomeFolder() + QLatin1Char('/'));
    const QDateTime lastUsed = RegistryValueToDateTime(registry.ReadBinaryData(QStringLiteral("LastUsed")));
    // The stored moment is compared with the clock as it is now, and a minute is allowed for a
    // slow run.
    EXPECT_LE(std::abs(lastUsed.secsTo(QDateTime::currentDateTime())), 60);
    // Each setting has to be present after the first exit, including those the user has not
    // touched. A new setting is covered as soon as SettingCount includes it.
    for (int index = 0; index < SettingCount; ++index)
        EXPECT_TRUE(registry.ValueExists(GetSettingName(index))) << qPrintable(GetSettingName(index));
    // Both file lists leave a key behind even when they are empty. The key and its values are
    // checked separately because ValueNames cannot tell an empty key from a missing one.
    EXPECT_TRUE(registry.KeyExists(kKey + QStringLiteral("RecentFiles")));
    EXPECT_TRUE(registry.KeyExists(kKey + QStringLiteral("FileList")));
    EXPECT_TRUE(ValueNames(kKey + QStringLiteral("RecentFiles")).isEmpty());
    EXPECT_TRUE(ValueNames(kKey + QStringLiteral("FileList")).isEmpty());
    registry.CloseKey();

    // The message of the first start is dropped, so whatever is found afterwards comes from the
    // second one.
    Shown.clear();
    auto second = Create();
    EXPECT_TRUE(Shown.isEmpty());
}

// Runs seed, window, change, exit and a second window in turn. The first half shows that stored
// values are read, the second that the window writes them back together with the changes made by
// hand.
TEST_F(MainWindowTest, StoredStateSurvivesARoundTrip)
{
    Seed(kKey + QStringLiteral("RecentFiles"), [](TRegistry &r) {
        // Writes twenty entries, Recent19 down to Recent00. The reverse order shows that the
        // position in the list comes from the number in the name, and the two-digit names sort
        // correctly as text.
        for (int i = 19; i >= 0; --i)
            r.WriteString(QStringLiteral("Recent%1").arg(i, 2, 10, QLatin1Char('0')),
                          QStringLiteral("/reports/r%1.qvr").arg(i));
    });
    Seed(kKey, [](TRegistry &r) {
        r.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
        r.WriteBool(QStringLiteral("GroupedProperties"), true);
        r.WriteInteger(QStringLiteral("UnitsOfMeasurement"), muMetric);
        r.WriteBool(QStringLiteral("ShowSystemTables"), true);
        r.WriteString(QStringLiteral("CurrentDateFormat"), QStringLiteral("DateFormat(#, \"dd.mm.yyyy\")"));
        r.WriteString(QStringLiteral("CurrentNumberFormat"), QStringLiteral("NumberFormat(#, \"0.00\")"));
    });
    // Makes the key of the web editor exist. The window then writes its install path below it on
    // exit, which is checked further down.
    Seed(QStringLiteral("\\Software\\Tessmark\\Loomcraft ZR 2004\\"),
         [](TRegistry &r) { r.WriteInteger(QStringLiteral("Other"), 1); });
    {
        auto window = Create();
        // The list holds 18 names, so of the twenty seeded ones r18 and r19 are left out.
        ASSERT_EQ(window->Areas().Files->mruRecentFiles.Items().size(), TRecentFiles::MaxCount);
        for (int i = 0; i < TRecentFiles::MaxCount; ++i)
            EXPECT_EQ(window->Areas().Files->mruRecentFiles.Items()[i], QStringLiteral("/reports/r%1.qvr").arg(i));
        EXPECT_TRUE(window->Action(QStringLiteral("acPropertiesAlphabetical"))->isChecked());
        EXPECT_EQ(window->CurrentDateFormat, QStringLiteral("DateFormat(#, \"dd.mm.yyyy\")"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // One bar is hidden directly and one panel through its command. Both have to uncheck their
        // commands and still be hidden in the next window.
        window->Areas().Alignment->tbPosition->hide();
        window->Action(QStringLiteral("acPanel_dpReportFonts"))->trigger();
        ASSERT_FALSE(TfrmQVReportBuilder::IsPanelShown(window->Areas().Panels->dpReportFonts));
        EXPECT_FALSE(window->Action(QStringLiteral("acPanel_dpReportFonts"))->isChecked());
        EXPECT_FALSE(window->Action(QStringLiteral("acToolbar_tbPosition"))->isChecked());
        ASSERT_TRUE(Exit(*window));
    }
    // The first window has set these globals from the store. Putting them back makes sure that the
    // second window has to read the values again.
    GlobalMeasurementUnit = muInches;
    PropertiesAlphabetical = false;
    ShowSystemTables = false;
    QStringList recent = ValueNames(kKey + QStringLiteral("RecentFiles"));
    ASSERT_EQ(recent.size(), TRecentFiles::MaxCount);
    // After the exit the entries are numbered from Recent00 to Recent17, so the two surplus ones
    // have been removed from the store and not merely skipped.
    EXPECT_EQ(recent.first(), QStringLiteral("Recent00"));
    EXPECT_EQ(recent.last(), QStringLiteral("Recent17"));
    {
        TRegistry registry(HKEY_CURRENT_USER);
        ASSERT_TRUE(
            registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Tessmark\\Loomcraft ZR 2004\\QVReportBuilder")));
        EXPECT_EQ(registry.ReadString(QStringLiteral("InstallPath")), test::HomeFolder() + QLatin1Char('/'));
    }

    auto window = Create();
    EXPECT_EQ(window->Areas().Files->mruRecentFiles.Items().first(), QStringLiteral("/reports/r0.qvr"));
    EXPECT_EQ(window->Areas().Files->mruRecentFiles.Items().last(), QStringLiteral("/reports/r17.qvr"));
    EXPECT_TRUE(PropertiesAlphabetical);
    EXPECT_EQ(GlobalMeasurementUnit, muMetric);
    EXPECT_TRUE(ShowSystemTables);
    EXPECT_EQ(window->CurrentDateFormat, QStringLiteral("DateFormat(#, \"dd.mm.yyyy\")"));
    EXPECT_EQ(window->CurrentNumberFormat, QStringLiteral("NumberFormat(#, \"0.00\")"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_FALSE(window->Areas().Alignment->tbPosition->isVisible());
    EXPECT_TRUE(window->tbFile->isVisible());
    // IsPanelShown is asked instead of isVisible() because a panel behind another tab counts as
    // shown although it cannot be seen.
    EXPECT_FALSE(TfrmQVReportBuilder::IsPanelShown(window->Areas().Panels->dpReportFonts));
    EXPECT_TRUE(TfrmQVReportBuilder::IsPanelShown(window->Areas().Panels->dpAllFields));
    EXPECT_FALSE(window->Action(QStringLiteral("acPanel_dpReportFonts"))->isChecked());
}

TEST_F(MainWindowTest, AGarbageLayoutGivesTheDefaultOneAndTheInstallPathOfTheWebEditorOnlyWhenItsKeyExists)
{
    // The layout is binary data that the window has to restore. Bytes that are no layout must lead
    // to the default arrangement without a failure, so the positions of several parts are checked.
    Seed(kKey + QStringLiteral("ToolWindows"),
         [](TRegistry &r) { r.WriteBinaryData(QStringLiteral("Layout"), QByteArray("not a layout at all")); });
    MarkFirstRunDone();
    auto window = Create();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->Areas().Inspector->Panel()->isVisible());
    EXPECT_TRUE(window->tbFile->isVisible());
    EXPECT_FALSE(window->Areas().Insertion->dpToolbox->isVisible());
    EXPECT_EQ(window->dockWidgetArea(window->Areas().Find->dpFind), Qt::BottomDockWidgetArea);
    ASSERT_TRUE(Exit(*window));
    // The counterpart of the round trip test: with the other program's key missing, the exit must
    // not create it.
    EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists(QStringLiteral("\\Software\\Tessmark")));
}

TEST_F(MainWindowTest, PanelsToggleAndTheirCloseBoxUnchecksTheirCommand)
{
    MarkFirstRunDone();
    auto window = Create();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QAction *styles = window->Action(QStringLiteral("acPanel_dpReportFonts"));
    ASSERT_NE(styles, nullptr);
    EXPECT_TRUE(styles->isChecked()); // behind the fields tab, still shown
    // Closing the dock widget does what its close box does. The command's check mark has to follow
    // although the command itself was not used.
    window->Areas().Panels->dpReportFonts->close();
    EXPECT_FALSE(styles->isChecked());
    styles->trigger();
    EXPECT_TRUE(styles->isChecked());
    EXPECT_TRUE(window->Areas().Panels->dpReportFonts->isVisible()); // raised among its tabs

    // While Closing is set, the command must leave the panel as it is. Otherwise this trigger
    // would hide it, since the panel is shown at this point. The flag is put back so that the
    // window's end is not affected.
    window->Closing = true;
    styles->trigger();
    EXPECT_TRUE(window->Areas().Panels->dpReportFonts->isVisible());
    window->Closing = false;
}

TEST_F(MainWindowTest, CloseIsRefusedWhileTheQueryBuilderIsOpen)
{
    MarkFirstRunDone();
    auto window = Create();
    window->QueryBuilderOpen = true;
    // Exit reports that the window is still visible, which here means that the close was refused.
    EXPECT_FALSE(Exit(*window));
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0], QStringLiteral("You cannot close the Report Builder while the query builder is open or "
                                       "trying to contact a server.\n\nPlease shut down the query builder before "
                                       "trying to exit the program."));
    // The refusal has to come before any part of the shutdown. Closing is still false and LastUsed
    // has not been written, so the window can go on and be closed later.
    EXPECT_FALSE(window->Closing);
    EXPECT_FALSE(ValueNames(kKey).contains(QStringLiteral("LastUsed")));
    window->QueryBuilderOpen = false;
    EXPECT_TRUE(Exit(*window));
}

// The argument makes the first show raise an exception, which is reported and logged. The timer's
// work must still run after that, and it must run a single time.
TEST_F(MainWindowTest, TheFirstUpWorkRunsOnceAfterAThrowingShowAndFillsThePreferredServer)
{
    MarkFirstRunDone();
    SetProgramArguments(QStringList{QStringLiteral("/throwexception")});
    TServerRecordManager &profiles = *ServerRecordManager();
    // The profile's name and host differ, so the preferred server filled in later shows that the
    // host was taken and not the name.
    const auto profile = profiles.GetRecord(profiles.Add());
    profile->Name = QStringLiteral("localhost");
    profile->Host = QStringLiteral("reports.example");
    profile->Port = 9000;
    // Cleared so that a value found later must have been put there by the first-up work. The same
    // is done again before the second show.
    SharedRegistry().PreferredServerHost.clear();

    auto window = Create();
    test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
        Shown << request.Text;
        return mrOk;
    });
    const QString log = ExceptionLogFileName();
    // The old log is removed so that the text found afterwards was written by this show.
    QFile::remove(log);
    window->show();
    // The message is there as soon as show() returns, without waiting for the event loop.
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("An error occurred.\n\nAn Exception Is Thrown Here\n\n")))
        << qPrintable(Shown[0]);
    QFile logged(log);
    ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logged.readAll().contains("An Exception Is Thrown Here"));

    // The preferred server is filled in by a timer, so the check has to keep the event loop
    // running until the value arrives.
    QTRY_COMPARE(SharedRegistry().PreferredServerHost, QStringLiteral("reports.example"));
    EXPECT_EQ(SharedRegistry().PreferredServerPort, 9000);
    EXPECT_FALSE(window->FirstUpTimer->isActive());
    // Once only: a later activation starts nothing.
    SharedRegistry().PreferredServerHost.clear();
    window->hide();
    window->show();
    // Gives a timer that was wrongly started again time to fire before the host is checked to be
    // still empty.
    QTest::qWait(250);
    EXPECT_TRUE(SharedRegistry().PreferredServerHost.isEmpty());
    // The profile manager is shared, so the profile added here would otherwise stay for later
    // tests.
    profiles.ClearAll();
}

TEST_F(MainWindowTest, ThrowErrorRaisesOnlyWhenTheFirstArgumentAllowsIt)
{
    MarkFirstRunDone();
    struct TCase
    {
        QStringList Arguments;
        bool Raises;
    };
    // The switch counts just as the first argument. Behind a file name it has no effect, and
    // neither does an empty command line.
    const TCase cases[] = {
        {{QStringLiteral("-allowThrowError")}, true},
        {{QStringLiteral("a.qvr"), QStringLiteral("-allowThrowError")}, false},
        {{}, false},
    };
    for (const TCase &c : cases) {
        SetProgramArguments(c.Arguments);
        auto window = Create();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // A shortcut reaches its action when the window is active, so the key press has to wait
        // for that. Without the wait, the cases that expect no message could pass for the wrong
        // reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Messages from creating or showing the window, such as one about the file a.qvr, must not
        // be counted as the effect of the key.
        Shown.clear();
        test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
            Shown << request.Text;
            return mrOk;
        });
        QTest::keyClick(window.get(), Qt::Key_BracketRight, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(Shown.size(), c.Raises ? 1 : 0) << qPrintable(c.Arguments.join(QLatin1Char(' ')));
        if (c.Raises && !Shown.isEmpty()) {
            EXPECT_TRUE(Shown[0].contains(QStringLiteral("Throw Error here")));
        }
        // With the flag set, Exit would be refused and the window would stay, so it is cleared
        // before leaving.
        window->QueryBuilderOpen = false;
        Exit(*window);
    }
}

TEST_F(MainWindowTest, AFailingCommandIsReportedAsTheWindowsAndRunsAgain)
{
    // A command carried out straight from its action, as a menu's click
    // does once its event is over.
    MarkFirstRunDone();
    SetProgramArguments(QStringList{QStringLiteral("-allowThrowError")});
    auto window = Create();
    window->show();
    Shown.clear();
    test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
        Shown << request.Text;
        return mrOk;
    });
    QAction *raise = window->Action(QStringLiteral("acThrowError"));
    // The exception has to be caught inside the command's handling, because it must not pass
    // through Qt's signal code. The second trigger shows that the failure has not left the command
    // blocked.
    EXPECT_NO_THROW(raise->trigger());
    EXPECT_NO_THROW(raise->trigger());
    ASSERT_EQ(Shown.size(), 2);
    for (const QString &text : std::as_const(Shown)) {
        // The report names the command by its caption, and the exception's own text follows after
        // the blank line.
        EXPECT_TRUE(text.startsWith(QStringLiteral("The command \"Throw Error\" failed.\n\n"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("Throw Error here"))) << qPrintable(text);
    }
    EXPECT_TRUE(Exit(*window));
}

TEST_F(MainWindowTest, AFailureInTheFirstUpWorkIsReportedAsTheWindowsAndTheWindowGoesOn)
{
    // The first-up timer's work asks about a missing file named on the
    // command line; the question itself fails.
    MarkFirstRunDone();
    SetProgramArguments(QStringList{test::TempFolder() + QStringLiteral("/missing.qvr")});
    auto window = Create();
    Shown.clear();
    test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
        Shown << request.Text;
        // The text is added before the throw, so the question counts as the first entry. The
        // second modal is then the report of the failure, and it is answered normally.
        if (Shown.size() == 1)
            throw Exception(QStringLiteral("The question failed"));
        return mrOk;
    });
    window->show();
    // The work runs from a timer after show() has returned, so the test waits until both texts
    // have arrived.
    QTRY_COMPARE(Shown.size(), 2);
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("missing.qvr"))) << qPrintable(Shown[0]);
    EXPECT_TRUE(Shown[1].startsWith(QStringLiteral("An error occurred.\n\n"))) << qPrintable(Shown[1]);
    EXPECT_TRUE(Shown[1].contains(QStringLiteral("The question failed"))) << qPrintable(Shown[1]);
    EXPECT_FALSE(window->FirstUpTimer->isActive());
    EXPECT_TRUE(Exit(*window));
}

// The picker is a widget of its own beside the action. Enabled state, image and hint have to be
// carried over from the action, and the later changes show that this happens on each change and
// not just once at creation.
TEST_F(MainWindowTest, AColourPickerFollowsItsCommand)
{
    MarkFirstRunDone();
    auto window = Create();
    QAction *action = window->Action(QStringLiteral("acForeColor"));
    action->setEnabled(true);
    EXPECT_TRUE(window->Areas().Formatting->ForeColorPicker->isEnabled());
    action->setEnabled(false);
    EXPECT_FALSE(window->Areas().Formatting->ForeColorPicker->isEnabled());
    EXPECT_EQ(window->Areas().Formatting->ForeColorPicker->ImageIndex(), action->property("imageIndex").toInt());
    action->setStatusTip(QStringLiteral("Text colour"));
    EXPECT_EQ(window->Areas().Formatting->ForeColorPicker->toolTip(), QStringLiteral("Text colour"));
    // The published pickers must be the window's own, since other units reach them through the
    // registry.
    EXPECT_EQ(SharedRegistry().ForeColorPicker, window->Areas().Formatting->ForeColorPicker);
    EXPECT_EQ(SharedRegistry().BackColorPicker, window->Areas().Formatting->BackColorPicker);
}

// The schema is read while the window is being built, so a failure leaves a half-made window
// behind. The test checks that this ends in one message, one log entry and a non-zero result, and
// that nothing of the window remains.
TEST_F(MainWindowTest, ACreationThatCannotReadTheSchemaShowsOneMessageAndEndsWithoutAWindow)
{
    struct TCase
    {
        const char *Label;
        const char *Schema; // none: no file
    };
    // The second schema is cut off inside its parenthesis, so the file can be read but not parsed.
    // Both cases have to end in the same way.
    const TCase cases[] = {{"missing", nullptr}, {"malformed", "<!ELEMENT jasperReport (title?"}};
    for (const TCase &c : cases) {
        QFile::remove(test::HomeFolder() + QStringLiteral("/QVReport.dtd"));
        if (c.Schema) {
            QFile schema(test::HomeFolder() + QStringLiteral("/QVReport.dtd"));
            ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
            schema.write(c.Schema);
        }
        MarkFirstRunDone();
        const QString log = ExceptionLogFileName();
        QFile::remove(log);
        Shown.clear();
        test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
            Shown << request.Text;
            return mrOk;
        });
        // The factory hands its window over as a plain QWidget, the type that StartProgram works
        // with. Release passes the ownership on, so there is no second owner to delete it.
        const int result =
            StartProgram([] { return std::unique_ptr<QWidget>(CreateForm<TfrmQVReportBuilder>().release()); });
        EXPECT_NE(result, 0) << c.Label;
        EXPECT_EQ(Shown.size(), 1) << c.Label;
        QFile logged(log);
        ASSERT_TRUE(logged.open(QIODevice::ReadOnly)) << c.Label;
        // Each block starts with the moment of the exception, in ISO 8601.
        const QRegularExpression blockStart(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\S* "),
                                            QRegularExpression::MultilineOption);
        // Counting the block starts shows that the exception was logged once, even if its text
        // runs over several lines.
        EXPECT_EQ(QString::fromUtf8(logged.readAll()).count(blockStart), 1) << c.Label;
        for (QWidget *widget : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<TfrmQVReportBuilder *>(widget), nullptr) << c.Label;
        // The tab set is published during creation, so a null entry shows that the failed window
        // has withdrawn what it had already set.
        EXPECT_EQ(SharedRegistry().MDITabSet, nullptr) << c.Label;
    }
}

TEST_F(MainWindowTest, AWheelNotchOverTheActiveReportScrollsItUnlessAModalIsUp)
{
    MarkFirstRunDone();
    auto window = Create();
    window->show();
    // The start-up gallery would ask if a slow exposure let its timer run out.
    window->FirstUpTimer->stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The find dialog's question whether any document window is open.
    auto hasDocuments = [] {
        // The slot can be read just by replacing it, since the setter returns the former one. It
        // is put back at once, because the window's find dialog depends on it.
        THasDocumentWindowsSlot slot = SetHasDocumentWindowsSlot(nullptr);
        const bool answer = slot && slot();
        SetHasDocumentWindowsSlot(slot);
        return answer;
    };
    EXPECT_FALSE(hasDocuments());
    // The report belongs to this component and also sits in the document window. The owner is
    // released at the end of the test, before the main window goes.
    auto owner = std::make_unique<TComponent>(nullptr);
    auto *report = new TQVReport(owner.get());
    QMdiSubWindow *document = window->Areas().Documents->mdiArea->addSubWindow(report);
    document->resize(700, 400);
    document->show();
    window->Areas().Documents->mdiArea->setActiveSubWindow(document);
    ASSERT_EQ(ActiveReport(), report);
    EXPECT_TRUE(hasDocuments());
    // The test scrolls down to 240, so the range must reach beyond that. The small document size
    // above makes sure that the report does not fit.
    ASSERT_GT(report->ScrollBox()->verticalScrollBar()->maximum(), 240);

    // Sent to the report itself, which does not scroll on its own: only the
    // window's wheel handling moves it.
    auto turn = [report](int delta) {
        const QPointF point = QPointF(report->rect().center());
        QWheelEvent event(point, QPointF(report->mapToGlobal(point.toPoint())), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(report, &event);
    };
    // One notch moves the report by 120: two down give 240 and one back up gives 120, the starting
    // point for the modal check.
    turn(-120);
    EXPECT_EQ(report->VerticalPosition(), 120);
    turn(-120);
    EXPECT_EQ(report->VerticalPosition(), 240);
    turn(120);
    EXPECT_EQ(report->VerticalPosition(), 120);

    // The value -1 is no scroll position, so it would show that the responder was not called.
    int whileModal = -1;
    test::TScopedResponder responder([&](const TModalRequest &) -> std::optional<int> {
        // The responder runs while the message is up. A notch that was handled would move the
        // report to 240, so finding 120 shows that it was ignored.
        turn(-120);
        whileModal = report->VerticalPosition();
        return mrOk;
    });
    MessageDlg(QStringLiteral("Busy"), mtInformation, {mbOK});
    EXPECT_EQ(whileModal, 120);
    owner.reset();
}

// Twenty names go in, from 0 to 19. The last 18 remain, so the list runs from 19 down to 2, and 0
// and 1 have dropped out.
TEST(RecentFiles, KeepEighteenNamesEachOnceMostRecentFirst)
{
    TRecentFiles recent;
    for (int i = 0; i < 20; ++i)
        recent.Add(QStringLiteral("/r/%1.qvr").arg(i));
    ASSERT_EQ(recent.Items().size(), 18);
    EXPECT_EQ(recent.Items().first(), QStringLiteral("/r/19.qvr"));
    EXPECT_EQ(recent.Items().last(), QStringLiteral("/r/2.qvr"));
    // A name that is already in the list moves to the front instead of being added again, so the
    // length stays at 18 and no other name is pushed out.
    recent.Add(QStringLiteral("/r/10.qvr"));
    EXPECT_EQ(recent.Items().first(), QStringLiteral("/r/10.qvr"));
    EXPECT_EQ(recent.Items().count(QStringLiteral("/r/10.qvr")), 1);
    EXPECT_EQ(recent.Items().size(), 18);
}

// The whole part counts days and the fraction is the time of day: the first of January 2000 is day
// 36526 and noon adds 0.5.
TEST(LastUsedValue, IsDaysSinceTheEpochOfThePlatformAsALittleEndianDouble)
{
    const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0));
    const QByteArray bytes = DateTimeToRegistryValue(noon);
    ASSERT_EQ(bytes.size(), 8);
    double days = 0;
    // The bytes are copied into a double of the host, so this reading presumes a little-endian
    // machine.
    std::memcpy(&days, bytes.constData(), 8);
    EXPECT_DOUBLE_EQ(days, 36526.5);
    EXPECT_EQ(RegistryValueToDateTime(bytes), noon);
    // Data that is not eight bytes long gives an invalid date, so a damaged value in the store can
    // be recognised.
    EXPECT_FALSE(RegistryValueToDateTime(QByteArray("short")).isValid());
}

} // namespace

namespace {

// Opens a report of that name in a new document window the way the report
// wizard hands one over; the document is blank when none is given.
TQVReport *OpenDocument(const QString &fileName, TXMLDocument *document = nullptr)
{
    // Needs a living main window, which sets this handler and clears it when it goes. The null
    // window as last argument asks for a new document window; passing an existing one rebuilds
    // that window instead.
    return SharedRegistry().OnCreateReportWindow(document, fileName, nullptr);
}

// Makes a report count as modified without really changing it: both values in the record are the
// same. The record is written inside an undo group, and the refresh afterwards brings captions and
// commands up to date.
void MarkModified(TQVReport *report)
{
    report->BeginUndoGroup(QStringLiteral("Edit"));
    ASSERT_TRUE(WriteModifyRecord(report, QStringLiteral("name"), QStringLiteral("Report"), QStringLiteral("Report"),
                                  true, true, true, report));
    report->EndUndoGroup();
    RefreshUndoState(report);
}

} // namespace

// Three things have to agree at each step: the active document window, the current tab and
// ActiveFileName. The test changes the active document from the tab side and from the window side
// and checks that the others follow.
TEST_F(MainWindowTest, ADocumentWindowHasItsTabAndTheTabsFollowTheActiveWindow)
{
    MarkFirstRunDone();
    auto window = Create();
    window->show();
    QAction *close = window->Action(QStringLiteral("acClose"));
    // There is nothing to close yet. The command becomes available with the first document and
    // stays so while one is open.
    EXPECT_FALSE(close->isEnabled());

    TQVReport *blank = OpenDocument(QString());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->FileName(), UntitledReportName);
    EXPECT_EQ(blank->BandCount(), 8);
    QMdiSubWindow *first = window->Areas().Documents->mdiArea->currentSubWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), UntitledReportName);
    EXPECT_TRUE(first->isMaximized());
    EXPECT_TRUE(window->Areas().Documents->pnlTabs->isVisible());
    EXPECT_TRUE(close->isEnabled());

    // The tab strip shows one "&" for the doubled one of its caption.
    TQVReport *named = OpenDocument(QStringLiteral("/t/a&b.qvr"));
    ASSERT_NE(named, nullptr);
    QMdiSubWindow *second = window->Areas().Documents->mdiArea->currentSubWindow();
    EXPECT_EQ(second->windowTitle(), QStringLiteral("/t/a&b.qvr"));
    ASSERT_EQ(window->Areas().Documents->tsMDITabs->count(), 2);
    // A tab shows the file's name without folder and extension, with one space before it and two
    // after it. The window caption keeps the full path.
    EXPECT_EQ(window->Areas().Documents->tsMDITabs->tabText(0), QStringLiteral(" NewQuavindrelReport  "));
    EXPECT_EQ(window->Areas().Documents->tsMDITabs->tabText(1), QStringLiteral(" a&&b  "));
    EXPECT_EQ(window->Areas().Documents->tsMDITabs->currentIndex(), 1);
    EXPECT_EQ(window->ActiveFileName, QStringLiteral("/t/a&b.qvr"));

    // An edit marks caption and tab; choosing a tab activates its window.
    MarkModified(named);
    // The mark is added to the caption and the tab text but is not part of the file name.
    EXPECT_EQ(second->windowTitle(), QStringLiteral("/t/a&b.qvr *"));
    EXPECT_EQ(window->Areas().Documents->tsMDITabs->tabText(1), QStringLiteral(" a&&b *  "));
    window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    EXPECT_EQ(window->Areas().Documents->mdiArea->currentSubWindow(), first);
    EXPECT_EQ(window->ActiveFileName, UntitledReportName);
    window->Areas().Documents->mdiArea->setActiveSubWindow(second);
    EXPECT_EQ(window->Areas().Documents->tsMDITabs->currentIndex(), 1);

    // A tab goes with its window however the window ends.
    delete first;
    // The remaining window moves to index 0, so the link between tabs and windows has to be kept
    // up when a window is deleted directly and not closed by a command.
    ASSERT_EQ(window->Areas().Documents->tsMDITabs->count(), 1);
    EXPECT_EQ(window->Areas().Documents->DocumentWindow(0), second);
    EXPECT_TRUE(close->isEnabled());
    window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    EXPECT_EQ(window->Areas().Documents->mdiArea->currentSubWindow(), second);
}

// Tries a document that is not a report, once for a new window and once for an existing one. The
// report has to be built successfully before the old one is given up, or the second case would
// lose it.
TEST_F(MainWindowTest, AReportThatCannotBeBuiltGivesTheFormatMessageAndLeavesARebuiltWindowAsItWas)
{
    MarkFirstRunDone();
    auto window = Create();
    window->show();
    TQVReport *kept = OpenDocument(QStringLiteral("/t/kept.qvr"));
    ASSERT_NE(kept, nullptr);
    QMdiSubWindow *document = window->Areas().Documents->mdiArea->currentSubWindow();

    TXMLDocument foreign;
    // The text is well-formed XML with a foreign root element, so it is the building of the report
    // that fails and not the parsing.
    foreign.SetText(QStringLiteral("<html><body/></html>"));
    foreign.Activate();
    for (QWidget *given : {static_cast<QWidget *>(nullptr), static_cast<QWidget *>(document)}) {
        SCOPED_TRACE(given ? "rebuild" : "new window");
        Shown.clear();
        test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
            Shown << request.Text;
            return mrOk;
        });
        EXPECT_EQ(SharedRegistry().OnCreateReportWindow(&foreign, QStringLiteral("/t/page.qvr"), given), nullptr);
        ASSERT_EQ(Shown.size(), 1);
        EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("The file \"/t/page.qvr\" is an invalid file format.\n\n")))
            << Shown[0].toStdString();
        // Neither case may leave an additional tab behind, and the existing window must still hold
        // its report under its old name.
        ASSERT_EQ(window->Areas().Documents->tsMDITabs->count(), 1);
        EXPECT_EQ(window->Areas().Documents->DocumentWindow(0), document);
        EXPECT_EQ(document->widget(), kept);
        EXPECT_EQ(document->windowTitle(), QStringLiteral("/t/kept.qvr"));
    }

    // A rebuild that works swaps the report and renames the tab.
    TXMLDocument empty;
    // An empty document is accepted and gives a new report, unlike the foreign one above. The
    // window stays the same object while its widget is replaced.
    TQVReport *rebuilt = SharedRegistry().OnCreateReportWindow(&empty, QStringLiteral("/t/new.qvr"), document);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(document->widget(), rebuilt);
    EXPECT_EQ(window->Areas().Documents->tsMDITabs->count(), 1);
    EXPECT_EQ(window->Areas().Documents->tsMDITabs->tabText(0), QStringLiteral(" new  "));
    EXPECT_EQ(window->ActiveFileName, QStringLiteral("/t/new.qvr"));
}

TEST_F(MainWindowTest, ClosingAModifiedReportAsksAndOnlyTheAnswerDecides)
{
    MarkFirstRunDone();
    struct Case
    {
        const char *name;
        QString fileName;
        bool modified;
        int answer;
        bool closes;
        bool asked;
    };
    // The first file name contains " *", the same characters that mark a modified report in the
    // caption, so the decision to ask must not rest on the caption. Its Cancel answer would keep
    // the window if the question came up after all.
    const Case cases[] = {
        {"unmodified closes unasked", QStringLiteral("/t/x *.qvr"), false, mrCancel, true, false},
        {"No closes without saving", QString(), true, mrNo, true, true},
        {"Cancel keeps it", QString(), true, mrCancel, false, true},
        {"Yes on an untitled one needs a name first", QString(), true, mrYes, false, true},
        {"a failing save keeps it", QStringLiteral("/missing/folder/r.qvr"), true, mrYes, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = Create();
        window->show();
        TXMLDocument document;
        // The document is a report with just a name, which keeps the setup the same for titled and
        // untitled cases. The file name alone decides whether a Yes can save directly.
        document.SetText(QStringLiteral("<jasperReport name=\"Report\"/>"));
        document.Activate();
        TQVReport *report = OpenDocument(c.fileName, &document);
        ASSERT_NE(report, nullptr);
        if (c.modified)
            MarkModified(report);
        QStringList asked;
        {
            test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
                asked << request.Text;
                return c.answer;
            });
            window->Action(QStringLiteral("acClose"))->trigger();
            // A closed window is deleted later through an event, and the test runs no event loop
            // at this point. The pending deletions are carried out here so that the tab count
            // below is final.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const bool failing = c.fileName.startsWith(QLatin1String("/missing/"));
        // Yes on an untitled report goes on to Save As, which a Yes does not confirm.
        const bool saveAs = c.fileName.isEmpty() && c.answer == mrYes;
        // The count adds the save question and one further modal where a Yes leads on: none for
        // the unmodified report, 1 for No or Cancel, and 2 for the failing save or the untitled
        // report.
        EXPECT_EQ(asked.size(), (c.asked ? 1 : 0) + (failing || saveAs ? 1 : 0))
            << asked.join(QLatin1Char('|')).toStdString();
        if (failing) {
            EXPECT_TRUE(asked.value(1).startsWith(QStringLiteral("Failed to save.\n\n")));
        }
        if (c.asked) {
            EXPECT_EQ(asked.value(0), QStringLiteral("\"%1\" was modified.\n\nDo you want to save it?")
                                          .arg(c.fileName.isEmpty() ? QString(UntitledReportName) : c.fileName));
        }
        // Tabs, the Close command and the tab strip must give the same answer about whether the
        // document is still there.
        EXPECT_EQ(window->Areas().Documents->tsMDITabs->count(), c.closes ? 0 : 1);
        EXPECT_EQ(window->Action(QStringLiteral("acClose"))->isEnabled(), !c.closes);
        EXPECT_EQ(window->Areas().Documents->pnlTabs->isVisible(), !c.closes);
        // The store of the next case starts empty.
        test::TScopedResponder no([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        // The window is destroyed while the responder above is still installed, so a question
        // about a modified report left open gets its answer.
        window.reset();
    }
}

// With the windows a, untitled and c, in that order, only the modified one asks. Cancel keeps that
// one and does not stop the run: c is closed before it and a after it, which leaves a single tab.
TEST_F(MainWindowTest, CloseAllClosesNewestFirstAndARefusalKeepsTheRestWorking)
{
    MarkFirstRunDone();
    auto window = Create();
    window->show();
    ASSERT_NE(OpenDocument(QStringLiteral("/t/a.qvr")), nullptr);
    TQVReport *untitled = OpenDocument(QString());
    ASSERT_NE(untitled, nullptr);
    MarkModified(untitled);
    ASSERT_NE(OpenDocument(QStringLiteral("/t/c.qvr")), nullptr);
    {
        test::TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return mrCancel; });
        window->Action(QStringLiteral("acCloseAll"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(window->Areas().Documents->tsMDITabs->count(), 1);
    EXPECT_EQ(window->Areas().Documents->DocumentWindow(0)->widget(), untitled);
    EXPECT_TRUE(window->Action(QStringLiteral("acClose"))->isEnabled());
    EXPECT_TRUE(window->Areas().Documents->pnlTabs->isVisible());
    // The remaining tab is chosen and has to lead to its report, so the links between tab, window
    // and active report have survived the removal of both neighbours.
    window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    EXPECT_EQ(window->ActiveDocumentReport(), untitled);
    test::TScopedResponder no([](const TModalRequest &) -> std::optional<int> { return mrNo; });
    window.reset();
}

TEST_F(MainWindowTest, ArrangingHidesTheTabStripAndTheNextWindowOpensMaximisedAgain)
{
    MarkFirstRunDone();
    auto window = Create();
    window->show();
    // A fixed size gives the document area enough room for two windows side by side or one above
    // the other.
    window->resize(1000, 800);
    for (const QString &name : {QStringLiteral("/t/a.qvr"), QStringLiteral("/t/b.qvr")})
        ASSERT_NE(OpenDocument(name), nullptr);
    const QRect area = window->Areas().Documents->mdiArea->viewport()->rect();
    struct Case
    {
        const char *action;
        bool sideBySide;
    };
    // Horizontal tiling puts the windows one above the other at full width, and vertical tiling
    // puts them side by side at full height.
    for (const Case &c : {Case{"acTileHorizontal", false}, Case{"acTileVertical", true}}) {
        SCOPED_TRACE(c.action);
        window->Action(QLatin1String(c.action))->trigger();
        // Tiled windows are no longer maximised and can be reached directly, so the tab strip is
        // not needed and gives its space away.
        EXPECT_FALSE(window->Areas().Documents->pnlTabs->isVisible());
        const QRect a = window->Areas().Documents->DocumentWindow(0)->geometry();
        const QRect b = window->Areas().Documents->DocumentWindow(1)->geometry();
        EXPECT_FALSE(a.intersects(b));
        EXPECT_EQ(c.sideBySide ? a.height() : a.width(), c.sideBySide ? area.height() : area.width());
        // The two sizes must add up to the whole area exactly. With an odd width such as 999, one
        // window has to take the extra pixel, for example 499 + 500.
        EXPECT_EQ(c.sideBySide ? a.width() + b.width() : a.height() + b.height(),
                  c.sideBySide ? area.width() : area.height());
    }
    window->Action(QStringLiteral("acCascade"))->trigger();
    EXPECT_FALSE(window->Areas().Documents->pnlTabs->isVisible());
    EXPECT_EQ(window->Areas().Documents->TabsMode, 2);
    // Opening another document ends the arrangement: the new window is maximised and the tab strip
    // comes back with it.
    ASSERT_NE(OpenDocument(QStringLiteral("/t/c.qvr")), nullptr);
    EXPECT_TRUE(window->Areas().Documents->mdiArea->currentSubWindow()->isMaximized());
    EXPECT_TRUE(window->Areas().Documents->pnlTabs->isVisible());
}
