#pragma once
// Language files for tests of translated windows.

#include "u_Localization.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace qv::test {

// Writes "Languages/<language>.lang" in the program folder.
inline void WriteLanguageFile(const QString &language, const QByteArray &lines)
{
    QDir().mkpath(LanguagesFolder());
    QFile file(LanguagesFolder() + QLatin1Char('/') + language + QStringLiteral(".lang"));
    if (file.open(QIODevice::WriteOnly))
        file.write(lines);
}

} // namespace qv::test
