/*
 * Icons are only ever appended, so an index given by Add keeps naming the same icon for the list's
 * lifetime.
 */
#include "u_ImageList.h"

namespace qv {

TImageList::TImageList(QObject *parent) : QObject(parent) {}

int TImageList::Add(const QIcon &icon)
{
    m_icons.append(icon);
    return Count() - 1;
}

QIcon TImageList::Icon(int index) const
{
    return index >= 0 && index < Count() ? m_icons.at(index) : QIcon();
}

QIcon ImageListIcon(const TImageList *list, int index)
{
    return list ? list->Icon(index) : QIcon();
}

} // namespace qv
