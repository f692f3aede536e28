/*
 * Implements a colour-picking combo box in which the row number is the shared key: RowName,
 * RowColor and DrawRow all derive a row's caption, colour and look from it. Text coming in through
 * SetColorText is resolved to a row or to the custom colour, and GetColorText turns the current
 * row back into text. Picks by mouse or arrow key both end in PickRow, which may open the colour
 * dialog and then emits ColorPicked. The dialog's custom colours are kept in the registry between
 * uses.
 */
#include "u_ColorCombo.h"

#include "u_Application.h"
#include "u_ColorDialog.h"
#include "u_ColorUtils.h"
#include "u_Localization.h"
#include "u_Registry.h"
#include "u_Settings.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

namespace qv {

namespace {

struct TNamedColor
{
    const char *Name;
    TColor Color;
};

// The order here is the row order: entry i belongs to row FirstNamedRow + i. RowName and RowColor
// index the table for rows below RowCount, so it needs at least RowCount - FirstNamedRow entries.
constexpr std::array<TNamedColor, 16> kNamedColors = {{
    {"Aqua", clAqua},
    {"Black", clBlack},
    {"Blue", clBlue},
    {"Fuchsia", clFuchsia},
    {"Gray", clGray},
    {"Green", clGreen},
    {"Lime", clLime},
    {"Maroon", clMaroon},
    {"Navy", clNavy},
    {"Olive", clOlive},
    {"Purple", clPurple},
    {"Red", clRed},
    {"Silver", clSilver},
    {"Teal", clTeal},
    {"White", clWhite},
    {"Yellow", clYellow},
}};

constexpr int kMaxColorText = 255;

} // namespace

// Draws the rows of the open list.
class TColorComboDelegate : public QStyledItemDelegate
{
public:
    explicit TColorComboDelegate(TdxColorCombo *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_combo->DrawRow(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }

private:
    TdxColorCombo *m_combo;
};

TdxColorCombo::TdxColorCombo(QWidget *parent)
    : TBetterWideComboBox(parent), m_regRoot(SettingsRegistryKey() + QStringLiteral("CustomColors\\")),
      m_unassignedCaption(TranslateText(QStringLiteral("Unassigned")))
{
    resize(111, sizeHint().height());
    setMaxVisibleItems(10);
    // setItemDelegate does not take ownership; the delegate is freed because the combo is also its
    // QObject parent.
    setItemDelegate(new TColorComboDelegate(this));
    // Qt emits activated only for user choices, so the setCurrentIndex calls in this class do not
    // reach PickRow by this route.
    connect(this, &QComboBox::activated, this, Guarded(this, &TdxColorCombo::PickRow));
    // Without a parent no rows are added and m_forceHex is not set here, which is why other
    // methods check count() before touching a row.
    if (parent) {
        for (int row = 0; row < RowCount; ++row)
            addItem(RowName(row));
        setCurrentIndex(CustomRow);
        m_forceHex = true;
        SetExtraDropDownWidth(14);
    }
}

void TdxColorCombo::SetColorWidth(int width)
{
    m_colorWidth = width;
    update();
}

void TdxColorCombo::SetUnassignedColor(TColor color)
{
    m_unassignedColor = color;
    update();
}

void TdxColorCombo::SetUnassignedCaption(const QString &caption)
{
    m_unassignedCaption = caption;
    if (count() > UnassignedRow)
        setItemText(UnassignedRow, caption);
    update();
}

// Gives clNone for the unassigned row, the separator and an index of -1.
TColor TdxColorCombo::RowColor(int row) const
{
    if (row == CustomRow)
        return m_customColor;
    if (row >= FirstNamedRow && row < RowCount)
        return kNamedColors[std::size_t(row - FirstNamedRow)].Color;
    return clNone;
}

QString TdxColorCombo::RowName(int row) const
{
    if (row == UnassignedRow)
        return m_unassignedCaption;
    if (row == CustomRow)
        return TranslateText(QStringLiteral("Custom..."));
    if (row >= FirstNamedRow && row < RowCount)
        return QLatin1String(kNamedColors[std::size_t(row - FirstNamedRow)].Name);
    return QString();
}

// Empty text selects the unassigned row. Text without "#" is first matched against the row
// captions, ignoring case, so "red" finds "Red"; the separator's empty caption cannot match here.
// Anything else is converted as hex.
void TdxColorCombo::SetColorText(const QString &text)
{
    const QString colorText = text.left(kMaxColorText);
    if (colorText.isEmpty()) {
        setCurrentIndex(UnassignedRow);
        return;
    }
    if (!colorText.contains(QLatin1Char('#'))) {
        for (int row = 0; row < count(); ++row) {
            if (RowName(row).compare(colorText, Qt::CaseInsensitive) == 0) {
                setCurrentIndex(row);
                return;
            }
        }
    }
    QString hex = colorText;
    if (const qsizetype hash = hex.indexOf(QLatin1Char('#')); hash >= 0)
        hex.remove(hash, 1);
    const TColor color = HexToColor(hex);
    // Black is accepted only when the text consists of "#" and "0". "#000000" therefore selects
    // black, while other text that converts to black goes to the unassigned row.
    const bool onlyZeros = std::all_of(colorText.begin(), colorText.end(),
                                       [](QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); });
    if (color == clBlack && !onlyZeros)
        setCurrentIndex(UnassignedRow);
    else
        SelectColor(color);
}

// The unassigned row and an index of -1 both give empty text. With m_forceHex set, named rows are
// written as hex too; the custom row has no colour name and is always hex.
QString TdxColorCombo::GetColorText() const
{
    const int row = currentIndex();
    if (row <= UnassignedRow)
        return QString();
    if (!m_forceHex && row != CustomRow)
        return RowName(row);
    return ColorToHex(RowColor(row), false, true);
}

TColor TdxColorCombo::SelectedColor() const
{
    return RowColor(currentIndex());
}

// A named colour wins over the custom row, so m_customColor changes only when no table entry
// equals the colour.
void TdxColorCombo::SelectColor(TColor color)
{
    for (int row = FirstNamedRow; row < RowCount; ++row) {
        if (RowColor(row) == color) {
            setCurrentIndex(row);
            return;
        }
    }
    m_customColor = color;
    setCurrentIndex(CustomRow);
    update();
}

void TdxColorCombo::PickRow(int row)
{
    if (row == SeparatorRow)
        setCurrentIndex(CustomRow);
    else if (row == CustomRow)
        ExecuteCustomColorDialog();
    else
        m_currentColor = RowColor(row);
    // Emitted after every pick, including one whose dialog was cancelled, so a listener should
    // read the colour rather than assume it changed.
    Q_EMIT ColorPicked();
}

void TdxColorCombo::ExecuteCustomColorDialog()
{
    QList<TColor> custom = ColorDialogCustomColors();
    if (!m_regRoot.isEmpty()) {
        try {
            TRegistry registry(HKEY_CURRENT_USER);
            if (registry.OpenKeyReadOnly(m_regRoot)) {
                QStringList entries;
                // Value names count from 1 and slots from 0: Color1 holds slot 0. A missing value
                // is filled with white, so each entry keeps its position.
                for (int n = 1; n <= custom.size(); ++n) {
                    const QString name = QStringLiteral("Color%1").arg(n);
                    entries << (registry.ValueExists(name) ? registry.ReadString(name)
                                                           : CustomColorEntry(n - 1, clWhite));
                }
                custom = CustomColorsFromEntries(entries, custom);
            }
        } catch (const ERegistryException &) {
            // The dialog keeps its own colours.
        }
    }

    QColor color = ToQColor(ColorToRGB(m_currentColor));
    // Cancelling leaves the custom colour and the stored registry values untouched.
    if (!ExecuteColorDialog(this, color, custom))
        return;
    m_customColor = FromQColor(color);
    setCurrentIndex(CustomRow);
    update();
    if (m_regRoot.isEmpty())
        return;
    try {
        TRegistry registry(HKEY_CURRENT_USER);
        // Deleting the key first keeps values from an earlier save from surviving beside the new
        // ones.
        registry.DeleteKey(m_regRoot);
        if (registry.OpenKey(m_regRoot, true)) {
            for (int slot = 0; slot < custom.size(); ++slot)
                registry.WriteString(QStringLiteral("Color%1").arg(slot + 1), CustomColorEntry(slot, custom.at(slot)));
            registry.CloseKey();
        }
    } catch (const ERegistryException &) {
        // The colours are kept for this run only.
    }
}

void TdxColorCombo::DrawRow(QPainter &painter, const QRect &rect, int row, bool selected) const
{
    painter.save();
    painter.fillRect(rect, palette().brush(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(Qt::black);
    if (row == SeparatorRow) {
        // QRect::bottom() is top + height - 1, so in a row 17 pixels high starting at 0 the line
        // lies at y = 8.
        const int y = rect.bottom() - 8;
        painter.drawLine(rect.left(), y, rect.right(), y);
    } else {
        // The corner points are inclusive: with m_colorWidth 20 the fill covers x offsets 2 to 20,
        // and the caption starts at 24.
        const QRect swatch(QPoint(rect.left() + 2, rect.top() + 2),
                           QPoint(rect.left() + m_colorWidth, rect.bottom() - 2));
        // RowColor has only clNone for the unassigned row, so its swatch colour comes from
        // m_unassignedColor.
        painter.fillRect(swatch, ToQColor(row == UnassignedRow ? m_unassignedColor : RowColor(row), palette()));
        painter.drawRect(swatch);
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(rect.adjusted(m_colorWidth + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, RowName(row));
    }
    painter.restore();
}

void TdxColorCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The closed field reuses the list's row drawing, with keyboard focus shown as selection.
    DrawRow(painter, field, currentIndex(), hasFocus());
}

void TdxColorCombo::keyPressEvent(QKeyEvent *event)
{
    // The arrow keys step over the separator.
    int step = 0;
    // Some platforms set the keypad modifier on arrow keys, so it is ignored. Other combinations,
    // such as Alt+Down, go to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left)
            step = -1;
        else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right)
            step = 1;
    }
    if (step == 0) {
        TBetterWideComboBox::keyPressEvent(event);
        return;
    }
    int row = currentIndex() + step;
    if (row == SeparatorRow)
        row += step;
    if (row >= 0 && row < count()) {
        setCurrentIndex(row);
        // setCurrentIndex does not emit activated, so PickRow is called directly; stepping onto
        // the custom row thus opens the dialog.
        PickRow(row);
    }
    event->accept();
}

} // namespace qv
