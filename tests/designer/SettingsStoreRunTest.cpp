// The whole program on a settings store it cannot read: it starts with its
// defaults, says once which file and why, keeps working and writes nothing
// to that store.

#include "DazurButton.h"
#include "ProgramRunTest.h"
#include "u_Paths.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_SharedRegistry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstring>

using namespace qv;
using namespace qv::test;

namespace {

using SettingsStoreRunTest = TProgramRunTest;

} // namespace

TEST_F(SettingsStoreRunTest, AStoreThatIsAFolderStartsTheProgramWithDefaultsAndOneMessage)
{
    const QString store = RegistryFilePath(HKEY_CURRENT_USER);
    QFile::remove(store);
    ASSERT_TRUE(QDir().mkpath(store + QStringLiteral("/inside")));

    TRun run;
    run.Gallery = [](TfrmNew &gallery) {
        gallery.show();
        Click(gallery.rbBlankReport);
        Click(gallery.btnOK);
    };
    bool shown = false;
    // Everything else works: an element goes on the report, which is saved.
    run.Files = {Folder + QStringLiteral("/blank")};
    run.Steps = {[&shown](TfrmQVReportBuilder &w) { shown = w.isVisible(); },
                 [](TfrmQVReportBuilder &) {
                     QTest::mouseClick(ActiveReport()->GetStandardBand(sbDetail), Qt::LeftButton, Qt::NoModifier,
                                       QPoint(100, 20));
                 },
                 [](TfrmQVReportBuilder &w) {
                     ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miInsert")),
                                   w.Action(QStringLiteral("acInsertLabel")));
                 },
                 [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); }, Exit};
    EXPECT_EQ(Start({}, run), 0);
    EXPECT_TRUE(shown);
    const QString message = QStringLiteral("The settings file \"%1\" cannot be read: %2.\n\nThe Report Builder starts "
                                           "with its default settings and keeps your changes to them only until it is "
                                           "closed; it does not write that file.")
                                .arg(store, QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_EQ(run.Shown, (QStringList{message, QStringLiteral("[gallery]"), QStringLiteral("Edit Label Text"),
                                      QStringLiteral("[file]")}));
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/blank.qvr")));
    // The store's folder holds the folder in the store's place, as it was.
    EXPECT_EQ(QDir(ConfigFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("user.reg")});
    EXPECT_EQ(QDir(store).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("inside")});
}

// The built program, started offscreen on a store that is a folder, keeps
// running with its window: a second start hands over to it as to any
// running designer, its log says once which file it cannot read and why, and
// nothing is written in the store's folder.
TEST(SettingsStoreProgramTest, TheBuiltProgramKeepsRunningOnAStoreThatIsAFolder)
{
    const QString config = TempFolder() + QStringLiteral("/config");
    const QString store = config + QStringLiteral("/user.reg");
    ASSERT_TRUE(QDir().mkpath(store + QStringLiteral("/inside")));
    const QString runtime = TempFolder();
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QVRB_CONFIG_DIR"), config);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess first;
    QProcess second;
    for (QProcess *program : {&first, &second}) {
        program->setProcessEnvironment(environment);
        program->setWorkingDirectory(TempFolder());
    }
    const auto stop = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished();
    });
    first.start(QStringLiteral(QV_PROGRAM_FILE), {});
    ASSERT_TRUE(first.waitForStarted());
    // Once the first start serves, the second hands over to it; the answer
    // comes once the first start's window runs.
    const QDeadlineTimer serving(60000);
    while (!QDirIterator(runtime, {QStringLiteral("*.socket")}, QDir::System, QDirIterator::Subdirectories).hasNext()) {
        ASSERT_FALSE(serving.hasExpired());
        ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
        QThread::msleep(20);
    }
    second.start(QStringLiteral(QV_PROGRAM_FILE), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // A start that fails ends within moments of reading its settings.
    ASSERT_FALSE(first.waitForFinished(5000)) << first.readAllStandardError().toStdString();
    // Its log names the store and the reason, once.
    const QString errors = QString::fromLocal8Bit(first.readAllStandardError());
    const QStringList storeLines = errors.split(QLatin1Char('\n')).filter(store);
    ASSERT_EQ(storeLines.size(), 1) << errors.toStdString();
    EXPECT_TRUE(storeLines[0].contains(QString::fromLocal8Bit(std::strerror(EISDIR)))) << errors.toStdString();
    EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("user.reg")});
    EXPECT_EQ(QDir(store).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("inside")});
}
