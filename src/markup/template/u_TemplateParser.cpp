/*
 * Turns template text into output. ProcessText reads the text with only the registered tags as
 * tags, builds elements over the resulting tag list and runs them. The elements call back here for
 * values, expanded text, limits and includes, and an INCLUDE enters ProcessText again through
 * ProcessFile. Such nested calls share the run counters and the path stack, whose top is the
 * template that relative includes start from. Elements and reader options have to be set before
 * the text is processed, since each call reads them at its start.
 */
#include "u_TemplateParser.h"

#include "u_DollarExpressionFilter.h"
#include "u_ExpressionParser.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_TagParser.h"
#include "u_TemplateException.h"
#include "u_Text.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace qv {

namespace {

void ProcessApplicationEvents()
{
    // User input stays queued meanwhile, so no key or click is delivered in the middle of a run.
    // Without an application object there are no events to process.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TProcessMessagesHook g_processMessages = ProcessApplicationEvents;

template <class TElement> std::unique_ptr<TTemplateTagElement> MakeElement(TTemplateParser &parser, const TTag &tag)
{
    return std::make_unique<TElement>(parser, tag);
}

// The markup reader of a processor: only its registered element tags are
// tags, everything else is text.
class TTemplateReader : public TTagParser
{
public:
    explicit TTemplateReader(const TClassMap<TElementFactory> &registry) : m_registry(registry) {}
    bool AcceptTag(const QString &upperName) const override { return m_registry.Contains(upperName); }

private:
    const TClassMap<TElementFactory> &m_registry;
};

TTemplateException ProcessingError(const QString &name, const QString &detail)
{
    // The translation is trimmed, so the blank at its end is added here.
    return TTemplateException(
        TranslateText(QStringLiteral("Error occurred while attempting to process template.")),
        MarkupMessage("An unexpected error occurred while attempting to process the template \"%s\"", {name}) +
            QStringLiteral(" \r\n\r\n") + detail + QLatin1Char('.'));
}

// Pops the path stack when a run ends, however it ends.
class TPathPop
{
public:
    // Create it only after PushPath has succeeded; after a refused push it would remove the name
    // of the enclosing template.
    explicit TPathPop(TStringStack &stack) : m_stack(stack) {}
    ~TPathPop() { m_stack.Pop(); }
    TPathPop(const TPathPop &) = delete;
    TPathPop &operator=(const TPathPop &) = delete;

private:
    TStringStack &m_stack;
};

QString LoadTemplateFile(const QString &fileName)
{
    const QString path = FindMarkupFile(fileName);
    QString text;
    QString error;
    // A file that is not found and one that cannot be read give the same message. As this is no
    // TTemplateException, ProcessFile wraps it by ProcessingError.
    if (path.isEmpty() || !ReadMarkupFile(path, text, error))
        throw Exception(MarkupMessage("Cannot open file \"%s\"", {fileName}));
    return text;
}

} // namespace

TProcessMessagesHook SetProcessMessagesHook(TProcessMessagesHook hook)
{
    const TProcessMessagesHook previous = g_processMessages;
    // Null brings back the default, so the hook can be called without a test.
    g_processMessages = hook ? hook : ProcessApplicationEvents;
    return previous;
}

// The context, evaluator and filter are held by reference and must outlive the processor.
TTemplateParser::TTemplateParser(TTemplateRuntimeContext &context, TExpressionParser &evaluator,
                                 const TExpressionFilter &filter)
    : m_context(context), m_filter(filter), m_evaluator(evaluator)
{
}

void TTemplateParser::RegisterElement(const QString &tagName, TElementFactory factory)
{
    m_registry.Register(tagName, factory);
}

void TTemplateParser::RegisterStandardElements(const QString &prefix, bool textOnly)
{
    RegisterElement(prefix + QStringLiteral("SET"), MakeElement<TSetElement>);
    RegisterElement(prefix + QStringLiteral("INCLUDE"), MakeElement<TIncludeElement>);
    RegisterElement(prefix + QStringLiteral("LOOP"), MakeElement<TLoopElement>);
    RegisterElement(prefix + QStringLiteral("BREAK"), MakeElement<TBreakElement>);
    RegisterElement(prefix + QStringLiteral("CONTINUE"), MakeElement<TContinueElement>);
    RegisterElement(prefix + QStringLiteral("IF"), MakeElement<TIfElement>);
    RegisterElement(prefix + QStringLiteral("ELSEIF"), MakeElement<TElseIfElement>);
    RegisterElement(prefix + QStringLiteral("ELSE"), MakeElement<TElseElement>);
    if (textOnly)
        for (const char *name : {"SET", "IF", "ELSEIF"})
            m_textOnlyTags << prefix + QLatin1String(name);
}

// Calls itself for the content of each tag. The elements keep references to the tags in the list,
// so the list must outlive them.
TTemplateElementList TTemplateParser::BuildElements(const TTagList &items, int nesting)
{
    TTemplateElementList elements;
    const auto isTag = [&items](size_t index) { return index < items.size() && items[index]->AsTag(); };
    for (size_t i = 0; i < items.size(); ++i) {
        if (const TTag *tag = items[i]->AsTag()) {
            const TElementFactory factory = m_registry.Lookup(tag->GetLocalName());
            // A tag without a factory is passed over together with its content.
            if (!factory)
                continue;
            // The outermost tags have nesting 0, so 1000 levels may be open. The test comes before
            // the recursion and so bounds its depth too.
            if (nesting >= kMaxElementNesting)
                throw TTemplateException(
                    TranslateText(QStringLiteral("Template nesting too deep")),
                    MarkupMessage("Element tags are nested more than %s deep.", {QString::number(kMaxElementNesting)}));
            std::unique_ptr<TTemplateTagElement> element = factory(*this, *tag);
            for (auto &child : BuildElements(tag->GetChildren(), nesting + 1))
                element->AddChild(std::move(child));
            elements.push_back(std::move(element));
            continue;
        }
        const QString &text = items[i]->AsText()->GetValue();
        // Blank text goes only when a tag stands directly beside it: in " ", IF, LF both texts are
        // dropped, but a template that is nothing but blanks keeps them. The test of i comes first
        // because i - 1 would wrap around at 0.
        if (m_skipBlankText && Trim(text).isEmpty() && ((i > 0 && isTag(i - 1)) || isTag(i + 1)))
            continue;
        elements.push_back(std::make_unique<TTextElement>(*this, text));
    }
    return elements;
}

void TTemplateParser::ProcessText(const QString &text, TTemplateOutput &output)
{
    TTemplateReader reader(m_registry);
    reader.SetTextOnlyTags(m_textOnlyTags);
    // Text has to arrive whole and untrimmed, as it is copied to the output; dropping blanks is
    // left to BuildElements and trimming to the last step below.
    reader.SetSkipText(false);
    reader.SetTrimText(false);
    reader.SetHandleComments(m_handleComments);
    reader.SetCommentDashes(m_commentDashes);
    // The outermost call starts a run.
    if (m_runDepth == 0) {
        m_runPasses = 0;
        m_runIncludes = 0;
        m_nesting = 0;
    }
    ++m_runDepth;
    const auto leave = qScopeGuard([this] { --m_runDepth; });
    const TTagList tags = reader.ParseText(text);
    // Starts at the nesting of the tags now running, so an included template cannot begin again at
    // 0. The tag list is declared before the elements and therefore destroyed after them.
    const TTemplateElementList elements = BuildElements(tags, m_nesting);

    // Collected apart from the caller's output, so that trimming touches this template's text only
    // and a template that raises adds nothing.
    TTemplateOutput result;
    for (const auto &element : elements)
        element->Execute(result);
    output.Append(m_trimOutput ? Trim(result.GetText()) : result.GetText());
}

void TTemplateParser::PushPath(const QString &name)
{
    // Checked before the push, so a refused name never gets onto the stack.
    CheckIncludeDepth(name, m_pathStack.GetList().size());
    m_pathStack.Push(name);
}

void TTemplateParser::CountLoopPass()
{
    if (++m_runPasses > kMaxRunPasses)
        throw TTemplateException(TranslateText(QStringLiteral("Loop limit exceeded")),
                                 MarkupMessage("The loops of the template ran more than %s passes in all.",
                                               {QString::number(kMaxRunPasses)}));
}

void TTemplateParser::CountInclude()
{
    // Passes on the count before this include: 0 for the first, and 10000, which raises, for the
    // one after the 10000th.
    CheckIncludeCount(m_runIncludes++);
}

void TTemplateParser::ProcessNamedText(const QString &text, TTemplateOutput &output, const QString &name)
{
    try {
        PushPath(name);
        const TPathPop pop(m_pathStack);
        ProcessText(text, output);
        // Runs while the name is still on the path stack, which is popped at the end of this
        // block.
        g_processMessages();
    } catch (const TTemplateException &error) {
        // The result is a plain TTemplateException with the whole former message as its detail;
        // callers can no longer catch the former type, loop exits included.
        throw ProcessingError(name, error.GetFullMessage());
    } catch (const std::exception &error) {
        throw ProcessingError(name, ExceptionMessage(error));
    }
}

void TTemplateParser::ProcessFile(const QString &fileName, TTemplateOutput &output)
{
    try {
        PushPath(fileName);
        const TPathPop pop(m_pathStack);
        ProcessText(LoadTemplateFile(fileName), output);
        g_processMessages();
    } catch (TTemplateException &error) {
        // The same object is changed and thrown on, so its type survives and a BREAK in an
        // included file still reaches the loop around the INCLUDE. Each enclosing ProcessFile sets
        // the name again, which leaves that of the outermost file.
        error.SetTemplateName(fileName);
        throw;
    } catch (const std::exception &error) {
        throw ProcessingError(fileName, ExceptionMessage(error));
    }
}

QString TTemplateParser::EvaluateExpression(const QString &text)
{
    return m_evaluator.Evaluate(text);
}

bool TTemplateParser::ConditionHolds(const QString &condition)
{
    const QString value = EvaluateExpression(condition);
    // The value is compared as text, so "00", "0.0" and a single blank all hold.
    return !value.isEmpty() && value != QLatin1String("0");
}

QString TTemplateParser::ExpandText(const QString &text)
{
    // Only "$$" starts an expression.
    if (!text.contains(QLatin1String("$$")))
        return text;
    // Using TTemplateOutput puts the expanded text under the output limit as well. Values are
    // appended as they are, so a "$$" inside one is not expanded again.
    TTemplateOutput result;
    for (const TFilterPiece &piece : m_filter.Split(text))
        result.Append(piece.Kind == TFilterPiece::Literal ? piece.Text : EvaluateExpression(piece.Text));
    return result.GetText();
}

QString TTemplateParser::IncludeFileName(const QString &templateName) const
{
    // The stack is empty when ProcessText was called directly, with no named template or file
    // around it.
    if (m_pathStack.IsEmpty())
        throw TTemplateException(
            TranslateText(QStringLiteral("Invalid relative URL reference attempted")),
            MarkupMessage("A relative reference to a URL was attempted when no base URL has been established for "
                          "parsing (this error will occur when attempting to INCLUDE a template from within another "
                          "template which not originate from a URL location)."));
    QString folder = ExtractUrlFolder(m_pathStack.Peek());
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    // The folder "C:\t" and the name "a.htm" give "C:\t\a.htm"; the name is appended unchanged.
    return folder + templateName;
}

} // namespace qv
