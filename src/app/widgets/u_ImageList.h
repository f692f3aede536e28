#pragma once
// TImageList: a list of small images addressed by index, as menus, toolbars
// and buttons pick their glyphs. The main window publishes its menu images
// as one (the shared registry's MenuImagesSmall).

#include <QIcon>
#include <QList>
#include <QObject>

namespace qv {

class TImageList : public QObject
{
    Q_OBJECT

public:
    explicit TImageList(QObject *parent = nullptr);

    int Count() const { return static_cast<int>(m_icons.size()); }
    // Appends the icon and gives its index.
    int Add(const QIcon &icon);
    // The icon at the index; a null icon for an index the list lacks.
    QIcon Icon(int index) const;

private:
    QList<QIcon> m_icons;
};

// The icon at the index of the list; a null icon when there is no list.
QIcon ImageListIcon(const TImageList *list, int index);

} // namespace qv
