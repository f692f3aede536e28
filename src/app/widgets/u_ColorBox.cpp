#include "u_ColorBox.h"

#include "u_ColorUtils.h"
#include "u_Localization.h"

#include <QPixmap>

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
    setCurrentIndex(-1);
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
    setCurrentIndex(0);
}

TColor TColorBox::Selected() const
{
    return currentIndex() < 0 ? clNone : currentData().value<TColor>();
}

void TColorBox::SetSelected(TColor color)
{
    if (color == clNone) {
        setCurrentIndex(-1);
        return;
    }
    int index = findData(QVariant::fromValue(color));
    if (index < 0) {
        addItem(Swatch(color), ColorToHex(color, false, true), QVariant::fromValue(color));
        index = count() - 1;
    }
    setCurrentIndex(index);
}

} // namespace qv
