// The wizards' script engine plug-in: the built one loads as the engines'
// factory, a file that is missing, not a library or another plug-in is
// refused with the author's reason before anything of it runs, and a wizard
// whose engine does not load says why and shows no window.

#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "u_Exception.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_WizardFiles.h"
#include "u_WizardScriptHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// What LoadWizardScriptEnginePlugin raised; empty when it gave a factory.
QString LoadProblem(const QString &fileName)
{
    try {
        LoadWizardScriptEnginePlugin(fileName);
        return QString();
    } catch (const std::exception &error) {
        return ExceptionMessage(error);
    }
}

QString WriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(test::TempFolder()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(WizardScriptEnginePlugin, TheBuiltPluginBesideTheProgramIsTheEngine)
{
    const QString file = WizardScriptEnginePluginFile();
    EXPECT_EQ(file, ExecutableFolder() + QStringLiteral("/qvscriptengine.so"));
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    TWizardScriptEngineFactory &first = LoadWizardScriptEnginePlugin(file);
    EXPECT_EQ(&LoadWizardScriptEnginePlugin(file), &first) << "loaded once";
}

TEST(WizardScriptEnginePlugin, AnyOtherFileIsRefusedWithItsName)
{
    const QString text = WriteFile(QStringLiteral("qvscriptengine.so"), "not a library");
    struct TCase
    {
        const char *Name;
        QString File;
        const char *Says;
    };
    const TCase cases[] = {
        {"missing", test::TempFolder() + QStringLiteral("/none.so"), "is missing: the program is not installed whole."},
        {"not a library", text, "is not the wizards' script engine plug-in."},
        {"another plug-in", QStringLiteral(QV_OTHER_PLUGIN_FILE), "is not the wizards' script engine plug-in."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString problem = LoadProblem(c.File);
        EXPECT_TRUE(problem.contains(QLatin1Char('"') + c.File + QLatin1Char('"'))) << problem.toStdString();
        EXPECT_TRUE(problem.endsWith(QLatin1String(c.Says))) << problem.toStdString();
    }
}

TEST(WizardScriptEnginePlugin, AWizardWhoseEngineDoesNotLoadSaysWhyAndShowsNoWindow)
{
    const QString wizard = WriteFile(QStringLiteral("Run.crw"), "[Quavindrel ReportBuilder Wizard]\n"
                                                                "[PageListSection]\n1=One\n[One]\n<PAGE/>\n");
    const QString missing = test::TempFolder() + QStringLiteral("/none.so");
    int windows = 0;
    QStringList shown;
    test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        if (qobject_cast<TfrmWizardTemplate *>(request.Dialog)) {
            ++windows;
            return mrOk;
        }
        shown << request.Text;
        return mrOk;
    });
    {
        const QString kept = SetWizardScriptEnginePluginFile(missing);
        const auto restore = qScopeGuard([&kept] { SetWizardScriptEnginePluginFile(kept); });
        EXPECT_FALSE(RunWizard(wizard));
    }
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("The wizard could not be started.\n\n") + LoadProblem(missing)});

    // The plug-in back, the same wizard runs.
    EXPECT_TRUE(RunWizard(wizard));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(shown.size(), 1);
}
