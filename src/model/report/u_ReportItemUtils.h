#pragma once
// Small services of the report model that several windows share: the ruler
// units of the open reports (the unit itself in u_RulerUnits), the name,
// class and description of a report-level item (and the drag data that
// carries them), a caption made from an identifier, page sizes by page type,
// a tolerant integer reading, the references to a parameter, field,
// calculation, group or style that a rename rewrites, the checked editing of
// an expression, the caption of an element in lists and the design cursor.

#include "u_RulerUnits.h"
#include "u_TextUtils.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QMimeData;

namespace qv {

class TQVReport;
class TReportComponent;
class TXMLAttribute;
class TXMLElement;

// The open reports: those of the document tabs, in tab order. None before
// the main window publishes its document tabs.
QList<TQVReport *> OpenReports();
// Every open report takes RulerMinorUnit
// as its grid spacing and RulerUnitSize times its zoom as the unit size of
// its rulers and of every band's ruler. Nothing before the main window
// publishes its document tabs.
void ApplyRulerUnits();

// The caption of an element in lists: its kind and position in the
// measurement unit, a subreport's file expression, or the element's caption
// (else its class name when number is -1, else "ReportComponent[number]").
// With withKind the hint of the element's tool action follows after ": ".
QString GetElementDescription(const TReportComponent *element, bool withKind, int number);

// The cross cursor becomes the rubber-band cursor while the selection tool is
// checked; any other cursor stays.
void AdjustDesignCursor(int &cursor);

// Shows the expression builder modally for one property: the expression (in,
// and out when confirmed), the `class` attribute of an image's expression or
// none, the property name, and whether it is a subreport's file expression.
// True when the author confirmed.
using TShowExpressionBuilder = std::function<bool(QString &expression, TXMLAttribute *imageClassAttribute,
                                                  const QString &propertyName, bool isSubreport)>;
// Installs the builder's opener and returns the one it replaces; an empty
// function removes it.
TShowExpressionBuilder SetShowExpressionBuilder(TShowExpressionBuilder show);
// Runs the installed opener; without one the builder counts as cancelled.
bool ShowExpressionBuilder(QString &expression, TXMLAttribute *imageClassAttribute, const QString &propertyName,
                           bool isSubreport);

// Edits the expression with the builder (checkOnly skips it and accepts) and,
// when accepted, warns once about every "query.", "calc." and "param."
// reference that names no field, variable or parameter of the report nor a
// built-in name. Gives whether the expression was accepted.
bool EditExpressionChecked(QString &expression, const QString &propertyName, TXMLAttribute *imageClassAttribute,
                           bool checkOnly, const TQVReport *report);

struct TReportItemInfo
{
    QString Name;
    QString ClassName;   // empty when the element declares no class attribute
    QString Description; // the item's description, else a caption from its name
};

// The name, class and description of a report-level element (parameter,
// field, variable).
TReportItemInfo GetItemInfo(const TXMLElement *element);

// "first_name" and "firstName" give "First Name"; an identifier without
// letters or digits gives itself.
QString IdentifierToCaption(const QString &identifier);

// A report-level item dragged from the fields palette: its report-level kind
// (0 parameter, 2 field, 3 variable) and its information.
inline constexpr QLatin1StringView ReportItemMimeType("application/x-qvreport-item");

struct TReportItemDrag
{
    int Kind = -1;
    TReportItemInfo Info;
};

// Puts the item of that kind into the drag data.
void SetReportItemMimeData(QMimeData &data, int kind, const TXMLElement *element);
// The item the drag data carries; Kind -1 when it carries none.
TReportItemDrag ReadReportItemMimeData(const QMimeData *data);
// The expression that names the dragged item: "query." and a field's name,
// "calc." and a variable's, "param." and a parameter's; empty without one.
QString ReportItemExpression(const TReportItemDrag &drag);

// Width and height in points of a page type ("A4", "A5", "B4", "B5",
// "Letter", compared exactly); any other name gives 612 by 1008.
QSize PageSizeByName(const QString &name);

// The text's integer value, or the default when the text is no integer.
inline int StrToIntDefault(const QString &text, int defaultValue)
{
    return SafeStrToInt(text, defaultValue);
}

// How expressions and attributes refer to a report-level item of a kind
// (0 and 7 parameter, 2 field, 3 and 6 calculation, 5 group, 9 style).
struct TReportItemReference
{
    QString Pattern;       // "param.%s", or "%s" for groups and styles
    QString DesignPattern; // the report-design form "$P{%s}"
    QString AttributeWord; // attributes whose name holds it are searched
};

// False for a kind that has no references.
bool ReportItemReference(int kind, TReportItemReference &reference);

// Replaces every whole reference `oldText` in the text by `newText` and
// returns how many there were. A reference followed by a letter, digit or
// "_" is part of a longer name and stays; a reference that ends with "}" is
// delimited by its brace. A plain name (group, style) must also not follow a
// letter, digit, "_" or ".", so renaming "Region" leaves "query.Region".
int ReplaceReportItemReferences(QString &text, const QString &oldText, const QString &newText, bool plainName);

// Copies of the report's elements of a report-level kind (none for a kind
// without list).
std::vector<std::unique_ptr<TXMLElement>> CopyReportElements(const TQVReport *report, int kind);
// Puts the elements in place of the report's list of that kind and records
// it as a delete record for every old element and an add record for every
// new one: into the open undo group, or without one into a group of its own
// named by `message`.
void ReplaceReportElements(TQVReport *report, int kind, std::vector<std::unique_ptr<TXMLElement>> elements,
                           const QString &message);

// An element that uses a renamed style, with the style name it had.
struct TStyledElement
{
    QPointer<TReportComponent> Element;
    QString StyleName;
};

// Rewrites every whole reference to a renamed report-level item of that kind
// in the report: attributes whose name holds the kind's attribute word and
// the texts of the report's element, its report-level elements, groups,
// bands and band elements. With designForms the report-design forms are
// sought instead of the plain ones and turned into the plain form
// ("$F{Amount}" becomes "query.Total"), which normalises a report's references.
// A style is referred to by attributes only: texts are left alone; in the
// active report its entry in the formatting toolbar's style list is renamed.
// For a style (given as `style`) that is the default style, empty style
// attributes count as references too. Changed report and band elements take
// their properties from their XML again. A changed band element goes into
// styledElements when that list and a style are given; otherwise, for a
// style, an element with a style name takes the new name, and the element
// takes its properties from its XML again.
void RenameReportItemReferences(TQVReport *report, int kind, const QString &oldName, bool designForms,
                                std::vector<TStyledElement> *styledElements, const TXMLElement *style,
                                const QString &newName);

} // namespace qv
