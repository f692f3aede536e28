#pragma once
// The template processor: runs text with embedded element tags (SET,
// INCLUDE, LOOP, BREAK, CONTINUE, IF, ELSEIF, ELSE under a prefix) and
// dollar expressions into an output text. The template is read into a tree
// once per run; expressions are evaluated anew at each use.

#include "u_ClassMap.h"
#include "u_Stack.h"
#include "u_TemplateElements.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qv {

class TExpressionFilter;
class TExpressionParser;
class TTag;
class TTagItem;
class TTemplateParser;
class TTemplateRuntimeContext;

using TElementFactory = std::unique_ptr<TTemplateTagElement> (*)(TTemplateParser &, const TTag &);

class TTemplateParser final : public TTemplateElementHost
{
public:
    // Owns none of the three.
    TTemplateParser(TTemplateRuntimeContext &context, TExpressionParser &evaluator, const TExpressionFilter &filter);
    TTemplateParser(const TTemplateParser &) = delete;
    TTemplateParser &operator=(const TTemplateParser &) = delete;

    void RegisterElement(const QString &tagName, TElementFactory factory);
    // The standard elements under the prefix; with textOnly, the texts of
    // SET, IF and ELSEIF up to ">" are their assignment or condition.
    void RegisterStandardElements(const QString &prefix, bool textOnly);

    // Comments ("<!" and CommentDashes dashes) are dropped; off by default, 2.
    void SetHandleComments(bool on) { m_handleComments = on; }
    void SetCommentDashes(int dashes) { m_commentDashes = dashes; }
    // The result of a run is trimmed of codes 0 to 32; on by default.
    void SetTrimOutput(bool on) { m_trimOutput = on; }
    // Blank text beside a tag is left out; off by default.
    void SetSkipBlankText(bool on) { m_skipBlankText = on; }

    // Runs a template text and appends its result to the output.
    void ProcessText(const QString &text, TTemplateOutput &output);
    // The same with a name for messages and relative includes; every failure
    // becomes one TTemplateException "Error occurred while attempting to
    // process template.".
    void ProcessNamedText(const QString &text, TTemplateOutput &output, const QString &name);
    // What the elements reach (TTemplateElementHost).
    void ProcessFile(const QString &fileName, TTemplateOutput &output) override;
    QString EvaluateExpression(const QString &text) override;
    bool ConditionHolds(const QString &condition) override;
    QString ExpandText(const QString &text) override;
    TTemplateRuntimeContext &GetContext() const override { return m_context; }
    QString IncludeFileName(const QString &templateName) const override;
    void CountLoopPass() override;
    void CountInclude() override;
    void EnterElement() override { ++m_nesting; }
    void LeaveElement() override { --m_nesting; }

private:
    // Element tags at `nesting` and deeper; raises past kMaxElementNesting.
    TTemplateElementList BuildElements(const std::vector<std::unique_ptr<TTagItem>> &items, int nesting);
    // Pushes a name on the path stack, refusing more than kMaxIncludeDepth.
    void PushPath(const QString &name);

    TTemplateRuntimeContext &m_context;
    const TExpressionFilter &m_filter;
    TExpressionParser &m_evaluator;
    QStringList m_textOnlyTags;
    TClassMap<TElementFactory> m_registry;
    TStringStack m_pathStack;
    bool m_handleComments = false;
    int m_commentDashes = 2;
    bool m_trimOutput = true;
    bool m_skipBlankText = false;
    // The run in progress: how deep ProcessText is entered, what it has
    // counted so far, and the element tags open at this point.
    int m_runDepth = 0;
    long long m_runPasses = 0;
    int m_runIncludes = 0;
    int m_nesting = 0;
};

// What processes the pending window messages after each file and named text
// a processor runs. By default the application's events, except user input,
// when there is an application object.
using TProcessMessagesHook = void (*)();
// Returns the hook it replaces; none restores the default.
TProcessMessagesHook SetProcessMessagesHook(TProcessMessagesHook hook);

} // namespace qv
