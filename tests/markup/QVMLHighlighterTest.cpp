/*
 * Checks the styling of QVML, a markup with script and query sections, first as a plain function
 * and then inside a Scintilla editor. StyleQVML turns bytes into runs, a state for each line end
 * and an end state, which the snippet table and the restart test pin down. The editor tests take a
 * styling of the whole text from its start as the reference and demand that an editor styled piece
 * by piece between edits ends with the same style on each byte. The last test asks for token kinds
 * instead of styles.
 */
#include "u_LexerStyles.h"
#include "u_QVMLHighlighter.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace qv {

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of TQVMLRun to be used in failure messages.
void PrintTo(const TQVMLRun &run, std::ostream *os)
{
    *os << "{" << run.Length << " bytes, style " << int(run.Style) << "}";
}

} // namespace qv

using namespace qv;

namespace {

using Sci = QsciScintillaBase;
using TPieces = std::vector<std::pair<const char *, TQVMLStyle>>;

// One style per byte of the text.
QByteArray StylesOf(const std::vector<TQVMLRun> &runs)
{
    // Runs cut at different places give equal results here if they style the bytes alike. A
    // restart in the middle of a run can cut it in two, so the comparisons need this form.
    QByteArray styles;
    for (const TQVMLRun &run : runs)
        styles.append(run.Length, char(run.Style));
    return styles;
}

// Where lines start, as the editor counts them: after LF, CR LF and a lone CR.
std::vector<qsizetype> LineStartsAfterTheFirst(QByteArrayView text)
{
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR before an LF is passed over, so the pair counts once, at its LF. The size test
        // comes first to keep a CR at the very end from reading past the text. In "a\r\nb\r" the
        // starts are 3 and 5, the last being the end of the text.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            starts.push_back(i + 1);
    }
    return starts;
}

// The reference for the editor tests: it begins at the first byte with no state handed in, so
// nothing left over from earlier edits can get into it.
QByteArray FullRestyle(QByteArrayView text)
{
    return StylesOf(StyleQVML(text).Runs);
}

QByteArray EditorStyles(QsciScintilla &editor)
{
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    QByteArray styles(length, Qt::Uninitialized);
    for (qsizetype pos = 0; pos < length; ++pos)
        styles[pos] = char(editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    return styles;
}

// The editor's own bytes, as its lexer reads them.
QByteArray EditorBytes(QsciScintilla &editor)
{
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    // SCI_GETTEXTRANGE writes a closing zero after the text, hence one byte more, which is chopped
    // off again. Comparing with these bytes, not with the string given to setText, keeps the tests
    // independent of how the editor encodes it.
    QByteArray bytes(length + 1, Qt::Uninitialized);
    editor.SendScintilla(Sci::SCI_GETTEXTRANGE, 0L, length, bytes.data());
    bytes.chop(1);
    return bytes;
}

// Styles what a paint up to the position would ask for.
void StyleUpTo(QsciScintilla &editor, long position)
{
    // Scintilla moves its end-styled position back when text before it changes, so the request
    // starts at the earliest stale byte. A position of -1 means the end of the text.
    editor.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(editor.SendScintilla(Sci::SCI_GETENDSTYLED)),
                         position);
}

// Markup with a script and a query in it, every construct that goes on over
// a line end among them.
const char *const kMixedSample = "<!DOCTYPE html>\n"
                                 "<html><body bgcolor=white width=100>\n"
                                 "<!-- a comment\n over two lines -->\n"
                                 "<qvfunction name=\"f\" access='public'>\r\n"
                                 "<QVSCRIPT language=\"js\"\n  run=1>\n"
                                 "/** doc\n */ var s = 'one\\\ntwo' + /x[/]y/g; // note\n"
                                 "if (a / 2 > 1) { t = \"caf\xc3\xa9\"; } /* open\n close */\n"
                                 "</qvScript>&amp; <b>caf\xc3\xa9</b>\n"
                                 "<qvquery name=\"q\" datasource=\"d\">\n"
                                 "SELECT a, 'it''s\nlong', `odd name` FROM t -- note\n"
                                 "WHERE b = 12 /* c\n d */</QVQUERY>\n"
                                 "<a href=\"x<qvscript>f()</qvscript>y\">z</a>\r"
                                 "<p>end</p>";

// The text under test is the pieces joined in order, so text and expected styles cannot drift
// apart. Name ends up in the test's name, so it must be unique and free of spaces and punctuation.
struct TSnippetCase
{
    const char *Name;
    TPieces Pieces;
};

class QVMLStyleTable : public ::testing::TestWithParam<TSnippetCase>
{
};

TEST_P(QVMLStyleTable, GivesTheRunsOfEachStyle)
{
    QByteArray text;
    std::vector<TQVMLRun> expected;
    for (const auto &[piece, style] : GetParam().Pieces) {
        const qsizetype length = qsizetype(qstrlen(piece));
        // StyleQVML is expected to give one run for neighbours of the same style, while the table
        // may split them. "</table>" and "<br" are both qsTag and become one run of 8 + 3 = 11
        // bytes.
        if (!expected.empty() && expected.back().Style == style)
            expected.back().Length += length;
        else
            expected.push_back({length, style});
        text.append(piece);
    }
    EXPECT_EQ(StyleQVML(text).Runs, expected) << text.constData();
}

// Some borders these snippets settle: a slash after an operator opens a regular expression, but
// after an identifier it divides. The start tag of a script is one unknown tag up to its ">",
// while query styles begin right after "<qvquery", so they cover its attributes too. An end marker
// wins over an open script string. Such a string also stops at a line end unless a backslash
// carries it on, whereas a query string runs across lines.
INSTANTIATE_TEST_SUITE_P(
    Snippets, QVMLStyleTable,
    ::testing::Values(
        TSnippetCase{"HtmlTagsAndAttributes",
                     {{"<TABLE", qsTag},
                      {" ", qsOtherInTag},
                      {"width", qsAttribute},
                      {"=", qsOtherInTag},
                      {"100", qsNumber},
                      {" ", qsOtherInTag},
                      {"align", qsAttribute},
                      {"=", qsOtherInTag},
                      {"left", qsValue},
                      {" ", qsOtherInTag},
                      {"class", qsAttribute},
                      {"= ", qsOtherInTag},
                      {"\"a b\"", qsDoubleQuoted},
                      {" ", qsOtherInTag},
                      {"id", qsAttribute},
                      {"=", qsOtherInTag},
                      {"'c'", qsSingleQuoted},
                      {">", qsTag},
                      {"x", qsText},
                      {"</table>", qsTag},
                      {"<br", qsTag},
                      {" ", qsOtherInTag},
                      {"/>", qsTag}}},
        TSnippetCase{"OtherTagNamesAreUnknown",
                     {{"<qvset", qsUnknownTag},
                      {" ", qsOtherInTag},
                      {"name", qsAttribute},
                      {"=", qsOtherInTag},
                      {"\"v\"", qsDoubleQuoted},
                      {"/>", qsUnknownTag},
                      {"<blink>", qsUnknownTag},
                      {"</qvif>", qsUnknownTag},
                      {"<p>", qsTag}}},
        TSnippetCase{"TextEntitiesCommentsAndDeclarations",
                     {{"<!", qsDeclaration},
                      {"DOCTYPE", qsDeclarationKeyword},
                      {" html>", qsDeclaration},
                      {"a ", qsText},
                      {"&amp;", qsEntity},
                      {" & ", qsText},
                      {"&#38;", qsEntity},
                      {" ", qsText},
                      {"<!-- <b> -->", qsComment},
                      {" 1 < 2", qsText}}},
        TSnippetCase{"ScriptBetweenMarkersInAnyCase",
                     {{"<QvScript language=\"js\">", qsUnknownTag},
                      {"var", qsScriptKeyword},
                      {" ", qsScriptDefault},
                      {"x", qsScriptIdentifier},
                      {" ", qsScriptDefault},
                      {"=", qsScriptOperator},
                      {" ", qsScriptDefault},
                      {"/a[/]b\\/c/gi", qsScriptRegex},
                      {";", qsScriptOperator},
                      {"y", qsScriptIdentifier},
                      {"/", qsScriptOperator},
                      {"2.5e-3", qsScriptNumber},
                      {"+", qsScriptOperator},
                      {"\"s\\\"q\"", qsScriptDoubleQuoted},
                      {"+", qsScriptOperator},
                      {"'t'", qsScriptSingleQuoted},
                      {";", qsScriptOperator},
                      {"/* c */", qsScriptComment},
                      {"/** d */", qsScriptDocComment},
                      {"/**/", qsScriptComment},
                      {"// e", qsScriptLineComment},
                      {"</QVSCRIPT>", qsUnknownTag},
                      {"x", qsText}}},
        TSnippetCase{"ScriptStringsAtALineEnd",
                     {{"<qvscript>", qsUnknownTag},
                      {"s", qsScriptIdentifier},
                      {"=", qsScriptOperator},
                      {"\"open", qsScriptUnclosedString},
                      {"\n", qsScriptDefault},
                      {"'a\\", qsScriptSingleQuoted},
                      {"\n", qsScriptSingleQuoted},
                      {"b'", qsScriptSingleQuoted},
                      {"</qvscript>", qsUnknownTag}}},
        TSnippetCase{"QueryFromItsMarkerOn", {{"<qvquery", qsUnknownTag},      {" ", qsQueryDefault},
                                              {"name", qsQueryIdentifier},     {"=", qsQueryOperator},
                                              {"\"q\"", qsQueryDoubleQuoted},  {">", qsQueryOperator},
                                              {"SELECT", qsQueryKeyword},      {" ", qsQueryDefault},
                                              {"a", qsQueryIdentifier},        {",", qsQueryOperator},
                                              {" ", qsQueryDefault},           {"'it''s'", qsQuerySingleQuoted},
                                              {" ", qsQueryDefault},           {"`n m`", qsQueryQuotedIdentifier},
                                              {" ", qsQueryDefault},           {"from", qsQueryKeyword},
                                              {" ", qsQueryDefault},           {"t", qsQueryIdentifier},
                                              {" ", qsQueryDefault},           {"-- c", qsQueryLineComment},
                                              {"\n", qsQueryDefault},          {"/* x */", qsQueryComment},
                                              {"/** y */", qsQueryDocComment}, {" ", qsQueryDefault},
                                              {"12.5", qsQueryNumber},         {"</QvQuery>", qsUnknownTag}}},
        TSnippetCase{"MarkerInAnAttributeValueReturnsToTheValue",
                     {{"<a", qsTag},
                      {" ", qsOtherInTag},
                      {"href", qsAttribute},
                      {"=", qsOtherInTag},
                      {"\"x", qsDoubleQuoted},
                      {"<qvscript>", qsUnknownTag},
                      {"f", qsScriptIdentifier},
                      {"()", qsScriptOperator},
                      {"</qvscript>", qsUnknownTag},
                      {"y\"", qsDoubleQuoted},
                      {">", qsTag}}},
        TSnippetCase{"EndMarkerInsideAStringEndsTheScript",
                     {{"<qvscript>", qsUnknownTag},
                      {"\"a", qsScriptUnclosedString},
                      {"</qvscript>", qsUnknownTag},
                      {"\"", qsText}}},
        TSnippetCase{"UnterminatedScriptCommentRunsToTheEnd",
                     {{"<qvscript>", qsUnknownTag}, {"/* open\nstill </b>", qsScriptComment}}},
        TSnippetCase{"UnterminatedQueryStringRunsToTheEnd",
                     {{"<qvquery", qsUnknownTag},
                      {">", qsQueryOperator},
                      {"select", qsQueryKeyword},
                      {" ", qsQueryDefault},
                      {"'x\r\ny", qsQuerySingleQuoted}}},
        TSnippetCase{"UnterminatedCommentAndStartMarker",
                     {{"<!-- open\n<b>", qsComment}, {"<qvscript\n a=1>", qsUnknownTag}, {"x", qsScriptIdentifier}}},
        TSnippetCase{"NonAsciiCharactersKeepOneStyle",
                     {{"<qvscript>", qsUnknownTag},
                      {"caf\xc3\xa9", qsScriptIdentifier},
                      {"=", qsScriptOperator},
                      {"'\xc3\xa9'", qsScriptSingleQuoted},
                      {"</qvscript>", qsUnknownTag},
                      {"\xc3\xa9", qsText}}}),
    [](const ::testing::TestParamInfo<TSnippetCase> &info) { return std::string(info.param.Name); });

// LineStates[n] is the state after line end n and must be enough by itself to style the rest of
// the text. The first line of the sample has 16 bytes, so the first restart is at byte 16 with
// LineStates[0].
TEST(QVMLStyling, StylingFromEachLineStateGivesTheRestOfAFullStyling)
{
    const QByteArray text(kMixedSample);
    const TQVMLStyling full = StyleQVML(text);
    const QByteArray styles = StylesOf(full.Runs);
    // The runs must cover each byte, or the offsets passed to mid below would not match the text.
    ASSERT_EQ(styles.size(), text.size());
    const std::vector<qsizetype> lineStarts = LineStartsAfterTheFirst(text);
    ASSERT_EQ(full.LineStates.size(), lineStarts.size());
    for (size_t line = 0; line < lineStarts.size(); ++line) {
        const qsizetype start = lineStarts[line];
        const TQVMLStyling rest = StyleQVML(QByteArrayView(text).sliced(start), full.LineStates[line]);
        EXPECT_EQ(StylesOf(rest.Runs), styles.mid(start)) << "from byte " << start;
        EXPECT_EQ(rest.EndState, full.EndState) << "from byte " << start;
    }
}

TEST(QVMLHighlighterEditor, OffscreenEditorHoldsTheStylesAndTheLexersColours)
{
    QsciScintilla editor;
    editor.setLexer(new TQVMLHighlighter(&editor));
    editor.setText(QString::fromUtf8(kMixedSample));
    // The editor is never shown, so no paint asks for styles; this request styles the whole text.
    editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(EditorStyles(editor), FullRestyle(EditorBytes(editor)));

    const QsciLexerHTML markup;
    const QsciLexerJavaScript script;
    const QsciLexerSQL query;
    // Scintilla keeps red in the lowest byte: red 0x10, green 0x20 and blue 0x30 give 0x302010.
    const auto bgr = [](const QColor &color) { return long(color.red() | color.green() << 8 | color.blue() << 16); };
    for (const TQVMLStyle style : QVMLStyles()) {
        // Script and query styles are the stock lexers' numbers moved up by a base, so taking the
        // base off gives the number to ask the stock lexer for. The query base is the higher one
        // and is tested first; in the other order query styles would pass for script styles.
        const QColor expected = style >= QVMLQueryStyles    ? query.color(style - QVMLQueryStyles)
                                : style >= QVMLScriptStyles ? script.color(style - QVMLScriptStyles)
                                                            : markup.color(style);
        EXPECT_EQ(editor.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(style)), bgr(expected))
            << "style " << int(style);
    }
}

TEST(QVMLHighlighterEditor, SeededRandomEditsLeaveTheStylesOfAFullRestyle)
{
    static const char *const fragments[] = {
        "<qvscript>", "</qvscript>", "<QVQUERY ", "</qvquery>", "/*", "*/", "\"", "'",  "`", "<!--", "-->",     "\n",
        "\r\n",       "\\",          "<b ",       "<qvset ",    "=",  ">",  "//", "--", "x", " ",    "\xc3\xa9"};
    // Fixed seeds give the same edits on each run, so a failure can be repeated from the seed and
    // edit number it prints.
    for (const quint32 seed : {7u, 41u, 2024u}) {
        QsciScintilla editor;
        editor.setLexer(new TQVMLHighlighter(&editor));
        editor.setText(QString::fromUtf8(kMixedSample));
        QRandomGenerator random(seed);
        // The start of the character at the position.
        const auto characterStart = [&editor](long pos, long length) {
            if (pos >= length)
                return length;
            // One step forward and one back lands on the first byte of a character: with a
            // two-byte character at 10 and 11, position 11 goes to 12 and then to 10. This keeps
            // edits from splitting characters.
            return long(editor.SendScintilla(Sci::SCI_POSITIONBEFORE,
                                             static_cast<unsigned long>(editor.SendScintilla(
                                                 Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(pos)))));
        };
        for (int edit = 0; edit < 300; ++edit) {
            const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
            // The bound is length + 1, so text can also be added after the last byte.
            const long pos = characterStart(long(random.bounded(int(length) + 1)), length);
            if (length > 0 && random.bounded(3) == 0) {
                // Asks for 1 to 40 bytes, cut off at the end of the text and moved back to a
                // character start. The range can come out empty, as it does when pos is the end of
                // the text, and the edit then changes nothing.
                const long end = characterStart(std::min(length, pos + 1 + long(random.bounded(40))), length);
                editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(pos), end - pos);
            } else {
                editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(pos),
                                     fragments[random.bounded(int(std::size(fragments)))]);
            }
            // What a paint of the part in view would style.
            StyleUpTo(editor, long(random.bounded(int(editor.SendScintilla(Sci::SCI_GETLENGTH)) + 1)));
            // Between full checks only a random part is styled, so stale stretches build up over
            // 25 edits. The checks follow edits 24, 49 and so on up to 299, twelve for each seed,
            // and finish the styling first, since bytes not yet styled could differ from the
            // reference.
            if (edit % 25 == 24) {
                StyleUpTo(editor, -1);
                ASSERT_EQ(EditorStyles(editor), FullRestyle(EditorBytes(editor)))
                    << "seed " << seed << " edit " << edit;
            }
        }
    }
}

TEST(QVMLHighlighterEditor, TwoEditorsStyleSideBySide)
{
    QsciScintilla first;
    QsciScintilla second;
    first.setLexer(new TQVMLHighlighter(&first));
    second.setLexer(new TQVMLHighlighter(&second));
    ASSERT_NE(first.lexer(), second.lexer());
    first.setText(QStringLiteral("<qvscript>\n/* a\n b */ var x = 1;\n</qvscript>\n"));
    second.setText(QStringLiteral("<qvquery>\nSELECT 'a\n b' FROM t\n</qvquery>\n"));
    for (int round = 0; round < 3; ++round) {
        // Byte 11 starts the line after "<qvscript>", and byte 20 lies inside the comment in each
        // round. The first editor is thus left partway while the second is styled to its end;
        // state shared by the two highlighters would be overwritten before the first goes on.
        first.SendScintilla(Sci::SCI_INSERTTEXT, 11UL, "/*");
        StyleUpTo(first, 20);
        // Byte 10 starts the SELECT line. One more quote there makes their number odd, then even,
        // then odd again, which changes what counts as a string after it.
        second.SendScintilla(Sci::SCI_INSERTTEXT, 10UL, "'");
        StyleUpTo(second, -1);
        StyleUpTo(first, -1);
        EXPECT_EQ(EditorStyles(first), FullRestyle(EditorBytes(first))) << "round " << round;
        EXPECT_EQ(EditorStyles(second), FullRestyle(EditorBytes(second))) << "round " << round;
    }
}

TEST(QVMLHighlighterEditor, TokenKindsFollowTheMarkupScriptAndQuery)
{
    QsciScintilla editor;
    editor.setLexer(new TQVMLHighlighter(&editor));
    const QByteArray text = "<b>x</b><qvscript>/*c*/ s='v'; f(1) // d\n</qvscript><qvquery>-- q\n"
                            "SELECT \"n\" + 1</qvquery>";
    editor.setText(QString::fromUtf8(text));
    // A query keyword such as SELECT is expected as plain, while tags, brackets and operators are
    // symbols.
    const std::pair<const char *, TCodeTokenKind> cases[] = {
        {"<b>", TCodeTokenKind::Symbol},  {"x<", TCodeTokenKind::Plain},   {"c*/", TCodeTokenKind::Comment},
        {"v'", TCodeTokenKind::String},   {"(1", TCodeTokenKind::Symbol},  {"d\n", TCodeTokenKind::Comment},
        {"q\n", TCodeTokenKind::Comment}, {"n\"", TCodeTokenKind::String}, {"+ 1", TCodeTokenKind::Symbol},
        {"SELECT", TCodeTokenKind::Plain}};
    // The kind is taken at the first byte of the fragment's first occurrence; the characters after
    // it only pick the place, as "x<" finds the x between the b tags. The text is ASCII, so its
    // offsets are also editor positions.
    for (const auto &[where, kind] : cases)
        EXPECT_EQ(TokenKindAt(editor, int(text.indexOf(where))), kind) << where;
}

} // namespace
