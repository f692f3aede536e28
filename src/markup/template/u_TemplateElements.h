#pragma once
// The elements a template is run as: text pieces and the element tags SET,
// INCLUDE, LOOP, BREAK, CONTINUE, IF, ELSEIF and ELSE. Each belongs to one
// processor and appends to the output it is given.

#include "u_TemplateException.h"
#include "u_TemplateLimits.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv {

class TTag;
class TTemplateRuntimeContext;

class TTemplateOutput
{
public:
    // Raises when the text would grow past kMaxOutputLength.
    void Append(const QString &text)
    {
        CheckOutputLength(qint64(m_text.size()) + text.size());
        m_text += text;
    }
    const QString &GetText() const { return m_text; }

private:
    QString m_text;
};

// What an element reaches of the processor it belongs to (TTemplateParser).
class TTemplateElementHost
{
public:
    virtual QString EvaluateExpression(const QString &text) = 0;
    // A condition holds when it evaluates to neither an empty text nor "0".
    virtual bool ConditionHolds(const QString &condition) = 0;
    // The text with its dollar expressions replaced by their values.
    virtual QString ExpandText(const QString &text) = 0;
    // Loads a template file and runs it. A TTemplateException gets the file's
    // name as its template name; other failures are wrapped as by
    // ProcessNamedText.
    virtual void ProcessFile(const QString &fileName, TTemplateOutput &output) = 0;

    virtual TTemplateRuntimeContext &GetContext() const = 0;
    // The name INCLUDE gives a template: the folder of the template being
    // processed, a "\" when it does not end with one, and the name.
    virtual QString IncludeFileName(const QString &templateName) const = 0;

    // The bounds of one run: a loop counts each pass, INCLUDE each template
    // it runs; past kMaxRunPasses or kMaxRunIncludes they raise. An element
    // tag enters while its children run, so that templates it includes are
    // built at the nesting they run at.
    virtual void CountLoopPass() = 0;
    virtual void CountInclude() = 0;
    virtual void EnterElement() = 0;
    virtual void LeaveElement() = 0;

protected:
    ~TTemplateElementHost() = default;
};

class TTemplateElement
{
public:
    explicit TTemplateElement(TTemplateElementHost &parser) : m_parser(parser) {}
    virtual ~TTemplateElement() = default;
    TTemplateElement(const TTemplateElement &) = delete;
    TTemplateElement &operator=(const TTemplateElement &) = delete;

    virtual void Execute(TTemplateOutput &output) = 0;

protected:
    TTemplateElementHost &m_parser;
};

using TTemplateElementList = std::vector<std::unique_ptr<TTemplateElement>>;

// A text piece; its dollar expressions are replaced when it runs.
class TTextElement : public TTemplateElement
{
public:
    TTextElement(TTemplateElementHost &parser, const QString &text) : TTemplateElement(parser), m_text(text) {}

    const QString &GetText() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }

    void Execute(TTemplateOutput &output) override;

private:
    QString m_text;
};

// An element made from a tag, with the elements of the tag's content.
class TTemplateTagElement : public TTemplateElement
{
public:
    TTemplateTagElement(TTemplateElementHost &parser, const TTag &tag) : TTemplateElement(parser), m_tag(tag) {}

    const TTag &GetTag() const { return m_tag; }
    TTemplateElementList &GetChildren() { return m_children; }
    void AddChild(std::unique_ptr<TTemplateElement> child) { m_children.push_back(std::move(child)); }

protected:
    bool HasAttribute(const QString &name) const;
    // Raises "Missing attribute" when absent.
    QString RequiredAttribute(const QString &name) const;
    // The required attribute with its dollar expressions replaced.
    QString ExpandedAttribute(const QString &name) const;
    // Runs the children from `first` up to, not including, `last`.
    void ExecuteChildren(size_t first, size_t last, TTemplateOutput &output);

private:
    const TTag &m_tag;
    TTemplateElementList m_children;
};

// Sets a variable: "name = expression" as the raw text of a text-only tag,
// else the attributes PARAM and VALUE (expanded, not evaluated).
class TSetElement : public TTemplateTagElement
{
public:
    using TTemplateTagElement::TTemplateTagElement;
    void Execute(TTemplateOutput &output) override;
};

// Runs the template file TEMPLATE, relative to the one being processed.
class TIncludeElement : public TTemplateTagElement
{
public:
    using TTemplateTagElement::TTemplateTagElement;
    void Execute(TTemplateOutput &output) override;
};

// Runs its children while CONDITION holds, for each item of LIST or
// STRINGLIST, or for INDEX from FROM to TO by STEP.
class TLoopElement : public TTemplateTagElement
{
public:
    using TTemplateTagElement::TTemplateTagElement;
    void Execute(TTemplateOutput &output) override;

private:
    void TrimBody();
    // False when BREAK ended the loop.
    bool ExecutePass(TTemplateOutput &output);
    void ExecuteItems(const QString &index, const QStringList &items, TTemplateOutput &output);
    void ExecuteCounted(TTemplateOutput &output);
    int ReadBound(const QString &name) const;
};

// BREAK ends the innermost running loop, CONTINUE its pass; outside every
// loop they end the run.
template <class TExit> class TLoopExitElement : public TTemplateTagElement
{
public:
    using TTemplateTagElement::TTemplateTagElement;
    void Execute(TTemplateOutput &) override { throw TExit(); }
};

using TBreakElement = TLoopExitElement<TLoopBreakException>;
using TContinueElement = TLoopExitElement<TLoopContinueException>;

// An element with a condition: the raw text of a text-only tag, else the
// attribute CONDITION.
class TBooleanElement : public TTemplateTagElement
{
public:
    using TTemplateTagElement::TTemplateTagElement;

    virtual QString GetCondition() const;
    // ELSEIF and ELSE mark the branches of the IF that holds them.
    virtual bool IsBranchMarker() const { return true; }
    bool ConditionHolds() const;
};

class TIfElement : public TBooleanElement
{
public:
    using TBooleanElement::TBooleanElement;
    void Execute(TTemplateOutput &output) override;
    bool IsBranchMarker() const override { return false; }

private:
    // The index of the first branch marker from `from` on, or the count.
    size_t NextBranch(size_t from);
};

// Markers inside an IF; running them does nothing.
class TElseIfElement : public TBooleanElement
{
public:
    using TBooleanElement::TBooleanElement;
    void Execute(TTemplateOutput &) override {}
};

class TElseElement : public TBooleanElement
{
public:
    using TBooleanElement::TBooleanElement;
    void Execute(TTemplateOutput &) override {}
    QString GetCondition() const override { return QStringLiteral("1"); }
};

} // namespace qv
