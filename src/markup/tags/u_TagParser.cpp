/*
 * Turns markup text into a tree of tags and text pieces, and such trees back into text. ParseFile
 * loads a file, pastes its includes in as text and parses the result. TTagReader then works in two
 * passes: Read cuts the characters into a flat list, with ReadTag handling the inside of a tag,
 * and Nest pairs end tags with open tags and moves what lies between them into the owner. Scanner
 * and tokenizer share one buffer, so each has to leave it where the other goes on. The parser's
 * switches decide whether malformed markup raises an error or is passed over.
 */
#include "u_TagParser.h"

#include "u_FileSafety.h"
#include "u_FileUtils.h"

#include "u_FormatGeneral.h"
#include "u_Localization.h"
#include "u_MarkupText.h"
#include "u_Paths.h"
#include "u_PushbackInputBuffer.h"
#include "u_StreamTokenizer.h"
#include "u_TagParseException.h"
#include "u_TagUtils.h"
#include "u_TemplateLimits.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

#include <QFileInfo>
#include <QHash>

namespace qv {

namespace {

// Significant digits of a number read as an attribute value.
constexpr int kAttributeDigits = 8;

// Digits and blanks are left out, so the "<" in "a < b" or "1<2" remains text.
bool CanStartName(int ch)
{
    return ch == '!' || ch == '%' || ch == '&' || ch == '*' || ch == '?' || ch == '@' || (ch >= 'A' && ch <= 'Z') ||
           (ch >= 'a' && ch <= 'z');
}

QString CharText(int ch)
{
    return QString(QChar(char16_t(ch)));
}

// A number value in general format, or as written when that format would
// lose some of its digits.
QString NumberValueText(const TStreamTokenizer &tokens)
{
    // The shortened text is tested by converting it back. 123456789 has nine digits, which eight
    // cannot hold, so the written form is returned.
    const QString text = FormatGeneral(tokens.NumberValue(), kAttributeDigits);
    return text.toDouble() == tokens.NumberValue() ? text : tokens.StringValue();
}

} // namespace

// Reads one text into the flat list of tags, end tags and text pieces, then
// nests it.
class TTagReader
{
public:
    TTagReader(const TTagParser &parser, const QString &text);
    TTagList Read();

private:
    void AppendText(const QString &text);
    void FlushText();
    void SkipComment();
    void ReadTag(TTag &tag);
    void ReadTextOnlyTag(TTag &tag);
    TTagList Nest();

    // Each raises unless its kind of error is switched off.
    void InvalidFormat(const QString &message, const TTag &tag) const;
    void UnexpectedEnd(const QString &message) const;

    const TTagParser &m_parser;
    // m_tagSyntax and its copies point at this buffer, so what a tokenizer reads is used up for
    // the scanning loop too.
    TPushbackInputBuffer m_buffer;
    TStreamTokenizer m_tagSyntax; // copied for each tag
    // Text not yet turned into a piece. Refused tags and stray "<" characters are added to it, so
    // they do not split the text around them.
    QString m_pending;
    // Tags, end tags and text in source order, until Nest empties it.
    TTagList m_flat;
};

TTagReader::TTagReader(const TTagParser &parser, const QString &text)
    : m_parser(parser), m_buffer(text), m_tagSyntax(m_buffer)
{
    // Clears the tokenizer's default classes first; with them "/" would start a comment and hide
    // the closing ">".
    m_tagSyntax.ResetSyntax();
    m_tagSyntax.WordChars('a', 'z');
    m_tagSyntax.WordChars('A', 'Z');
    m_tagSyntax.WordChars(0xA0, 0xFF);
    for (const char ch : {'#', '_', '(', ')', ':'})
        m_tagSyntax.WordChars(ch, ch);
    // Also gives "-" and "." the digit class, which lets names such as "data-x" be read as one
    // word.
    m_tagSyntax.ParseNumbers();
    m_tagSyntax.QuoteChar('"');
    m_tagSyntax.QuoteChar('\'');
    m_tagSyntax.WhitespaceChars(0, ' ');
    m_tagSyntax.SetBackslashEscapes(parser.m_backslashEscapes);
}

// Comes back normally when the error is switched off, so the code after each call has to carry on
// with the tag as it is.
void TTagReader::InvalidFormat(const QString &message, const TTag &tag) const
{
    if (!m_parser.m_ignoreInvalidTagFormat)
        throw TTagParseException(TranslateText(QStringLiteral("Invalid tag format")), message, tag.GetLine());
}

void TTagReader::UnexpectedEnd(const QString &message) const
{
    if (!m_parser.m_ignoreUnexpectedEnd)
        throw TTagParseException(TranslateText(QStringLiteral("Unexpected end of file")), message);
}

void TTagReader::AppendText(const QString &text)
{
    if (!m_parser.m_skipText)
        m_pending += text;
}

void TTagReader::FlushText()
{
    if (m_pending.isEmpty())
        return;
    // With trimming on, a piece of nothing but blanks becomes empty and is dropped below.
    QString text = m_parser.m_trimText ? Trim(m_pending) : m_pending;
    m_pending.clear();
    if (text.isEmpty())
        return;
    // Done after the text has been separated from the tags, so a decoded "<" can no longer start
    // one.
    text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    m_flat.push_back(std::make_unique<TStringObj>(text));
}

// Walks the text once and decides at each "<" whether a tag, a comment or plain text follows. Text
// is flushed before a tag is appended, which keeps the flat list in source order.
TTagList TTagReader::Read()
{
    for (int ch = m_buffer.Read(); ch >= 0; ch = m_buffer.Read()) {
        if (ch != '<') {
            if (!m_parser.m_skipText)
                m_pending += QChar(char16_t(ch));
            continue;
        }
        // Taken before the look-ahead below moves the buffer on.
        const int position = m_buffer.GetPosition();
        const int c2 = m_buffer.Read();
        // The third character tells "<!D", a tag, from "<!-", a possible comment. It is put back,
        // while the second one stays used up in each branch below.
        const int c3 = m_buffer.Read();
        m_buffer.PutBack();
        const bool endTag = c2 == '/';

        if (endTag || (CanStartName(c2) && c3 != '-')) {
            QString name;
            name.reserve(16);
            if (!endTag)
                name += QChar(char16_t(c2));
            for (int c = m_buffer.Read();; c = m_buffer.Read()) {
                // The end of input is negative and so passes the first test too.
                if (c <= ' ' || c == '>' || c == '/') {
                    // The terminator is read again after the name.
                    m_buffer.PutBack();
                    break;
                }
                name += QChar(char16_t(c));
            }
            const QString upper = UpperCaseAscii(name);
            // For a refused tag just "<" and the name are added here; the loop then reads the
            // rest, up to and beyond its ">", as ordinary text.
            if (!m_parser.AcceptTag(upper)) {
                AppendText(QLatin1Char('<') + (endTag ? QStringLiteral("/") : QString()) + name);
                continue;
            }
            FlushText();
            auto tag = std::make_unique<TTag>();
            tag->SetName(upper);
            tag->SetNameAsWritten(name);
            tag->SetLine(m_buffer.GetLine());
            tag->SetPosition(position);
            tag->SetEndTag(endTag);
            // An end tag takes the normal path even when its name is in the text-only set.
            if (endTag || !m_parser.m_textOnlyTags.contains(upper))
                ReadTag(*tag);
            else
                ReadTextOnlyTag(*tag);
            m_flat.push_back(std::move(tag));
            continue;
        }

        // The "!" is already used up, so only dashes are counted. With m_commentDashes at 2,
        // "<!-x" stops after one dash, puts "x" back and restores "<!-" as text.
        if (m_parser.m_handleComments && c2 == '!') {
            int dashes = 0;
            while (dashes < m_parser.m_commentDashes) {
                if (m_buffer.Read() != '-') {
                    m_buffer.PutBack();
                    break;
                }
                ++dashes;
            }
            if (dashes == m_parser.m_commentDashes) {
                // Text before and after a comment therefore becomes two separate pieces.
                FlushText();
                SkipComment();
            } else {
                AppendText(QStringLiteral("<!") + QString(dashes, QLatin1Char('-')));
            }
            continue;
        }

        AppendText(c2 < 0 ? QStringLiteral("<") : QLatin1Char('<') + CharText(c2));
    }
    FlushText();
    return Nest();
}

// Counts the dashes directly before a ">", starting over at any other character. With two dashes
// required, "--->" ends the comment and "- ->" does not.
void TTagReader::SkipComment()
{
    int dashes = 0;
    for (;;) {
        const int ch = m_buffer.Read();
        if (ch < 0) {
            UnexpectedEnd(MarkupMessage("End of file encountered while parsing comment.", {}));
            return;
        }
        if (ch == '-') {
            ++dashes;
            continue;
        }
        if (ch == '>' && dashes >= m_parser.m_commentDashes)
            return;
        dashes = 0;
    }
}

// Copies everything up to the first ">" outside quotes without reading attributes. A "/" before
// that ">" stays in the raw text and does not set the empty flag.
void TTagReader::ReadTextOnlyTag(TTag &tag)
{
    QString raw;
    QChar quote;
    for (;;) {
        const int ch = m_buffer.Read();
        if (ch < 0) {
            UnexpectedEnd(
                MarkupMessage("End of file encountered while parsing text-only tag named \"%s\".", {tag.GetName()}));
            break;
        }
        const QChar c{char16_t(ch)};
        if (!quote.isNull()) {
            // A quote after a backslash does not close the stretch, so a ">" behind it still
            // belongs to the text.
            if (c == quote && !raw.endsWith(QLatin1Char('\\')))
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            break;
        }
        raw += c;
    }
    tag.SetRawText(Trim(raw));
    tag.SetTextOnly(true);
}

// Reads the tokens up to ">" through a small state machine: a name waits in pending until the next
// token shows whether it has a value. The checks ahead of the switch drop tokens that do not fit
// the state, so the cases below need not handle them. The raw text is cut from the buffer at the
// end by the two marks.
void TTagReader::ReadTag(TTag &tag)
{
    enum TState { NoName = 1, AfterName, PendingName, AfterEquals, AfterSlash };
    // A copy, because setValueMode changes the class table and the next tag needs the original
    // one. It also starts with no character held over.
    TStreamTokenizer tokens = m_tagSyntax;
    TState state = tag.GetName().isEmpty() ? NoName : AfterName;
    int markStart = state == AfterName ? m_buffer.GetPosition() : 0;
    int markEnd = 0;
    QString pending;
    // Name of the attribute that received the last quoted value, for a string that directly
    // continues it.
    QString lastQuoted;
    bool hasLastQuoted = false;

    // After "=" a value may hold these characters.
    const auto setValueMode = [&tokens](bool on) {
        for (const char ch : {',', ';', '?', '$', '/', '='}) {
            if (on)
                tokens.WordChars(ch, ch);
            else
                tokens.OrdinaryChar(ch);
        }
    };

    for (bool ended = false; !ended;) {
        const int type = tokens.NextToken();
        if (type == TStreamTokenizer::TT_EOF) {
            // With this error switched off the tag stays in the list with the attributes stored so
            // far.
            UnexpectedEnd(MarkupMessage("End of file encountered while parsing (%s).", {tag.Describe()}));
            break;
        }
        const bool word = type == TStreamTokenizer::TT_WORD;
        const bool number = type == TStreamTokenizer::TT_NUMBER;
        const bool quoted = type == '"' || type == '\'';
        if (!word && !number && !quoted && type != '=' && type != '/' && type != '>') {
            // With the error switched off, reading of the tag stops here and the scanning loop
            // takes the rest as text: "<a [b>" gives the tag and the text "b>".
            InvalidFormat(MarkupMessage("Invalid character (%s) encountered while parsing (%s).",
                                        {CharText(type), tag.Describe()}),
                          tag);
            break;
        }
        if (type == '/' || type == '>')
            markEnd = m_buffer.GetPosition();

        // A number is a value only after "=", "=" only follows a name, and a
        // quoted string is a value or continues the last quoted value.
        if (number && state != AfterEquals) {
            // The token is skipped and the state kept, so the attributes after it are still read.
            InvalidFormat(MarkupMessage("Invalid number \"%s\" encountered while parsing (%s).",
                                        {FormatGeneral(tokens.NumberValue(), kAttributeDigits), tag.Describe()}),
                          tag);
            continue;
        }
        if (type == '=' && state != PendingName) {
            InvalidFormat(MarkupMessage("Invalid equal sign (=) encountered while parsing (%s).", {tag.Describe()}),
                          tag);
            continue;
        }
        if (quoted && state != AfterEquals && !(state == AfterName && hasLastQuoted)) {
            InvalidFormat(MarkupMessage("Invalid quoted string '%s' encountered while parsing (%s).",
                                        {tokens.StringValue(), tag.Describe()}),
                          tag);
            continue;
        }

        switch (state) {
        // Reached when blanks, "/" or ">" follow "</" directly; for "</ b>" the name is found
        // here.
        case NoName:
            if (word) {
                tag.SetName(UpperCaseAscii(tokens.StringValue()));
                tag.SetNameAsWritten(tokens.StringValue());
                // The tokenizer has taken the character after the word.
                markStart = m_buffer.GetPosition() - (tokens.PeekChar() < 0 ? 0 : 1);
                state = AfterName;
            } else if (type == '/') {
                tag.SetEndTag(true);
            } else {
                InvalidFormat(MarkupMessage("Invalid end tag (>) encountered while parsing (%s).", {tag.Describe()}),
                              tag);
                ended = true;
            }
            break;
        case PendingName:
            if (type == '=') {
                // Otherwise a stray string after this attribute's value could be added to an
                // earlier one.
                hasLastQuoted = false;
                // Switched right after "=", while no character is held, so the first character of
                // the value is already read with the wider classes.
                setValueMode(true);
                state = AfterEquals;
                break;
            }
            // The pending name had no value; go on as after a name.
            tag.GetAttributes().AddAttribute(pending, QString());
            [[fallthrough]];
        case AfterName:
            if (word) {
                // A name that follows a bare attribute is upper-cased.
                pending = state == PendingName ? UpperCaseAscii(tokens.StringValue()) : tokens.StringValue();
                state = PendingName;
            } else if (quoted) {
                // Puts the quote character back between the parts, so a doubled quote stands for
                // one: A="x""y" gives x"y.
                tag.AppendAttribute(lastQuoted, CharText(type) + tokens.StringValue());
            } else if (type == '/') {
                tag.SetEmpty(true);
                // The tag ends only at the ">" that follows; a word in between is ignored.
                state = AfterSlash;
            } else {
                ended = true;
            }
            break;
        case AfterEquals:
            // "=" and "/" are word characters here.
            if (quoted) {
                lastQuoted = pending;
                hasLastQuoted = true;
            }
            // The empty value is for "A=>", where the tag closes before a value comes.
            tag.GetAttributes().SetValue(pending, number           ? NumberValueText(tokens)
                                                  : word || quoted ? tokens.StringValue()
                                                                   : QString());
            pending.clear();
            // The character that ended the value is classified by the next call, so it gets its
            // normal meaning again, as a "/" after a quoted value must.
            setValueMode(false);
            state = AfterName;
            ended = type == '>';
            break;
        case AfterSlash:
            if (type == '/')
                InvalidFormat(MarkupMessage("Invalid slash (/) encountered while parsing (%s).", {tag.Describe()}),
                              tag);
            else if (type == '>')
                ended = true;
            break;
        }
    }

    // markEnd lies one past the ">", hence the extra 1. In "<a b>" the marks are 3 and 6, which
    // gives the two characters " b".
    if (markStart > 0 && markEnd > 0) {
        QString raw = m_buffer.Substring(markStart, markEnd - 1 - markStart);
        // For "<br />" the raw text " /" loses the slash and then the blank, which sets the flag
        // and leaves it empty.
        if (raw.endsWith(QLatin1Char('/'))) {
            raw.chop(1);
            if (raw.endsWith(QLatin1Char(' '))) {
                raw.chop(1);
                tag.SetSpaceBeforeSlash(true);
            }
        }
        tag.SetRawText(raw);
    }
}

// Moves the flat list into a tree. Items collect in result, and an end tag pulls everything after
// its begin tag in as children. A tag that never gets an end tag stays without children, and what
// followed it becomes its sibling: "<a><b>x</a>" makes b and x both children of a.
TTagList TTagReader::Nest()
{
    TTagList result;
    QHash<QString, TIntStack> open; // indexes into result of the open tags, by local name
    for (auto &item : m_flat) {
        TTag *tag = item->AsTag();
        if (!tag) {
            result.push_back(std::move(item));
            continue;
        }
        const QString name = tag->GetLocalName();
        if (!tag->IsEndTag()) {
            const bool empty = tag->IsEmpty();
            result.push_back(std::move(item));
            // A tag closed by "/>" can take no children and so is never listed as open.
            if (!empty)
                open[name].Push(int(result.size()) - 1);
            continue;
        }
        const auto found = open.constFind(name);
        // A name keeps its entry after its last tag has closed, so an empty stack also means no
        // match.
        if (found == open.constEnd() || found->IsEmpty()) {
            if (!m_parser.m_ignoreUnmatchedEndTag)
                throw TTagParseException(TranslateText(QStringLiteral("Unmatched end tag")),
                                         MarkupMessage("Parsed end tag </%s> without matching begin tag.", {name}),
                                         tag->GetLine());
            continue;
        }
        // The innermost open tag of that name is the one that closes.
        const int index = found->Peek();
        TTag *owner = result[size_t(index)]->AsTag();
        owner->SetHasEndTag(true);
        owner->SetEndTagLine(tag->GetLine());
        owner->SetEndTagPosition(tag->GetPosition());
        for (size_t k = size_t(index) + 1; k < result.size(); ++k) {
            // A tag moved while still open can no longer be closed from outside, and its index
            // would be stale after the resize. Such tags are the latest of their names, so popping
            // once for each removes exactly them.
            if (const TTag *moved = result[k]->AsTag(); moved && !moved->HasEndTag() && !moved->IsEmpty())
                open[moved->GetLocalName()].Pop();
            owner->AddChild(std::move(result[k]));
        }
        // Drops the slots whose items were moved away, so the owner is last again.
        result.resize(size_t(index) + 1);
        open[name].Pop();
    }
    m_flat.clear();
    return result;
}

void TTagParser::SetRecognizedTags(const QStringList &names)
{
    m_recognizedTags.clear();
    // Set even for an empty list, which then accepts no tag at all; without a call to this method
    // each tag is accepted.
    m_hasRecognizedTags = true;
    for (const QString &name : names)
        m_recognizedTags.insert(UpperCaseAscii(name));
}

void TTagParser::SetTextOnlyTags(const QStringList &names)
{
    m_textOnlyTags.clear();
    // Upper-cased in the same way as the names in Read, which looks them up by the full name with
    // its prefix.
    for (const QString &name : names)
        m_textOnlyTags.insert(UpperCaseAscii(name));
}

// Errors for a file that is missing or cannot be read are not covered and are still raised.
void TTagParser::SetIgnoreErrors(bool on)
{
    m_ignoreInvalidTagFormat = on;
    m_ignoreUnmatchedEndTag = on;
    m_ignoreUnexpectedEnd = on;
}

bool TTagParser::AcceptTag(const QString &upperName) const
{
    return !m_hasRecognizedTags || m_recognizedTags.contains(upperName);
}

TTagList TTagParser::ParseText(const QString &text) const
{
    return TTagReader(*this, text).Read();
}

// Loads and decodes a file and brings each line end to "\r\n", be it "\r", "\n" or "\r\n". On
// failure it returns false before touching text.
bool ReadMarkupFile(const QString &path, QString &text, QString &error)
{
    QByteArray bytes;
    if (ReadWholeFile(path, bytes, error) != TFileReadResult::Read)
        return false;
    const QString decoded = DecodeFileText(bytes);
    text.clear();
    // The extra sixteenth leaves room for the characters that single line ends gain.
    text.reserve(decoded.size() + decoded.size() / 16);
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar ch = decoded[i];
        if (ch == QLatin1Char('\r')) {
            if (i + 1 < decoded.size() && decoded[i + 1] == QLatin1Char('\n'))
                ++i;
            text += QLatin1String("\r\n");
        } else if (ch == QLatin1Char('\n')) {
            text += QLatin1String("\r\n");
        } else {
            text += ch;
        }
    }
    return true;
}

namespace {

// The text of a markup file that exists under `path`, `name` being the name
// the caller gave it.
QString LoadOrRaise(const QString &path, const QString &name)
{
    QString text;
    QString error;
    if (!ReadMarkupFile(path, text, error))
        throw TTagParseException(
            TranslateText(QStringLiteral("IO error occurred")),
            MarkupMessage("An IO error occurred while parsing the tag file (%s) ERROR : %s", {name, error}));
    return text;
}

} // namespace

// A folder of that name counts as not found, and the result is then empty.
QString FindMarkupFile(const QString &name)
{
    const QString path = FindPathIgnoringCase(name);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

TTagList TTagParser::ParseFile(const QString &fileName) const
{
    const QString path = FindMarkupFile(fileName);
    if (path.isEmpty())
        throw TTagParseException(TranslateText(QStringLiteral("Tag parser target file not found")),
                                 MarkupMessage("The file (%s) was not found", {fileName}));
    QString text = LoadOrRaise(path, fileName);
    TStringStack includeStack;
    // The file itself goes on the stack first, so an include that leads back to it is recognised.
    // Canonical paths make different spellings and links compare equal.
    includeStack.Push(QFileInfo(path).canonicalFilePath());
    // One count for the whole run, passed by reference through all levels.
    int includes = 0;
    ExpandIncludes(text, path, includeStack, includes);
    return ParseText(text);
}

// Replaces the include tags in text by the contents of their files, each expanded by a recursive
// call before it is pasted in. This happens before parsing, so a tag may open in one file and
// close in another. An include without a FILE value, without a matching file or leading back to a
// file still being expanded stays in the text as a tag.
void TTagParser::ExpandIncludes(QString &text, const QString &fileName, TStringStack &includeStack, int &includes) const
{
    QStringList includeTags;
    if (!FindTagsInText(QString::fromLatin1(kIncludeTagName), text, includeTags))
        return;

    // Include tags are read whatever this parser recognises, and a "\" in
    // their paths is a separator, not an escape.
    TTagParser tagReader(*this);
    tagReader.m_recognizedTags.clear();
    tagReader.m_hasRecognizedTags = false;
    tagReader.m_textOnlyTags.clear();
    tagReader.m_skipText = true;
    tagReader.m_backslashEscapes = false;
    // Relative names start from the folder of the file that holds the include, not from that of
    // the first file.
    const QString folder = AppendPathSeparator(ExtractUrlFolder(BackslashPath(fileName)));

    QSet<QString> done; // every letter case of a tag text is replaced at once
    for (const QString &tagText : includeTags) {
        const QString key = tagText.toCaseFolded();
        if (done.contains(key))
            continue;
        done.insert(key);

        const TTagList items = tagReader.ParseText(tagText);
        const TTag *tag = items.empty() ? nullptr : items.front()->AsTag();
        QString name = tag ? tag->GetAttributes().GetValue(QStringLiteral("FILE")) : QString();
        if (name.isEmpty())
            continue;
        if (!name.startsWith(QLatin1Char('/')) && IsRelativePath(name))
            name = ResolveIncludeReference(folder, name);
        const QString path = FindMarkupFile(name);
        if (path.isEmpty())
            continue;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The stack holds just the files now being expanded, so the same file may still be
        // included several times side by side.
        if (includeStack.GetList().contains(canonical))
            continue;

        // The bounds of a template run: files that include one another
        // twice at each level would otherwise grow without end.
        CheckIncludeDepth(name, includeStack.GetList().size());
        CheckIncludeCount(includes++);
        QString included = LoadOrRaise(path, name);
        includeStack.Push(canonical);
        ExpandIncludes(included, path, includeStack, includes);
        includeStack.Pop();
        const qsizetype uses = text.count(tagText, Qt::CaseInsensitive);
        // The new length is worked out before the text grows: 100 characters with two uses of a
        // 20-character tag and a 500-character file give 100 + 2 * 480 = 1060.
        CheckOutputLength(text.size() + uses * (included.size() - tagText.size()));
        text.replace(tagText, included, Qt::CaseInsensitive);
    }
}

namespace {

// A value in double quotes, or in single quotes when it holds a double
// quote, escaped so that the reader gives it back unchanged.
QString QuoteValue(const QString &value, bool escapeValues)
{
    const bool single = value.contains(QLatin1Char('"'));
    const QChar quote = single ? QLatin1Char('\'') : QLatin1Char('"');
    if (!escapeValues)
        return quote + value + quote;
    QString text;
    text.reserve(value.size() + 2);
    text += quote;
    // Without the doubled backslash, the "\n" in "C:\new" would come back as a line break. A
    // single quote needs an escape only when it is also the delimiter.
    for (const QChar ch : value) {
        if (ch == QLatin1Char('\\'))
            text += QLatin1String("\\\\");
        else if (ch == QLatin1Char('\r'))
            text += QLatin1String("\\r");
        else if (ch == QLatin1Char('\n'))
            text += QLatin1String("\\n");
        else if (single && ch == QLatin1Char('\''))
            text += QLatin1String("\\'");
        else
            text += ch;
    }
    text += quote;
    return text;
}

// Starts each tag on a new line and writes the local name, so a prefix is not written. An
// attribute without a value comes out with an empty pair of quotes.
void WriteStartTag(const TTag &tag, const QString &indent, bool escapeValues, QString &out)
{
    out += QLatin1String("\r\n") + indent + QLatin1Char('<') + tag.GetLocalName();
    if (tag.IsTextOnly()) {
        out += QLatin1Char(' ') + tag.GetRawText();
    } else {
        const TTagAttributes &attributes = tag.GetAttributes();
        for (const QString &attribute : attributes.GetNames())
            out += QLatin1Char(' ') + attribute + QLatin1Char('=') +
                   QuoteValue(attributes.GetValue(attribute), escapeValues);
    }
    out += tag.IsEmpty() ? QLatin1String("/>") : QLatin1String(">");
}

void WriteEndTag(const TTag &tag, const QString &indent, QString &out)
{
    // A tag that was never closed and has no children gets no end tag, just as it was read.
    if (tag.HasChildren() || tag.HasEndTag())
        out += QLatin1String("\r\n") + indent + QLatin1String("</") + tag.GetLocalName() + QLatin1String(">\r\n");
}

// Indents stop growing here, so that the text of a deep tree stays in
// proportion to the tree.
constexpr int kMaxIndentLevel = 64;

QString IndentOf(int level)
{
    // Three blanks for each level, so at most 192.
    return QString(std::min(level, kMaxIndentLevel) * 3, QLatin1Char(' '));
}

// Walks the tree with a stack of its own: a tree may be nested deeper than
// the thread's stack could follow.
void WriteTagList(const TTagList &list, int level, bool escapeValues, QString &out)
{
    struct TFrame
    {
        const TTagList *List;
        size_t Next;
        const TTag *Owner; // whose children the list is; null at the top
    };
    std::vector<TFrame> stack{{&list, 0, nullptr}};
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        // The list passed in is at the given level, and each further frame is one deeper.
        const int depth = level + int(stack.size()) - 1;
        // The children are done, so the owner's end tag is due, one level further out than they
        // were.
        if (frame.Next == frame.List->size()) {
            if (frame.Owner)
                WriteEndTag(*frame.Owner, IndentOf(depth - 1), out);
            stack.pop_back();
            continue;
        }
        // Next moves on before the push below, which may relocate the frames and make the
        // reference to this one invalid.
        const TTagItem &item = *(*frame.List)[frame.Next++];
        const TTag *tag = item.AsTag();
        if (!tag) {
            out += IndentOf(depth) + item.AsText()->GetValue();
            continue;
        }
        WriteStartTag(*tag, IndentOf(depth), escapeValues, out);
        // The new frame writes the end tag once its list is used up; a tag without children is
        // finished here.
        if (tag->HasChildren())
            stack.push_back({&tag->GetChildren(), 0, tag});
        else
            WriteEndTag(*tag, IndentOf(depth), out);
    }
}

} // namespace

// Pass true for escapeValues when the text will be read with backslash escapes on, so that
// backslashes and line breaks in the values survive.
QString TTagParser::TagsToText(const TTagList &list, int level, bool escapeValues)
{
    QString text;
    WriteTagList(list, level, escapeValues, text);
    return text;
}

} // namespace qv
