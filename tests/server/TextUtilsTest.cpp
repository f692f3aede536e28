// Server error pages as plain text.

#include "TextUtils.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The title in the head and the paragraph after the closing table tag are left out of the result,
// while the heading and the cell inside the table stay. The closing tag is in mixed case, so the
// match must ignore case.
TEST(ErrorPageToPlainTextTest, KeepsTheMessageWithoutHeadOrDiagnosticTable)
{
    struct
    {
        const char *Name;
        QString Page;
        QString Expected;
    } cases[] = {
        {"non-Latin page",
         QStringLiteral(u"<html><head><title>Fehler \u00fcberall</title></head><body><h3>\u30c6\u30fc\u30d6\u30eb "
                        u"\u00ab\u0417\u0430\u043a\u0430\u0437\u044b\u00bb</h3><table><tr><td>\u00e9t\u00e9</td>"
                        u"</tr></TaBlE><p>stack trace</p></body></html>"),
         QStringLiteral(u"\u30c6\u30fc\u30d6\u30eb \u00ab\u0417\u0430\u043a\u0430\u0437\u044b\u00bb "
                        u"\u00e9t\u00e9")},
        {"plain text", QStringLiteral("Table missing"), QStringLiteral("Table missing")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Runs of white space are collapsed first, so the row fixes the words and their order.
        EXPECT_EQ(ErrorPageToPlainText(c.Page).simplified(), c.Expected) << ErrorPageToPlainText(c.Page).toStdString();
    }
}

} // namespace
