#include "OKDialog.h"

#include "u_Localization.h"
#include "u_Modal.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

namespace {

constexpr int kMargin = 10;
constexpr int kLabelTop = 7;
constexpr int kShortMessage = 101;

} // namespace

TfrmOkDialog::TfrmOkDialog(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetPosition(poScreenCenter);
    setWindowTitle(QStringLiteral("Information"));

    lblMessage = Named(new QLabel(this), "lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->resize(75, 25);
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    ArrangeControls();
}

void TfrmOkDialog::ArrangeControls()
{
    btnOK->move((width() - btnOK->width()) / 2, height() - kMargin - btnOK->height());
    lblMessage->setGeometry(kMargin, kLabelTop, width() - 2 * kMargin, btnOK->y() - kMargin - kLabelTop);
}

void TfrmOkDialog::resizeEvent(QResizeEvent *event)
{
    TQVForm<QDialog>::resizeEvent(event);
    ArrangeControls();
}

void TfrmOkDialog::SetMessage(const QString &message)
{
    SetClientSize(message.size() < kShortMessage ? 300 : 500, height());
    ArrangeControls();
    lblMessage->setText(message);
    const int textHeight = lblMessage->heightForWidth(lblMessage->width());
    SetClientSize(width(), kLabelTop + textHeight + (height() - btnOK->y()) + kMargin);
    ArrangeControls();
}

void ShowOkDialog(const QString &message, const QString &caption)
{
    const std::unique_ptr<TfrmOkDialog> dialog = CreateForm<TfrmOkDialog>();
    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    dialog->SetMessage(message);
    ExecModal(*dialog, message);
}

namespace {

void ShowMessageBox(QMessageBox::Icon icon, const QString &title, const QString &message)
{
    QMessageBox box(icon, TranslateText(title), message, QMessageBox::NoButton);
    box.addButton(TranslateText(QStringLiteral("OK")), QMessageBox::AcceptRole)
        ->setProperty(kModalResultProperty, mrOk);
    ExecModal(box);
}

} // namespace

void ShowErrorBox(const QString &message)
{
    ShowMessageBox(QMessageBox::Critical, QStringLiteral("Error"), message);
}

void ShowWarningBox(const QString &message)
{
    ShowMessageBox(QMessageBox::Warning, QStringLiteral("Warning"), message);
}

} // namespace qv
