/*
 * Gives each command name one spelling, with the string always equal to its identifier, so that a
 * slip at a call site fails to compile instead of missing a lookup at run time. Code such as
 * Core().Action and Core().ConnectCommand takes these constants, and TActionList indexes actions
 * by object name, keeping the first one for a repeated name, so the strings must differ from one
 * another. The headings only sort the list for the reader, and some, such as Edit and View, occur
 * more than once. Being inline, the constants are shared by all sources that include them.
 */
#pragma once
// The names of the main window's commands. Every command is made under one of
// these and found by it; the customizer stores and restores a command by this
// name, so a name never changes once released.

namespace qv::CommandName {

// File
inline constexpr char acNew[] = "acNew";
// The customizer links this command to the recent files menu, groupRecentFiles.
inline constexpr char acOpen[] = "acOpen";
inline constexpr char acReloadReport[] = "acReloadReport";
inline constexpr char acSave[] = "acSave";
inline constexpr char acSaveAs[] = "acSaveAs";
inline constexpr char acClose[] = "acClose";
inline constexpr char acHiddenClose[] = "acHiddenClose";
inline constexpr char acCloseAll[] = "acCloseAll";
inline constexpr char acPreview[] = "acPreview";
inline constexpr char acPublish[] = "acPublish";
inline constexpr char acClearRecent[] = "acClearRecent";
inline constexpr char acExit[] = "acExit";

// FileTabs
inline constexpr char acFileTabCloseFile[] = "acFileTabCloseFile";
inline constexpr char acCloseAllExcept[] = "acCloseAllExcept";
inline constexpr char acRevertToSaved[] = "acRevertToSaved";

// Edit
inline constexpr char acCut[] = "acCut";
inline constexpr char acCopy[] = "acCopy";
inline constexpr char acPaste[] = "acPaste";
inline constexpr char acPasteOnBand[] = "acPasteOnBand";
inline constexpr char acDuplicate[] = "acDuplicate";
inline constexpr char acDeleteObject[] = "acDeleteObject";
// SetupCommandCustomizer links acUndo to groupUndo and acRedo to groupRedo, so each of the two has
// a menu of its own beside the plain command.
inline constexpr char acUndo[] = "acUndo";
inline constexpr char acRedo[] = "acRedo";
inline constexpr char acSelectAll[] = "acSelectAll";

// Search
inline constexpr char acFind[] = "acFind";

// Edit
inline constexpr char acPVXServer[] = "acPVXServer";
inline constexpr char acPreferences[] = "acPreferences";
// SetupCommandCustomizer connects this command to the customizer's Execute and enables it in the
// same statement.
inline constexpr char acCustomize[] = "acCustomize";

// Insert
inline constexpr char acInsertImage[] = "acInsertImage";
inline constexpr char acInsertRectangle[] = "acInsertRectangle";
// From acInsertImage to acInsertCrossTab the names run in the same order as the acTool names after
// acToolSelection. Two pairs differ in more than the prefix: acInsertLabel stands where
// acToolStaticText does, and acInsertField where acToolText does.
inline constexpr char acInsertLabel[] = "acInsertLabel";
// Written with one l in identifier and string alike, as in acToolElipse. The string is the
// command's identity, so the spelling has to stay.
inline constexpr char acInsertElipse[] = "acInsertElipse";
inline constexpr char acInsertField[] = "acInsertField";
inline constexpr char acInsertLine[] = "acInsertLine";
inline constexpr char acInsertSubReport[] = "acInsertSubReport";
inline constexpr char acInsertGraph[] = "acInsertGraph";
inline constexpr char acInsertPageBreak[] = "acInsertPageBreak";
inline constexpr char acInsertDynamicArea[] = "acInsertDynamicArea";
inline constexpr char acInsertContainer[] = "acInsertContainer";
inline constexpr char acInsertCrossTab[] = "acInsertCrossTab";
// The three acQuick names have no counterpart among the acTool names.
inline constexpr char acQuickCurrentDate[] = "acQuickCurrentDate";
inline constexpr char acQuickPageXofY[] = "acQuickPageXofY";
inline constexpr char acQuickPageX[] = "acQuickPageX";

// View
inline constexpr char acZoomOut[] = "acZoomOut";
inline constexpr char acZoomIn[] = "acZoomIn";
inline constexpr char acZoom1[] = "acZoom1";
inline constexpr char acZoom2[] = "acZoom2";
inline constexpr char acZoom4[] = "acZoom4";

// Hidden
inline constexpr char acPageUp[] = "acPageUp";
// The heading alone hides nothing. The customizer's HiddenCategories names "Hidden" by its text,
// and AddToolbarMenuItem shows how an action gets a category: through its "category" property.
inline constexpr char acPageDown[] = "acPageDown";

// View
inline constexpr char acSkinDotNET[] = "acSkinDotNET";
inline constexpr char acSkinOffice11[] = "acSkinOffice11";
inline constexpr char acSkinTessmark[] = "acSkinTessmark";
inline constexpr char acSkinOfficeXP[] = "acSkinOfficeXP";

// Alignment
inline constexpr char acAlignment[] = "acAlignment";
// Its check state is what ApplyAlignment receives, and toolbar and menu show this one action, so
// they cannot disagree. The toolbar labels it "Align to Band" although the name says stage.
// acAlignment, by contrast, is one command for all eleven operations and carries the chosen index
// in its data.
inline constexpr char acAlignToStage[] = "acAlignToStage";

// Modify
inline constexpr char acBringToFront[] = "acBringToFront";
// FillAlignmentMenu uses acBringToFront as the mark before which it inserts the Alignment submenu
// in the selection's context menu.
inline constexpr char acSendToBack[] = "acSendToBack";
inline constexpr char acBringForward1[] = "acBringForward1";
inline constexpr char acSendBack1[] = "acSendBack1";
inline constexpr char acZOrder[] = "acZOrder";
inline constexpr char acGroup[] = "acGroup";
inline constexpr char acUngroup[] = "acUngroup";
// Stands on the Position toolbar, where CreatePositionToolbar puts it.
inline constexpr char acLockUnlock[] = "acLockUnlock";
inline constexpr char acElementProperties[] = "acElementProperties";
inline constexpr char acBandProperties[] = "acBandProperties";

// Report
inline constexpr char acGroupManagement[] = "acGroupManagement";
inline constexpr char acReportProperties[] = "acReportProperties";
inline constexpr char acReportQuery[] = "acReportQuery";
inline constexpr char acReportFunctions[] = "acReportFunctions";
inline constexpr char acRerunReportWizard[] = "acRerunReportWizard";
inline constexpr char acPageBreakHeader[] = "acPageBreakHeader";
inline constexpr char acPageBreakFooter[] = "acPageBreakFooter";

// Fields
inline constexpr char acFieldAdd[] = "acFieldAdd";
inline constexpr char acFieldEdit[] = "acFieldEdit";
inline constexpr char acFieldDelete[] = "acFieldDelete";

// Variables
inline constexpr char acVariableAdd[] = "acVariableAdd";
// Fields, variables and parameters each have their own Add, Edit and Delete. The prefix keeps them
// apart, which matters because a lookup by name yields one action only.
inline constexpr char acVariableEdit[] = "acVariableEdit";
inline constexpr char acVariableDelete[] = "acVariableDelete";

// Parameters
inline constexpr char acParameterAdd[] = "acParameterAdd";
inline constexpr char acParameterEdit[] = "acParameterEdit";
inline constexpr char acParameterDelete[] = "acParameterDelete";

// Fields
inline constexpr char acGroupOnThisField[] = "acGroupOnThisField";
inline constexpr char acDragLabel[] = "acDragLabel";
inline constexpr char acDragField[] = "acDragField";
inline constexpr char acDragBoth[] = "acDragBoth";

// Styles
inline constexpr char acFontsAdd[] = "acFontsAdd";
inline constexpr char acFontsEdit[] = "acFontsEdit";
inline constexpr char acFontsDelete[] = "acFontsDelete";
inline constexpr char acImportStyle[] = "acImportStyle";
inline constexpr char acExportStyle[] = "acExportStyle";

// Window
inline constexpr char acSelectPropertiesInspector[] = "acSelectPropertiesInspector";
inline constexpr char acSelectFieldsAndParams[] = "acSelectFieldsAndParams";
inline constexpr char acSelectTextStyles[] = "acSelectTextStyles";
inline constexpr char acSelectElements[] = "acSelectElements";
inline constexpr char acCascade[] = "acCascade";
inline constexpr char acTileHorizontal[] = "acTileHorizontal";
inline constexpr char acTileVertical[] = "acTileVertical";

// Inspector
inline constexpr char acPropertiesAlphabetical[] = "acPropertiesAlphabetical";
inline constexpr char acPropertiesGrouped[] = "acPropertiesGrouped";

// Format
inline constexpr char acFontBold[] = "acFontBold";
inline constexpr char acFontItalic[] = "acFontItalic";
inline constexpr char acFontUnderline[] = "acFontUnderline";
inline constexpr char acFontStrikethrough[] = "acFontStrikethrough";
inline constexpr char acJustifyLeft[] = "acJustifyLeft";
inline constexpr char acJustifyCenter[] = "acJustifyCenter";
inline constexpr char acJustifyRight[] = "acJustifyRight";
inline constexpr char acJustifyFull[] = "acJustifyFull";

// Tools
inline constexpr char acForeColor[] = "acForeColor";
inline constexpr char acBackColor[] = "acBackColor";

// Format
inline constexpr char acTransparent[] = "acTransparent";

// Toolbox
inline constexpr char acToolSelection[] = "acToolSelection";
// The items of the toolbars menu are named "acToolbar_" plus the toolbar's object name and are
// added to alMain. No name in this list begins that way, so the acTool names do not clash with
// them.
inline constexpr char acToolImage[] = "acToolImage";
inline constexpr char acToolRectangle[] = "acToolRectangle";
inline constexpr char acToolStaticText[] = "acToolStaticText";
inline constexpr char acToolElipse[] = "acToolElipse";
inline constexpr char acToolText[] = "acToolText";
inline constexpr char acToolLine[] = "acToolLine";
inline constexpr char acToolSubReport[] = "acToolSubReport";
inline constexpr char acToolGraph[] = "acToolGraph";
inline constexpr char acToolPageBreak[] = "acToolPageBreak";
inline constexpr char acToolDynamicArea[] = "acToolDynamicArea";
inline constexpr char acToolContainer[] = "acToolContainer";
inline constexpr char acToolCrossTab[] = "acToolCrossTab";

// Popup
inline constexpr char acPopupChartWizard[] = "acPopupChartWizard";
inline constexpr char acPopupSubReport[] = "acPopupSubReport";
inline constexpr char acPopupExpressionBuilder[] = "acPopupExpressionBuilder";
inline constexpr char acPopupEditText[] = "acPopupEditText";

// Help
inline constexpr char acHelp[] = "acHelp";
inline constexpr char acHelpQuickStart[] = "acHelpQuickStart";
inline constexpr char acHelpFirstReport[] = "acHelpFirstReport";
inline constexpr char acHelpAbout[] = "acHelpAbout";

// Hidden, for testing the error handler
inline constexpr char acThrowError[] = "acThrowError";

} // namespace qv::CommandName
