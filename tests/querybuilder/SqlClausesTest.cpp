#include "QtPrinters.h"
#include "u_SqlClauses.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(SqlClauses, CutsTheTextAtClauseKeywords)
{
    struct Case
    {
        const char *sql;
        const char *select, *from, *where, *group, *order;
    };
    const Case cases[] = {
        {"SELECT a FROM t GROUP BY a ORDER BY b", "SELECT a ", "FROM t ", "", "GROUP BY a ", "ORDER BY b"},
        {"SELECT COUNT(*) FROM t ORDER BY x", "SELECT COUNT(*) ", "FROM t ", "", "", "ORDER BY x"},
        {"SELECT a FROM t WHERE n = 'abc' ORDER BY a", "SELECT a ", "FROM t ", "WHERE n = 'abc' ", "", "ORDER BY a"},
        {"SELECT a FROM t WHERE b IN (SELECT c FROM u WHERE d = 1) ORDER BY a", "SELECT a ", "FROM t ",
         "WHERE b IN (SELECT c FROM u WHERE d = 1) ", "", "ORDER BY a"},
        // A parenthesis inside quotes still counts, so the rest stays in the where part.
        {"SELECT a FROM t WHERE x = '(' ORDER BY a", "SELECT a ", "FROM t ", "WHERE x = '(' ORDER BY a", "", ""},
        {"no keywords at all", "", "", "", "", ""},
        {"select a from t where b = 1", "select a ", "from t ", "where b = 1", "", ""},
        // Keywords inside quotes do not count; a bare word does.
        {"SELECT 'from' FROM t WHERE \"order\" = 1", "SELECT 'from' ", "FROM t ", "WHERE \"order\" = 1", "", ""},
        {"SELECT order_no FROM t", "SELECT order_no ", "FROM t", "", "", ""},
        // HAVING and BY are ordinary words; text before the first keyword belongs to it.
        {"  SELECT a FROM t GROUP BY a HAVING SUM(b) > 1", "  SELECT a ", "FROM t ", "", "GROUP BY a HAVING SUM(b) > 1",
         ""},
        // After GROUP or ORDER a SELECT, FROM or WHERE keeps the part start.
        {"SELECT a FROM t ORDER BY a WHERE x", "SELECT a ", "FROM t ", "ORDER BY a WHERE x", "", "ORDER BY a "},
        // Bracketed names are quoted stretches.
        {"SELECT    [Order Details].OrderID\r\nFROM      [Order Details] \r\nORDER BY [Order Details].OrderID",
         "SELECT    [Order Details].OrderID\r\n", "FROM      [Order Details] \r\n", "", "",
         "ORDER BY [Order Details].OrderID"},
        {"SELECT [a'b] FROM t WHERE c = '[' ORDER BY d", "SELECT [a'b] ", "FROM t ", "WHERE c = '[' ", "",
         "ORDER BY d"},
        // Letters outside ASCII are word characters, whole.
        {"SELECT éorder FROM 𝒳from", "SELECT éorder ", "FROM 𝒳from", "", "", ""},
    };
    for (const Case &c : cases) {
        const TSqlClauses parts = SplitSqlClauses(QString::fromUtf8(c.sql));
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(parts.Select, QString::fromUtf8(c.select));
        EXPECT_EQ(parts.From, QString::fromUtf8(c.from));
        EXPECT_EQ(parts.Where, QString::fromUtf8(c.where));
        EXPECT_EQ(parts.Group, QString::fromUtf8(c.group));
        EXPECT_EQ(parts.Order, QString::fromUtf8(c.order));
    }
}

TEST(SqlClauses, ClassifiesKeywordsInAnyCase)
{
    const std::pair<const char *, int> cases[] = {{"SELECT", 0},  {"From", 1},  {"where", 2},
                                                  {"GROUP", 3},   {"oRdEr", 4}, {"by", -1},
                                                  {"having", -1}, {"", -1},     {"selects", -1}};
    for (const auto &[word, kind] : cases)
        EXPECT_EQ(ClassifyClauseKeyword(QString::fromUtf8(word)), kind) << word;
}

TEST(SqlClauses, SplitsListsAtTopLevelCommasOnly)
{
    const std::pair<const char *, QStringList> cases[] = {
        {" a , b DESC,c ", {"a", "b DESC", "c"}},
        {"COALESCE(a, b), CASE WHEN x IN (1,2) THEN 1 END", {"COALESCE(a, b)", "CASE WHEN x IN (1,2) THEN 1 END"}},
        {"'a,b', \"c,d\", [e,f]", {"'a,b'", "\"c,d\"", "[e,f]"}},
        // A doubled quote inside a literal and a parenthesis inside quotes are text.
        {"'it''s, ok', ')', x", {"'it''s, ok'", "')'", "x"}},
        // Empty items are dropped; a stray closing parenthesis does not swallow the rest.
        {",a,, b,", {"a", "b"}},
        {"a), b", {"a)", "b"}},
        {"", {}},
    };
    for (const auto &[list, items] : cases)
        EXPECT_EQ(SplitSqlList(QString::fromUtf8(list)), items) << list;
}
