#pragma once
// One running designer per user, machine and registry store folder. The
// first start serves: it holds a lock file in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a folder of the user's own in the temporary
// folder) and listens on a Unix-domain socket beside it. The lock is the
// system's own lock on that file, which goes with the process however it
// ends, so that no lock outlives its instance. A later start finds
// the lock taken and hands its messages (the names it was started with) to
// the serving instance, which acknowledges each one.
//
// A message travels as its UTF-8 length (32 bits, big-endian) and its UTF-8
// bytes; the acknowledgement is one byte.
//
// The socket is the system's own, watched through the event loop: Qt's local
// socket would bring Qt Network, and the Kerberos, proxy and resolver
// libraries it needs, into the loading of every start.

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
// the runtime folder.
QString SingleInstanceSocketPath();

enum class TServeResult {
    Serving,         // this process holds the lock and listens
    AnotherInstance, // a running instance holds the lock
    Unavailable,     // the lock or the socket cannot be made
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

    int m_lock = -1;
    QByteArray m_lockFile;
    QByteArray m_socketFile;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_accepting;
    std::vector<std::unique_ptr<TConnection>> m_connections;
    TMessageHandler m_handler;
    QStringList m_waiting;
};

// Hands the messages to the serving instance in order, each after the
// acknowledgement of the one before. Waits at most `wait` to reach it and
// as long for each acknowledgement; false when it does not answer in time.
// A message longer than MaxInstanceMessageBytes is skipped.
bool SendToServingInstance(const QStringList &messages, std::chrono::milliseconds wait);

} // namespace qv
