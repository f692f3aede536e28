/*
 * Reads the expression catalogue from the source tree and checks what its users count on: it
 * parses without errors, holds the categories they look up, and gives its elements captions,
 * values to insert and descriptions. SetUp parses the file afresh for each test and maps the top
 * categories by caption; the tests reach the elements through that map or by walking the
 * categories, and then compare attributes.
 */
#include "QvTestMain.h"
#include "u_HierarchyCatalogue.h"
#include "u_TagParseException.h"
#include "u_TagParser.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The build has to define QV_SOURCE_DIR as a string literal, which the compiler joins with the
// path after it.
const QString kShippedCatalogue = QStringLiteral(QV_SOURCE_DIR "/data/Extensions/ExpressionElements.vtm");

// The shipped expression catalogue, read as the builder reads it.
class ShippedCatalogueTest : public ::testing::Test
{
protected:
    static QString Attribute(const TTag &tag, const char *name)
    {
        return tag.GetAttributes().GetValue(QLatin1String(name));
    }

    void SetUp() override
    {
        m_catalogue = ParseCatalogueFile(kShippedCatalogue);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // catalogue without checking it again.
        ASSERT_TRUE(m_catalogue);
        for (const TTag *category : CatalogueCategories(*m_catalogue))
            m_top[Attribute(*category, "CAPTION")] = category;
    }

    // Null for a caption that is not among the top categories, as QHash gives a default value for
    // a missing key.
    const TTag *Top(const char *caption) const { return m_top.value(QLatin1String(caption)); }

    // Compares captions with case and gives the first match, or null if there is none.
    static const TTag *Child(const TTag &category, const char *caption)
    {
        for (const TTag *child : category.GetChildTags(QStringLiteral("CAT")))
            if (Attribute(*child, "CAPTION") == QLatin1String(caption))
                return child;
        return nullptr;
    }

    // Keeps the order and any repeated captions, which the check for duplicates relies on.
    static QStringList Captions(const TCatalogueElements &elements)
    {
        QStringList captions;
        for (const auto &element : elements)
            captions << element.first;
        return captions;
    }

    TCatalogue m_catalogue;
    // The pointers lead into m_catalogue, so they hold only as long as the catalogue does.
    QHash<QString, const TTag *> m_top;
};

TEST_F(ShippedCatalogueTest, ParsesWithoutErrorsWhenErrorsAreOn)
{
    TTagParser parser;
    // With errors on, a fault in the file arrives as an exception, and the catch below puts its
    // title and messages into the failure.
    parser.SetIgnoreErrors(false);
    parser.SetSkipText(false);
    parser.SetCommentDashes(3);
    parser.SetRecognizedTags({QStringLiteral("CAT"), QStringLiteral("E"), QStringLiteral("VTINCLUDE")});
    try {
        EXPECT_FALSE(parser.ParseFile(kShippedCatalogue).empty());
    } catch (const TTagParseException &error) {
        FAIL() << qPrintable(error.GetTitle() + QLatin1Char(' ') + error.GetMessages().join(QLatin1Char(' ')));
    }
}

TEST_F(ShippedCatalogueTest, HasTheCategoriesTheBuilderAndCompletionLookUp)
{
    for (const char *caption : {"Functions", "Variables", "Operators", "Query Fields", "Calculated Fields",
                                "Input Parameters", "Report Data"}) {
        SCOPED_TRACE(caption);
        // ASSERT ends the test at a missing category, so the code below can follow the pointers.
        ASSERT_NE(Top(caption), nullptr);
    }
    // The report fills these four from its own fields; the file lists nothing in them.
    for (const char *caption : {"Query Fields", "Calculated Fields", "Input Parameters", "Report Data"}) {
        SCOPED_TRACE(caption);
        EXPECT_TRUE(Top(caption)->GetChildTags().empty());
    }
    ASSERT_NE(Child(*Top("Variables"), "CGI Variables"), nullptr);
}

TEST_F(ShippedCatalogueTest, FunctionValuesReadAsCallsOfTheirCaption)
{
    const TCatalogueElements functions = GetCategoryElements(*Top("Functions"));
    const QStringList captions = Captions(functions);
    for (const char *name : {"DateFormat",
                             "TimeFormat",
                             "LSNumberFormat",
                             "Now",
                             "IIf",
                             "DE",
                             "IsDefined",
                             "StructNew",
                             "StructKeyExists",
                             "IsArray",
                             "ArrayNew",
                             "ArrayResize",
                             "ArrayIsDefined",
                             "ListFind",
                             "QueryNew",
                             "CreateTimeSpan",
                             "Chr",
                             "Compare",
                             "CompareNoCase",
                             "Find",
                             "FindNoCase",
                             "LTrim",
                             "RTrim",
                             "Trim",
                             "LCase",
                             "UCase",
                             "Len",
                             "Left",
                             "Right",
                             "Mid",
                             "RepeatString",
                             "Round",
                             "IsNumeric"})
        EXPECT_TRUE(captions.contains(QLatin1String(name))) << name;

    // Two functions of one caption would show as one row and one hint.
    EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size());

    // Optional parameters stand in brackets after their comma: "a [, b ]".
    static const QRegularExpression call(QStringLiteral(R"(^(\w+)\(([\w.]+(, [\w.]+)*( \[, [\w.]+ \])*)?\)$)"));
    for (const auto &[caption, tag] : functions) {
        const QString value = Attribute(*tag, "VALUE");
        // For "Mid(string, start, count)" group 1 is Mid. "Now()" matches as well, but a required
        // parameter after an optional one does not. Without a match group 1 is empty, so the
        // caption check fails too and the failure shows the value.
        const QRegularExpressionMatch match = call.match(value);
        EXPECT_TRUE(match.hasMatch()) << qPrintable(value);
        EXPECT_EQ(match.captured(1), caption) << qPrintable(value);
        EXPECT_FALSE(Attribute(*tag, "DESC").trimmed().isEmpty()) << qPrintable(caption);
    }

    // The hint shows what stands between the parentheses.
    const auto mid = std::find_if(functions.begin(), functions.end(), [](const auto &e) { return e.first == "Mid"; });
    // The iterator is followed on the next line, so a missing Mid has to end the test here.
    ASSERT_NE(mid, functions.end());
    EXPECT_EQ(Attribute(*mid->second, "VALUE"), QStringLiteral("Mid(string, start, count)"));
}

TEST_F(ShippedCatalogueTest, VariablesInsertTheirScopedNames)
{
    const TCatalogueElements cgi = GetCategoryElements(*Child(*Top("Variables"), "CGI Variables"));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(cgi.isEmpty());
    EXPECT_TRUE(Captions(cgi).contains(QStringLiteral("SERVER_NAME")));
    for (const auto &[caption, tag] : cgi)
        EXPECT_EQ(Attribute(*tag, "VALUE"), QStringLiteral("cgi.") + caption);

    // Here the caption itself carries the scope, as in session.sessionid, while a CGI caption such
    // as SERVER_NAME has it only in its value, cgi.SERVER_NAME.
    const QStringList all = Captions(GetCategoryElements(*Top("Variables")));
    for (const char *name : {"server.OS.Name", "server.OS.Version", "server.Quavindrel.ProductVersion",
                             "session.sessionid", "session.URLToken", "client.HitCount", "client.LastVisit"})
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name;
}

TEST_F(ShippedCatalogueTest, EveryElementIsDescribed)
{
    for (const TTag *category : CatalogueCategories(*m_catalogue))
        for (const auto &[caption, tag] : GetCategoryElements(*category)) {
            // Spaces alone do not pass as a description, though they do as a value. A category
            // without elements adds no checks.
            EXPECT_FALSE(Attribute(*tag, "DESC").trimmed().isEmpty()) << qPrintable(caption);
            EXPECT_FALSE(Attribute(*tag, "VALUE").isEmpty()) << qPrintable(caption);
        }
}

} // namespace
