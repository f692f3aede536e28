#pragma once
// The markup of a wizard page, without any window: splitting a section into
// tag items, reading one tag, its attributes and truth values, placing a
// control by its anchor attributes and laying out aligned controls. Tag
// names and unquoted values are upper case after splitting; quoted values,
// and values that name a file or an address, keep their case.

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace qv {

// Splits the lines of a page section into items, each one tag ("<NAME ...>",
// "<NAME .../>", "</NAME>") or a piece of text between tags. Blanks, tabs and
// line breaks collapse to one blank and "/n " to "/n"; comments ("<!--" to
// "-->") vanish; outside quotes everything is upper-cased but an unquoted
// FILENAME, a BROWSEEDITBOX's TEXT and a URLLABEL's URL, and a blank
// follows each closing quote; a quote left open takes the rest as one item.
// In page mode the items start at "<PAGE" (items are joined until one holds
// it; none: no items at all) and end with the first item from the second on
// that begins with "</PAGE", only the last item being kept after it. An
// INCLUDE tag with a FILENAME names a file (resolved against `wizardFile`)
// whose items replace it, its own includes resolved against itself; a
// missing file, or one that includes itself, leaves the tag. Raises when the
// included markup grows past the wizard script limit.
QStringList SplitPageMarkup(const QStringList &lines, const QString &wizardFile, bool pageMode);

// One tag item read: its name, whether it is an end tag or self-closing, and
// its attributes as "NAME" or "NAME=value" with the value's quotes removed.
struct TWizardTag
{
    bool IsEndTag = false;
    QString Name;
    bool SelfClosing = false;
    QStringList Attributes;
};
TWizardTag ParseWizardTag(const QString &item);

// The value of the first attribute that is exactly `name` (an empty value)
// or begins with `name` and "="; none when no attribute does.
std::optional<QString> GetTagAttribute(const QStringList &attributes, const QString &name);

// "TRUE" or "YES" (any case), or an integer other than 0.
bool IsTrueValue(const QString &value);

// Whether a NAME may name a control: scripts see it as a variable, so it
// must be an identifier and no reserved word of the script language.
bool IsValidComponentName(const QString &name);

// The text without the report's folder (with its trailing "/") when it
// begins with it, letter case counting; unchanged otherwise or without a
// report file.
QString RelativeToReport(const QString &path, const QString &reportFile);
// The other way: a relative name after the report's folder; an absolute
// name, or any name without a report file, unchanged.
QString AbsoluteToReport(const QString &name, const QString &reportFile);

// Whether an integer edit accepts the key's text: digits and "-", and the
// control keys (backspace, tab, enter, Ctrl+V, Ctrl+X) that reach it as text.
bool IntegerKeyAccepted(const QString &keyText);

// What a control's placement may look at: its container's and the
// notebook's sizes, and the geometry of a control by name (ignoring case).
struct TPlacementContext
{
    QSize Container;
    QSize Notebook;
    std::function<std::optional<QRect>(const QString &name)> FindControl;
};

// The control's geometry after ANCHOR with CORNER, TOP, LEFT, HEIGHT and
// WIDTH, starting from `geometry`. A name that finds no control leaves the
// value; an anchor that finds none has no effect.
QRect PlaceWizardControl(const QRect &geometry, const QStringList &attributes, const TPlacementContext &context);

enum class TWizardAlign { None, Top, Bottom, Left, Right, Client };
// The ALIGNMENT attribute's value; None for a missing or unknown one.
TWizardAlign WizardAlignOf(const QStringList &attributes);

// Lays out aligned controls in `client`: the top ones first, then bottom,
// left, right and client ones, each kind in the given order. A top or bottom
// control keeps its height, a left or right one its width.
std::vector<QRect> AlignWizardControls(const QRect &client,
                                       const std::vector<std::pair<TWizardAlign, QRect>> &controls);

} // namespace qv
