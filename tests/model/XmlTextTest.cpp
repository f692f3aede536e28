/*
 * Tests the functions that make text fit for writing as XML. Each escaped form is compared with
 * its exact expected string, and the XML forms are also parsed again with pugixml to see that the
 * value survives. The sample kAwkward serves all these round trips; it comes back whole from
 * attributes and plain text, but from CDATA with its CR LF turned into LF.
 */
#include "u_XmlText.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace qv {
namespace {

pugi::xml_parse_result Parse(pugi::xml_document &document, const QString &text)
{
    // The bytes may go away on return, because load_buffer parses a copy of its own.
    const QByteArray bytes = text.toUtf8();
    return document.load_buffer(bytes.constData(), size_t(bytes.size()));
}

TEST(XmlTextTest, DoubleHashesAndQuotes)
{
    // Each hash and each double quote is doubled on its own, even next to another: two hashes
    // become four. Applying the function twice would therefore double them again.
    const struct
    {
        const char *Text;
        const char *Doubled;
    } cases[] = {
        {"", ""}, {"plain", "plain"}, {"A \"b\" #1", "A \"\"b\"\" ##1"}, {"##\"", "####\"\""}, {"'single'", "'single'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DoubleHashesAndQuotes(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Doubled)) << c.Text;
}

// Every character the writer must protect, and a CR LF line break.
const QString kAwkward = QStringLiteral("& < > \" ' \t x\r\ny ]]> end");

TEST(XmlTextTest, EscapedAttributeParsesBackToTheSameValue)
{
    // Tab, CR and LF become character references, since a parser turns them into spaces when they
    // stand raw in an attribute value.
    EXPECT_EQ(EscapeXmlAttribute(QStringLiteral("a&b<c>d\"e'f\tg\rh\ni")),
              QStringLiteral("a&amp;b&lt;c&gt;d&quot;e&apos;f&#9;g&#13;h&#10;i"));
    pugi::xml_document document;
    ASSERT_TRUE(Parse(document, QStringLiteral("<a v=\"%1\"/>").arg(EscapeXmlAttribute(kAwkward))));
    EXPECT_EQ(QString::fromUtf8(document.child("a").attribute("v").value()), kAwkward);
}

TEST(XmlTextTest, CDataSplitsItsEndMarker)
{
    // The marker is cut between "]]" and ">", with one section closed and the next opened in the
    // gap, so neither section contains the full marker.
    EXPECT_EQ(EscapeCData(QStringLiteral("a]]>b]]>")), QStringLiteral("a]]]]><![CDATA[>b]]]]><![CDATA[>"));
    pugi::xml_document document;
    ASSERT_TRUE(Parse(document, QStringLiteral("<a><![CDATA[%1]]></a>").arg(EscapeCData(kAwkward))));
    // One value comes back as several CDATA nodes and has to be joined before it is compared.
    QString text;
    for (const pugi::xml_node &piece : document.child("a").children())
        text += QString::fromUtf8(piece.value());
    // CDATA knows no character references, so a CR cannot be protected there.
    EXPECT_EQ(text, QString(kAwkward).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST(XmlTextTest, NodeTextIsTheWritersForm)
{
    // The written form uses double quotes, closes empty elements in the start tag, keeps the order
    // of attributes and adds no white space. A line break in text is written as a reference.
    const struct
    {
        const char *Parsed;
        const char *Written;
    } cases[] = {
        {"<a b = 'v' c=\"w\" />", "<a b=\"v\" c=\"w\"/>"},
        {"<a z=\"1\" a=\"2\"></a>", "<a z=\"1\" a=\"2\"/>"},
        {"<q><generatedsql>select a &lt; b</generatedsql><o x=\"&amp;&quot;\"/></q>",
         "<q><generatedsql>select a &lt; b</generatedsql><o x=\"&amp;&quot;\"/></q>"},
        {"<a><![CDATA[ <raw> & ]]><!--note--><?pi data?></a>", "<a><![CDATA[ <raw> & ]]><!--note--><?pi data?></a>"},
        {"<a v=\"&apos;&#9;\">x&gt;y</a>", "<a v=\"&apos;&#9;\">x&gt;y</a>"},
        {"<a>x&#13;&#10;y\n</a>", "<a>x&#13;&#10;y&#10;</a>"},
    };
    for (const auto &c : cases) {
        pugi::xml_document document;
        // By default pugixml drops comments and processing instructions, so the flags are needed
        // for the case that has both.
        ASSERT_TRUE(document.load_string(c.Parsed, pugi::parse_default | pugi::parse_comments | pugi::parse_pi))
            << c.Parsed;
        EXPECT_EQ(NodeXmlText(document.document_element()), QString::fromUtf8(c.Written)) << c.Parsed;
    }
}

TEST(XmlTextTest, NodeTextReparsesToTheSameValues)
{
    pugi::xml_document document;
    // The tree is built by hand, because parsing a text would already have changed the raw CR LF
    // in it.
    pugi::xml_node element = document.append_child("e");
    const QByteArray value = kAwkward.toUtf8();
    element.append_attribute("v") = value.constData();
    element.append_child(pugi::node_pcdata).set_value(value.constData());
    element.append_child(pugi::node_cdata).set_value(value.constData());

    pugi::xml_document reparsed;
    ASSERT_TRUE(Parse(reparsed, NodeXmlText(element)));
    const pugi::xml_node e = reparsed.child("e");
    EXPECT_EQ(QString::fromUtf8(e.attribute("v").value()), kAwkward);
    EXPECT_EQ(QString::fromUtf8(e.first_child().value()), kAwkward);
    QString cdata;
    // The first child is the plain text. What follows are the pieces of the CDATA section, split
    // at the "]]>" in the sample.
    for (pugi::xml_node piece = e.first_child().next_sibling(); piece; piece = piece.next_sibling())
        cdata += QString::fromUtf8(piece.value());
    // The parser's line-end rule applies inside CDATA.
    EXPECT_EQ(cdata, QString(kAwkward).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace
} // namespace qv
