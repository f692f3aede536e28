/*
 * Tests the element trees that are made from DTD definitions. SetUp parses a small schema into the
 * process-wide registry, CreateElementInstance builds trees from it, and the tests then search,
 * edit, copy and clone those trees. Two distinctions run through the cases: a child may hold an
 * element of its own or only a name and an occurrence code, and an instance must stay independent
 * of the registry, of other instances and of its clones. The test of Java class names at the end
 * needs no schema.
 */
#include "ModelTestUtils.h"
#include "u_DTDParser.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A small schema in the process-wide registry for each test.
class XMLElementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The schema is built around special cases. The name undeclared has no definition, note
        // and header occur at several depths, and block and note both have a colour with different
        // defaults. The element loop contains itself directly, while a contains itself by way of
        // b.
        ParseDtdFile(qv::test::WriteDtd("<!ELEMENT sheet (header, (block | note)*)>\n"
                                        "<!ATTLIST sheet id CDATA \"s\">\n"
                                        "<!ELEMENT header (note?)>\n"
                                        "<!ATTLIST header size CDATA \"1\">\n"
                                        "<!ELEMENT block (note?, undeclared*, header?)>\n"
                                        "<!ATTLIST block colour CDATA \"blue\">\n"
                                        "<!ELEMENT note (#PCDATA)>\n"
                                        "<!ATTLIST note colour CDATA \"green\">\n"
                                        "<!ELEMENT loop ((loop | leaf)*)>\n"
                                        "<!ELEMENT a (b)>\n"
                                        "<!ELEMENT b (a?, leaf)>\n"
                                        "<!ELEMENT leaf EMPTY>\n"),
                     DTDElementList());
    }
    // The registry outlives the test object, so definitions left in it would be seen by whatever
    // runs next in the same process.
    void TearDown() override { ClearElementRegistry(DTDElementList()); }

    // Every element name in the tree, depth first.
    static QStringList Names(const TXMLElement &element)
    {
        // A parent comes before its children. Children without an element are passed over, so
        // undeclared does not show up in these lists.
        QStringList names{element.Name};
        for (const TXMLChild &child : element.Children)
            if (child.Element)
                names << Names(*child.Element);
        return names;
    }

    static TXMLElement &Child(const TXMLElement &element, const char *name)
    {
        // Throws for a child that is missing or has no element, which fails the test with a name
        // instead of following a null pointer. The result refers into the tree itself, so a test
        // can edit through it, but not after the tree is gone.
        const int index = element.IndexOfChild(QString::fromLatin1(name));
        if (index < 0 || !element.Children[size_t(index)].Element)
            throw std::runtime_error(std::string("no child instance ") + name);
        return *element.Children[size_t(index)].Element;
    }
};

} // namespace

TEST_F(XMLElementTest, InstancesExpandEveryDefinedChild)
{
    // A name without a definition gives null, not an empty element.
    EXPECT_EQ(CreateElementInstance(QStringLiteral("nothing")), nullptr);

    // The definition is found whatever the case of the name, and the instance carries the spelling
    // of the schema.
    const auto sheet = CreateElementInstance(QStringLiteral("SHEET"));
    ASSERT_NE(sheet, nullptr);
    // The list reads as sheet, its header with a note, its block with a note and a header that
    // again has a note, and last the sheet's own note. The header is expanded in both places
    // because neither contains the other.
    EXPECT_EQ(Names(*sheet), QStringList({"sheet", "header", "note", "block", "note", "header", "note", "note"}));
    // The child's occurrence travels with it; a name without a definition
    // keeps only its code.
    EXPECT_EQ(Child(*sheet, "block").Occurrence, OccursAny);
    EXPECT_EQ(Child(Child(*sheet, "block"), "note").Occurrence, OccursOptional);
    // Taken by position, since Child throws for a child without an element. The model of block is
    // note, undeclared, header, which puts it at index 1.
    const TXMLChild &undeclared = Child(*sheet, "block").Children[1];
    EXPECT_EQ(undeclared.Name, QStringLiteral("undeclared"));
    EXPECT_EQ(undeclared.Code, OccursAny);
    EXPECT_EQ(undeclared.Element, nullptr);
    EXPECT_TRUE(Child(*sheet, "note").HasText);
}

TEST_F(XMLElementTest, SkipNamesActAtEveryDepth)
{
    // Skip names ignore case: NOTE removes each note, under the headers and the block as well as
    // under the sheet.
    const auto sheet = CreateElementInstance(QStringLiteral("sheet"), {QStringLiteral("NOTE")});
    EXPECT_EQ(Names(*sheet), QStringList({"sheet", "header", "block", "header"}));
    // A skipped child leaves no entry at all, unlike an undeclared one, which keeps its name and
    // code.
    EXPECT_EQ(Child(*sheet, "header").IndexOfChild(QStringLiteral("note")), -1);
}

TEST_F(XMLElementTest, SelfContainingModelsEnd)
{
    // The nested loop is not expanded and keeps its code.
    const auto loop = CreateElementInstance(QStringLiteral("loop"));
    // Both members of the group are listed, but the expansion stops at a name that is already open
    // above it. Without that stop the instance would never be finished.
    ASSERT_EQ(loop->Children.size(), 2u);
    EXPECT_EQ(loop->Children[0].Element, nullptr);
    EXPECT_EQ(loop->Children[0].Code, OccursAny);
    EXPECT_NE(loop->Children[1].Element, nullptr);

    // The same holds over a detour: a opens b, and the a inside b stays without an element while
    // leaf is still expanded.
    const auto a = CreateElementInstance(QStringLiteral("a"));
    EXPECT_EQ(Names(*a), QStringList({"a", "b", "leaf"}));
    EXPECT_EQ(Child(*a, "b").Children[0].Code, OccursOptional);
}

TEST_F(XMLElementTest, InstancesStayApartAndFollowTheSchemaRead)
{
    // Edits to one instance reach neither a later one nor one made with a
    // different skip list.
    auto first = CreateElementInstance(QStringLiteral("sheet"));
    // Changes an attribute, a text and a list of children, so that sharing of any of the three
    // would show in the second instance.
    first->GetAttribute(0)->Value = QStringLiteral("edited");
    Child(Child(*first, "header"), "note").Text = QStringLiteral("edited");
    ClearElementChildren(&Child(*first, "block"));
    const auto second = CreateElementInstance(QStringLiteral("sheet"));
    EXPECT_EQ(second->GetAttribute(0)->Value, QStringLiteral("s"));
    EXPECT_TRUE(Child(Child(*second, "header"), "note").Text.isEmpty());
    EXPECT_EQ(Names(*second), QStringList({"sheet", "header", "note", "block", "note", "header", "note", "note"}));
    EXPECT_EQ(Names(*CreateElementInstance(QStringLiteral("sheet"), {QStringLiteral("block")})),
              QStringList({"sheet", "header", "note", "note"}));

    // A schema read again replaces what earlier instances were made from.
    ParseDtdFile(qv::test::WriteDtd("<!ELEMENT sheet (block)>\n"
                                    "<!ATTLIST sheet id CDATA \"t\">\n"
                                    "<!ELEMENT block EMPTY>\n"),
                 DTDElementList());
    // The registry was not cleared before the second read. The new default "t" and the shorter
    // model show that nothing of the old sheet is served any more.
    const auto reread = CreateElementInstance(QStringLiteral("sheet"));
    EXPECT_EQ(reread->GetAttribute(0)->Value, QStringLiteral("t"));
    EXPECT_EQ(Names(*reread), QStringList({"sheet", "block"}));
    ClearElementRegistry(DTDElementList());
    // An instance made before keeps its attributes' names and defaults.
    EXPECT_EQ(first->GetAttribute(0)->Name(), QStringLiteral("id"));
    // The value was set to "edited" above, yet the default is still "s": the two are held apart,
    // and the default outlives the cleared registry.
    EXPECT_EQ(first->GetAttribute(0)->DefaultValue(), QStringLiteral("s"));
    EXPECT_EQ(CreateElementInstance(QStringLiteral("sheet")), nullptr);
}

TEST_F(XMLElementTest, AttributeLookupTakesTheFirstMatchInChildOrder)
{
    const auto sheet = CreateElementInstance(QStringLiteral("sheet"));
    // The header's note comes before the block, whose own colour is "blue".
    TXMLAttribute *colour = FindElementAttribute(QStringLiteral("colour"), sheet.get());
    ASSERT_NE(colour, nullptr);
    // The search goes down into the header before it looks at the block, so the match is the
    // note's colour and not the one nearer to the root. Comparing pointers proves which attribute
    // was found, not just its value.
    EXPECT_EQ(colour, Child(Child(*sheet, "header"), "note").GetAttribute(0));
    // Attribute names are matched exactly here, whereas ElementContainsName below ignores their
    // case.
    EXPECT_EQ(FindElementAttribute(QStringLiteral("Colour"), sheet.get()), nullptr);
    EXPECT_EQ(FindElementAttribute(QStringLiteral("colour"), nullptr), nullptr);

    // Setting goes to the same first match as the search, so the block further on keeps "blue".
    SetElementAttribute(sheet.get(), QStringLiteral("colour"), QStringLiteral("red"));
    EXPECT_EQ(colour->Value, QStringLiteral("red"));
    EXPECT_EQ(Child(*sheet, "block").GetAttribute(0)->Value, QStringLiteral("blue"));
    // A name found nowhere must not fail. There is nothing to check afterwards, only that the call
    // returns.
    SetElementAttribute(sheet.get(), QStringLiteral("missing"), QStringLiteral("x"));
}

TEST_F(XMLElementTest, ContainsNameLooksAtNamesAttributesAndDescendants)
{
    const auto sheet = CreateElementInstance(QStringLiteral("sheet"));
    EXPECT_TRUE(ElementContainsName(sheet.get(), QStringLiteral("sheet")));
    EXPECT_TRUE(ElementContainsName(sheet.get(), QStringLiteral("ID")));     // attributes ignore case
    EXPECT_TRUE(ElementContainsName(sheet.get(), QStringLiteral("colour"))); // a descendant's
    EXPECT_TRUE(ElementContainsName(sheet.get(), QStringLiteral("note")));
    EXPECT_FALSE(ElementContainsName(sheet.get(), QStringLiteral("Note"))); // element names are exact
    // The block lists this child, but it has no element, and only names of real elements and
    // attributes count.
    EXPECT_FALSE(ElementContainsName(sheet.get(), QStringLiteral("undeclared")));
    EXPECT_FALSE(ElementContainsName(nullptr, QStringLiteral("sheet")));
}

TEST_F(XMLElementTest, CopyValuesKeepsWhatItCopiedBeforeTheFirstFailure)
{
    // Each value differs from its default, so what arrives in the target can be told from what was
    // there already.
    const auto source = CreateElementInstance(QStringLiteral("block"));
    source->GetAttribute(0)->Value = QStringLiteral("black");
    Child(*source, "note").Text = QStringLiteral("hello");
    Child(*source, "header").GetAttribute(0)->Value = QStringLiteral("9");

    // The undeclared child between note and header has no element to copy.
    const auto target = CreateElementInstance(QStringLiteral("block"));
    // The copy runs in order: the block's attribute, then the note, then the undeclared child,
    // where it ends. The header after it is not reached and keeps its default "1" instead of
    // taking "9".
    CopyElementValues(source.get(), target.get());
    EXPECT_EQ(target->GetAttribute(0)->Value, QStringLiteral("black"));
    EXPECT_EQ(Child(*target, "note").Text, QStringLiteral("hello"));
    EXPECT_EQ(Child(*target, "header").GetAttribute(0)->Value, QStringLiteral("1"));

    // Trees of another name take nothing.
    const auto header = CreateElementInstance(QStringLiteral("header"));
    // The names block and header differ at the root, so not even the first attribute is written.
    CopyElementValues(source.get(), header.get());
    EXPECT_EQ(header->GetAttribute(0)->Value, QStringLiteral("1"));

    // Trees without gaps copy whole.
    const auto headerSource = CreateElementInstance(QStringLiteral("header"));
    headerSource->GetAttribute(0)->Value = QStringLiteral("3");
    Child(*headerSource, "note").Text = QStringLiteral("last");
    CopyElementValues(headerSource.get(), header.get());
    EXPECT_EQ(header->GetAttribute(0)->Value, QStringLiteral("3"));
    EXPECT_EQ(Child(*header, "note").Text, QStringLiteral("last"));
}

TEST_F(XMLElementTest, ClonesNeverShareChildren)
{
    auto source = CreateElementInstance(QStringLiteral("sheet"));
    Child(*source, "header").GetAttribute(0)->Value = QStringLiteral("7");

    // Both kinds of clone have to own their children. The flag changes how far skip names reach,
    // not what is shared.
    for (const bool deep : {false, true}) {
        auto clone = CloneElement(source.get(), {}, deep);
        EXPECT_EQ(Names(*clone), Names(*source)) << deep;
        TXMLElement &clonedHeader = Child(*clone, "header");
        EXPECT_NE(&clonedHeader, &Child(*source, "header")) << deep;
        EXPECT_EQ(clonedHeader.GetAttribute(0)->Value, QStringLiteral("7")) << deep;
        EXPECT_EQ(Child(*clone, "block").Occurrence, OccursAny) << deep;
        // Editing the clone and then destroying it would damage the source if the two had any
        // child in common. The second round also relies on the source being unchanged after the
        // first.
        clonedHeader.GetAttribute(0)->Value = QStringLiteral("8");
        clone.reset();
        // The source tree is whole after its clone is gone.
        EXPECT_EQ(Names(*source), QStringList({"sheet", "header", "note", "block", "note", "header", "note", "note"}));
        EXPECT_EQ(Child(*source, "header").GetAttribute(0)->Value, QStringLiteral("7"));
    }
}

TEST_F(XMLElementTest, SkipNamesOfAShallowCloneActOnTheFirstLevelOnly)
{
    const auto source = CreateElementInstance(QStringLiteral("sheet"));
    const QStringList skip{QStringLiteral("note")};
    // The shallow clone loses just the last name, the note directly under the sheet, and keeps the
    // three deeper ones. The deep clone loses all four.
    EXPECT_EQ(Names(*CloneElement(source.get(), skip, false)),
              QStringList({"sheet", "header", "note", "block", "note", "header", "note"}));
    EXPECT_EQ(Names(*CloneElement(source.get(), skip, true)), QStringList({"sheet", "header", "block", "header"}));

    // A definition's clone holds the codes only; its final names stay behind.
    const TXMLElement *definition = FindElementDefinition(DTDElementList(), QStringLiteral("block"));
    // Copies a definition from the registry and not an instance. Its children have codes but no
    // elements, 2 for the optional note and header and 3 for the repeatable undeclared.
    const auto copy = CloneElement(definition, {}, true);
    EXPECT_EQ(qv::test::DescribeChildren(*copy), QStringLiteral("note:2, undeclared:3, header:2"));
    EXPECT_EQ(copy->Children[0].Element, nullptr);
    EXPECT_EQ(CloneElement(nullptr, {}, true), nullptr);

    auto sheet = CreateElementInstance(QStringLiteral("sheet"));
    ClearElementChildren(sheet.get());
    EXPECT_TRUE(sheet->Children.empty());
}

TEST(JavaClasses, NumericClassPositions)
{
    // The result is a position and not a truth value: -1 means not found and would count as true
    // in a condition. Case is ignored, but the whole name must match, so the cut-off Integ is not
    // found.
    EXPECT_EQ(IsNumericJavaClass(QStringLiteral("java.lang.Integer")), 1);
    EXPECT_EQ(IsNumericJavaClass(QStringLiteral("JAVA.MATH.BIGDECIMAL")), 6);
    EXPECT_EQ(IsNumericJavaClass(QStringLiteral("java.lang.String")), -1);
    EXPECT_EQ(IsNumericJavaClass(QStringLiteral("java.lang.Integ")), -1);
}
