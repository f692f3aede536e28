#pragma once
// The yes/no/cancel question. A plain dialog: its own texts are not
// translated; callers pass translated texts.

#include "DazurButton.h"

#include <QDialog>

class QLabel;

namespace qv {

class TfrmYesNoCancelDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmYesNoCancelDialog(QWidget *parent = nullptr);

    QLabel *lblMessage = nullptr;
    TDazurBitBtn *btnYes = nullptr;
    TDazurBitBtn *btnNo = nullptr;
    TDazurBitBtn *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// 6 (Yes), 7 (No) or 2 (Cancel, also for Escape and the close box).
int AskYesNoCancel(const QString &message, const QString &caption);

} // namespace qv
