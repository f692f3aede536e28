#pragma once
// The QVML highlighter of the code editors. Markup is styled as HTML; the
// script from "<qvscript ...>" to "</qvscript>" as JavaScript and the query
// from "<qvquery" to "</qvquery>" as SQL (so a query tag's attributes are
// SQL too); the markers, in any case, take the unknown-tag style, as every
// tag name that HTML 4.01 does not know. StyleQVML is the whole rule: UTF-8
// text in, style runs out. TQVMLHighlighter applies it to its one editor and
// restarts at the start of a line from the state the line before ended in,
// so an edit leaves the same styles as styling the whole text again.

#include "u_Scintilla.h"

#include <QByteArrayView>
#include <vector>

namespace qv {

// The script's and the query's styles are the JavaScript and SQL lexers'
// numbers moved past the markup's, which keep the HTML lexer's numbers; each
// style takes its colours from the lexer it comes from.
inline constexpr int QVMLScriptStyles = 40;
inline constexpr int QVMLQueryStyles = 70;

enum TQVMLStyle : int {
    qsText = QsciLexerHTML::Default,
    qsTag = QsciLexerHTML::Tag,
    qsUnknownTag = QsciLexerHTML::UnknownTag,
    qsAttribute = QsciLexerHTML::Attribute,
    qsNumber = QsciLexerHTML::HTMLNumber,
    qsDoubleQuoted = QsciLexerHTML::HTMLDoubleQuotedString,
    qsSingleQuoted = QsciLexerHTML::HTMLSingleQuotedString,
    qsOtherInTag = QsciLexerHTML::OtherInTag,
    qsComment = QsciLexerHTML::HTMLComment,
    qsEntity = QsciLexerHTML::Entity,
    qsValue = QsciLexerHTML::HTMLValue,
    qsDeclaration = QsciLexerHTML::SGMLDefault,
    qsDeclarationKeyword = QsciLexerHTML::SGMLCommand,

    qsScriptDefault = QVMLScriptStyles + QsciLexerJavaScript::Default,
    qsScriptComment = QVMLScriptStyles + QsciLexerJavaScript::Comment,
    qsScriptLineComment = QVMLScriptStyles + QsciLexerJavaScript::CommentLine,
    qsScriptDocComment = QVMLScriptStyles + QsciLexerJavaScript::CommentDoc,
    qsScriptNumber = QVMLScriptStyles + QsciLexerJavaScript::Number,
    qsScriptKeyword = QVMLScriptStyles + QsciLexerJavaScript::Keyword,
    qsScriptDoubleQuoted = QVMLScriptStyles + QsciLexerJavaScript::DoubleQuotedString,
    qsScriptSingleQuoted = QVMLScriptStyles + QsciLexerJavaScript::SingleQuotedString,
    qsScriptOperator = QVMLScriptStyles + QsciLexerJavaScript::Operator,
    qsScriptIdentifier = QVMLScriptStyles + QsciLexerJavaScript::Identifier,
    qsScriptUnclosedString = QVMLScriptStyles + QsciLexerJavaScript::UnclosedString,
    qsScriptRegex = QVMLScriptStyles + QsciLexerJavaScript::Regex,

    qsQueryDefault = QVMLQueryStyles + QsciLexerSQL::Default,
    qsQueryComment = QVMLQueryStyles + QsciLexerSQL::Comment,
    qsQueryLineComment = QVMLQueryStyles + QsciLexerSQL::CommentLine,
    qsQueryDocComment = QVMLQueryStyles + QsciLexerSQL::CommentDoc,
    qsQueryNumber = QVMLQueryStyles + QsciLexerSQL::Number,
    qsQueryKeyword = QVMLQueryStyles + QsciLexerSQL::Keyword,
    qsQueryDoubleQuoted = QVMLQueryStyles + QsciLexerSQL::DoubleQuotedString,
    qsQuerySingleQuoted = QVMLQueryStyles + QsciLexerSQL::SingleQuotedString,
    qsQueryOperator = QVMLQueryStyles + QsciLexerSQL::Operator,
    qsQueryIdentifier = QVMLQueryStyles + QsciLexerSQL::Identifier,
    qsQueryQuotedIdentifier = QVMLQueryStyles + QsciLexerSQL::QuotedIdentifier,
};

// Every style the highlighter gives.
const std::vector<TQVMLStyle> &QVMLStyles();

// The next Length bytes of the styled text take the style.
struct TQVMLRun
{
    qsizetype Length = 0;
    TQVMLStyle Style = qsText;
    bool operator==(const TQVMLRun &) const = default;
};

// The highlighter's state between two lines, enough to go on from there;
// a document starts in QVMLInitialState.
inline constexpr int QVMLInitialState = 0;

struct TQVMLStyling
{
    // In order and covering the text; neighbours differ in style.
    std::vector<TQVMLRun> Runs;
    // The state at the start of each line after the first.
    std::vector<int> LineStates;
    int EndState = QVMLInitialState;
};

// Styles the text, which starts in the given state (the start of a line).
// Line ends are LF, CR LF and a lone CR.
TQVMLStyling StyleQVML(QByteArrayView text, int state = QVMLInitialState);

// The highlighter of one editor; the editor's line states hold the state at
// the start of each line styled.
class TQVMLHighlighter : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit TQVMLHighlighter(QObject *parent = nullptr);

    const char *language() const override { return "QVML"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    using QsciLexer::defaultColor;
    using QsciLexer::defaultFont;
    using QsciLexer::defaultPaper;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;
    bool defaultEolFill(int style) const override;

private:
    // The lexer whose style a style of ours is, and that style's number there.
    const QsciLexer &SourceOf(int style, int &sourceStyle) const;

    QsciLexerHTML m_markup;
    QsciLexerJavaScript m_script;
    QsciLexerSQL m_query;
};

} // namespace qv
