#include "u_LexerStyles.h"

#include "u_Scintilla.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qv {

namespace {

struct TLexerStyleTable
{
    std::vector<const char *> Languages;
    std::vector<int> Comments;
    std::vector<int> Strings;
    std::vector<int> Symbols;
};

// JavaScript lexes with the C-family lexer; the markup language's row serves
// the HTML lexer and the scripts embedded in it.
const std::array<TLexerStyleTable, 3> &StyleTables()
{
    using Cpp = QsciLexerCPP;
    using Sql = QsciLexerSQL;
    using Html = QsciLexerHTML;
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
        {{"QVML", "HTML"},
         {Html::HTMLComment, Html::ASPXCComment, Html::SGMLComment, Html::SGMLParameterComment, Html::JavaScriptComment,
          Html::JavaScriptCommentLine, Html::JavaScriptCommentDoc, Html::ASPJavaScriptComment,
          Html::ASPJavaScriptCommentLine, Html::ASPJavaScriptCommentDoc, Html::VBScriptComment,
          Html::ASPVBScriptComment, Html::PythonComment, Html::ASPPythonComment, Html::PHPComment,
          Html::PHPCommentLine},
         {Html::HTMLDoubleQuotedString,
          Html::HTMLSingleQuotedString,
          Html::SGMLDoubleQuotedString,
          Html::SGMLSingleQuotedString,
          Html::JavaScriptDoubleQuotedString,
          Html::JavaScriptSingleQuotedString,
          Html::JavaScriptUnclosedString,
          Html::JavaScriptRegex,
          Html::ASPJavaScriptDoubleQuotedString,
          Html::ASPJavaScriptSingleQuotedString,
          Html::ASPJavaScriptUnclosedString,
          Html::ASPJavaScriptRegex,
          Html::VBScriptString,
          Html::VBScriptUnclosedString,
          Html::ASPVBScriptString,
          Html::ASPVBScriptUnclosedString,
          Html::PythonDoubleQuotedString,
          Html::PythonSingleQuotedString,
          Html::PythonTripleSingleQuotedString,
          Html::PythonTripleDoubleQuotedString,
          Html::ASPPythonDoubleQuotedString,
          Html::ASPPythonSingleQuotedString,
          Html::ASPPythonTripleSingleQuotedString,
          Html::ASPPythonTripleDoubleQuotedString,
          Html::PHPDoubleQuotedString,
          Html::PHPSingleQuotedString,
          Html::PHPDoubleQuotedVariable},
         {Html::Tag, Html::UnknownTag, Html::OtherInTag, Html::XMLTagEnd, Html::XMLStart, Html::XMLEnd,
          Html::JavaScriptSymbol, Html::ASPJavaScriptSymbol, Html::PythonOperator, Html::ASPPythonOperator,
          Html::PHPOperator}},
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
        if (ListHolds(table.Comments, style))
            return TCodeTokenKind::Comment;
        if (ListHolds(table.Strings, style))
            return TCodeTokenKind::String;
        if (ListHolds(table.Symbols, style))
            return TCodeTokenKind::Symbol;
        return TCodeTokenKind::Plain;
    }
    return TCodeTokenKind::Plain;
}

TCodeTokenKind TokenKindAt(QsciScintilla &editor, int bytePosition)
{
    const QsciLexer *lexer = editor.lexer();
    if (!lexer || bytePosition < 0 || bytePosition >= editor.length())
        return TCodeTokenKind::Plain;
    const long styledTo = editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    if (styledTo <= bytePosition)
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, styledTo, static_cast<long>(bytePosition + 1));
    return TokenKindOfStyle(lexer, static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                                         static_cast<unsigned long>(bytePosition))));
}

} // namespace qv
