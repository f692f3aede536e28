/*
 * Splits markup with embedded scripts and queries into runs of style numbers. StyleQVML works on
 * plain bytes: its scanner cuts the text into lines and calls Step until each line is used up, and
 * Step hands over to the markup, script or query methods according to the region. Whatever
 * continues over a line end is packed into one integer, so styling can resume at a line start.
 * TQVMLHighlighter::styleText feeds it whole lines from the editor and writes the runs and line
 * states back, while descriptions, colours and fonts are borrowed from three ordinary lexers.
 */
#include "u_QVMLHighlighter.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace qv {

namespace {

// Where the markup stands; kept while a script or a query runs, so that a
// marker inside an attribute value goes back into the value.
enum TQVMLMarkupState : int {
    // These values are packed into three bits, so no more than eight fit. msSingleQuoted must stay
    // last, because Unpack clamps to it.
    msText,
    msComment,
    msDeclaration,
    msInTag,
    msAfterEquals,
    msDoubleQuoted,
    msSingleQuoted
};
// Four values fill the two bits they are packed into; a fifth would need a new layout in Pack and
// Unpack.
enum TQVMLRegion : int { rgMarkup, rgScriptMarker, rgScript, rgQuery };
// Inside a script or a query: the constructs that go on over a line end.
enum TQVMLInnerState : int { isDefault, isComment, isDocComment, isDoubleQuoted, isSingleQuoted, isBackQuoted };

// Must be lower case and in byte order: InWordList lower-cases the word it looks up and searches
// by halves.
constexpr std::string_view kHtml401Tags[] = {
    "a",        "abbr",       "acronym", "address",  "applet", "area",    "b",      "base",     "basefont", "bdo",
    "big",      "blockquote", "body",    "br",       "button", "caption", "center", "cite",     "code",     "col",
    "colgroup", "dd",         "del",     "dfn",      "dir",    "div",     "dl",     "dt",       "em",       "fieldset",
    "font",     "form",       "frame",   "frameset", "h1",     "h2",      "h3",     "h4",       "h5",       "h6",
    "head",     "hr",         "html",    "i",        "iframe", "img",     "input",  "ins",      "isindex",  "kbd",
    "label",    "legend",     "li",      "link",     "map",    "menu",    "meta",   "noframes", "noscript", "object",
    "ol",       "optgroup",   "option",  "p",        "param",  "pre",     "q",      "s",        "samp",     "script",
    "select",   "small",      "span",    "strike",   "strong", "style",   "sub",    "sup",      "table",    "tbody",
    "td",       "textarea",   "tfoot",   "th",       "thead",  "title",   "tr",     "tt",       "u",        "ul",
    "var"};

// Looked up with case kept, so "Return" is an identifier in a script.
constexpr std::string_view kScriptKeywords[] = {
    "abstract",   "boolean",      "break",    "byte",       "case",   "catch",     "char",     "class",  "const",
    "continue",   "debugger",     "default",  "delete",     "do",     "double",    "else",     "enum",   "export",
    "extends",    "false",        "final",    "finally",    "float",  "for",       "function", "goto",   "if",
    "implements", "import",       "in",       "instanceof", "int",    "interface", "long",     "native", "new",
    "null",       "package",      "private",  "protected",  "public", "return",    "short",    "static", "super",
    "switch",     "synchronized", "this",     "throw",      "throws", "transient", "true",     "try",    "typeof",
    "var",        "void",         "volatile", "while",      "with"};

// Looked up ignoring case, so entries must be lower case for "SELECT" and "Select" to be found.
constexpr std::string_view kQueryKeywords[] = {
    "absolute", "action",   "add",     "all",          "alter",        "and",
    "any",      "as",       "asc",     "avg",          "begin",        "between",
    "by",       "cascade",  "case",    "cast",         "check",        "close",
    "coalesce", "collate",  "column",  "commit",       "constraint",   "count",
    "create",   "cross",    "current", "current_date", "current_time", "current_timestamp",
    "cursor",   "database", "declare", "default",      "delete",       "desc",
    "distinct", "drop",     "else",    "end",          "escape",       "except",
    "exec",     "execute",  "exists",  "fetch",        "foreign",      "from",
    "full",     "function", "grant",   "group",        "having",       "in",
    "index",    "inner",    "insert",  "intersect",    "into",         "is",
    "join",     "key",      "left",    "like",         "limit",        "max",
    "min",      "natural",  "not",     "null",         "on",           "or",
    "order",    "outer",    "primary", "procedure",    "references",   "revoke",
    "right",    "rollback", "select",  "set",          "some",         "sum",
    "table",    "then",     "to",      "top",          "union",        "unique",
    "update",   "values",   "view",    "when",         "where"};

// A binary search in an unsorted list would silently miss words, so a misplaced entry stops the
// build instead.
static_assert(std::is_sorted(std::begin(kHtml401Tags), std::end(kHtml401Tags)));
static_assert(std::is_sorted(std::begin(kScriptKeywords), std::end(kScriptKeywords)));
static_assert(std::is_sorted(std::begin(kQueryKeywords), std::end(kQueryKeywords)));

// Lower case because MatchesAt lower-cases only the text. The start markers have no ">", so that
// attributes may follow the name.
constexpr std::string_view kScriptStart = "<qvscript";
constexpr std::string_view kScriptEnd = "</qvscript>";
constexpr std::string_view kQueryStart = "<qvquery";
constexpr std::string_view kQueryEnd = "</qvquery>";

// The characters after which a "/" in a script starts a regular expression.
constexpr std::string_view kBeforeScriptRegex = "([{=,:;!%^&*|?~+-";
// Shared by scripts and queries; each of these is styled as a single byte, and Advance joins
// neighbours into one run.
constexpr std::string_view kCodeOperators = "%^&*()-+=|{}[]:;<>,/?!.~";

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsNonAscii(char c)
{
    // char may be signed, in which case a byte such as 0xC3 is negative and would fail the
    // comparison without the cast.
    return static_cast<unsigned char>(c) >= 0x80;
}

// A word of code: letters, digits, "_" and every byte of a non-ASCII
// character, so a character never splits between two styles.
constexpr bool IsCodeWordByte(char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || IsNonAscii(c);
}

// Tells only how a name goes on. The callers check the first byte more strictly, so digits, "-"
// and "." cannot start a name.
constexpr bool IsMarkupNameByte(char c)
{
    return IsCodeWordByte(c) || c == '-' || c == ':' || c == '.';
}

constexpr bool IsBlank(char c)
{
    // Line ends are left out because Run consumes them itself and no step gets to see one.
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// Copies the word into a fixed buffer, lower-cased on request, so a lookup allocates nothing.
bool InWordList(const auto &sortedList, QByteArrayView word, bool anyCase)
{
    std::array<char, 24> buffer{};
    // A longer word cannot be in the lists, whose longest entry, "current_timestamp", has 17
    // letters. An entry of more than 24 bytes would never be found.
    if (word.size() > qsizetype(buffer.size()))
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        buffer[i] = anyCase ? LowerAscii(word[i]) : word[i];
    return std::binary_search(std::begin(sortedList), std::end(sortedList),
                              std::string_view(buffer.data(), static_cast<size_t>(word.size())));
}

// What the scanner must remember between lines, packed as Markup in bits 0 to 2, KnownTag in bit
// 3, Region in bits 4 and 5, Inner in bits 6 to 8 and RegexAllowed in bit 9. A double-quoted
// script string inside a double-quoted value of a known tag packs to 5 + 8 + 32 + 192 = 237.
struct TQVMLScanState
{
    int Markup = msText;
    // Decided when the tag's name is read and kept for its closing ">", which may stand lines
    // later.
    bool KnownTag = false;
    int Region = rgMarkup;
    // Has a meaning only in a script or a query; it is back at isDefault when the region ends.
    int Inner = isDefault;
    // Whether a "/" would start a regular expression rather than divide. Blanks and comments leave
    // it as it is, so the last real token decides.
    bool RegexAllowed = false;

    static TQVMLScanState Unpack(int packed)
    {
        TQVMLScanState state;
        // Masking and clamping turn every integer into valid values: a Markup of 7 becomes
        // msSingleQuoted, and an Inner of 6 or 7 becomes isBackQuoted.
        state.Markup = std::min(packed & 7, int(msSingleQuoted));
        state.KnownTag = (packed >> 3) & 1;
        state.Region = (packed >> 4) & 3;
        state.Inner = std::min((packed >> 6) & 7, int(isBackQuoted));
        state.RegexAllowed = (packed >> 9) & 1;
        return state;
    }
    int Pack() const { return Markup | int(KnownTag) << 3 | Region << 4 | Inner << 6 | int(RegexAllowed) << 9; }
};

// One pass over the text, a line at a time: no construct looks past the end
// of its line, and what goes on over a line end is in the state.
class TQVMLScanner
{
public:
    // Keeps a pointer to the text and a reference to the output, so both must outlive the scanner.
    TQVMLScanner(QByteArrayView text, int state, TQVMLStyling &out)
        : m_text(text.data()), m_size(text.size()), m_state(TQVMLScanState::Unpack(state)), m_out(out)
    {
    }

    // Leaves runs that cover the text without gaps, line ends included. LineStates gets one entry
    // per line end, holding the state in which the following line starts: "a\nb" gives one entry,
    // and the state after "b" goes to EndState alone.
    void Run()
    {
        while (m_pos < m_size) {
            qsizetype eol = m_pos;
            while (eol < m_size && m_text[eol] != '\n' && m_text[eol] != '\r')
                ++eol;
            m_lineContentEnd = eol;
            // The cached region end belongs to the line before and must be found again.
            m_regionEndKnown = false;
            // Ends only because each Step either moves m_pos or changes the state so that the next
            // one does; a new branch must keep to that.
            while (m_pos < m_lineContentEnd)
                Step();
            if (eol == m_size)
                break;
            // "\r\n" is one line end of two bytes; a lone "\r" or "\n" is one of a single byte.
            // Counting "\r\n" twice would shift the line states against the editor's lines.
            const qsizetype next = eol + (m_text[eol] == '\r' && eol + 1 < m_size && m_text[eol + 1] == '\n' ? 2 : 1);
            Advance(next, CarriedStyle());
            m_out.LineStates.push_back(m_state.Pack());
        }
        m_out.EndState = m_state.Pack();
    }

private:
    // The byte at the position, or NUL past the end of the scanned part.
    char At(qsizetype pos) const { return pos < m_bound ? m_text[pos] : '\0'; }

    bool MatchesAt(qsizetype pos, std::string_view lower) const
    {
        // Text cut off by the bound does not match, so a marker is recognised only when it stands
        // whole on one line.
        if (m_bound - pos < qsizetype(lower.size()))
            return false;
        for (size_t i = 0; i < lower.size(); ++i)
            if (LowerAscii(m_text[pos + qsizetype(i)]) != lower[i])
                return false;
        return true;
    }

    // The one place that moves m_pos and adds runs, which keeps the two in step. An empty stretch
    // adds nothing, and one in the style of the last run lengthens that run.
    void Advance(qsizetype end, TQVMLStyle style)
    {
        if (end <= m_pos)
            return;
        std::vector<TQVMLRun> &runs = m_out.Runs;
        if (!runs.empty() && runs.back().Style == style)
            runs.back().Length += end - m_pos;
        else
            runs.push_back({end - m_pos, style});
        m_pos = end;
    }

    // The first position from m_pos on where the predicate holds, or the bound.
    template <typename Predicate> qsizetype Find(qsizetype from, Predicate predicate) const
    {
        while (from < m_bound && !predicate(m_text[from]))
            ++from;
        return from;
    }

    // The style of a line end: that of the construct going on over it.
    TQVMLStyle CarriedStyle() const
    {
        // The region comes first, because inside a script or a query Markup still holds the state
        // to return to.
        switch (m_state.Region) {
        case rgScriptMarker:
            return qsUnknownTag;
        case rgScript:
            switch (m_state.Inner) {
            case isComment:
                return qsScriptComment;
            case isDocComment:
                return qsScriptDocComment;
            case isDoubleQuoted:
                return qsScriptDoubleQuoted;
            case isSingleQuoted:
                return qsScriptSingleQuoted;
            default:
                return qsScriptDefault;
            }
        case rgQuery:
            switch (m_state.Inner) {
            case isComment:
                return qsQueryComment;
            case isDocComment:
                return qsQueryDocComment;
            case isDoubleQuoted:
                return qsQueryDoubleQuoted;
            case isSingleQuoted:
                return qsQuerySingleQuoted;
            case isBackQuoted:
                return qsQueryQuotedIdentifier;
            default:
                return qsQueryDefault;
            }
        default:
            switch (m_state.Markup) {
            case msComment:
                return qsComment;
            case msDeclaration:
                return qsDeclaration;
            case msInTag:
            case msAfterEquals:
                return qsOtherInTag;
            case msDoubleQuoted:
                return qsDoubleQuoted;
            case msSingleQuoted:
                return qsSingleQuoted;
            default:
                return qsText;
            }
        }
    }

    void Step()
    {
        switch (m_state.Region) {
        case rgMarkup:
            m_bound = m_lineContentEnd;
            StepMarkup();
            break;
        case rgScriptMarker:
            m_bound = m_lineContentEnd;
            StepScriptMarker();
            break;
        default:
            // A script or a query ends at its end marker wherever it stands,
            // even inside a comment or a string.
            m_bound = RegionEnd();
            // Run calls Step only before the line end, so being at the bound here means that an
            // end marker starts at m_pos.
            if (m_pos == m_bound) {
                const std::string_view marker = m_state.Region == rgScript ? kScriptEnd : kQueryEnd;
                Advance(m_pos + qsizetype(marker.size()), qsUnknownTag);
                // Markup is left alone, so a script that began inside an attribute value returns
                // to that value.
                m_state.Region = rgMarkup;
                m_state.Inner = isDefault;
                m_state.RegexAllowed = false;
                m_regionEndKnown = false;
            } else if (m_state.Region == rgScript)
                StepScript();
            else
                StepQuery();
        }
    }

    // Where the current script or query ends on this line: at its end
    // marker, else at the line end.
    qsizetype RegionEnd()
    {
        // Searched once per line and region; searching again for each token would make long lines
        // costly. Run, EnterRegion, StepScriptMarker and the end of a region clear the flag.
        if (!m_regionEndKnown) {
            // Find and MatchesAt stop at m_bound, so it must first reach the line end, or a bound
            // left by an earlier step could hide the marker.
            m_bound = m_lineContentEnd;
            const std::string_view marker = m_state.Region == rgScript ? kScriptEnd : kQueryEnd;
            qsizetype pos = m_pos;
            for (;;) {
                pos = Find(pos, [](char c) { return c == '<'; });
                if (pos == m_bound || MatchesAt(pos, marker))
                    break;
                ++pos;
            }
            m_regionEnd = pos;
            m_regionEndKnown = true;
        }
        return m_regionEnd;
    }

    // At a "<" in the markup: a script or a query starts here.
    bool EnterRegion()
    {
        // StepMarkup asks this at each "<", whatever the markup state, so regions also open in
        // comments, declarations and attribute values.
        if (MatchesAt(m_pos, kScriptStart)) {
            Advance(m_pos + qsizetype(kScriptStart.size()), qsUnknownTag);
            // Inner is not set here, since StepScriptMarker sets it when it meets the ">".
            m_state.Region = rgScriptMarker;
            return true;
        }
        if (MatchesAt(m_pos, kQueryStart)) {
            Advance(m_pos + qsizetype(kQueryStart.size()), qsUnknownTag);
            // A query has no marker region: what follows the name is scanned as query text at
            // once, so the marker's own ">" comes out as an operator.
            m_state.Region = rgQuery;
            m_state.Inner = isDefault;
            m_regionEndKnown = false;
            return true;
        }
        return false;
    }

    void StepScriptMarker()
    {
        const qsizetype close = Find(m_pos, [](char c) { return c == '>'; });
        // No ">" on this line: the region stays rgScriptMarker and the search goes on in the next
        // line.
        if (close == m_bound) {
            Advance(m_bound, qsUnknownTag);
            return;
        }
        Advance(close + 1, qsUnknownTag);
        m_state.Region = rgScript;
        m_state.Inner = isDefault;
        // Nothing precedes the script's first token that could be divided, so a "/" there starts a
        // regular expression.
        m_state.RegexAllowed = true;
        m_regionEndKnown = false;
    }

    // A stretch of the markup that runs to its closing text; it stops before
    // each "<" so that a marker in it is seen.
    void MarkupStretch(std::string_view close, TQVMLStyle style, int stateAfter)
    {
        qsizetype pos = m_pos;
        while (pos < m_bound) {
            // The closing text is tested first. If it isn't found, Markup stays as it is and the
            // stretch goes on in the next step or line.
            if (MatchesAt(pos, close)) {
                Advance(pos + qsizetype(close.size()), style);
                m_state.Markup = stateAfter;
                return;
            }
            // A "<" at m_pos itself has already been refused by EnterRegion; stopping at it again
            // would never move on. In "a<b" inside a value, the first step takes "a" and the
            // second starts at "<" and takes the rest.
            if (m_text[pos] == '<' && pos > m_pos)
                break;
            ++pos;
        }
        Advance(pos, style);
    }

    void StepMarkup()
    {
        const char c = m_text[m_pos];
        // Must come before the switch, so that a marker is seen in whatever state the markup is.
        if (c == '<' && EnterRegion())
            return;
        const TQVMLStyle tagStyle = m_state.KnownTag ? qsTag : qsUnknownTag;
        switch (m_state.Markup) {
        case msComment:
            MarkupStretch("-->", qsComment, msText);
            return;
        case msDeclaration:
            MarkupStretch(">", qsDeclaration, msText);
            return;
        case msDoubleQuoted:
            MarkupStretch("\"", qsDoubleQuoted, msInTag);
            return;
        case msSingleQuoted:
            MarkupStretch("'", qsSingleQuoted, msInTag);
            return;
        case msAfterEquals:
            // Blanks keep the state, so the value in "width = 10" is still taken as a value.
            if (IsBlank(c)) {
                Advance(Find(m_pos, [](char b) { return !IsBlank(b); }), qsOtherInTag);
            } else if (c == '"' || c == '\'' || c == '>') {
                // Nothing is consumed: the next step meets the same byte in msInTag, which opens
                // the quoted value or closes the tag.
                m_state.Markup = msInTag;
            } else {
                // The first byte is taken whatever it is, which ensures progress. Stopping at "<"
                // lets a marker inside an unquoted value be seen.
                const qsizetype end = Find(m_pos + 1, [](char b) { return IsBlank(b) || b == '>' || b == '<'; });
                // The first byte alone decides: "10px" is a number, "#fff" a value.
                Advance(end, IsAsciiDigit(c) ? qsNumber : qsValue);
                m_state.Markup = msInTag;
            }
            return;
        case msInTag:
            // At gives NUL at the bound, so a "/" at the line end is not taken for "/>".
            if (c == '>' || (c == '/' && At(m_pos + 1) == '>')) {
                Advance(m_pos + (c == '/' ? 2 : 1), tagStyle);
                m_state.Markup = msText;
            } else if (IsAsciiLetter(c) || c == '_' || c == ':' || IsNonAscii(c)) {
                Advance(Find(m_pos + 1, [](char b) { return !IsMarkupNameByte(b); }), qsAttribute);
            } else if (c == '=') {
                Advance(m_pos + 1, qsOtherInTag);
                m_state.Markup = msAfterEquals;
            } else if (c == '"' || c == '\'') {
                // Only the quote is consumed; MarkupStretch then looks for the closing one from
                // the byte after it.
                Advance(m_pos + 1, c == '"' ? qsDoubleQuoted : qsSingleQuoted);
                m_state.Markup = c == '"' ? msDoubleQuoted : msSingleQuoted;
            } else {
                // Blanks, digits, a lone "/" and a "<" that opens no region pass through here one
                // byte at a time.
                Advance(m_pos + 1, qsOtherInTag);
            }
            return;
        default:
            StepMarkupText(c);
        }
    }

    void StepMarkupText(char c)
    {
        if (c == '<') {
            // Has to precede the "<!" test, which would take a comment for a declaration.
            if (MatchesAt(m_pos, "<!--")) {
                Advance(m_pos + 4, qsComment);
                m_state.Markup = msComment;
                return;
            }
            if (At(m_pos + 1) == '!') {
                Advance(m_pos + 2, qsDeclaration);
                // In "<!DOCTYPE html>" this is "DOCTYPE". With no letter after the "<!" the
                // stretch is empty and Advance ignores it.
                Advance(Find(m_pos, [](char b) { return !IsAsciiLetter(b); }), qsDeclarationKeyword);
                m_state.Markup = msDeclaration;
                return;
            }
            // A closing tag's name starts after the "/", so "</td" is looked up as "td" and is
            // otherwise handled like an opening tag.
            const qsizetype nameStart = m_pos + (At(m_pos + 1) == '/' ? 2 : 1);
            const char first = At(nameStart);
            if (IsAsciiLetter(first) || first == '_' || first == ':' || IsNonAscii(first)) {
                const qsizetype nameEnd = Find(nameStart, [](char b) { return !IsMarkupNameByte(b); });
                m_state.KnownTag =
                    InWordList(kHtml401Tags, QByteArrayView(m_text + nameStart, nameEnd - nameStart), true);
                Advance(nameEnd, m_state.KnownTag ? qsTag : qsUnknownTag);
                m_state.Markup = msInTag;
                return;
            }
            // A "<" without a name after it, as in "a < b", is ordinary text.
            Advance(m_pos + 1, qsText);
            return;
        }
        if (c == '&') {
            // Accepts "&amp;" as well as "&#160;", where the "#" is stepped over before the name.
            qsizetype pos = m_pos + 1 + (At(m_pos + 1) == '#' ? 1 : 0);
            const qsizetype nameStart = pos;
            pos = Find(pos, [](char b) { return !IsAsciiLetter(b) && !IsAsciiDigit(b); });
            // Without a name or the ";" only the "&" is taken, as text; what follows is scanned
            // anew and joins the same run.
            Advance(pos > nameStart && At(pos) == ';' ? pos + 1 : m_pos + 1,
                    pos > nameStart && At(pos) == ';' ? qsEntity : qsText);
            return;
        }
        Advance(Find(m_pos + 1, [](char b) { return b == '<' || b == '&'; }), qsText);
    }

    // A "/*" comment's text from m_pos; it may go on to later lines.
    void BlockComment(TQVMLStyle style)
    {
        qsizetype pos = m_pos;
        while (pos < m_bound && !(m_text[pos] == '*' && At(pos + 1) == '/'))
            ++pos;
        // When the end is missing Inner stays as it is, so the next line goes on in the comment.
        // If an end marker cut it short, Step closes the region next.
        if (pos < m_bound) {
            Advance(pos + 2, style);
            m_state.Inner = isDefault;
        } else {
            Advance(m_bound, style);
        }
    }

    // Opens a "/*" comment, "/**" a documentation comment ("/**/" is empty).
    void OpenBlockComment(TQVMLStyle plain, TQVMLStyle doc)
    {
        const bool isDoc = At(m_pos + 2) == '*' && At(m_pos + 3) != '/';
        Advance(m_pos + (isDoc ? 3 : 2), isDoc ? doc : plain);
        m_state.Inner = isDoc ? isDocComment : isComment;
    }

    // A number from m_pos: digits, letters, "_" and ".", with the sign of
    // an exponent.
    qsizetype NumberEnd() const
    {
        // In a hexadecimal number "e" is a digit: "0x1e+2" is the number "0x1e", an operator and
        // "2", whereas "1.5e-3" is one number.
        const bool hex = m_text[m_pos] == '0' && LowerAscii(At(m_pos + 1)) == 'x';
        qsizetype pos = m_pos + 1;
        while (pos < m_bound) {
            const char b = m_text[pos];
            if (IsCodeWordByte(b) || b == '.' || (!hex && (b == '+' || b == '-') && LowerAscii(m_text[pos - 1]) == 'e'))
                ++pos;
            else
                break;
        }
        return pos;
    }

    // ".5" is a number, while a "." without a digit after it falls through to the operators.
    bool StartsNumber(char c) const { return IsAsciiDigit(c) || (c == '.' && IsAsciiDigit(At(m_pos + 1))); }

    // A script string from `from`: closed, continued on the next line by a
    // backslash at the line end, or unclosed.
    void ScriptString(qsizetype from, char quote)
    {
        const TQVMLStyle style = quote == '"' ? qsScriptDoubleQuoted : qsScriptSingleQuoted;
        // A string is an operand, so a "/" after it divides.
        m_state.RegexAllowed = false;
        qsizetype pos = from;
        while (pos < m_bound) {
            const char b = m_text[pos];
            if (b == '\\') {
                // Only a backslash at the real line end continues the string. One just before the
                // script's end marker does not, as the script ends there.
                if (pos + 1 == m_bound && m_bound == m_lineContentEnd) {
                    Advance(m_bound, style);
                    m_state.Inner = quote == '"' ? isDoubleQuoted : isSingleQuoted;
                    return;
                }
                // Skips the escaped byte, so an escaped quote does not close the string. This can
                // step past the bound, which is why the end below advances to m_bound and not to
                // pos.
                pos += 2;
                continue;
            }
            if (b == quote) {
                Advance(pos + 1, style);
                m_state.Inner = isDefault;
                return;
            }
            ++pos;
        }
        // m_pos has not moved yet, so the whole piece, including an opening quote on this line,
        // gets the unclosed style. Inner is reset, and the next line starts as code.
        Advance(m_bound, qsScriptUnclosedString);
        m_state.Inner = isDefault;
    }

    void ScriptRegex()
    {
        // Inside brackets a "/" does not end the expression: "/[/]/g" is one token of six bytes.
        bool inClass = false;
        qsizetype pos = m_pos + 1;
        while (pos < m_bound) {
            const char b = m_text[pos];
            if (b == '\\') {
                pos += 2;
                continue;
            }
            ++pos;
            if (b == '[')
                inClass = true;
            else if (b == ']')
                inClass = false;
            else if (b == '/' && !inClass) {
                // The letters right after the closing "/" are flags and belong to the token.
                pos = Find(pos, [](char flag) { return !IsAsciiLetter(flag); });
                break;
            }
        }
        // An escape at the end can push pos past the bound. An expression without a closing "/"
        // takes the rest up to the bound and does not carry over to the next line.
        Advance(std::min(pos, m_bound), qsScriptRegex);
        m_state.RegexAllowed = false;
    }

    void StepScript()
    {
        switch (m_state.Inner) {
        case isComment:
            BlockComment(qsScriptComment);
            return;
        case isDocComment:
            BlockComment(qsScriptDocComment);
            return;
        case isDoubleQuoted:
            ScriptString(m_pos, '"');
            return;
        case isSingleQuoted:
            ScriptString(m_pos, '\'');
            return;
        default:
            break;
        }
        const char c = m_text[m_pos];
        if (IsBlank(c)) {
            Advance(Find(m_pos + 1, [](char b) { return !IsBlank(b); }), qsScriptDefault);
        } else if (c == '/' && At(m_pos + 1) == '*') {
            OpenBlockComment(qsScriptComment, qsScriptDocComment);
        } else if (c == '/' && At(m_pos + 1) == '/') {
            Advance(m_bound, qsScriptLineComment);
        } else if (c == '/' && m_state.RegexAllowed) {
            ScriptRegex();
        } else if (c == '"' || c == '\'') {
            ScriptString(m_pos + 1, c);
        } else if (StartsNumber(c)) {
            Advance(NumberEnd(), qsScriptNumber);
            m_state.RegexAllowed = false;
        } else if (IsCodeWordByte(c) || c == '$') {
            const qsizetype end = Find(m_pos + 1, [](char b) { return !IsCodeWordByte(b) && b != '$'; });
            // The view covers only this word and ends before the bound, so an end marker never
            // becomes part of it.
            const bool keyword = InWordList(kScriptKeywords, QByteArrayView(m_text + m_pos, end - m_pos), false);
            Advance(end, keyword ? qsScriptKeyword : qsScriptIdentifier);
            m_state.RegexAllowed = false;
        } else if (kCodeOperators.find(c) != std::string_view::npos) {
            Advance(m_pos + 1, qsScriptOperator);
            // After the "=" in "x = /a/" an expression may start; after the ")" in "(a) / b" it
            // may not, so that "/" becomes an operator.
            m_state.RegexAllowed = kBeforeScriptRegex.find(c) != std::string_view::npos;
        } else {
            Advance(m_pos + 1, qsScriptDefault);
        }
    }

    // A query string or quoted name from `from`; a doubled quote stands for
    // itself, and the string may go on to later lines.
    void QueryQuoted(qsizetype from, char quote)
    {
        const TQVMLStyle style = quote == '"'    ? qsQueryDoubleQuoted
                                 : quote == '\'' ? qsQuerySingleQuoted
                                                 : qsQueryQuotedIdentifier;
        qsizetype pos = from;
        while (pos < m_bound) {
            if (m_text[pos] == quote) {
                // In 'it''s' the first inner quote is followed by another, so both are skipped and
                // the last quote closes. At the bound At gives NUL, so a quote there closes too.
                if (At(pos + 1) != quote) {
                    Advance(pos + 1, style);
                    m_state.Inner = isDefault;
                    return;
                }
                ++pos;
            }
            ++pos;
        }
        // Unlike a script string, an open one keeps its normal style and goes on in the next line
        // without a backslash.
        Advance(m_bound, style);
        m_state.Inner = quote == '"' ? isDoubleQuoted : quote == '\'' ? isSingleQuoted : isBackQuoted;
    }

    void StepQuery()
    {
        switch (m_state.Inner) {
        case isComment:
            BlockComment(qsQueryComment);
            return;
        case isDocComment:
            BlockComment(qsQueryDocComment);
            return;
        case isDoubleQuoted:
            QueryQuoted(m_pos, '"');
            return;
        case isSingleQuoted:
            QueryQuoted(m_pos, '\'');
            return;
        case isBackQuoted:
            QueryQuoted(m_pos, '`');
            return;
        default:
            break;
        }
        const char c = m_text[m_pos];
        if (IsBlank(c)) {
            Advance(Find(m_pos + 1, [](char b) { return !IsBlank(b); }), qsQueryDefault);
        } else if (c == '/' && At(m_pos + 1) == '*') {
            OpenBlockComment(qsQueryComment, qsQueryDocComment);
        } else if (c == '-' && At(m_pos + 1) == '-') {
            Advance(m_bound, qsQueryLineComment);
        } else if (c == '"' || c == '\'' || c == '`') {
            QueryQuoted(m_pos + 1, c);
        } else if (StartsNumber(c)) {
            Advance(NumberEnd(), qsQueryNumber);
        } else if (IsCodeWordByte(c)) {
            const qsizetype end = Find(m_pos + 1, [](char b) { return !IsCodeWordByte(b); });
            const bool keyword = InWordList(kQueryKeywords, QByteArrayView(m_text + m_pos, end - m_pos), true);
            Advance(end, keyword ? qsQueryKeyword : qsQueryIdentifier);
        } else {
            // Bytes such as "@", "#" and "$" are neither word bytes nor operators here and get the
            // default style.
            Advance(m_pos + 1, kCodeOperators.find(c) != std::string_view::npos ? qsQueryOperator : qsQueryDefault);
        }
    }

    // Points into the caller's text, which need not end in NUL; m_size and m_bound limit the
    // reading.
    const char *m_text;
    qsizetype m_size;
    TQVMLScanState m_state;
    TQVMLStyling &m_out;
    // The next byte to style; the bytes before it are already covered by the runs.
    qsizetype m_pos = 0;
    // Where the current line's line end starts, or the text's end.
    qsizetype m_lineContentEnd = 0;
    // How far the current step may look: the line end, or the end marker of
    // the script or query.
    qsizetype m_bound = 0;
    // Holds for the current line and region, and only while m_regionEndKnown is true.
    qsizetype m_regionEnd = 0;
    bool m_regionEndKnown = false;
};

} // namespace

const std::vector<TQVMLStyle> &QVMLStyles()
{
    // A style missing here gets an empty description, which QScintilla takes to mean that the
    // style is not in use, so a new one must be added to this list as well.
    static const std::vector<TQVMLStyle> styles = {qsText,
                                                   qsTag,
                                                   qsUnknownTag,
                                                   qsAttribute,
                                                   qsNumber,
                                                   qsDoubleQuoted,
                                                   qsSingleQuoted,
                                                   qsOtherInTag,
                                                   qsComment,
                                                   qsEntity,
                                                   qsValue,
                                                   qsDeclaration,
                                                   qsDeclarationKeyword,
                                                   qsScriptDefault,
                                                   qsScriptComment,
                                                   qsScriptLineComment,
                                                   qsScriptDocComment,
                                                   qsScriptNumber,
                                                   qsScriptKeyword,
                                                   qsScriptDoubleQuoted,
                                                   qsScriptSingleQuoted,
                                                   qsScriptOperator,
                                                   qsScriptIdentifier,
                                                   qsScriptUnclosedString,
                                                   qsScriptRegex,
                                                   qsQueryDefault,
                                                   qsQueryComment,
                                                   qsQueryLineComment,
                                                   qsQueryDocComment,
                                                   qsQueryNumber,
                                                   qsQueryKeyword,
                                                   qsQueryDoubleQuoted,
                                                   qsQuerySingleQuoted,
                                                   qsQueryOperator,
                                                   qsQueryIdentifier,
                                                   qsQueryQuotedIdentifier};
    return styles;
}

// Needs no editor. The text should start at a line start, with the state recorded for that line;
// passing on an EndState lets a longer text be styled in pieces.
TQVMLStyling StyleQVML(QByteArrayView text, int state)
{
    TQVMLStyling styling;
    // Code has a run every few bytes: one allocation for most texts.
    styling.Runs.reserve(size_t(text.size() / 4 + 1));
    TQVMLScanner(text, state, styling).Run();
    return styling;
}

TQVMLHighlighter::TQVMLHighlighter(QObject *parent) : QsciLexerCustom(parent) {}

// Script and query styles are the numbers of their own lexers moved up by an offset; this takes
// the offset off and picks the lexer.
const QsciLexer &TQVMLHighlighter::SourceOf(int style, int &sourceStyle) const
{
    // The higher range comes first, since a query style would also pass the script test.
    if (style >= QVMLQueryStyles) {
        sourceStyle = style - QVMLQueryStyles;
        return m_query;
    }
    if (style >= QVMLScriptStyles) {
        sourceStyle = style - QVMLScriptStyles;
        return m_script;
    }
    sourceStyle = style;
    return m_markup;
}

QString TQVMLHighlighter::description(int style) const
{
    const std::vector<TQVMLStyle> &styles = QVMLStyles();
    // Numbers outside the list must stay without a description, even if the lexer behind them has
    // one.
    if (std::find(styles.begin(), styles.end(), style) == styles.end())
        return QString();
    int sourceStyle = 0;
    const QsciLexer &source = SourceOf(style, sourceStyle);
    const QString text = source.description(sourceStyle);
    // The embedded lexers can describe different styles in the same words, so their language name
    // is put in front; markup descriptions stay bare.
    if (&source == &m_markup)
        return text;
    return QLatin1String(source.language()) + QLatin1Char(' ') + text;
}

QColor TQVMLHighlighter::defaultColor(int style) const
{
    // Filled by SourceOf with the number as the chosen lexer knows it; passing the shifted number
    // on would ask for the wrong style.
    int sourceStyle = 0;
    return SourceOf(style, sourceStyle).defaultColor(sourceStyle);
}

QFont TQVMLHighlighter::defaultFont(int style) const
{
    int sourceStyle = 0;
    return SourceOf(style, sourceStyle).defaultFont(sourceStyle);
}

QColor TQVMLHighlighter::defaultPaper(int style) const
{
    int sourceStyle = 0;
    return SourceOf(style, sourceStyle).defaultPaper(sourceStyle);
}

bool TQVMLHighlighter::defaultEolFill(int style) const
{
    int sourceStyle = 0;
    return SourceOf(style, sourceStyle).defaultEolFill(sourceStyle);
}

void TQVMLHighlighter::styleText(int start, int end)
{
    QsciScintilla *owner = editor();
    // There is no editor until the lexer is attached to one.
    if (!owner || end <= start)
        return;
    // Whole lines: each one starts from the state the line before ended in.
    const long line = owner->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    start = static_cast<int>(owner->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    // end is exclusive and may already be the start of the next line, so the line is taken from
    // the last byte inside the range.
    const long lastLine =
        owner->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
    const long length = owner->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long nextLineStart = owner->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1);
    // Past the last line Scintilla can answer -1, and then the range ends with the text.
    end = static_cast<int>(nextLineStart < 0 ? length : std::min(nextLineStart, length));

    // The extra byte is for the NUL that SCI_GETTEXTRANGE writes after the text; chop removes it
    // before the scan.
    QByteArray text(end - start + 1, Qt::Uninitialized);
    owner->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, text.data());
    text.chop(1);
    // The state stored under a line is the one it starts in, left by the pass that styled the line
    // before. The first line has none before it.
    const int state = line == 0 ? QVMLInitialState
                                : static_cast<int>(owner->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line));
    const TQVMLStyling styling = StyleQVML(text, state);

    startStyling(start);
    // The runs add up to exactly the length of the text, so the styling ends at end.
    for (const TQVMLRun &run : styling.Runs)
        setStyling(static_cast<int>(run.Length), run.Style);
    for (size_t i = 0; i < styling.LineStates.size(); ++i)
        owner->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line + 1 + long(i)),
                             static_cast<long>(styling.LineStates[i]));
}

} // namespace qv
