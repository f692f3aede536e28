/*
 * Gives each run a throwaway folder, points the program's environment variables into it and runs
 * the tests between the start and the end of the given units. RunFolder holds that folder;
 * HomeFolder and TempFolder dereference it, so they work only between its creation and its reset
 * in RunAllTests. Only the config folder is emptied before each test, so files put into the
 * program folder stay for later tests of the same process.
 */
#include "QvTestMain.h"

#include "SanitizerDefaults.h"
#include "u_Application.h"
#include "u_Modal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

namespace {

std::unique_ptr<QTemporaryDir> &RunFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// Every test starts from an empty registry store, also when one process runs
// them all, as it does when ctest runs each test on its own.
class TEmptyStoreListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        QDir config(RunFolder()->path() + QStringLiteral("/config"));
        config.removeRecursively();
        config.mkpath(QStringLiteral("."));
    }
};

} // namespace

QString HomeFolder()
{
    return RunFolder()->path() + QStringLiteral("/home");
}

QString TempFolder()
{
    static int counter = 0;
    const QString path = RunFolder()->path() + QStringLiteral("/tmp%1").arg(++counter);
    QDir().mkpath(path);
    return path;
}

void CopyTree(const QString &from, const QString &to)
{
    // Lists files only, so a subfolder without files is not created in the target.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The rest of the path keeps its leading slash: from "/a" to "/t", "/a/b/c.txt" becomes
        // "/t" + "/b/c.txt".
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so an older target has to go first.
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

void UseShippedData()
{
    CopyTree(QStringLiteral(QV_SOURCE_DIR "/data"), HomeFolder());
}

QString FixturesFolder()
{
    return QStringLiteral(QV_SOURCE_DIR "/tests/fixtures");
}

void WriteSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(size))
        ADD_FAILURE() << "cannot make " << path.toStdString();
}

int RunAllTests(int argc, char *argv[], const TUnitList &units)
{
    // Qt picks its platform when the application is constructed, so this comes first; a platform
    // the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);

    RunFolder() = std::make_unique<QTemporaryDir>();
    const QString root = RunFolder()->path();
    QDir().mkpath(root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/home"));
    // Set before InitialiseUnits, so that whatever a unit reads from these while starting already
    // lies in the run folder.
    qputenv("QVRB_CONFIG_DIR", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("QVRB_HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    qputenv("QVRB_PROGRAM_FILES", QFile::encodeName(root + QStringLiteral("/programfiles")));

    SetModalResponder([](const TModalRequest &request) -> std::optional<int> {
        ADD_FAILURE() << "Unexpected modal \"" << request.Title.toStdString() << "\": " << request.Text.toStdString();
        return mrCancel;
    });

    ::testing::UnitTest::GetInstance()->listeners().Append(new TEmptyStoreListener);
    InitialiseUnits(units);
    const int result = RUN_ALL_TESTS();
    FinaliseUnits();
    // Deletes the folder from disk, so it waits until the units are finalised.
    RunFolder().reset();
    return result;
}

} // namespace qv::test
