#include "QvTestMain.h"
#include "Unprivileged.h"
#include "u_SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

// Whether the messages reached the serving instance, each acknowledged.
bool HandedOver(const QStringList &messages, std::chrono::milliseconds wait)
{
    return SendToServingInstance(messages, wait) == THandOver::HandedOver;
}

// Runs the sending side on a thread of its own while this thread serves.
void RunBesideTheServer(const std::function<void()> &send)
{
    std::atomic<bool> done = false;
    std::thread sender([&] {
        send();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sender.join();
}

// Runs the event loop until `done` holds or ten seconds have passed.
void ProcessEventsUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The bytes that carry the messages, framed as the channel frames them.
QByteArray Frames(const QStringList &messages)
{
    QByteArray bytes;
    for (const QString &message : messages) {
        const QByteArray text = message.toUtf8();
        char head[4];
        qToBigEndian<quint32>(quint32(text.size()), head);
        bytes += QByteArray(head, 4) + text;
    }
    return bytes;
}

// A peer of Qt's own on the sending thread, connected to the serving
// instance.
std::unique_ptr<QLocalSocket> ConnectedPeer()
{
    auto peer = std::make_unique<QLocalSocket>();
    peer->connectToServer(SingleInstanceSocketPath());
    EXPECT_TRUE(peer->waitForConnected(10000));
    return peer;
}

// Writes the bytes in pieces of that many bytes (all at once for 0), with a
// pause after each, so that the server reads them one at a time.
void WritePieces(QLocalSocket &peer, const QByteArray &bytes, qsizetype pieceBytes)
{
    const qsizetype piece = pieceBytes > 0 ? pieceBytes : bytes.size();
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        peer.write(bytes.mid(at, piece));
        EXPECT_TRUE(peer.waitForBytesWritten(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// How many sockets at the channel's path this process holds open: the
// listening one and the connections it accepted.
int OpenChannelSockets()
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // The table's lines end in the path the socket was bound at (through
    // the folder's descriptor); its seventh field is the socket's inode.
    const QByteArray pathField = '/' + QFile::encodeName(QFileInfo(SingleInstanceSocketPath()).fileName());
    QByteArrayList atPath;
    for (const QByteArray &line : table.readAll().split('\n'))
        if (line.endsWith(pathField))
            atPath << QByteArray("socket:[" + line.simplified().split(' ').value(6) + ']');
    int sockets = 0;
    const QFileInfoList descriptors = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System);
    for (const QFileInfo &descriptor : descriptors)
        if (atPath.contains(QFile::encodeName(descriptor.symLinkTarget().section(QLatin1Char('/'), -1))))
            ++sockets;
    return sockets;
}

// Sets an environment variable (or removes it, with nothing) while it lives.
class TScopedVariable
{
public:
    TScopedVariable(const char *name, const std::optional<QString> &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~TScopedVariable()
    {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    TScopedVariable(const TScopedVariable &) = delete;
    TScopedVariable &operator=(const TScopedVariable &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_previous;
};

// What a folder holds, hidden entries too.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A folder of this user's alone (mode 0700).
QString PrivateFolder()
{
    const QString folder = test::TempFolder();
    EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    return folder;
}

// The folder of the user's own that the channel makes in the temporary
// folder when the runtime folder will not do.
QString PrivateChannelFolder(const QString &temporary)
{
    return temporary + QStringLiteral("/qvreportbuilder-%1").arg(::geteuid());
}

// A socket of the system's own bound (`bind`) or connected (`connect`) at
// the path; -1 when that fails.
template <class F> int SocketAt(const QByteArray &path, F attach)
{
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && attach(fd, reinterpret_cast<const sockaddr *>(&address), socklen_t(sizeof address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

int BoundSocket(const QByteArray &path)
{
    return SocketAt(path, ::bind);
}

int ConnectedSocket(const QByteArray &path)
{
    return SocketAt(path, ::connect);
}

// Sends the bytes from a socket of the system's own, not Qt's, and leaves at
// once without reading any acknowledgement.
void SendAndLeave(const QByteArray &bytes)
{
    const int fd = ConnectedSocket(QFile::encodeName(SingleInstanceSocketPath()));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    ::close(fd);
}

// The bytes that arrive at the socket until its peer leaves or ten seconds
// have passed.
QByteArray ReceivedUntilTheEnd(int fd)
{
    QByteArray received;
    const QDeadlineTimer deadline(10000);
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, int(deadline.remainingTime())) <= 0)
            return received;
        char chunk[256];
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        if (count <= 0)
            return received;
        received.append(chunk, count);
    }
}

} // namespace

TEST(SingleInstanceChannel, TheFirstServerServesAndASecondFindsItTaken)
{
    {
        TSingleInstanceServer first;
        ASSERT_EQ(first.Serve(), TServeResult::Serving);
        TSingleInstanceServer second;
        EXPECT_EQ(second.Serve(), TServeResult::AnotherInstance);
    }
    // A lock file left behind (as by an instance that was killed) takes
    // nothing without its holder.
    const QString folder = QFileInfo(SingleInstanceSocketPath()).path();
    const QString left = folder + QLatin1Char('/') + SingleInstanceName() + QStringLiteral(".lock");
    QFile file(left);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TSingleInstanceServer next;
    EXPECT_EQ(next.Serve(), TServeResult::Serving);
}

// A store folder that cannot be made or written (here a file stands in the
// way, which no privilege gets past) still gives one serving instance.
TEST(SingleInstanceChannel, AStoreFolderThatCannotBeWrittenStillServesOnce)
{
    const QByteArray store = qgetenv("QVRB_CONFIG_DIR");
    const QString blocker = test::TempFolder() + QStringLiteral("/file");
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("QVRB_CONFIG_DIR", QFile::encodeName(blocker + QStringLiteral("/config")));
    {
        TSingleInstanceServer first;
        QString error;
        EXPECT_EQ(first.Serve(&error), TServeResult::Serving) << error.toStdString();
        TSingleInstanceServer second;
        EXPECT_EQ(second.Serve(), TServeResult::AnotherInstance);
        EXPECT_FALSE(QFileInfo::exists(blocker + QStringLiteral("/config")));
    }
    qputenv("QVRB_CONFIG_DIR", store);
}

// A runtime folder that is not the user's alone holds nothing of the
// channel's, which lives in a folder of the user's own in the temporary
// folder instead: the starts still meet there.
TEST(SingleInstanceChannel, ARuntimeFolderThatIsNotTheUsersAloneHoldsNothing)
{
    const QString temporary = test::TempFolder();
    const TScopedVariable temporaryVariable("TMPDIR", temporary);
    struct TCase
    {
        const char *Name;
        mode_t Mode;
        bool OtherUsers; // owned by another user
        bool Linked;     // reached through a link
    };
    const TCase cases[] = {
        {"open to everyone", 01777, false, false},
        {"open to the group", 0770, false, false},
        {"another user's", 0700, true, false},
        {"a link to a folder of the user's alone", 0700, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.OtherUsers && !test::CanActAsAnotherUser())
            continue;
        const QString folder = test::TempFolder();
        const QByteArray path = QFile::encodeName(folder);
        ASSERT_EQ(::chmod(path.constData(), c.Mode), 0);
        if (c.OtherUsers) {
            ASSERT_EQ(::chown(path.constData(), test::UnprivilegedUid(), test::UnprivilegedGid()), 0);
        }
        const QString runtime = c.Linked ? folder + QStringLiteral(".link") : folder;
        if (c.Linked) {
            ASSERT_TRUE(QFile::link(folder, runtime));
        }
        const TScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
        {
            TSingleInstanceServer server;
            QString error;
            ASSERT_EQ(server.Serve(&error), TServeResult::Serving) << error.toStdString();
            const QString channel = PrivateChannelFolder(temporary);
            EXPECT_EQ(QFileInfo(SingleInstanceSocketPath()).path(), channel);
            struct stat info;
            ASSERT_EQ(::lstat(QFile::encodeName(channel).constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_uid, ::geteuid());
            EXPECT_EQ(info.st_mode & 07777, 0700u);
            QStringList received;
            server.SetMessageHandler([&received](const QString &message) { received << message; });
            bool sent = false;
            RunBesideTheServer([&sent] { sent = HandedOver({QStringLiteral("a.qvr")}, 10s); });
            EXPECT_TRUE(sent);
            EXPECT_EQ(received, QStringList{QStringLiteral("a.qvr")});
            EXPECT_EQ(Entries(folder), QStringList());
        }
        EXPECT_EQ(Entries(folder), QStringList());
        EXPECT_EQ(Entries(PrivateChannelFolder(temporary)), QStringList());
    }
}

// A link in place of the channel's folder or of its lock file is never
// followed: nothing is made where it points, no start serves there and none
// hands anything over.
TEST(SingleInstanceChannel, ALinkInPlaceOfTheFolderOrTheLockIsNeverFollowed)
{
    const QString temporary = test::TempFolder();
    const TScopedVariable temporaryVariable("TMPDIR", temporary);
    const QString target = PrivateFolder();
    {
        const TScopedVariable runtimeVariable("XDG_RUNTIME_DIR", std::nullopt);
        ASSERT_TRUE(QFile::link(target, PrivateChannelFolder(temporary)));
        TSingleInstanceServer server;
        QString error;
        EXPECT_EQ(server.Serve(&error), TServeResult::Unavailable);
        EXPECT_TRUE(error.contains(PrivateChannelFolder(temporary))) << error.toStdString();
        EXPECT_FALSE(HandedOver({QStringLiteral("a.qvr")}, 200ms));
        EXPECT_EQ(Entries(target), QStringList());
    }
    const QString runtime = PrivateFolder();
    const TScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
    const QString pointed = target + QStringLiteral("/pointed");
    ASSERT_TRUE(QFile::link(pointed, runtime + QLatin1Char('/') + SingleInstanceName() + QStringLiteral(".lock")));
    TSingleInstanceServer server;
    QString error;
    EXPECT_EQ(server.Serve(&error), TServeResult::Unavailable);
    EXPECT_FALSE(QFileInfo::exists(pointed));
    EXPECT_EQ(Entries(runtime), QStringList{SingleInstanceName() + QStringLiteral(".lock")});
}

// A process of another user that listens at the channel's socket is sent
// not a byte: the start finds no safe channel.
TEST(SingleInstanceChannel, AListenerOfAnotherUserIsSentNothing)
{
    if (!test::CanActAsAnotherUser())
        GTEST_SKIP() << "only the superuser can run a process of another user";
    const QString runtime = PrivateFolder();
    const TScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
    const QString theirs = test::UnprivilegedFolder() + QStringLiteral("/listener");
    const pid_t listener = test::StartUnprivileged([&theirs] {
        const int fd = BoundSocket(QFile::encodeName(theirs));
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ASSERT_EQ(::listen(fd, 1), 0);
        pollfd entry{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&entry, 1, 10000), 1) << "no one connected";
        const int connection = ::accept(fd, nullptr, nullptr);
        ASSERT_GE(connection, 0);
        EXPECT_EQ(ReceivedUntilTheEnd(connection), QByteArray());
    });
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(theirs) && !deadline.hasExpired())
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(
        ::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(SingleInstanceSocketPath()).constData()), 0);
    QString error;
    EXPECT_EQ(SendToServingInstance({QStringLiteral("/home/someone/secret.qvr")}, 10s, &error),
              THandOver::NoSafeChannel);
    EXPECT_TRUE(error.contains(QLatin1String("another user's"))) << error.toStdString();
    test::AwaitUnprivileged(listener);
}

// A process of another user that reaches the serving instance's socket gets
// not a byte, and what it sends is never delivered.
TEST(SingleInstanceChannel, AConnectionOfAnotherUserIsClosedUnread)
{
    if (!test::CanActAsAnotherUser())
        GTEST_SKIP() << "only the superuser can run a process of another user";
    const QString runtime = PrivateFolder();
    const TScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
    TSingleInstanceServer server;
    ASSERT_EQ(server.Serve(), TServeResult::Serving);
    QStringList received;
    server.SetMessageHandler([&received](const QString &message) { received << message; });
    // The socket made reachable to the other user, as a careless folder or
    // mode would leave it.
    const QString reachable = test::UnprivilegedFolder() + QStringLiteral("/socket");
    ASSERT_EQ(
        ::link(QFile::encodeName(SingleInstanceSocketPath()).constData(), QFile::encodeName(reachable).constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(reachable).constData(), 0666), 0);
    const pid_t peer = test::StartUnprivileged([&reachable] {
        const int fd = ConnectedSocket(QFile::encodeName(reachable));
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const QByteArray frame = Frames({QStringLiteral("/tmp/planted.qvr")});
        ::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
        EXPECT_EQ(ReceivedUntilTheEnd(fd), QByteArray());
    });
    test::AwaitUnprivileged(peer, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
    EXPECT_EQ(received, QStringList());
}

TEST(SingleInstanceChannel, StoresOfTheirOwnNeverMeet)
{
    const QString name = SingleInstanceName();
    EXPECT_TRUE(name.contains(QString::number(getuid()))) << name.toStdString();
    const QByteArray store = qgetenv("QVRB_CONFIG_DIR");
    qputenv("QVRB_CONFIG_DIR", store + "/other");
    const QString other = SingleInstanceName();
    qputenv("QVRB_CONFIG_DIR", store);
    EXPECT_NE(other, name);
    EXPECT_EQ(SingleInstanceName(), name);
}

TEST(SingleInstanceChannel, MessagesArriveInOrderAndWaitForAHandler)
{
    TSingleInstanceServer server;
    ASSERT_EQ(server.Serve(), TServeResult::Serving);
    const QString umlauts = QStringLiteral("/tmp/Ber\u00fccksichtigt \u65e5\u672c.qvr");
    bool sent = false;
    RunBesideTheServer([&] {
        sent = HandedOver(
            {QStringLiteral("a.qvr"), QString(), umlauts, QString(MaxInstanceMessageBytes + 1, QLatin1Char('x'))}, 10s);
    });
    EXPECT_TRUE(sent);

    QStringList received;
    server.SetMessageHandler([&received](const QString &message) { received << message; });
    EXPECT_EQ(received, (QStringList{QStringLiteral("a.qvr"), QString(), umlauts}));

    RunBesideTheServer([&] { sent = HandedOver({QStringLiteral("b.qvr")}, 10s); });
    EXPECT_TRUE(sent);
    EXPECT_EQ(received.last(), QStringLiteral("b.qvr"));
}

TEST(SingleInstanceChannel, WithoutAServerNothingAnswers)
{
    EXPECT_EQ(SendToServingInstance({QStringLiteral("a.qvr")}, 200ms), THandOver::NoAnswer);
}

TEST(SingleInstanceChannel, AnOversizedLengthEndsTheConnection)
{
    TSingleInstanceServer server;
    ASSERT_EQ(server.Serve(), TServeResult::Serving);
    QStringList received;
    server.SetMessageHandler([&received](const QString &message) { received << message; });
    bool dropped = false;
    RunBesideTheServer([&] {
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceSocketPath());
        if (!socket.waitForConnected(10000))
            return;
        char head[4];
        qToBigEndian<quint32>(0xFFFFFFF0u, head);
        socket.write(head, 4);
        socket.write("abc");
        socket.flush();
        dropped = socket.waitForDisconnected(10000);
    });
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(received.isEmpty());
}

// Every connection's socket is closed once its peer has left or broken the
// framing, and the listening one with the server, whose socket file goes
// too. Only the user may reach the socket.
TEST(SingleInstanceChannel, NoSocketOutlivesItsUse)
{
    {
        TSingleInstanceServer server;
        ASSERT_EQ(server.Serve(), TServeResult::Serving);
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(SingleInstanceSocketPath()).constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u);
        server.SetMessageHandler([](const QString &) {});
        RunBesideTheServer([] {
            EXPECT_TRUE(HandedOver({QStringLiteral("a.qvr")}, 10s));
            WritePieces(*ConnectedPeer(), Frames({QStringLiteral("cut.qvr")}).left(6), 0);
            const std::unique_ptr<QLocalSocket> oversized = ConnectedPeer();
            WritePieces(*oversized, QByteArray(4, '\xFF'), 0);
            EXPECT_TRUE(oversized->waitForDisconnected(10000));
        });
        ProcessEventsUntil([] { return OpenChannelSockets() == 1; });
        EXPECT_EQ(OpenChannelSockets(), 1); // the listening socket
    }
    EXPECT_EQ(OpenChannelSockets(), 0);
    EXPECT_FALSE(QFileInfo::exists(SingleInstanceSocketPath()));
}

namespace {

// A serving instance that records the messages it receives.
class SingleInstancePeers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_server.Serve(), TServeResult::Serving);
        m_server.SetMessageHandler([this](const QString &message) { m_received << message; });
    }

    TSingleInstanceServer m_server;
    QStringList m_received;
};

} // namespace

TEST_F(SingleInstancePeers, MessagesInPiecesOrSharingAWriteArriveWholeAndInOrder)
{
    const QString umlauts = QStringLiteral("/tmp/Ber\u00fccksichtigt \u65e5\u672c.qvr");
    struct TCase
    {
        QStringList messages;
        qsizetype pieceBytes; // 0: all at once
    };
    const TCase cases[] = {
        {{QStringLiteral("a.qvr")}, 1},
        // Lengths and characters split between writes.
        {{umlauts}, 3},
        {{QStringLiteral("a.qvr"), QString(), umlauts}, 0},
        // Longer than the server reads at a time.
        {{QString(MaxInstanceMessageBytes, QLatin1Char('x')), QStringLiteral("b.qvr")}, 0},
        {{QString(MaxInstanceMessageBytes / 2, QLatin1Char('y'))}, 5000},
    };
    for (const TCase &each : cases) {
        m_received.clear();
        qsizetype acknowledged = 0;
        RunBesideTheServer([&] {
            const std::unique_ptr<QLocalSocket> peer = ConnectedPeer();
            WritePieces(*peer, Frames(each.messages), each.pieceBytes);
            while (acknowledged < each.messages.size() && (peer->bytesAvailable() > 0 || peer->waitForReadyRead(10000)))
                acknowledged += peer->read(each.messages.size() - acknowledged).size();
        });
        EXPECT_EQ(acknowledged, each.messages.size()) << each.pieceBytes;
        EXPECT_EQ(m_received, each.messages) << each.pieceBytes;
    }
}

// A peer that stops within a message, whether it leaves or stays, holds up
// no other, and nothing of its message arrives.
TEST_F(SingleInstancePeers, APeerWithinAMessageHoldsUpNoOther)
{
    const QByteArray frame = Frames({QStringLiteral("cut.qvr")});
    int sends = 0;
    for (const qsizetype cut : {qsizetype(2), qsizetype(4), frame.size() - 3})
        for (const bool stays : {false, true}) {
            bool sent = false;
            RunBesideTheServer([&] {
                std::unique_ptr<QLocalSocket> cutPeer = ConnectedPeer();
                WritePieces(*cutPeer, frame.left(cut), 0);
                if (!stays)
                    cutPeer.reset();
                sent = HandedOver({QStringLiteral("next.qvr")}, 10s);
            });
            EXPECT_TRUE(sent) << cut << stays;
            ++sends;
        }
    // Once the server has seen every peer leave.
    ProcessEventsUntil([] { return OpenChannelSockets() == 1; });
    EXPECT_EQ(m_received, QStringList(sends, QStringLiteral("next.qvr")));
}

// A handler that runs the event loop, as a dialog does, gets the next
// message only once it has returned, also when the peer leaves meanwhile
// without waiting for its acknowledgements. Writing those to the peer that
// has left does not end the program, which leaves SIGPIPE as it is (Qt's
// sockets, which the other peers here are, have it ignored).
TEST_F(SingleInstancePeers, AHandlerThatRunsTheEventLoopIsNotEnteredAgain)
{
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    const auto restore = qScopeGuard([previous] { std::signal(SIGPIPE, previous); });
    QStringList steps;
    m_server.SetMessageHandler([&steps](const QString &message) {
        steps << QStringLiteral("begin ") + message;
        const QDeadlineTimer dialog(200);
        while (!dialog.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        steps << QStringLiteral("end ") + message;
    });
    RunBesideTheServer([] { SendAndLeave(Frames({QStringLiteral("a.qvr"), QStringLiteral("b.qvr")})); });
    ProcessEventsUntil([&steps] { return steps.size() >= 4; });
    EXPECT_EQ(steps, (QStringList{QStringLiteral("begin a.qvr"), QStringLiteral("end a.qvr"),
                                  QStringLiteral("begin b.qvr"), QStringLiteral("end b.qvr")}));

    m_server.SetMessageHandler([this](const QString &message) { m_received << message; });
    bool sent = false;
    RunBesideTheServer([&sent] { sent = HandedOver({QStringLiteral("c.qvr")}, 10s); });
    EXPECT_TRUE(sent);
    EXPECT_EQ(m_received, QStringList{QStringLiteral("c.qvr")});
}
