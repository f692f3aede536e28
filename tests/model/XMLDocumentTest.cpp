#include "u_XMLDocument.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST(XMLDocumentTest, ActivationParsesTheText)
{
    TXMLDocument document;
    document.SetText(
        QStringLiteral("<?xml version=\"1.0\"?>\n<root a=\"&quot;x&quot;\"><child>text \u00e9</child></root>"));
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.DocumentElement().empty());
    document.Activate();
    EXPECT_TRUE(document.Active());
    const pugi::xml_node root = document.DocumentElement();
    EXPECT_STREQ(root.name(), "root");
    EXPECT_STREQ(root.attribute("a").value(), "\"x\"");
    EXPECT_EQ(QString::fromUtf8(root.child("child").text().get()), QStringLiteral("text \u00e9"));
    // The parse used the text up: a large report is not held twice over.
    EXPECT_TRUE(document.Text().isEmpty());
    document.Deactivate();
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.DocumentElement().empty());
}

TEST(XMLDocumentTest, AnEmptyTextActivatesWithoutRoot)
{
    TXMLDocument document;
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
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("line 2, column ")));
        EXPECT_TRUE(error.Message().contains(QStringLiteral("mismatch"))) << error.Message().toStdString();
    }
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.DocumentElement().empty());
    // A new text replaces the old one and activates.
    document.SetText(QStringLiteral("<ok/>"));
    document.Activate();
    EXPECT_STREQ(document.DocumentElement().name(), "ok");
    document.SetText(QStringLiteral("<other/>"));
    EXPECT_FALSE(document.Active());
}

} // namespace
} // namespace qv::test
