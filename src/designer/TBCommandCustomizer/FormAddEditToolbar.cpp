/*
 * Builds the toolbar-name dialog and runs it for AskToolbarName. That function fills the field,
 * shows the form modally and reads the text back from the field once the form has ended. The name
 * is checked in done, which can refuse to close, and again after the modal call; the caller's
 * string changes only when the result is true.
 */
#include "FormAddEditToolbar.h"

#include "DazurButton.h"
#include "u_Beep.h"
#include "u_FontUtils.h"
#include "u_Modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

TfrmAddEditToolbar::TfrmAddEditToolbar(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    QFont font = this->font();
    SetUIFont(font, true);
    setFont(font);

    lblToolbarName = Named(new QLabel(QStringLiteral("Toolbar Name:"), this), "lblToolbarName");
    edToolbarName = Named(new QLineEdit(this), "edToolbarName");
    lblToolbarName->setBuddy(edToolbarName);
    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);

    auto *name = new QVBoxLayout;
    name->addWidget(lblToolbarName);
    name->addWidget(edToolbarName);
    name->addStretch();
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    // The stretch factor gives extra width to the name column, while the buttons keep theirs.
    layout->addLayout(name, 1);
    layout->addLayout(buttons);
    edToolbarName->setMinimumWidth(260);
}

void TfrmAddEditToolbar::done(int result)
{
    // Only OK is checked, so Cancel closes the dialog with an empty field too.
    if (result == mrOk) {
        edToolbarName->setText(edToolbarName->text().trimmed());
        if (edToolbarName->text().isEmpty()) {
            MessageBeep();
            edToolbarName->setFocus();
            // Leaving without calling the base class keeps the dialog open for another try.
            return;
        }
    }
    TQVForm<QDialog>::done(result);
}

bool AskToolbarName(QString &name, bool renaming)
{
    const std::unique_ptr<TfrmAddEditToolbar> form = CreateForm<TfrmAddEditToolbar>(MainWindow());
    form->setWindowTitle(renaming ? QStringLiteral("Rename Toolbar") : QStringLiteral("Add Toolbar"));
    form->edToolbarName->setText(name);
    // With the whole text selected, typing replaces the old name.
    form->edToolbarName->selectAll();
    form->edToolbarName->setFocus();
    if (ExecModal(*form, form->windowTitle()) != mrOk)
        return false;
    // A responder may answer OK without the dialog's own check.
    const QString typed = form->edToolbarName->text().trimmed();
    // The comparison is case-sensitive and uses the trimmed text: renaming "Main" to "main" counts
    // as a change, "Main" with a trailing space does not. When adding, the starting name may be
    // accepted as it is.
    if (typed.isEmpty() || (renaming && typed == name))
        return false;
    name = typed;
    return true;
}

} // namespace qv
