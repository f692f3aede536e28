/*
 * Sends file names to a THandOverReceiver and checks which of them it opens, when, and in what
 * order. Receive only queues a name; the opening happens later from the event loop, so tests call
 * Pump before they look at Opened. The fixture's Open serves as the receiver's opener: it logs the
 * name, then raises or asks a question according to Failing and Asking, which must be filled
 * before pumping. Exceptions end up in Reported through the handler set in SetUp, and the
 * receiver's second callback counts in Refreshes.
 */
#include "FormQVReportBase.h"
#include "OKDialog.h"
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_Exception.h"
#include "u_HandOverReceiver.h"
#include "u_Modal.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A receiver whose opener records each name; names listed in Failing raise
// and names listed in Asking ask a question first.
class HandOverReceiving : public ::testing::Test
{
protected:
    // The five files really exist on disk, because the receiver skips names that have no file
    // behind them.
    void SetUp() override
    {
        const QString folder = test::TempFolder();
        for (int i = 1; i <= 5; ++i) {
            Files << folder + QStringLiteral("/report%1.qvr").arg(i);
            QFile(Files.last()).open(QIODevice::WriteOnly);
        }
        // The handler captures this fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed.
        m_previousHandler = SetExceptionHandler([this](QObject *sender, const std::exception &error) {
            Reported << DescribeSender(sender) + QStringLiteral(": ") + ExceptionMessage(error);
        });
    }
    void TearDown() override { SetExceptionHandler(std::move(m_previousHandler)); }

    static QString DescribeSender(const QObject *sender) { return sender ? sender->objectName() : QString(); }

    // Logs the name before it raises or asks, so Opened lists failed attempts as well.
    bool Open(const QString &name)
    {
        Opened << name;
        if (Failing.contains(name))
            throw Exception(QStringLiteral("Cannot open ") + name);
        // Blocks until the responder answers, so further names can arrive while this call is still
        // running.
        if (Asking.contains(name))
            MessageDlg(QStringLiteral("Replace the open report?"), mtConfirmation, {mbYes, mbNo});
        return true;
    }

    // Handling one event may post another, so several passes are made to let such chains run out.
    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QStringList Files;
    QStringList Failing;
    QStringList Asking;
    QStringList Opened;
    QStringList Reported;
    int Refreshes = 0;
    // Declared after the lists and the counter that its callbacks use, so it is built after them
    // and destroyed before them.
    THandOverReceiver Receiver{[this](const QString &name) { return Open(name); }, [this] { ++Refreshes; }};

private:
    TExceptionHandler m_previousHandler;
};

} // namespace

// The first name fails, the second asks a question, and two more arrive meanwhile. Each is opened
// once, in the order received.
TEST_F(HandOverReceiving, NamesOpenOnceInOrderPastAFailureAndAQuestion)
{
    Failing << Files[0];
    Asking << Files[1];
    QStringList openedWhileAsking;
    const test::TScopedResponder responder([&](const TModalRequest &) -> std::optional<int> {
        // Two more names arrive while the question is open.
        Receiver.Receive(Files[2]);
        Receiver.Receive(Files[3]);
        // Even with events running, the names that arrived must wait for the question to close, so
        // only the first two are in the copy taken next.
        Pump();
        openedWhileAsking = Opened;
        return mrYes;
    });

    Receiver.Receive(Files[0]);
    Receiver.Receive(Files[1]);
    EXPECT_TRUE(Opened.isEmpty()) << "opening starts from the event loop";
    Pump();

    EXPECT_EQ(openedWhileAsking, (QStringList{Files[0], Files[1]}));
    EXPECT_EQ(Opened, (QStringList{Files[0], Files[1], Files[2], Files[3]}));
    EXPECT_EQ(Reported, QStringList{QStringLiteral("HandOverReceiver: Cannot open ") + Files[0]});
    // Four names were handled in one run, and the refresh came once for the run and not once for
    // each file.
    EXPECT_EQ(Refreshes, 1);
    EXPECT_FALSE(Receiver.OpeningHandOverFile());
    EXPECT_TRUE(Receiver.PendingHandOverFiles().isEmpty());
}

// Here the modal dialog is not raised by the receiver itself, yet names received during it stay
// pending until it has closed.
TEST_F(HandOverReceiving, NamesSentDuringAModalOpenAfterItClosesEvenPastAFailure)
{
    Failing << Files[3];
    QStringList openedDuringModal;
    QStringList pendingDuringModal;
    {
        const test::TScopedResponder responder([&](const TModalRequest &) -> std::optional<int> {
            Receiver.Receive(Files[3]);
            Receiver.Receive(Files[4]);
            Pump();
            openedDuringModal = Opened;
            pendingDuringModal = Receiver.PendingHandOverFiles();
            return mrOk;
        });
        MessageDlg(QStringLiteral("Preferences"), mtInformation, {mbOK});
    }
    EXPECT_TRUE(openedDuringModal.isEmpty());
    EXPECT_EQ(pendingDuringModal, (QStringList{Files[3], Files[4]}));
    Pump();
    EXPECT_EQ(Opened, (QStringList{Files[3], Files[4]}));
    // Only the first of the two fails; the second is still opened after it.
    EXPECT_EQ(Reported.size(), 1);
    EXPECT_EQ(Refreshes, 1);
}

TEST_F(HandOverReceiving, OnlyExistingFilesByAbsoluteNameAndTheUntitledNameAreOpened)
{
    const QString folder = QFileInfo(Files[0]).path();
    // A folder with a report's extension, so a path that merely exists is not enough.
    QDir().mkpath(folder + QStringLiteral("/folder.qvr"));
    // From this process's current folder the path leads to an existing file, yet it must be
    // refused for not being absolute.
    const QString relative = QDir::current().relativeFilePath(Files[0]);
    const QStringList messages = {
        Files[0],
        QStringLiteral("NewQuavindrelReport"),
        QString(),                               // only raises
        folder + QStringLiteral("/missing.qvr"), // no such file
        folder + QStringLiteral("/folder.qvr"),  // a folder
        relative,                                // relative to this process
        QStringLiteral("newquavindrelreport"),   // not the untitled name
        QStringLiteral("-ThrowException"),
    };
    for (const QString &message : messages)
        Receiver.Receive(message);
    Pump();
    EXPECT_EQ(Opened, (QStringList{Files[0], QStringLiteral("NewQuavindrelReport")}));
}

// An empty message opens nothing but still restores the window.
TEST_F(HandOverReceiving, EveryMessageBringsTheMainWindowBack)
{
    QWidget window;
    window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    window.show();
    // The slot refers to a local window, so the previous slot must be put back before the test
    // ends.
    const TMainWindowSlot previous = SetMainWindowSlot([&window] { return &window; });
    Receiver.Receive(QString());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized()) << "a maximised window stays maximised";
    SetMainWindowSlot(previous);
}
