/*
 * A combo box keeps a TColor as the data of its colour entries, so lookups go by colour and not by
 * the translated name. The Custom entry has no data and is known only by its row, m_customIndex,
 * which must move along whenever an entry is inserted before it. Index changes either record the
 * row in m_lastIndex or, on the Custom row, open the dialog, which falls back to that row when
 * cancelled.
 */
#include "u_ColorBox.h"

#include "u_Application.h"
#include "u_ColorDialog.h"
#include "u_ColorUtils.h"
#include "u_Localization.h"

#include <QPixmap>
#include <QSignalBlocker>

namespace qv {

namespace {

QIcon Swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(ToQColor(color));
    return QIcon(pixmap);
}

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    static const std::pair<TColor, const char *> standardColors[] = {
        {clBlack, "Black"},   {clMaroon, "Maroon"},   {clGreen, "Green"}, {clOlive, "Olive"},
        {clNavy, "Navy"},     {clPurple, "Purple"},   {clTeal, "Teal"},   {clGray, "Gray"},
        {clSilver, "Silver"}, {clRed, "Red"},         {clLime, "Lime"},   {clYellow, "Yellow"},
        {clBlue, "Blue"},     {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},   {clWhite, "White"}};
    for (const auto &[color, name] : standardColors)
        addItem(Swatch(color), TranslateText(QString::fromLatin1(name)), QVariant::fromValue(color));
    // Qt makes the first item added to an empty box current, so the selection is cleared, before
    // the handler is connected.
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, Guarded(this, [this](int index) {
                // Without a Custom entry m_customIndex is -1, the same as a cleared selection, so
                // the index must also be checked against 0.
                if (index == m_customIndex && index >= 0)
                    ChooseCustomColor();
                else
                    m_lastIndex = index;
            }));
}

void TColorBox::AddExtendedColors()
{
    static const std::pair<TColor, const char *> extendedColors[] = {
        {0xC0DCC0, "Money Green"}, {0xF0CAA6, "Sky Blue"}, {0xF0FBFF, "Cream"}, {0xA4A0A0, "Medium Gray"}};
    for (const auto &[color, name] : extendedColors)
        addItem(Swatch(color), TranslateText(QString::fromLatin1(name)), QVariant::fromValue(color));
}

void TColorBox::AddDefaultEntry(TColor shownColor)
{
    insertItem(0, Swatch(shownColor), TranslateText(QStringLiteral("Default")), QVariant::fromValue(clDefault));
    if (m_customIndex >= 0)
        ++m_customIndex;
    setCurrentIndex(0);
}

void TColorBox::AddNoneEntry()
{
    // None takes the row of the Custom entry, which moves down: with Custom at 16, None goes to 16
    // and Custom to 17.
    const int index = m_customIndex >= 0 ? m_customIndex++ : count();
    const QSignalBlocker blocker(this);
    insertItem(index, Swatch(clWhite), TranslateText(QStringLiteral("None")), QVariant::fromValue(clNone));
}

void TColorBox::AddCustomEntry()
{
    // A second call changes nothing, so there is at most one Custom entry.
    if (m_customIndex >= 0)
        return;
    const QSignalBlocker blocker(this);
    addItem(TranslateText(QStringLiteral("Custom...")));
    m_customIndex = count() - 1;
}

void TColorBox::ChooseCustomColor()
{
    const int previous = m_lastIndex;
    // The dialog starts from the choice before, or from white when there was none.
    QColor color = ToQColor(previous >= 0 ? itemData(previous).value<TColor>() : clWhite);
    QList<TColor> customColors = ColorDialogCustomColors();
    if (ExecuteColorDialog(this, color, customColors))
        SetSelected(FromQColor(color));
    else
        setCurrentIndex(previous);
}

TColor TColorBox::Selected() const
{
    // The Custom entry counts as no colour; it can be current while the dialog is open.
    return currentIndex() < 0 || currentIndex() == m_customIndex ? clNone : currentData().value<TColor>();
}

void TColorBox::SetSelected(TColor color)
{
    int index = findData(QVariant::fromValue(color));
    if (index < 0 && color != clNone) {
        // The Custom row is updated before the new entry is selected. With Custom at 16, the
        // colour goes to 16 and Custom to 17, so the handler takes 16 as an ordinary choice and
        // does not open the dialog again.
        index = m_customIndex >= 0 ? m_customIndex++ : count();
        const QSignalBlocker blocker(this); // the Custom entry, when current, moves down
        insertItem(index, Swatch(color), ColorToHex(color, false, true), QVariant::fromValue(color));
    }
    // For an unlisted clNone the index is still -1, which clears the selection.
    setCurrentIndex(index);
}

} // namespace qv
