// The server profile dialog and the server combo box.

#include "CorbentServerCombo.h"
#include "FormConfigureXJPVX.h"
#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "u_Beep.h"
#include "u_CorePVX.h"
#include "u_Paths.h"
#include "u_Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::TPVXTestReply;
using qv::test::TPVXTestServer;

namespace {

// Fills the dialog as a user would, then presses a button.
using TDialogAction = std::function<void(TfrmConfigureXJPVX &)>;

// Runs the real dialogs with no user present. A test puts its input into m_action and then calls
// the function that opens a dialog; m_responder catches the modal request, runs the action on the
// form and hands back the result the form ended with. Message boxes raised meanwhile go through
// the same responder, which records their text, so a test can compare both the outcome and what
// the user would have been told.
class ServerProfileDialogTest : public ::testing::Test
{
protected:
    // The cleanup runs on both sides of a test: before it, so that leftovers of an aborted run
    // cannot change the result, and after it, so that nothing is left for other fixtures.
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    // Profiles live in two places, the process's list and the registry. ClearAll empties only the
    // list, which is what lets ARenameAfterAReloadLeavesOneKey reload from the registry after it,
    // so the stored keys have to be deleted separately.
    static void Clean()
    {
        ServerRecordManager()->ClearAll();
        TRegistry registry;
        registry.DeleteKey(RemoteServersRegistryKey());
        QDir(ProgramFilesFolder()).removeRecursively();
    }

    // A key that cannot be opened, as when no profile was ever saved, gives an empty list, so
    // tests can use isEmpty() to prove that nothing was stored.
    static QStringList RegistryKeys()
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(RemoteServersRegistryKey()))
            return {};
        return registry.GetKeyNames();
    }

    // A saved registry profile of the process's list.
    static std::shared_ptr<TServerRecord> AddProfile(const QString &name, const QString &host = QStringLiteral("h"))
    {
        // The fields are set before SaveProfile because that call is what writes them to the
        // registry. The returned pointer shares the manager's own record, so a test that edits it
        // in place changes the process's list too.
        TServerRecordManager &manager = *ServerRecordManager();
        const int index = manager.Add();
        const std::shared_ptr<TServerRecord> record = manager.GetRecord(index);
        record->Name = name;
        record->Host = host;
        record->Port = 8500;
        manager.SaveProfile(index);
        return record;
    }

    static void Type(QLineEdit *edit, const QString &text) { edit->setText(text); }

    // The names of the registry profiles a later start finds: the store
    // file read afresh.
    static QStringList ProfilesOfTheNextStart()
    {
        // The file is replaced by a new one with the same bytes, so its content does not change. A
        // separate manager then loads it, which means the names come from storage and not from the
        // list the test has been filling. If the file cannot be opened the result is empty and
        // nothing is removed.
        const QString path = RegistryFilePath(HKEY_CURRENT_USER);
        QFile stored(path);
        if (!stored.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = stored.readAll();
        stored.close();
        QFile::remove(path);
        QFile again(path);
        // Opening and writing happen inside the check, so a failed open or a short write fails the
        // test here and does not show up later as a missing profile.
        EXPECT_TRUE(again.open(QIODevice::WriteOnly) && again.write(bytes) == bytes.size());
        again.close();
        TServerRecordManager next;
        next.LoadProfiles();
        QStringList names;
        for (int i = 0; i < next.Count(); ++i)
            names << next.GetRecord(i)->Name;
        next.ClearAll();
        return names;
    }

    // The dialog's OK pressed: its result, or none while it stays open.
    static std::optional<int> Result(QDialog &dialog)
    {
        // A result of 0 counts as still open. That holds only because the responder sets the
        // result to 0 before it runs the action, so a value from an earlier run cannot pass for a
        // button press.
        return dialog.isVisible() || dialog.result() == 0 ? std::nullopt : std::optional<int>(dialog.result());
    }

    // Unless a test replaces it, the dialog is accepted just as it was loaded.
    TDialogAction m_action = [](TfrmConfigureXJPVX &form) { form.btnOK->click(); };
    // Given to every message box, so a test that needs a confirmation to succeed has to set mrYes
    // first.
    int m_messageAnswer = mrOk;
    // Texts in the order they appeared. They add up over a test, so loops clear the list at the
    // start of each round.
    QStringList m_messages;
    // Counts profile dialogs only, not message boxes; it lets a test prove that a call returned
    // without opening one.
    int m_dialogs = 0;
    // Declared last because the lambda uses the members above through this: it is built after them
    // and destroyed before them. It can be entered again while m_action runs, since a click on OK
    // may raise a message box; that inner request is answered first and the action then goes on.
    // An action that leaves the form open ends as mrCancel, and a dialog of another kind is
    // cancelled as well.
    test::TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        if (auto *form = qobject_cast<TfrmConfigureXJPVX *>(request.Dialog)) {
            ++m_dialogs;
            form->setResult(0);
            m_action(*form);
            return Result(*form).value_or(mrCancel);
        }
        if (qobject_cast<QMessageBox *>(request.Dialog)) {
            m_messages << request.Text;
            return m_messageAnswer;
        }
        return mrCancel;
    }};
};

// One accepted round checks both directions, profile to fields and fields to profile; a cancelled
// round then shows that typed text is dropped.
TEST_F(ServerProfileDialogTest, FieldsGoBothWays)
{
    TServerRecord profile;
    profile.Name = QStringLiteral("Dev");
    profile.Host = QStringLiteral("db.example");
    profile.Port = 8500;
    profile.IsSecure = true;
    profile.ContextRoot = QStringLiteral("app");
    profile.UserName = QStringLiteral("bob");
    profile.Password = QStringLiteral("pw");
    // All four flags start as true, so the check after OK proves that they were cleared and not
    // merely never set.
    profile.HasSessionPassword = profile.StoredPasswordRejected = profile.ProbeDone = profile.ServerTakesUserNames =
        true;
    QStringList shown;
    m_action = [&](TfrmConfigureXJPVX &form) {
        // Read before anything is typed, so these are the values the dialog loaded from the
        // profile.
        shown = {form.edDescription->text(), form.edHostName->text(),
                 form.edPort->text(),        form.cbSSL->isChecked() ? "ssl" : "plain",
                 form.edContextRoot->text(), form.edPVXUserName->text(),
                 form.edPVXPassword->text(), form.cbPromptForPassword->isChecked() ? "prompt" : "stored"};
        // The blanks around the texts separate two rules. Description, host and context root are
        // stored trimmed, so "  Prod \t" becomes "Prod", while the user name and password keep
        // their blanks, because there they may be part of the credential.
        Type(form.edDescription, QStringLiteral("  Prod \t"));
        Type(form.edHostName, QStringLiteral(" prod.example "));
        Type(form.edPort, QStringLiteral("9000"));
        form.cbSSL->setChecked(false);
        Type(form.edContextRoot, QStringLiteral(" root "));
        Type(form.edPVXUserName, QStringLiteral(" ann "));
        Type(form.edPVXPassword, QStringLiteral(" secret "));
        form.cbPromptForPassword->setChecked(true);
        form.btnOK->click();
    };
    ASSERT_TRUE(EditServerProfile(profile));
    EXPECT_EQ(shown, (QStringList{"Dev", "db.example", "8500", "ssl", "app", "bob", "pw", "stored"}));
    EXPECT_EQ(profile.Name, QStringLiteral("Prod"));
    EXPECT_EQ(profile.Host, QStringLiteral("prod.example"));
    EXPECT_EQ(profile.Port, 9000);
    EXPECT_FALSE(profile.IsSecure);
    EXPECT_EQ(profile.ContextRoot, QStringLiteral("root"));
    EXPECT_EQ(profile.UserName, QStringLiteral(" ann "));
    EXPECT_EQ(profile.Password, QStringLiteral(" secret "));
    EXPECT_TRUE(profile.PromptForPassword);
    // What the server said of the old entries is forgotten, the session
    // password with it, so the next request prompts again.
    EXPECT_FALSE(profile.HasSessionPassword || profile.StoredPasswordRejected || profile.ProbeDone ||
                 profile.ServerTakesUserNames);

    // Cancel comes after a real change to the host; the profile must still hold "prod.example"
    // from the accepted round.
    m_action = [](TfrmConfigureXJPVX &form) {
        Type(form.edHostName, QStringLiteral("changed"));
        form.btnCancel->click();
    };
    EXPECT_FALSE(EditServerProfile(profile));
    EXPECT_EQ(profile.Host, QStringLiteral("prod.example"));
}

// Each text is checked twice, through PortFromText and through the dialog's OK, so the two cannot
// drift apart.
TEST_F(ServerProfileDialogTest, PortEntriesReadAsOKStoresThem)
{
    // Empty, zero, non-numeric and too large entries all fall back to 80; 99999999999 does not fit
    // a 32-bit int. Blanks around a number are accepted, so " 81 " gives 81. "x1" can reach the
    // field here because setText bypasses the key filter tested below.
    const std::pair<const char *, int> cases[] = {{"", 80},     {"0", 80},  {"8080", 8080},
                                                  {" 81 ", 81}, {"x1", 80}, {"99999999999", 80}};
    for (const auto &[text, port] : cases) {
        EXPECT_EQ(PortFromText(QString::fromLatin1(text)), port) << text;
        TServerRecord profile;
        // OK refuses an empty description, so without a name the dialog would stay open and the
        // port would never be stored.
        profile.Name = QStringLiteral("P");
        m_action = [text](TfrmConfigureXJPVX &form) {
            Type(form.edPort, QString::fromLatin1(text));
            form.btnOK->click();
        };
        ASSERT_TRUE(EditServerProfile(profile));
        EXPECT_EQ(profile.Port, port) << text;
    }

    // A port of 0 shows as 80; only digits can be typed.
    const auto form = CreateForm<TfrmConfigureXJPVX>();
    TServerRecord zero;
    form->LoadProfile(zero);
    EXPECT_EQ(form->edPort->text(), QStringLiteral("80"));
    form->edPort->clear();
    // The beep count is a running total, so only the difference from this point says anything
    // about the keys sent below.
    const int beeps = MessageBeepCount();
    for (const QChar ch : QStringLiteral("8a0-1")) {
        // The character travels in the event's text, with key code 0. Of "8a0-1" the letter and
        // the minus sign are refused with one beep each, which leaves "801" and two beeps.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(form->edPort, &press);
    }
    EXPECT_EQ(form->edPort->text(), QStringLiteral("801"));
    EXPECT_EQ(MessageBeepCount() - beeps, 2);
}

// Checking the box first and clearing it afterwards shows that the password controls are switched
// back on as well as off. The edit's background must follow too: the button colour while
// prompting, the normal base colour otherwise.
TEST_F(ServerProfileDialogTest, PromptCheckBoxDisablesThePassword)
{
    const auto form = CreateForm<TfrmConfigureXJPVX>();
    for (const bool prompt : {true, false}) {
        form->cbPromptForPassword->setChecked(prompt);
        EXPECT_EQ(form->pnlPasswordDisable->isEnabled(), !prompt);
        EXPECT_EQ(form->lblPVXPassword->isEnabled(), !prompt);
        EXPECT_EQ(form->edPVXPassword->palette().color(QPalette::Base),
                  QApplication::palette().color(prompt ? QPalette::Button : QPalette::Base));
    }
}

// A profile from the site file may be looked at but not changed: the inputs are disabled and a
// note is shown above them.
TEST_F(ServerProfileDialogTest, SiteProfileOpensReadOnlyWithTheNote)
{
    TServerRecord site;
    site.Name = QStringLiteral("Site");
    site.Host = QStringLiteral("site.example");
    site.Origin = soSiteFile;
    const auto form = CreateForm<TfrmConfigureXJPVX>();
    // Height and position are taken before LoadProfile, which makes room for the note. With a note
    // 30 pixels high, the form grows by 40 and the group box moves down by the same 40.
    const int height = form->height();
    const int groupTop = form->gbRemoteHost->y();
    form->LoadProfile(site);
    // The form is never shown in this test, and a child of a hidden window is not visible either,
    // so isHidden is asked: it tells whether the label itself was hidden.
    EXPECT_FALSE(form->lblLQNote->isHidden());
    EXPECT_EQ(form->height(), height + form->lblLQNote->height() + 10);
    EXPECT_EQ(form->gbRemoteHost->y(), groupTop + form->lblLQNote->height() + 10);
    // The search covers nested children, so an input added to the form later is checked without a
    // change here.
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
    for (QCheckBox *box : form->findChildren<QCheckBox *>())
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();

    // The default action presses OK. The call succeeds, yet the profile keeps its values and no
    // registry key appears for it.
    ASSERT_TRUE(EditServerProfile(site));
    EXPECT_EQ(site.Name, QStringLiteral("Site"));
    EXPECT_EQ(site.Host, QStringLiteral("site.example"));
    EXPECT_TRUE(RegistryKeys().isEmpty());
}

// A refusal has to do three things: show one message, keep the dialog open and leave the call
// unsuccessful. Acceptance has to do none of them.
TEST_F(ServerProfileDialogTest, OKRefusesDescriptionsThatCannotBeNames)
{
    AddProfile(QStringLiteral("Dev"));
    // The shared record itself is edited, so the duplicate check can tell the profile's own name
    // from another profile's.
    const std::shared_ptr<TServerRecord> own = AddProfile(QStringLiteral("Mine"));
    struct
    {
        // Comparison ignores case and outer blanks: "dEV" collides with "Dev", and the message
        // uses the stored spelling. " MINE " matches only the profile being edited and is
        // therefore accepted.
        const char *Description;
        const char *Message; // empty when accepted
    } cases[] = {
        {"   ", "You must enter a description for this PVX server."},
        {"a\\b", "The description of a PVX server cannot contain the character \"\\\"."},
        {"dEV", "There is already a PVX server named \"Dev\"."},
        {" MINE ", ""}, // its own name in another case
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Description);
        m_messages.clear();
        std::optional<int> afterOk;
        m_action = [&](TfrmConfigureXJPVX &form) {
            Type(form.edDescription, QString::fromUtf8(c.Description));
            form.btnOK->click();
            // Taken directly after the click on OK, while a refused dialog is still open. Only
            // then is Cancel pressed to end it; otherwise the Cancel result would hide the
            // difference.
            afterOk = Result(form);
            if (!afterOk)
                form.btnCancel->click();
        };
        // An accepted edit changes the record inside the manager, so it is put back after each
        // case and every description is tried against the same two profiles.
        TServerRecord copy = *own;
        const bool accepted = EditServerProfile(*own);
        EXPECT_EQ(accepted, *c.Message == 0);
        EXPECT_EQ(afterOk.has_value(), *c.Message == 0);
        EXPECT_EQ(m_messages, *c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList());
        *own = copy;
    }
}

// A name is refused as it is typed (or pasted), with the reason, or it is
// stored so that the next start finds the profile again.
TEST_F(ServerProfileDialogTest, ANameTheDialogTakesComesBackAtTheNextStart)
{
    // The test does not say which of these names must be refused. It demands that the two outcomes
    // go together: a taken name raises no message and is found again, a refused one raises exactly
    // one message and is not stored.
    const char *const names[] = {
        "Caf\xC3\xA9 \xE5\x90\x8D", "a]b", "[x]", "a;b", "a=\"b\"", "@", "a/b", "a\\b", "a\tb", "x\ny", "x\r\ny",
    };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const QString typed = QString::fromUtf8(name);
        m_messages.clear();
        m_action = [&](TfrmConfigureXJPVX &form) {
            // The text goes through the clipboard, not setText, so that the edit handles it as
            // user input. The field is cleared first because paste inserts into what is already
            // there.
            form.edDescription->clear();
            QApplication::clipboard()->setText(typed);
            form.edDescription->paste();
            form.edHostName->setText(QStringLiteral("db.example"));
            form.btnOK->click();
            if (!Result(form))
                form.btnCancel->click();
        };
        TCorbentServerCombo combo;
        // AddRecord both opens the dialog and saves the profile, so its result is the dialog's
        // verdict on the name.
        const bool taken = combo.AddRecord();
        EXPECT_EQ(m_messages.size(), taken ? 0 : 1);
        EXPECT_EQ(ProfilesOfTheNextStart().contains(typed), taken);
        // Removes the profile just saved, so the next name meets an empty store and cannot be
        // refused as a duplicate.
        Clean();
    }
}

// The test button works on what the fields hold, not on the stored profile, so each case types its
// values, presses the button and then cancels.
TEST_F(ServerProfileDialogTest, TestConnectionReportsWhatTheServerSaid)
{
    TPVXTestServer server;
    // Only the last entry differs between the cases: "1" means accepted credentials, "0" rejected
    // ones, and another value such as "x" is reported as a server that cannot validate them.
    const auto probe = [](const char *status) {
        return TPVXTestReply::Entries({"Configurations", "Quavindrel", "Version:7,0,0,0", "1", status});
    };
    TPVXTestReply failing;
    failing.Status = 500;
    failing.Body = "Internal trouble";
    struct
    {
        const char *Name;
        // The unreachable case uses port 1 and counts on nothing listening there.
        int Port; // 0: the test server's
        bool Secure;
        // Without a value the reply of the previous case stays set on the server; that does no
        // harm in the unreachable case, which does not contact it.
        std::optional<TPVXTestReply> Reply;
        QString Message; // starts with
    } cases[] = {
        {"valid", 0, false, probe("1"), QStringLiteral("Test Connection was successful.")},
        {"invalid", 0, false, probe("0"),
         QStringLiteral("The PVX server was successfully contacted, but your security credentials were invalid.")},
        {"unknown", 0, false, probe("x"),
         QStringLiteral("The PVX server was successfully contacted, however the server does not support validating "
                        "security credentials.")},
        {"unreachable", 1, false, std::nullopt,
         QStringLiteral("A connection to the PVX Server could not be established because the webserver was "
                        "unreachable.")},
        {"no SSL", 0, true, probe("1"), QStringLiteral("The PVX server could not be contacted using SSL.")},
        {"other", 0, false, failing,
         QStringLiteral("The following error occurred while trying to connect to the PVX Server:\n\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Reply)
            server.SetReply(QStringLiteral("IDE_DEFAULT"), *c.Reply);
        server.ClearRequests();
        m_messages.clear();
        TServerRecord profile;
        m_action = [&](TfrmConfigureXJPVX &form) {
            Type(form.edDescription, QStringLiteral("Test"));
            Type(form.edHostName, QStringLiteral("127.0.0.1"));
            Type(form.edPort, QString::number(c.Port ? c.Port : server.Port()));
            form.cbSSL->setChecked(c.Secure);
            form.btnTestConnection->click();
            form.btnCancel->click();
        };
        EXPECT_FALSE(EditServerProfile(profile));
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(m_messages[0].startsWith(c.Message)) << m_messages[0].toStdString();
        // This message ends with details of the failure, so only its beginning is fixed and
        // something must follow it. The other messages have to match in full.
        if (c.Name == std::string("other")) {
            EXPECT_GT(m_messages[0].size(), c.Message.size());
        } else {
            EXPECT_EQ(m_messages[0], c.Message);
        }
        EXPECT_EQ(profile.Name, QString()); // the edited profile is untouched
    }
}

// With the prompt box checked, the password comes from the prompt even though the dialog holds
// one. Cancelling the prompt stops the test before a request is sent and without a message.
TEST_F(ServerProfileDialogTest, TestConnectionPromptsWhenAsked)
{
    TPVXTestServer server;
    server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        server.ClearRequests();
        m_messages.clear();
        // Answers in place of the fixture's responder for the length of one round, because the
        // password prompt is a third kind of dialog, which the fixture would simply cancel.
        test::TScopedResponder prompt([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *form = qobject_cast<TfrmConfigureXJPVX *>(request.Dialog)) {
                Type(form->edHostName, QStringLiteral("127.0.0.1"));
                Type(form->edPort, QString::number(server.Port()));
                Type(form->edPVXPassword, QStringLiteral("stored"));
                form->cbPromptForPassword->setChecked(true);
                form->btnTestConnection->click();
                return mrCancel;
            }
            if (qobject_cast<QMessageBox *>(request.Dialog)) {
                m_messages << request.Text;
                return mrOk;
            }
            // Whatever is neither the profile dialog nor a message box is taken as the prompt. The
            // password is filled in even when the prompt is then cancelled, so that round also
            // shows that a typed password is not used after Cancel.
            if (auto *edit = request.Dialog->findChild<QLineEdit *>(QStringLiteral("edPassword")))
                edit->setText(QStringLiteral("typed"));
            return cancel ? mrCancel : mrOk;
        });
        TServerRecord profile;
        EditServerProfile(profile);
        const auto requests = server.Requests(QStringLiteral("IDE_DEFAULT"));
        if (cancel) {
            EXPECT_TRUE(requests.empty());
            EXPECT_TRUE(m_messages.isEmpty());
        } else {
            // Several requests may be sent for one test, so the last one is checked; it must carry
            // "typed" and not "stored".
            ASSERT_FALSE(requests.empty());
            EXPECT_EQ(requests.back().Password, QStringLiteral("typed"));
            EXPECT_EQ(m_messages, QStringList{QStringLiteral("Test Connection was successful.")});
        }
    }
}

// How often the combo told its form of a change and of a click.
struct TSignalCounts
{
    // Signals sent before this point are not counted. The lambdas keep a pointer to this object
    // and the connections have no context object to end them, so it must not be copied or moved
    // and has to exist whenever the combo emits.
    explicit TSignalCounts(TCorbentServerCombo &combo)
    {
        QObject::connect(&combo, &TCorbentServerCombo::ServerChanged, [this] { ++Changed; });
        QObject::connect(&combo, &TCorbentServerCombo::ServerClicked, [this] { ++Clicked; });
    }
    int Changed = 0;
    int Clicked = 0;
};

// Takes over the dialog fixture's responder and cleanup, since the combo's methods open the same
// dialog and work on the same process-wide list.
class ServerComboTest : public ServerProfileDialogTest
{
protected:
    static QStringList Items(const QComboBox &combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }
};

// The combo holds a snapshot of the profiles, and this test shows which calls rebuild it.
TEST_F(ServerComboTest, ListsProfilesWithTheAddItemLast)
{
    AddProfile(QStringLiteral("Dev"));
    AddProfile(QStringLiteral("Prod"));
    TCorbentServerCombo combo;
    EXPECT_EQ(Items(combo), (QStringList{"Dev", "Prod", "Add PVX Server..."}));
    EXPECT_EQ(combo.CurrentServer(), QString());
    // No profile has this type, and the add item goes as well, so the list is completely empty.
    combo.SetServerTypes(stFTP);
    EXPECT_EQ(Items(combo), QStringList());
    combo.SetServerTypes(stPVX);
    // A new caption does not relabel the list at once; the old text stays until the next rebuild,
    // which showPopup brings about below.
    combo.SetAddServerCaption(QStringLiteral("New..."));
    EXPECT_EQ(Items(combo).last(), QStringLiteral("Add PVX Server..."));

    // Names are looked up without regard to case, but the stored spelling is returned. A name that
    // is not found clears the choice and does not keep the old one.
    combo.SetCurrentServer(QStringLiteral("pROD"));
    EXPECT_EQ(combo.CurrentServer(), QStringLiteral("Prod"));
    combo.SetCurrentServer(QStringLiteral("gone"));
    EXPECT_EQ(combo.CurrentServer(), QString());

    // Profiles added elsewhere show when the list opens.
    combo.SetCurrentServer(QStringLiteral("Dev"));
    AddProfile(QStringLiteral("Later"));
    // Opening the list picks up "Later" and the new caption. The choice is kept by name across the
    // rebuild.
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(Items(combo), (QStringList{"Dev", "Prod", "Later", "New..."}));
    EXPECT_EQ(combo.CurrentServer(), QStringLiteral("Dev"));
}

// ServerChanged follows a change made by the user or by the edit and delete methods; ServerClicked
// follows each pick by the user, even of the same entry. Setting the choice, refreshing and
// changing the types from code stay silent.
TEST_F(ServerComboTest, SignalsComeFromTheUserAndTheMethodsOnly)
{
    AddProfile(QStringLiteral("Dev"));
    AddProfile(QStringLiteral("Prod"));
    TCorbentServerCombo combo;
    TSignalCounts counts(combo);
    combo.SetCurrentServer(QStringLiteral("Dev"));
    combo.RefreshItems();
    combo.SetServerTypes(stPVX);
    EXPECT_EQ(counts.Changed, 0);

    // setCurrentIndex does not emit activated, which Qt reserves for the user's own choice, so the
    // signal is sent by hand to imitate a pick.
    const auto choose = [&combo](const QString &text) {
        const int index = combo.findText(text);
        combo.setCurrentIndex(index);
        Q_EMIT combo.activated(index);
    };
    choose(QStringLiteral("Prod"));
    // The second pick of "Prod" changes nothing, so the clicks reach 2 while the changes stay at
    // 1.
    choose(QStringLiteral("Prod"));
    EXPECT_EQ(counts.Changed, 1);
    EXPECT_EQ(counts.Clicked, 2);

    m_action = [](TfrmConfigureXJPVX &form) {
        Type(form.edDescription, QStringLiteral("Test"));
        form.btnOK->click();
    };
    // The rename raises the changes to 2 and the choice follows the new name. The delete raises
    // them to 3, and neither counts as a click.
    EXPECT_TRUE(combo.EditCurrentRecord());
    EXPECT_EQ(counts.Changed, 2);
    EXPECT_EQ(combo.CurrentServer(), QStringLiteral("Test"));
    m_messageAnswer = mrYes;
    EXPECT_TRUE(combo.DeleteCurrentRecord());
    EXPECT_EQ(counts.Changed, 3);
    EXPECT_EQ(counts.Clicked, 2);
}

// Follows one profile from creation to deletion and compares the combo, the process's list and the
// registry on the way.
TEST_F(ServerComboTest, AddEditAndDeleteChangeTheProfiles)
{
    TCorbentServerCombo combo;
    // With nothing chosen both calls return at once; the dialog count shows that no form was
    // opened.
    EXPECT_FALSE(combo.EditCurrentRecord());
    EXPECT_FALSE(combo.DeleteCurrentRecord());
    EXPECT_EQ(m_dialogs, 0);

    m_action = [](TfrmConfigureXJPVX &form) {
        Type(form.edDescription, QStringLiteral("New one"));
        Type(form.edHostName, QStringLiteral("new.example"));
        form.btnOK->click();
    };
    ASSERT_TRUE(combo.AddRecord());
    EXPECT_EQ(combo.CurrentServer(), QStringLiteral("New one"));
    EXPECT_EQ(RegistryKeys(), QStringList{QStringLiteral("New one")});
    EXPECT_EQ(ServerRecordManager()->FindRecord(QStringLiteral("New one"))->ServerType, stPVX);

    // A cancelled add must leave no half-made record behind, so the count stays at 1. The choice
    // stays on "New one", which the edit and the deletions below depend on.
    m_action = [](TfrmConfigureXJPVX &form) { form.btnCancel->click(); };
    EXPECT_FALSE(combo.AddRecord());
    EXPECT_EQ(ServerRecordManager()->Count(), 1);
    EXPECT_FALSE(combo.EditCurrentRecord());

    // The refusal has to come first: it must leave the profile in place for the second round,
    // where mrYes deletes it.
    for (const int answer : {int(mrNo), int(mrYes)}) {
        m_messages.clear();
        m_messageAnswer = answer;
        EXPECT_EQ(combo.DeleteCurrentRecord(), answer == mrYes);
        EXPECT_EQ(m_messages, QStringList{QStringLiteral("Are you sure you want to delete the PVX server named "
                                                         "\"New one\"?")});
    }
    EXPECT_EQ(ServerRecordManager()->Count(), 0);
    EXPECT_EQ(combo.CurrentServer(), QString());
    EXPECT_TRUE(RegistryKeys().isEmpty());
}

// The add item is a command, not a server, so it must not remain as the current choice when its
// dialog is cancelled.
TEST_F(ServerComboTest, ACancelledAddKeepsThePreviousChoice)
{
    AddProfile(QStringLiteral("Dev"));
    TCorbentServerCombo combo;
    combo.SetCurrentServer(QStringLiteral("Dev"));
    TSignalCounts counts(combo);
    m_action = [](TfrmConfigureXJPVX &form) { form.btnCancel->click(); };
    // The list is "Dev" at 0 and the add item at 1. The index is used again further down, which
    // works because the cancelled attempt leaves the list unchanged.
    const int add = combo.findText(TCorbentServerCombo::AddItemText());
    combo.setCurrentIndex(add);
    Q_EMIT combo.activated(add);
    EXPECT_EQ(combo.CurrentServer(), QStringLiteral("Dev"));
    EXPECT_EQ(counts.Changed, 0);
    EXPECT_EQ(counts.Clicked, 0);
    EXPECT_EQ(ServerRecordManager()->Count(), 1);

    // Accepted, the new profile is chosen and the form hears of it.
    m_action = [](TfrmConfigureXJPVX &form) {
        Type(form.edDescription, QStringLiteral("Added"));
        form.btnOK->click();
    };
    combo.setCurrentIndex(add);
    Q_EMIT combo.activated(add);
    EXPECT_EQ(combo.CurrentServer(), QStringLiteral("Added"));
    EXPECT_EQ(counts.Changed, 1);
}

// Profiles are keyed by name, so a rename has to write a new key and drop the old one. Reloading
// before each rename makes sure this also works for records read from the registry, not only for
// those just added.
TEST_F(ServerComboTest, ARenameAfterAReloadLeavesOneKey)
{
    AddProfile(QStringLiteral("Dev"));
    AddProfile(QStringLiteral("Other"));
    struct
    {
        // The second rename starts from the name the first one left, so their order matters. It
        // changes only the case, where code that treats both spellings as one key could skip the
        // rename or delete what it has just written.
        const char *From;
        const char *To;
    } renames[] = {{"Dev", "Prod"}, {"Prod", "prod"}};
    for (const auto &r : renames) {
        SCOPED_TRACE(r.To);
        ServerRecordManager()->ClearAll();
        ServerRecordManager()->LoadProfiles();
        TCorbentServerCombo combo;
        combo.SetCurrentServer(QString::fromUtf8(r.From));
        m_action = [&r](TfrmConfigureXJPVX &form) {
            Type(form.edDescription, QString::fromUtf8(r.To));
            form.btnOK->click();
        };
        ASSERT_TRUE(combo.EditCurrentRecord());
        QStringList keys = RegistryKeys();
        // Sorting removes any dependence on the order in which the keys are listed.
        keys.sort(Qt::CaseInsensitive);
        EXPECT_EQ(keys, (QStringList{"Other", QString::fromUtf8(r.To)}));
    }
    // One more reload, so that the final names are those in storage and not those of the records
    // edited in memory.
    ServerRecordManager()->ClearAll();
    ServerRecordManager()->LoadProfiles();
    QStringList names;
    ListServerNames(stPVX, names);
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, (QStringList{"Other", "prod"}));
}

} // namespace
