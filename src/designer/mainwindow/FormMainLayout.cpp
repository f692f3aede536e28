// The main window's commands, document area, toolbars, panels, menus and
// colour pickers, as its creation makes them.

#include "FormMain.h"

#include "FormHelp.h"
#include "FormPreferences.h"
#include "FormPreviewReport.h"
#include "FormSearch.h"
#include "FormSplashAboutScreen.h"
#include "Handles.h"
#include "OKDialog.h"
#include "PopulateTables.h"
#include "RSSettingUtils.h"
#include "TBCommandCustomizer.h"
#include "u_AlignmentCommands.h"
#include "u_Application.h"
#include "u_CommandCustomizing.h"
#include "u_CommandNames.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_ElementInsertion.h"
#include "u_ExceptionGrabber.h"
#include "u_FindCommands.h"
#include "u_FontUtils.h"
#include "u_FormattingCommands.h"
#include "u_HandOverReceiver.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_MenuImages.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_ProgramStart.h"
#include "u_PropertyEditing.h"
#include "u_PropertyInspector.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVMLHighlighter.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPanels.h"
#include "u_ReportPropertyEditors.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Shortcut.h"
#include "u_Text.h"
#include "u_ToolbarNames.h"
#include "u_ToolbarParts.h"
#include "u_WizardFiles.h"
#include "u_XMLDocument.h"
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qv {

// Builds one command from its table row and leaves it disabled, listed in alMain and attached to
// the window. CreateActions calls it once for each row. Properties, shortcuts, hint and image are
// set before the action is listed, so whoever reads alMain finds a complete command.
QAction *TfrmQVReportBuilder::AddAction(const char *name, const char *category, const char *caption,
                                        const QKeySequence &shortcut, int image, QKeySequence::StandardKey standard)
{
    // The window is the parent, so it owns the action and deletes it with itself. Menus and
    // toolbars that show the action only borrow it.
    auto *action = Named(new QAction(QString::fromUtf8(caption), this), name);
    // Held as a dynamic property because QAction has no field for a category. Readers must ask for
    // it by this exact key.
    action->setProperty("category", QString::fromLatin1(category));
    QList<QKeySequence> keys;
    // A row without a shortcut gives an empty sequence. It is skipped so that it can't take the
    // first place, which Qt treats as the primary shortcut.
    if (!shortcut.isEmpty())
        keys << shortcut;
    // UnknownKey has no bindings, so rows that leave the standard key out add nothing here. For
    // acRedo the list starts with Ctrl+Shift+Z, and where the platform binds Ctrl+Y to Redo that
    // key follows. For acNew, Ctrl+N is already in the list and is not added a second time.
    for (const QKeySequence &key : QKeySequence::keyBindings(standard))
        if (!keys.contains(key))
            keys << key;
    // QAction::shortcut() returns the first entry of this list, so the order built above decides
    // which key counts as the command's own.
    action->setShortcuts(keys);
    // The hint is the caption without its mnemonic marks: "Cu&t" gives "Cut". CreateActions
    // replaces it afterwards for a few commands, and a later change of the caption does not update
    // it.
    QString hint = action->text();
    hint.remove(QLatin1Char('&'));
    action->setStatusTip(hint);
    SetActionImage(action, image);
    // Every command waits for the unit that carries it out.
    action->setEnabled(false);
    // The position in alMain is the creation order that Actions() promises, so the order of the
    // rows in CreateActions is visible to its readers.
    alMain.Add(action);
    // Attaching the action to the window itself lets its shortcut work even when no menu or
    // toolbar holds it, as with acPageUp and acPageDown.
    addAction(action);
    return action;
}

// The icon and the "imageIndex" property are set together and must stay in step: the icon is what
// is drawn, the number is what other code reads back. Change an image through this method, not
// through setIcon alone. ilMenuSmall must exist before the first call.
void TfrmQVReportBuilder::SetActionImage(QAction *action, int image)
{
    action->setIcon(ilMenuSmall->Icon(image));
    action->setProperty("imageIndex", image);
}

// Makes the commands in a fixed order: all rows first, then visibility, hints, groups and check
// marks, and last the handlers. The later steps fetch actions by name through Action(), so a
// command must have its row in the table before any of them mentions it.
void TfrmQVReportBuilder::CreateActions()
{
    // One command as AddAction takes it. The members are filled by position, so their order here
    // must match the order of the values in each row. A row may stop after the image, because the
    // standard key has a default.
    struct TRow
    {
        // The key by which Action() is asked for the command later in this method and in the
        // menus, so it must be unique in the table.
        const char *Name;
        // Stored as the "category" property. It doesn't decide the menu: acFind has "Search" here
        // but stands in the Edit menu.
        const char *Category;
        // A single "&" marks the mnemonic letter and "&&" shows a real ampersand, as in "Label &&
        // Field". The "%s" of acCloseAllExcept and acRevertToSaved is put into the action as it
        // stands; nothing in AddAction replaces it.
        const char *Caption;
        // Written as {} when the command has no key of its own; AddAction then uses only the
        // platform's bindings, if there are any.
        QKeySequence Shortcut;
        // Passed to SetActionImage, which uses it both to pick the icon from ilMenuSmall and as
        // the stored "imageIndex".
        int Image;
        // The platform's keys of the same command, after the shortcut.
        QKeySequence::StandardKey Standard = QKeySequence::UnknownKey;
    };
    // A key must belong to only one visible, enabled action of the window, since Qt treats a
    // doubled shortcut as ambiguous and triggers neither action. Check the platform's bindings
    // too: where Ctrl+F4 is bound to Close, acClose receives it through its standard key, and
    // acHiddenClose, which also names it, doesn't compete only because it is made invisible below.
    const TRow rows[] = {
        {CommandName::acNew, "File", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), miNew, QKeySequence::New},
        {CommandName::acOpen, "File", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), miOpen, QKeySequence::Open},
        {CommandName::acReloadReport, "File", "Re&load Active Report from Disk", {}, miReload},
        {CommandName::acSave, "File", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), miSave, QKeySequence::Save},
        {CommandName::acSaveAs, "File", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), miSaveAs,
         QKeySequence::SaveAs},
        {CommandName::acClose, "File", "&Close Active Report", QKeySequence(Qt::CTRL | Qt::Key_W), miClose,
         QKeySequence::Close},
        {CommandName::acHiddenClose, "File", "Hidden Close", QKeySequence(Qt::CTRL | Qt::Key_F4), miNone},
        {CommandName::acCloseAll, "File", "Close A&ll", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), miCloseAll},
        {CommandName::acPreview, "File", "&Preview", QKeySequence(Qt::Key_F12), miPreview},
        {CommandName::acPublish, "File", "Co&de Snippet", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12),
         miCodeSnippet},
        {CommandName::acClearRecent, "File", "Clear Recent Files", {}, miNone},
        {CommandName::acExit, "File", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), miExit, QKeySequence::Quit},
        {CommandName::acFileTabCloseFile, "FileTabs", "File Tab Close File", {}, miNone},
        {CommandName::acCloseAllExcept, "FileTabs", "Close All Files except %s", {}, miNone},
        {CommandName::acRevertToSaved, "FileTabs", "&Reload %s from disk", {}, miNone},
        {CommandName::acCut, "Edit", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), miCut, QKeySequence::Cut},
        {CommandName::acCopy, "Edit", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), miCopy, QKeySequence::Copy},
        {CommandName::acPaste, "Edit", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), miPaste, QKeySequence::Paste},
        {CommandName::acPasteOnBand, "Edit", "&Paste", {}, miPaste},
        {CommandName::acDuplicate, "Edit", "&Duplicate", QKeySequence(Qt::CTRL | Qt::Key_D), miDuplicate},
        {CommandName::acDeleteObject, "Edit", "Delete Object", {}, miDelete},
        {CommandName::acUndo, "Edit", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), miUndo, QKeySequence::Undo},
        {CommandName::acRedo, "Edit", "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), miRedo,
         QKeySequence::Redo},
        {CommandName::acSelectAll, "Edit", "Select All on Current Band", QKeySequence(Qt::CTRL | Qt::Key_A),
         miSelectAll, QKeySequence::SelectAll},
        {CommandName::acFind, "Search", "&Find ...", QKeySequence(Qt::CTRL | Qt::Key_F), miFind, QKeySequence::Find},
        {CommandName::acPVXServer, "Edit", "Confi&gure PVX Servers...", {}, miServers},
        {CommandName::acPreferences, "Edit", "P&references...", {}, miPreferences, QKeySequence::Preferences},
        {CommandName::acCustomize, "Edit", "Customi&ze...", {}, miCustomize},
        {CommandName::acInsertImage, "Insert", "&Image", {}, miNone},
        {CommandName::acInsertRectangle, "Insert", "&Rectangle", {}, miNone},
        {CommandName::acInsertLabel, "Insert", "&Label", {}, miNone},
        {CommandName::acInsertElipse, "Insert", "&Ellipse", {}, miNone},
        {CommandName::acInsertField, "Insert", "&Field", {}, miNone},
        {CommandName::acInsertLine, "Insert", "Li&ne", {}, miNone},
        {CommandName::acInsertSubReport, "Insert", "&Subreport", {}, miNone},
        {CommandName::acInsertGraph, "Insert", "&Chart", {}, miNone},
        {CommandName::acInsertPageBreak, "Insert", "Page &Break", {}, miNone},
        {CommandName::acInsertDynamicArea, "Insert", "Dynamic Area", {}, miNone},
        {CommandName::acInsertContainer, "Insert", "Container", {}, miNone},
        {CommandName::acInsertCrossTab, "Insert", "Crosstab", {}, miNone},
        {CommandName::acQuickCurrentDate, "Insert", "&Current Date", {}, miNone},
        {CommandName::acQuickPageXofY, "Insert", "&Page X of Y",
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_H), miNone},
        {CommandName::acQuickPageX, "Insert", "Page &X", {}, miNone},
        // The platform's stored zoom keys: Ctrl with "-" and with "=" (the
        // key that gives "+" with Shift).
        {CommandName::acZoomOut, "View", "Zoom &Out", ShortcutToKeySequence(scCtrl | 0xBD), miZoomOut},
        {CommandName::acZoomIn, "View", "Zoom &In", ShortcutToKeySequence(scCtrl | 0xBB), miZoomIn},
        {CommandName::acZoom1, "View", "100%", QKeySequence(Qt::CTRL | Qt::Key_1), miZoom1},
        {CommandName::acZoom2, "View", "200%", QKeySequence(Qt::CTRL | Qt::Key_2), miZoom2},
        {CommandName::acZoom4, "View", "400%", QKeySequence(Qt::CTRL | Qt::Key_4), miZoom4},
        {CommandName::acPageUp, "Hidden", "Page Up", QKeySequence(Qt::Key_PageUp), miNone},
        {CommandName::acPageDown, "Hidden", "Page Down", QKeySequence(Qt::Key_PageDown), miNone},
        {CommandName::acSkinDotNET, "View", "Microsoft .NET", {}, miNone},
        {CommandName::acSkinOffice11, "View", "Microsoft Office 11", {}, miNone},
        {CommandName::acSkinTessmark, "View", "Tessmark", {}, miNone},
        {CommandName::acSkinOfficeXP, "View", "Microsoft Office XP", {}, miNone},
        {CommandName::acAlignment, "Alignment", "Alignment", {}, miNone},
        {CommandName::acAlignToStage, "Alignment", "&Align to Band", {}, miAlignToBand},
        {CommandName::acBringToFront, "Modify", "Bring to &Front", {}, miBringToFront},
        {CommandName::acSendToBack, "Modify", "Send to &Back", {}, miSendToBack},
        {CommandName::acBringForward1, "Modify", "Bring For&ward", {}, miBringForward},
        {CommandName::acSendBack1, "Modify", "Send Bac&kward", {}, miSendBackward},
        {CommandName::acZOrder, "Modify", "Adjust &Z-Order...", {}, miZOrder},
        {CommandName::acGroup, "Modify", "&Group", QKeySequence(Qt::CTRL | Qt::Key_G), miGroup},
        {CommandName::acUngroup, "Modify", "&Ungroup", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), miUngroup},
        {CommandName::acLockUnlock, "Modify", "&Lock", {}, miLock},
        {CommandName::acElementProperties, "Modify", "Pr&operties", QKeySequence(Qt::ALT | Qt::Key_Return),
         miElementProperties},
        {CommandName::acBandProperties, "Modify", "B&and Properties", {}, miBandProperties},
        {CommandName::acGroupManagement, "Report", "&Group Management...", {}, miGroupManagement},
        {CommandName::acReportProperties, "Report", "&Report Properties...", {}, miReportProperties},
        {CommandName::acReportQuery, "Report", "Report &Query...", {}, miQuery},
        {CommandName::acReportFunctions, "Report", "Report &Functions...", {}, miReportFunctions},
        {CommandName::acRerunReportWizard, "Report", "Report &Wizard for this report", {}, miWizard},
        {CommandName::acPageBreakHeader, "Report", "Page Break after Report Header", {}, miNone},
        {CommandName::acPageBreakFooter, "Report", "Page Break before Report Footer", {}, miNone},
        {CommandName::acFieldAdd, "Fields", "Add &Query Field", {}, miAdd},
        {CommandName::acFieldEdit, "Fields", "&Edit Query Field", {}, miEdit},
        {CommandName::acFieldDelete, "Fields", "&Delete Query Field", {}, miRemove},
        {CommandName::acVariableAdd, "Variables", "Add &Calculated Field", {}, miAdd},
        {CommandName::acVariableEdit, "Variables", "&Edit Calculated Field", {}, miEdit},
        {CommandName::acVariableDelete, "Variables", "&Delete Calculated Field", {}, miRemove},
        {CommandName::acParameterAdd, "Parameters", "Add &Parameter", {}, miAdd},
        {CommandName::acParameterEdit, "Parameters", "&Edit Parameter", {}, miEdit},
        {CommandName::acParameterDelete, "Parameters", "&Delete Parameter", {}, miRemove},
        {CommandName::acGroupOnThisField, "Fields", "&Group on this field", {}, miGroupManagement},
        {CommandName::acDragLabel, "Fields", "Label", {}, miOptionOff},
        {CommandName::acDragField, "Fields", "Field", {}, miOptionOn},
        {CommandName::acDragBoth, "Fields", "Label && Field", {}, miOptionOff},
        {CommandName::acFontsAdd, "Styles", "&Add Report Style", {}, miAdd},
        {CommandName::acFontsEdit, "Styles", "&Edit Report Style", {}, miEdit},
        {CommandName::acFontsDelete, "Styles", "&Delete Report Style", {}, miRemove},
        {CommandName::acImportStyle, "Styles", "Import Styles", {}, miImport},
        {CommandName::acExportStyle, "Styles", "Export Styles", {}, miExport},
        {CommandName::acSelectPropertiesInspector, "Window", "&Properties Inspector", {}, miInspector},
        {CommandName::acSelectFieldsAndParams, "Window", "&Fields and Parameters", {}, miFieldsPanel},
        {CommandName::acSelectTextStyles, "Window", "&Report Styles", {}, miStyles},
        {CommandName::acSelectElements, "Window", "Select Elements", QKeySequence(Qt::ALT | Qt::Key_L),
         miSelectElements},
        {CommandName::acCascade, "Window", "&Cascade", {}, miCascade},
        {CommandName::acTileHorizontal, "Window", "Tile &Horizontally", {}, miTileHorizontal},
        {CommandName::acTileVertical, "Window", "Tile &Vertically", {}, miTileVertical},
        {CommandName::acPropertiesAlphabetical,
         "Inspector",
         "Sort Properties Inspector Alphabetically",
         {},
         miSortAlphabetical},
        {CommandName::acPropertiesGrouped, "Inspector", "Sort Properties Inspector into Groups", {}, miSortGrouped},
        {CommandName::acFontBold, "Format", "&Bold", QKeySequence(Qt::CTRL | Qt::Key_B), miBold, QKeySequence::Bold},
        {CommandName::acFontItalic, "Format", "&Italic", QKeySequence(Qt::CTRL | Qt::Key_I), miItalic,
         QKeySequence::Italic},
        {CommandName::acFontUnderline, "Format", "&Underline", QKeySequence(Qt::CTRL | Qt::Key_U), miUnderline,
         QKeySequence::Underline},
        {CommandName::acFontStrikethrough, "Format", "&Strikethrough", {}, miStrikethrough},
        {CommandName::acJustifyLeft, "Format", "&Left Justify", QKeySequence(Qt::CTRL | Qt::Key_L), miJustifyLeft},
        {CommandName::acJustifyCenter, "Format", "&Center", QKeySequence(Qt::CTRL | Qt::Key_E), miJustifyCenter},
        {CommandName::acJustifyRight, "Format", "&Right Justify", QKeySequence(Qt::CTRL | Qt::Key_R), miJustifyRight},
        {CommandName::acJustifyFull, "Format", "&Justify", QKeySequence(Qt::CTRL | Qt::Key_J), miJustifyFull},
        {CommandName::acForeColor, "Tools", "&Font Color", {}, miFontColor},
        {CommandName::acBackColor, "Tools", "&Background Color", {}, miBackColor},
        {CommandName::acTransparent, "Format", "Transparent", {}, miTransparent},
        {CommandName::acToolSelection, "Toolbox", "Select Pointer", {}, miNone},
        {CommandName::acToolImage, "Toolbox", "Image", {}, miNone},
        {CommandName::acToolRectangle, "Toolbox", "Rectangle", {}, miNone},
        {CommandName::acToolStaticText, "Toolbox", "Label", {}, miNone},
        {CommandName::acToolElipse, "Toolbox", "Ellipse", {}, miNone},
        {CommandName::acToolText, "Toolbox", "Field", {}, miNone},
        {CommandName::acToolLine, "Toolbox", "Line", {}, miNone},
        {CommandName::acToolSubReport, "Toolbox", "Subreport", {}, miNone},
        {CommandName::acToolGraph, "Toolbox", "Chart", {}, miNone},
        {CommandName::acToolPageBreak, "Toolbox", "Page Break", {}, miNone},
        {CommandName::acToolDynamicArea, "Toolbox", "Dynamic Area", {}, miNone},
        {CommandName::acToolContainer, "Toolbox", "Container", {}, miNone},
        {CommandName::acToolCrossTab, "Toolbox", "Crosstab", {}, miNone},
        {CommandName::acPopupChartWizard, "Popup", "C&hart Wizard...", {}, miChartWizard},
        {CommandName::acPopupSubReport, "Popup", "&Edit Subreport", {}, miEditSubreport},
        {CommandName::acPopupExpressionBuilder, "Popup", "&Expression Builder...",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), miExpressionBuilder},
        {CommandName::acPopupEditText, "Popup", "&Edit Text...", QKeySequence(Qt::Key_F2), miEditText},
        {CommandName::acHelp, "Help", "&Help", QKeySequence(Qt::Key_F1), miHelp, QKeySequence::HelpContents},
        {CommandName::acHelpQuickStart, "Help", "&Quick Start", {}, miNone},
        {CommandName::acHelpFirstReport, "Help", "&Creating Your First Report", {}, miNone},
        {CommandName::acHelpAbout, "Help", "&About", {}, miAbout},
        {CommandName::acThrowError, "", "Throw Error", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_BracketRight), miNone},
    };
    // Runs in table order, which becomes the order of alMain. After this loop every command exists
    // and is disabled, and none is checkable yet.
    for (const TRow &row : rows)
        AddAction(row.Name, row.Category, row.Caption, row.Shortcut, row.Image, row.Standard);

    // The page commands stay visible, in no menu or toolbar: a hidden action
    // takes no shortcut.
    for (const char *hidden : {CommandName::acHiddenClose, CommandName::acSkinOfficeXP, CommandName::acPopupChartWizard,
                               CommandName::acInsertDynamicArea, CommandName::acInsertContainer,
                               CommandName::acInsertCrossTab, CommandName::acAlignment})
        Action(QLatin1String(hidden))->setVisible(false);
    // These six hints replace the ones AddAction derived from the captions, so they must come
    // after the loop. For acImportStyle the derived "Import Styles" becomes "Import Report
    // Styles", while the caption stays as it was.
    Action(CommandName::acPasteOnBand)->setStatusTip(QStringLiteral("Paste (Ctrl+V)"));
    Action(CommandName::acRerunReportWizard)->setStatusTip(QStringLiteral("(Re)-Run Report Wizard..."));
    Action(CommandName::acImportStyle)->setStatusTip(QStringLiteral("Import Report Styles"));
    Action(CommandName::acExportStyle)->setStatusTip(QStringLiteral("Export Report Styles"));
    Action(CommandName::acPropertiesAlphabetical)->setStatusTip(QStringLiteral("Sort Alphabetically"));
    Action(CommandName::acPropertiesGrouped)->setStatusTip(QStringLiteral("Sort into Groups"));

    // Makes the named actions checkable and puts them into one group in which checking one
    // unchecks the others. The window owns the group. It is returned so that the caller can loosen
    // its policy or keep it, as is done for the justify commands and the skins.
    auto exclusive = [this](std::initializer_list<const char *> names) {
        auto *group = new QActionGroup(this);
        for (const char *name : names) {
            QAction *action = Action(QLatin1String(name));
            // Needed before any setChecked call on these actions, since only a checkable action
            // can be checked.
            action->setCheckable(true);
            group->addAction(action);
        }
        return group;
    };
    exclusive({CommandName::acPropertiesAlphabetical, CommandName::acPropertiesGrouped});
    // Sets the starting choice. setChecked emits toggled but not triggered, so handlers bound to
    // triggered do not run for it.
    Action(CommandName::acPropertiesGrouped)->setChecked(true);
    exclusive({CommandName::acDragLabel, CommandName::acDragField, CommandName::acDragBoth});
    // The table gives acDragField miOptionOn and the other two miOptionOff, which matches this
    // starting choice. If the default moves to another command, the images in the table have to
    // move with it.
    Action(CommandName::acDragField)->setChecked(true);
    // ExclusiveOptional allows at most one checked action but also none: clicking the checked one
    // clears it. Under the default policy a justification, once checked, could only be exchanged
    // for another. None of the four is checked at the start.
    exclusive({CommandName::acJustifyLeft, CommandName::acJustifyCenter, CommandName::acJustifyRight,
               CommandName::acJustifyFull})
        ->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Kept in a field because the handlers below are connected by walking this group.
    // acSkinOfficeXP belongs to it although it is invisible, so it would take part in the
    // exclusion as soon as it was shown.
    m_skins = exclusive({CommandName::acSkinDotNET, CommandName::acSkinOffice11, CommandName::acSkinTessmark,
                         CommandName::acSkinOfficeXP});
    // Only marks the skin as chosen and does not apply it: ApplySkin is bound to triggered, which
    // setChecked does not emit, and the connection is made further down anyway.
    Action(CommandName::acSkinOffice11)->setChecked(true);
    // These toggles are in no group, so they hold their states independently: bold and italic can
    // both be checked at once.
    for (const char *name : {CommandName::acFontBold, CommandName::acFontItalic, CommandName::acFontUnderline,
                             CommandName::acFontStrikethrough, CommandName::acTransparent, CommandName::acAlignToStage,
                             CommandName::acPageBreakHeader, CommandName::acPageBreakFooter, CommandName::acLockUnlock})
        Action(QLatin1String(name))->setCheckable(true);

    // The commands this window carries out itself.
    auto enable = [this](const char *name, std::function<void()> handler) {
        // Undoes the disabling done by AddAction. Use it only for commands that are available
        // whether or not a report is open; the others are connected with ConnectCommand alone and
        // stay disabled until other code enables them.
        ConnectCommand(name, std::move(handler))->setEnabled(true);
    };
    // Goes through close() and thus closeEvent, so the window can still refuse. Quitting the
    // application directly here would leave that check to chance.
    enable(CommandName::acExit, [this] { close(); });
    enable(CommandName::acHelp, [] { TApplication::HelpContext(1); });
    enable(CommandName::acHelpQuickStart, [] { TApplication::HelpContext(2); });
    enable(CommandName::acHelpFirstReport, [] { TApplication::HelpContext(15); });
    enable(CommandName::acHelpAbout, [] { ShowAboutBox(); });
    enable(CommandName::acPreferences, [this] { acPreferencesExecute(); });
    // Connected but not enabled, so the command keeps the disabled state from AddAction at first,
    // and its toolbar button and menu entry are grey with it.
    ConnectCommand(CommandName::acPreview, [this] { acPreviewExecute(*this); });
    // Enabled while a report is open.
    ConnectCommand(CommandName::acPublish, [this] { acPublishExecute(); });
    // Uses the group and not a second list of names, so a skin added to the exclusive call above
    // is connected without further work here.
    for (QAction *skin : m_skins->actions()) {
        // AddAction left each skin disabled. Enabling the invisible one as well does not make it
        // appear.
        skin->setEnabled(true);
        // The skin pointer is captured by value because the loop variable changes with each round.
        // The window is the receiver, so the connection ends with it.
        connect(skin, &QAction::triggered, this, Guarded(this, [this, skin] { ApplySkin(skin); }));
    }
    enable(CommandName::acThrowError, [] {
        // The switch counts only as the first argument and only in this exact spelling. With
        // "-allowThrowError" in second place, or with no arguments at all, the command does
        // nothing.
        const QStringList arguments = ProgramArguments();
        if (!arguments.isEmpty() && arguments.first() == QLatin1String("-allowThrowError"))
            throw std::runtime_error("Throw Error here");
    });
    // The colour pickers carry out the colour commands.
    for (const char *name : {CommandName::acForeColor, CommandName::acBackColor})
        connect(Action(QLatin1String(name)), &QAction::triggered, this, [] {});
}

// Places the toolbars in the order of the calls, in two rows: file, edit, toolbox and position
// above, formatting and alignment below. It dereferences the Insertion, Alignment, Formatting and
// Panels areas, so CreateAreas must have run before.
void TfrmQVReportBuilder::CreateToolbars()
{
    // Gives each toolbar the same icon size and docks it at the top, after those already there.
    // Toolbars made by the areas go through it too, so a common setting belongs here. It returns
    // its argument so that calls can be nested.
    auto place = [this](QToolBar *toolbar) {
        toolbar->setIconSize(QSize(16, 16));
        NameToolbarExtension(*toolbar);
        addToolBar(Qt::TopToolBarArea, toolbar);
        return toolbar;
    };
    // Holds place by reference, which is sound because both lambdas are used only while this
    // method runs.
    auto makeToolbar = [this, &place](const char *name, const char *caption) {
        return place(Named(new QToolBar(QString::fromUtf8(caption), this), name));
    };

    tbFile = makeToolbar("tbFile", "File");
    AddToolbarCommands(tbFile, *this,
                       {CommandName::acNew, CommandName::acOpen, CommandName::acSave, nullptr, CommandName::acPreview,
                        CommandName::acPublish});
    tbEdit = makeToolbar("tbEdit", "Edit");
    AddToolbarCommands(tbEdit, *this,
                       {CommandName::acCut, CommandName::acCopy, CommandName::acPaste, CommandName::acDuplicate,
                        CommandName::acDeleteObject, nullptr, CommandName::acUndo, CommandName::acRedo, nullptr,
                        CommandName::acFind});

    // Element insertion fills the toolbox toolbar with its palette.
    place(m_areas.Insertion->CreateToolbar(this));
    // The last toolbar of the first row; the break after it applies to whatever is added next.
    place(m_areas.Alignment->CreatePositionToolbar(this));
    addToolBarBreak(Qt::TopToolBarArea);
    // The order of these three steps matters: CreateStyleBox takes the toolbar, so that must
    // exist, and FillToolbar runs only once the style box has been made.
    QToolBar *formatting = place(m_areas.Formatting->CreateToolbar(this));
    m_areas.Panels->CreateStyleBox(formatting);
    m_areas.Formatting->FillToolbar();
    place(m_areas.Alignment->CreateToolbar(this));
}

// Lays out the docks: the insertion panel on the left, the inspector on the right with fields and
// styles as tabs beneath it, and the find results at the bottom. The arrangement made here is the
// starting one; positions can change later.
void TfrmQVReportBuilder::CreatePanels()
{
    addDockWidget(Qt::LeftDockWidgetArea, m_areas.Insertion->CreatePanel(this));

    TPropertyInspector *inspector = m_areas.Inspector;
    QDockWidget *dpProperties = inspector->CreatePanel(this);
    addDockWidget(Qt::RightDockWidgetArea, dpProperties);
    // The three parts are asked of the inspector after its CreatePanel call and handed over as one
    // list: toolbar, element row, property tree.
    TReportPanels::SetPanelContent(dpProperties,
                                   {inspector->Toolbar(), inspector->ElementRow(), inspector->PropertyTree()});

    TReportPanels *panels = m_areas.Panels;
    panels->CreatePanels(this);
    addDockWidget(Qt::RightDockWidgetArea, panels->dpAllFields);
    addDockWidget(Qt::RightDockWidgetArea, panels->dpReportFonts);
    // Each panel's view is named after its panel.
    for (const auto &[view, panel] : {std::pair<QWidget *, QDockWidget *>{panels->vstAllFields, panels->dpAllFields},
                                      {panels->vstFonts, panels->dpReportFonts}})
        view->setAccessibleName(panel->windowTitle());
    // The split must come before the tabs are joined. It moves only dpAllFields under the
    // inspector; had dpReportFonts already been tabbed with it, that panel would not move along.
    splitDockWidget(dpProperties, panels->dpAllFields, Qt::Vertical);
    // Takes dpReportFonts from its own place on the right and stacks it with dpAllFields, so the
    // two share one area.
    tabifyDockWidget(panels->dpAllFields, panels->dpReportFonts);
    // tabifyDockWidget puts the second panel on top, so without this call the styles would be in
    // front and not the fields.
    panels->dpAllFields->raise();

    // The results tree is made when the panel first shows.
    QDockWidget *findResults = m_areas.Find->CreatePanel(this);
    // Docked although it is hidden at once, so the panel already has its place at the bottom when
    // it is first shown.
    addDockWidget(Qt::BottomDockWidgetArea, findResults);
    // An explicit hide is remembered by Qt, so the panel stays hidden when the main window is
    // shown with its other children.
    findResults->hide();
}

// Builds the menu bar from left to right in the order of the calls. Entries are looked up by
// command name, so CreateActions must have run, and several submenus come from the areas, so those
// must exist as well. Menus show the same QAction objects as the toolbars, so text, check mark and
// enabled state are shared.
void TfrmQVReportBuilder::CreateMenus()
{
    // QMainWindow makes an empty menu bar on the first call and returns the same one afterwards.
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("tbMenu"));
    // Makes a named menu, owned by its parent and appended to it at once, so the moment of the
    // call decides its position. The parent must be a QMenuBar or a QMenu: whatever is not a bar
    // is cast to QMenu without a check.
    auto menu = [](QWidget *parent, const char *name, const char *title) {
        auto *shown = Named(new QMenu(QString::fromUtf8(title), parent), name);
        if (auto *owner = qobject_cast<QMenuBar *>(parent))
            owner->addMenu(shown);
        else
            static_cast<QMenu *>(parent)->addMenu(shown);
        return shown;
    };
    // Appends commands in the given order; a null name stands for a separator. Submenus can't be
    // listed, which is why some menus below are filled in several calls.
    auto add = [this](QMenu *target, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (!name)
                target->addSeparator();
            else
                target->addAction(Action(QLatin1String(name)));
        }
    };

    QMenu *file = menu(bar, "miFile", "&File");
    // Open is added alone because the recent-files submenu has to stand between it and Reload.
    add(file, {CommandName::acOpen});
    file->addMenu(m_areas.Files->CreateRecentFilesMenu(file));
    add(file, {CommandName::acReloadReport, nullptr, CommandName::acNew, CommandName::acSave, CommandName::acSaveAs,
               nullptr, CommandName::acClose, CommandName::acCloseAll, nullptr, CommandName::acPreview,
               CommandName::acPublish, nullptr, CommandName::acExit});

    QMenu *edit = menu(bar, "miEdit", "&Edit");
    add(edit, {CommandName::acCut, CommandName::acCopy, CommandName::acPaste, CommandName::acDuplicate,
               CommandName::acDeleteObject, nullptr, CommandName::acUndo, CommandName::acRedo, nullptr,
               CommandName::acSelectAll, CommandName::acFind, nullptr, CommandName::acPVXServer,
               CommandName::acPreferences, CommandName::acCustomize});

    QMenu *insert = menu(bar, "miInsert", "&Insert");
    // The Dynamic Area, Container and Crosstab entries are in the menu but not seen, because
    // CreateActions made their actions invisible; making an action visible is enough to show its
    // entry. The null at the end separates the submenu that follows.
    add(insert,
        {CommandName::acInsertImage, CommandName::acInsertRectangle, CommandName::acInsertLabel,
         CommandName::acInsertElipse, CommandName::acInsertField, CommandName::acInsertLine,
         CommandName::acInsertSubReport, CommandName::acInsertGraph, CommandName::acInsertPageBreak,
         CommandName::acInsertDynamicArea, CommandName::acInsertContainer, CommandName::acInsertCrossTab, nullptr});
    QMenu *quick = menu(insert, "miInsertQuickField", "Insert Quick Field");
    add(quick, {CommandName::acQuickCurrentDate, CommandName::acQuickPageXofY, CommandName::acQuickPageX});

    QMenu *view = menu(bar, "miView", "&View");
    add(view, {CommandName::acZoomOut, CommandName::acZoomIn});
    // Nested in the View menu because view is passed as the parent; passing bar would make it a
    // top-level menu.
    QMenu *magnification = menu(view, "miMagnification", "Magnification");
    add(magnification, {CommandName::acZoom1, CommandName::acZoom2, CommandName::acZoom4});
    view->addSeparator();
    view->addMenu(m_areas.Customizing->CreateToolbarsMenu(view));
    // Kept in a field and not in a local like the other menus, because it gets no entries here and
    // code outside this method needs to reach it.
    groupToolWindows = menu(view, "groupToolWindows", "Panels");

    QMenu *modify = menu(bar, "miModify", "&Modify");
    modify->addMenu(m_areas.Alignment->CreateMenu(modify));
    // Starts with a null name to set the commands apart from the alignment submenu added just
    // before.
    add(modify, {nullptr, CommandName::acBringToFront, CommandName::acSendToBack, CommandName::acBringForward1,
                 CommandName::acSendBack1, CommandName::acZOrder, nullptr, CommandName::acGroup, CommandName::acUngroup,
                 nullptr, CommandName::acElementProperties});

    QMenu *report = menu(bar, "miReport", "&Report");
    // The final null puts a separator between the page break toggles and the submenu added next.
    add(report, {CommandName::acGroupManagement, CommandName::acReportProperties, CommandName::acReportQuery,
                 CommandName::acReportFunctions, nullptr, CommandName::acRerunReportWizard, nullptr,
                 CommandName::acPageBreakHeader, CommandName::acPageBreakFooter, nullptr});
    QMenu *fields = menu(report, "miFieldsAndParameters", "Fields and Parameters");
    add(fields, {CommandName::acFieldAdd, CommandName::acFieldEdit, CommandName::acFieldDelete, nullptr,
                 CommandName::acVariableAdd, CommandName::acVariableEdit, CommandName::acVariableDelete, nullptr,
                 CommandName::acParameterAdd, CommandName::acParameterEdit, CommandName::acParameterDelete});

    QMenu *window = menu(bar, "miWindow", "&Window");
    add(window, {CommandName::acSelectPropertiesInspector, CommandName::acSelectFieldsAndParams,
                 CommandName::acSelectTextStyles, nullptr, CommandName::acCascade, CommandName::acTileHorizontal,
                 CommandName::acTileVertical});

    // Stands last on the bar only because it is added last; a new top-level menu belongs before
    // this line.
    QMenu *help = menu(bar, "miHelp", "&Help");
    add(help, {CommandName::acHelp, CommandName::acHelpQuickStart, CommandName::acHelpFirstReport, nullptr,
               CommandName::acHelpAbout});
}

} // namespace qv
