/*
 * Checks the tag parser in both directions: the tree it builds from text or files, and the text
 * TagsToText() makes of a tree. Trees are compared through Shape(), which turns one into a short
 * string, or through what the writer gives back. Texts are left out by default, so tests that look
 * at them start from TextKeepingParser(). Reading errors are checked as exceptions and through the
 * log file, which all tests share and the fixture deletes before each. The last tests cover
 * includes, their bounds and very deep nesting.
 */
#include "QvTestMain.h"
#include "u_TagParseException.h"
#include "u_TagParser.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace qv;

namespace {

// Every test starts without a log, in an empty current folder.
class TagParserTest : public ::testing::Test
{
protected:
    // The current folder matters twice: the relative name "no/such.vtm" is looked up against it,
    // and one test checks that it stays empty after an error has been logged.
    void SetUp() override
    {
        QDir::setCurrent(test::TempFolder());
        QFile::remove(TagParserLogFileName());
    }

    // The log's lines as written: UTF-16LE without byte-order mark.
    static QString LogText()
    {
        // No log gives a null string, so a comparison with the expected line fails plainly. The
        // check for an even number of bytes catches a line written in some other encoding.
        QFile file(TagParserLogFileName());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.size() % 2, 0);
        QString text;
        // The low byte comes first: 42 00 becomes U+0042, "B". The casts to uchar are needed
        // because a plain char may be signed, and a byte from 80 up would then spill ones into the
        // high half.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
        return text;
    }

    // The file is opened without text mode, so line breaks and byte-order marks land as given. It
    // is closed when the local goes out of scope, before the caller reads it. A function that
    // returns a value cannot use ASSERT, hence the EXPECT.
    static QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = test::TempFolder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

// Throws on a wrong index or a text, so a tree of the wrong shape fails the one test with an
// exception and no null pointer is followed. The reference points into the list, which must
// outlive it.
const TTag &TagAt(const TTagList &list, size_t index)
{
    const TTag *tag = list.at(index)->AsTag();
    if (!tag)
        throw std::logic_error("not a tag");
    return *tag;
}

// Gives a marker where a tag stands, so that the mismatch can be read in the failed comparison.
QString TextAt(const TTagList &list, size_t index)
{
    const TStringObj *text = list.at(index)->AsText();
    return text ? text->GetValue() : QStringLiteral("<not a text>");
}

// The tree's shape: names, texts in quotes, children in brackets.
QString Shape(const TTagList &list)
{
    // "<A><B>x</A>" gives A[B "x"]. A tag without children gets no brackets, whether or not it had
    // an end tag, so HasEndTag() has to be asked where that matters. The function calls itself per
    // level and is meant for small trees; deep ones are measured with ChainDepth().
    QStringList parts;
    for (const auto &item : list) {
        if (const TTag *tag = item->AsTag())
            parts << tag->GetName() + (tag->HasChildren()
                                           ? QLatin1Char('[') + Shape(tag->GetChildren()) + QLatin1Char(']')
                                           : QString());
        else
            parts << QLatin1Char('"') + item->AsText()->GetValue() + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}

TTagParser TextKeepingParser()
{
    TTagParser parser;
    parser.SetSkipText(false);
    return parser;
}

} // namespace

TEST_F(TagParserTest, AnEndTagTakesEverythingSinceItsBeginTag)
{
    // When </A> arrives, the open B has no end tag of its own. It therefore gets no children, and
    // the x read after it becomes its sibling under A.
    const TTagList tags = TextKeepingParser().ParseText(QStringLiteral("<A><B>x</A>"));
    ASSERT_EQ(tags.size(), 1u);
    const TTag &a = TagAt(tags, 0);
    EXPECT_EQ(Shape(tags), QStringLiteral("A[B \"x\"]"));
    EXPECT_TRUE(a.HasEndTag());
    const TTag &b = TagAt(a.GetChildren(), 0);
    EXPECT_FALSE(b.HasEndTag());
    EXPECT_FALSE(b.HasChildren());
    // The writer starts a tag on a new line and indents by three blanks per level. A text gets the
    // indent but no line break, which is why x follows <B> on the same line.
    EXPECT_EQ(TTagParser::TagsToText(tags), QStringLiteral("\r\n<A>\r\n   <B>   x\r\n</A>\r\n"));
}

TEST_F(TagParserTest, NestsByLocalNameAndKeepsUnclosedTagsAsSiblings)
{
    // Names come out in upper case and </x:a> closes <x:A> regardless of case. </B> closes the
    // nearest open B, which takes in "2"; C and D are never closed and stay childless beside their
    // texts.
    const TTagList tags = TextKeepingParser().ParseText(QStringLiteral("<x:A><B/><C>1<B>2</B><D>3</x:a><E>4"));
    EXPECT_EQ(Shape(tags), QStringLiteral("X:A[B C \"1\" B[\"2\"] D \"3\"] E \"4\""));
    const TTag &a = TagAt(tags, 0);
    EXPECT_EQ(a.GetLocalName(), QStringLiteral("A"));
    EXPECT_EQ(a.GetPrefix(), QStringLiteral("X"));
    EXPECT_EQ(a.FindChild(QStringLiteral("d"))->GetName(), QStringLiteral("D"));
    EXPECT_EQ(a.GetChildTags(QStringLiteral("b")).size(), 2u);
    // Counts B, C, B and D; the texts "1" and "3" are children but not tags. The look-ups by name
    // here are given in lower or mixed case and must match all the same.
    EXPECT_EQ(a.GetChildTags().size(), 4u);
    EXPECT_EQ(a.FilterChildTags({"c", "D"}).size(), 2u);
    EXPECT_TRUE(TagAt(a.GetChildren(), 0).IsEmpty());
}

TEST_F(TagParserTest, AttributeValuesAreReadAndWrittenBack)
{
    const TTagList tags =
        TTagParser().ParseText(QStringLiteral("<A x=007 y='1' z n=123456789 w=100% q=1.50 v='say \"hi\"'>"));
    const TTagAttributes &attributes = TagAt(tags, 0).GetAttributes();
    EXPECT_TRUE(attributes.IsBareAttribute(QStringLiteral("Z")));
    EXPECT_TRUE(attributes.GetBoolDef(QStringLiteral("z"), false));
    EXPECT_EQ(attributes.GetIntDef(QStringLiteral("x"), -1), 7);
    // An unquoted 007 and 1.50 are read as numbers and written as 7 and 1.5, while 100% is no
    // number and stays as it is. The bare z gets an empty value yet counts as true above, and the
    // name after it comes out in upper case. Quotes within a value make the writer use the other
    // kind.
    EXPECT_EQ(TTagParser::TagsToText(tags),
              QStringLiteral("\r\n<A x=\"7\" y=\"1\" z=\"\" N=\"123456789\" w=\"100%\" q=\"1.5\" v='say \"hi\"'>"));
}

TEST_F(TagParserTest, AttributeSpellingsAndValueForms)
{
    struct TCase
    {
        const char *name;
        QString text;
        QString expected; // what the writer gives back
    };
    // Number forms are kept or normalised by length: -007 and .5 become -7 and 0.5, while
    // 2147483647 with its ten digits is left as written. The doubled quote is read as one, which
    // then obliges the writer to put the value in single quotes.
    const TCase cases[] = {
        {"a name after a bare attribute is upper-cased", QStringLiteral("<A b c=1>"),
         QStringLiteral("<A b=\"\" C=\"1\">")},
        {"a second writing keeps the first spelling and takes the last value", QStringLiteral("<A Id=1 ID=2>"),
         QStringLiteral("<A Id=\"2\">")},
        {"a doubled quote stands for the quote", QStringLiteral("<A x=\"a\"\"b\">"), QStringLiteral("<A x='a\"b'>")},
        {"a number followed by letters splits", QStringLiteral("<A x=12ab>"), QStringLiteral("<A x=\"12\" ab=\"\">")},
        {"punctuation belongs to an unquoted value", QStringLiteral("<A href=a/b?c=1;d,e$>"),
         QStringLiteral("<A href=\"a/b?c=1;d,e$\">")},
        {"a value missing before \">\" is empty", QStringLiteral("<A x=>"), QStringLiteral("<A x=\"\">")},
        {"self-closing", QStringLiteral("<A x=\"1\" />"), QStringLiteral("<A x=\"1\"/>")},
        {"word characters of names", QStringLiteral("<A #x_y:(z)=1 \u00E9=2 \u4E2D=3>"),
         QStringLiteral("<A #x_y:(z)=\"1\" \u00E9=\"2\" \u4E2D=\"3\">")},
        {"numbers in general format", QStringLiteral("<A x=1.50 y=-007 z=.5>"),
         QStringLiteral("<A x=\"1.5\" y=\"-7\" z=\"0.5\">")},
        {"numbers of more than 8 digits as written", QStringLiteral("<A x=2147483647 y=-0.123456789>"),
         QStringLiteral("<A x=\"2147483647\" y=\"-0.123456789\">")},
    };
    // The writer puts a line break before the first tag; the rows leave it out of their expected
    // text and it is added here.
    for (const TCase &c : cases)
        EXPECT_EQ(TTagParser::TagsToText(TTagParser().ParseText(c.text)), QStringLiteral("\r\n") + c.expected)
            << c.name;
}

TEST_F(TagParserTest, ValuesSurviveAWriteAndARead)
{
    const QStringList values = {
        QStringLiteral("C:\\new\\table"),
        QStringLiteral("line\r\nbreak\rand\nmore"),
        QStringLiteral("tab\there"),
        QStringLiteral("both \" and ' quotes"),
        QStringLiteral("only 'single'"),
        QStringLiteral("\\'\\\""),
        QStringLiteral("\u0416\u4E2D\U0001F600 \u00E4"),
        QString(),
    };
    TTagList tags;
    // The tag is built by hand rather than parsed, so whatever differs after the round trip comes
    // from writing and reading. The values include those that could end or alter a quoted value:
    // backslashes, line breaks and both kinds of quote in one string.
    auto tag = std::make_unique<TTag>();
    tag->SetName(QStringLiteral("T"));
    for (int i = 0; i < values.size(); ++i)
        tag->SetAttribute(QStringLiteral("v%1").arg(i), values[i]);
    tags.push_back(std::move(tag));

    const TTagList read = TTagParser().ParseText(TTagParser::TagsToText(tags));
    ASSERT_EQ(read.size(), 1u);
    const TTagAttributes &attributes = TagAt(read, 0).GetAttributes();
    // Checked before the values, because a quote written wrongly would split one value into
    // several attributes and change the count.
    ASSERT_EQ(attributes.Count(), values.size());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(attributes.GetValue(QStringLiteral("v%1").arg(i)), values[i]);
}

TEST_F(TagParserTest, RawTextLinesAndPositions)
{
    const TTagList tags = TTagParser().ParseText(QStringLiteral("ab\r\n<A x=\"1\" />\n<B\ny>\r</B>"));
    ASSERT_EQ(tags.size(), 2u);
    const TTag &a = TagAt(tags, 0);
    // The blank before the slash is not part of the raw text and is remembered by a flag of its
    // own.
    EXPECT_EQ(a.GetRawText(), QStringLiteral(" x=\"1\""));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(a.HasSpaceBeforeSlash());
    EXPECT_EQ(a.GetLine(), 2);
    // Positions count from 1 and point at the character after the "<": "ab", CR, LF and "<" are
    // five, so the A is at 6. In the end tag of B that character is the slash, at 24.
    EXPECT_EQ(a.GetPosition(), 6);
    const TTag &b = TagAt(tags, 1);
    EXPECT_EQ(b.GetRawText(), QStringLiteral("\ny"));
    EXPECT_EQ(b.GetLine(), 3);
    EXPECT_EQ(b.GetEndTagLine(), 5);
    EXPECT_EQ(b.GetEndTagPosition(), 24);
    EXPECT_EQ(b.GetNameAsWritten(), QStringLiteral("B"));
}

TEST_F(TagParserTest, TextPiecesAndTheTagsACallerRecognises)
{
    TTagParser parser = TextKeepingParser();
    // The text is trimmed at both ends and the entities are decoded whatever their case.
    EXPECT_EQ(Shape(parser.ParseText(QStringLiteral("<A>  a &lt;b&GT;  </A>"))), QStringLiteral("A[\"a <b>\"]"));

    // Given in lower case, the name still matches <A>. With b not listed, its tags stay in the
    // text, which remains one piece rather than three.
    parser.SetRecognizedTags({"a"});
    const TTagList tags = parser.ParseText(QStringLiteral("<A>1<b>2</b></A>"));
    EXPECT_EQ(Shape(tags), QStringLiteral("A[\"1<b>2</b>\"]"));
    // Nothing here is a recognised tag, so the whole string has to come back as one text, with its
    // line break and the end tag that is never closed.
    EXPECT_EQ(Shape(parser.ParseText(QStringLiteral("<b\r\nx</b x<a-b >"))), QStringLiteral("\"<b\r\nx</b x<a-b >\""));
}

// A recognised-tag list, once set, is the whole of what is read as tags,
// an empty one included; "<" and the character after it are text unless
// they open a tag or a comment, so "<<" never lets the second "<" open one.
TEST_F(TagParserTest, OnlyRecognisedNamesAfterALessThanSignOpenTags)
{
    struct TCase
    {
        const char *name;
        // No value means that SetRecognizedTags is not called, and each name opens a tag. An empty
        // list is passed on and accepts none, so the two must be kept apart.
        std::optional<QStringList> recognised;
        const char *text;
        const char *shape;
    };
    // A "<" that opens nothing takes the next character with it. In "<<<A>" the first two are text
    // and the third opens the tag. In "<A><</A>" the "<" of the end tag is taken that way, so A is
    // never closed and the rest is a text beside it.
    const TCase cases[] = {
        {"EveryNameWithoutAList", std::nullopt, "<A><B>", "A B"},
        {"OnlyListedNames", QStringList{"a"}, "<A><B>", "A \"<B>\""},
        {"AnEmptyListAcceptsNone", QStringList{}, "<A>x</A>", "\"<A>x</A>\""},
        {"DoubledLessThanIsText", std::nullopt, " x <<A> 2<3 <", "\" x <<A> 2<3 <\""},
        {"ThirdLessThanOpensATag", std::nullopt, "<<<A>", "\"<<\" A"},
        {"LessThanBeforeAnEndTag", std::nullopt, "<A><</A>", "A \"<</A>\""},
    };
    for (const TCase &c : cases) {
        TTagParser parser = TextKeepingParser();
        // Trimming is off because the blanks around the text of the fourth case are part of what
        // is compared.
        parser.SetTrimText(false);
        if (c.recognised)
            parser.SetRecognizedTags(*c.recognised);
        EXPECT_EQ(Shape(parser.ParseText(QString::fromUtf8(c.text))), QString::fromUtf8(c.shape)) << c.name;
    }
}

TEST_F(TagParserTest, TextOnlyTagsAndComments)
{
    TTagParser parser = TextKeepingParser();
    parser.SetTextOnlyTags({"cfif"});
    // What stands in such a tag is kept as text and not split into attributes, so the count below
    // is 0. A ">" in quotes does not end the tag, and the backslash keeps the quote after it from
    // closing the string. Blanks at either end of the raw text are dropped.
    const TTagList tags = parser.ParseText(QStringLiteral("<CFIF a GT \">\" and b='\\'>' >x</cfif>"));
    const TTag &tag = TagAt(tags, 0);
    EXPECT_TRUE(tag.IsTextOnly());
    EXPECT_EQ(tag.GetRawText(), QStringLiteral("a GT \">\" and b='\\'>'"));
    EXPECT_EQ(tag.GetAttributes().Count(), 0);
    EXPECT_EQ(Shape(tags), QStringLiteral("CFIF[\"x\"]"));
    EXPECT_EQ(TTagParser::TagsToText(tags), QStringLiteral("\r\n<CFIF a GT \">\" and b='\\'>'>   x\r\n</CFIF>\r\n"));

    // The comment ends at "-->" and neither at the lone "--" nor at "->>", so the <B> inside is
    // never read as a tag. The texts on its two sides remain two pieces.
    const QString text = QStringLiteral("a<!-- <B> -- x ->> -->b<C>");
    EXPECT_EQ(Shape(parser.ParseText(text)), QStringLiteral("\"a\" \"b\" C"));
    // With three dashes asked for, "<!--" no longer opens a comment. Its parts become text and <B>
    // is read as a tag.
    parser.SetCommentDashes(3);
    EXPECT_EQ(Shape(parser.ParseText(text)), QStringLiteral("\"a<!--\" B \"-- x ->> -->b\" C"));
    // With comments switched off, "<!-- x -->" is text, whereas "<!DOCTYPE" is followed by a name
    // and opens a tag whose name includes the "!".
    parser.SetHandleComments(false);
    EXPECT_EQ(Shape(parser.ParseText(QStringLiteral("<!-- x --><!DOCTYPE html>"))),
              QStringLiteral("\"<!-- x -->\" !DOCTYPE"));
}

TEST_F(TagParserTest, EachReadingErrorIsRaisedWithItsDetailAndLoggedOnce)
{
    struct TCase
    {
        const char *name;
        // A function and not a text, because the last two errors do not come from ParseText: one
        // is raised by asking for an attribute, the other by opening a file.
        std::function<void()> run;
        QString title;
        QString message;
        int line;
    };
    const TTagParser parser;
    const TCase cases[] = {
        {"unmatched end tag", [&] { parser.ParseText(QStringLiteral("</B>")); }, QStringLiteral("Unmatched end tag"),
         QStringLiteral("Parsed end tag </B> without matching begin tag."), 1},
        {"end inside a tag", [&] { parser.ParseText(QStringLiteral("abc<x")); },
         QStringLiteral("Unexpected end of file"),
         QStringLiteral("End of file encountered while parsing (tag \"X\" with attributes)."), 0},
        {"equal sign after a value", [&] { parser.ParseText(QStringLiteral("<A x=1 =>")); },
         QStringLiteral("Invalid tag format"),
         QStringLiteral("Invalid equal sign (=) encountered while parsing (tag \"A\" with attributes x=1)."), 1},
        {"quoted string without a name", [&] { parser.ParseText(QStringLiteral("\r\n\r\n<A 'q'>")); },
         QStringLiteral("Invalid tag format"),
         QStringLiteral("Invalid quoted string 'q' encountered while parsing (tag \"A\" with attributes)."), 3},
        {"number after a value", [&] { parser.ParseText(QStringLiteral("<A x=1.2.3>")); },
         QStringLiteral("Invalid tag format"),
         QStringLiteral("Invalid number \"0.3\" encountered while parsing (tag \"A\" with attributes x=1.2)."), 1},
        {"second slash", [&] { parser.ParseText(QStringLiteral("<A / />")); }, QStringLiteral("Invalid tag format"),
         QStringLiteral("Invalid slash (/) encountered while parsing (tag \"A\" with attributes)."), 1},
        {"other character", [&] { parser.ParseText(QStringLiteral("<A x=1 <B>")); },
         QStringLiteral("Invalid tag format"),
         QStringLiteral("Invalid character (<) encountered while parsing (tag \"A\" with attributes x=1)."), 1},
        {"end tag without a name", [&] { parser.ParseText(QStringLiteral("</>")); },
         QStringLiteral("Invalid tag format"),
         QStringLiteral("Invalid end tag (>) encountered while parsing (tag \"\" with attributes)."), 1},
        {"end inside a comment", [&] { parser.ParseText(QStringLiteral("<!-- x")); },
         QStringLiteral("Unexpected end of file"), QStringLiteral("End of file encountered while parsing comment."), 0},
        {"missing required attribute",
         [&] {
             // The list is held in a local because the attributes belong to a tag inside it and
             // would be gone with a temporary.
             const TTagList tags = parser.ParseText(QStringLiteral("<A b=1>"));
             TagAt(tags, 0).GetAttributes().GetRequiredValue(QStringLiteral("name"));
         },
         QStringLiteral("Missing attribute"),
         QStringLiteral("The required attribute (name) was not specified for the tag named (A) ."), 0},
        {"missing file", [&] { parser.ParseFile(QStringLiteral("no/such.vtm")); },
         QStringLiteral("Tag parser target file not found"), QStringLiteral("The file (no/such.vtm) was not found"), 0},
    };
    for (const TCase &c : cases) {
        // Removed per case, so that the comparison at the end proves one line for this error and
        // not a sum of several.
        QFile::remove(TagParserLogFileName());
        try {
            c.run();
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const TTagParseException &error) {
            EXPECT_EQ(error.GetTitle(), c.title) << c.name;
            EXPECT_EQ(error.GetMessages(), QStringList({c.message})) << c.name;
            EXPECT_EQ(error.GetLine(), c.line) << c.name;
        }
        // Read after the handler has ended and the exception is gone, because its log line is
        // complete only then.
        EXPECT_EQ(LogText(), c.message + QStringLiteral(" \r\n")) << c.name;
    }
}

TEST_F(TagParserTest, IgnoredErrorsAreNeitherRaisedNorLogged)
{
    TTagParser parser = TextKeepingParser();
    parser.SetIgnoreErrors(true);
    EXPECT_EQ(Shape(parser.ParseText(QStringLiteral("a</B>b"))), QStringLiteral("\"a\" \"b\""));
    // With errors ignored, the stray "=", the quoted string and the number are dropped and reading
    // goes on to y=2. After the slash of C nothing more is taken, so z=1 is lost.
    const TTagList tags = parser.ParseText(QStringLiteral("<A x=1 = 'q' 5 y=2><C / / z=1>"));
    EXPECT_EQ(TTagParser::TagsToText(tags), QStringLiteral("\r\n<A x=\"1\" y=\"2\">\r\n<C/>"));
    // The "<" ends tag A and is itself dropped, so "B>" is left over as text and no tag B appears.
    EXPECT_EQ(Shape(parser.ParseText(QStringLiteral("<A x=1 <B>"))), QStringLiteral("A \"B>\""));
    EXPECT_EQ(Shape(parser.ParseText(QStringLiteral("x<!-- y"))), QStringLiteral("\"x\""));
    // The open quote runs to the end of the text; what was read of the value is kept and the tag
    // still enters the tree.
    EXPECT_EQ(TTagParser::TagsToText(parser.ParseText(QStringLiteral("<A b=\"c"))), QStringLiteral("\r\n<A b=\"c\">"));
    EXPECT_FALSE(QFile::exists(TagParserLogFileName()));

    // Each kind has its own switch.
    TTagParser strict;
    // The one switch lets the unmatched end tag pass, but the stray equal sign must still raise.
    strict.SetIgnoreUnmatchedEndTag(true);
    EXPECT_NO_THROW(strict.ParseText(QStringLiteral("</B>")));
    EXPECT_THROW(strict.ParseText(QStringLiteral("<A =>")), TTagParseException);
}

TEST_F(TagParserTest, TheLogTakesOneLinePerErrorHoweverItIsCopied)
{
    try {
        try {
            TTagParser().ParseText(QStringLiteral("</B>"));
        } catch (const TTagParseException &error) {
            // A copy with a message of its own. Neither that message nor a second line may reach
            // the log. The bare throw passes on the original and not this copy.
            TTagParseException copy = error;
            copy.AddMessage(QStringLiteral("not in the log"));
            throw;
        }
    } catch (TTagParseException &error) {
        // Caught by reference, so this changes the exception that was thrown. The message ends up
        // on the same log line as the first, which shows that the line is not finished when the
        // error is raised.
        error.AddMessage(QStringLiteral("second line"));
        const TTagParseException kept = error;
        EXPECT_EQ(kept.GetLine(), 1);
    }
    EXPECT_EQ(LogText(), QStringLiteral("Parsed end tag </B> without matching begin tag. second line \r\n"));
    // The log is the user's, under the state folder, never in the folder
    // the program was started from.
    EXPECT_TRUE(TagParserLogFileName().startsWith(qEnvironmentVariable("XDG_STATE_HOME") + QLatin1Char('/')));
    EXPECT_TRUE(QDir::current().isEmpty());

    // A log that cannot be written is skipped.
    QFile::remove(TagParserLogFileName());
    // A folder under the log's name makes opening it for writing fail. The parse error must still
    // reach the caller. The folder is removed again because the QFile::remove in SetUp would not
    // delete it.
    QDir().mkdir(TagParserLogFileName());
    EXPECT_THROW(TTagParser().ParseText(QStringLiteral("</B>")), TTagParseException);
    QDir().rmdir(TagParserLogFileName());
}

TEST_F(TagParserTest, TheFullMessageIsWhatTheErrorLogShows)
{
    TTemplateException error(QStringLiteral("Title"), QStringLiteral("First"));
    error.AddMessage(QStringLiteral("Second"));
    // The title and each message are followed by an empty line. The template's name, once set, is
    // added at the end and not put before the messages.
    EXPECT_EQ(error.GetFullMessage(), QStringLiteral("Title\r\n\r\nFirst\r\n\r\nSecond\r\n\r\n"));
    error.SetTemplateName(QStringLiteral("a.vtm"));
    const QString full = QStringLiteral("Title\r\n\r\nFirst\r\n\r\nSecond\r\n\r\nTemplate: a.vtm\r\n\r\n");
    EXPECT_EQ(error.Message(), full);
    // what() must give the same text as UTF-8 bytes, for handlers that know no more than
    // std::exception.
    EXPECT_EQ(QString::fromUtf8(error.what()), full);
}

TEST_F(TagParserTest, FilesAreDecodedAndTheirLineBreaksJoinedWithCrLf)
{
    const QString text = QStringLiteral("<A>\u00E9\u20AC\r\nb\rc\nd</A>");
    struct TCase
    {
        const char *name;
        QByteArray bytes;
        QString expected;
    };
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
    // Writes each UTF-16 unit in both byte orders: the euro sign U+20AC becomes AC 20 for
    // little-endian and 20 AC for big-endian.
    for (const QChar ch : text) {
        utf16le.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
        utf16be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
    }
    const QString decoded = QStringLiteral("\u00E9\u20AC\r\nb\r\nc\r\nd");
    // The last case has no mark, and its bytes E9 80 followed by a CR are not valid UTF-8, which
    // is what tells it from the case before. The expected text is the same for all five, with
    // every kind of line break turned into CR LF.
    const TCase cases[] = {
        {"UTF-16LE", utf16le, decoded},
        {"UTF-16BE", utf16be, decoded},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), decoded},
        {"UTF-8", text.toUtf8(), decoded},
        {"Windows-1252", QByteArray("<A>\xE9\x80\r\nb\rc\nd</A>"), decoded},
    };
    TTagParser parser = TextKeepingParser();
    parser.SetTrimText(false);
    for (const TCase &c : cases) {
        // The same file name is written over for each case, so nothing may be kept from the
        // reading before.
        const TTagList tags = parser.ParseFile(WriteFile(QStringLiteral("file.vtm"), c.bytes));
        ASSERT_EQ(tags.size(), 1u) << c.name;
        EXPECT_EQ(TextAt(TagAt(tags, 0).GetChildren(), 0), c.expected) << c.name;
        EXPECT_EQ(TagAt(tags, 0).GetEndTagLine(), 4) << c.name;
    }
}

TEST_F(TagParserTest, IncludesAreFoundWithoutRegardToCaseAndRelativeToTheirFile)
{
    const QString folder = test::FixturesFolder() + QStringLiteral("/markup/");
    // The file is also read as case_main.vtm in a later test, so on a file system that tells case
    // apart the exact name is not there. An include tag gives way to the content of its file; the
    // one whose file is missing stays in the tree as it was.
    const TTagList tags = TTagParser().ParseFile(folder + QStringLiteral("CASE_MAIN.vtm"));
    EXPECT_EQ(Shape(tags), QStringLiteral("MAIN[PART LEAF VTINCLUDE]"));
    const TTag &missing = TagAt(TagAt(tags, 0).GetChildren(), 2);
    EXPECT_EQ(missing.GetAttributes().GetValue(QStringLiteral("file")), QStringLiteral("absent.vtm"));

    // A name that starts with "/" is absolute.
    const QString main = WriteFile(QStringLiteral("absolute.vtm"),
                                   "<ROOT><vtinclude file=\"" + folder.toUtf8() + "sub/included.vtm\"></ROOT>");
    EXPECT_EQ(Shape(TTagParser().ParseFile(main)), QStringLiteral("ROOT[PART LEAF]"));
}

TEST_F(TagParserTest, AnIncludeCycleLeavesTheInnerIncludeTag)
{
    const TTagList tags = TTagParser().ParseFile(test::FixturesFolder() + QStringLiteral("/markup/cycle_a.vtm"));
    // Reading a leads to b, and b asks for a again. A file that is still being read is not opened
    // a second time, so the include tag stays in the tree with its attribute instead.
    EXPECT_EQ(Shape(tags), QStringLiteral("A[B[VTINCLUDE]]"));
    const TTag &inner = TagAt(TagAt(TagAt(tags, 0).GetChildren(), 0).GetChildren(), 0);
    EXPECT_EQ(inner.GetAttributes().GetValue(QStringLiteral("FILE")), QStringLiteral("cycle_a.vtm"));
}

TEST_F(TagParserTest, IncludesAreReadWhateverTheParserRecognises)
{
    TTagParser parser;
    // VTINCLUDE is not on the list, yet PART, which comes from the included file, appears in the
    // result. LEAF is read from there too but is not listed, and so is missing.
    parser.SetRecognizedTags({"MAIN", "PART"});
    const TTagList tags = parser.ParseFile(test::FixturesFolder() + QStringLiteral("/markup/case_main.vtm"));
    EXPECT_EQ(Shape(tags), QStringLiteral("MAIN[PART]"));
}

// Tag files get the bounds of a template run: includes nested past 32
// levels, more than 10,000 includes in all (two per level at 16 levels) and a
// text past the output limit each end the read with the template's message.
TEST_F(TagParserTest, IncludesAreBoundLikeTemplateRuns)
{
    const QString folder = test::TempFolder();
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Files for two of the bounds. A chain goes 41 levels deep with one include each. The other
    // kind stays at 16 levels, well under 32, but doubles at each: 2 + 4 + ... + 65,536 makes
    // 131,070 includes if nothing stopped it.
    for (int level = 0; level <= 40; ++level) {
        const QByteArray next = QByteArray::number(level + 1);
        write(QStringLiteral("chain%1.vtm").arg(level), "<L><VTINCLUDE FILE=\"chain" + next + ".vtm\"></L>");
        write(QStringLiteral("twice%1.vtm").arg(level),
              level < 16
                  ? "<L><VTINCLUDE FILE=\"twice" + next + ".vtm\"><VTINCLUDE FILE=\"./twice" + next + ".vtm\"></L>"
                  : QByteArray("<L/>"));
    }
    write(QStringLiteral("big.vtm"), "<B>" + QByteArray(3 * 1024 * 1024, 'x') + "</B>");
    QByteArray many = "<L>";
    // 25 includes of a file of 3 MiB come to about 75 MiB with a nesting of one, so neither of the
    // other bounds is met first. The growing run of "./" spells the name differently each time
    // while meaning the same file.
    for (int i = 0; i < 25; ++i)
        many += "<VTINCLUDE FILE=\"" + QByteArray("./").repeated(i) + "big.vtm\">";
    write(QStringLiteral("many.vtm"), many + "</L>");

    const struct
    {
        const char *File;
        const char *Title;
    } cases[] = {
        {"chain0.vtm", "Include nesting too deep"},
        {"twice0.vtm", "Too many includes"},
        {"many.vtm", "Template output too large"},
    };
    for (const auto &c : cases) {
        try {
            (void)TTagParser().ParseFile(folder + QLatin1Char('/') + QLatin1String(c.File));
            ADD_FAILURE() << c.File << ": read";
        } catch (const TTemplateException &error) {
            // The title tells which bound was hit, so a case stopped by another one fails.
            EXPECT_EQ(error.GetTitle(), QLatin1String(c.Title)) << c.File;
        }
    }
}

// Depth of a tree whose every tag holds at most one child tag.
int ChainDepth(const TTagList &list)
{
    // Goes down by a loop, since a call per level would itself run out of stack on the trees
    // measured here. The first item of each level must be a tag; a text there would give a null
    // pointer. An empty list has depth 0.
    int depth = 0;
    for (const TTagList *level = &list; !level->empty(); level = &level->front()->AsTag()->GetChildren())
        ++depth;
    return depth;
}

QString NestedText(int depth)
{
    // A depth of 2 gives "<A><A></A></A>".
    return QStringLiteral("<A>").repeated(depth) + QStringLiteral("</A>").repeated(depth);
}

TEST_F(TagParserTest, DeepTreesAreReadWrittenAndFreedWithoutUsingTheStack)
{
    {
        // The inner block frees the tree at its end, within this test. Parsing, and then
        // destroying, 300,000 levels with a call for each would overflow the stack.
        const TTagList deep = TTagParser().ParseText(NestedText(300000));
        EXPECT_EQ(ChainDepth(deep), 300000);
    }
    // Written and read back whole; indents stop growing, so the text stays
    // in proportion to the tree.
    const TTagList tree = TTagParser().ParseText(NestedText(20000));
    const QString text = TTagParser::TagsToText(tree);
    // A tag has two lines, each with at most 64 steps of 3 blanks and up to 12 other characters,
    // which makes 8,160,000. Indents that kept growing would come to about 1.2 billion blanks at
    // this depth.
    EXPECT_LT(text.size(), 20000 * 2 * (64 * 3 + 12));
    // The two checks fix the limit from both sides: an indent of 192 blanks occurs, and 193 in a
    // row do not.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + QString(64 * 3, QLatin1Char(' ')) + QStringLiteral("<A>")));
    EXPECT_FALSE(text.contains(QString(64 * 3 + 1, QLatin1Char(' '))));
    EXPECT_EQ(ChainDepth(TTagParser().ParseText(text)), 20000);
}
