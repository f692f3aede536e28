/*
 * Holds one node of the tag tree and answers questions about its direct children. The searches
 * compare local names, so a prefix on a child's name does not matter, and they look one level
 * deep. The pointers they return still belong to the child list and die with it.
 */
#include "u_Tag.h"

#include <iterator>

namespace qv {

QString TagNamePrefix(const QString &name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : name.left(colon);
}

// Cuts at the first colon, so "a:b:c" gives "b:c".
QString TagLocalName(const QString &name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

// Each item's children are moved to the pending list before the item is freed. Its own destructor
// then finds nothing left to free, so the calls do not nest however deep the tree is.
TTag::~TTag()
{
    TTagList pending = std::move(m_children);
    while (!pending.empty()) {
        const std::unique_ptr<TTagItem> item = std::move(pending.back());
        pending.pop_back();
        if (TTag *tag = item->AsTag()) {
            std::move(tag->m_children.begin(), tag->m_children.end(), std::back_inserter(pending));
            tag->m_children.clear();
        }
    }
}

// The attributes keep a copy of the name for their error messages, so both must change together.
void TTag::SetName(const QString &name)
{
    m_name = name;
    m_attributes.SetTagName(name);
}

QString TTag::GetPrefix() const
{
    return m_name.contains(QLatin1Char(':')) ? TagNamePrefix(m_name) : m_defaultPrefix;
}

void TTag::SetEmpty(bool on)
{
    m_empty = on;
    if (!on)
        m_spaceBeforeSlash = false;
}

// An absent attribute reads as empty, so this also creates it with just the text.
void TTag::AppendAttribute(const QString &name, const QString &text)
{
    m_attributes.SetValue(name, m_attributes.GetValue(name) + text);
}

int TTag::AddChild(std::unique_ptr<TTagItem> item)
{
    m_children.push_back(std::move(item));
    return int(m_children.size()) - 1;
}

TTag *TTag::FindChild(const QString &name) const
{
    for (const auto &child : m_children)
        if (TTag *tag = child->AsTag(); tag && tag->GetLocalName().compare(name, Qt::CaseInsensitive) == 0)
            return tag;
    return nullptr;
}

std::vector<TTag *> TTag::GetChildTags(const QString &name) const
{
    std::vector<TTag *> tags;
    for (const auto &child : m_children)
        if (TTag *tag = child->AsTag();
            tag && (name.isEmpty() || tag->GetLocalName().compare(name, Qt::CaseInsensitive) == 0))
            tags.push_back(tag);
    return tags;
}

std::vector<TTag *> TTag::FilterChildTags(const QStringList &names) const
{
    std::vector<TTag *> tags;
    for (const auto &child : m_children)
        if (TTag *tag = child->AsTag(); tag && names.contains(tag->GetLocalName(), Qt::CaseInsensitive))
            tags.push_back(tag);
    return tags;
}

QString TTag::Describe() const
{
    QString text = QStringLiteral("tag \"") + GetLocalName() + QStringLiteral("\" with attributes");
    for (const QString &name : m_attributes.GetNames())
        text += QLatin1Char(' ') + name + QLatin1Char('=') + m_attributes.GetValue(name);
    return text;
}

} // namespace qv
