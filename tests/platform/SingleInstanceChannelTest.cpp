#include "QvTestMain.h"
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
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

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

// Sends the bytes from a socket of the system's own, not Qt's, and leaves at
// once without reading any acknowledgement.
void SendAndLeave(const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(SingleInstanceSocketPath());
    sockaddr_un address{};
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    ::close(fd);
}

// How many sockets at the channel's path this process holds open: the
// listening one and the connections it accepted.
int OpenChannelSockets()
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // The table's lines end in the socket's path; its seventh field is the
    // socket's inode.
    const QByteArray pathField = ' ' + QFile::encodeName(SingleInstanceSocketPath());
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
        sent = SendToServingInstance(
            {QStringLiteral("a.qvr"), QString(), umlauts, QString(MaxInstanceMessageBytes + 1, QLatin1Char('x'))}, 10s);
    });
    EXPECT_TRUE(sent);

    QStringList received;
    server.SetMessageHandler([&received](const QString &message) { received << message; });
    EXPECT_EQ(received, (QStringList{QStringLiteral("a.qvr"), QString(), umlauts}));

    RunBesideTheServer([&] { sent = SendToServingInstance({QStringLiteral("b.qvr")}, 10s); });
    EXPECT_TRUE(sent);
    EXPECT_EQ(received.last(), QStringLiteral("b.qvr"));
}

TEST(SingleInstanceChannel, WithoutAServerNothingAnswers)
{
    EXPECT_FALSE(SendToServingInstance({QStringLiteral("a.qvr")}, 200ms));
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
            EXPECT_TRUE(SendToServingInstance({QStringLiteral("a.qvr")}, 10s));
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
                sent = SendToServingInstance({QStringLiteral("next.qvr")}, 10s);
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
    RunBesideTheServer([&sent] { sent = SendToServingInstance({QStringLiteral("c.qvr")}, 10s); });
    EXPECT_TRUE(sent);
    EXPECT_EQ(m_received, QStringList{QStringLiteral("c.qvr")});
}
