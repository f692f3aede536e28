#pragma once
// The base of the program's dialogs: a panel pnlDialog for the dialog's
// controls, with OK and Cancel under it. When the dialog is shown, the
// buttons move 10 pixels under the panel and the client height is fitted
// to them, so a derived dialog only sizes its panel.

#include "DazurButton.h"
#include "FormQVReportBase.h"

#include <QDialog>
#include <QPointer>

class QFrame;

namespace qv {

class TfrmQVDialogBase : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmQVDialogBase(QWidget *parent = nullptr);

    // Resizes the client area as the layout's anchors move things:
    // pnlDialog grows with it, OK and Cancel keep their distance to the
    // right and bottom edges.
    void SetClientSize(int width, int height) override;

    QFrame *pnlDialog = nullptr;
    // Derived dialogs may remove the buttons; the fitting then leaves the
    // form alone.
    QPointer<TDazurBitBtn> btnOK;
    QPointer<TDazurBitBtn> btnCancel;

protected:
    void FormShow() override;
};

// Moves the buttons 10 pixels below the panel and fits the form's client
// height to them, with 10 pixels below.
void PlaceButtonsBelow(TfrmQVReportBase &form, const QWidget &panel, const QList<TDazurBitBtn *> &buttons);

} // namespace qv
