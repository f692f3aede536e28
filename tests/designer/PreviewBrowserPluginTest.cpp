// The preview's browser plug-in: the built one loads as the browser, and a
// file that is missing, not a library or another plug-in is refused with
// the author's reason before anything of it runs.

#include "FormPreviewReport.h"
#include "QvTestMain.h"
#include "u_Exception.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// What LoadPreviewBrowserPlugin raised; empty when it gave a factory.
QString LoadProblem(const QString &fileName)
{
    try {
        LoadPreviewBrowserPlugin(fileName);
        return QString();
    } catch (const std::exception &error) {
        return ExceptionMessage(error);
    }
}

TEST(PreviewBrowserPluginTest, TheBuiltPluginBesideTheProgramIsTheBrowser)
{
    const QString file = PreviewBrowserPluginFile();
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    TPreviewBrowserFactory &first = LoadPreviewBrowserPlugin(file);
    EXPECT_EQ(&LoadPreviewBrowserPlugin(file), &first) << "loaded once";
}

TEST(PreviewBrowserPluginTest, AnyOtherFileIsRefusedWithItsName)
{
    const QString folder = test::TempFolder();
    const QString text = folder + QStringLiteral("/qvpreviewbrowser.so");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();
    struct TCase
    {
        const char *Name;
        QString File;
        const char *Says;
    };
    const TCase cases[] = {
        {"missing", folder + QStringLiteral("/none.so"), "is missing: the program is not installed whole."},
        {"not a library", text, "is not the preview's browser plug-in."},
        {"another plug-in", QStringLiteral(QV_DRIVER_PLUGINS "/generic/libqv_preview_driver.so"),
         "is not the preview's browser plug-in."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString problem = LoadProblem(c.File);
        EXPECT_TRUE(problem.contains(QLatin1Char('"') + c.File + QLatin1Char('"'))) << problem.toStdString();
        EXPECT_TRUE(problem.endsWith(QLatin1String(c.Says))) << problem.toStdString();
    }
}

// Without the engine's library (the package recommends it, so it may be
// missing) the plug-in does not load, and the author is told which package
// to install. The plug-in's copy here names a library that is nowhere.
TEST(PreviewBrowserPluginTest, WithoutTheEnginesLibraryTheAuthorIsToldWhichPackageToInstall)
{
    QFile built(PreviewBrowserPluginFile());
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    QByteArray bytes = built.readAll();
    const QByteArray needed("libQt6WebEngineWidgets.so.6");
    ASSERT_TRUE(bytes.contains(needed));
    bytes.replace(needed, QByteArray("libQt6WebEngineWidgetZ.so.6"));
    const QString copy = test::TempFolder() + QStringLiteral("/qvpreviewbrowser.so");
    QFile patched(copy);
    ASSERT_TRUE(patched.open(QIODevice::WriteOnly));
    patched.write(bytes);
    patched.close();

    const QString problem = LoadProblem(copy);
    EXPECT_TRUE(problem.startsWith(QStringLiteral(
        "The preview needs Qt WebEngine, which is not installed. Install the package \"" QV_PREVIEW_BROWSER_PACKAGE
        "\" (for example with \"sudo apt install " QV_PREVIEW_BROWSER_PACKAGE "\") and preview again.\n\n")))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("The plug-in \"%1\" does not load: ").arg(copy)))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QLatin1String("libQt6WebEngineWidgetZ.so.6"))) << problem.toStdString();
}

} // namespace
