/*
 * Pins down the PVX wire format in both directions, mostly with tables of literal inputs and
 * expected results. Outgoing data goes from a server record to a URL, and from arguments, user
 * name and scrambled password to a body of length-prefixed fields. Incoming replies are a count
 * followed by length-prefixed entries, read either as text or as raw bytes with a flag for
 * completeness. Lengths count UTF-8 bytes, not characters, in both directions. The tests share no
 * state, and each loop builds fresh inputs for its row.
 */
#include "u_PVXPasswordSupport.h"
#include "u_PVX_Types.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct TUrlCase
{
    bool Secure;
    const char *Host;
    int Port;
    const char *Root;
    const char *Expected;
};

TEST(PVXWireTest, UrlOfAnAction)
{
    // The rows show which parts are normalised. A root of "/" or "\" vanishes and blanks around
    // "app" are trimmed, but "/app" keeps its slash, giving "//app", and a blank before the host
    // stays. The port is left out only when it is the default of the scheme in use: 443 disappears
    // with https but is written with http, and port 0 is written.
    const TUrlCase cases[] = {
        {false, "srv", 8500, "app", "http://srv:8500/app/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, "srv", 8500, "", "http://srv:8500/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, "srv", 8500, "/", "http://srv:8500/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, "srv", 8500, "\\", "http://srv:8500/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, "srv", 8500, " app \t", "http://srv:8500/app/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, "srv", 8500, "/app", "http://srv:8500//app/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {true, "srv", 80, "", "https://srv:80/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {true, "srv", 443, "", "https://srv/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, "srv", 443, "", "http://srv:443/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, "srv", 80, "", "http://srv/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, "srv", 0, "", "http://srv:0/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
        {false, " srv", 80, "", "http:// srv/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=DBFUNCS"},
    };
    for (const TUrlCase &c : cases) {
        TServerRecord profile;
        profile.IsSecure = c.Secure;
        profile.Host = QString::fromUtf8(c.Host);
        profile.Port = c.Port;
        profile.ContextRoot = QString::fromUtf8(c.Root);
        EXPECT_EQ(BuildPVXUrl(profile, QStringLiteral("DBFUNCS")), QString::fromUtf8(c.Expected)) << c.Root;
    }
}

TEST(PVXWireTest, FieldsCountUtf8Bytes)
{
    EXPECT_EQ(EncodePVXField(QStringLiteral("abc")), QByteArray("STR:3:abc"));
    // A null string still yields a field of length 0, so the number of fields does not shift.
    EXPECT_EQ(EncodePVXField(QString()), QByteArray("STR:0:"));
    // The two characters take 2 and 3 bytes in UTF-8, hence the length 5.
    EXPECT_EQ(EncodePVXField(QString::fromUtf8("\xC3\xA9\xE2\x82\xAC")), QByteArray("STR:5:\xC3\xA9\xE2\x82\xAC"));
    // This form has no STR tag. The colon inside the value needs no escape, because the length
    // tells where the value ends.
    EXPECT_EQ(EncodeLengthField(QStringLiteral("a:b")), QByteArray("3:a:b"));
}

// One request: the arguments and the profile's login data on one side, the exact bytes of the body
// on the other.
struct TBodyCase
{
    QStringList Arguments;
    const char *UserName;
    const char *Password;
    bool TakesUserNames;
    bool SendUserName;
    QByteArray Expected;
};

TEST(PVXWireTest, RequestBodies)
{
    // For "pw" this is STR:4:4407. It is built with the encoders themselves, so the table checks
    // where the field goes, while the scramble is checked against a literal further down.
    const QByteArray scrambled = EncodePVXField(EncodePvxPassword(QStringLiteral("pw")));
    // The leading number counts all fields that follow, not just the arguments. With both flags
    // off, "bob" is not sent and four arguments plus one empty field make 5. Either flag alone
    // adds the name, so one argument, name and password make 3.
    const TBodyCase cases[] = {
        {{"X", "DSNINFO", "X", "X"}, "bob", "", false, false, "5:STR:1:XSTR:7:DSNINFOSTR:1:XSTR:1:XSTR:0:"},
        {{}, "", "", false, false, "1:STR:0:"},
        {{"X"}, "bob", "pw", false, true, "3:STR:1:XSTR:3:bob" + scrambled},
        {{"X"}, "bob", "pw", true, false, "3:STR:1:XSTR:3:bob" + scrambled},
    };
    for (const TBodyCase &c : cases) {
        TServerRecord profile;
        profile.UserName = QString::fromUtf8(c.UserName);
        profile.Password = QString::fromUtf8(c.Password);
        profile.ServerTakesUserNames = c.TakesUserNames;
        EXPECT_EQ(BuildPVXRequestBody(c.Arguments, profile, QString(), c.SendUserName), c.Expected);
    }
}

TEST(PVXScrambleTest, ScrambleRoundTripsAndIsUpperCaseHex)
{
    // 'p' ^ '4' = 0x44, 'w' ^ 'p' = 0x07.
    EXPECT_EQ(EncodePvxPassword(QStringLiteral("pw")), QStringLiteral("4407"));
    EXPECT_EQ(EncodePvxPassword(QString()), QString());
    // Covers plain ASCII, characters of two and three bytes in UTF-8, and a longer text.
    const char *const passwords[] = {"pw", "\xC3\xA9\xE2\x82\xAC \xE6\xBC\xA2\xE5\xAD\x97",
                                     "longer than the key itself"};
    for (const char *password : passwords) {
        const QString text = QString::fromUtf8(password);
        const QString scrambled = EncodePvxPassword(text);
        // Each UTF-8 byte becomes two hex digits: the second password has 12 bytes and so gives 24
        // digits.
        EXPECT_EQ(scrambled.size(), 2 * text.toUtf8().size());
        EXPECT_EQ(scrambled, scrambled.toUpper());
        EXPECT_EQ(DecodePvxPassword(scrambled), text);
        EXPECT_EQ(DecodePvxPassword(scrambled.toLower()), text);
    }
}

TEST(PVXScrambleTest, DecodingRaisesOnTextThatIsNotAScramble)
{
    // In turn: an odd number of digits, a letter beyond F, a blank between digits, and a hex
    // prefix.
    for (const char *text : {"440", "44G7", "4 07", "0x44"})
        EXPECT_THROW(DecodePvxPassword(QString::fromLatin1(text)), EConvertError) << text;
}

TEST(PVXWireTest, JavaStackTracesAreCut)
{
    // The text is cut where the first marker begins, and a line break before a marker goes too.
    // Where the marker starts at the word "at", the blank before it stays, hence "Failed " with
    // its trailing space. Markers are case-sensitive, so "Java.lang" cuts nothing.
    const char *const cases[][2] = {
        {"Bad SQL\njava.sql.SQLException: x\n\tat y", "Bad SQL"},
        {"Bad\njavax.naming.NamingException", "Bad"},
        {"No driver\nquavindrel.jdbc.DriverException: x", "No driver"},
        {"Failed at tessmark.pvx.Main", "Failed "},
        {"Failed at com.pointbase.jdbc.X", "Failed "},
        {"Failed at quavindrel.server.X", "Failed "},
        {"Bad\nquavindrel.sql.QueryException", "Bad"},
        {"Bad\nJava.lang is not a marker", "Bad\nJava.lang is not a marker"},
        {"Plain error text", "Plain error text"},
    };
    for (const auto &c : cases) {
        // The function edits its argument in place, so each row works on its own string.
        QString text = QString::fromUtf8(c[0]);
        StripJavaStackTrace(text);
        EXPECT_EQ(text, QString::fromUtf8(c[1])) << c[0];
    }
}

struct TReplyCase
{
    QByteArray Reply;
    QStringList Entries;
};

TEST(PVXWireTest, RepliesParseByBytes)
{
    // An unreadable count gives no entries, but an unreadable length gives an empty entry and
    // parsing goes on. The row of length 9 has eight characters, one of them two bytes long, with
    // colons and line breaks as plain content. A length past the end takes what is left, and a
    // count that is too high, even 2000000000, yields just the entries present.
    const TReplyCase cases[] = {
        {"0:", {}},
        {"1:0:", {""}},
        {"2:3:abc0:", {"abc", ""}},
        {"x:3:abc", {}},
        {"2:x:3:abc", {"", "abc"}},
        {"1:9:a:\r\nb\xC3\xA9:c", {QString::fromUtf8("a:\r\nb\xC3\xA9:c")}},
        // Bytes that are not UTF-8 are read as Windows-1252 and shift nothing.
        {"2:2:\xE9\x80"
         "3:abc",
         {QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"), "abc"}},
        {"1:10:abc", {"abc"}},
        {"3:3:abc", {"abc"}},
        {"2000000000:", {}},
        {"2000000000:0:0:", {"", ""}},
    };
    for (const TReplyCase &c : cases) {
        // Starting with an entry shows that the parser replaces the list instead of appending to
        // it.
        QStringList entries{QStringLiteral("left over")};
        ParsePVXReply(c.Reply, entries);
        EXPECT_EQ(entries, c.Entries) << c.Reply.toStdString();
    }
}

TEST(PVXWireTest, EntriesSplitAsBytesAndSayWhetherTheyAreWhole)
{
    struct TCase
    {
        QByteArray Reply;
        int Count;
        QList<QByteArray> Bytes;
        QList<bool> Whole;
    };
    // The first reply is given with its size, since the zero byte would otherwise end the literal.
    // The returned number is the announced count: "3:1:a" returns 3 with a single entry, so
    // callers must compare it with the list's size to notice missing entries. A short or
    // unreadable entry is flagged as not whole, whereas one of length 0 is whole.
    const TCase cases[] = {
        {QByteArray("1:4:\x89P\0N", 8), 1, {QByteArray("\x89P\0N", 4)}, {true}},
        {"2:1:a1:b", 2, {"a", "b"}, {true, true}},
        {"1:999:abc", 1, {"abc"}, {false}},
        {"1:x:", 1, {""}, {false}},
        {"1:0:", 1, {""}, {true}},
        {"3:1:a", 3, {"a"}, {true}},
        {"-1:Err", -1, {}, {}},
        {"7", 7, {}, {}},
    };
    for (const TCase &c : cases) {
        QList<TPVXReplyEntry> entries{TPVXReplyEntry{"left over"}};
        EXPECT_EQ(SplitPVXReply(c.Reply, entries), c.Count) << c.Reply.toStdString();
        QList<QByteArray> bytes;
        QList<bool> whole;
        for (const TPVXReplyEntry &entry : entries) {
            bytes << entry.Bytes;
            whole << entry.Whole;
        }
        EXPECT_EQ(bytes, c.Bytes) << c.Reply.toStdString();
        EXPECT_EQ(whole, c.Whole) << c.Reply.toStdString();
    }
}

// The splitter above returns a negative count to its caller, while the text parser turns the same
// kind of reply into an exception whose message is what follows the count.
TEST(PVXWireTest, NegativeCountRaisesWithTheRestOfTheReply)
{
    QStringList entries;
    try {
        ParsePVXReply("-1:Error", entries);
        // Returns from the test at once, so a missing exception also skips the checks below.
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error"));
    }
    // Only the count is read here: a negative one is returned without raising, and text that is no
    // number counts as 0.
    EXPECT_EQ(PVXReplyCount("-100:"), -100);
    EXPECT_EQ(PVXReplyCount("abc"), 0);
}

} // namespace
