/*
 * Builds a small modal prompt around a single-line edit and hands the entry back to the caller.
 * ShowInputBox fills a fresh form, runs it, and reads the edit after OK. OK and Cancel close the
 * form through their modal results, so neither has a click handler here.
 */
#include "FormInputBox.h"

#include "DazurButton.h"
#include "u_Application.h"
#include "u_Modal.h"
#include "u_ReportTextUtils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

TfrmInputBox::TfrmInputBox(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    SetClientSize(450, 112);

    pnlItems = Named(new QFrame(this), "pnlItems");
    pnlItems->setFrameStyle(QFrame::Box | QFrame::Sunken);
    lblPrompt = Named(new QLabel(pnlItems), "lblPrompt");
    lblPrompt->setWordWrap(true);
    lblPrompt->setFixedWidth(337);
    lblPrompt->setMinimumHeight(49);
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    edText = Named(new QLineEdit(pnlItems), "edText");
    lblPrompt->setBuddy(edText);
    auto *items = new QVBoxLayout(pnlItems);
    items->addWidget(lblPrompt);
    items->addWidget(edText);

    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);
    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    // The topic is read at the click, so SetHelpTopic may run after the button is connected.
    connect(btnHelp, &QAbstractButton::clicked, this,
            Guarded(this, [this] { TApplication::HelpContext(m_helpTopic); }));
    auto *buttons = new QVBoxLayout;
    for (TDazurBitBtn *button : {btnOK, btnCancel, btnHelp}) {
        button->setFixedSize(75, 25);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pnlItems, 1);
    layout->addLayout(buttons);
}

void TfrmInputBox::FormCreate()
{
    SetButtonGlyph(*btnOK, 8, true);
    SetButtonGlyph(*btnCancel, 3, true);
}

void TfrmInputBox::SetHelpTopic(int topic)
{
    m_helpTopic = topic;
    // Topic 0, the default, keeps the button visible; -1 alone hides it.
    btnHelp->setVisible(topic != -1);
}

bool ShowInputBox(const QString &caption, const QString &prompt, const QString &text, int helpContext, QString &value)
{
    const std::unique_ptr<TfrmInputBox> form = CreateForm<TfrmInputBox>(MainWindow());
    form->setWindowTitle(caption);
    form->lblPrompt->setText(prompt);
    form->edText->setText(text);
    form->SetHelpTopic(helpContext);
    // value is written past this point, after text was put into the edit, so a caller may pass one
    // variable for both. An empty entry confirmed with OK still returns true.
    if (ExecModal(*form, prompt) != mrOk)
        return false;
    value = form->edText->text();
    return true;
}

} // namespace qv
