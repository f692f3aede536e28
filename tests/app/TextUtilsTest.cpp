/*
 * Checks free functions that edit text, convert colours and numbers, describe fonts and build
 * report format expressions, mostly by running tables of inputs against expected results. The
 * tables concentrate on edges: empty input, positions out of range, text that is already escaped,
 * and numbers at the limits of int. The colour and font cases also depend on the running
 * application, its palette and the installed fonts. The font preference is a shared setting, so
 * the test that changes it puts the old value back.
 */
#include "u_ColorUtils.h"
#include "u_FontUtils.h"
#include "u_ReportTextUtils.h"
#include "u_Settings.h"
#include "u_TextUtils.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace qv;

TEST(TextUtils, EscapesAndReplacements)
{
    // Only a backslash standing alone is doubled. A run of two or three stays as it is, so a
    // second call on the same path changes nothing.
    const QString doubled[][2] = {{"C:\\a\\b", "C:\\\\a\\\\b"},
                                  {"C:\\\\a\\\\b", "C:\\\\a\\\\b"},
                                  {"a\\\\\\b", "a\\\\\\b"},
                                  {"\\x\\", "\\\\x\\\\"},
                                  {"", ""}};
    for (const auto &c : doubled)
        EXPECT_EQ(DoubleBackslashes(c[0]), c[1]) << c[0].toStdString();

    // Both signs of a "&&" pair go as well, although Qt would show such a pair as one ampersand.
    EXPECT_EQ(StripAmpersands(QStringLiteral("&File &&x")), QStringLiteral("File x"));
    EXPECT_EQ(ReplaceChar(QStringLiteral("a.b.c"), QLatin1Char('.'), QLatin1Char('/')), QStringLiteral("a/b/c"));

    // One slash at most is dropped: the first that stands before ">" or ends the text. The slash
    // inside "x/y" is passed over, and the second tag in "<img/> <b/>" keeps its own.
    const QString closing[][2] = {{"<br/", "<br"},
                                  {"<a href=\"x/y\"/>", "<a href=\"x/y\">"},
                                  {"<img/> <b/>", "<img> <b/>"},
                                  {"a/b", "a/b"},
                                  {"/", ""}};
    for (const auto &c : closing)
        EXPECT_EQ(RemoveClosingSlash(c[0]), c[1]) << c[0].toStdString();

    // A lone CR or LF becomes CR LF, also at the end of the text, while an existing pair must not
    // turn into two breaks.
    EXPECT_EQ(NormalizeLineBreaks(QStringLiteral("a\rb\r\nc\nd\r")), QStringLiteral("a\r\nb\r\nc\nd\r\n"));
}

TEST(TextUtils, ReplaceAllCountHonoursCase)
{
    struct Case
    {
        const char *text, *search, *replacement;
        Qt::CaseSensitivity cs;
        int count;
        const char *result;
    };
    // Matches do not overlap: in "aaa" the first two letters become "x" and the single "a" left
    // over stays, giving "xa" and a count of 1. An empty search text counts as no match.
    const Case cases[] = {
        {"aAa", "a", "b", Qt::CaseSensitive, 2, "bAb"},   {"aAa", "a", "b", Qt::CaseInsensitive, 3, "bbb"},
        {"aaa", "aa", "x", Qt::CaseSensitive, 1, "xa"},   {"abc", "", "x", Qt::CaseSensitive, 0, "abc"},
        {"abc", "z", "x", Qt::CaseInsensitive, 0, "abc"},
    };
    for (const Case &c : cases) {
        // The function edits its argument and returns the count, so each row needs a fresh text.
        QString text = QLatin1String(c.text);
        EXPECT_EQ(ReplaceAllCount(text, QLatin1String(c.search), QLatin1String(c.replacement), c.cs), c.count)
            << c.text << " " << c.search;
        EXPECT_EQ(text, QLatin1String(c.result));
    }
}

TEST(TextUtils, SafeStrToInt)
{
    // Leading blanks, a sign and the hex prefixes "$" and "0x" are accepted; a trailing blank, a
    // prefix without digits or a value outside int gives the default. The lowest int is written as
    // -2147483647 - 1 because 2147483648 does not fit in an int literal.
    const struct
    {
        const char *text;
        int value;
    } cases[] = {{"12", 12},
                 {"  -7", -7},
                 {"+5", 5},
                 {"$1F", 31},
                 {"0x10", 16},
                 {"-$10", -16},
                 {"12 ", -1},
                 {"abc", -1},
                 {"", -1},
                 {"-", -1},
                 {"99999999999", -1},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"2147483648", -1},
                 {"-0x80000000", -2147483647 - 1},
                 {"-2147483649", -1},
                 {"0XfF", 255},
                 {"0x", -1},
                 {"$1G", -1},
                 {"1.5", -1}};
    // The default -1 doubles as the mark for unreadable text, so a row such as "-1" cannot be
    // added here: the check below would expect an exception for it.
    for (const auto &c : cases) {
        EXPECT_EQ(SafeStrToInt(QLatin1String(c.text), -1), c.value) << c.text;
        // The strict reading agrees and raises where the safe one gives the default.
        if (c.value == -1)
            EXPECT_THROW(StrToInt(QLatin1String(c.text)), EConvertError) << c.text;
        else
            EXPECT_EQ(StrToInt(QLatin1String(c.text)), c.value) << c.text;
    }
}

TEST(TextUtils, OneBasedPrimitives)
{
    const QString text = QStringLiteral("Hello");
    EXPECT_EQ(WideLength(text), 5);
    // Positions count from 1. A start of 0 is raised to 1 without shortening the count, so (0, 2)
    // still gives two letters; a count past the end is cut, and a negative one gives an empty
    // text.
    EXPECT_EQ(WideCopy(text, 2, 3), QStringLiteral("ell"));
    EXPECT_EQ(WideCopy(text, 4, 10), QStringLiteral("lo"));
    EXPECT_EQ(WideCopy(text, 0, 2), QStringLiteral("He"));
    EXPECT_EQ(WideCopy(text, 6, 1), QString());
    EXPECT_EQ(WideCopy(text, 1, -1), QString());

    const struct
    {
        int position;
        // The position is clamped at both ends: 99 appends, while 0 and -4 insert at the front.
        const char *result;
    } inserts[] = {{1, "xHello"}, {3, "Hexllo"}, {6, "Hellox"}, {99, "Hellox"}, {0, "xHello"}, {-4, "xHello"}};
    for (const auto &c : inserts) {
        QString s = text;
        WideInsert(QStringLiteral("x"), s, c.position);
        EXPECT_EQ(s, QLatin1String(c.result)) << c.position;
    }

    // Unlike copying and inserting, deleting does not clamp the start: 0 leaves the text whole.
    // Only a count that is too large is cut, so (4, 99) removes "lo".
    const struct
    {
        int start, count;
        const char *result;
    } deletes[] = {{2, 2, "Hlo"}, {4, 99, "Hel"}, {0, 2, "Hello"}, {6, 1, "Hello"}, {2, 0, "Hello"}, {2, -1, "Hello"}};
    for (const auto &c : deletes) {
        QString s = text;
        WideDelete(s, c.start, c.count);
        EXPECT_EQ(s, QLatin1String(c.result)) << c.start << "," << c.count;
    }

    // The result counts from 1, with 0 for not found. An empty search text also gives 0, where
    // QString::indexOf would report a match at the start.
    EXPECT_EQ(WidePos(QStringLiteral("llo"), text), 3);
    EXPECT_EQ(WidePos(QStringLiteral("L"), text), 0);
    EXPECT_EQ(WidePos(QString(), text), 0);
    EXPECT_EQ(WideReplaceAll(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("bb")),
              QStringLiteral("bbAbb"));
    EXPECT_EQ(WideReplaceAll(text, QString(), QStringLiteral("x")), text);
}

TEST(ColorUtils, HexTextInBothOrders)
{
    // A TColor keeps red in its lowest byte, so this orange is 0x000080FF. In ColorToHex the
    // second argument puts blue first and the third adds the "#".
    const TColor orange = RGBColor(255, 128, 0);
    EXPECT_EQ(ColorToHex(orange, false, true), QStringLiteral("#FF8000"));
    EXPECT_EQ(ColorToHex(orange, true, false), QStringLiteral("0080FF"));
    // No colour gives an empty text even when "#" is asked for, whereas the default colour reads
    // as black.
    EXPECT_EQ(ColorToHex(clNone, false, true), QString());
    EXPECT_EQ(ColorToHex(clDefault, false, false), QStringLiteral("000000"));
    // clWindow resolves to the palette's Base role, not its Window role. The expected value is
    // read at run time because it follows the desktop theme.
    const QColor base = QApplication::palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(ColorToHex(clWindow, false, false), base.name().mid(1).toUpper());

    // The text is read red first. Short text counts as padded on the left, so "8000" means 008000;
    // an unreadable pair such as "GG" counts as zero, and digits past the sixth are ignored.
    const struct
    {
        const char *text;
        TColor color;
    } parsed[] = {{"FF8000", 0x000080FF},
                  {"$FF8000", 0x000080FF},
                  {"8000", 0x00008000},
                  {"GG8000", 0x00008000},
                  {"ff8000aa", 0x000080FF},
                  {"", 0},
                  {"$", 0}};
    for (const auto &c : parsed)
        EXPECT_EQ(HexToColor(QLatin1String(c.text)), c.color) << c.text;
    EXPECT_EQ(HexToColor(ColorToHex(orange, false, false)), orange);
}

TEST(ColorUtils, ColorNameToHex)
{
    // With resolve on, names and six-digit values come out blue first: "#FF8000" gives "0080FF".
    // Other text is not swapped and loses at most one "#", so "#F00" becomes "F00" and "Navy"
    // stays. With resolve off, the "#" goes and the rest is lowercased without a swap.
    const struct
    {
        const char *text;
        bool resolve;
        const char *result;
    } cases[] = {
        {"red", true, "0000FF"},       {"RED", true, "0000FF"},      {"#FF8000", true, "0080FF"},
        {"orange", true, "0080FF"},    {"darkGray", true, "808080"}, {"dark_gray", true, "808080"},
        {"lightgray", true, "C0C0C0"}, {"magenta", true, "800080"},  {"pink", true, "C080FF"},
        {"#ff8000", true, "0080ff"},   {"#F00", true, "F00"},        {"Navy", true, "Navy"},
        {"##123456", true, "#123456"}, {"#ABCdef", false, "abcdef"}, {"Red", false, "red"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorNameToHex(QLatin1String(c.text), c.resolve), QLatin1String(c.result)) << c.text;
}

TEST(FontUtils, StyleLettersAndInstalledNames)
{
    EXPECT_EQ(FontStyleToLetters(fsBold | fsItalic | fsUnderline | fsStrikeOut), QStringLiteral("BIUS"));
    // The letters keep a fixed order, and a missing style leaves no gap.
    EXPECT_EQ(FontStyleToLetters(fsStrikeOut | fsBold), QStringLiteral("BS"));
    EXPECT_EQ(FontStyleToLetters(0), QString());
    QFont font;
    font.setItalic(true);
    font.setUnderline(true);
    EXPECT_EQ(FontStylesOf(font), TFontStyles(fsItalic | fsUnderline));

    const QStringList all = ListFontNames(false, false);
    const QStringList fixed = ListFontNames(false, true);
    ASSERT_FALSE(all.isEmpty());
    // Strictly less, ignoring case, proves both the sorting and that no name appears twice in
    // different case.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].compare(all[i], Qt::CaseInsensitive), 0) << all[i].toStdString();
    // This needs at least one installed font that is missing from the fixed list; an empty fixed
    // list would pass.
    EXPECT_LT(fixed.size(), all.size());
    for (const QString &name : fixed)
        EXPECT_TRUE(all.contains(name)) << name.toStdString();
}

TEST(FontUtils, SetUIFontFollowsThePreference)
{
    const struct
    {
        bool unicode, setSize;
        const char *family;
        int size;
    } cases[] = {{true, true, "Arial Unicode MS", 9},
                 {true, false, "Arial Unicode MS", 20},
                 {false, true, "Tahoma", 8},
                 {false, false, "Tahoma", 20}};
    const QVariant previous = GetSetting(siUseUnicodeFonts);
    for (const auto &c : cases) {
        SetSetting(siUseUnicodeFonts, c.unicode);
        // Size 20 matches neither 8 nor 9, so a size that was left alone can be told from one that
        // was set. QFont::family() returns the requested name, so the families need not be
        // installed.
        QFont font(QStringLiteral("Courier New"), 20);
        font.setBold(true);
        SetUIFont(font, c.setSize);
        EXPECT_EQ(font.family(), QLatin1String(c.family)) << c.unicode << c.setSize;
        EXPECT_EQ(font.pointSize(), c.size) << c.unicode << c.setSize;
        EXPECT_TRUE(font.bold());
    }
    // The checks in the loop are EXPECT, not ASSERT, so a mismatch still reaches this restore.
    SetSetting(siUseUnicodeFonts, previous);
}

TEST(ReportTextUtils, TheTwentyOneFormatRows)
{
    // The first entry shows that the fill functions append and do not clear the list.
    QStringList list = {"kept"};
    FillDateFormatList(list);
    FillNumberFormatList(list);
    // Each row is a sample, a tab and the expression. The raw strings need the x delimiter because
    // the last format contains a bracket followed by a quote, which would end a plain raw string
    // early.
    const QStringList expected = {
        "kept",
        "Mar\t"
        R"x(DateFormat("mmm"))x",
        "March\t"
        R"x(DateFormat("mmmm"))x",
        "Mar-24-2004\t"
        R"x(DateFormat("mmm-dd-yyyy"))x",
        "Mar 24, 2004\t"
        R"x(DateFormat("mmm d, yyyy"))x",
        "March 24, 2004\t"
        R"x(DateFormat("mmmm d, yyyy"))x",
        "03/24/2004\t"
        R"x(DateFormat("mm/dd/yyyy"))x",
        "Wed, March 24, 2004\t"
        R"x(DateFormat("ddd, mmmm dd, yyyy"))x",
        "Wed\t"
        R"x(DateFormat("ddd"))x",
        "Wednesday\t"
        R"x(DateFormat("dddd"))x",
        "24-Mar-2004\t"
        R"x(DateFormat("d-mmm-yyyy"))x",
        "24 Mar 2004\t"
        R"x(DateFormat("d mmm yyyy"))x",
        "24 March 2004\t"
        R"x(DateFormat("d mmmm yyyy"))x",
        "24/3/04\t"
        R"x(DateFormat("d/m/yy"))x",
        "24-3-04\t"
        R"x(DateFormat("d-m-yy"))x",
        "11:59:08 PM\t"
        R"x(TimeFormat("hh:mm:ss tt"))x",
        "23:59:08\t"
        R"x(TimeFormat("HH:mm:ss"))x",
        "1,234\t"
        R"x(LSNumberFormat(","))x",
        "1234.56\t"
        R"x(LSNumberFormat("_.__"))x",
        "1,234.56\t"
        R"x(LSNumberFormat(",_.__"))x",
        "$1,234.56\t"
        R"x(LSNumberFormat("$,_.__"))x",
        "$(1,234.56)\t"
        R"x(LSNumberFormat("$(,_.__)"))x",
    };
    // One kept entry, 14 date, 2 time and 5 number rows. This must stop the test on a mismatch,
    // since the loop indexes the expected rows by the length of the filled list.
    ASSERT_EQ(list.size(), 22);
    for (qsizetype i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].toUtf8(), expected[i].toUtf8()) << i;
}

TEST(ReportTextUtils, EscapesAndFormatArguments)
{
    const QString quoted = QStringLiteral("say \"hi\" & &quot;bye&quot;");
    // Existing entities are not escaped again, so unescaping is no exact inverse: the "&quot;"
    // around bye would come back as plain quotes.
    EXPECT_EQ(EscapeQuotes(quoted), QStringLiteral("say &quot;hi&quot; & &quot;bye&quot;"));
    EXPECT_EQ(UnescapeQuotes(EscapeQuotes(QStringLiteral("say \"hi\""))), QStringLiteral("say \"hi\""));
    EXPECT_EQ(UnescapeQuotes(QStringLiteral("&quot;")), QStringLiteral("\""));
    // An existing "&amp;" is escaped once more, so this must run exactly once on a text.
    // DoubleAmpersands likewise doubles each sign of a pair.
    EXPECT_EQ(EscapeAmpersands(QStringLiteral("a&b&amp;c")), QStringLiteral("a&amp;b&amp;amp;c"));
    EXPECT_EQ(DoubleAmpersands(QStringLiteral("R&D && more")), QStringLiteral("R&&D &&&& more"));

    // The argument goes directly after the opening bracket, before the format; a text without a
    // call is returned unchanged.
    EXPECT_EQ(InsertFormatArgument(QStringLiteral("TimeFormat(\"hh:mm:ss tt\")"), QStringLiteral("Now()")),
              QStringLiteral("TimeFormat(Now(), \"hh:mm:ss tt\")"));
    EXPECT_EQ(InsertFormatArgument(QStringLiteral("DateFormat(\"mmm\")"), QStringLiteral("#Query.Day#")),
              QStringLiteral("DateFormat(#Query.Day#, \"mmm\")"));
    EXPECT_EQ(InsertFormatArgument(QStringLiteral("NoCall"), QStringLiteral("x")), QStringLiteral("NoCall"));
}
