// The small dialogs of the query builder: the server and data-source
// replacements for a stored query and the query tag's options.

#include "CorbentServerCombo.h"
#include "FormAlternatePVXServer.h"
#include "FormQueryOptions.h"
#include "ServerFixture.h"
#include "u_QueryBuilderServices.h"
#include "u_QueryFunction.h"
#include "u_QueryOptions.h"
#include "u_Settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace qv;
using namespace qv::test;

namespace {

// Drives the modal dialogs for replacing a server, replacing a data source and editing query
// options, with code standing in for the user. Each test installs a handler first; the dialog call
// then runs it with the open form, where it reads or changes widgets and returns the modal result.
// Values the handler captures by reference are therefore checked after the call returns. The
// server tests share the profiles and default server set up here, plus the inherited db and the
// list of shown texts. The options test works on the single QueryOptions() object instead.
class AlternateServerTest : public LoopbackServerTest
{
protected:
    AlternateServerTest()
    {
        AddProfile(QStringLiteral("Alpha"));
        AddProfile(QStringLiteral("Beta"));
        // A profile from the site file can be edited but not deleted, which the button test relies
        // on.
        AddProfile(QStringLiteral("Site"), soSiteFile);
        // Beta is not the first profile added, so falling back to the default cannot be mistaken
        // for picking the first entry.
        SetSetting(siDefaultPVXServer, QStringLiteral("Beta"));
    }
    // Puts back the setting's built-in default, not the value it had before the test, so Beta does
    // not carry over into later tests.
    ~AlternateServerTest() override { SetSetting(siDefaultPVXServer, GetSettingDefault(siDefaultPVXServer)); }
};

struct TServerChoice
{
    // True to configure the default server, false to replace the missing server of a report. It
    // decides the title, the note and whether the default is used as a fallback.
    bool Configure;
    const char *Given;
    const char *Selected; // what the dialog shows first
    const char *Note;     // a part of its note
};

TEST_F(AlternateServerTest, StartsFromTheGivenOrTheDefaultServer)
{
    // "alpha" finds the profile despite its case and comes back spelled "Alpha". The unknown
    // "Gone" selects nothing when configuring, but otherwise falls back to the default Beta, and
    // the note names the missing server.
    const TServerChoice cases[] = {
        {true, "alpha", "Alpha", "Select your default PVX Server below."},
        {true, "", "", "Select your default PVX Server below."},
        {true, "Gone", "", "Select your default PVX Server below."},
        {false, "Gone", "Beta", "originally used with this report (Gone) cannot be found"},
    };
    for (const TServerChoice &c : cases) {
        QString selected;
        QString title;
        Answer([&](const TModalRequest &request) -> std::optional<int> {
            auto &form = dynamic_cast<TfrmAlternatePVXServer &>(*request.Dialog);
            selected = form.dxDBServerCombo->CurrentServer();
            title = form.windowTitle();
            EXPECT_TRUE(form.lblNote->text().contains(QLatin1String(c.Note))) << form.lblNote->text().toStdString();
            // Accepting without touching a widget returns the initial selection, so the name must
            // equal Selected afterwards. With nothing selected OK still succeeds and "Gone"
            // becomes empty.
            return mrOk;
        });
        QString name = QString::fromLatin1(c.Given);
        EXPECT_TRUE(ShowAlternateServerDialog(name, c.Configure));
        EXPECT_EQ(selected, QLatin1String(c.Selected)) << c.Given;
        EXPECT_EQ(name, QLatin1String(c.Selected)) << c.Given;
        EXPECT_EQ(title, c.Configure ? QLatin1String("Configure PVX Servers") : QLatin1String("Alternate PVX Server"));
    }
}

TEST_F(AlternateServerTest, CancelKeepsTheNameAndTheButtonsFollowTheProfile)
{
    std::map<QString, std::pair<bool, bool>> buttons; // edit, delete by profile
    Answer([&](const TModalRequest &request) -> std::optional<int> {
        auto &form = dynamic_cast<TfrmAlternatePVXServer &>(*request.Dialog);
        for (const char *name : {"Alpha", "Site", ""}) {
            form.dxDBServerCombo->setCurrentIndex(form.dxDBServerCombo->findText(QLatin1String(name)));
            // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal
            // is sent by hand to let the dialog react as it would to a click.
            Q_EMIT form.dxDBServerCombo->activated(form.dxDBServerCombo->currentIndex());
            buttons[QLatin1String(name)] = {form.btnEditPVX->isEnabled(), form.btnDeletePVX->isEnabled()};
        }
        return mrCancel;
    });
    QString name = QStringLiteral("Gone");
    EXPECT_FALSE(ShowAlternateServerDialog(name, false));
    EXPECT_EQ(name, QStringLiteral("Gone"));
    EXPECT_EQ(buttons[QStringLiteral("Alpha")], std::make_pair(true, true));
    EXPECT_EQ(buttons[QStringLiteral("Site")], std::make_pair(true, false));
    EXPECT_EQ(buttons[QString()], std::make_pair(false, false));
}

TEST_F(AlternateServerTest, DataSourcesOfAProfileNamedInAnyScript)
{
    // Added in the reverse of the expected order, so the check on the list also shows that it is
    // sorted: Archive at 0, Продажи at 1.
    db.AddDataSource(QStringLiteral("Продажи"));
    db.AddDataSource(QStringLiteral("Archive"));
    AddProfile(QStringLiteral("Сервер"));
    QStringList listed;
    Answer([&](const TModalRequest &request) -> std::optional<int> {
        auto &form = dynamic_cast<TfrmAlternateDSN &>(*request.Dialog);
        for (int i = 0; i < form.cbSelectedDataSource->count(); ++i)
            listed << form.cbSelectedDataSource->itemText(i);
        form.cbSelectedDataSource->setCurrentIndex(1);
        form.btnOK->click();
        // Passes on what the form's own OK handling decided. If the click did not accept the form,
        // the call ends as cancelled and the assertion below fails.
        return form.result() == mrOk ? mrOk : mrCancel;
    });
    QString serverName = QStringLiteral("Сервер");
    QString dataSource = QStringLiteral("Old");
    std::shared_ptr<TServerRecord> profile;
    ASSERT_TRUE(ShowAlternateDatasourceDialog(serverName, dataSource, profile));
    EXPECT_EQ(listed, QStringList({QStringLiteral("Archive"), QStringLiteral("Продажи")}));
    EXPECT_EQ(dataSource, QStringLiteral("Продажи"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->Name, QStringLiteral("Сервер"));
    EXPECT_TRUE(shown.front().contains(QLatin1String("(Old) cannot be found")));
}

TEST_F(AlternateServerTest, AnotherProfileRefillsTheListAndKeepsTheChosenName)
{
    db.AddDataSource(QStringLiteral("Shared"));
    db.AddDataSource(QStringLiteral("Only"));
    // The second profile's server lists one of the two.
    TPVXTestServer otherServer;
    otherServer.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
    // Declared after otherServer, which it works on, so it is destroyed first.
    TSqliteDBFuncs otherDb(otherServer);
    otherDb.AddDataSource(QStringLiteral("Shared"));
    // The port is what sends this profile to the second server; the other profiles keep the
    // fixture's.
    AddProfile(QStringLiteral("Other"))->Port = otherServer.Port();

    QStringList afterSwitch;
    QString kept;
    Answer([&](const TModalRequest &request) -> std::optional<int> {
        auto &form = dynamic_cast<TfrmAlternateDSN &>(*request.Dialog);
        // Chosen by name because its position changes: Shared comes after Only in the first list
        // but is the sole entry, at 0, after the switch. Keeping the index would lose it.
        form.cbSelectedDataSource->setCurrentIndex(form.cbSelectedDataSource->findText(QStringLiteral("Shared")));
        form.dxDBServerCombo->setCurrentIndex(form.dxDBServerCombo->findText(QStringLiteral("Other")));
        Q_EMIT form.dxDBServerCombo->activated(form.dxDBServerCombo->currentIndex());
        for (int i = 0; i < form.cbSelectedDataSource->count(); ++i)
            afterSwitch << form.cbSelectedDataSource->itemText(i);
        kept = form.cbSelectedDataSource->currentText();
        return mrCancel;
    });
    QString serverName = QStringLiteral("Alpha");
    QString dataSource;
    std::shared_ptr<TServerRecord> profile;
    EXPECT_FALSE(ShowAlternateDatasourceDialog(serverName, dataSource, profile));
    EXPECT_EQ(afterSwitch, QStringList{QStringLiteral("Shared")});
    EXPECT_EQ(kept, QStringLiteral("Shared"));
    // The switch to Other happened only inside the dialog, so cancelling leaves the caller's name
    // alone.
    EXPECT_EQ(serverName, QStringLiteral("Alpha"));
}

TEST_F(AlternateServerTest, OkWithoutADataSourceAsksFirst)
{
    for (const int answer : {mrNo, mrYes}) {
        shown.clear();
        bool closed = false;
        // Runs twice per round: for the dialog, then nested inside btnOK->click() for the
        // question. The question must be recognised by its text before the cast, which would throw
        // for anything but the data source form.
        Answer([&](const TModalRequest &request) -> std::optional<int> {
            if (request.Text.contains(QLatin1String("You have not selected a datasource")))
                return answer;
            auto &form = dynamic_cast<TfrmAlternateDSN &>(*request.Dialog);
            form.cbSelectedDataSource->setCurrentIndex(-1);
            form.btnOK->click();
            closed = form.result() == mrOk;
            return closed ? mrOk : mrCancel;
        });
        QString serverName = QStringLiteral("Alpha");
        QString dataSource = QStringLiteral("Gone");
        std::shared_ptr<TServerRecord> profile;
        EXPECT_EQ(ShowAlternateDatasourceDialog(serverName, dataSource, profile), answer == mrYes);
        EXPECT_EQ(closed, answer == mrYes);
        // One text for the dialog and one for the question, in that order. Clearing the list at
        // the start of each round keeps this count right.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[1].contains(QLatin1String("correctly.\n\nAre you sure")));
        if (answer == mrYes) {
            // Yes accepts the empty choice, so the old name "Gone" is overwritten rather than
            // kept.
            EXPECT_EQ(dataSource, QString());
            EXPECT_EQ(serverName, QStringLiteral("Alpha"));
        }
    }
}

TEST_F(AlternateServerTest, AFailedDataSourceListIsReportedAndLeavesTheBoxEmpty)
{
    db.SetOverride(QStringLiteral("DSNINFO"), TPVXTestReply::Bytes("-1:Broken catalogue"));
    // Starts at -1 so that a dialog that never opened is not mistaken for one with an empty box.
    int items = -1;
    Answer([&](const TModalRequest &request) -> std::optional<int> {
        // The pointer form of the cast gives null for the error message, which also passes through
        // this handler and is simply dismissed.
        if (auto *form = dynamic_cast<TfrmAlternateDSN *>(request.Dialog))
            items = form->cbSelectedDataSource->count();
        return mrCancel;
    });
    QString serverName = QStringLiteral("Alpha");
    QString dataSource;
    std::shared_ptr<TServerRecord> profile;
    EXPECT_FALSE(ShowAlternateDatasourceDialog(serverName, dataSource, profile));
    EXPECT_EQ(items, 0);
    // Stops the test here if nothing was shown, since front() on an empty list is undefined.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.front().contains(QLatin1String("Broken catalogue"))) << shown.front().toStdString();
}

class QueryOptionsDialogTest : public ::testing::Test
{
protected:
    // The options outlive a single test, so they are reset both before and after it.
    QueryOptionsDialogTest() { ResetQueryOptions(); }
    ~QueryOptionsDialogTest() override { ResetQueryOptions(); }
};

TEST_F(QueryOptionsDialogTest, OkStoresEveryEditorAndCancelNothing)
{
    QueryOptions().MaxRows = 50;
    int shownMaxRows = 0;
    // Cancel has to come first. The second round then still shows 50, which proves that the 100
    // typed in the first was dropped; after an OK it would show 100.
    for (const int answer : {mrCancel, mrOk}) {
        const TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &form = dynamic_cast<TfrmQueryOptions &>(*request.Dialog);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("QV Query Options"));
            shownMaxRows = form.seMaxRows->value();
            form.edUserName->setText(QStringLiteral("amy"));
            form.edPassword->setText(QStringLiteral("pw"));
            form.seMaxRows->setValue(100);
            form.seBlockFactor->setValue(7);
            form.seTimeout->setValue(0);
            form.seHours->setValue(2);
            form.edCachedAfter->setText(QStringLiteral("01/02/2004"));
            return answer;
        });
        EXPECT_EQ(EditQueryOptions(), answer == mrOk);
        EXPECT_EQ(shownMaxRows, 50);
    }
    const TQueryOptions &options = QueryOptions();
    EXPECT_EQ(options.UserName, QStringLiteral("amy"));
    EXPECT_EQ(options.MaxRows, 100);
    EXPECT_EQ(options.BlockFactor, 7);
    EXPECT_EQ(options.Timeout, 0);
    EXPECT_EQ(options.Hours, 2);
    EXPECT_EQ(options.CachedAfter, QStringLiteral("01/02/2004"));
    // The 2 hours land in the second place of CreateTimeSpan, and a timeout of 0 is still written
    // out instead of being treated as unset.
    EXPECT_EQ(QueryOptionAttributes(options),
              QStringLiteral(" username=\"amy\" password=\"pw\" MaxRows=\"100\" BlockFactor=\"7\" Timeout=\"0\" "
                             "cachedafter=\"01/02/2004\" cachedwithin=\"#CreateTimeSpan(0,2,0,0)#\""));
}

} // namespace
