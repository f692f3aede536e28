// The designer's first start on an empty store runs the first-run wizard of
// its program folder; the user goes through the pages and finishes it, and
// the next start runs no wizard. The shipped first-run dialog stores the
// settings the user chose.

#include "DazurButton.h"
#include "DesignerTest.h"
#include "FormConfigureXJPVX.h"
#include "FormMain.h"
#include "FormNew.h"
#include "FormWizardTemplate.h"
#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "u_MeasurementUnit.h"
#include "u_ProgramStart.h"
#include "u_Registry.h"
#include "u_Settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Holds the state that the tests share. Start() runs the whole program inside the test and answers
// its dialogs. The counters and lists below keep growing over several calls of Start() in one
// test, so a second start is judged by what it adds.
class FirstRunWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store file and the home folder go before anything is written, so the program finds
        // neither settings nor files of an earlier test.
        QFile::remove(RegistryFilePath(HKEY_CURRENT_USER));
        QDir(test::HomeFolder()).removeRecursively();
        QDir().mkpath(test::HomeFolder());
        test::UseShippedData();
        const QString wizard = test::HomeFolder() + QStringLiteral("/Wizards/FirstRun.crw");
        // QFile::copy() does not overwrite an existing file, so a first-run wizard among the
        // shipped data has to go before the fixture takes its name.
        QFile::remove(wizard);
        ASSERT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/wizards/FirstRun.crw"), wizard));
        ResetSettingsToDefaults();
        SetSetting(siRestoreFiles, false);
        // The log has the same path in each test of this fixture. A leftover file would add its
        // lines to the ones counted here.
        QFile::remove(m_uiLog);
        // The variable belongs to the process and outlives the test, so TearDown() takes it back.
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
        // An empty list is a start without arguments. It differs from the std::nullopt of
        // TearDown(), which takes the override away.
        SetProgramArguments(QStringList());
        // The responder stays in place until RunProgram() returns. A click made by `user` can open
        // another dialog, which comes back to this same lambda while the wizard's call is still
        // running; that is how OtherDialog gets its turn. The order of the cases matters, as the
        // last one takes whatever is left and records its text.
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *wizard = qobject_cast<TfrmWizardTemplate *>(request.Dialog)) {
                ++Wizards;
                user(*wizard);
                // The program gets the result that the clicked wizard button set. A failed ASSERT
                // in `user` leaves just that callback, so the run still goes on from here.
                return wizard->result();
            }
            if (qobject_cast<TfrmNew *>(request.Dialog))
                return mrCancel;
            // Both an unset OtherDialog and one that returns std::nullopt fall through to the
            // default below.
            if (OtherDialog)
                if (const std::optional<int> answer = OtherDialog(request))
                    return answer;
            Shown << request.Text;
            return mrOk;
        });
        // The timer's lambda reads this pointer by reference. It is null before the window exists
        // and again once the window is destroyed, so it is tested on each tick.
        QPointer<TfrmQVReportBuilder> window;
        QTimer driver;
        driver.setInterval(50);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // The timer also fires in the event loops of modal dialogs. Waiting for depth 0 keeps
            // the exit from being triggered underneath an open dialog.
            if (window && window->isVisible() && ModalDepth() == 0) {
                // Stopped before the exit is triggered, since events handled during the close
                // could otherwise bring another tick and a second exit.
                driver.stop();
                // Read before the exit, so values that are written while the program closes cannot
                // pass for values the wizard stored. Another Start() overwrites the entries.
                for (const char *name : kFirstRunAnswers)
                    StoredBeforeExit[QLatin1String(name)] = Stored(name);
                window->Action(QStringLiteral("acExit"))->trigger();
            }
        });
        driver.start();
        return test::RunProgram(window);
    }

    QStringList UiLog() const
    {
        // A log that cannot be opened reads as an empty list, and skipping empty parts drops the
        // piece after the last line break.
        QFile log(m_uiLog);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }

    // The stored value of that name, as text; "<none>" when missing.
    static QString Stored(const char *name)
    {
        // Opens the store anew for each read instead of asking GetSetting(), so the tests see what
        // was written and not what the program holds in memory.
        TRegistry registry(HKEY_CURRENT_USER);
        if (!registry.OpenKeyReadOnly(SettingsRegistryKey()) || !registry.ValueExists(QLatin1String(name)))
            return QStringLiteral("<none>");
        const QString value = QLatin1String(name);
        // Integers become decimal text, so numbers and strings can be compared in one map: a
        // stored 283 reads as "283".
        return registry.GetDataType(value) == TRegDataType::rdInteger ? QString::number(registry.ReadInteger(value))
                                                                      : registry.ReadString(value);
    }

    // Counts over all starts of a test. A value still at 1 after the second start shows that no
    // further wizard ran.
    int Wizards = 0;
    // What the store holds of the first-run answers once the main window is
    // up, before the exit.
    static constexpr const char *kFirstRunAnswers[] = {"DidFirstRunWizard", "UnitsOfMeasurement", "DefaultPVXServer",
                                                       "LocalWebRoot",      "WWWWebRoot",         "DefaultPageHeight",
                                                       "DefaultPageWidth"};
    QMap<QString, QString> StoredBeforeExit;
    QStringList Shown;
    // Answers a dialog other than a wizard or the gallery; no answer leaves
    // it to the default (OK, its text kept in Shown).
    std::function<std::optional<int>(const TModalRequest &)> OtherDialog;

private:
    const QString m_uiLog = test::TempFolder() + QStringLiteral("/first-run-ui.log");
};

QString PageOf(const TfrmWizardTemplate &wizard)
{
    // The object name of a page is the name of its section in the wizard file, not its caption:
    // the page "Settings" has the caption "Units and server". The wizard must have a current page.
    return wizard.nbWizard->currentWidget()->objectName();
}

} // namespace

TEST_F(FirstRunWizard, RunsOnTheFirstStartOnlyAndFinishesWithoutAnError)
{
    QString log;
    // Filled in by the callback and checked after the run, when the wizard is no longer at hand.
    // The -1 remains if an ASSERT ends the callback early.
    int result = -1;
    const int code = Start([&](TfrmWizardTemplate &wizard) {
        // The responder stands in for the dialog's own loop, so the callback shows the window
        // itself. Visibility and the default button mean little on a hidden window.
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
        // Clicks 5 pixels from the left edge, where the box is drawn. The middle of a check box
        // that is wider than its text would miss it.
        QTest::mouseClick(tips, Qt::LeftButton, Qt::NoModifier, QPoint(5, tips->height() / 2));
        EXPECT_TRUE(tips->isChecked());

        QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);
        EXPECT_EQ(PageOf(wizard), QLatin1String("Settings"));
        EXPECT_EQ(wizard.windowTitle(), QLatin1String("Units and server"));
        // Going back and forth once makes the page scripts run again, which the text checked after
        // the run records step by step.
        QTest::mouseClick(wizard.btnWizardNavPrevious, Qt::LeftButton);
        EXPECT_EQ(PageOf(wizard), QLatin1String("Welcome"));
        QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);
        // The first of the two clicks leads to Settings again, this one on to Review.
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
    // The trace of the walk: Next gives "settings", Previous "back", the second Next "settings"
    // again, and OK gives "finished" and "end". A script that ran twice or not at all would change
    // the text.
    EXPECT_EQ(log, QLatin1String("settings;back;settings;finished;end;"));
    // Nothing but the wizard and the gallery came up: no error.
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    const QStringList uiLog = UiLog();
    // The tab after the caption keeps longer texts that merely begin with "Welcome" out of the
    // count.
    EXPECT_EQ(uiLog.filter(QRegularExpression(QStringLiteral("^Welcome\t"))).size(), 1)
        << uiLog.join('\n').toStdString();
    for (const QString &line : uiLog)
        EXPECT_FALSE(line.contains(QLatin1String("copy, please")) || line.contains(QLatin1String("Error")))
            << line.toStdString();

    // Runs on the store the first start left behind, as SetUp() is not called in between.
    const int again = Start([](TfrmWizardTemplate &) { ADD_FAILURE() << "a second start ran the wizard"; });
    EXPECT_EQ(again, 0);
    EXPECT_EQ(Wizards, 1);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
}

namespace {

// The program folder with the shipped first-run dialog.
class FirstRunSettings : public FirstRunWizard
{
protected:
    void SetUp() override
    {
        FirstRunWizard::SetUp();
        // The base class has put the fixture wizard in place; laying out the shipped data a second
        // time brings back the shipped dialog. The order of the two calls therefore matters.
        test::UseShippedData();
        GlobalMeasurementUnit = muInches;
    }
    void TearDown() override
    {
        // The unit is a global that outlasts the program run, so it is put back for whatever test
        // comes next.
        GlobalMeasurementUnit = muInches;
        FirstRunWizard::TearDown();
    }

    // Picks centimetres, types both web roots and the page size in the
    // unit shown (centimetres), and, with a server, adds a profile for it.
    void Answer(TfrmWizardTemplate &wizard, const test::TPVXTestServer *server)
    {
        wizard.show();
        EXPECT_EQ(wizard.windowTitle(), QLatin1String("Welcome to Quavindrel Report Builder"));
        auto *units = qobject_cast<QComboBox *>(wizard.FindWizardControl(QStringLiteral("UNITS")));
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->currentIndex(), 0);
        // The unit is chosen before the sizes are typed, because a number without a unit is read
        // in the unit shown.
        units->setCurrentIndex(1);
        if (server) {
            // Has to be set before the button is clicked: the profile dialog opens and is answered
            // within that click. The lambda keeps the pointer, so the server must live as long as
            // the program runs.
            OtherDialog = [server](const TModalRequest &request) -> std::optional<int> {
                auto *profile = qobject_cast<TfrmConfigureXJPVX *>(request.Dialog);
                if (!profile)
                    return std::nullopt;
                profile->edDescription->setText(QStringLiteral("Loopback"));
                profile->edHostName->setText(QStringLiteral("127.0.0.1"));
                profile->edPort->setText(QString::number(server->Port()));
                profile->btnOK->click();
                return profile->result();
            };
            TDazurBitBtn *add = nullptr;
            for (TDazurBitBtn *button : wizard.findChildren<TDazurBitBtn *>())
                if (button->toolTip() == QLatin1String("Add PVX Server"))
                    add = button;
            ASSERT_NE(add, nullptr);
            QTest::mouseClick(add, Qt::LeftButton);
        }
        const std::pair<const char *, const char *> typed[] = {{"LOCALWEBROOT", "/srv/reports"},
                                                               {"WEBROOTURL", "http://127.0.0.1/reports"},
                                                               {"PAGEHEIGHT", "10"},
                                                               {"PAGEWIDTH", "7"}};
        for (const auto &[name, text] : typed) {
            auto *edit = qobject_cast<QLineEdit *>(wizard.FindWizardControl(QLatin1String(name)));
            ASSERT_NE(edit, nullptr) << name;
            // The page size fields already hold a text such as "29.7039 cm"; selecting it makes
            // the typed text replace it.
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(text));
        }
    }
};

} // namespace

TEST_F(FirstRunSettings, OKStoresTheChosenSettingsAndTheNextStartAsksNothing)
{
    test::TPVXTestServer server;
    const int code = Start([&](TfrmWizardTemplate &wizard) {
        Answer(wizard, &server);
        auto *servers = wizard.FindWizardControl(QStringLiteral("SERVER"));
        ASSERT_NE(servers, nullptr);
        // Read as a property, so the test does not depend on the class of the control.
        EXPECT_EQ(servers->property("currentText").toString(), QLatin1String("Loopback"));
        const QWidget *hint = wizard.FindWizardControl(QStringLiteral("SERVERHINT"));
        ASSERT_NE(hint, nullptr);
        EXPECT_FALSE(hint->isVisible());
        QTest::mouseClick(wizard.btnWizardNavOK, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), int(mrOk));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Wizards, 1);
    // An empty list also shows that the profile dialog was answered by OtherDialog and not by the
    // default.
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    // Stored as soon as the wizard was finished, before the window closes,
    // and still so after the exit.
    const QMap<QString, QString> answers{{QStringLiteral("DidFirstRunWizard"), QStringLiteral("1")},
                                         {QStringLiteral("UnitsOfMeasurement"), QStringLiteral("1")},
                                         {QStringLiteral("DefaultPVXServer"), QStringLiteral("Loopback")},
                                         {QStringLiteral("LocalWebRoot"), QStringLiteral("/srv/reports/")},
                                         {QStringLiteral("WWWWebRoot"), QStringLiteral("http://127.0.0.1/reports/")},
                                         {QStringLiteral("DefaultPageHeight"), QStringLiteral("283")},
                                         {QStringLiteral("DefaultPageWidth"), QStringLiteral("198")}};
    // The web roots gain a closing slash, and the sizes are stored in whole points: 10 cm / 2.54 *
    // 72 is 283.46, stored as 283, and 7 cm gives 198.43, stored as 198.
    EXPECT_EQ(StoredBeforeExit, answers);
    for (const char *name : kFirstRunAnswers)
        EXPECT_EQ(Stored(name), answers.value(QLatin1String(name))) << name;

    EXPECT_EQ(Start([](TfrmWizardTemplate &) { ADD_FAILURE() << "a second start ran the wizard"; }), 0);
    EXPECT_EQ(Wizards, 1);
}

TEST_F(FirstRunSettings, ThePageSizeFollowsTheChosenUnitAndKeepsItsPoints)
{
    const int code = Start([&](TfrmWizardTemplate &wizard) {
        wizard.show();
        auto *units = qobject_cast<QComboBox *>(wizard.FindWizardControl(QStringLiteral("UNITS")));
        auto *height = qobject_cast<QLineEdit *>(wizard.FindWizardControl(QStringLiteral("PAGEHEIGHT")));
        auto *width = qobject_cast<QLineEdit *>(wizard.FindWizardControl(QStringLiteral("PAGEWIDTH")));
        ASSERT_TRUE(units && height && width);
        // The same 842 points in three units: 842 / 72 is 11.6944 in, times 2.54 is 29.7039 cm.
        // Coming back to centimetres after pixels must give the same text, so switching adds no
        // rounding error.
        const std::pair<int, const char *> shown[] = {
            {0, "11.6944 in"}, {1, "29.7039 cm"}, {2, "842 px"}, {1, "29.7039 cm"}};
        for (const auto &[unit, text] : shown) {
            units->setCurrentIndex(unit);
            EXPECT_EQ(height->text(), QLatin1String(text)) << unit;
        }
        EXPECT_EQ(width->text(), QLatin1String("20.9903 cm"));
        QTest::mouseClick(wizard.btnWizardNavOK, Qt::LeftButton);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(Stored("UnitsOfMeasurement"), QLatin1String("1"));
    // The shown 29.7039 cm is 842.0003 points and 20.9903 cm is 595.0006, so the four decimals are
    // enough to get the whole points back.
    EXPECT_EQ(Stored("DefaultPageHeight"), QLatin1String("842"));
    EXPECT_EQ(Stored("DefaultPageWidth"), QLatin1String("595"));
}

TEST_F(FirstRunSettings, ADefaultServerWithoutAProfileIsExplainedAndKept)
{
    const int code = Start([&](TfrmWizardTemplate &wizard) {
        wizard.show();
        auto *hint = qobject_cast<QLabel *>(wizard.FindWizardControl(QStringLiteral("SERVERHINT")));
        ASSERT_NE(hint, nullptr);
        // The counterpart of the test with a profile, where the hint is hidden. isVisible() is
        // true only while the window is shown too.
        EXPECT_TRUE(hint->isVisible());
        EXPECT_TRUE(hint->text().contains(QLatin1String("\"localhost\""))) << hint->text().toStdString();
        QTest::mouseClick(wizard.btnWizardNavOK, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), int(mrOk));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(Stored("DefaultPVXServer"), QLatin1String("localhost"));
}

TEST_F(FirstRunSettings, CancelStoresNoneOfTheChoices)
{
    const int code = Start([&](TfrmWizardTemplate &wizard) {
        // Without a server no profile dialog opens; the unit, web roots and page size are still
        // changed, so there is something for Cancel to discard.
        Answer(wizard, nullptr);
        QTest::mouseClick(wizard.btnWizardNavCancel, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), int(mrCancel));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Wizards, 1);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(Stored("UnitsOfMeasurement"), QLatin1String("0"));
    // After the reset GetSetting() supplies the expected defaults, so they need not be repeated
    // here as literals.
    ResetSettingsToDefaults();
    const std::pair<const char *, int> defaults[] = {{"DefaultPVXServer", siDefaultPVXServer},
                                                     {"LocalWebRoot", siLocalWebRoot},
                                                     {"WWWWebRoot", siWWWWebRoot},
                                                     {"DefaultPageHeight", siDefaultPageHeight},
                                                     {"DefaultPageWidth", siDefaultPageWidth}};
    // Compared as std::string, which gtest prints as readable text when the values differ.
    for (const auto &[name, setting] : defaults)
        EXPECT_EQ(Stored(name).toStdString(), GetSetting(setting).toString().toStdString()) << name;
}
