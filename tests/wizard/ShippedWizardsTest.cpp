// Every wizard file the program ships: it reads, its pages build without a
// message, every event it names has its section, and every script section
// compiles.

#include "FormSeriesEditor.h"
#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "u_DTDParser.h"
#include "u_GraphSeries.h"
#include "u_IniFiles.h"
#include "u_WizardChartFunctions.h"
#include "u_WizardDefinition.h"
#include "u_WizardFiles.h"
#include "u_WizardMarkup.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJSEngine>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <algorithm>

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

namespace {

const QString kShippedChartSubTypes = QStringLiteral(QV_SOURCE_DIR "/data/Wizards/ChartSubTypes");

// The sections a sub-type file lists, in its order.
QStringList ListedChartSubTypes(const TIniFile &file)
{
    QStringList sections;
    for (const QString &line : file.ReadSectionValues(QStringLiteral("Sub-Type Definition"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed().compare(QLatin1String("TYPE"), Qt::CaseInsensitive) == 0)
            sections << line.mid(equals + 1).trimmed();
    }
    return sections;
}

} // namespace

TEST(ShippedChartSubTypes, OneFilePerChartTypeListsTwoToFourSubTypesThatAllExist)
{
    QList<int> types;
    const QDir folder(kShippedChartSubTypes);
    for (const QString &name : folder.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        const TIniFile file(folder.filePath(name));
        types << file.ReadInteger(QStringLiteral("Sub-Type Definition"), QStringLiteral("BaseTypeID"), -1);
        const QStringList listed = ListedChartSubTypes(file);
        EXPECT_GE(listed.size(), 2) << name.toStdString();
        EXPECT_LE(listed.size(), 4) << name.toStdString();
        for (const QString &section : listed)
            EXPECT_TRUE(file.SectionExists(section)) << name.toStdString() << ": " << section.toStdString();
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(ShippedChartSubTypes, EverySubTypeHasItsTextsAPictureAndSeriesSettingsTheEditorKeeps)
{
    for (int type = 0; type < ChartTypeNames().size(); ++type) {
        for (const TChartSubType &subType : ReadChartSubTypes(kShippedChartSubTypes, type)) {
            const std::string context = ChartTypeNames()[type].toStdString() + "/" + subType.Name.toStdString();
            EXPECT_NE(subType.Description, QLatin1String("No Description Available")) << context;
            // Drawn on white, which the buttons not pressed leave out, and
            // without fuchsia, which the pressed one would.
            const QImage picture = QImage(subType.Picture).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull()) << context << ": " << subType.Picture.toStdString();
            EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white)) << context;
            int fuchsia = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    fuchsia += picture.pixel(x, y) == qRgb(0xFF, 0x00, 0xFF);
            EXPECT_EQ(fuchsia, 0) << context;

            // A new series takes the sub-type's settings; the series editor
            // writes each of them back as it was, so each is one it offers.
            TGraphSeriesObject series;
            series.SetAttributes(subType.SeriesAttributes);
            const auto editor = CreateForm<TfrmSeriesEditor>();
            editor->LoadSeries(series, clWhite);
            QStringList names, values, storedNames, storedValues;
            SplitAttributeString(subType.SeriesAttributes, names, values, false, QString(), true);
            SplitAttributeString(editor->SeriesAttributes(), storedNames, storedValues, false, QString(), true);
            EXPECT_TRUE(names.contains(QLatin1String("TYPE"))) << context;
            for (qsizetype i = 0; i < names.size(); ++i) {
                const qsizetype stored = storedNames.indexOf(names[i]);
                EXPECT_TRUE(stored >= 0 && storedValues[stored] == values[i])
                    << context << ": " << names[i].toStdString() << "=" << values[i].toStdString();
            }
        }
    }
}

TEST(ShippedChartSubTypes, ChartSettingsNameTheHiddenSettingsTheWizardStores)
{
    // The wizard keeps a sub-type's chart settings in hidden settings
    // controls, each keyed by its name from the first capital letter.
    QStringList keys;
    {
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *wizard = qobject_cast<TfrmWizardTemplate *>(request.Dialog))
                for (const QLineEdit *edit :
                     wizard->FindWizardControl(QStringLiteral("pcSettings"))->findChildren<QLineEdit *>())
                    if (edit->isHidden())
                        keys << edit->objectName()
                                    .mid(edit->objectName().indexOf(QRegularExpression("[A-Z]")))
                                    .toLower();
            return mrCancel;
        });
        RunWizard(QStringLiteral(QV_SOURCE_DIR "/data/Wizards/Charting.crw"));
    }
    ASSERT_FALSE(keys.isEmpty());
    for (int type = 0; type < ChartTypeNames().size(); ++type)
        for (const TChartSubType &subType : ReadChartSubTypes(kShippedChartSubTypes, type)) {
            QStringList names, values;
            SplitAttributeString(subType.ChartAttributes, names, values, false, QString(), false);
            for (const QString &name : std::as_const(names))
                EXPECT_TRUE(keys.contains(name.toLower())) << subType.Name.toStdString() << ": " << name.toStdString();
        }
}
