// Every wizard file the program ships: it reads, its pages build without a
// message, every event it names has its section, and every script section
// compiles.

#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "u_DTDParser.h"
#include "u_IniFiles.h"
#include "u_WizardDefinition.h"
#include "u_WizardFiles.h"
#include "u_WizardLabelFunctions.h"
#include "u_WizardMarkup.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The names of the file's sections in their order.
QStringList SectionNames(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression header(QStringLiteral("^\\[(.+)\\]\\s*$"));
    QStringList names;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch match = header.match(line.trimmed()); match.hasMatch())
            names << match.captured(1);
    return names;
}

bool IsEventAttribute(const QString &name)
{
    return name.startsWith(QLatin1String("ON")) || name == QLatin1String("ATTRIBRESET");
}

class ShippedWizards : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override { test::LoadShippedSchema(); }
    void TearDown() override { ClearElementRegistry(DTDElementList()); }
};

} // namespace

TEST_P(ShippedWizards, ReadBuildAndNameOnlySectionsThatCompile)
{
    const QString fileName = GetParam();
    TWizardHeader header;
    ASSERT_TRUE(ReadWizardHeader(fileName, header));

    // The sections events name, and the page sections.
    QStringList named;
    QStringList pages;
    for (const QString &line : ReadWizardSection(fileName, WizardHeaderSection)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed().toUpper();
        if (equals > 0 && IsEventAttribute(key))
            named << CleanWizardValue(line.mid(equals + 1), QString());
    }

    QStringList shown;
    int windows = 0;
    {
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *wizard = qobject_cast<TfrmWizardTemplate *>(request.Dialog);
            if (!wizard) {
                shown << request.Text;
                return mrOk;
            }
            ++windows;
            for (int i = 0; i < wizard->nbWizard->count(); ++i)
                pages << wizard->nbWizard->widget(i)->objectName();
            for (const QString &tag : wizard->TagTexts)
                for (const QString &attribute : ParseWizardTag(tag).Attributes) {
                    const qsizetype equals = attribute.indexOf(QLatin1Char('='));
                    if (equals > 0 && IsEventAttribute(attribute.left(equals)))
                        named << attribute.mid(equals + 1);
                }
            return mrCancel;
        });
        RunWizard(fileName);
    }
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();

    const QStringList sections = SectionNames(fileName);
    for (const QString &section : std::as_const(named))
        EXPECT_TRUE(sections.contains(section, Qt::CaseInsensitive)) << section.toStdString();

    // Every other section is a script.
    QJSEngine engine;
    for (const QString &section : sections) {
        if (section.compare(WizardHeaderSection, Qt::CaseInsensitive) == 0 ||
            section.compare(header.PageListSection, Qt::CaseInsensitive) == 0 ||
            section.compare(header.DialogSection, Qt::CaseInsensitive) == 0 ||
            pages.contains(section, Qt::CaseInsensitive))
            continue;
        const TWizardScript script = FindScriptSection({fileName}, section, 0);
        const QJSValue compiled = engine.evaluate(QStringLiteral("(function () {\n%1\n})").arg(script.Source), section);
        EXPECT_FALSE(compiled.isError()) << section.toStdString() << ": " << compiled.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedWizards, ::testing::ValuesIn([] {
                             QStringList files;
                             const QDir folder(QStringLiteral(QV_SOURCE_DIR "/data/Wizards"));
                             for (const QString &name : folder.entryList({QStringLiteral("*.crw")}, QDir::Files))
                                 files << folder.filePath(name);
                             return files;
                         }()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             return QFileInfo(info.param).baseName().toStdString();
                         });

// Every shipped label sheet is listed under a name of its own in a unit the
// reader knows, every line of its stock list reads, and each stock's
// columns, and at least one row, fit between the page's margins.
TEST(ShippedLabelSheets, EveryStockReadsAndFitsItsPage)
{
    const QDir folder(QStringLiteral(QV_SOURCE_DIR "/data/Wizards/Labels"));
    const QStringList files = folder.entryList({QStringLiteral("*.lbl")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    QStringList sheetNames;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const TIniFile sheet(folder.filePath(file));
        const QString name = LabelSheetName(sheet);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(sheetNames.contains(name)) << name.toStdString();
        sheetNames << name;
        const QString unit = sheet.ReadString(QStringLiteral("Setup"), QStringLiteral("MeasurementUnit"), QString());
        EXPECT_TRUE(QStringList({"in", "mm", "metric"}).contains(unit.toLower())) << unit.toStdString();

        const std::vector<TLabelSheetStock> stocks = ReadLabelStocks(sheet);
        EXPECT_EQ(stocks.size(), size_t(sheet.ReadSectionValues(QStringLiteral("Items")).size()));
        QStringList stockNames;
        for (const TLabelSheetStock &stock : stocks) {
            const TLabelInfo &s = stock.Info;
            SCOPED_TRACE(s.Name.toStdString());
            EXPECT_FALSE(s.Name.isEmpty() || stockNames.contains(s.Name));
            stockNames << s.Name;
            EXPECT_GT(s.LabelWidth, 0);
            EXPECT_GT(s.LabelHeight, 0);
            EXPECT_GE(s.Columns, 1);
            for (const double length :
                 {s.TopMargin, s.BottomMargin, s.LeftMargin, s.RightMargin, s.HorizontalGap, s.VerticalGap})
                EXPECT_GE(length, 0);
            // The lengths are decimal fractions: a rounding error is no overflow.
            constexpr double slack = 1e-6;
            EXPECT_LE(s.Columns * s.LabelWidth + (s.Columns - 1) * s.HorizontalGap,
                      s.PageWidth - s.LeftMargin - s.RightMargin + slack);
            EXPECT_LE(s.LabelHeight, s.PageHeight - s.TopMargin - s.BottomMargin + slack);
        }
    }
}
