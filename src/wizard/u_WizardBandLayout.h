#pragma once
// The band layout of a report the wizard generates: a style file's band
// templates read into the bands and kept inside the printable width, and
// the rows of captions, values and totals for the shown fields built from
// the style's element templates, placed by the layout file's options.

#include "u_ReportReader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

#include <vector>

namespace qv {

class TQVReport;
class TReportBand;
class TReportComponent;
class TXMLElement;

// The options of a layout file; a later child of its root overrides an
// earlier one.
struct TLayoutOptions
{
    bool UseGroups = true;
    bool HeaderOnFirstGroup = false;
    bool GroupLabelsInHeader = false;
    int Spacing = 2;
    int Indent = 0;
    bool AutoIndent = false;
    int HeaderStyle = 0;  // 0 above the content, 1 below it, 2 beside it
    int GroupContent = 1; // 0 label, 1 field, 2 both, 3 nothing
};

// The options of the children of a layout file's root; group labels go in
// the header whenever groups are not used.
TLayoutOptions ReadLayoutOptions(const pugi::xml_node &root);

// The element's text, or a text field's expression: the caption and the
// XML child that holds it.
void SetElementText(TReportComponent *element, const QString &text);

// Measures an element's text; tests give fixed widths.
class TTextMeasurer
{
public:
    virtual ~TTextMeasurer() = default;
    // The width of the text in the element's font.
    virtual int TextWidth(const TReportComponent *element, const QString &text) const;
};

// Where the rows of one styleDetail child start and how wide their columns
// are: W the usable width, D the row indent, F the field width.
struct TRowGeometry
{
    int TextStartX = 0;
    int TextStartY = 0;
    int RightTextMargin = 0;
    int W = 0;
    int D = 0;
    int F = 1;
};

// A child's staticTextFontOverride and textFieldFontOverride; null nodes
// when absent.
struct TFontOverrides
{
    pugi::xml_node Label;
    pugi::xml_node Value;
};
TFontOverrides FindFontOverrides(const pugi::xml_node &child);

// One row of elements, one per name of the list (or the one at Index).
struct TRowRequest
{
    TReportBand *Band = nullptr;
    pugi::xml_node BinaryTemplate;
    pugi::xml_node Template;
    QString StyleName;
    int TopOffset = 0;
    int LeftOffset = 0;
    int Index = -1; // -1: every name
    bool Totals = false;
    bool EqualWidths = false;
    bool RightAlign = false;
    bool Captions = false;
    QStringList Names;
    pugi::xml_node FontOverride;
};

class TWizardBandLayout
{
public:
    TWizardBandLayout(TQVReport *report, const TLayoutOptions &options, const TTextMeasurer &measurer);

    // What the generator hands over before the style file is walked.
    bool Totals = true;
    int ColumnCount = 1;
    int ColumnSpacing = 0;
    TReplaceTokens Texts;
    pugi::xml_node LabelTemplate;
    pugi::xml_node ValueTemplate;
    pugi::xml_node BinaryTemplate;
    // The shown fields' elements by name.
    QHash<QString, const TXMLElement *> Fields;
    QStringList GroupFields; // G, outermost first
    QStringList OtherFields; // A: the shown fields that are not grouped

    // N: the group fields and the others with group labels in the header,
    // else the others.
    QStringList RowNames() const;

    // Reads the template's elements into the band (tokens replaced) and
    // keeps them inside the band.
    void BuildBandFromTemplate(TReportBand *band, const pugi::xml_node &node);
    // Moves every element that passes the limit (the column width or the
    // band's width) left to end there, or cuts it to start at minimumLeft.
    void ClampElementsToWidth(TReportBand *band, int minimumLeft, bool useColumnWidth);
    // The geometry of a styleDetail child; it stays current for the rows.
    const TRowGeometry &ComputeRowGeometry(const pugi::xml_node &child);
    const TRowGeometry &Geometry() const { return m_geometry; }
    // Builds the row; the widest text plus twice the spacing.
    int BuildElementRow(const TRowRequest &request);
    // Lays out the detail, detailHeader and detailFooter children.
    void BuildStyleDetail(const pugi::xml_node &styleDetail);

private:
    TReportComponent *BuildRowElement(const TRowRequest &request, int index, const std::vector<int> &sideBySideTops,
                                      int &widest);
    // A name's row when captions stand beside the values.
    int SideBySideRowHeight(const QString &name) const;
    void BuildDetail(const pugi::xml_node &child);
    void BuildDetailHeader(const pugi::xml_node &child);
    void BuildDetailFooter(const pugi::xml_node &child);
    void BuildGroupRow(int group, const TFontOverrides &overrides);
    int ClampLeft() const;
    bool HasGroups() const;
    QString FieldClass(const QString &name) const;

    TQVReport *m_report;
    TLayoutOptions m_options;
    const TTextMeasurer &m_measurer;
    TRowGeometry m_geometry;
    std::vector<TReportComponent *> m_rowElements;
};

} // namespace qv
