/*
 * Evaluates an expression while reading it, without building a tree: each grammar rule calls the
 * next tighter rule for its operands and combines their values at once.
 * TExpressionParser::Evaluate runs a reader over the text; the reader takes tokens from the lexer,
 * asks the context's symbol table for variables and hands function names back to the parser, which
 * searches its libraries. The reader counts its nesting in the parser's own counter, so an
 * expression evaluated from within another adds to the same count. InitialiseExpressionParser has
 * to create the two shared libraries before the first parser is constructed.
 */
#include "u_ExpressionParser.h"

#include "u_ExpressionLexer.h"
#include "u_Localization.h"
#include "u_RuntimeFunctionLibrary.h"
#include "u_StringFunctionLibrary.h"
#include "u_TemplateException.h"
#include "u_TemplateLimits.h"

#include <memory>

namespace qv {

namespace {

// Parsers hold plain pointers to these two objects, so both must outlive any parser still in use.
std::unique_ptr<TFunctionLibrary> g_stringLibrary;
std::unique_ptr<TFunctionLibrary> g_runtimeLibrary;

// The title is translated here, while the message goes to MarkupMessage as a format with its
// values.
TExpressionException ExpressionError(const char *title, const char *format, const QStringList &values = {})
{
    return TExpressionException(TranslateText(QString::fromLatin1(title)), MarkupMessage(format, values));
}

// One reading of one expression, by recursive descent from the lowest
// precedence to the highest; every rule is left-associative.
class TExpressionReader
{
public:
    // The depth is the evaluator's, so that expressions evaluated inside
    // one another (the function "Evaluate") nest into the same count.
    TExpressionReader(TExpressionParser &parser, const QString &text, int &depth)
        : m_parser(parser), m_lexer(text), m_depth(depth)
    {
    }

    // The entry rule, used again for text in parentheses and for each function argument.
    TTypelessValue Expression();
    const TToken &Peek() { return m_lexer.Peek(); }

private:
    using TRule = TTypelessValue (TExpressionReader::*)();

    TTypelessValue Or();
    TTypelessValue And();
    // OR or AND: -1 when either or both operands are true, else 0.
    TTypelessValue Logical(int keyword, TRule operand);
    // Sums or products of the operands read as numbers; a text that is not
    // a number counts as 0.
    TTypelessValue Arithmetic(int first, int second, TRule operand);
    TTypelessValue Not();
    TTypelessValue Comparison();
    TTypelessValue Sum();
    TTypelessValue Product();
    TTypelessValue Primary();
    TTypelessValue FunctionCall(const QString &name);
    TTypelessValue Variable(const QString &name);

    // Takes the next token only if it has the given kind; otherwise the token stays for the next
    // test, so callers can try one kind after another.
    bool Take(int kind)
    {
        if (m_lexer.Peek().Kind != kind)
            return false;
        m_lexer.Next();
        return true;
    }

    TExpressionParser &m_parser;
    TExpressionLexer m_lexer;
    // Refers to the parser's counter, which outlives this reader.
    int &m_depth;
};

// Joining binds loosest: "a" & "b" EQ "ab" first compares "b" with "ab" and then joins the outcome
// to "a".
TTypelessValue TExpressionReader::Expression()
{
    TTypelessValue value = Or();
    while (Take('&')) {
        const TTypelessValue right = Or();
        // The check comes before the joined text is built, so its length is judged without
        // allocating it.
        CheckValueLength(qint64(value.AsString().size()) + right.AsString().size());
        value = TTypelessValue(value.AsString() + right.AsString());
    }
    return value;
}

TTypelessValue TExpressionReader::Or()
{
    return Logical(tkOR, &TExpressionReader::And);
}

TTypelessValue TExpressionReader::And()
{
    return Logical(tkAND, &TExpressionReader::Not);
}

// With no keyword following, the first operand is returned as it is, so a plain text or number is
// not turned into a boolean on its way up.
TTypelessValue TExpressionReader::Logical(int keyword, TRule operand)
{
    TTypelessValue value = (this->*operand)();
    while (Take(keyword)) {
        // The right operand is read even when the left one already decides the result, because
        // evaluating it is what moves the lexer past its tokens.
        const bool right = (this->*operand)().AsBoolean();
        const bool left = value.AsBoolean();
        value = TTypelessValue::CreateBoolean(keyword == tkOR ? left || right : left && right);
    }
    return value;
}

// NOT binds looser than a comparison, so NOT 1 EQ 2 negates the comparison and is true. Pairs
// cancel: after NOT NOT the value comes back unconverted. After a comparison keyword NOT is not
// accepted, since Primary rejects it.
TTypelessValue TExpressionReader::Not()
{
    bool negate = false;
    while (Take(tkNOT))
        negate = !negate;
    TTypelessValue value = Comparison();
    return negate ? TTypelessValue::CreateBoolean(value.AsFloat() == 0) : value;
}

TTypelessValue TExpressionReader::Comparison()
{
    TTypelessValue value = Sum();
    // Chains run from the left on the boolean so far: 3 GT 2 GT 1 becomes -1 GT 1, which is false.
    for (;;) {
        const int kind = Peek().Kind;
        // This range test relies on the six comparison kinds being numbered without a gap from
        // tkLT to tkNEQ.
        if (kind < tkLT || kind > tkNEQ)
            return value;
        m_lexer.Next();
        const int order = value.Compare(Sum());
        bool holds = false;
        switch (kind) {
        case tkLT:
            holds = order < 0;
            break;
        case tkLTE:
            holds = order <= 0;
            break;
        case tkGT:
            holds = order > 0;
            break;
        case tkGTE:
            holds = order >= 0;
            break;
        case tkEQ:
            holds = order == 0;
            break;
        default:
            holds = order != 0;
            break;
        }
        value = TTypelessValue::CreateBoolean(holds);
    }
}

TTypelessValue TExpressionReader::Sum()
{
    return Arithmetic('+', '-', &TExpressionReader::Product);
}

TTypelessValue TExpressionReader::Product()
{
    return Arithmetic('*', '/', &TExpressionReader::Primary);
}

// Sum passes Product as the operand, so 2 + 3 * 4 adds 2 to a finished 12; the loop makes 10 - 4 -
// 3 into 6 - 3.
TTypelessValue TExpressionReader::Arithmetic(int first, int second, TRule operand)
{
    TTypelessValue value = (this->*operand)();
    for (;;) {
        // Copied before the token is taken, because reading the right operand replaces the
        // look-ahead.
        const int kind = Peek().Kind;
        if (kind != first && kind != second)
            return value;
        m_lexer.Next();
        const double right = (this->*operand)().AsFloat();
        const double left = value.AsFloat();
        switch (kind) {
        case '+':
            value = TTypelessValue::CreateFloat(left + right);
            break;
        case '-':
            value = TTypelessValue::CreateFloat(left - right);
            break;
        case '*':
            value = TTypelessValue::CreateFloat(left * right);
            break;
        default:
            // A divisor that is not a number reads as 0, so 5 / "x" ends here too.
            if (right == 0)
                throw ExpressionError("Divide by zero", "Attempted to divide \"%s\" by zero.", {value.AsString()});
            value = TTypelessValue::CreateFloat(left / right);
            break;
        }
    }
}

TTypelessValue TExpressionReader::Primary()
{
    // The destructor lowers the count on return and on exception alike, so a failed expression
    // leaves the parser's counter as it found it.
    struct TDepth
    {
        int &depth;
        explicit TDepth(int &d) : depth(d) { ++depth; }
        ~TDepth() { --depth; }
    } guard(m_depth);
    // Parentheses, signs and function arguments all recurse through this method, so one check here
    // bounds them. ((1)) takes three levels: two for the parentheses and one for the number.
    if (m_depth > kMaxExpressionDepth)
        throw ExpressionError("Expression nested too deep", "The expression is nested more than %s levels deep.",
                              {QString::number(kMaxExpressionDepth)});
    TToken token = m_lexer.Next();
    switch (token.Kind) {
    case tkIdentifier:
        // Only the parenthesis after it tells a function from a variable.
        if (Take('('))
            return FunctionCall(token.Value.AsString());
        return Variable(token.Value.AsString());
    case tkString: {
        // A string right after a string joins on with its own quote, so a
        // doubled quote inside a string stands for that quote.
        QString text = token.Value.AsString();
        while (Peek().Kind == tkString) {
            const TToken next = m_lexer.Next();
            // "say ""hi""" arrives as the strings say, hi and an empty one, and becomes say "hi".
            text += next.Quote + next.Value.AsString();
        }
        return TTypelessValue(text);
    }
    case tkNumber:
        return token.Value;
    case '(': {
        TTypelessValue value = Expression();
        if (!Take(')'))
            throw ExpressionError("Missing end parentheses", "Expected end parentheses \")\" was not found.");
        return value;
    }
    // A sign takes another primary as its operand, so it binds tighter than * and /, and it turns
    // a text operand into a number.
    case '+':
        return TTypelessValue::CreateFloat(Primary().AsFloat());
    case '-':
        return TTypelessValue::CreateFloat(-Primary().AsFloat());
    case tkEnd:
        throw ExpressionError("Missing end parentheses", "Expression is incomplete (check for unmatched parentheses).");
    default:
        throw ExpressionError("Invalid expression token", "Unexpected token \"%s\" found while parsing expression.",
                              {token.Text()});
    }
}

// Primary has already taken the opening parenthesis. Arguments are evaluated in order before the
// name is looked up, so their effects happen even if the function turns out not to exist. After a
// comma another argument must follow: in f(1,) the closing parenthesis is reported as an
// unexpected token.
TTypelessValue TExpressionReader::FunctionCall(const QString &name)
{
    TValueList arguments;
    if (!Take(')')) {
        for (;;) {
            arguments.push_back(Expression());
            if (Take(','))
                continue;
            if (Take(')'))
                break;
            if (Peek().Kind == tkEnd)
                throw ExpressionError("Missing end parentheses",
                                      "Expected end parentheses \")\" was not found for function \"%s\".", {name});
            throw ExpressionError("Missing comma in function call",
                                  "Expected comma (,) was not found in call to function \"%s\".", {name});
        }
    }
    return m_parser.CallFunction(name, arguments);
}

TTypelessValue TExpressionReader::Variable(const QString &name)
{
    try {
        return TTypelessValue(m_parser.GetContext().GetSymbolTable().GetValue(name));
    } catch (const TSymbolTableException &error) {
        // The conversion lets Evaluate add its "Expression:" line and lets the "Evaluate" function
        // recognise an unknown variable as an invalid expression.
        TExpressionException converted(error.GetTitle(), error.GetMessages().value(0));
        for (qsizetype i = 1; i < error.GetMessages().size(); ++i)
            converted.AddMessage(error.GetMessages()[i]);
        throw converted;
    }
}

// "Evaluate" of the runtime library: the run's own evaluator; a context that
// was never given its evaluator still evaluates, with the shared libraries
// alone.
QString EvaluateInContext(TTemplateRuntimeContext &context, const QString &expression)
{
    // The run's own parser also knows the libraries added to it and carries on its depth count.
    if (TExpressionParser *parser = context.GetExpressionParser())
        return parser->Evaluate(expression);
    TExpressionParser parser(context);
    return parser.Evaluate(expression);
}

} // namespace

TExpressionParser::TExpressionParser(TTemplateRuntimeContext &context) : m_context(context)
{
    AddLibrary(SharedRuntimeLibrary());
    AddLibrary(SharedStringLibrary());
}

// Only the address is kept, so the library must outlive this parser.
void TExpressionParser::AddLibrary(const TFunctionLibrary &library)
{
    m_libraries.Put(library.GetName(), &library);
}

QString TExpressionParser::Evaluate(const QString &text)
{
    // Without this exit an empty text would reach Primary and fail as incomplete.
    if (text.isEmpty())
        return QString();
    try {
        TExpressionReader reader(*this, text, m_depth);
        const TTypelessValue value = reader.Expression();
        // Expression stops at the first token it cannot use; in 1 2 that is the 2, which must not
        // be dropped silently.
        if (reader.Peek().Kind != tkEnd)
            throw ExpressionError("Invalid expression token",
                                  "Unexpected token \"%s\" found at the end of the expression.",
                                  {reader.Peek().Text()});
        return value.AsString();
    } catch (TExpressionException &error) {
        error.AddMessage(TranslateText(QStringLiteral("Expression:")) + QLatin1Char(' ') + text);
        // Rethrows the same object, so the line added through the reference travels with it.
        throw;
    }
}

// The first library that has the name wins, so one added later cannot override a shared function.
// A wrong argument count raises an error instead of trying the next library.
TTypelessValue TExpressionParser::CallFunction(const QString &name, const TValueList &arguments)
{
    for (const TFunctionLibrary *library : m_libraries.GetValues())
        if (const TFunction *function = library->FindFunction(name))
            return function->Invoke(m_context, arguments);
    throw ExpressionError("Function not found", "The function named \"%s\" was not found.", {name});
}

const TFunctionLibrary &SharedStringLibrary()
{
    Q_ASSERT(g_stringLibrary);
    return *g_stringLibrary;
}

const TFunctionLibrary &SharedRuntimeLibrary()
{
    Q_ASSERT(g_runtimeLibrary);
    return *g_runtimeLibrary;
}

void InitialiseExpressionParser()
{
    g_stringLibrary = std::make_unique<TStringFunctionLibrary>();
    g_runtimeLibrary = std::make_unique<TRuntimeFunctionLibrary>(EvaluateInContext);
}

// Parsers still alive keep pointers to both libraries and must not be used after this.
void FinaliseExpressionParser()
{
    g_runtimeLibrary.reset();
    g_stringLibrary.reset();
}

} // namespace qv
