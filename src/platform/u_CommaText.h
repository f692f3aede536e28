#pragma once
// The platform's comma text: items separated by commas or runs of blanks, an
// item in double quotes kept whole (a doubled quote inside stands for one),
// ",," giving an empty item.

#include <QString>
#include <QStringList>

namespace qv {

QStringList SplitCommaText(const QString &text);
// The number of items SplitCommaText gives, counted without making them and
// only up to one past `limit`.
qsizetype CountCommaTextItems(const QString &text, qsizetype limit);
// Items holding blanks, commas, quotes or control characters are quoted.
QString JoinCommaText(const QStringList &items);

} // namespace qv
