/*
 * Carries custom colours between the caller's list, Qt's colour dialog and text entries. Qt keeps
 * the custom colours in one store for the whole program, so ExecuteColorDialog fills that store
 * before the dialog runs and reads it back only on OK. The entry functions turn a list into text
 * and merge such text into a list again.
 */
#include "u_ColorDialog.h"

#include "u_ColorUtils.h"
#include "u_Modal.h"

#include <QColorDialog>

#include <algorithm>

namespace qv {

QList<TColor> ColorDialogCustomColors()
{
    QList<TColor> colors;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colors << FromQColor(QColorDialog::customColor(i));
    return colors;
}

QString CustomColorEntry(int slot, TColor color)
{
    // Slot 2 gives the name ColorC; the slot is not checked here.
    return QStringLiteral("Color") + QChar(u'A' + slot) + QLatin1Char('=') + ColorToHex(color, true, false);
}

QStringList CustomColorEntries(const QList<TColor> &colors)
{
    QStringList entries;
    for (int slot = 0; slot < int(colors.size()); ++slot)
        entries << CustomColorEntry(slot, colors.at(slot));
    return entries;
}

QList<TColor> CustomColorsFromEntries(const QStringList &entries, QList<TColor> colors)
{
    QList<bool> taken(colors.size(), false);
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString name = entry.left(equals).trimmed();
        // Without "=", left(-1) returns the whole text, so "ColorA" alone would pass the name
        // tests; the sign of equals rejects it. The length test also protects at(5) below.
        if (equals < 0 || name.size() != 6 || !name.startsWith(QLatin1String("Color"), Qt::CaseInsensitive))
            continue;
        const int slot = name.at(5).toUpper().unicode() - u'A';
        bool ok = false;
        const uint value = entry.mid(equals + 1).trimmed().toUInt(&ok, 16);
        // Only a readable value claims its slot: after "ColorA=zz", a later "ColorA=FF" still sets
        // slot 0. "Color1" gives slot -16 and is dropped.
        if (ok && slot >= 0 && slot < colors.size() && !taken[slot]) {
            colors[slot] = TColor(value & 0xFFFFFFu);
            taken[slot] = true;
        }
    }
    return colors;
}

bool ExecuteColorDialog(QWidget *parent, QColor &color, QList<TColor> &customColors)
{
    QColorDialog dialog(parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // A list of 3 leaves slots 3 and up as they are; surplus colours are ignored.
    for (int i = 0; i < std::min<int>(QColorDialog::customCount(), int(customColors.size())); ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColors.at(i)));
    dialog.setCurrentColor(color);
    if (ExecModal(dialog) != mrOk)
        return false;
    color = dialog.currentColor();
    customColors = ColorDialogCustomColors();
    return true;
}

} // namespace qv
