/*
 * Checks how a text with dollar marks is split into literal pieces and expression pieces, by
 * writing the pieces out as one string and comparing it with a table.
 */
#include "u_DollarExpressionFilter.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>

using namespace qv;

namespace {

// The pieces as text: literals in brackets, expressions in braces.
std::string Pieces(const char *text)
{
    QString shown;
    for (const TFilterPiece &piece : TDollarExpressionFilter().Split(QString::fromUtf8(text)))
        shown += piece.Kind == TFilterPiece::Literal ? QLatin1Char('[') + piece.Text + QLatin1Char(']')
                                                     : QLatin1Char('{') + piece.Text + QLatin1Char('}');
    return shown.toStdString();
}

TEST(DollarFilter, SplitsNamesAndExpressionsFromLiterals)
{
    // With more than two dollars the last two form the mark: "$$$x" gives a literal "$" and the
    // name x. A single-quoted "}" does not close an expression, but a double-quoted one does. An
    // unclosed "$${" stays text as a literal of its own, and an empty "$${}" gives no piece.
    const struct
    {
        const char *text;
        const char *pieces;
    } cases[] = {
        {"", ""},
        {"plain", "[plain]"},
        {"Hello $$name!", "[Hello ]{name}[!]"},
        {"$${x + 1} items", "{x + 1}[ items]"},
        {"Price: $5", "[Price: $5]"},
        {"$$$x", "[$]{x}"},
        {"$${'}'}", "{'}'}"},
        {"$${\"}\"}", "{\"}[\"}]"},
        {"a$${b", "[a][$${b]"},
        {"a$${'b}", "[a][$${'b}]"},
        {"Total: $$sum.", "[Total: ]{sum.}"},
        {"$$}", "[$$}]"},
        {"$${}", ""},
        {"$$", "[$$]"},
        {"a$", "[a$]"},
        {"$$a$b", "{a}[$b]"},
        {"$$$$x", "[$$]{x}"},
        {"$$1", "{1}"},
        {"$$a.b-c d", "{a.b-c}[ d]"},
        {"$$x$$y", "{x}{y}"},
        {"$$x{y}", "{x}[{y}]"},
        {"$$ x", "[$$ x]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
}

} // namespace
