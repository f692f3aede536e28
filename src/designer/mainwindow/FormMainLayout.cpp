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
#include "u_Application.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_ExceptionGrabber.h"
#include "u_FontUtils.h"
#include "u_HandOverReceiver.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_MenuImages.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_ProgramStart.h"
#include "u_PropertyEditing.h"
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
#include "u_VirtualVCLDragTree.h"
#include "u_WizardFiles.h"
#include "u_XMLDocument.h"
#include "u_ZQColorPicker.h"
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStringListModel>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qv {

QAction *TfrmQVReportBuilder::AddAction(const char *name, const char *category, const char *caption,
                                        const QKeySequence &shortcut, int image, QKeySequence::StandardKey standard)
{
    auto *action = Named(new QAction(QString::fromUtf8(caption), this), name);
    action->setProperty("category", QString::fromLatin1(category));
    QList<QKeySequence> keys;
    if (!shortcut.isEmpty())
        keys << shortcut;
    for (const QKeySequence &key : QKeySequence::keyBindings(standard))
        if (!keys.contains(key))
            keys << key;
    action->setShortcuts(keys);
    QString hint = action->text();
    hint.remove(QLatin1Char('&'));
    action->setStatusTip(hint);
    SetActionImage(action, image);
    // Every command waits for the unit that carries it out.
    action->setEnabled(false);
    alMain.Add(action);
    addAction(action);
    return action;
}

void TfrmQVReportBuilder::SetActionImage(QAction *action, int image)
{
    action->setIcon(ilMenuSmall->Icon(image));
    action->setProperty("imageIndex", image);
}

void TfrmQVReportBuilder::CreateActions()
{
    struct TRow
    {
        const char *Name;
        const char *Category;
        const char *Caption;
        QKeySequence Shortcut;
        int Image;
        // The platform's keys of the same command, after the shortcut.
        QKeySequence::StandardKey Standard = QKeySequence::UnknownKey;
    };
    const TRow rows[] = {
        {"acNew", "File", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), miNew, QKeySequence::New},
        {"acOpen", "File", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), miOpen, QKeySequence::Open},
        {"acReloadReport", "File", "Re&load Active Report from Disk", {}, miReload},
        {"acSave", "File", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), miSave, QKeySequence::Save},
        {"acSaveAs", "File", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), miSaveAs,
         QKeySequence::SaveAs},
        {"acClose", "File", "&Close Active Report", QKeySequence(Qt::CTRL | Qt::Key_W), miClose, QKeySequence::Close},
        {"acHiddenClose", "File", "Hidden Close", QKeySequence(Qt::CTRL | Qt::Key_F4), miNone},
        {"acCloseAll", "File", "Close A&ll", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), miCloseAll},
        {"acPreview", "File", "&Preview", QKeySequence(Qt::Key_F12), miPreview},
        {"acPublish", "File", "Co&de Snippet", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), miCodeSnippet},
        {"acClearRecent", "File", "Clear Recent Files", {}, miNone},
        {"acExit", "File", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), miExit, QKeySequence::Quit},
        {"acFileTabCloseFile", "FileTabs", "File Tab Close File", {}, miNone},
        {"acCloseAllExcept", "FileTabs", "Close All Files except %s", {}, miNone},
        {"acRevertToSaved", "FileTabs", "&Reload %s from disk", {}, miNone},
        {"acCut", "Edit", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), miCut, QKeySequence::Cut},
        {"acCopy", "Edit", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), miCopy, QKeySequence::Copy},
        {"acPaste", "Edit", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), miPaste, QKeySequence::Paste},
        {"acPasteOnBand", "Edit", "&Paste", {}, miPaste},
        {"acDuplicate", "Edit", "&Duplicate", QKeySequence(Qt::CTRL | Qt::Key_D), miDuplicate},
        {"acDeleteObject", "Edit", "Delete Object", {}, miDelete},
        {"acUndo", "Edit", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), miUndo, QKeySequence::Undo},
        {"acRedo", "Edit", "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), miRedo, QKeySequence::Redo},
        {"acSelectAll", "Edit", "Select All on Current Band", QKeySequence(Qt::CTRL | Qt::Key_A), miSelectAll,
         QKeySequence::SelectAll},
        {"acFind", "Search", "&Find ...", QKeySequence(Qt::CTRL | Qt::Key_F), miFind, QKeySequence::Find},
        {"acPVXServer", "Edit", "Confi&gure PVX Servers...", {}, miServers},
        {"acPreferences", "Edit", "P&references...", {}, miPreferences, QKeySequence::Preferences},
        {"acCustomize", "Edit", "Customi&ze...", {}, miCustomize},
        {"acInsertImage", "Insert", "&Image", {}, miNone},
        {"acInsertRectangle", "Insert", "&Rectangle", {}, miNone},
        {"acInsertLabel", "Insert", "&Label", {}, miNone},
        {"acInsertElipse", "Insert", "&Ellipse", {}, miNone},
        {"acInsertField", "Insert", "&Field", {}, miNone},
        {"acInsertLine", "Insert", "Li&ne", {}, miNone},
        {"acInsertSubReport", "Insert", "&Subreport", {}, miNone},
        {"acInsertGraph", "Insert", "&Chart", {}, miNone},
        {"acInsertPageBreak", "Insert", "Page &Break", {}, miNone},
        {"acInsertDynamicArea", "Insert", "Dynamic Area", {}, miNone},
        {"acInsertContainer", "Insert", "Container", {}, miNone},
        {"acInsertCrossTab", "Insert", "Crosstab", {}, miNone},
        {"acQuickCurrentDate", "Insert", "&Current Date", {}, miNone},
        {"acQuickPageXofY", "Insert", "&Page X of Y", QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_H), miNone},
        {"acQuickPageX", "Insert", "Page &X", {}, miNone},
        // The platform's stored zoom keys: Ctrl with "-" and with "=" (the
        // key that gives "+" with Shift).
        {"acZoomOut", "View", "Zoom &Out", ShortcutToKeySequence(scCtrl | 0xBD), miZoomOut},
        {"acZoomIn", "View", "Zoom &In", ShortcutToKeySequence(scCtrl | 0xBB), miZoomIn},
        {"acZoom1", "View", "100%", QKeySequence(Qt::CTRL | Qt::Key_1), miZoom1},
        {"acZoom2", "View", "200%", QKeySequence(Qt::CTRL | Qt::Key_2), miZoom2},
        {"acZoom4", "View", "400%", QKeySequence(Qt::CTRL | Qt::Key_4), miZoom4},
        {"acPageUp", "Hidden", "Page Up", QKeySequence(Qt::Key_PageUp), miNone},
        {"acPageDown", "Hidden", "Page Down", QKeySequence(Qt::Key_PageDown), miNone},
        {"acSkinDotNET", "View", "Microsoft .NET", {}, miNone},
        {"acSkinOffice11", "View", "Microsoft Office 11", {}, miNone},
        {"acSkinTessmark", "View", "Tessmark", {}, miNone},
        {"acSkinOfficeXP", "View", "Microsoft Office XP", {}, miNone},
        {"acAlignment", "Alignment", "Alignment", {}, miNone},
        {"acAlignToStage", "Alignment", "&Align to Band", {}, miAlignToBand},
        {"acBringToFront", "Modify", "Bring to &Front", {}, miBringToFront},
        {"acSendToBack", "Modify", "Send to &Back", {}, miSendToBack},
        {"acBringForward1", "Modify", "Bring For&ward", {}, miBringForward},
        {"acSendBack1", "Modify", "Send Bac&kward", {}, miSendBackward},
        {"acZOrder", "Modify", "Adjust &Z-Order...", {}, miZOrder},
        {"acGroup", "Modify", "&Group", QKeySequence(Qt::CTRL | Qt::Key_G), miGroup},
        {"acUngroup", "Modify", "&Ungroup", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), miUngroup},
        {"acLockUnlock", "Modify", "&Lock", {}, miLock},
        {"acElementProperties", "Modify", "Pr&operties", QKeySequence(Qt::ALT | Qt::Key_Return), miElementProperties},
        {"acBandProperties", "Modify", "B&and Properties", {}, miBandProperties},
        {"acGroupManagement", "Report", "&Group Management...", {}, miGroupManagement},
        {"acReportProperties", "Report", "&Report Properties...", {}, miReportProperties},
        {"acReportQuery", "Report", "Report &Query...", {}, miQuery},
        {"acReportFunctions", "Report", "Report &Functions...", {}, miReportFunctions},
        {"acRerunReportWizard", "Report", "Report &Wizard for this report", {}, miWizard},
        {"acPageBreakHeader", "Report", "Page Break after Report Header", {}, miNone},
        {"acPageBreakFooter", "Report", "Page Break before Report Footer", {}, miNone},
        {"acFieldAdd", "Fields", "Add &Query Field", {}, miAdd},
        {"acFieldEdit", "Fields", "&Edit Query Field", {}, miEdit},
        {"acFieldDelete", "Fields", "&Delete Query Field", {}, miRemove},
        {"acVariableAdd", "Variables", "Add &Calculated Field", {}, miAdd},
        {"acVariableEdit", "Variables", "&Edit Calculated Field", {}, miEdit},
        {"acVariableDelete", "Variables", "&Delete Calculated Field", {}, miRemove},
        {"acParameterAdd", "Parameters", "Add &Parameter", {}, miAdd},
        {"acParameterEdit", "Parameters", "&Edit Parameter", {}, miEdit},
        {"acParameterDelete", "Parameters", "&Delete Parameter", {}, miRemove},
        {"acGroupOnThisField", "Fields", "&Group on this field", {}, miGroupManagement},
        {"acDragLabel", "Fields", "Label", {}, miOptionOff},
        {"acDragField", "Fields", "Field", {}, miOptionOn},
        {"acDragBoth", "Fields", "Label && Field", {}, miOptionOff},
        {"acFontsAdd", "Styles", "&Add Report Style", {}, miAdd},
        {"acFontsEdit", "Styles", "&Edit Report Style", {}, miEdit},
        {"acFontsDelete", "Styles", "&Delete Report Style", {}, miRemove},
        {"acImportStyle", "Styles", "Import Styles", {}, miImport},
        {"acExportStyle", "Styles", "Export Styles", {}, miExport},
        {"acSelectPropertiesInspector", "Window", "&Properties Inspector", {}, miInspector},
        {"acSelectFieldsAndParams", "Window", "&Fields and Parameters", {}, miFieldsPanel},
        {"acSelectTextStyles", "Window", "&Report Styles", {}, miStyles},
        {"acSelectElements", "Window", "Select Elements", QKeySequence(Qt::ALT | Qt::Key_L), miSelectElements},
        {"acCascade", "Window", "&Cascade", {}, miCascade},
        {"acTileHorizontal", "Window", "Tile &Horizontally", {}, miTileHorizontal},
        {"acTileVertical", "Window", "Tile &Vertically", {}, miTileVertical},
        {"acPropertiesAlphabetical", "Inspector", "Sort Properties Inspector Alphabetically", {}, miSortAlphabetical},
        {"acPropertiesGrouped", "Inspector", "Sort Properties Inspector into Groups", {}, miSortGrouped},
        {"acFontBold", "Format", "&Bold", QKeySequence(Qt::CTRL | Qt::Key_B), miBold, QKeySequence::Bold},
        {"acFontItalic", "Format", "&Italic", QKeySequence(Qt::CTRL | Qt::Key_I), miItalic, QKeySequence::Italic},
        {"acFontUnderline", "Format", "&Underline", QKeySequence(Qt::CTRL | Qt::Key_U), miUnderline,
         QKeySequence::Underline},
        {"acFontStrikethrough", "Format", "&Strikethrough", {}, miStrikethrough},
        {"acJustifyLeft", "Format", "&Left Justify", QKeySequence(Qt::CTRL | Qt::Key_L), miJustifyLeft},
        {"acJustifyCenter", "Format", "&Center", QKeySequence(Qt::CTRL | Qt::Key_E), miJustifyCenter},
        {"acJustifyRight", "Format", "&Right Justify", QKeySequence(Qt::CTRL | Qt::Key_R), miJustifyRight},
        {"acJustifyFull", "Format", "&Justify", QKeySequence(Qt::CTRL | Qt::Key_J), miJustifyFull},
        {"acForeColor", "Tools", "&Font Color", {}, miFontColor},
        {"acBackColor", "Tools", "&Background Color", {}, miBackColor},
        {"acTransparent", "Format", "Transparent", {}, miTransparent},
        {"acToolSelection", "Toolbox", "Select Pointer", {}, miNone},
        {"acToolImage", "Toolbox", "Image", {}, miNone},
        {"acToolRectangle", "Toolbox", "Rectangle", {}, miNone},
        {"acToolStaticText", "Toolbox", "Label", {}, miNone},
        {"acToolElipse", "Toolbox", "Ellipse", {}, miNone},
        {"acToolText", "Toolbox", "Field", {}, miNone},
        {"acToolLine", "Toolbox", "Line", {}, miNone},
        {"acToolSubReport", "Toolbox", "Subreport", {}, miNone},
        {"acToolGraph", "Toolbox", "Chart", {}, miNone},
        {"acToolPageBreak", "Toolbox", "Page Break", {}, miNone},
        {"acToolDynamicArea", "Toolbox", "Dynamic Area", {}, miNone},
        {"acToolContainer", "Toolbox", "Container", {}, miNone},
        {"acToolCrossTab", "Toolbox", "Crosstab", {}, miNone},
        {"acPopupChartWizard", "Popup", "C&hart Wizard...", {}, miChartWizard},
        {"acPopupSubReport", "Popup", "&Edit Subreport", {}, miEditSubreport},
        {"acPopupExpressionBuilder", "Popup", "&Expression Builder...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
         miExpressionBuilder},
        {"acPopupEditText", "Popup", "&Edit Text...", QKeySequence(Qt::Key_F2), miEditText},
        {"acHelp", "Help", "&Help", QKeySequence(Qt::Key_F1), miHelp, QKeySequence::HelpContents},
        {"acHelpQuickStart", "Help", "&Quick Start", {}, miNone},
        {"acHelpFirstReport", "Help", "&Creating Your First Report", {}, miNone},
        {"acHelpAbout", "Help", "&About", {}, miAbout},
        {"acThrowError", "", "Throw Error", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_BracketRight), miNone},
    };
    for (const TRow &row : rows)
        AddAction(row.Name, row.Category, row.Caption, row.Shortcut, row.Image, row.Standard);

    // The page commands stay visible, in no menu or toolbar: a hidden action
    // takes no shortcut.
    for (const char *hidden : {"acHiddenClose", "acSkinOfficeXP", "acPopupChartWizard", "acInsertDynamicArea",
                               "acInsertContainer", "acInsertCrossTab", "acAlignment"})
        Action(QLatin1String(hidden))->setVisible(false);
    Action(QStringLiteral("acPasteOnBand"))->setStatusTip(QStringLiteral("Paste (Ctrl+V)"));
    Action(QStringLiteral("acRerunReportWizard"))->setStatusTip(QStringLiteral("(Re)-Run Report Wizard..."));
    Action(QStringLiteral("acImportStyle"))->setStatusTip(QStringLiteral("Import Report Styles"));
    Action(QStringLiteral("acExportStyle"))->setStatusTip(QStringLiteral("Export Report Styles"));
    Action(QStringLiteral("acPropertiesAlphabetical"))->setStatusTip(QStringLiteral("Sort Alphabetically"));
    Action(QStringLiteral("acPropertiesGrouped"))->setStatusTip(QStringLiteral("Sort into Groups"));

    auto exclusive = [this](std::initializer_list<const char *> names) {
        auto *group = new QActionGroup(this);
        for (const char *name : names) {
            QAction *action = Action(QLatin1String(name));
            action->setCheckable(true);
            group->addAction(action);
        }
        return group;
    };
    exclusive({"acPropertiesAlphabetical", "acPropertiesGrouped"});
    Action(QStringLiteral("acPropertiesGrouped"))->setChecked(true);
    exclusive({"acDragLabel", "acDragField", "acDragBoth"});
    Action(QStringLiteral("acDragField"))->setChecked(true);
    exclusive({"acJustifyLeft", "acJustifyCenter", "acJustifyRight", "acJustifyFull"})
        ->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_skins = exclusive({"acSkinDotNET", "acSkinOffice11", "acSkinTessmark", "acSkinOfficeXP"});
    Action(QStringLiteral("acSkinOffice11"))->setChecked(true);
    for (const char *name : {"acFontBold", "acFontItalic", "acFontUnderline", "acFontStrikethrough", "acTransparent",
                             "acAlignToStage", "acPageBreakHeader", "acPageBreakFooter", "acLockUnlock"})
        Action(QLatin1String(name))->setCheckable(true);

    // The commands this window carries out itself.
    auto enable = [this](const char *name, std::function<void()> handler) {
        ConnectCommand(name, std::move(handler))->setEnabled(true);
    };
    enable("acExit", [this] { close(); });
    enable("acHelp", [] { TApplication::HelpContext(1); });
    enable("acHelpQuickStart", [] { TApplication::HelpContext(2); });
    enable("acHelpFirstReport", [] { TApplication::HelpContext(15); });
    enable("acHelpAbout", [] { ShowAboutBox(); });
    enable("acPreferences", [this] { acPreferencesExecute(); });
    ConnectCommand("acPreview", [this] { acPreviewExecute(*this); });
    // Enabled while a report is open.
    ConnectCommand("acPublish", [this] { acPublishExecute(); });
    for (QAction *skin : m_skins->actions()) {
        skin->setEnabled(true);
        connect(skin, &QAction::triggered, this, Guarded(this, [this, skin] { ApplySkin(skin); }));
    }
    enable("acThrowError", [] {
        const QStringList arguments = ProgramArguments();
        if (!arguments.isEmpty() && arguments.first() == QLatin1String("-allowThrowError"))
            throw std::runtime_error("Throw Error here");
    });
    // The colour pickers carry out the colour commands.
    for (const char *name : {"acForeColor", "acBackColor"})
        connect(Action(QLatin1String(name)), &QAction::triggered, this, [] {});
}

void TfrmQVReportBuilder::CreateDocumentArea()
{
    auto *central = Named(new QWidget(this), "pnlDocuments");
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTabs = Named(new QWidget(central), "pnlTabs");
    auto *tabsLayout = new QVBoxLayout(pnlTabs);
    tabsLayout->setContentsMargins(2, 2, 2, 0);
    tsMDITabs = Named(new QTabBar(pnlTabs), "tsMDITabs");
    tsMDITabs->setExpanding(false);
    tsMDITabs->setDocumentMode(true);
    tsMDITabs->setAccessibleName(QStringLiteral("Open Reports"));
    tabsLayout->addWidget(tsMDITabs);
    pnlTabs->hide();

    mdiArea = Named(new QMdiArea(central), "mdiArea");
    mdiArea->setViewMode(QMdiArea::SubWindowView);
    layout->addWidget(pnlTabs);
    layout->addWidget(mdiArea, 1);
    setCentralWidget(central);
}

void TfrmQVReportBuilder::CreateToolbars()
{
    auto makeToolbar = [this](const char *name, const char *caption) {
        auto *toolbar = Named(new QToolBar(QString::fromUtf8(caption), this), name);
        toolbar->setIconSize(QSize(16, 16));
        NameToolbarExtension(*toolbar);
        addToolBar(Qt::TopToolBarArea, toolbar);
        return toolbar;
    };
    auto add = [this](QToolBar *toolbar, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (!name)
                toolbar->addSeparator();
            else
                toolbar->addAction(Action(QLatin1String(name)));
        }
    };
    auto label = [](QToolBar *toolbar, const char *name, const char *text) {
        auto *shown = Named(new QLabel(QString::fromUtf8(text), toolbar), name);
        shown->setContentsMargins(4, 0, 4, 0);
        toolbar->addWidget(shown);
        return shown;
    };

    tbFile = makeToolbar("tbFile", "File");
    add(tbFile, {"acNew", "acOpen", "acSave", nullptr, "acPreview", "acPublish"});
    tbEdit = makeToolbar("tbEdit", "Edit");
    add(tbEdit, {"acCut", "acCopy", "acPaste", "acDuplicate", "acDeleteObject", nullptr, "acUndo", "acRedo", nullptr,
                 "acFind"});

    // Element insertion fills the toolbox toolbar with its palette.
    tbToolBoxPalette = makeToolbar("tbToolBoxPalette", "Toolbox");
    tbPosition = makeToolbar("tbPosition", "Position");
    label(tbPosition, "lblPosition", "Position");
    add(tbPosition, {"acLockUnlock"});
    addToolBarBreak(Qt::TopToolBarArea);
    tbFormatting = makeToolbar("tbFormatting", "Formatting");
    lblReportFont = label(tbFormatting, "lblReportFont", "Style:");
    auto combo = [this](const char *name, const char *hint, int width) {
        auto *box = Named(new TDeferredListCombo(tbFormatting), name);
        // Editable as setEditable makes it, less the drop-down list that
        // setEditable makes at once and the first drop-down makes here.
        auto *edit = new QLineEdit(box);
        edit->setPalette(box->palette());
        box->setLineEdit(edit);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setToolTip(QString::fromUtf8(hint));
        box->setAccessibleName(box->toolTip());
        box->setMinimumWidth(width);
        box->setEnabled(false);
        tbFormatting->addWidget(box);
        return box;
    };
    cbReportFont = combo("cbReportFont", "Report Font", 110);
    lblFontName = label(tbFormatting, "lblFontName", "Font:");
    cbFontName = combo("cbFontName", "Font Name", 125);
    cbFontSize = combo("cbFontSize", "Font Size", 40);
    cbFontSize->addItems(
        {"6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
    add(tbFormatting, {"acFontBold", "acFontItalic", "acFontUnderline", "acFontStrikethrough", nullptr, "acJustifyLeft",
                       "acJustifyCenter", "acJustifyRight", "acJustifyFull", nullptr});

    tbAlignment = makeToolbar("tbAlignment", "Align Palette");
    label(tbAlignment, "lblAlignment", "Alignment");
    label(tbAlignment, "lblAlignToBand", "Align to Band");
    add(tbAlignment, {"acAlignToStage"});
}

void TfrmQVReportBuilder::CreatePanels()
{
    auto makePanel = [this](const char *name, const char *caption, Qt::DockWidgetArea area) {
        auto *panel = Named(new QDockWidget(QString::fromUtf8(caption), this), name);
        panel->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                           QDockWidget::DockWidgetFloatable);
        addDockWidget(area, panel);
        return panel;
    };
    auto panelToolbar = [](QWidget *owner, const char *name, const char *caption) {
        auto *toolbar = Named(new QToolBar(QString::fromUtf8(caption), owner), name);
        toolbar->setIconSize(QSize(16, 16));
        toolbar->setMovable(false);
        NameToolbarExtension(*toolbar);
        return toolbar;
    };
    dpToolbox = makePanel("dpToolbox", "Toolbox", Qt::LeftDockWidgetArea);

    dpProperties = makePanel("dpProperties", "Properties", Qt::RightDockWidgetArea);
    tbPropertiesInspector = panelToolbar(dpProperties, "tbPropertiesInspector", "Properties Inspector");
    tbPropertiesInspector->addAction(Action(QStringLiteral("acPropertiesAlphabetical")));
    tbPropertiesInspector->addAction(Action(QStringLiteral("acPropertiesGrouped")));
    // The element list with its label on one row.
    auto *elementRow = new QWidget(dpProperties);
    auto *elementLayout = new QHBoxLayout(elementRow);
    elementLayout->setContentsMargins(0, 0, 0, 0);
    elementLayout->setSpacing(0);
    auto *elementLabel = Named(new QLabel(QStringLiteral(" Elements: "), elementRow), "lblPropertyItems");
    cbPropertyItems = Named(new TDeferredListCombo(elementRow), "cbPropertyItems");
    cbPropertyItems->setToolTip(QStringLiteral("Available Report Elements"));
    cbPropertyItems->setAccessibleName(cbPropertyItems->toolTip());
    cbPropertyItems->setEnabled(false);
    elementLabel->setBuddy(cbPropertyItems);
    elementLayout->addWidget(elementLabel);
    elementLayout->addWidget(cbPropertyItems, 1);
    vstProperties = Named(new TVTPropertyTree(dpProperties), "vstProperties");
    TReportPanels::SetPanelContent(dpProperties, {tbPropertiesInspector, elementRow, vstProperties});

    dpAllFields = makePanel("dpAllFields", "Fields and Parameters", Qt::RightDockWidgetArea);
    tbFieldsAndParams = panelToolbar(dpAllFields, "tbFieldsAndParams", "Fields and Parameters");
    for (const char *name : {"acFieldAdd", "acFieldEdit", "acFieldDelete"})
        tbFieldsAndParams->addAction(Action(QLatin1String(name)));
    tbFieldsAndParams->addSeparator();
    tbFieldsAndParams->addWidget(
        Named(new QLabel(QStringLiteral("Drag and Drop:"), tbFieldsAndParams), "lblDragAndDrop"));
    for (const char *name : {"acDragLabel", "acDragField", "acDragBoth"})
        tbFieldsAndParams->addAction(Action(QLatin1String(name)));
    vstAllFields = Named(new TVirtualVCLDragTree(dpAllFields), "vstAllFields");
    TReportPanels::SetPanelContent(dpAllFields, {tbFieldsAndParams, vstAllFields});

    dpReportFonts = makePanel("dpReportFonts", "Report Styles", Qt::RightDockWidgetArea);
    tbFonts = panelToolbar(dpReportFonts, "tbFonts", "Report Fonts");
    for (const char *name : {"acFontsAdd", "acFontsEdit", "acFontsDelete", "", "acImportStyle", "acExportStyle"}) {
        if (!*name)
            tbFonts->addSeparator();
        else
            tbFonts->addAction(Action(QLatin1String(name)));
    }
    vstFonts = Named(new TVTPropertyTree(dpReportFonts), "vstFonts");
    TReportPanels::SetPanelContent(dpReportFonts, {tbFonts, vstFonts});
    // Each panel's view is named after its panel.
    for (const auto &[view, panel] : {std::pair<QWidget *, QDockWidget *>{vstProperties, dpProperties},
                                      {vstAllFields, dpAllFields},
                                      {vstFonts, dpReportFonts}})
        view->setAccessibleName(panel->windowTitle());
    splitDockWidget(dpProperties, dpAllFields, Qt::Vertical);
    tabifyDockWidget(dpAllFields, dpReportFonts);
    dpAllFields->raise();

    // The results tree is made when the panel first shows.
    dpFind = makePanel("dpFind", "Find Results", Qt::BottomDockWidgetArea);
    dpFind->hide();
}

void TfrmQVReportBuilder::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("tbMenu"));
    auto menu = [](QWidget *parent, const char *name, const char *title) {
        auto *shown = Named(new QMenu(QString::fromUtf8(title), parent), name);
        if (auto *owner = qobject_cast<QMenuBar *>(parent))
            owner->addMenu(shown);
        else
            static_cast<QMenu *>(parent)->addMenu(shown);
        return shown;
    };
    auto add = [this](QMenu *target, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (!name)
                target->addSeparator();
            else
                target->addAction(Action(QLatin1String(name)));
        }
    };

    QMenu *file = menu(bar, "miFile", "&File");
    add(file, {"acOpen"});
    groupRecentFiles = menu(file, "groupRecentFiles", "Recent Files");
    add(file, {"acReloadReport", nullptr, "acNew", "acSave", "acSaveAs", nullptr, "acClose", "acCloseAll", nullptr,
               "acPreview", "acPublish", nullptr, "acExit"});

    QMenu *edit = menu(bar, "miEdit", "&Edit");
    add(edit, {"acCut", "acCopy", "acPaste", "acDuplicate", "acDeleteObject", nullptr, "acUndo", "acRedo", nullptr,
               "acSelectAll", "acFind", nullptr, "acPVXServer", "acPreferences", "acCustomize"});

    QMenu *insert = menu(bar, "miInsert", "&Insert");
    add(insert, {"acInsertImage", "acInsertRectangle", "acInsertLabel", "acInsertElipse", "acInsertField",
                 "acInsertLine", "acInsertSubReport", "acInsertGraph", "acInsertPageBreak", "acInsertDynamicArea",
                 "acInsertContainer", "acInsertCrossTab", nullptr});
    QMenu *quick = menu(insert, "miInsertQuickField", "Insert Quick Field");
    add(quick, {"acQuickCurrentDate", "acQuickPageXofY", "acQuickPageX"});

    QMenu *view = menu(bar, "miView", "&View");
    add(view, {"acZoomOut", "acZoomIn"});
    QMenu *magnification = menu(view, "miMagnification", "Magnification");
    add(magnification, {"acZoom1", "acZoom2", "acZoom4"});
    view->addSeparator();
    groupToolbars = menu(view, "groupToolbars", "Toolbars");
    groupToolWindows = menu(view, "groupToolWindows", "Panels");

    QMenu *modify = menu(bar, "miModify", "&Modify");
    groupAlignment = menu(modify, "groupAlignment", "&Alignment");
    add(modify, {nullptr, "acBringToFront", "acSendToBack", "acBringForward1", "acSendBack1", "acZOrder", nullptr,
                 "acGroup", "acUngroup", nullptr, "acElementProperties"});

    QMenu *report = menu(bar, "miReport", "&Report");
    add(report, {"acGroupManagement", "acReportProperties", "acReportQuery", "acReportFunctions", nullptr,
                 "acRerunReportWizard", nullptr, "acPageBreakHeader", "acPageBreakFooter", nullptr});
    QMenu *fields = menu(report, "miFieldsAndParameters", "Fields and Parameters");
    add(fields, {"acFieldAdd", "acFieldEdit", "acFieldDelete", nullptr, "acVariableAdd", "acVariableEdit",
                 "acVariableDelete", nullptr, "acParameterAdd", "acParameterEdit", "acParameterDelete"});

    QMenu *window = menu(bar, "miWindow", "&Window");
    add(window, {"acSelectPropertiesInspector", "acSelectFieldsAndParams", "acSelectTextStyles", nullptr, "acCascade",
                 "acTileHorizontal", "acTileVertical"});

    QMenu *help = menu(bar, "miHelp", "&Help");
    add(help, {"acHelp", "acHelpQuickStart", "acHelpFirstReport", nullptr, "acHelpAbout"});
}

void TfrmQVReportBuilder::CreateColourPickers()
{
    tbFormatting->addSeparator();
    QList<QIcon> images;
    for (int index = 0; index < ilMenuSmall->Count(); ++index)
        images << ilMenuSmall->Icon(index);
    auto makePicker = [this, &images](const char *name, const char *actionName, TColor none) {
        QAction *action = Action(QLatin1String(actionName));
        auto *picker = Named(new TZQColorPicker(tbFormatting), name);
        picker->SetImages(images);
        picker->OnGetDefaultColor = [](TColor &color) { color = clNone; };
        picker->OnGetNoneColor = [none](TColor &color) { color = none; };
        // The picker follows its action: enabled state, hint and image.
        auto follow = [picker, action] {
            picker->setEnabled(action->isEnabled());
            picker->setToolTip(action->statusTip());
            picker->setAccessibleName(action->statusTip());
            picker->SetImageIndex(action->property("imageIndex").toInt());
        };
        connect(action, &QAction::changed, picker, follow);
        follow();
        tbFormatting->addWidget(picker);
        return picker;
    };
    ForeColorPicker = makePicker("ForeColorPicker", "acForeColor", clBlack);
    tbFormatting->addSeparator();
    BackColorPicker = makePicker("BackColorPicker", "acBackColor", clWhite);
    SharedRegistry().ForeColorPicker = ForeColorPicker;
    SharedRegistry().BackColorPicker = BackColorPicker;
}

} // namespace qv
