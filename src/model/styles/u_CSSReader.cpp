#include "u_CSSReader.h"

#include "u_Text.h"

namespace qv {

namespace {

// Splits at the separator: each piece (before the next separator) goes to
// `take`, the remainder is trimmed before the next split; a trailing
// separator adds nothing.
template <typename Take> void SplitTrimmed(const QString &text, QChar separator, Take take)
{
    QString rest = Trim(text);
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf(separator);
        take(at < 0 ? rest : rest.left(at));
        rest = at < 0 ? QString() : Trim(rest.mid(at + 1));
    }
}

QString LettersAndDigits(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t codePoint = CodePointAt(text, i);
        const qsizetype width = QChar::requiresSurrogates(codePoint) ? 2 : 1;
        if (IsLetterOrDigit(codePoint))
            result += text.mid(i, width);
        i += width;
    }
    return result;
}

// The line with every character between two single quotes blanked; the
// quotes stay, so positions found in it hold for the line itself. An
// unclosed quote blanks the rest of the line.
QString MaskQuoted(const QString &line)
{
    QString masked = line;
    bool quoted = false;
    for (QChar &c : masked) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            c = QLatin1Char(' ');
    }
    return masked;
}

// Cuts line and block comments out of the lines; a block comment may run
// over several lines.
void RemoveComments(QStringList &lines)
{
    const QString lineComment = QStringLiteral("//");
    const QString open = QStringLiteral("/*");
    const QString close = QStringLiteral("*/");
    bool inComment = false;
    for (QString &line : lines) {
        for (;;) {
            const qsizetype slashes = MaskQuoted(line).indexOf(lineComment);
            if (slashes >= 0)
                line.truncate(slashes);
            const QString masked = MaskQuoted(line);
            if (inComment) {
                const qsizetype end = masked.indexOf(close);
                if (end < 0) {
                    line.clear();
                    break;
                }
                line = line.mid(end + close.size());
                inComment = false;
                continue;
            }
            const qsizetype start = masked.indexOf(open);
            if (start < 0)
                break;
            const qsizetype end = masked.indexOf(close, start + open.size());
            if (end >= 0) {
                line.remove(start, end + close.size() - start);
            } else {
                // The text before the comment stays; the comment goes on
                // in the next line.
                line.truncate(start);
                inComment = true;
                break;
            }
        }
    }
}

} // namespace

TCSSStyle::TCSSStyle(const QString &selectorText, const QString &declarationText)
{
    SplitTrimmed(selectorText, QLatin1Char(','),
                 [this](const QString &piece) { Selectors.append(Trim(LettersAndDigits(RemoveQuoteChars(piece)))); });
    SplitTrimmed(declarationText, QLatin1Char(';'), [this](const QString &piece) { Properties.append(Trim(piece)); });
}

bool TCSSStyles::Parse(QStringList &lines)
{
    RemoveComments(lines);
    QString text;
    for (const QString &line : lines)
        text += Trim(line);
    for (qsizetype end = text.indexOf(QLatin1Char('}')); end >= 0; end = text.indexOf(QLatin1Char('}'))) {
        const QString chunk = text.left(end);
        text = text.mid(end + 1);
        const qsizetype brace = chunk.indexOf(QLatin1Char('{'));
        if (brace < 0)
            continue;
        TCSSStyle style(chunk.left(brace), chunk.mid(brace + 1));
        if (!style.Selectors.isEmpty())
            Styles.push_back(std::move(style));
    }
    return !Styles.empty();
}

QString RemoveChar(const QString &text, QChar character)
{
    QString result = text;
    result.remove(character);
    return result;
}

QString RemoveQuoteChars(const QString &text)
{
    return RemoveChar(RemoveChar(text, QLatin1Char('"')), QLatin1Char('\''));
}

} // namespace qv
