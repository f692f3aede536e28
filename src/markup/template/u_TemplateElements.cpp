/*
 * Runs the element tree built from a template. Elements append to the output or set variables, and
 * reach evaluation, expansion and included files through their host. Tags with content run a range
 * of their children: IF picks the range between two branch markers, LOOP repeats the whole list.
 * BREAK and CONTINUE travel as exceptions through the open elements up to ExecutePass, which turns
 * them into the end of the loop or of the pass.
 */
#include "u_TemplateElements.h"

#include "u_CommaText.h"
#include "u_Localization.h"
#include "u_Tag.h"
#include "u_TemplateException.h"
#include "u_TemplateLimits.h"
#include "u_TemplateRuntimeContext.h"
#include "u_Text.h"
#include "u_TypelessValue.h"

#include <QScopeGuard>

namespace qv {

namespace {

bool IsBlankOrControl(QChar ch)
{
    // Tab, CR and LF count as blank along with the space; a no-break space (0xA0) does not.
    return ch.unicode() <= 0x20;
}

bool AllBlank(const QString &text, qsizetype from, qsizetype to)
{
    // An empty range is blank, so a line feed at the very start or end of a loop's text qualifies
    // for TrimBody.
    for (qsizetype i = from; i < to; ++i)
        if (!IsBlankOrControl(text[i]))
            return false;
    return true;
}

[[noreturn]] void RaiseLoopLimit()
{
    throw TTemplateException(TranslateText(QStringLiteral("Loop limit exceeded")),
                             MarkupMessage("The loop ran more than %s passes.", {QString::number(kMaxLoopPasses)}));
}

} // namespace

void TTextElement::Execute(TTemplateOutput &output)
{
    output.Append(m_parser.ExpandText(m_text));
}

bool TTemplateTagElement::HasAttribute(const QString &name) const
{
    return m_tag.GetAttributes().HasAttribute(name);
}

QString TTemplateTagElement::RequiredAttribute(const QString &name) const
{
    return m_tag.GetAttributes().GetRequiredValue(name);
}

QString TTemplateTagElement::ExpandedAttribute(const QString &name) const
{
    return m_parser.ExpandText(RequiredAttribute(name));
}

void TTemplateTagElement::ExecuteChildren(size_t first, size_t last, TTemplateOutput &output)
{
    m_parser.EnterElement();
    // The guard also runs when a child throws, as BREAK does inside an IF; otherwise the nesting
    // would stay raised for the rest of the run.
    const auto leave = qScopeGuard([this] { m_parser.LeaveElement(); });
    for (size_t i = first; i < last && i < m_children.size(); ++i)
        m_children[i]->Execute(output);
}

void TSetElement::Execute(TTemplateOutput &)
{
    TSymbolTable &symbols = m_parser.GetContext().GetSymbolTable();
    const QString &raw = GetTag().GetRawText();
    // A text-only tag that came without raw text falls back to PARAM and VALUE.
    if (!GetTag().IsTextOnly() || raw.isEmpty()) {
        const QString name = RequiredAttribute(QStringLiteral("PARAM"));
        symbols.SetValue(name, ExpandedAttribute(QStringLiteral("VALUE")));
        return;
    }
    // Only the first "=" separates: "a = b = c" sets "a" to the value of the expression "b = c".
    const qsizetype equals = raw.indexOf(QLatin1Char('='));
    if (equals < 0)
        throw TTemplateException(TranslateText(QStringLiteral("Invalid syntax for setting variable")),
                                 MarkupMessage("Invalid syntax for set tag (= sign required): \"%s\"", {raw}));
    // The right side is evaluated as an expression, while VALUE above only has its dollar
    // expressions replaced. A missing name, as in "= 5", is refused by SetValue.
    symbols.SetValue(Trim(raw.left(equals)), m_parser.EvaluateExpression(Trim(raw.mid(equals + 1))));
}

void TIncludeElement::Execute(TTemplateOutput &output)
{
    // Counted before the name is expanded and the file is read, so an include that fails has been
    // counted too.
    m_parser.CountInclude();
    m_parser.ProcessFile(m_parser.IncludeFileName(ExpandedAttribute(QStringLiteral("TEMPLATE"))), output);
}

QString TBooleanElement::GetCondition() const
{
    const TTag &tag = GetTag();
    if (tag.IsTextOnly() && !tag.GetRawText().isEmpty())
        return tag.GetRawText();
    return RequiredAttribute(QStringLiteral("CONDITION"));
}

bool TBooleanElement::ConditionHolds() const
{
    return m_parser.ConditionHolds(GetCondition());
}

size_t TIfElement::NextBranch(size_t from)
{
    TTemplateElementList &children = GetChildren();
    while (from < children.size()) {
        // Only direct children are looked at, so the ELSEIF and ELSE of a nested IF stay with that
        // IF.
        const auto *marker = dynamic_cast<const TBooleanElement *>(children[from].get());
        if (marker && marker->IsBranchMarker())
            break;
        ++from;
    }
    return from;
}

void TIfElement::Execute(TTemplateOutput &output)
{
    // With the children text, ELSEIF, text, ELSE, text the markers are at 1 and 3. The IF itself
    // runs child 0, the ELSEIF child 2 and the ELSE child 4; the markers are never run.
    size_t branch = NextBranch(0);
    if (ConditionHolds()) {
        ExecuteChildren(0, branch, output);
        return;
    }
    TTemplateElementList &children = GetChildren();
    while (branch < children.size()) {
        const size_t next = NextBranch(branch + 1);
        // NextBranch stops before the end only at a TBooleanElement, which this cast relies on.
        // Conditions are evaluated in order, and those after the first that holds are not
        // evaluated at all. ELSE passes through the same test with its condition "1".
        if (static_cast<const TBooleanElement &>(*children[branch]).ConditionHolds()) {
            ExecuteChildren(branch + 1, next, output);
            return;
        }
        branch = next;
    }
}

// Changes the stored text elements themselves, not a copy. A body of one text is both first and
// last: LF, "item", LF becomes "item".
void TLoopElement::TrimBody()
{
    TTemplateElementList &children = GetChildren();
    if (children.empty())
        return;
    // Blanks up to the first line feed, with it, leave the first text...
    if (auto *first = dynamic_cast<TTextElement *>(children.front().get())) {
        const QString &text = first->GetText();
        const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
        if (lineFeed >= 0 && AllBlank(text, 0, lineFeed))
            first->SetText(text.mid(lineFeed + 1));
    }
    // ...and the last line feed with the blanks after it the last text; a
    // carriage return before it stays.
    if (auto *last = dynamic_cast<TTextElement *>(children.back().get())) {
        const QString &text = last->GetText();
        const qsizetype lineFeed = text.lastIndexOf(QLatin1Char('\n'));
        if (lineFeed >= 0 && AllBlank(text, lineFeed + 1, text.size()))
            last->SetText(text.left(lineFeed));
    }
}

bool TLoopElement::ExecutePass(TTemplateOutput &output)
{
    // Counted first, so that the pass beyond the run's limit raises instead of running.
    m_parser.CountLoopPass();
    try {
        // The children write straight to the caller's output, so what a pass appended before BREAK
        // or CONTINUE stays.
        ExecuteChildren(0, GetChildren().size(), output);
    } catch (const TLoopContinueException &) {
    } catch (const TLoopBreakException &) {
        return false;
    }
    return true;
}

void TLoopElement::Execute(TTemplateOutput &output)
{
    // The first attribute found decides the kind of loop, in the order CONDITION, LIST,
    // STRINGLIST; without them it counts from FROM to TO.
    TrimBody();
    if (HasAttribute(QStringLiteral("CONDITION"))) {
        const QString condition = GetTag().GetAttributes().GetValue(QStringLiteral("CONDITION"));
        // The condition text is evaluated anew before each pass, so variables set in the body can
        // end the loop. Exactly kMaxLoopPasses passes may run; the limit raises only if the
        // condition still holds after them.
        for (long long passes = 0; m_parser.ConditionHolds(condition); ++passes) {
            if (passes == kMaxLoopPasses)
                RaiseLoopLimit();
            if (!ExecutePass(output))
                return;
        }
        return;
    }
    if (HasAttribute(QStringLiteral("LIST"))) {
        const QString index = RequiredAttribute(QStringLiteral("INDEX"));
        // The list is expanded and split once, before the first pass; changing its variables in
        // the body does not alter the items.
        ExecuteItems(index, SplitCommaText(ExpandedAttribute(QStringLiteral("LIST"))), output);
        return;
    }
    if (HasAttribute(QStringLiteral("STRINGLIST"))) {
        const QString name = GetTag().GetAttributes().GetValue(QStringLiteral("STRINGLIST"));
        const QStringList *items = m_parser.GetContext().GetSymbolTable().GetObjectParameter(name);
        if (!items)
            throw TTemplateException(
                TranslateText(QStringLiteral("Invalid STRINGLIST attribute")),
                MarkupMessage("The TStringList references from the attribute (%s) could not be found. Please be sure "
                              "that any TStringList referenced from within a template is first set using the "
                              "SetObjectParameter method.",
                              {name}));
        ExecuteItems(RequiredAttribute(QStringLiteral("INDEX")), *items, output);
        return;
    }
    ExecuteCounted(output);
}

void TLoopElement::ExecuteItems(const QString &index, const QStringList &items, TTemplateOutput &output)
{
    // A list that is too long is refused before any pass has produced output.
    if (items.size() > kMaxLoopPasses)
        RaiseLoopLimit();
    TSymbolTable &symbols = m_parser.GetContext().GetSymbolTable();
    for (const QString &item : items) {
        // Nothing restores the variable, so after the loop it holds the last item used, or its
        // former value if the list was empty.
        symbols.SetValue(index, item);
        if (!ExecutePass(output))
            return;
    }
}

int TLoopElement::ReadBound(const QString &name) const
{
    const QString text = ExpandedAttribute(name);
    int value = 0;
    if (!TextToInteger(text, value))
        throw TTemplateException(TranslateText(QStringLiteral("Non-numeric index used in loop tag")),
                                 IntegerConversionMessage(text));
    return value;
}

void TLoopElement::ExecuteCounted(TTemplateOutput &output)
{
    const QString index = RequiredAttribute(QStringLiteral("INDEX"));
    // Held as long long because the arithmetic on int bounds can pass the int range: from
    // -2147483648 to 2147483647 the difference is 4294967295.
    const long long from = ReadBound(QStringLiteral("FROM"));
    const long long to = ReadBound(QStringLiteral("TO"));
    const long long step = HasAttribute(QStringLiteral("STEP")) ? ReadBound(QStringLiteral("STEP")) : 1;
    // The values are known before the first pass; a step that never reaches
    // TO would run forever.
    if (from <= to && (step <= 0 || (to - from) / step + 1 > kMaxLoopPasses))
        RaiseLoopLimit();
    TSymbolTable &symbols = m_parser.GetContext().GetSymbolTable();
    for (long long value = from; value <= to; value += step) {
        symbols.SetValue(index, QString::number(value));
        if (!ExecutePass(output))
            return;
    }
}

} // namespace qv
