#pragma once
// Helpers of the widget tests.

#include "PaintCounter.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace qv::test {

// A text that measures exactly `width` pixels in the font: runs of two
// characters, whose join is the only place kerning could act, so every
// candidate is measured as a whole. Empty when none fits.
inline QString TextOfWidth(const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (const QChar first : letters) {
        for (const QChar second : letters) {
            const int a = metrics.horizontalAdvance(first), b = metrics.horizontalAdvance(second);
            if (a <= 0 || b <= 0)
                continue;
            for (int n = 0; n * a <= width; ++n) {
                if ((width - n * a) % b != 0)
                    continue;
                const QString text = QString(n, first) + QString((width - n * a) / b, second);
                if (metrics.horizontalAdvance(text) == width)
                    return text;
            }
        }
    }
    return QString();
}

} // namespace qv::test
