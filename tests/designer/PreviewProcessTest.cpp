// The built program previews a report in a process of its own, started
// without any of the environment the project's scripts set up (as root in
// CI, whose browser sandbox cannot start), driven from inside by the
// preview driver plug-in.

#include "DesignerTest.h"
#include "QvTestMain.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qv;

namespace {

constexpr int kPreviewProcessWait = 90000;

// Nothing listens on port 1: the server refuses the preview's page.
const QString kRefusedUrl = QStringLiteral("http://127.0.0.1:1/refused.qvr");

QStringList DriverLog(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using PreviewProcessTest = test::TDesignerTest;

} // namespace

TEST_F(PreviewProcessTest, APreviewOfAModifiedReportLeavesTheProgramRunningWithTheReportModified)
{
    const QString folder = test::TempFolder();
    const QString report = folder + QStringLiteral("/refused.xml");
    {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<jasperReport name=\"Refused\" previewURL=\"%1\"><detail><band height=\"50\"/>"
                                  "</detail></jasperReport>")
                       .arg(kRefusedUrl)
                       .toUtf8());
    }
    const QString log = folder + QStringLiteral("/driver.log");
    // A runtime folder of its own keeps Qt's warning about a missing one off
    // the program's standard error.
    const QString runtime = test::TempFolder();
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the browser's set-up comes from outside the program.
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QV_DRIVER_PLUGINS));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("qvpreviewdriver"));
    environment.insert(QStringLiteral("QV_DRIVER_LOG"), log);
    environment.insert(QStringLiteral("QV_DRIVER_URL"), kRefusedUrl);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(QV_PROGRAM_FILE), {report});
    ASSERT_TRUE(program.waitForStarted(kPreviewProcessWait));
    const bool finished = program.waitForFinished(kPreviewProcessWait);
    if (!finished)
        program.kill();
    ASSERT_TRUE(finished);

    // The browser showed the refused page; afterwards the program still ran,
    // with the report as the author left it, and ended as asked.
    EXPECT_EQ(DriverLog(log),
              (QStringList{QStringLiteral("modified"), QStringLiteral("preview"), QStringLiteral("page ") + kRefusedUrl,
                           QStringLiteral("closed"), QStringLiteral("running modified")}))
        << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
