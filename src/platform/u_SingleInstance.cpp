#include "u_SingleInstance.h"

#include "u_Application.h"
#include "u_Paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <QtEndian>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

constexpr char kAcknowledgement = '\x06';
constexpr int kLengthBytes = 4;

// $XDG_RUNTIME_DIR when it names a folder, else empty.
QString RuntimeFolderOfEnvironment()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? QDir::cleanPath(runtime) : QString();
}

// Where the lock and the socket live: the user's runtime folder, which only
// the user may enter and which is local to the machine, else a folder of the
// user's own in the temporary folder. The store's folder plays no part: a
// store the user may not write still serves one instance.
QString InstanceFolder()
{
    const QString runtime = RuntimeFolderOfEnvironment();
    if (!runtime.isEmpty())
        return runtime;
    return QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/qvreportbuilder-%1").arg(getuid());
}

// The instance folder, made when missing; empty with the reason when it is
// not a folder of this user's alone, so that no one else can take the lock
// away or listen in the socket's place.
QString OwnInstanceFolder(QString *error)
{
    const QString folder = InstanceFolder();
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid() || ((info.st_mode & 0077) != 0 && folder != RuntimeFolderOfEnvironment())) {
        if (error)
            *error = QStringLiteral("The folder %1 is not the user's own").arg(folder);
        return QString();
    }
    return folder;
}

QString InstanceLockPath(const QString &folder)
{
    return folder + QLatin1Char('/') + SingleInstanceName() + QStringLiteral(".lock");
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
    return InstanceFolder() + QLatin1Char('/') + SingleInstanceName() + QStringLiteral(".socket");
}

QString SingleInstanceName()
{
    // One per machine too: a store in a home folder that several machines
    // share serves one instance on each.
    const QString store = QDir::cleanPath(QFileInfo(ConfigFolder()).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash((QSysInfo::machineHostName() + QLatin1Char('\n') + store).toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(16);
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
    const QString folder = OwnInstanceFolder(error);
    if (folder.isEmpty())
        return TServeResult::Unavailable;
    auto lock = std::make_unique<QLockFile>(InstanceLockPath(folder));
    // An instance may run for days: only a lock whose process is gone is
    // stale, never an old one.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return TServeResult::AnotherInstance;
        if (error)
            *error = QStringLiteral("Cannot create the lock file %1").arg(InstanceLockPath(folder));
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
    connect(server, &QLocalServer::newConnection, this, Guarded(this, &TSingleInstanceServer::AcceptConnections));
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
        connect(socket, &QLocalSocket::readyRead, this, Guarded(this, [this, socket] { ReadMessages(*socket); }));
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
