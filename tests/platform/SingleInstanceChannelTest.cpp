#include "QvTestMain.h"
#include "u_SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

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

} // namespace

TEST(SingleInstanceChannel, TheFirstServerServesAndASecondFindsItTaken)
{
    TSingleInstanceServer first;
    ASSERT_EQ(first.Serve(), TServeResult::Serving);
    TSingleInstanceServer second;
    EXPECT_EQ(second.Serve(), TServeResult::AnotherInstance);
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
