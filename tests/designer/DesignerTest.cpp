#include "DesignerTest.h"

#include "QvTestMain.h"
#include "u_Application.h"
#include "u_Registry.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"

#include <QDir>
#include <QFile>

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
    MarkFirstRunDone();
}

void TDesignerTest::TearDown()
{
    {
        const TScopedResponder no([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window.reset();
    }
    SetProgramArguments(std::nullopt);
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

} // namespace qv::test
