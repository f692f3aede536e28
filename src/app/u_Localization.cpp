#include "u_Localization.h"

#include <QHash>

namespace qv {

namespace {

QHash<QString, QString> &Translations()
{
    static QHash<QString, QString> table;
    return table;
}

QString UnescapeLineBreaks(QString text)
{
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return text;
}

} // namespace

QString TranslateText(const QString &english)
{
    const auto it = Translations().constFind(english);
    return UnescapeLineBreaks(it == Translations().constEnd() ? english : it.value());
}

} // namespace qv
