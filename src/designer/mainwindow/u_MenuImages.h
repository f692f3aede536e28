#pragma once
// The main window's small pictures, all drawn in code on one 16 x 16 canvas:
// the menu images (ilMenuSmall) by their fixed numbers, which the commands,
// the command customizer's stored files and the editors of other units
// (code editors, tag editor, formatting toolbar) address. Each is drawn
// when it is first shown, in the colours of the palette (PaletteIcon).

#include "u_LazyIcon.h"

#include <QIcon>
#include <QList>

#include <functional>

namespace qv {

// Numbers of the menu images. Those the other units address by number keep
// theirs: 1 open, 4 save as, 5 redo, 6 undo, 7 cut, 8 copy, 9 paste,
// 18 and 19 the text and line colours, 25 preferences, 27 code snippet,
// 30 and 31 the unchosen and chosen option, 59 query, 64 styles, 70 find,
// 75 expression builder, 76 image size, 77 favourites, 78 bookmarks.
enum TMenuImage : int {
    miNone = -1,
    miNew = 0,
    miOpen = 1,
    miReload = 2,
    miSave = 3,
    miSaveAs = 4,
    miRedo = 5,
    miUndo = 6,
    miCut = 7,
    miCopy = 8,
    miPaste = 9,
    miClose = 10,
    miPreview = 11,
    miExit = 12,
    miDuplicate = 13,
    miDelete = 14,
    miSelectAll = 15,
    miServers = 16,
    miCustomize = 17,
    miFontColor = 18,
    miLineColor = 19,
    miBackColor = 20,
    miZoomOut = 21,
    miZoomIn = 22,
    miBringToFront = 23,
    miSendToBack = 24,
    miPreferences = 25,
    miBringForward = 26,
    miCodeSnippet = 27,
    miSendBackward = 28,
    miZOrder = 29,
    miOptionOff = 30,
    miOptionOn = 31,
    miGroup = 32,
    miUngroup = 33,
    miLock = 34,
    miElementProperties = 35,
    miBandProperties = 36,
    miGroupManagement = 37,
    miReportProperties = 38,
    miReportFunctions = 39,
    miWizard = 40,
    miAdd = 41,
    miEdit = 42,
    miRemove = 43,
    miImport = 44,
    miExport = 45,
    miInspector = 46,
    miFieldsPanel = 47,
    miSelectElements = 48,
    miCascade = 49,
    miTileHorizontal = 50,
    miTileVertical = 51,
    miSortAlphabetical = 52,
    miSortGrouped = 53,
    miBold = 54,
    miItalic = 55,
    miUnderline = 56,
    miStrikethrough = 57,
    miJustifyLeft = 58,
    miQuery = 59,
    miJustifyCenter = 60,
    miJustifyRight = 61,
    miJustifyFull = 62,
    miTransparent = 63,
    miStyles = 64,
    miHelp = 65,
    miAbout = 66,
    miEditText = 67,
    miChartWizard = 68,
    miEditSubreport = 69,
    miFind = 70,
    miAlignToBand = 71,
    miZoom1 = 72,
    miZoom2 = 73,
    miZoom4 = 74,
    miExpressionBuilder = 75,
    miImageSize = 76,
    miFavourites = 77,
    miBookmarks = 78,
    miCloseAll = 79,
    miMenuImageCount
};

// The one way this window makes a small picture: paint draws on a cleared
// 16 x 16 canvas with smoothing on and the outline ink as pen, in the inks
// of the application's palette, when the picture is first drawn and again
// once the palette changes.
QIcon DrawnImage(std::function<void(QPainter &painter, const TIconInks &inks)> paint);

// The menu images in number order.
QList<QIcon> MenuImages();

} // namespace qv
