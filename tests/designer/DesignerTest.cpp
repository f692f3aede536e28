/*
 * Puts each designer test into the same starting state and takes it down again. SetUp clears what
 * earlier tests left on disk before it loads the shared tables and settings, since these live for
 * the whole process; TearDown destroys the window first and then resets the global state.
 * RunProgram goes another way and lets StartProgram run the window it makes.
 */
#include "DesignerTest.h"

#include "QvTestMain.h"
#include "u_Application.h"
#include "u_ProgramStart.h"
#include "u_Registry.h"
#include "u_ReportContainer.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace qv::test {

void TDesignerTest::SetUp()
{
    QFile::remove(RegistryFilePath(HKEY_CURRENT_USER));
    QDir(HomeFolder()).removeRecursively();
    QDir().mkpath(HomeFolder());
    UseShippedData();
    // The shared tables as the program reads them from its folder: read
    // before the folder held the data, they describe a different schema.
    FinaliseSharedRegistry();
    InitialiseSharedRegistry();
    ResetSettingsToDefaults();
    SetProgramArguments(QStringList());
    // Comes after the store file is removed, which would take the mark with it.
    MarkFirstRunDone();
}

void CopyAsReportFile(const QString &source, const QString &target)
{
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
    QByteArray text = file.readAll();
    const QByteArray byteOrderMark("\xEF\xBB\xBF");
    // Text that already starts with the mark is kept as it is, so this step never doubles it.
    if (!text.startsWith(byteOrderMark))
        text.prepend(byteOrderMark);
    QFile::remove(target);
    SaveReportContainerFile(target, text, QByteArrayLiteral("Test"), QByteArrayLiteral("Copy"), false);
}

void TDesignerTest::TearDown()
{
    {
        const TScopedResponder no([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window.reset();
    }
    SetProgramArguments(std::nullopt);
    // The main window installs the settings' change handlers for the whole
    // program; the next test starts without them, as a program does.
    for (int index = 0; index < SettingCount; ++index)
        SetSettingChangeHandler(index, nullptr);
    // The handlers are gone by now, so going back to the defaults calls none of them.
    ResetSettingsToDefaults();
}

void TDesignerTest::OpenMainWindow()
{
    const TScopedResponder ok([](const TModalRequest &) -> std::optional<int> { return mrOk; });
    Window = CreateForm<TfrmQVReportBuilder>();
    Window->show();
    Window->FirstUpTimer->stop();
}

void TDesignerTest::MarkFirstRunDone()
{
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\"), true));
    registry.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
    registry.CloseKey();
}

int RunProgram(QPointer<TfrmQVReportBuilder> &window)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the program did not end";
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    watchdog.start(60000);
    return StartProgram([&window] {
        auto form = CreateForm<TfrmQVReportBuilder>();
        // Set before release() gives up the window; as a QPointer it turns null by itself once the
        // window is destroyed, so the caller can tell.
        window = form.get();
        return std::unique_ptr<QWidget>(form.release());
    });
}

} // namespace qv::test
