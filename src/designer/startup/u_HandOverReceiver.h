#pragma once
// The receiving side of the hand-over: the names that later starts of the
// program pass on are opened here, one at a time and in arrival order.
// Every message raises the active modal dialog, else the main window. A
// name that arrives while a name is being opened or a modal dialog is open
// waits in PendingHandOverFiles; it opens when the open in progress is done
// or the outermost modal has closed.

#include <QObject>
#include <QStringList>
#include <functional>

namespace qv {

class TSingleInstanceServer;

class THandOverReceiver : public QObject
{
    Q_OBJECT

public:
    // Opens one name (a file or the untitled report's name); true when the
    // designer should be refreshed as after any open.
    using TOpener = std::function<bool(const QString &fileName)>;
    using TRefresh = std::function<void()>;

    THandOverReceiver(TOpener opener, TRefresh refresh, QObject *parent = nullptr);

    // Takes the messages the serving end of the single-instance channel
    // receives.
    void Listen(TSingleInstanceServer &server);

    // One message: raises the window and queues the name when it is an
    // absolute name of an existing file (a folder does not count) or the
    // untitled report's name; any other message only raises.
    void Receive(const QString &message);

    bool OpeningHandOverFile() const { return m_opening; }
    const QStringList &PendingHandOverFiles() const { return m_pending; }

private:
    void ScheduleOpening();
    // Opens the waiting names in order. Each open is guarded on its own: its
    // exception goes to the application's handler and the next name still
    // opens. The refresh follows a successful open that leaves nothing
    // waiting.
    void OpenPendingFiles();

    TOpener m_opener;
    TRefresh m_refresh;
    bool m_opening = false;
    QStringList m_pending;
};

// Brings the active modal dialog, else the main window, to the front,
// restoring it when it is minimised.
void RaiseForHandOver();

} // namespace qv
