#include "FormQVDialogBase.h"

#include "u_Modal.h"

#include <QFrame>

namespace qv {

TfrmQVDialogBase::TfrmQVDialogBase(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    TfrmQVReportBase::SetClientSize(310, 160);

    pnlDialog = Named(new QFrame(this), "pnlDialog");
    pnlDialog->setFrameStyle(QFrame::Box | QFrame::Sunken);
    pnlDialog->setGeometry(8, 8, 295, 113);

    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->setToolTip(QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    btnOK->setGeometry(150, 128, 75, 25);

    btnCancel = Named(new TDazurBitBtn(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->setToolTip(QStringLiteral("Cancel"));
    btnCancel->SetModalResult(mrCancel);
    btnCancel->setGeometry(228, 128, 75, 25);
}

void TfrmQVDialogBase::SetClientSize(int width, int height)
{
    const QSize delta = QSize(width, height) - size();
    TfrmQVReportBase::SetClientSize(width, height);
    pnlDialog->resize(pnlDialog->size() + delta);
    for (TDazurBitBtn *button : {btnOK.data(), btnCancel.data()})
        if (button)
            button->move(button->pos() + QPoint(delta.width(), delta.height()));
}

void TfrmQVDialogBase::FormShow()
{
    if (!btnOK)
        return;
    const int top = pnlDialog->y() + pnlDialog->height() + 10;
    TfrmQVReportBase::SetClientSize(width(), top + btnOK->height() + 10);
    const QList<TDazurBitBtn *> buttons = findChildren<TDazurBitBtn *>(QString(), Qt::FindDirectChildrenOnly);
    for (TDazurBitBtn *button : buttons)
        button->move(button->x(), top);
}

} // namespace qv
