#pragma once
// Stacks of the markup library and the template language. They do not own
// what they hold; popping or peeking an empty stack gives an empty value
// (none, 0, an empty text).

#include <QList>
#include <QString>

namespace qv {

template <class T> class TStack
{
public:
    // Returns the item pushed.
    const T &Push(const T &item)
    {
        m_items.append(item);
        return m_items.constLast();
    }
    T Pop() { return m_items.isEmpty() ? T{} : m_items.takeLast(); }
    T Peek() const { return m_items.isEmpty() ? T{} : m_items.constLast(); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    // Bottom first.
    const QList<T> &GetList() const { return m_items; }

private:
    QList<T> m_items;
};

using TIntStack = TStack<int>;
using TStringStack = TStack<QString>;

} // namespace qv
