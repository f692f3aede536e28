/*
 * Checks the places where the program meets the event loop and the system: modal dialogs,
 * exceptions leaving event handlers, the start and finish of units, a closed socket and a very
 * large repaint. A modal first asks a responder, which either answers in the user's place or lets
 * the dialog run. Exceptions go to one handler together with the object they are reported for.
 * Responder, handler and log path are process-wide, so the fixtures install them for a test and
 * put the old ones back.
 */
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_Exception.h"
#include "u_Modal.h"
#include "u_Units.h"

#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace qv;

namespace {

// Runs each test with its own log file and without a responder until the test sets one.
class ModalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_log = test::TempFolder() + QStringLiteral("/ui.log");
        // The log's path is passed through the environment, so it has to be set before the first
        // modal runs.
        qputenv("QVRB_UI_LOG", QFile::encodeName(m_log));
    }
    void TearDown() override
    {
        qunsetenv("QVRB_UI_LOG");
        SetModalResponder(m_previous);
    }
    QStringList LogLines() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString m_log;
    // Initialising this member already removes the responder in force and keeps it, so that
    // TearDown can put it back.
    TModalResponder m_previous = SetModalResponder({});
};

} // namespace

TEST_F(ModalTest, ResponderAnswersAndEachModalLogsOneLine)
{
    QStringList seen;
    // Returning a value answers the modal without running it. The alternative, an empty optional,
    // lets the dialog run for real.
    SetModalResponder([&](const TModalRequest &request) -> std::optional<int> {
        seen << request.Title;
        return request.Title == QLatin1String("Second") ? mrNo : mrYes;
    });
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("First"));
    box.setText(QStringLiteral("Save\tchanges?\r\nNow"));
    // The box has custom buttons, so each carries its modal result in a property.
    box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole)->setProperty(kModalResultProperty, mrYes);
    box.addButton(QStringLiteral("&No"), QMessageBox::NoRole)->setProperty(kModalResultProperty, mrNo);
    EXPECT_EQ(ExecModal(box), mrYes);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Second"));
    new QPushButton(QStringLiteral("OK"), &dialog);
    EXPECT_EQ(ExecModal(dialog, QStringLiteral("Pick one")), mrNo);
    EXPECT_EQ(seen, QStringList({"First", "Second"}));
    // Fields are separated by tabs: title, text, buttons joined by a bar, result. A tab or line
    // break inside the text is escaped, with CR LF as a single \n, so a modal stays on one line.
    EXPECT_EQ(LogLines(), QStringList({"First\tSave\\tchanges?\\nNow\t&Yes|&No\t6", "Second\tPick one\tOK\t7"}));
}

TEST_F(ModalTest, ADialogRunForRealMapsItsResult)
{
    SetModalResponder([](const TModalRequest &request) -> std::optional<int> {
        auto *dialog = request.Dialog;
        // The dialog is not running yet while the responder is asked. The queued call waits until
        // its event loop turns, and only then closes it.
        QMetaObject::invokeMethod(
            dialog, [dialog] { dialog->reject(); }, Qt::QueuedConnection);
        return std::nullopt;
    });
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Closes"));
    EXPECT_EQ(ExecModal(dialog), mrCancel);

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // These are standard buttons without the result property, so the result has to come from the
    // button's own kind.
    SetModalResponder([&box](const TModalRequest &) -> std::optional<int> {
        QMetaObject::invokeMethod(
            &box, [&box] { box.button(QMessageBox::No)->click(); }, Qt::QueuedConnection);
        return std::nullopt;
    });
    EXPECT_EQ(ExecModal(box), mrNo);
    EXPECT_EQ(LogLines().size(), 2);
}

TEST_F(ModalTest, TheDepthCountsAnsweredAndRunModalsAndTellsWhenTheOutermostCloses)
{
    int closed = 0;
    const QMetaObject::Connection connection =
        QObject::connect(&ModalWatch(), &TModalWatch::OutermostClosed, [&closed] { ++closed; });
    QDialog outer;
    QDialog inner;
    QList<int> depths;
    // Starts at -1, which no count can give, so the test also notices if the nested part never
    // ran.
    int closedInside = -1;
    SetModalResponder([&](const TModalRequest &request) -> std::optional<int> {
        // The responder is asked with the modal already counted: 1 for the outer dialog, 2 for the
        // inner one, and 2 again inside the inner one's event loop.
        depths << ModalDepth();
        if (request.Dialog == &inner) {
            // Runs for real, nested in the answered one.
            QMetaObject::invokeMethod(
                &inner,
                [&] {
                    depths << ModalDepth();
                    inner.accept();
                },
                Qt::QueuedConnection);
            return std::nullopt;
        }
        EXPECT_EQ(ExecModal(inner), mrOk);
        // The inner dialog has closed by now but the outer has not, so the signal must not have
        // come yet.
        closedInside = closed;
        return mrOk;
    });
    EXPECT_EQ(ModalDepth(), 0);
    EXPECT_EQ(ExecModal(outer), mrOk);
    EXPECT_EQ(depths, (QList<int>{1, 2, 2}));
    EXPECT_EQ(closedInside, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ModalDepth(), 0);

    // A responder that throws must not leave the depth raised, and the end of that modal is still
    // signalled, which makes the second close.
    SetModalResponder([](const TModalRequest &) -> std::optional<int> { throw std::runtime_error("no answer"); });
    EXPECT_THROW(ExecModal(outer), std::runtime_error);
    EXPECT_EQ(ModalDepth(), 0);
    EXPECT_EQ(closed, 2);
    // The connection has no context object and its lambda refers to a local, so it must be cut
    // before the test returns.
    QObject::disconnect(connection);
}

namespace {

// Kept from being inlined so that it has a stack frame, and thus a name, of its own in the trace.
[[gnu::noinline]] void RaiseFromANamedFunction()
{
    throw Exception(QStringLiteral("boom"));
}

// Shared by the unit tests, as their callbacks capture nothing; each test clears it first.
QStringList g_events;

} // namespace

TEST(ExceptionTest, CarriesMessageAndTheStackWhereItWasThrown)
{
    try {
        RaiseFromANamedFunction();
        FAIL();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("boom"));
        EXPECT_STREQ(error.what(), "boom");
        const QStringList trace = error.StackTrace();
        ASSERT_FALSE(trace.isEmpty());
        // The trace starts at the throwing function itself, not at the exception's constructor.
        EXPECT_TRUE(trace.first().contains(QStringLiteral("RaiseFromANamedFunction"))) << trace.first().toStdString();
    }
}

TEST(Units, StartInOrderAndFinishInReverse)
{
    g_events.clear();
    InitialiseUnits({{"a", [] { g_events << "init a"; }, [] { g_events << "fini a"; }},
                     {"b", [] { g_events << "init b"; }, [] { g_events << "fini b"; }}});
    FinaliseUnits();
    EXPECT_EQ(g_events, QStringList({"init a", "init b", "fini b", "fini a"}));
}

// The second unit fails to start, so its own finish is not run and the third is never started.
// Only the first is finished, and the exception still reaches the caller.
TEST(Units, AFailingStartFinishesTheStartedUnits)
{
    g_events.clear();
    EXPECT_THROW(InitialiseUnits({{"a", [] { g_events << "init a"; }, [] { g_events << "fini a"; }},
                                  {"b", [] { throw Exception(QStringLiteral("no")); }, [] { g_events << "fini b"; }},
                                  {"c", [] { g_events << "init c"; }, nullptr}}),
                 Exception);
    EXPECT_EQ(g_events, QStringList({"init a", "fini a"}));
}

namespace {

// Installs a handler that records what reaches it, restoring the previous
// one afterwards.
class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler holds a pointer to this fixture, so TearDown must remove it before the
        // fixture is destroyed.
        m_previous = SetExceptionHandler([this](QObject *sender, const std::exception &error) {
            m_senders << sender;
            m_messages << ExceptionMessage(error);
        });
    }
    void TearDown() override { SetExceptionHandler(m_previous); }

    TExceptionHandler m_previous;
    QList<QObject *> m_senders;
    QStringList m_messages;
};

} // namespace

// The first tick throws an exception with a message, the second an int, which has none and is
// reported as "Unknown exception". The third tick can come only if the loop survived both. The
// sender is the timer, to which the event was delivered.
TEST_F(ApplicationTest, AThrowInATimerSlotReachesTheHandlerOnceAndTheLoopGoesOn)
{
    ASSERT_NE(dynamic_cast<TApplication *>(QCoreApplication::instance()), nullptr);
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(0);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 1)
            throw Exception(QStringLiteral("slot failed"));
        if (ticks == 2)
            throw 42;
        loop.quit();
    });
    timer.start();
    loop.exec();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(m_messages, QStringList({"slot failed", "Unknown exception"}));
    EXPECT_EQ(m_senders, QList<QObject *>({&timer, &timer}));
}

TEST_F(ApplicationTest, AFailingHandlerIsSwallowed)
{
    // Replaces the fixture's recorder for this test; TearDown restores the handler from before the
    // fixture all the same.
    SetExceptionHandler([](QObject *, const std::exception &) { throw std::runtime_error("handler failed"); });
    EXPECT_NO_THROW(HandleException(nullptr, std::runtime_error("x")));
    QEventLoop loop;
    QTimer::singleShot(0, [] { throw std::runtime_error("in a timer"); });
    // Queued behind the throwing timer, so the loop ends only if it outlives that exception.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    SUCCEED();
}

TEST_F(ApplicationTest, AGuardedHandlerHandsEveryFailureOnAsItsContextsAndRunsAgain)
{
    // A click straight from code has no event around it: only the guard
    // stands between the handler and the caller.
    QObject window;
    QPushButton button;
    int calls = 0;
    // The window given to the guard is what the handler receives as sender, not the button that
    // was clicked.
    QObject::connect(&button, &QPushButton::clicked, &window, Guarded(&window, [&calls] {
        ++calls;
        if (calls == 1)
            throw Exception(QStringLiteral("slot failed"));
        if (calls == 2)
            throw 42;
    }));
    // Two clicks fail in different ways and the third succeeds, which shows that the connection is
    // kept after a failure.
    for (int click = 0; click < 3; ++click)
        EXPECT_NO_THROW(button.click());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(m_messages, QStringList({"slot failed", "Unknown exception"}));
    EXPECT_EQ(m_senders, QList<QObject *>({&window, &window}));
}

namespace {

// Gives the guard two kinds of member: one that takes the signal's argument and can fail, and one
// that takes none.
struct TNameRecorder : QObject
{
    QStringList Names;
    int Calls = 0;
    void Take(const QString &name)
    {
        if (name == QLatin1String("bad"))
            throw Exception(QStringLiteral("bad name"));
        Names << name;
    }
    void Count() { ++Calls; }
};

} // namespace

TEST_F(ApplicationTest, AGuardedHandlerTakesTheLeadingArgumentsItAccepts)
{
    QObject source;
    TNameRecorder recorder;
    QStringList seenByLambda;
    QObject::connect(&source, &QObject::objectNameChanged, &recorder, Guarded(&recorder, &TNameRecorder::Take));
    QObject::connect(&source, &QObject::objectNameChanged, &recorder, Guarded(&recorder, &TNameRecorder::Count));
    QObject::connect(&source, &QObject::objectNameChanged, &recorder,
                     Guarded(&recorder, [&seenByLambda](const QString &name) { seenByLambda << name; }));
    // For "bad" only Take throws. The other two handlers of the same signal still run, so they see
    // three names where Take records two.
    for (const char *name : {"one", "bad", "two"})
        EXPECT_NO_THROW(source.setObjectName(QLatin1String(name)));
    EXPECT_EQ(recorder.Names, QStringList({"one", "two"}));
    EXPECT_EQ(recorder.Calls, 3);
    EXPECT_EQ(seenByLambda, QStringList({"one", "bad", "two"}));
    EXPECT_EQ(m_messages, QStringList({"bad name"}));
    EXPECT_EQ(m_senders, QList<QObject *>({&recorder}));
}

// The server's connection can close under a request: writing to it then
// fails, and the program goes on.
TEST(ApplicationSignals, AWriteToAClosedPeerFailsInsteadOfEndingTheProgram)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ::close(ends[1]);
    const char byte = 'x';
    // By default a write to a closed peer raises SIGPIPE, which ends the process. The error return
    // can be seen only if that signal is not left at its default.
    EXPECT_EQ(::write(ends[0], &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[0]);
}

// Qt paints a widget's children by one recursion per child that the repaint
// reaches: a band of a hundred thousand elements, all shown at once, paints
// on the main thread's stack without running out of it.
TEST(ApplicationStack, AWidgetOfAHundredThousandChildrenPaintsAtOnce)
{
    constexpr int kChildren = 100000;
    constexpr int kColumns = 400;
    QWidget band;
    // 400 columns by 250 rows in cells of 5 pixels make a band of 2000 by 1250.
    band.resize(kColumns * 5, kChildren / kColumns * 5);
    for (int i = 0; i < kChildren; ++i) {
        auto *element = new QWidget(&band);
        // Each child fills 4 of its cell's 5 pixels and lies within the band, so none overlap and
        // the repaint reaches them all.
        element->setGeometry(i % kColumns * 5, i / kColumns * 5, 4, 4);
    }
    QImage picture(band.size(), QImage::Format_ARGB32_Premultiplied);
    band.render(&picture);
    EXPECT_FALSE(picture.isNull());
    // Each new child waits for its polish; one that goes with that still
    // posted is looked for in every posted event.
    QCoreApplication::sendPostedEvents();
}
