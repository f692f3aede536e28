#include "u_Text.h"

namespace qv {

QString Trim(const QString &text)
{
    return TrimLeft(TrimRight(text));
}

QString TrimLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].unicode() <= 0x20)
        ++start;
    return text.mid(start);
}

QString TrimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 0x20)
        --end;
    return text.left(end);
}

} // namespace qv
