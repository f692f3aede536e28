// The whole program on a settings store it cannot read: it starts with its
// defaults, says once which file and why, keeps working and writes nothing
// to that store.

#include "ProgramRunTest.h"
#include "u_Paths.h"
#include "u_ReportBand.h"
#include "u_Registry.h"
#include "u_SharedRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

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
