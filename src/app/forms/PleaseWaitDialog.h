#pragma once
// The please-wait box. Given work, it runs the work once from inside its
// own modal loop, with its message blinking, and closes when the work
// returns; without work it is shown modeless and the caller closes it.

#include "FormQVReportBase.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace qv {

class TfrmPleaseWaitDialog;

// The work may record its outcome in what it captures: errors it raises are
// swallowed.
using TPleaseWaitWork = std::function<void(TfrmPleaseWaitDialog &sender)>;

class TfrmPleaseWaitDialog : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmPleaseWaitDialog(QWidget *parent = nullptr);

    // Work for the dialog's first timer tick after it is shown.
    void SetWork(TPleaseWaitWork work) { m_work = std::move(work); }

    QLabel *lblMessage = nullptr;
    // Blinks the message every second while work waits or runs.
    QTimer *Timerflash = nullptr;
    // Runs the work 25 ms after the dialog is shown.
    QTimer *timerFirstUp = nullptr;

protected:
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;

private:
    void RunWork();

    TPleaseWaitWork m_work;
};

// With work: shows the dialog modally, runs the work, closes and returns
// nothing. Without: shows it modeless, painted at once, and returns it. An
// empty message keeps "Retrieving data from the server. Please wait.".
// Fails silently: a dialog that cannot be made or shown gives nothing. A
// modal responder lets the work run by answering nothing (std::nullopt);
// one that answers closes the dialog before the work starts.
std::unique_ptr<TfrmPleaseWaitDialog> ShowPleaseWait(const QString &message, TPleaseWaitWork work = {});

} // namespace qv
