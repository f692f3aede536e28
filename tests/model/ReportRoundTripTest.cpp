// Report files written and read back: every fixture reaches a fixed point
// after one save, as container and as plain text, and what a save writes
// opens to the same settings.

#include "ModelTestUtils.h"
#include "ReportTestSupport.h"
#include "u_Application.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_XMLDocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace qv::test {
namespace {

// The first line in which two saved texts differ, shown with both lines.
::testing::AssertionResult SameText(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const QStringList left = QString::fromUtf8(expected).split(QStringLiteral("\r\n"));
    const QStringList right = QString::fromUtf8(actual).split(QStringLiteral("\r\n"));
    qsizetype line = 0;
    while (line < left.size() && line < right.size() && left[line] == right[line])
        ++line;
    return ::testing::AssertionFailure() << "line " << line + 1 << ":\n  " << left.value(line).toStdString() << "\n  "
                                         << right.value(line).toStdString();
}

class ReportRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadShippedSchema();
        SetProgramArguments(QStringList{QStringLiteral("-plaintextsave")});
        Folder = TempFolder();
    }
    void TearDown() override
    {
        m_reports.clear();
        SetProgramArguments(std::nullopt);
        ClearElementRegistry(DTDElementList());
    }

    // A new report read from the file.
    TQVReport *Open(const QString &path)
    {
        auto report = std::make_unique<TQVReport>(nullptr);
        report->resize(800, 600);
        OpenReportFile(m_document, path, nullptr, report.get());
        m_reports.push_back(std::move(report));
        return m_reports.back().get();
    }

    // Saves the report (container and side file) in the test's folder.
    QString Save(TQVReport *report, const QString &name)
    {
        const QString path = Folder + QLatin1Char('/') + name;
        SaveReportFile(report, path);
        return path;
    }

    QString Cycle(const QString &path, const QString &name) { return Save(Open(path), name); }

    static QString Fixture(const QString &name) { return FixturesFolder() + QStringLiteral("/reports/") + name; }

    static TReportComponent *Element(TQVReport *report, const char *name)
    {
        return dynamic_cast<TReportComponent *>(report->FindComponent(QLatin1String(name)));
    }

    QString Folder;

private:
    TXMLDocument m_document;
    std::vector<std::unique_ptr<TQVReport>> m_reports;
};

// Open a fixture and save it (A), open A and save it again (B): A and B
// are the same bytes, as container and as plain text, and the plain text
// opens to the same report as the container.
TEST_F(ReportRoundTripTest, EveryFixtureReachesAFixedPoint)
{
    const QStringList fixtures = QDir(Fixture(QString())).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(fixtures.size(), 13);
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        const QString first = Cycle(Fixture(fixture), fixture + QStringLiteral(".a.qvr"));
        const QString second = Cycle(first, fixture + QStringLiteral(".b.qvr"));
        EXPECT_TRUE(
            SameText(ReadFileBytes(first + QStringLiteral(".xml")), ReadFileBytes(second + QStringLiteral(".xml"))));
        EXPECT_TRUE(ReadFileBytes(first) == ReadFileBytes(second));

        const QString fromSideFile = Cycle(first + QStringLiteral(".xml"), fixture + QStringLiteral(".c.qvr"));
        EXPECT_TRUE(SameText(ReadFileBytes(second + QStringLiteral(".xml")),
                             ReadFileBytes(fromSideFile + QStringLiteral(".xml"))));
    }
}

// A report of over 20,000 elements of every kind, each fixture element
// repeated under new names, reaches its fixed point like the small ones.
TEST_F(ReportRoundTripTest, LargeReportReachesAFixedPoint)
{
    const QString text = QString::fromUtf8(ReadFileBytes(Fixture(QStringLiteral("elements.qvr"))));
    const QString bandStart = QStringLiteral("<band height=\"200\">");
    const qsizetype start = text.indexOf(bandStart) + bandStart.size();
    const qsizetype end = text.indexOf(QStringLiteral("</band>"), start);
    ASSERT_GT(end, start);
    const QString elements = text.mid(start, end - start);
    const qsizetype perCopy = elements.count(QStringLiteral("<reportElement "));
    QString band;
    int copies = 0;
    for (; copies * perCopy < 20000; ++copies)
        band += QString(elements).replace(QRegularExpression(QStringLiteral("key=\"(\\w+)\"")),
                                          QStringLiteral("key=\"\\1_%1\"").arg(copies));
    const QString path = Folder + QStringLiteral("/large.qvr");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((text.left(start) + band + text.mid(end)).toUtf8());
    file.close();

    TQVReport *report = Open(path);
    EXPECT_EQ(report->GetStandardBand(sbDetail)->Elements().size(), size_t(copies * perCopy));
    EXPECT_TRUE(Element(report, "Sub1_0"));
    const QString first = Save(report, QStringLiteral("large.a.qvr"));
    const QString second = Cycle(first, QStringLiteral("large.b.qvr"));
    EXPECT_TRUE(
        SameText(ReadFileBytes(first + QStringLiteral(".xml")), ReadFileBytes(second + QStringLiteral(".xml"))));
    EXPECT_TRUE(ReadFileBytes(first) == ReadFileBytes(second));
}

TEST_F(ReportRoundTripTest, MultiLineUserFunctionSurvivesThreeCycles)
{
    QString path = Fixture(QStringLiteral("functions.qvr"));
    const QStringList function = Open(path)->GetUserFunction(0);
    ASSERT_TRUE(function.contains(QString()));
    ASSERT_TRUE(function.contains(QStringLiteral("\t\t<qvreturn value>")));
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        path = Cycle(path, QStringLiteral("functions%1.qvr").arg(cycle));
        TQVReport *report = Open(path);
        ASSERT_EQ(report->UserFunctionCount(), 2);
        EXPECT_EQ(report->GetUserFunction(0), function);
    }
}

// A styled element's own values are written because they differ from its
// style; reading the file applies the style and must leave them standing.
TEST_F(ReportRoundTripTest, StyledElementKeepsItsOwnValues)
{
    QByteArray text = ReadFileBytes(Fixture(QStringLiteral("styles.qvr")));
    text.replace(
        R"(<reportElement key="Styled" style="Heading")",
        R"(<reportElement key="Styled" style="Heading" mode="Transparent" forecolor="#FF0000" backcolor="#FFFF00")");
    const QString path = Folder + QStringLiteral("/own-values.qvr");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const auto check = [](TQVReport *report) {
        TReportComponent *element = Element(report, "Styled");
        ASSERT_TRUE(element);
        EXPECT_EQ(element->GetStyleName(), QStringLiteral("Heading"));
        EXPECT_EQ(XmlValue(element, "forecolor"), QStringLiteral("#FF0000"));
        EXPECT_EQ(XmlValue(element, "backcolor"), QStringLiteral("#FFFF00"));
        EXPECT_EQ(XmlValue(element, "mode"), QStringLiteral("Transparent"));
        // What the style sets and the element leaves alone still comes from the style.
        EXPECT_EQ(XmlValue(element, "isBold"), QStringLiteral("true"));
    };
    {
        SCOPED_TRACE("opened");
        check(Open(path));
    }
    {
        SCOPED_TRACE("saved and opened again");
        check(Open(Cycle(path, QStringLiteral("own-values.a.qvr"))));
    }
}

} // namespace
} // namespace qv::test
