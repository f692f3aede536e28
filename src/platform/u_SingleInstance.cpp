#include "u_SingleInstance.h"

#include "u_Paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <QtEndian>

#include <utility>

#include <unistd.h>

namespace qv {

namespace {

constexpr char kAcknowledgement = '\x06';
constexpr int kLengthBytes = 4;

// In the store folder, which only its user may write: no one else can take
// the lock away. One lock per machine: a store in a home folder that several
// machines share serves one instance on each (the socket is local to each).
QString InstanceLockPath()
{
    return ConfigFolder() + QStringLiteral("/instance-") + QSysInfo::machineHostName() + QStringLiteral(".lock");
}

QByteArray MessageFrame(const QByteArray &bytes)
{
    QByteArray frame(kLengthBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(bytes.size()), frame.data());
    return frame + bytes;
}

} // namespace

QString SingleInstanceSocketPath()
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + SingleInstanceName() + QStringLiteral(".socket");
}

QString SingleInstanceName()
{
    const QString store = QDir::cleanPath(QFileInfo(ConfigFolder()).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(store.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("qvreportbuilder-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

TSingleInstanceServer::TSingleInstanceServer(QObject *parent) : QObject(parent) {}

TSingleInstanceServer::~TSingleInstanceServer()
{
    // The socket goes before the lock, so that a start that takes the lock
    // finds no socket of ours.
    delete m_server;
    m_server = nullptr;
}

TServeResult TSingleInstanceServer::Serve(QString *error)
{
    QDir().mkpath(ConfigFolder());
    auto lock = std::make_unique<QLockFile>(InstanceLockPath());
    // An instance may run for days: only a lock whose process is gone is
    // stale, never an old one.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return TServeResult::AnotherInstance;
        if (error)
            *error = QStringLiteral("Cannot create the lock file %1").arg(InstanceLockPath());
        return TServeResult::Unavailable;
    }

    const QString socketPath = SingleInstanceSocketPath();
    QLocalServer::removeServer(socketPath);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        if (error)
            *error = server->errorString();
        delete server;
        return TServeResult::Unavailable;
    }
    connect(server, &QLocalServer::newConnection, this, &TSingleInstanceServer::AcceptConnections);
    m_server = server;
    m_lock = std::move(lock);
    return TServeResult::Serving;
}

void TSingleInstanceServer::SetMessageHandler(TMessageHandler handler)
{
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    const QStringList waiting = std::exchange(m_waiting, {});
    for (const QString &message : waiting)
        m_handler(message);
}

void TSingleInstanceServer::AcceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadMessages(*socket); });
        ReadMessages(*socket);
    }
}

void TSingleInstanceServer::ReadMessages(QLocalSocket &socket)
{
    while (socket.bytesAvailable() >= kLengthBytes) {
        const QByteArray head = socket.peek(kLengthBytes);
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        if (length > quint32(MaxInstanceMessageBytes)) {
            socket.abort();
            return;
        }
        if (socket.bytesAvailable() < kLengthBytes + qint64(length))
            return;
        socket.skip(kLengthBytes);
        Deliver(QString::fromUtf8(socket.read(length)));
        socket.write(&kAcknowledgement, 1);
        socket.flush();
    }
}

void TSingleInstanceServer::Deliver(const QString &message)
{
    if (m_handler)
        m_handler(message);
    else
        m_waiting << message;
}

bool SendToServingInstance(const QStringList &messages, std::chrono::milliseconds wait)
{
    QLocalSocket socket;
    const QString path = SingleInstanceSocketPath();
    // The serving instance takes its lock before it listens: keep trying
    // until it does.
    const QDeadlineTimer connecting(wait);
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(connecting.remainingTime())))
            break;
        socket.abort();
        if (connecting.hasExpired())
            return false;
        QThread::msleep(20);
    }
    for (const QString &message : messages) {
        const QByteArray bytes = message.toUtf8();
        if (bytes.size() > MaxInstanceMessageBytes)
            continue;
        socket.write(MessageFrame(bytes));
        socket.flush();
        const QDeadlineTimer answering(wait);
        while (socket.bytesAvailable() < 1)
            if (answering.hasExpired() || !socket.waitForReadyRead(int(answering.remainingTime())))
                return false;
        char answer = 0;
        if (!socket.getChar(&answer) || answer != kAcknowledgement)
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

} // namespace qv
