/*
 * Checks the escaping of attribute text and the replaceable openers behind the query builder, the
 * server dialog and the function editor. An opener is a callback that a setter installs, handing
 * back the one it replaces. The opener tests first install null, then a stub, and finally put the
 * previous one back, so that tests running later find what was there before.
 */
#include "u_QueryBuilderServices.h"

#include "u_QVReport.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct TEscapeCase
{
    const char16_t *Text;
    const char16_t *Escaped;
};

TEST(QueryBuilderServicesTest, EscapeAttributeReplacesMarkupAndBackslashes)
{
    // Backslashes are doubled, so one becomes two and two become four. An ampersand is escaped
    // even where it already starts an entity, or the way back would lose the difference.
    const TEscapeCase cases[] = {
        {u"", u""},
        {u"plain", u"plain"},
        {u"a\"b", u"a&quot;b"},
        {u"x & y < z > w", u"x &amp; y &lt; z &gt; w"},
        {u"C:\\data\\\\share", u"C:\\\\data\\\\\\\\share"},
        {u"&amp;", u"&amp;amp;"},
        {u"'single' stays", u"'single' stays"},
        {u"\u00e9\U0001F600<", u"\u00e9\U0001F600&lt;"},
    };
    for (const TEscapeCase &c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        EXPECT_EQ(EscapeAttribute(text), QString::fromUtf16(c.Escaped)) << text.toStdString();
        EXPECT_EQ(UnescapeAttribute(EscapeAttribute(text)), text) << text.toStdString();
    }
}

TEST(QueryBuilderServicesTest, UnescapeAttributeUndoesOnlyWhatEscapeWrites)
{
    // Here Text is the escaped input and Escaped the plain text expected back. Entity names match
    // in either case, while unknown or unterminated ones stay. The text is decoded once, so
    // `&amp;quot;` stops at `&quot;`. Backslashes collapse in pairs: three give two, and a lone
    // one stays.
    const TEscapeCase cases[] = {
        {u"&QUOT;&Gt;&lT;&AMP;", u"\"><&"}, {u"a & b", u"a & b"},
        {u"&foo; &amp", u"&foo; &amp"},     {u"&", u"&"},
        {u"&amp;quot;", u"&quot;"},         {u"one\\two", u"one\\two"},
        {u"two\\\\one", u"two\\one"},       {u"three\\\\\\", u"three\\\\"},
        {u"trailing\\", u"trailing\\"},
    };
    for (const TEscapeCase &c : cases)
        EXPECT_EQ(UnescapeAttribute(QString::fromUtf16(c.Text)), QString::fromUtf16(c.Escaped))
            << QString::fromUtf16(c.Text).toStdString();
}

TEST(QueryBuilderServicesTest, QueryBuilderWithoutOpenerCountsAsCancelled)
{
    const TShowQueryBuilder previous = SetShowQueryBuilder(nullptr);
    TQueryBuilderRequest request;
    request.Values.Sql = QStringLiteral("select 1");
    // With no opener the call reports false, as a cancelled dialog would, and leaves the request
    // untouched.
    EXPECT_FALSE(ShowQueryBuilder(request));
    EXPECT_EQ(request.Values.Sql, QStringLiteral("select 1"));

    SetShowQueryBuilder([](TQueryBuilderRequest &r) {
        r.Values.Sql = QStringLiteral("select 2");
        return true;
    });
    EXPECT_TRUE(ShowQueryBuilder(request));
    EXPECT_EQ(request.Values.Sql, QStringLiteral("select 2"));
    SetShowQueryBuilder(previous);
}

TEST(QueryBuilderServicesTest, ServerDialogAndFunctionEditorWithoutOpenerChangeNothing)
{
    const TShowAlternateServerDialog previousServer = SetShowAlternateServerDialog(nullptr);
    QString server = QStringLiteral("dev");
    EXPECT_FALSE(ShowAlternateServerDialog(server, true));
    EXPECT_EQ(server, QStringLiteral("dev"));
    // The name depends on the flag, so "replacement" below shows that false reached the opener.
    SetShowAlternateServerDialog([](QString &name, bool configure) {
        name = configure ? QStringLiteral("chosen") : QStringLiteral("replacement");
        return true;
    });
    EXPECT_TRUE(ShowAlternateServerDialog(server, false));
    EXPECT_EQ(server, QStringLiteral("replacement"));
    SetShowAlternateServerDialog(previousServer);

    const TEditReportFunctions previousEditor = SetEditReportFunctions(nullptr);
    TQVReport report(nullptr);
    EXPECT_FALSE(EditReportFunctions(report, QString(), -1, -1, -1));
    QString seen;
    // The stub holds a reference to the local `seen`, so it must be uninstalled before the test
    // returns. The differing numbers 3, 2 and 1 would reveal swapped arguments.
    SetEditReportFunctions([&seen](TQVReport &, const QString &name, int column, int line, int length) {
        seen = QStringLiteral("%1 %2 %3 %4").arg(name).arg(column).arg(line).arg(length);
        return true;
    });
    EXPECT_TRUE(EditReportFunctions(report, QStringLiteral("f"), 3, 2, 1));
    EXPECT_EQ(seen, QStringLiteral("f 3 2 1"));
    SetEditReportFunctions(previousEditor);
}

} // namespace
} // namespace qv
