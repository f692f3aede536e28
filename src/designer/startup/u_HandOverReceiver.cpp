/*
 * Opens the names that other starts of the program send, without nesting one open in another.
 * Receive raises the window, queues a valid name and posts OpenPendingFiles to the event loop; the
 * closing of the outermost modal posts it too, for names that had to wait. A posted call that
 * comes too early returns at once and leaves the queue as it is.
 */
#include "u_HandOverReceiver.h"

#include "FormQVReportBase.h"
#include "u_Application.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace qv {

THandOverReceiver::THandOverReceiver(TOpener opener, TRefresh refresh, QObject *parent)
    : QObject(parent), m_opener(std::move(opener)), m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("HandOverReceiver"));
    connect(&ModalWatch(), &TModalWatch::OutermostClosed, this, &THandOverReceiver::ScheduleOpening);
}

void THandOverReceiver::Listen(TSingleInstanceServer &server)
{
    // The handler may outlast this receiver; the QPointer then makes it do nothing.
    server.SetMessageHandler([receiver = QPointer<THandOverReceiver>(this)](const QString &message) {
        if (receiver)
            receiver->Receive(message);
    });
}

void THandOverReceiver::Receive(const QString &message)
{
    RaiseForHandOver();
    const QFileInfo file(message);
    if (message != UntitledReportName && !(file.isAbsolute() && file.isFile()))
        return;
    m_pending << message;
    ScheduleOpening();
}

void THandOverReceiver::ScheduleOpening()
{
    // Never from inside the code that delivered the message or closed the
    // modal: the opening starts from the event loop.
    QMetaObject::invokeMethod(this, &THandOverReceiver::OpenPendingFiles, Qt::QueuedConnection);
}

void THandOverReceiver::OpenPendingFiles()
{
    if (m_opening || ModalDepth() > 0)
        return;
    // Names may be appended while the opener runs, so the list is read anew each round. With two
    // names that both open, m_refresh runs once, after the second.
    while (!m_pending.isEmpty()) {
        const QString name = m_pending.takeFirst();
        m_opening = true;
        try {
            if (m_opener(name) && m_pending.isEmpty())
                m_refresh();
        } catch (...) {
            HandleCurrentException(this);
        }
        // Cleared after the exception handler, so that no other opening starts while its message
        // shows.
        m_opening = false;
    }
}

void RaiseForHandOver()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = MainWindow();
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

} // namespace qv
