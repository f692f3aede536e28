#pragma once
// The chart wizard's services: the list of chart types with their glyphs,
// the sub-type buttons of the sub-type files, the series list, the hooks on
// the settings pages, the preview and the script functions over them.
//
// A sub-type file is an initialisation file in the folder
// "Wizards/ChartSubTypes": its section "Sub-Type Definition" names the
// chart type it belongs to (BaseTypeID) and lists its sub-types as TYPE
// lines; each sub-type's section gives its Picture (relative to the
// folder "Wizards"), Description, ChartTagAttributes and
// SeriesTagAttributes.

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QListWidget;
class QObject;
class QWidget;

namespace qv {

class TChartTypeList;
class TImageList;
class TScriptLibrary;

// The chart types in list order, untranslated; a type's number is its
// index.
const QStringList &ChartTypeNames();
// ilGraphs: the glyph of each chart type at the index of its number.
TImageList *CreateChartTypeGlyphs(QObject *parent);

struct TChartSubType
{
    QString Name; // its section, untranslated
    QString Picture;
    QString Description;
    QString ChartAttributes;
    QString SeriesAttributes;
};

// The folder of the sub-type files.
QString ChartSubTypesFolder();
// The sub-types of the first "*.ini" file of the folder (in name order)
// whose BaseTypeID is the chart type, in their listed order; a listed
// section the file lacks is skipped. The picture is resolved against the
// folder's parent. None when no file matches.
std::vector<TChartSubType> ReadChartSubTypes(const QString &folder, int chartType);
// Where the sub-type button of that index goes in a panel of that size:
// three to a row, each a third of the panel less 10 pixels.
QRect SubTypeButtonGeometry(QSize panel, int index);

// Frees the buttons of the type list's sub-type panel and empties its
// description memo, then makes a button for every sub-type of the selected
// type; the first is pressed and its description shown.
void LoadChartSubTypes(TChartTypeList *chartTypes);
// The chart or series attributes of the pressed sub-type button of the
// panel; empty when none is pressed.
QString DefaultChartTagAttribs(const QWidget *panel);
QString DefaultSeriesTagAttribs(const QWidget *panel);

// Gives every listed series' attribute that the text names (without regard
// to case) the text's value; attributes a series lacks are not added.
// Nothing for an empty text.
void ResetSeriesValues(QListWidget *seriesList, const QString &attributes);

// SetupGraph, SaveGraph, GetDefaultChartTagAttribs,
// GetDefaultSeriesTagAttribs, PreviewChart, GetNewChartSeries,
// AddEditChartSeries, GetChartSeriesFromListBox,
// GetChartSeriesDisplayFromListBox, DeleteChartSeriesFromListBox,
// DeleteChartSeries, ResetSeriesValues.
void AddChartFunctions(TScriptLibrary &library);

} // namespace qv
