/*
 * Builds the common dialog frame, a panel with OK and Cancel, and keeps the three in step when the
 * size changes. FormShow runs before the window is positioned, so centring uses the fitted height.
 */
#include "FormQVDialogBase.h"

#include "u_Modal.h"

#include <QFrame>

namespace qv {

TfrmQVDialogBase::TfrmQVDialogBase(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    // The qualified call bypasses this class's SetClientSize, which would use pnlDialog before it
    // exists.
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
    // Must be taken before the resize, or the difference would be zero.
    const QSize delta = QSize(width, height) - size();
    TfrmQVReportBase::SetClientSize(width, height);
    pnlDialog->resize(pnlDialog->size() + delta);
    for (TDazurBitBtn *button : {btnOK.data(), btnCancel.data()})
        if (button)
            button->move(button->pos() + QPoint(delta.width(), delta.height()));
}

void TfrmQVDialogBase::FormShow()
{
    if (btnOK)
        PlaceButtonsBelow(*this, *pnlDialog, findChildren<TDazurBitBtn *>(QString(), Qt::FindDirectChildrenOnly));
}

void PlaceButtonsBelow(TfrmQVReportBase &form, const QWidget &panel, const QList<TDazurBitBtn *> &buttons)
{
    const int top = panel.y() + panel.height() + 10;
    int height = 0;
    for (TDazurBitBtn *button : buttons) {
        button->move(button->x(), top);
        height = std::max(height, button->height());
    }
    // Calls the root version so that no override resizes the panel or shifts the buttons just
    // placed. A panel ending at 121 puts 25-pixel buttons at 131 and gives a height of 166.
    form.TfrmQVReportBase::SetClientSize(form.Form().width(), top + height + 10);
}

} // namespace qv
