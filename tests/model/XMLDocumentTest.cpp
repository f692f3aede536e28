/*
 * Checks how a document turns its text into a pugixml tree. SetText stores the text, Activate
 * expands the entities of its document type and then parses the result, and DocumentElement gives
 * the root while the document is active. Entity expansion is tested through that path and also by
 * calling ExpandEntities directly, whose list of external names must match the document's own.
 * Parse errors and broken entity limits both surface as an Exception out of Activate, after which
 * the document must be inactive.
 */
#include "u_ModelLimits.h"
#include "u_XMLDocument.h"
#include "u_XmlEntities.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST(XMLDocumentTest, ActivationParsesTheText)
{
    TXMLDocument document;
    document.SetText(
        QStringLiteral("<?xml version=\"1.0\"?>\n<root a=\"&quot;x&quot;\"><child>text \u00e9</child></root>"));
    // Setting the text parses nothing yet, so there is no root until Activate runs.
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.DocumentElement().empty());
    document.Activate();
    EXPECT_TRUE(document.Active());
    const pugi::xml_node root = document.DocumentElement();
    EXPECT_STREQ(root.name(), "root");
    // The value is written with &quot; references, and the parser has already decoded them here.
    EXPECT_STREQ(root.attribute("a").value(), "\"x\"");
    EXPECT_EQ(QString::fromUtf8(root.child("child").text().get()), QStringLiteral("text \u00e9"));
    // The parse used the text up: a large report is not held twice over.
    EXPECT_TRUE(document.Text().isEmpty());
    // The node taken above is only a handle into the document's tree, so it is not used again once
    // the document is deactivated.
    document.Deactivate();
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.DocumentElement().empty());
}

TEST(XMLDocumentTest, AnEmptyTextActivatesWithoutRoot)
{
    TXMLDocument document;
    // No text was ever set. Activation succeeds all the same, so an active document may still have
    // no root, and a caller has to test DocumentElement for empty.
    document.Activate();
    EXPECT_TRUE(document.Active());
    EXPECT_TRUE(document.DocumentElement().empty());
}

TEST(XMLDocumentTest, AFailedActivationNamesTheParserMessageAndPosition)
{
    TXMLDocument document;
    document.SetText(QStringLiteral("<root>\n  <\u00e9a></b>\n</root>"));
    try {
        document.Activate();
        // Reached if Activate does not throw. FAIL returns from the test without throwing, so the
        // handler below does not see it.
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("line 2, column ")));
        EXPECT_TRUE(error.Message().contains(QStringLiteral("mismatch"))) << error.Message().toStdString();
    }
    // A failed activation looks the same from outside as one that never happened, and the same
    // object can be used again.
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.DocumentElement().empty());
    // A new text replaces the old one and activates.
    document.SetText(QStringLiteral("<ok/>"));
    document.Activate();
    EXPECT_STREQ(document.DocumentElement().name(), "ok");
    // A new text on an active document deactivates it, so the tree of the old text is not taken
    // for that of the new one.
    document.SetText(QStringLiteral("<other/>"));
    EXPECT_FALSE(document.Active());
}

// What the entities of a document type declaration make of a text, as the
// parser then reads it: the root's attribute "a" and its text.
TEST(XMLDocumentTest, InternalEntitiesAreExpandedBeforeParsing)
{
    // The declaration inside the comment must not count, and of the two real ones for co the first
    // wins. So &co; gives "Acme & Sons", and &title;, which refers to it, gives "Acme & Sons
    // report". The values in single quotes may hold double quotes and markup.
    const QString declarations = QStringLiteral("<!DOCTYPE root [\n"
                                                "  <!-- <!ENTITY co \"commented out\"> -->\n"
                                                "  <!ENTITY co \"Acme &amp; Sons\">\n"
                                                "  <!ENTITY title \"&co; report\">\n"
                                                "  <!ENTITY quoted 'say \"hi\" &lt;now&gt; & more'>\n"
                                                "  <!ENTITY part '<b x=\"&co;\">bold</b>'>\n"
                                                "  <!ENTITY % hidden \"parameter entities serve declarations\">\n"
                                                "  <!ENTITY co \"a second declaration\">\n"
                                                "]>\n");
    // Attribute and Text are what the parser must report for the root itself. The markup case
    // expects both empty because its text lands in a child element, which is looked at after the
    // loop.
    const struct
    {
        const char *What;
        QString Body;
        QString Attribute;
        QString Text;
    } cases[] = {
        {"in text", QStringLiteral("<root>&co; &title;</root>"), QString(),
         QStringLiteral("Acme & Sons Acme & Sons report")},
        {"in a value", QStringLiteral("<root a=\"[&title;]\"/>"), QStringLiteral("[Acme & Sons report]"), QString()},
        {"quotes and markup characters in a value", QStringLiteral("<root a='&quoted;'/>"),
         QStringLiteral("say \"hi\" <now> & more"), QString()},
        {"markup", QStringLiteral("<root>&part;</root>"), QString(), QString()},
        {"CDATA, comments and character references stay",
         QStringLiteral("<root><!-- &co; --><![CDATA[&co;]]>&#38;&amp;</root>"), QString(), QStringLiteral("&co;&&")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TXMLDocument document;
        document.SetText(declarations + c.Body);
        document.Activate();
        const pugi::xml_node root = document.DocumentElement();
        EXPECT_EQ(QString::fromUtf8(root.attribute("a").value()), c.Attribute);
        // Joins the root's own text and CDATA children and leaves out text inside child elements.
        // In the last case the CDATA section gives "&co;" unexpanded and the two references give
        // "&&", so the result is "&co;&&".
        QString text;
        for (const pugi::xml_node &child : root.children())
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                text += QString::fromUtf8(child.value());
        EXPECT_EQ(text, c.Text);
        EXPECT_TRUE(document.ExternalEntities().isEmpty());
        // The expansion is the parser's input alone: the parse used the
        // text up, and nothing of it is kept.
        EXPECT_TRUE(document.Text().isEmpty());
    }
    // Markup in an entity's value becomes real elements, and the &co; inside the attribute of b is
    // expanded as well.
    TXMLDocument document;
    document.SetText(declarations + QStringLiteral("<root>&part;</root>"));
    document.Activate();
    const pugi::xml_node part = document.DocumentElement().child("b");
    EXPECT_STREQ(part.attribute("x").value(), "Acme & Sons");
    EXPECT_STREQ(part.child_value(), "bold");
}

// An external entity is never read: its references stay as written, and
// the document names it, as it names an entity it uses without declaring.
TEST(XMLDocumentTest, ExternalEntitiesAreNamedAndNotRead)
{
    // The cases differ on purpose: styles is used twice, logo only through inner, %common is
    // declared but not used, and undeclared is used but not declared.
    const QByteArray text = "<!DOCTYPE root SYSTEM \"root.dtd\" [\n"
                            "  <!ENTITY styles SYSTEM \"styles.xml\">\n"
                            "  <!ENTITY logo PUBLIC \"-//x//logo\" \"http://127.0.0.1:1/logo\">\n"
                            "  <!ENTITY % common SYSTEM \"common.dtd\">\n"
                            "  <!ENTITY inner \"a &logo; b\">\n"
                            "]>\n"
                            "<root a=\"&undeclared;\">&styles;&inner;&styles;</root>";
    // The declared external entities come first, in the order of their declarations and with a
    // percent sign for a parameter entity. The undeclared one follows, although the body uses it
    // first. A name used twice is listed once, and the root.dtd of the document type itself is not
    // listed.
    const TEntityExpansion expansion = ExpandEntities(text);
    EXPECT_EQ(expansion.ExternalEntities, (QStringList{QStringLiteral("styles"), QStringLiteral("logo"),
                                                       QStringLiteral("%common"), QStringLiteral("undeclared")}));
    TXMLDocument document;
    document.SetText(QString::fromUtf8(text));
    document.Activate();
    EXPECT_EQ(document.ExternalEntities(), expansion.ExternalEntities);
    // The internal entity inner is replaced by its value, while the reference to logo within that
    // value stays as written.
    EXPECT_STREQ(document.DocumentElement().child_value(), "&styles;a &logo; b&styles;");
    EXPECT_STREQ(document.DocumentElement().attribute("a").value(), "&undeclared;");
    // Without a document type nothing is looked at.
    EXPECT_EQ(ExpandEntities("<root>&x;</root>").Text, QByteArray("<root>&x;</root>"));
    EXPECT_TRUE(ExpandEntities("<root>&x;</root>").ExternalEntities.isEmpty());
}

// Entities that refer to themselves, nest too deeply or grow the text
// beyond its bound fail the activation with a message naming the entity.
TEST(XMLDocumentTest, EntityExpansionIsBounded)
{
    // Builds a chain in which e1 refers to e0, e2 to e1 and so on up to e(EntityMaxDepth + 1),
    // which the body uses. Taking the length from the constant keeps the chain too deep if the
    // limit changes.
    QString nested = QStringLiteral("<!DOCTYPE r [<!ENTITY e0 \"x\">");
    for (int level = 1; level <= EntityMaxDepth + 1; ++level)
        nested += QStringLiteral("<!ENTITY e%1 \"&e%2;\">").arg(level).arg(level - 1);
    nested += QStringLiteral("]><r>&e%1;</r>").arg(EntityMaxDepth + 1);
    // l0 has 23 characters and each further level repeats the one below ten times, so l9 would
    // come to 23 times 10^9 characters. The bound therefore has to stop the expansion while it
    // grows, since measuring the finished text would come too late.
    QString laughs = QStringLiteral("<!DOCTYPE r [<!ENTITY l0 \"laugh laugh laugh laugh\">");
    for (int level = 1; level <= 9; ++level)
        laughs +=
            QStringLiteral("<!ENTITY l%1 \"%2\">").arg(level).arg(QStringLiteral("&l%1;").arg(level - 1).repeated(10));
    laughs += QStringLiteral("]><r a=\"&l9;\"/>");
    // Message is a part of the expected text, not the whole of it. In the first case a leads to b
    // and b back to a through markup, and the message names a, the entity met again.
    const struct
    {
        const char *What;
        QString Text;
        QString Message;
    } cases[] = {
        {"itself", QStringLiteral("<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"<i>&a;</i>\">]><r>&a;</r>"),
         QStringLiteral("The entity \"a\" refers to itself.")},
        {"too deep", nested, QStringLiteral("nests deeper than %1 entities").arg(EntityMaxDepth)},
        {"too much text", laughs, QStringLiteral("makes the text grow by more than")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TXMLDocument document;
        document.SetText(c.Text);
        try {
            document.Activate();
            FAIL() << "no exception";
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().contains(c.Message)) << error.Message().toStdString();
        }
        // An expansion that fails leaves the document inactive, just as a parse error does.
        EXPECT_FALSE(document.Active());
    }
}

} // namespace
} // namespace qv::test
