#pragma once
// The toolbar-name dialog of the command customizer: one name, OK and
// Cancel. OK takes the name trimmed and beeps instead of closing while it is
// empty.

#include "FormQVReportBase.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qv {

class TDazurBitBtn;

class TfrmAddEditToolbar : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmAddEditToolbar(QWidget *parent = nullptr);

    QLabel *lblToolbarName = nullptr;
    QLineEdit *edToolbarName = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;

    void done(int result) override;
};

// Asks for a toolbar's name, "Add Toolbar" or, when renaming, "Rename
// Toolbar", starting from `name`. True with the trimmed name on OK; renaming
// to the unchanged name counts as cancelled.
bool AskToolbarName(QString &name, bool renaming);

} // namespace qv
