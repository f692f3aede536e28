#pragma once
// The names of the property numbers elements, bands and the report share.

namespace qv {

// The numbers by which elements, bands and the report exchange property
// values as texts ("Component Property Mappings" maps attribute names to
// them). A band knows pnHeight; a report pnWidth (its page width),
// pnColumnCount, pnLeftMargin and pnRightMargin. The border numbers run in
// threes per side (border, its colour, its padding): top, left, bottom, right.
enum TPropertyNumber : int {
    pnReportFont = 1, // a style named by a report font; an empty one applies nothing
    pnStyleName = 2,
    pnLeft = 3,
    pnTop = 4,
    pnWidth = 5,
    pnHeight = 6,
    pnText = 7, // an element's text: a child element, not an attribute
    pnBold = 8,
    pnItalic = 9,
    pnUnderline = 10,
    pnStrikeThrough = 11,
    pnPdfFontName = 12,
    pnFontSize = 13,
    pnForeColor = 14,
    pnBackColor = 15,
    pnHAlign = 16,
    pnColumnCount = 17,
    pnMode = 18,
    pnPen = 19,
    pnRadius = 21,
    pnLineDirection = 22,
    pnImageFile = 23, // a child element
    pnVAlign = 24,
    pnLeftMargin = 25,
    pnRightMargin = 26,
    pnSubReportExpression = 27, // a child element
    pnScaleImage = 28,
    pnTopBorder = 29,
    pnTopBorderColor = 30,
    pnTopPadding = 31,
    pnLeftBorder = 32,
    pnLeftBorderColor = 33,
    pnLeftPadding = 34,
    pnBottomBorder = 35,
    pnBottomBorderColor = 36,
    pnBottomPadding = 37,
    pnRightBorder = 38,
    pnRightBorderColor = 39,
    pnRightPadding = 40,
    pnName = 41,
    pnLocked = 42,
};

} // namespace qv
