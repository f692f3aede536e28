// The designer's first start on an empty store runs the first-run wizard of
// its program folder; the user goes through the pages and finishes it, and
// the next start runs no wizard.

#include "DazurButton.h"
#include "DesignerTest.h"
#include "FormMain.h"
#include "FormNew.h"
#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "u_ProgramStart.h"
#include "u_Registry.h"
#include "u_Settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;

namespace {

class FirstRunWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(RegistryFilePath(HKEY_CURRENT_USER));
        QDir(test::HomeFolder()).removeRecursively();
        QDir().mkpath(test::HomeFolder());
        test::UseShippedData();
        const QString wizard = test::HomeFolder() + QStringLiteral("/Wizards/FirstRun.crw");
        QFile::remove(wizard);
        ASSERT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/wizards/FirstRun.crw"), wizard));
        ResetSettingsToDefaults();
        SetSetting(siRestoreFiles, false);
        QFile::remove(m_uiLog);
        qputenv("QVRB_UI_LOG", QFile::encodeName(m_uiLog));
    }

    void TearDown() override
    {
        qunsetenv("QVRB_UI_LOG");
        SetProgramArguments(std::nullopt);
        ResetSettingsToDefaults();
    }

    // Starts the program, lets `user` work every wizard window it runs, and
    // leaves through File > Exit once the main window is up.
    int Start(const std::function<void(TfrmWizardTemplate &)> &user)
    {
        SetProgramArguments(QStringList());
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *wizard = qobject_cast<TfrmWizardTemplate *>(request.Dialog)) {
                ++Wizards;
                user(*wizard);
                return wizard->result();
            }
            if (qobject_cast<TfrmNew *>(request.Dialog))
                return mrCancel;
            Shown << request.Text;
            return mrOk;
        });
        QPointer<TfrmQVReportBuilder> window;
        QTimer driver;
        driver.setInterval(50);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (window && window->isVisible() && ModalDepth() == 0) {
                driver.stop();
                window->Action(QStringLiteral("acExit"))->trigger();
            }
        });
        driver.start();
        return test::RunProgram(window);
    }

    QStringList UiLog() const
    {
        QFile log(m_uiLog);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }

    int Wizards = 0;
    QStringList Shown;

private:
    const QString m_uiLog = test::TempFolder() + QStringLiteral("/first-run-ui.log");
};

QString PageOf(const TfrmWizardTemplate &wizard)
{
    return wizard.nbWizard->currentWidget()->objectName();
}

} // namespace

TEST_F(FirstRunWizard, RunsOnTheFirstStartOnlyAndFinishesWithoutAnError)
{
    QString log;
    int result = -1;
    const int code = Start([&](TfrmWizardTemplate &wizard) {
        wizard.show();
        // Page 0's caption stands over the wizard's name.
        EXPECT_EQ(wizard.windowTitle(), QLatin1String("Welcome"));
        EXPECT_EQ(PageOf(wizard), QLatin1String("Welcome"));
        // Next waits for a name.
        EXPECT_FALSE(wizard.btnWizardNavNext->isEnabled());
        auto *author = qobject_cast<QLineEdit *>(wizard.FindWizardControl(QStringLiteral("AUTHOR")));
        auto *tips = qobject_cast<QCheckBox *>(wizard.FindWizardControl(QStringLiteral("TIPS")));
        ASSERT_TRUE(author && tips);
        EXPECT_EQ(qobject_cast<QLabel *>(wizard.FindWizardControl(QStringLiteral("NAMELABEL")))->buddy(), author);
        QTest::keyClicks(author, QStringLiteral("Ada"));
        EXPECT_TRUE(wizard.btnWizardNavNext->isEnabled());
        EXPECT_TRUE(wizard.btnWizardNavNext->isDefault());
        QTest::mouseClick(tips, Qt::LeftButton, Qt::NoModifier, QPoint(5, tips->height() / 2));
        EXPECT_TRUE(tips->isChecked());

        QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);
        EXPECT_EQ(PageOf(wizard), QLatin1String("Settings"));
        EXPECT_EQ(wizard.windowTitle(), QLatin1String("Units and server"));
        QTest::mouseClick(wizard.btnWizardNavPrevious, Qt::LeftButton);
        EXPECT_EQ(PageOf(wizard), QLatin1String("Welcome"));
        QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);
        QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);
        EXPECT_EQ(PageOf(wizard), QLatin1String("Review"));
        EXPECT_EQ(qobject_cast<QLabel *>(wizard.FindWizardControl(QStringLiteral("SUMMARY")))->text(),
                  QLatin1String("Ready for Ada, with tips."));
        EXPECT_TRUE(wizard.btnWizardNavOK->isDefault());
        QTest::mouseClick(wizard.btnWizardNavOK, Qt::LeftButton);
        result = wizard.result();
        log = wizard.ScriptVariables.ValidateText;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Wizards, 1);
    EXPECT_EQ(result, int(mrOk));
    EXPECT_EQ(log, QLatin1String("settings;back;settings;finished;end;"));
    // Nothing but the wizard and the gallery came up: no error.
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    const QStringList uiLog = UiLog();
    EXPECT_EQ(uiLog.filter(QRegularExpression(QStringLiteral("^Welcome\t"))).size(), 1)
        << uiLog.join('\n').toStdString();
    for (const QString &line : uiLog)
        EXPECT_FALSE(line.contains(QLatin1String("copy, please")) || line.contains(QLatin1String("Error")))
            << line.toStdString();

    const int again = Start([](TfrmWizardTemplate &) { ADD_FAILURE() << "a second start ran the wizard"; });
    EXPECT_EQ(again, 0);
    EXPECT_EQ(Wizards, 1);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
}
