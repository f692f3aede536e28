#include "QvTestMain.h"
#include "u_WizardFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QString WriteWizardFile(const QString &name, const QByteArray &text)
{
    const QString path = QDir(test::TempFolder()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

} // namespace

TEST(WizardMetaData, ReadsTheHeaderSectionOnly)
{
    struct TCase
    {
        const char *Label;
        const char *File; // none: the file does not exist
        const char *Text;
        const char *Name;
        const char *Description;
        const char *Image;
        const char *Author;
        bool Visible;
        bool KeepsFileName;
    };
    const TCase cases[] = {
        {"all keys", "All.crw",
         "[Quavindrel ReportBuilder Wizard]\nName=Chart Report\nDescription= A chart; one per page \n"
         "Image=chart.png\nAuthor=Tessmark\nVisible=1\n",
         "Chart Report", "A chart; one per page", "chart.png", "Tessmark", true, true},
        {"name missing", "Labels.v2.crw", "[quavindrel reportbuilder wizard]\nDescription=Sheets\n", "Labels.v2",
         "Sheets", "", "", true, true},
        {"hidden", "Hidden.crw", "[Quavindrel ReportBuilder Wizard]\nName=Hidden\nVisible=0\n", "Hidden", "", "", "",
         false, true},
        {"no section", "Plain.crw", "[Pages]\nName=Not a header\n", "", "", "", "", false, true},
        {"no file", nullptr, "", "", "", "", "", false, false},
    };
    for (const TCase &c : cases) {
        const QString path = c.File ? WriteWizardFile(QString::fromLatin1(c.File), c.Text)
                                    : QDir(test::TempFolder()).filePath(QStringLiteral("Missing.crw"));
        const TWizardMetaData data(path);
        EXPECT_EQ(data.FileName, c.KeepsFileName ? path : QString()) << c.Label;
        EXPECT_EQ(data.Name, QString::fromUtf8(c.Name)) << c.Label;
        EXPECT_EQ(data.Description, QString::fromUtf8(c.Description)) << c.Label;
        EXPECT_EQ(data.Image, QString::fromUtf8(c.Image)) << c.Label;
        EXPECT_EQ(data.Author, QString::fromUtf8(c.Author)) << c.Label;
        EXPECT_EQ(data.Visible, c.Visible) << c.Label;
    }
}

TEST(RunWizard, AMissingFileIsReportedAndGivesFalse)
{
    const QString path = QDir(test::TempFolder()).filePath(QStringLiteral("Wizards/FirstRun.crw"));
    QStringList shown;
    test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        return mrOk;
    });
    EXPECT_FALSE(RunWizard(path));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              QStringLiteral("The wizard you tried to access (\"") + path + QStringLiteral("\") doesn't exist."));
}
