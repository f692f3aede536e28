#pragma once
// The post of one request of the remote development service: it runs on a
// worker thread while the user interface thread waits, first briefly, then
// inside a modal wait dialog that closes itself when the post has ended.

#include "PleaseWaitDialog.h"
#include "u_HTTP_Authentication.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

namespace qv {

// One post on its own thread. A demand for authentication that the client
// could not meet (status 401) is posted once more, with a fresh body into
// an empty response.
class THTTPPostThread
{
public:
    THTTPPostThread(const TPVXHTTP &client, QByteArray url, QByteArray body);
    ~THTTPPostThread(); // joins
    THTTPPostThread(const THTTPPostThread &) = delete;
    THTTPPostThread &operator=(const THTTPPostThread &) = delete;

    void Start();
    // Waits for the thread; the result may be read afterwards.
    void Join();

    // Set as the thread's last step.
    const std::atomic<bool> &Done() const { return m_done; }
    const TPostResult &Result() const { return m_result; }
    // Empty when the post succeeded with a 2xx status; else why it failed.
    QString ErrorText() const;

private:
    void Execute();

    const TPVXHTTP &m_client;
    const QByteArray m_url;
    const QByteArray m_body;
    TPostResult m_result;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Waits for a post: its message blinks every second, and it closes itself as
// soon as the post is done. Until then Escape and the close box do nothing.
class TfrmPVXPleaseWaitDialog : public TfrmPleaseWaitDialog
{
    Q_OBJECT

public:
    explicit TfrmPVXPleaseWaitDialog(const std::atomic<bool> &postDone, QWidget *parent = nullptr);

    void reject() override;

    QTimer *timerPostDone = nullptr;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    const std::atomic<bool> &m_done;
};

// Waits for a started post: briefly, then inside the wait dialog, which
// shows the caption and message when they are given; the post has ended
// when it returns.
void WaitForPost(THTTPPostThread &post, const QString &caption, const QString &message);

} // namespace qv
