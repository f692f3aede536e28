#pragma once
// One running designer per user, machine and registry store folder. The
// first start serves: it holds a lock file in the channel's folder and
// listens on a Unix-domain socket beside it. The lock is the system's own
// lock on that file, which goes with the process however it ends, so that no
// lock outlives its instance. A later start finds the lock taken and hands
// its messages (the names it was started with) to the serving instance,
// which acknowledges each one.
//
// Nothing another user can write takes part. The channel's folder is the
// user's runtime folder ($XDG_RUNTIME_DIR) when it is the user's alone (owned
// by the user, mode 0700), else a folder of that kind, made or found, in the
// temporary folder. Each end opens the folder once, never through a link,
// checks it through the open descriptor and reaches the lock and the socket
// through that descriptor only. Each end makes sure the other is a process of
// the same user before a byte is sent; a connection from another user is
// closed unread.
//
// A message travels as its UTF-8 length (32 bits, big-endian) and its UTF-8
// bytes; the acknowledgement is one byte.
//
// The socket is the system's own, watched through the event loop: Qt's local
// socket would bring Qt Network, and the Kerberos, proxy and resolver
// libraries it needs, into the loading of every start, and it binds and
// removes its socket by path, never through the folder's descriptor.

#include "u_FileSafety.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace qv {

// The largest message, in UTF-8 bytes; a longer one names no file.
inline constexpr int MaxInstanceMessageBytes = 64 * 1024;

// The channel's name: the user id and a hash of the machine's name and the
// registry store's folder, so that starts with stores of their own never
// meet.
QString SingleInstanceName();

// Where the serving instance listens: SingleInstanceName() with ".socket" in
// the channel's folder.
QString SingleInstanceSocketPath();

enum class TServeResult {
    Serving,         // this process holds the lock and listens
    AnotherInstance, // a running instance holds the lock
    Unavailable,     // no folder of the user's alone, or the lock or the socket cannot be made
};

class TSingleInstanceServer : public QObject
{
    Q_OBJECT

public:
    explicit TSingleInstanceServer(QObject *parent = nullptr);
    ~TSingleInstanceServer() override;

    // Takes the lock and listens. A lock left by an instance that is gone is
    // taken over, and its socket is removed while the lock is held.
    // `error` tells why the channel is unavailable.
    TServeResult Serve(QString *error = nullptr);

    // Gets each message in arrival order; a message is acknowledged once
    // the handler has returned. Messages that arrive before there is a
    // handler wait for it (they are acknowledged at once).
    using TMessageHandler = std::function<void(const QString &message)>;
    void SetMessageHandler(TMessageHandler handler);

private:
    struct TConnection;

    void AcceptConnections();
    void ReadMessages(TConnection &connection);
    // Delivers and acknowledges the whole messages received so far; false
    // at a length longer than any message.
    bool DeliverMessages(TConnection &connection);
    void Deliver(const QString &message);
    void Close(TConnection &connection);

    TFileDescriptor m_folder;
    TLockFile m_lock;
    QByteArray m_socketName;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_accepting;
    std::vector<std::unique_ptr<TConnection>> m_connections;
    TMessageHandler m_handler;
    QStringList m_waiting;
};

enum class THandOver {
    HandedOver,    // the serving instance acknowledged every message
    NoAnswer,      // no instance listens, or it did not answer in time
    NoSafeChannel, // no folder of the user's alone, or the listener is another user's: nothing was sent
};

// Hands the messages to the serving instance in order, each after the
// acknowledgement of the one before. Waits at most `wait` to reach it and
// as long for each acknowledgement. A message longer than
// MaxInstanceMessageBytes is skipped. `error` tells why there is no safe
// channel.
THandOver SendToServingInstance(const QStringList &messages, std::chrono::milliseconds wait, QString *error = nullptr);

} // namespace qv
