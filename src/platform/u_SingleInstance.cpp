#include "u_SingleInstance.h"

#include "u_Application.h"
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
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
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

// The address of the socket file; nothing when its name is too long for one.
std::optional<sockaddr_un> SocketAddress(const QByteArray &file)
{
    sockaddr_un address{};
    if (size_t(file.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    return address;
}

// A socket that listens at the file, without blocking, and that only the
// user may reach; -1 with errno set when it cannot be made.
int ListeningSocket(const QByteArray &file)
{
    const std::optional<sockaddr_un> address = SocketAddress(file);
    if (!address) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // No one connects before the socket listens, and by then it is the
    // user's alone.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0;
    if (bound && ::chmod(file.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, SOMAXCONN) == 0)
        return fd;
    const int error = errno;
    if (bound)
        ::unlink(file.constData());
    ::close(fd);
    errno = error;
    return -1;
}

// Closes the socket when it goes out of scope.
struct TInstanceSocket
{
    int Fd = -1;
    ~TInstanceSocket()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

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
    ::unlink(m_socketFile.constData());
    // The file goes while it is still held, as a lock file goes when its
    // lock does.
    ::unlink(m_lockFile.constData());
    ::close(m_lock);
}

TServeResult TSingleInstanceServer::Serve(QString *error)
{
    const QString folder = OwnInstanceFolder(error);
    if (folder.isEmpty())
        return TServeResult::Unavailable;
    const QString lockPath = InstanceLockPath(folder);
    const QByteArray lockFile = QFile::encodeName(lockPath);
    // Held as long as the process lives, and never by a child it starts.
    const int lock = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) {
        if (error)
            *error = QStringLiteral("Cannot create the lock file %1").arg(lockPath);
        return TServeResult::Unavailable;
    }
    auto unlock = qScopeGuard([lock] { ::close(lock); });
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return TServeResult::AnotherInstance;
        if (error)
            *error = QStringLiteral("Cannot lock the file %1: %2").arg(lockPath, qt_error_string(errno));
        return TServeResult::Unavailable;
    }

    const QString socketPath = SingleInstanceSocketPath();
    const QByteArray socketFile = QFile::encodeName(socketPath);
    ::unlink(socketFile.constData());
    const int listener = ListeningSocket(socketFile);
    if (listener < 0) {
        if (error)
            *error = QStringLiteral("Cannot listen on %1: %2").arg(socketPath, qt_error_string(errno));
        return TServeResult::Unavailable;
    }
    m_socketFile = socketFile;
    m_listener = listener;
    m_accepting = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this,
            Guarded(this, &TSingleInstanceServer::AcceptConnections));
    unlock.dismiss();
    m_lock = lock;
    m_lockFile = lockFile;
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

bool SendToServingInstance(const QStringList &messages, std::chrono::milliseconds wait)
{
    const std::optional<sockaddr_un> address = SocketAddress(QFile::encodeName(SingleInstanceSocketPath()));
    if (!address)
        return false;
    TInstanceSocket socket;
    // The serving instance takes its lock before it listens: keep trying
    // until it does. A socket that does not block connects at once, or finds
    // no one listening or the queue of connections full.
    const QDeadlineTimer connecting(wait);
    for (;;) {
        socket.Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket.Fd < 0)
            return false;
        if (::connect(socket.Fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0)
            break;
        ::close(std::exchange(socket.Fd, -1));
        if (connecting.hasExpired())
            return false;
        QThread::msleep(20);
    }
    for (const QString &message : messages) {
        const QByteArray bytes = message.toUtf8();
        if (bytes.size() > MaxInstanceMessageBytes)
            continue;
        const QDeadlineTimer answering(wait);
        if (!SendFrame(socket.Fd, MessageFrame(bytes), answering) || !ReceiveAcknowledgement(socket.Fd, answering))
            return false;
    }
    return true;
}

} // namespace qv
