/*
 * Checks the two character-stripping helpers of the CSS reader: one removes a given character, the
 * other single and double quotes but not backslashes.
 */
#include "u_CSSReader.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(CSSReaderText, RemovesCharactersAndQuotes)
{
    EXPECT_EQ(RemoveChar(QStringLiteral("a-b--c"), QLatin1Char('-')), QLatin1String("abc"));
    EXPECT_EQ(RemoveChar(QString(), QLatin1Char('-')), QString());
    EXPECT_EQ(RemoveQuoteChars(QStringLiteral("\"sub\\'pic'.png\"")), QLatin1String("sub\\pic.png"));
    EXPECT_EQ(RemoveQuoteChars(QStringLiteral("plain")), QLatin1String("plain"));
}
