/*
 * Keeps a message on screen while slow work goes on. With work, ShowPleaseWait stores it in the
 * dialog and enters the modal loop; showing starts the timers, the single-shot one calls RunWork,
 * and RunWork ends the loop, after which the dialog is destroyed. Without work the timers stay off
 * and the caller owns the visible box. Hiding stops the timers and drops the work.
 */
#include "PleaseWaitDialog.h"

#include "u_Application.h"
#include "u_Modal.h"

#include <QLabel>
#include <QTimer>

namespace qv {

TfrmPleaseWaitDialog::TfrmPleaseWaitDialog(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetPosition(poMainFormCenter);
    setWindowTitle(QStringLiteral("Contacting PVX Server ..."));
    SetClientSize(360, 43);

    lblMessage = Named(new QLabel(QStringLiteral("Retrieving data from the server. Please wait."), this), "lblMessage");
    lblMessage->setGeometry(8, 4, 344, 35);
    lblMessage->setWordWrap(true);
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setAlignment(Qt::AlignCenter);
    QPalette palette = lblMessage->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    lblMessage->setPalette(palette);

    Timerflash = Named(new QTimer(this), "Timerflash");
    Timerflash->setInterval(1000);
    connect(Timerflash, &QTimer::timeout, this,
            Guarded(this, [this] { lblMessage->setVisible(!lblMessage->isVisible()); }));

    timerFirstUp = Named(new QTimer(this), "timerFirstUp");
    timerFirstUp->setInterval(25);
    timerFirstUp->setSingleShot(true);
    connect(timerFirstUp, &QTimer::timeout, this, Guarded(this, &TfrmPleaseWaitDialog::RunWork));
}

void TfrmPleaseWaitDialog::FormShow()
{
    if (!m_work)
        return;
    Timerflash->start();
    timerFirstUp->start();
}

void TfrmPleaseWaitDialog::hideEvent(QHideEvent *event)
{
    // Closing the box within the first 25 ms stops the pending tick, so the work never starts.
    Timerflash->stop();
    timerFirstUp->stop();
    m_work = nullptr;
    TQVForm<QDialog>::hideEvent(event);
}

void TfrmPleaseWaitDialog::RunWork()
{
    // A copy: closing the dialog from inside the work clears m_work.
    const TPleaseWaitWork work = m_work;
    if (work) {
        try {
            work(*this);
            m_work = nullptr;
        } catch (...) {
            // The dialog closes as after a normal return.
        }
    }
    // Reached after a normal return and after an exception alike, so the modal loop cannot outlast
    // the work; the result says nothing about success.
    done(mrCancel);
}

std::unique_ptr<TfrmPleaseWaitDialog> ShowPleaseWait(const QString &message, TPleaseWaitWork work)
{
    try {
        std::unique_ptr<TfrmPleaseWaitDialog> dialog = CreateForm<TfrmPleaseWaitDialog>();
        if (!message.isEmpty())
            dialog->lblMessage->setText(message);
        if (work) {
            // The work must be in place before the dialog shows: FormShow starts no timer without
            // it.
            dialog->SetWork(std::move(work));
            ExecModal(*dialog, dialog->lblMessage->text());
            return nullptr;
        }
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        // Paints now, not at the next turn of the event loop, which a busy caller may be slow to
        // reach.
        dialog->repaint();
        return dialog;
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace qv
