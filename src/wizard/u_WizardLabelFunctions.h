#pragma once
// The label wizard's services: label sheets and their stocks, the picture
// of a sheet, and the script functions over them. The report generator
// builds the label report.
//
// A label sheet is an initialisation file "*.lbl" in the folder
// "Wizards/Labels". Its section "Setup" gives the Name it is listed by (a
// sheet without one is not listed), the MeasurementUnit ("in" when absent;
// "metric" and "mm" are metric, "px" and "pixels" points, anything else
// inches) and the PageHeight and PageWidth (11 and 8.5). Each line of its
// section "Items" is one stock: twelve fields separated by ";": name, label
// width and height, description, intended use, top, bottom, left and right
// margin, horizontal and vertical gap, and the number of columns. Lengths
// are decimal numbers with "." in the sheet's unit; a line whose lengths
// cannot be read is skipped.

#include "u_ReportHelpers.h"

#include <QMetaType>
#include <QSize>
#include <QString>

#include <vector>

class QLabel;
class QPainter;

namespace qv {

class TIniFile;
class TScriptLibrary;

// A stock as its sheet lists it. Its lengths are in its unit (UnitCode 0
// inches, 1 centimetres, 2 points); a sheet in millimetres is held in
// centimetres and shown in millimetres: Shown is the factor from the held
// lengths to the sheet's own.
struct TLabelSheetStock
{
    TLabelInfo Info;
    double Shown = 1;
};

// The folder of the label sheets.
QString LabelSheetsFolder();
// The sheet's name in the list; empty when it has none.
QString LabelSheetName(const TIniFile &sheet);
// The sheet's stocks in the order of its lines.
std::vector<TLabelSheetStock> ReadLabelStocks(const TIniFile &sheet);

// Paints the page of a stock in points, scaled to fit the area and centred
// across it: the page white with a border, and the labels of each column
// from the top margin down while they fit above the bottom margin. Rows
// and columns that would fall on the same pixel are painted once.
void PaintLabelSheet(QPainter &painter, const TLabelInfo &points, QSize area);
// The picture shows the page of the stock painted at the picture's size on
// a transparent ground.
void PreviewLabelSheet(QLabel *picture, const TLabelInfo &points);

// SetupPredefinedLabels, PopulatePredefinedLabels, PreviewLabelImage,
// PreviewLabelImageSimple, CreateReportLabels, CreateReportLabelsSimple.
void AddLabelFunctions(TScriptLibrary &library);

} // namespace qv

Q_DECLARE_METATYPE(qv::TLabelSheetStock)
