#pragma once
// One tag of a tag tree: its name, flags, attributes, where it stood in the
// text that was read, and its children (tags and text pieces).

#include "u_StringObj.h"
#include "u_TagAttributes.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qv {

// The part of a tag name before its first ":", empty when it has none.
QString TagNamePrefix(const QString &name);
// The part after the first ":", or the whole name.
QString TagLocalName(const QString &name);

class TTag : public TTagItem
{
public:
    TTag() = default;
    // Frees the children level by level, so that a tree of any depth is
    // freed without recursion.
    ~TTag() override;
    TTag(const TTag &) = delete;
    TTag &operator=(const TTag &) = delete;

    TTag *AsTag() override { return this; }
    const TTag *AsTag() const override { return this; }

    // Upper-cased by the reader; also the attributes' tag name.
    const QString &GetName() const { return m_name; }
    void SetName(const QString &name);
    const QString &GetNameAsWritten() const { return m_nameAsWritten; }
    void SetNameAsWritten(const QString &name) { m_nameAsWritten = name; }
    QString GetLocalName() const { return TagLocalName(m_name); }
    // The name's prefix, or the default prefix when it has none.
    QString GetPrefix() const;
    void SetDefaultPrefix(const QString &prefix) { m_defaultPrefix = prefix; }

    // Only the flat list of the reader holds end tags.
    bool IsEndTag() const { return m_endTag; }
    void SetEndTag(bool on) { m_endTag = on; }
    // Closed by "/>"; clearing it clears the blank-before-slash flag too.
    bool IsEmpty() const { return m_empty; }
    void SetEmpty(bool on);
    bool HasSpaceBeforeSlash() const { return m_spaceBeforeSlash; }
    void SetSpaceBeforeSlash(bool on) { m_spaceBeforeSlash = on; }
    bool HasEndTag() const { return m_hasEndTag; }
    void SetHasEndTag(bool on) { m_hasEndTag = on; }
    // Its text up to ">" was kept raw instead of being read into attributes.
    bool IsTextOnly() const { return m_textOnly; }
    void SetTextOnly(bool on) { m_textOnly = on; }
    // The source text between the name and the closing ">".
    const QString &GetRawText() const { return m_rawText; }
    void SetRawText(const QString &text) { m_rawText = text; }

    TTagAttributes &GetAttributes() { return m_attributes; }
    const TTagAttributes &GetAttributes() const { return m_attributes; }
    void SetAttribute(const QString &name, const QString &value) { m_attributes.SetValue(name, value); }
    // The value becomes the old value followed by the text.
    void AppendAttribute(const QString &name, const QString &text);

    TTagList &GetChildren() { return m_children; }
    const TTagList &GetChildren() const { return m_children; }
    // Returns the item's index.
    int AddChild(std::unique_ptr<TTagItem> item);
    bool HasChildren() const { return !m_children.empty(); }
    // The first child tag whose local name equals the name, ignoring case.
    TTag *FindChild(const QString &name) const;
    // The child tags of that local name (all of them for an empty name).
    std::vector<TTag *> GetChildTags(const QString &name = QString()) const;
    // The child tags whose local name is one of the names, ignoring case.
    std::vector<TTag *> FilterChildTags(const QStringList &names) const;

    // 1-based line on which the name ended; the end tag's line is -1 until
    // an end tag is found.
    int GetLine() const { return m_line; }
    void SetLine(int line) { m_line = line; }
    int GetEndTagLine() const { return m_endTagLine; }
    void SetEndTagLine(int line) { m_endTagLine = line; }
    // 1-based position of the character after "<" in the text that was read.
    int GetPosition() const { return m_position; }
    void SetPosition(int position) { m_position = position; }
    int GetEndTagPosition() const { return m_endTagPosition; }
    void SetEndTagPosition(int position) { m_endTagPosition = position; }

    // `tag "NAME" with attributes` and " name=value" for each attribute; the
    // reader's error messages quote it.
    QString Describe() const;

private:
    QString m_name;
    QString m_nameAsWritten;
    bool m_endTag = false;
    bool m_empty = false;
    bool m_spaceBeforeSlash = false;
    bool m_hasEndTag = false;
    bool m_textOnly = false;
    QString m_rawText;
    TTagAttributes m_attributes;
    TTagList m_children;
    int m_line = 0;
    int m_endTagLine = -1;
    int m_position = 0;
    int m_endTagPosition = 0;
    QString m_defaultPrefix;
};

} // namespace qv
