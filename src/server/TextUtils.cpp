/*
 * Reduces a server error text to plain text, making both cuts while the tags they search for still
 * exist.
 */
#include "TextUtils.h"

#include "u_MarkupText.h"

namespace qv {

QString ErrorPageToPlainText(const QString &text)
{
    QString page = RemoveTagBlock(QStringLiteral("HEAD"), text);
    const qsizetype tableEnd = page.indexOf(QLatin1String("</TABLE>"), 0, Qt::CaseInsensitive);
    if (tableEnd >= 0)
        page.truncate(tableEnd);
    return HtmlToPlainText(page);
}

} // namespace qv
