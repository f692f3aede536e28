#pragma once
// The items of a tag tree: tags (TTag) and text pieces (TStringObj).

#include <QString>
#include <memory>
#include <vector>

namespace qv {

class TTag;
class TStringObj;

class TTagItem
{
public:
    virtual ~TTagItem() = default;
    // The item as a tag or as a text piece; null when it is the other kind.
    virtual TTag *AsTag() { return nullptr; }
    virtual const TTag *AsTag() const { return nullptr; }
    virtual TStringObj *AsText() { return nullptr; }
    virtual const TStringObj *AsText() const { return nullptr; }
};

// A list of items that owns them: what the reader returns and a tag's children.
using TTagList = std::vector<std::unique_ptr<TTagItem>>;

// One piece of text.
class TStringObj : public TTagItem
{
public:
    explicit TStringObj(const QString &value = QString()) : m_value(value) {}

    const QString &GetValue() const { return m_value; }
    void SetValue(const QString &value) { m_value = value; }

    TStringObj *AsText() override { return this; }
    const TStringObj *AsText() const override { return this; }

private:
    QString m_value;
};

} // namespace qv
