/*
 * Sorts the style numbers of the editors' lexers into comment, string, symbol and plain.
 * TokenKindAt makes sure the asked byte has been styled, reads its style number and passes it to
 * TokenKindOfStyle, which picks the table by the lexer's language name and searches its lists.
 */
#include "u_LexerStyles.h"

#include "u_QVMLHighlighter.h"
#include "u_Scintilla.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qv {

namespace {

struct TLexerStyleTable
{
    // Compared exactly, case included, with what the lexer's language() returns.
    std::vector<const char *> Languages;
    std::vector<int> Comments;
    std::vector<int> Strings;
    std::vector<int> Symbols;
};

// JavaScript lexes with the C-family lexer; the markup language's row serves
// the QVML highlighter, with the scripts and queries embedded in it.
const std::array<TLexerStyleTable, 3> &StyleTables()
{
    using Cpp = QsciLexerCPP;
    using Sql = QsciLexerSQL;
    // The same number can mean different things in different lexers, which is why each language
    // has its own row. A style left out of all three lists counts as plain.
    static const std::array<TLexerStyleTable, 3> tables = {{
        {{"JavaScript"},
         {Cpp::Comment, Cpp::CommentLine, Cpp::CommentDoc, Cpp::CommentLineDoc, Cpp::CommentDocKeyword,
          Cpp::CommentDocKeywordError, Cpp::PreProcessorComment, Cpp::PreProcessorCommentLineDoc, Cpp::TaskMarker},
         {Cpp::DoubleQuotedString, Cpp::SingleQuotedString, Cpp::UnclosedString, Cpp::VerbatimString, Cpp::Regex,
          Cpp::RawString, Cpp::TripleQuotedVerbatimString, Cpp::HashQuotedString, Cpp::EscapeSequence},
         {Cpp::Operator}},
        {{"SQL"},
         {Sql::Comment, Sql::CommentLine, Sql::CommentDoc, Sql::PlusComment, Sql::CommentLineHash,
          Sql::CommentDocKeyword, Sql::CommentDocKeywordError},
         {Sql::DoubleQuotedString, Sql::SingleQuotedString, Sql::QuotedIdentifier},
         {Sql::Operator, Sql::QuotedOperator}},
        {{"QVML"},
         {qsComment, qsScriptComment, qsScriptLineComment, qsScriptDocComment, qsQueryComment, qsQueryLineComment,
          qsQueryDocComment},
         {qsDoubleQuoted, qsSingleQuoted, qsScriptDoubleQuoted, qsScriptSingleQuoted, qsScriptUnclosedString,
          qsScriptRegex, qsQueryDoubleQuoted, qsQuerySingleQuoted, qsQueryQuotedIdentifier},
         {qsTag, qsUnknownTag, qsOtherInTag, qsScriptOperator, qsQueryOperator}},
    }};
    return tables;
}

bool ListHolds(const std::vector<int> &list, int style)
{
    return std::find(list.begin(), list.end(), style) != list.end();
}

} // namespace

TCodeTokenKind TokenKindOfStyle(const QsciLexer *lexer, int style)
{
    if (!lexer)
        return TCodeTokenKind::Plain;
    const QLatin1StringView language(lexer->language());
    for (const TLexerStyleTable &table : StyleTables()) {
        const bool matches = std::any_of(table.Languages.begin(), table.Languages.end(),
                                         [&language](const char *name) { return language == QLatin1StringView(name); });
        if (!matches)
            continue;
        // The lists are searched in this order, so a style entered in two of them would take the
        // earlier kind.
        if (ListHolds(table.Comments, style))
            return TCodeTokenKind::Comment;
        if (ListHolds(table.Strings, style))
            return TCodeTokenKind::String;
        if (ListHolds(table.Symbols, style))
            return TCodeTokenKind::Symbol;
        // Stops at the first matching row; going on could judge the style by another lexer's
        // numbers.
        return TCodeTokenKind::Plain;
    }
    return TCodeTokenKind::Plain;
}

TCodeTokenKind TokenKindAt(QsciScintilla &editor, int bytePosition)
{
    const QsciLexer *lexer = editor.lexer();
    // length() counts bytes, like bytePosition, so the last valid position is length() - 1 and an
    // empty text has none.
    if (!lexer || bytePosition < 0 || bytePosition >= editor.length())
        return TCodeTokenKind::Plain;
    const long styledTo = editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    // styledTo is the first byte not yet styled, so equality also needs styling. With styledTo 100
    // and bytePosition 120 the range 100 to 121 is styled, its end being exclusive.
    if (styledTo <= bytePosition)
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, styledTo, static_cast<long>(bytePosition + 1));
    return TokenKindOfStyle(lexer, static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                                         static_cast<unsigned long>(bytePosition))));
}

} // namespace qv
