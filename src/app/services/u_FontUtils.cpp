/*
 * Describes font styles as flags and letters, lists the installed families and sets the interface
 * font. SetUIFont takes the family from UIFontFamily according to the Unicode setting, which it
 * reads anew on each call.
 */
#include "u_FontUtils.h"

#include "u_Settings.h"

#include <QFontDatabase>
#include <algorithm>

namespace qv {

TFontStyles FontStylesOf(const QFont &font)
{
    TFontStyles styles = 0;
    if (font.bold())
        styles |= fsBold;
    if (font.italic())
        styles |= fsItalic;
    if (font.underline())
        styles |= fsUnderline;
    if (font.strikeOut())
        styles |= fsStrikeOut;
    return styles;
}

QString FontStyleToLetters(TFontStyles styles)
{
    // The letters come in a fixed order whatever the flags' source: bold with underline is "BU",
    // and no style gives empty text.
    QString letters;
    if (styles & fsBold)
        letters += QLatin1Char('B');
    if (styles & fsItalic)
        letters += QLatin1Char('I');
    if (styles & fsUnderline)
        letters += QLatin1Char('U');
    if (styles & fsStrikeOut)
        letters += QLatin1Char('S');
    return letters;
}

QStringList ListFontNames(bool trueTypeOnly, bool fixedPitchOnly)
{
    QStringList names;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        // The test is for scalable fonts, so other outline formats pass as well as TrueType.
        if (trueTypeOnly && !QFontDatabase::isScalable(family))
            continue;
        if (fixedPitchOnly && !QFontDatabase::isFixedPitch(family))
            continue;
        names << family;
    }
    // Sorting without case puts equal names side by side, which std::unique needs. The
    // case-sensitive tie-break settles which spelling survives: "ARIAL" sorts before "Arial" and
    // is kept.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int byCase = a.compare(b, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a < b;
    });
    const auto sameName = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    names.erase(std::unique(names.begin(), names.end(), sameName), names.end());
    return names;
}

QString UIFontFamily(bool unicode)
{
    return unicode ? QStringLiteral("Arial Unicode MS") : QStringLiteral("Tahoma");
}

void SetUIFont(QFont &font, bool setSize)
{
    const bool unicode = GetSetting(siUseUnicodeFonts).toBool();
    font.setFamily(UIFontFamily(unicode));
    // Without setSize the font keeps the size it came with.
    if (setSize)
        font.setPointSize(unicode ? 9 : 8);
}

} // namespace qv
