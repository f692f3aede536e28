#include "u_CodeScanning.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace qv {

namespace {

constexpr QStringView kWordBreakChars = u"\t\n\r !\"#$%&()*+,-./;<=>@\\^{|}~";
constexpr QStringView kCompletionEndChars = u" ()[].=-+/*%&$^{}|\\!#@;:'\"?<>`~,";
// The characters after which a plain name is not being typed.
constexpr QStringView kTypedPartStops = u"\t\n\r !$*+,-/;=";
constexpr QStringView kExpressionStopsWithDot = u"\t\n\r !$*+-./=@";
constexpr QStringView kExpressionStopsWithoutDot = u"\t\n\r !$*+-/=@";
constexpr QStringView kBracketOpenings = u"({[<";
constexpr QStringView kBracketClosings = u")}]>";

bool IsFunctionNameChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'.';
}

// The character at a 1-based position, as the scanning rules count them; a
// null character outside the text.
class TScanText
{
public:
    explicit TScanText(QStringView text) : m_text(text) {}
    int Size() const { return static_cast<int>(m_text.size()); }
    QChar At(int position) const { return position >= 1 && position <= Size() ? m_text[position - 1] : QChar(); }
    // Positions first to last, both 1-based and included.
    QString Range(int first, int last) const
    {
        first = std::max(first, 1);
        last = std::min(last, Size());
        return first <= last ? m_text.mid(first - 1, last - first + 1).toString() : QString();
    }

private:
    QStringView m_text;
};

// ScanBackOverExpression on 1-based positions.
int ScanBackFrom(const TScanText &text, int last, TExpressionStops stops)
{
    const QStringView stopChars =
        stops == TExpressionStops::WithDot ? kExpressionStopsWithDot : kExpressionStopsWithoutDot;
    last = std::min(last, text.Size());
    int depth = 0;
    int position = last;
    for (; position >= 1; --position) {
        const QChar ch = text.At(position);
        if (ch == u')' || ch == u']' || ch == u'>')
            ++depth;
        else if (ch == u'(' || ch == u'[' || ch == u'<')
            --depth;
        else if (depth <= 0 && stopChars.contains(ch))
            break;
    }
    if (depth > 0) {
        for (int right = position + 1; right <= last; ++right) {
            const QChar ch = text.At(right);
            if (ch == u'(' || ch == u'[' || ch == u'<')
                return right + 1;
        }
    }
    return position + 1;
}

QString RemoveBracketedParts(QString text)
{
    if (text.startsWith(u'('))
        text = RemoveBracketedText(text, u'(', u')', false, true, false);
    text = RemoveBracketedText(text, u'(', u')', false, true, false);
    return RemoveBracketedText(text, u'[', u']', false, true, false);
}

// The index of the last opening character that no closing one to its right
// balances, or -1.
int LastUnmatchedOpen(const QString &text, QChar open, QChar close)
{
    int depth = 0;
    for (int index = static_cast<int>(text.size()) - 1; index >= 0; --index) {
        const QChar ch = text[index];
        if (ch == open && (open == close || depth == 0))
            return index;
        if (ch == open)
            --depth;
        else if (ch == close)
            ++depth;
    }
    return -1;
}

} // namespace

bool IsWordBreakChar(QChar ch)
{
    return !ch.isNull() && kWordBreakChars.contains(ch);
}

bool IsCompletionEndChar(QChar ch)
{
    return !ch.isNull() && kCompletionEndChars.contains(ch);
}

int ScanBackOverExpression(QStringView text, int last, TExpressionStops stops)
{
    return ScanBackFrom(TScanText(text), last + 1, stops) - 1;
}

QString RemoveBracketedText(QString text, QChar open, QChar close, bool fillWithBlanks, bool cutAtUnclosed,
                            bool wholeGroup)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        qsizetype end = -1;
        int depth = 0;
        for (qsizetype index = start + 1; index < text.size(); ++index) {
            const QChar ch = text[index];
            if (ch == close) {
                if (depth == 0) {
                    end = index;
                    break;
                }
                --depth;
            } else if (ch == open) {
                ++depth;
            }
        }
        if (end < 0) {
            if (!cutAtUnclosed) {
                from = start + 1;
                continue;
            }
            text = text.mid(LastUnmatchedOpen(text, open, close) + 1);
            from = 0;
            continue;
        }
        const qsizetype cutFrom = wholeGroup ? start : start + 1;
        const qsizetype cutLength = wholeGroup ? end - start + 1 : end - start - 1;
        text.remove(cutFrom, cutLength);
        if (fillWithBlanks)
            text.insert(cutFrom, QString(cutLength, u' '));
        from = fillWithBlanks ? end + 1 : (wholeGroup ? start : start + 2);
    }
    return text;
}

QString CutBeforeUnmatchedBracket(const QString &text)
{
    const int open = LastUnmatchedOpen(text, u'[', u']');
    return open < 0 ? text : text.mid(open + 1);
}

TCompletionContext GetCompletionContext(QStringView view, int caret, bool caretBeyondLineEnd)
{
    const TScanText text(view);
    const int length = text.Size();
    const int c = std::clamp(caret, 0, length);
    TCompletionContext result;
    result.Start = c;
    if (length == 0 || caretBeyondLineEnd) {
        result.Scope = InternalSelfScope;
        return result;
    }

    // 1-based positions: T[p] is the character before the caret. Position 0
    // lies before the text, neither a character nor a dot.
    int p = c;
    if (p >= 1 && text.At(p) != u'(' && text.At(p) != u'[' && !IsWordBreakChar(text.At(p)))
        --p;
    int squares = 0;
    int parentheses = 0;
    for (; p >= 1; --p) {
        const QChar ch = text.At(p);
        if (IsWordBreakChar(ch) && squares == 0 && parentheses == 0)
            break;
        if (ch == u']')
            ++squares;
        else if (ch == u'[' && --squares < 0)
            break;
        else if (ch == u')')
            ++parentheses;
        else if (ch == u'(' && --parentheses < 0)
            break;
    }

    if (p < 1 || text.At(p) != u'.') {
        // Plain statement text: only the name being typed counts.
        QString typed;
        if (p != length && !kTypedPartStops.contains(text.At(p + 1))) {
            int end = p + 1;
            while (end <= c && !IsWordBreakChar(text.At(end)))
                ++end;
            typed = text.Range(p + 1, end - 1);
        }
        if (typed == u"'") {
            typed.clear();
            ++p;
        }
        result.Typed = CutBeforeUnmatchedBracket(typed);
        result.Scope = InternalSelfScope;
    } else {
        result.AfterDot = true;
        if (p != length && p < c && !IsWordBreakChar(text.At(p + 1)) && text.At(p + 1) != u']') {
            int end = p + 1;
            while (end < c && !IsWordBreakChar(text.At(end)) && text.At(end) != u'[' && text.At(end) != u']')
                ++end;
            result.Typed = text.Range(p + 1, end);
        }
        QString scope = text.Range(ScanBackFrom(text, p - 1, TExpressionStops::WithDot), p - 1);
        if (scope.endsWith(u'\''))
            scope = text.Range(ScanBackFrom(text, p - 1, TExpressionStops::WithoutDot), p - 1);
        scope = CutBeforeUnmatchedBracket(scope);
        QString path = text.Range(ScanBackFrom(text, p - 1, TExpressionStops::WithoutDot), p - 1);
        // Inside an unclosed quoted argument the path starts after it.
        if (RemoveBracketedText(path.toUpper(), u'\'', u'\'', false, false, true).contains(u"('")) {
            const QString oldPath = path;
            path = path.mid(path.indexOf(u"('") + 2);
            if (scope == oldPath)
                scope = path;
        }
        result.Scope = scope;
        result.ObjectPath = CutBeforeUnmatchedBracket(path);
    }
    if (!result.Typed.isEmpty())
        result.Start = std::clamp(p, 0, c);

    if (result.Scope.endsWith(u'.'))
        result.Scope.chop(1);
    result.Scope = RemoveBracketedParts(result.Scope);
    result.ObjectPath = RemoveBracketedParts(result.ObjectPath);
    return result;
}

TFunctionAtCaret GetFunctionAtCaret(QStringView view, int caret, TCodeTokenKind kind, bool parenthesisPending,
                                    const TFunctionParamsLookup &lookup)
{
    const TScanText text(view);
    const int c = std::clamp(caret, 0, text.Size());
    TFunctionAtCaret result;

    // Back to the start of the statement: ";" or "{" outside quotes. In a
    // string, the walk starts inside it and either quote ends it.
    constexpr QChar kAnyQuote = u'\x1';
    QChar quote = kind == TCodeTokenKind::String ? kAnyQuote : QChar();
    int stop = c;
    for (; stop >= 1; --stop) {
        const QChar ch = text.At(stop);
        if (ch == u'\r') {
            quote = QChar();
        } else if (quote.isNull()) {
            if (ch == u';' || ch == u'{')
                break;
            if (ch == u'"' || ch == u'\'')
                quote = ch;
        } else if (ch == quote || (quote == kAnyQuote && (ch == u'"' || ch == u'\''))) {
            quote = QChar();
        }
    }
    QString statement = text.Range(stop + 1, c);
    if (parenthesisPending)
        statement += u'(';
    qsizetype firstText = 0;
    while (firstText < statement.size() && statement[firstText].isSpace())
        ++firstText;
    result.Start = stop + static_cast<int>(firstText);
    statement = statement.trimmed();

    // Closed calls, index expressions and closed strings say nothing about
    // the call the caret is in; an unclosed string is blanked to the end.
    statement = RemoveBracketedText(statement, u'(', u')', false, false, true);
    statement = RemoveBracketedText(statement, u'[', u']', false, false, false);
    statement = RemoveBracketedText(statement, u'"', u'"', true, false, true);
    if (const qsizetype quoteAt = statement.indexOf(u'"'); quoteAt >= 0)
        statement.replace(quoteAt, statement.size() - quoteAt, QString(statement.size() - quoteAt, u' '));
    const QString full = statement;

    // The innermost unclosed call whose function the catalogue knows; the
    // unknown ones passed on the way are counted.
    int unknownCalls = 0;
    while (!statement.isEmpty() && result.Params.isEmpty()) {
        const qsizetype open = statement.lastIndexOf(u'(');
        if (open < 0)
            break;
        qsizetype close = -1;
        int depth = 0;
        QChar inQuote;
        for (qsizetype index = open + 1; index < statement.size() && close < 0; ++index) {
            const QChar ch = statement[index];
            if (!inQuote.isNull()) {
                if (ch == inQuote)
                    inQuote = QChar();
            } else if (ch == u'"' || ch == u'\'') {
                inQuote = ch;
            } else if (ch == u'(') {
                ++depth;
            } else if (ch == u')' && depth-- == 0) {
                close = index;
            }
        }
        if (close >= 0) {
            statement.remove(open, close - open + 1);
            continue;
        }
        statement.truncate(open);
        while (!statement.isEmpty() && statement.back().isSpace())
            statement.chop(1);
        qsizetype nameStart = statement.size();
        while (nameStart > 0 && IsFunctionNameChar(statement[nameStart - 1]))
            --nameStart;
        const QString name = statement.mid(nameStart);
        if (!name.isEmpty() && lookup)
            result.Params = lookup(name).trimmed();
        if (result.Params.compare(u"IIF", Qt::CaseInsensitive) == 0)
            result.Params.clear();
        if (result.Params.isEmpty()) {
            statement.truncate(nameStart);
            ++unknownCalls;
        }
    }
    if (result.Params.isEmpty())
        return result;

    // The commas of the found call, counted back from the end outside
    // nested parentheses and quotes; those of unknown inner calls do not count.
    int level = 0;
    QChar inQuote;
    for (qsizetype index = full.size() - 1; index >= 0; --index) {
        const QChar ch = full[index];
        if (!inQuote.isNull()) {
            if (ch == inQuote)
                inQuote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            inQuote = ch;
        } else if (ch == u')') {
            ++level;
        } else if (ch == u'(') {
            if (level > 0) {
                --level;
            } else if (unknownCalls > 0) {
                --unknownCalls;
                result.ParamIndex = 0;
            } else {
                break;
            }
        } else if (ch == u',' && level == 0) {
            ++result.ParamIndex;
        }
    }
    return result;
}

QString FormatParamHint(const QString &params)
{
    QString text = params;
    text.replace(QStringLiteral("[,"), QStringLiteral(", optional"));
    text.replace(QStringLiteral("(["), QStringLiteral("(optional"));
    text.remove(QStringLiteral(" ]"));
    text.replace(QStringLiteral(" , "), QStringLiteral(", "));
    static const QRegularExpression blankRuns(QStringLiteral(" {2,}"));
    text.replace(blankRuns, QStringLiteral(" "));

    const QStringList parts = text.split(u',');
    QString line;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const bool last = index + 1 == parts.size();
        line += u'"' + parts[index].trimmed() + (last ? QStringLiteral("\"") : QStringLiteral(",\", "));
    }
    return line.trimmed();
}

TCallTipText ParamHintCallTip(const QString &hintLine, int paramIndex)
{
    QStringView inner = QStringView(hintLine).trimmed();
    if (inner.startsWith(u'"'))
        inner = inner.mid(1);
    if (inner.endsWith(u'"'))
        inner.chop(1);
    const QList<QStringView> params = inner.split(u"\", \"");
    TCallTipText tip;
    for (qsizetype index = 0; index < params.size(); ++index) {
        if (index > 0)
            tip.Text += u' ';
        if (index == paramIndex) {
            QStringView shown = params[index];
            if (shown.endsWith(u','))
                shown.chop(1);
            tip.HighlightStart = static_cast<int>(tip.Text.size());
            tip.HighlightEnd = tip.HighlightStart + static_cast<int>(shown.size());
        }
        tip.Text += params[index];
    }
    return tip;
}

std::optional<TBracketPair> ChooseBracketPair(QStringView text, int caret, bool hasSelection,
                                              const TCodeTokenKindAt &kindAt)
{
    const int length = static_cast<int>(text.size());
    if (hasSelection || caret < 0 || caret > length)
        return std::nullopt;
    const auto isBracket = [](QChar ch) { return kBracketOpenings.contains(ch) || kBracketClosings.contains(ch); };
    int bracket = -1;
    if (caret < length && isBracket(text[caret]))
        bracket = caret;
    else if (caret > 0 && isBracket(text[caret - 1]))
        bracket = caret - 1;
    const auto isSymbol = [&kindAt](int index) { return kindAt && kindAt(index) == TCodeTokenKind::Symbol; };
    if (bracket < 0 || !isSymbol(bracket))
        return std::nullopt;

    const QChar ch = text[bracket];
    const qsizetype opening = kBracketOpenings.indexOf(ch);
    const bool forward = opening >= 0;
    const qsizetype pair = forward ? opening : kBracketClosings.indexOf(ch);
    const QChar same = kBracketOpenings[pair];
    const QChar other = kBracketClosings[pair];
    const int step = forward ? 1 : -1;
    int depth = 0;
    for (int index = bracket + step; index >= 0 && index < length; index += step) {
        const QChar at = text[index];
        if ((at != same && at != other) || !isSymbol(index))
            continue;
        if (at == ch) {
            ++depth;
        } else if (depth-- == 0) {
            return TBracketPair{bracket, index};
        }
    }
    return TBracketPair{bracket, -1};
}

} // namespace qv
