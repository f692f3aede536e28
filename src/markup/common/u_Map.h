#pragma once
// Keyed lists of the markup library and the template language: text keys
// compared without regard to letter case, entries kept in insertion order.
// A key keeps the letter case it was first stored with.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace qv {

// V is what the map holds: a pointer the map does not own, a
// std::unique_ptr it owns, a text, a factory.
template <class V> class TMap
{
public:
    // Keys stored as given.
    TMap() = default;
    // Keys stored upper-cased.
    static TMap CreateUpperCase()
    {
        TMap map;
        map.m_upperCase = true;
        return map;
    }

    bool IsUpperCase() const { return m_upperCase; }

    // Replaces the value of an existing key in place (its stored letter case
    // stays), or appends the key and the value.
    void Put(const QString &key, V value)
    {
        const qsizetype index = IndexOf(key);
        if (index >= 0) {
            m_values[size_t(index)] = std::move(value);
            return;
        }
        m_keys.append(m_upperCase ? key.toUpper() : key);
        m_values.push_back(std::move(value));
        if (!m_index.isEmpty())
            m_index.insert(m_keys.constLast().toCaseFolded(), m_keys.size() - 1);
    }

    // The value, or an empty one (none, an empty text) when the key is absent.
    const V &Get(const QString &key) const
    {
        static const V none{};
        const qsizetype index = IndexOf(key);
        return index < 0 ? none : m_values[size_t(index)];
    }

    bool Contains(const QString &key) const { return IndexOf(key) >= 0; }

    void Remove(const QString &key)
    {
        const qsizetype index = IndexOf(key);
        if (index < 0)
            return;
        m_keys.removeAt(index);
        m_values.erase(m_values.begin() + index);
        m_index.clear();
    }

    void Clear()
    {
        m_keys.clear();
        m_values.clear();
        m_index.clear();
    }

    const QStringList &GetKeys() const { return m_keys; }
    const std::vector<V> &GetValues() const { return m_values; }
    qsizetype Count() const { return m_keys.size(); }

private:
    // Small maps (tag attributes) are searched in place; larger ones through
    // an index of case-folded keys, built on first need.
    static constexpr qsizetype kIndexFrom = 12;

    qsizetype IndexOf(const QString &key) const
    {
        if (m_keys.size() < kIndexFrom) {
            for (qsizetype i = 0; i < m_keys.size(); ++i)
                if (m_keys[i].compare(key, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        }
        if (m_index.isEmpty())
            for (qsizetype i = 0; i < m_keys.size(); ++i)
                m_index.insert(m_keys[i].toCaseFolded(), i);
        return m_index.value(key.toCaseFolded(), -1);
    }

    bool m_upperCase = false;
    QStringList m_keys;
    std::vector<V> m_values;
    mutable QHash<QString, qsizetype> m_index;
};

// Texts by name: the tag attributes and the template variables.
using TStringMap = TMap<QString>;

} // namespace qv
