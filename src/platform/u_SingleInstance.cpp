#include "u_SingleInstance.h"

#include "u_Application.h"
#include "u_FileSafety.h"
#include "u_Paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv {

namespace {

constexpr char kAcknowledgement = '\x06';
constexpr int kLengthBytes = 4;
// What the serving side reads of a connection at a time.
constexpr int kReadChunkBytes = 4096;

// The folder of the channel, opened once and used through its descriptor;
// its path only names it in messages.
struct TChannelFolder
{
    TFileDescriptor Descriptor;
    QString Path;
};

// Opens the folder `name` in the folder `parent` (a descriptor, or AT_FDCWD
// for a path) when it is a folder of this user's alone: reached through no
// link, owned by the user, with mode 0700. -1 with the reason otherwise.
int OpenPrivateFolder(int parent, const QByteArray &name, const QString &path, QString &error)
{
    TFileDescriptor folder{::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info;
    if (folder.Fd < 0 || ::fstat(folder.Fd, &info) != 0) {
        error = QStringLiteral("%1: %2").arg(path, qt_error_string(errno));
        return -1;
    }
    if (info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700) {
        error = QStringLiteral("%1 is not a folder of the user's alone (its owner is %2, its mode %3)")
                    .arg(path)
                    .arg(info.st_uid)
                    .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
        return -1;
    }
    return std::exchange(folder.Fd, -1);
}

// The channel's folder: the user's runtime folder when it is the user's
// alone, else the folder "qvreportbuilder-<user id>" in the temporary
// folder, made when missing. The runtime folder holds nothing of ours unless
// it is the user's alone. Without a descriptor when neither is the user's
// alone; `error` says why.
TChannelFolder OpenChannelFolder(QString &error)
{
    TChannelFolder folder;
    QString runtimeProblem;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        folder.Path = QDir::cleanPath(runtime);
        folder.Descriptor.Fd = OpenPrivateFolder(AT_FDCWD, QFile::encodeName(folder.Path), folder.Path, runtimeProblem);
        if (folder.Descriptor.Fd >= 0)
            return folder;
    }
    const QString temporary = QDir::cleanPath(QDir::tempPath());
    const QByteArray name = "qvreportbuilder-" + QByteArray::number(::geteuid());
    folder.Path = temporary + QLatin1Char('/') + QString::fromLatin1(name);
    const TFileDescriptor parent{::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (parent.Fd < 0) {
        error = QStringLiteral("%1: %2").arg(temporary, qt_error_string(errno));
    } else {
        ::mkdirat(parent.Fd, name.constData(), 0700);
        folder.Descriptor.Fd = OpenPrivateFolder(parent.Fd, name, folder.Path, error);
    }
    if (folder.Descriptor.Fd < 0 && !runtimeProblem.isEmpty())
        error = runtimeProblem + QStringLiteral("; ") + error;
    return folder;
}

QByteArray ChannelName()
{
    return QFile::encodeName(SingleInstanceName());
}

QByteArray SocketName()
{
    return ChannelName() + ".socket";
}

QByteArray MessageFrame(const QByteArray &bytes)
{
    QByteArray frame(kLengthBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(bytes.size()), frame.data());
    return frame + bytes;
}

// The address of the file `name` in the open folder, reached through the
// folder's descriptor (its entry in /proc): no path of the folder is looked
// up again.
sockaddr_un SocketAddress(int folder, const QByteArray &name)
{
    const QByteArray file = "/proc/self/fd/" + QByteArray::number(folder) + '/' + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.constData(), size_t(qMin(file.size(), qsizetype(sizeof address.sun_path - 1))));
    return address;
}

// A socket that listens at the file `name` in the open folder, without
// blocking, that only the user may reach; -1 with errno set when it cannot
// be made.
int ListeningSocket(int folder, const QByteArray &name)
{
    const sockaddr_un address = SocketAddress(folder, name);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // No one connects before the socket listens, and by then it is the
    // user's alone.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (bound && ::fchmodat(folder, name.constData(), S_IRUSR | S_IWUSR, 0) == 0 && ::listen(fd, SOMAXCONN) == 0)
        return fd;
    const int error = errno;
    if (bound)
        ::unlinkat(folder, name.constData(), 0);
    ::close(fd);
    errno = error;
    return -1;
}

// Whether the process at the other end of the connected socket (the one that
// connected, or the one that listens) runs as this user.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

// Waits until the socket is ready for `events` (POLLIN, POLLOUT) or has
// failed; false when the deadline passes first.
bool WaitForSocket(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Repeats a send or a receive of the non-blocking socket until it moves
// bytes or fails, waiting within the deadline while the socket is not ready
// for `events`: the transfer's result, or -1 when time runs out.
template <class F> ssize_t TransferWithin(int fd, short events, const QDeadlineTimer &deadline, F transfer)
{
    for (;;) {
        const ssize_t count = transfer();
        if (count >= 0 || (errno != EINTR && errno != EAGAIN))
            return count;
        if (errno == EAGAIN && !WaitForSocket(fd, events, deadline))
            return -1;
    }
}

bool SendFrame(int fd, const QByteArray &frame, const QDeadlineTimer &deadline)
{
    for (qsizetype sent = 0; sent < frame.size();) {
        const ssize_t count = TransferWithin(fd, POLLOUT, deadline, [&] {
            return ::send(fd, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
        });
        if (count < 0)
            return false;
        sent += count;
    }
    return true;
}

bool ReceiveAcknowledgement(int fd, const QDeadlineTimer &deadline)
{
    char answer = 0;
    return TransferWithin(fd, POLLIN, deadline, [&] { return ::recv(fd, &answer, 1, 0); }) == 1 &&
           answer == kAcknowledgement;
}

} // namespace

QString SingleInstanceSocketPath()
{
    QString error;
    return OpenChannelFolder(error).Path + QLatin1Char('/') + QFile::decodeName(SocketName());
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

// An accepted connection: its socket, the notifier that tells when it can be
// read, and the bytes of messages not yet whole.
struct TSingleInstanceServer::TConnection
{
    explicit TConnection(int fd) : Fd(fd), Reading(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read)) {}
    ~TConnection()
    {
        // The notifier goes before its socket.
        Reading.reset();
        ::close(Fd);
    }
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    int Fd;
    std::unique_ptr<QSocketNotifier> Reading;
    QByteArray Received;
};

TSingleInstanceServer::TSingleInstanceServer(QObject *parent) : QObject(parent) {}

TSingleInstanceServer::~TSingleInstanceServer()
{
    // The socket goes before the lock, so that a start that takes the lock
    // finds no socket of ours.
    m_connections.clear();
    if (m_listener < 0)
        return;
    m_accepting.reset();
    ::close(m_listener);
    ::unlinkat(m_folder.Fd, m_socketName.constData(), 0);
    m_lock.Unlock();
}

TServeResult TSingleInstanceServer::Serve(QString *error)
{
    QString problem;
    TChannelFolder folder = OpenChannelFolder(problem);
    const auto unavailable = [error](const QString &reason) {
        if (error)
            *error = reason;
        return TServeResult::Unavailable;
    };
    if (folder.Descriptor.Fd < 0)
        return unavailable(problem);
    const QByteArray lockName = ChannelName() + ".lock";
    // Held as long as the process lives, and never by a child it starts.
    switch (m_lock.Lock(folder.Descriptor.Fd, lockName, std::chrono::milliseconds(0), &problem)) {
    case TLockFile::Locked:
        break;
    case TLockFile::Held:
        return TServeResult::AnotherInstance;
    case TLockFile::Failed:
        return unavailable(
            QStringLiteral("Cannot lock the file %1/%2: %3").arg(folder.Path, QFile::decodeName(lockName), problem));
    }

    // A socket left by an instance that was killed goes.
    const QByteArray socketName = SocketName();
    ::unlinkat(folder.Descriptor.Fd, socketName.constData(), 0);
    const int listener = ListeningSocket(folder.Descriptor.Fd, socketName);
    if (listener < 0) {
        const QString reason = qt_error_string(errno);
        m_lock.Unlock();
        return unavailable(
            QStringLiteral("Cannot listen on %1/%2: %3").arg(folder.Path, QFile::decodeName(socketName), reason));
    }
    m_folder.Fd = std::exchange(folder.Descriptor.Fd, -1);
    m_socketName = socketName;
    m_listener = listener;
    m_accepting = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this,
            Guarded(this, &TSingleInstanceServer::AcceptConnections));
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
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        // None waits (EAGAIN), or the process is out of descriptors for
        // now: the notifier tells again while one waits.
        if (fd < 0)
            return;
        // Another user's process gets not a byte, and gives none.
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        TConnection &connection = *m_connections.emplace_back(std::make_unique<TConnection>(fd));
        connect(connection.Reading.get(), &QSocketNotifier::activated, this,
                Guarded(this, [this, &connection] { ReadMessages(connection); }));
    }
}

void TSingleInstanceServer::ReadMessages(TConnection &connection)
{
    char chunk[kReadChunkBytes];
    ssize_t count;
    do
        count = ::recv(connection.Fd, chunk, sizeof chunk, 0);
    while (count < 0 && errno == EINTR);
    if (count < 0 && errno == EAGAIN)
        return;
    if (count > 0)
        connection.Received.append(chunk, count);
    // A peer that is gone (0) or a socket that failed still has its whole
    // messages delivered; a part of one is dropped with the connection.
    if (!DeliverMessages(connection) || count <= 0)
        Close(connection);
}

bool TSingleInstanceServer::DeliverMessages(TConnection &connection)
{
    // A handler that runs an event loop must neither read this connection
    // again nor close it while its message is handled.
    connection.Reading->setEnabled(false);
    const auto resume = qScopeGuard([&connection] { connection.Reading->setEnabled(true); });
    QByteArray &received = connection.Received;
    while (received.size() >= kLengthBytes) {
        const qsizetype length = qFromBigEndian<quint32>(received.constData());
        if (length > MaxInstanceMessageBytes)
            return false;
        if (received.size() < kLengthBytes + length)
            break;
        const QString message = QString::fromUtf8(received.constData() + kLengthBytes, length);
        received.remove(0, kLengthBytes + length);
        Deliver(message);
        // A peer that is gone no longer waits for it (and its end shows at
        // the next read); one that does not read its acknowledgements loses
        // them.
        ::send(connection.Fd, &kAcknowledgement, 1, MSG_NOSIGNAL);
    }
    return true;
}

void TSingleInstanceServer::Deliver(const QString &message)
{
    if (m_handler)
        m_handler(message);
    else
        m_waiting << message;
}

void TSingleInstanceServer::Close(TConnection &connection)
{
    std::erase_if(m_connections,
                  [&connection](const std::unique_ptr<TConnection> &each) { return each.get() == &connection; });
}

THandOver SendToServingInstance(const QStringList &messages, std::chrono::milliseconds wait, QString *error)
{
    QString problem;
    const TChannelFolder folder = OpenChannelFolder(problem);
    const auto unsafe = [error](const QString &reason) {
        if (error)
            *error = reason;
        return THandOver::NoSafeChannel;
    };
    if (folder.Descriptor.Fd < 0)
        return unsafe(problem);
    const sockaddr_un address = SocketAddress(folder.Descriptor.Fd, SocketName());
    TFileDescriptor socket;
    // The serving instance takes its lock before it listens: keep trying
    // until it does. A socket that does not block connects at once, or finds
    // no one listening or the queue of connections full.
    const QDeadlineTimer connecting(wait);
    for (;;) {
        socket.Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket.Fd < 0)
            return THandOver::NoAnswer;
        if (::connect(socket.Fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            break;
        socket.Close();
        if (connecting.hasExpired())
            return THandOver::NoAnswer;
        QThread::msleep(20);
    }
    if (!PeerIsThisUser(socket.Fd))
        return unsafe(QStringLiteral("the process that listens at %1/%2 is another user's")
                          .arg(folder.Path, QFile::decodeName(SocketName())));
    for (const QString &message : messages) {
        const QByteArray bytes = message.toUtf8();
        if (bytes.size() > MaxInstanceMessageBytes)
            continue;
        const QDeadlineTimer answering(wait);
        if (!SendFrame(socket.Fd, MessageFrame(bytes), answering) || !ReceiveAcknowledgement(socket.Fd, answering))
            return THandOver::NoAnswer;
    }
    return THandOver::HandedOver;
}

} // namespace qv
