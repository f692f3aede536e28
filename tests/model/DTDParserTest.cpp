/*
 * Writes small DTD texts to files, reads them back with ParseDtdFile and compares the resulting
 * registry of element definitions with what the text declares. Parse and Definition carry most
 * tests from text to registry to one definition, which helpers then turn into a line of text for
 * comparison. The failure tests call ParseDtdFile directly, because they need the path or a
 * registry that is already filled. The last test goes one step further: it clones a definition and
 * expands it into a tree of elements under the two limits.
 */
#include "ModelTestUtils.h"
#include "u_DTDParser.h"
#include "u_ModelLimits.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DescribeChildren;
using qv::test::DescribeDefinition;
using qv::test::DescribeRegistry;
using qv::test::WriteDtd;

namespace {

// Goes through a real file because ParseDtdFile takes a path. Nothing is caught here, so a parse
// error in a text meant to be good ends the calling test.
TDTDElementList Parse(const QByteArray &text)
{
    TDTDElementList registry;
    ParseDtdFile(WriteDtd(text), registry);
    return registry;
}

// Throws on an unknown name, so that a missing definition fails the test with that name instead of
// dereferencing null. The result refers to an element found in the registry, so keep the registry
// in a variable for as long as the reference is used.
const TXMLElement &Definition(const TDTDElementList &registry, const char *name)
{
    const TXMLElement *element = FindElementDefinition(registry, QString::fromLatin1(name));
    if (!element)
        throw std::runtime_error(std::string("no definition of ") + name);
    return *element;
}

} // namespace

TEST(DTDParser, ContentModelsAreReadAsWritten)
{
    struct Case
    {
        const char *model;
        const char *children; // DescribeChildren of the result
    };
    // The digit after each name is its repetition: 1 without a suffix, 2 for "?", 3 for "*". A
    // suffix on an inner group passes to the names in it, so "(b | c)?" gives b:2 and c:2. A "+"
    // is kept as part of the name, with repetition 1.
    const Case cases[] = {
        // A repeated group inside one more pair of parentheses.
        {"((line | rectangle | textField)*)", "line:3, rectangle:3, textField:3"},
        // Without it the suffix is lost and the bars become names.
        {"(line | rectangle | textField)*", "line:1, |:1, rectangle:1, |:1, textField):1"},
        {"(#PCDATA)", " +text"},
        {"(#PCDATA)*", "#PCDATA):1"},
        {"EMPTY", ""},
        // Only "?" and "*" are suffixes.
        {"(title?, detail+, summary*)", "title:2, detail+:1, summary:3"},
        {"(printWhenExpression?, (break | line)*)", "printWhenExpression:2, break:3, line:3"},
        {"(a, (b | c)?, d)", "a:1, b:2, c:2, d:1"},
        // Blanks before the closing ">" do not reach the model.
        {"( a , b ) ", "a:1, b:1"},
    };
    for (const Case &c : cases) {
        // The model is placed directly before the ">", so the blank at the end of the last case
        // lands between the model and the closing bracket.
        const TDTDElementList registry = Parse(QByteArray("<!ELEMENT band ") + c.model + ">\n");
        ASSERT_EQ(registry.size(), 1u) << c.model;
        EXPECT_EQ(DescribeChildren(Definition(registry, "band")), QString::fromLatin1(c.children)) << c.model;
    }
}

TEST(DTDParser, AttributeListsGiveDefaultsRequiredFinalAndAllowedValues)
{
    // The description prints name=default[allowed values] for an attribute, then the required and
    // the final names. Both x and key have an empty default, so only the required list tells
    // #REQUIRED from #IMPLIED.
    const TDTDElementList registry =
        Parse("<!ELEMENT reportElement EMPTY>\n"
              "<!ATTLIST reportElement positionType (Float | FixRelativeToTop) \"FixRelativeToTop\" x CDATA #REQUIRED"
              " key CDATA #IMPLIED>\n"
              "<!ELEMENT version EMPTY>\n"
              "<!ATTLIST version number CDATA #FINAL \"2\" quoted CDATA 'single' after CDATA \"x\" dangling>\n");
    const TXMLElement &reportElement = Definition(registry, "reportElement");
    EXPECT_EQ(DescribeDefinition(reportElement),
              QStringLiteral("reportElement() {positionType=FixRelativeToTop[Float|FixRelativeToTop] x=[] key=[]} "
                             "required:x final:"));
    // Value already holds the default in a fresh definition, without anything having been assigned
    // to it.
    EXPECT_EQ(reportElement.GetAttribute(0)->Value, QStringLiteral("FixRelativeToTop"));
    // The list holds three attributes, so -1 and 3 are the nearest indexes outside it. Both give
    // null rather than throwing.
    EXPECT_EQ(reportElement.GetAttribute(-1), nullptr);
    EXPECT_EQ(reportElement.GetAttribute(3), nullptr);
    // A copy's attributes carry their declaration along.
    const std::unique_ptr<TXMLElement> copy = CloneElement(&reportElement, {}, true);
    EXPECT_EQ(copy->RequiredAttributes(), QStringList{QStringLiteral("x")});

    // "#FINAL" takes the next word as its value; single quotes stay; a name
    // with nothing after it ends the list.
    EXPECT_EQ(DescribeDefinition(Definition(registry, "version")),
              QStringLiteral("version() {number=2[] quoted='single'[] after=x[]} required: final:number"));
}

TEST(DTDParser, LayoutOfTheFileDoesNotChangeTheDefinitions)
{
    const TDTDElementList plain = Parse("<!ELEMENT band (line*)>\n"
                                        "<!ATTLIST band height NMTOKEN \"0\" isSplitAllowed (true | false) \"true\">\n"
                                        "<!ELEMENT line EMPTY>\n");
    // The line ends vary too: CRLF in the first text, LF in the second, and LF mixed with lone CR
    // in the third, whose last declaration ends the file without a line end.
    const QByteArray variants[] = {
        // Attribute list over several lines with tabs, two declarations on one line.
        "<!ELEMENT band (line*)> <!ELEMENT line EMPTY>\r\n"
        "<!ATTLIST band\r\n\theight NMTOKEN \"0\"\r\n\tisSplitAllowed   (true | false)\t\"true\"\r\n>\r\n",
        // The attribute list before its element; a comment and a processing
        // instruction on the lines before a multi-line declaration.
        "<?xml version=\"1.0\"?>\n<!ATTLIST band height NMTOKEN \"0\"\n isSplitAllowed (true | false) \"true\">\n"
        "<!-- a comment --> <?pi data?>\n<!ELEMENT band\n (line*)\n>\n<!ELEMENT line EMPTY>\n",
        // ENTITY declarations and text between declarations are dropped.
        "<!ENTITY % x \"y\">\nloose text\n<!ELEMENT band (line*)>\r"
        "<!ATTLIST band height NMTOKEN \"0\" isSplitAllowed (true | false) \"true\">\r<!ELEMENT line EMPTY>",
    };
    for (const QByteArray &text : variants)
        EXPECT_EQ(DescribeRegistry(Parse(text)), DescribeRegistry(plain)) << text.constData();
}

TEST(DTDParser, DropsWhatItCannotPlace)
{
    // The ghost list has no element to belong to, and loose text earlier on the line costs the
    // hidden element its declaration. A list without attributes is accepted and adds nothing,
    // which leaves one bare element.
    const TDTDElementList registry = Parse("<!ATTLIST ghost a CDATA \"1\">\n"
                                           "text before <!ELEMENT hidden EMPTY>\n"
                                           "<!ELEMENT kept EMPTY>\n"
                                           "<!ATTLIST kept>\n");
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(DescribeDefinition(*registry[0]), QStringLiteral("kept() {} required: final:"));
}

TEST(DTDParser, LookupsIgnoreCaseAndFindTheFirstOfTwoDeclarations)
{
    // The two declarations differ first at "(a)" and "(b)", so in descending order the one written
    // second comes first and is the one a lookup finds. Both stay in the registry.
    const TDTDElementList registry = Parse("<!ELEMENT item (a)>\n<!ELEMENT item (b)>\n"
                                           "<!ATTLIST ITEM size CDATA \"1\">\n");
    ASSERT_EQ(registry.size(), 2u);
    // Definitions enter in descending order of their declaration text.
    EXPECT_EQ(DescribeChildren(Definition(registry, "ITEM")), QStringLiteral("b:1"));
    // The attribute list, though written as ITEM, goes to that same first definition; the other
    // duplicate gets no attributes.
    EXPECT_EQ(Definition(registry, "item").Attributes.size(), 1u);
    EXPECT_TRUE(registry[1]->Attributes.empty());
}

TEST(DTDParser, UnterminatedDeclarationFailsAndLeavesTheRegistryEmpty)
{
    // Starting from a filled registry shows that a failed parse removes the old entries as well as
    // the valid element a, which stands before the broken one.
    TDTDElementList registry = Parse("<!ELEMENT old EMPTY>\n");
    const QString path = WriteDtd("<!ELEMENT a EMPTY>\n<!ELEMENT b (a\n");
    // Caught by hand, since the message has to name both the file and the text of the declaration
    // left open.
    try {
        ParseDtdFile(path, registry);
        FAIL() << "no exception";
    } catch (const EDTDException &error) {
        EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QStringLiteral("<!ELEMENT b (a"))) << error.Message().toStdString();
    }
    EXPECT_TRUE(registry.empty());
}

TEST(DTDParser, MissingFileLeavesTheRegistryAsItWas)
{
    TDTDElementList registry = Parse("<!ELEMENT old EMPTY>\n");
    const QString path = qv::test::TempFolder() + QStringLiteral("/none.dtd");
    try {
        ParseDtdFile(path, registry);
        FAIL() << "no exception";
    } catch (const EDTDException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("File not found: ") + path);
    }
    // The old definition survives here, unlike after an unterminated declaration: a missing file
    // is reported before the registry is emptied.
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry[0]->Name, QStringLiteral("old"));
}

TEST(DTDParser, ReadsUtf8AndWindows1252)
{
    // The bytes C3 A9 are the UTF-8 form of U+00E9. A lone E9 before a quote is not valid UTF-8
    // but is the same letter in Windows-1252, so both texts must give one result. A hex escape
    // swallows any hex digits after it, so take care when adding letters behind one.
    const TDTDElementList utf8 = Parse("<!ELEMENT a EMPTY>\n<!ATTLIST a label CDATA \"caf\xC3\xA9\">\n");
    const TDTDElementList ansi = Parse("<!ELEMENT a EMPTY>\n<!ATTLIST a label CDATA \"caf\xE9\">\n");
    EXPECT_EQ(utf8[0]->GetAttribute(0)->DefaultValue(), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(ansi[0]->GetAttribute(0)->DefaultValue(), QStringLiteral("caf\u00E9"));
}

TEST(DTDParser, ExpansionIsBoundedByInstancesAndDepth)
{
    // Each level repeats the next twice: 25 levels would make 2^25 elements.
    QByteArray doubling;
    // The nesting is 25 levels, far below the depth limit, so this text can only run into the
    // limit on the number of elements.
    for (int i = 0; i < 25; ++i)
        doubling += "<!ELEMENT e" + QByteArray::number(i) + " (e" + QByteArray::number(i + 1) + ", e" +
                    QByteArray::number(i + 1) + ")>\n";
    doubling += "<!ELEMENT e25 EMPTY>\n";
    // A chain of distinct names deeper than any report.
    QByteArray chain;
    // One element per level makes a few hundred in all, so here only the depth limit can stop the
    // expansion. The last name has no declaration, but the limit is met before it is reached.
    for (int i = 0; i < DtdMaxDepth + 10; ++i)
        chain += "<!ELEMENT c" + QByteArray::number(i) + " (c" + QByteArray::number(i + 1) + ")>\n";
    const struct
    {
        const char *Name;
        QByteArray Text;
        const char *Top;
        const char *Message;
    } cases[] = {
        {"doubling", doubling, "e0", "The definition of \"e0\" makes more than 100000 elements."},
        {"chain", chain, "c0", "The definition of \"c0\" nests deeper than 256 levels."},
    };
    for (const auto &c : cases) {
        const TDTDElementList registry = Parse(c.Text);
        auto top = CloneElement(&Definition(registry, c.Top), {}, false);
        try {
            ExpandElementChildren(top.get(), registry);
            // ADD_FAILURE records the error and lets the next case run, where FAIL would leave the
            // test.
            ADD_FAILURE() << c.Name << ": expanded without limit";
        } catch (const EDTDException &error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(c.Message)) << c.Name;
        }
    }

    // Well inside both bounds the whole tree is made.
    const TDTDElementList registry = Parse(doubling.mid(doubling.indexOf("<!ELEMENT e15 ")));
    auto top = CloneElement(&Definition(registry, "e15"), {}, false);
    ExpandElementChildren(top.get(), registry);
    const TXMLElement *leaf = top.get();
    // Follows the second child down all ten levels, so a tree cut short along that edge is
    // noticed.
    for (int level = 15; level < 25; ++level) {
        ASSERT_EQ(leaf->Children.size(), 2u);
        ASSERT_NE(leaf->Children[1].Element, nullptr);
        leaf = leaf->Children[1].Element.get();
    }
    EXPECT_EQ(leaf->Name, QStringLiteral("e25"));
}
