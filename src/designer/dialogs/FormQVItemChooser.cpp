/*
 * Builds the bare pick-one dialog that other choosers derive from: a prompt over a list, with two
 * buttons beside it, where a button closes it through its modal result and a double click through
 * done().
 */
#include "FormQVItemChooser.h"

#include "DazurButton.h"
#include "u_Application.h"
#include "u_BorderPanel.h"
#include "u_Modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace qv {

TfrmQVItemChooser::TfrmQVItemChooser(QWidget *parent) : TQVForm<QDialog>(parent)
{
    // Caption and prompt are placeholders. A derived constructor runs after this one and puts its
    // own texts over them, as TfrmQuickDateFormat does.
    setWindowTitle(QStringLiteral("Your Caption Here"));
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    SetClientSize(322, 338);

    pnlItems = Named(new TBorderPanel(this), "pnlItems");
    lblPrompt = Named(new QLabel(QStringLiteral("Your Label Here:"), pnlItems), "lblPrompt");
    lbItems = Named(new QListWidget(pnlItems), "lbItems");
    lblPrompt->setBuddy(lbItems);
    auto *items = new QVBoxLayout(pnlItems);
    items->addWidget(lblPrompt);
    items->addWidget(lbItems, 1);

    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);
    auto *buttons = new QVBoxLayout;
    for (TDazurBitBtn *button : {btnOK, btnCancel}) {
        button->setFixedSize(75, 25);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pnlItems, 1);
    layout->addLayout(buttons);

    // A double click and the OK button both end with mrOk, so Chosen is what tells them apart once
    // the dialog has closed.
    connect(lbItems, &QListWidget::itemDoubleClicked, this, Guarded(this, [this] {
                Chosen = true;
                done(mrOk);
            }));
}

void TfrmQVItemChooser::FormShow()
{
    lbItems->setFocus();
}

} // namespace qv
