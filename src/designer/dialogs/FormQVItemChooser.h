#pragma once
// A list with a prompt from which the user picks one entry; the dialogs
// that offer a choice derive from it and fill the caption, the prompt and
// the list. A double click on an entry closes the dialog with OK.

#include "FormQVReportBase.h"

#include <QDialog>

class QLabel;
class QListWidget;

namespace qv {

class TBorderPanel;
class TDazurBitBtn;

class TfrmQVItemChooser : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmQVItemChooser(QWidget *parent = nullptr);

    TBorderPanel *pnlItems = nullptr;
    QLabel *lblPrompt = nullptr;
    QListWidget *lbItems = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;

    // Set when the dialog was closed by a double click on an entry.
    bool Chosen = false;

protected:
    void FormShow() override;
};

} // namespace qv
