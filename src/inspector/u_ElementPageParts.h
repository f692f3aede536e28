#pragma once
// What the pages of the element properties dialog share: the task they are
// shown for, the side and line style tables, and the small builders of
// their groups, lists and colour pickers.

#include "u_Color.h"
#include "u_PaintPanel.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPainter;
class QPalette;
class QRect;
class QString;
class QWidget;

namespace qv {

class TQVReport;
class TZQColorPicker;

// What the pages read of the dialog's present task: the report, and whether
// one of its styles (not a selection of elements) is edited.
struct TElementDialogTask
{
    TQVReport *Report = nullptr;
    bool StyleMode = false;
};

// Side names in the order of TPreviewSide.
inline constexpr const char *kSideNames[4] = {"top", "bottom", "left", "right"};
// The line style lists' items, by line style index.
inline constexpr const char *kLineStyleNames[6] = {"None", "Thin", "1 Point", "2 Point", "4 Point", "Dotted"};
// Where the content of a group starts: left of its caption, below it.
inline constexpr int kGroupLeft = 10;
inline constexpr int kGroupTop = 18;

// The width and pen a line style draws.
struct TLineForm
{
    int Width;
    TPreviewPen Pen;
};
TLineForm LineFormOfIndex(int index);

// The line style list's items: the text in the left 60 %, the line form in
// the rest. `color` gives the colour the lines are drawn in.
void PaintLineStyleItem(QPainter &painter, const QRect &rect, int index, const QString &text, TColor color,
                        bool selectedUnfocused, const QPalette &palette);
// A list of the line styles drawn by PaintLineStyleItem, "None" chosen.
QListWidget *NewLineStyleList(QWidget *parent, const char *name, std::function<TColor()> color);

QCheckBox *NewCheck(QWidget *parent, const char *name, const QString &text);
QComboBox *NewCombo(QWidget *parent, const char *name, bool editable = false);
QGroupBox *NewGroup(QWidget *parent, const char *name, const QString &caption);
// A colour picker with its hint; with `none` it starts at and defaults to
// "none", else it starts black.
TZQColorPicker *NewColorPicker(QWidget *parent, const char *hint, bool none);

// Keeps the preview 10 pixels off the sides and the bottom of its group
// whenever the group is resized.
void KeepPreviewInGroup(QGroupBox *group, TPaintPanel *preview);

} // namespace qv
