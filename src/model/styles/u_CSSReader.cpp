#include "u_CSSReader.h"

#include "u_Text.h"

namespace qv {

namespace {

// The text without the blanks and control characters at either end.
QStringView CssTrimmedView(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

// Splits at the separator: each piece (before the next separator) goes to
// `take`, the remainder is trimmed before the next split; a trailing
// separator adds nothing. Pieces are views, so a long list splits in
// linear time.
template <typename Take> void SplitTrimmed(const QString &text, QChar separator, Take take)
{
    QStringView rest = CssTrimmedView(text);
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf(separator);
        take((at < 0 ? rest : rest.left(at)).toString());
        rest = at < 0 ? QStringView() : CssTrimmedView(rest.mid(at + 1));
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

// Cuts line and block comments out of one line; inComment carries a block
// comment over to the next line. Markers inside single quotes do not count,
// and the quote state starts afresh after each comment that is cut out. One
// pass over the line, however many comments it holds.
void CutLineComments(QString &line, bool &inComment)
{
    const qsizetype size = line.size();
    const auto at = [&line, size](qsizetype k) { return k < size ? line[k].unicode() : char16_t(0); };
    QString kept;
    qsizetype segment = 0; // the start of the text not yet kept or cut
    qsizetype open = -1;   // a "/*" of this line whose end is sought
    bool quoted = false;
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t c = at(k);
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const bool lineComment = c == u'/' && at(k + 1) == u'/';
        const bool close = c == u'*' && at(k + 1) == u'/';
        if (inComment || open >= 0) {
            // In "*//" the line comment comes first and hides the close.
            if (close && at(k + 2) != u'/') {
                if (open >= 0)
                    kept += QStringView(line).mid(segment, open - segment);
                inComment = false;
                open = -1;
                segment = k + 2;
                quoted = false;
                ++k;
            } else if (lineComment || close) {
                break;
            }
            continue;
        }
        if (lineComment) {
            line = kept + QStringView(line).mid(segment, k - segment);
            return;
        }
        if (c == u'/' && at(k + 1) == u'*') {
            open = k;
            ++k; // "/*/" does not close itself
        }
    }
    if (open >= 0) {
        kept += QStringView(line).mid(segment, open - segment);
        inComment = true;
    } else if (!inComment) {
        kept += QStringView(line).mid(segment);
    }
    line = kept;
}

// Cuts line and block comments out of the lines; a block comment may run
// over several lines.
void RemoveComments(QStringList &lines)
{
    bool inComment = false;
    for (QString &line : lines)
        CutLineComments(line, inComment);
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
    // The chunks are views into the text: no copy of the rest at each "}".
    const QStringView all(text);
    for (qsizetype start = 0, end = all.indexOf(QLatin1Char('}')); end >= 0;
         start = end + 1, end = all.indexOf(QLatin1Char('}'), start)) {
        const QStringView chunk = all.mid(start, end - start);
        const qsizetype brace = chunk.indexOf(QLatin1Char('{'));
        if (brace < 0)
            continue;
        TCSSStyle style(chunk.left(brace).toString(), chunk.mid(brace + 1).toString());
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
