/*
 * Runs one HTTP post on a worker thread and keeps the user interface thread waiting until it ends.
 * The worker writes the result and then raises an atomic flag, which WaitForPost polls first by
 * sleeping and then through the wait dialog's timer. The caller starts the post, calls
 * WaitForPost, and only then reads the result or the error text, because the final join is what
 * makes them complete.
 */
#include "FormPVXPleaseWaitDialog.h"

#include "u_Application.h"
#include "u_Exception.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Text.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <memory>

namespace qv {

namespace {

constexpr auto kWaitStep = std::chrono::milliseconds(25);
constexpr int kWaitSteps = 30; // 750 ms before the wait dialog shows

} // namespace

// The client is held by reference and used from the worker, so it must outlive this object. URL
// and body are the thread's own copies.
THTTPPostThread::THTTPPostThread(const TPVXHTTP &client, QByteArray url, QByteArray body)
    : m_client(client), m_url(std::move(url)), m_body(std::move(body))
{
}

THTTPPostThread::~THTTPPostThread()
{
    // Destroying a std::thread that is still joinable ends the program, so the worker is always
    // waited for first.
    Join();
}

void THTTPPostThread::Start()
{
    // Call this once per object: assigning to a thread that is still joinable would end the
    // program.
    m_thread = std::thread([this] { Execute(); });
}

void THTTPPostThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void THTTPPostThread::Execute()
{
    try {
        m_result = m_client.Post(m_url, m_body);
        if (m_result.Failure == TPostFailure::None && m_result.StatusCode == 401)
            m_result = m_client.Post(m_url, m_body);
    } catch (const std::exception &error) {
        // An exception that left the thread function would end the program, so it is turned into a
        // failure that ErrorText can report. The fresh result drops whatever an earlier attempt
        // had stored.
        m_result = TPostResult();
        m_result.Failure = TPostFailure::Other;
        m_result.Detail = ExceptionMessage(error);
    }
    // Set after the last write to the result and on the exception path too, since the wait dialog
    // can close only once this is true.
    m_done = true;
}

QString THTTPPostThread::ErrorText() const
{
    // Transport failures come first, because a status code means something only when a reply
    // arrived. After that 204 gives an empty text, 302 the redirect message and 404 the server's
    // status line. A second 401 is reported by its status line as well.
    switch (m_result.Failure) {
    case TPostFailure::Unreachable:
        return TranslateText(QStringLiteral("A connection to the PVX Server could not be established because the "
                                            "webserver was unreachable."));
    case TPostFailure::TimedOut:
        return FormatText(TranslateText(QStringLiteral("The PVX Server did not answer within %d seconds.")),
                          {QString::number(m_client.Timeout())}) +
               QStringLiteral("\n\n") + m_result.Detail;
    case TPostFailure::SSL:
        return TranslateText(QStringLiteral("The PVX server could not be contacted using SSL."));
    case TPostFailure::TooLarge:
        return TranslateText(QStringLiteral("The reply of the PVX Server is larger than %1 MB."))
            .arg(kMaxReplyBytes / (1024 * 1024));
    case TPostFailure::Other:
        // The client's own texts say little to a user; they follow ours.
        return TranslateText(QStringLiteral("The request to the PVX Server failed.")) + QStringLiteral("\n\n") +
               m_result.Detail;
    case TPostFailure::None:
        break;
    }
    if (m_result.StatusCode >= 300 && m_result.StatusCode <= 399)
        return m_result.RedirectUrl.isEmpty()
                   ? FormatText(TranslateText(QStringLiteral("The web server sent the request to another address "
                                                             "without naming it (\"%s\").")),
                                {m_result.StatusLine})
                   : FormatText(TranslateText(QStringLiteral("The web server sent the request to another address, "
                                                             "%s (\"%s\"). Enter that address in the server "
                                                             "profile.")),
                                {m_result.RedirectUrl, m_result.StatusLine});
    if (m_result.StatusCode < 200 || m_result.StatusCode > 299)
        return m_result.StatusLine;
    return QString();
}

TfrmPVXPleaseWaitDialog::TfrmPVXPleaseWaitDialog(const std::atomic<bool> &postDone, QWidget *parent)
    : TfrmPleaseWaitDialog(parent), m_done(postDone)
{
    // The post's end is looked for at the pace of the first wait, not the
    // message's blinking: a refused connection is told as soon as it is
    // refused.
    timerPostDone = Named(new QTimer(this), "timerPostDone");
    timerPostDone->setInterval(kWaitStep);
    // The timer stops before the dialog closes, so no further tick can call done again. Calling
    // done directly does not pass through reject.
    connect(timerPostDone, &QTimer::timeout, this, Guarded(this, [this] {
                if (m_done) {
                    timerPostDone->stop();
                    done(mrCancel);
                }
            }));
}

void TfrmPVXPleaseWaitDialog::FormShow()
{
    Timerflash->start();
    timerPostDone->start();
}

void TfrmPVXPleaseWaitDialog::reject()
{
    if (m_done)
        TfrmPleaseWaitDialog::reject();
}

void TfrmPVXPleaseWaitDialog::closeEvent(QCloseEvent *event)
{
    // Closing early would only send WaitForPost into its join, which blocks the user interface
    // with no window shown.
    if (m_done)
        TfrmPleaseWaitDialog::closeEvent(event);
    else
        event->ignore();
}

void WaitForPost(THTTPPostThread &post, const QString &caption, const QString &message)
{
    // Checks up to 30 times at 25 ms, so a post that ends after 100 ms returns without a dialog
    // flashing up. No events are handled during these sleeps.
    for (int step = 0; step < kWaitSteps && !post.Done(); ++step)
        std::this_thread::sleep_for(kWaitStep);
    if (!post.Done()) {
        // The dialog keeps a reference to the post's flag, so the post must outlive it. If the
        // post ends between the check and the show, the first timer tick closes the dialog. A post
        // that was never started would keep it open forever.
        const std::unique_ptr<TfrmPVXPleaseWaitDialog> dialog = CreateForm<TfrmPVXPleaseWaitDialog>(post.Done());
        if (!caption.isEmpty())
            dialog->setWindowTitle(caption);
        if (!message.isEmpty())
            dialog->lblMessage->setText(message);
        ExecModal(*dialog, dialog->lblMessage->text());
    }
    post.Join();
}

} // namespace qv
