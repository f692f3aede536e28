#pragma once
// The multi-line editor of a label's text: a memo that takes tabs, OK and
// Cancel. It keeps its position under "Pos_TextEditor".

#include "FormQVReportBase.h"

#include <QDialog>

class QPlainTextEdit;

namespace qv {

class TDazurBitBtn;

class TfrmTextEdit : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmTextEdit(QWidget *parent = nullptr);
    ~TfrmTextEdit() override;

    QPlainTextEdit *memoExpression = nullptr;
    TDazurBitBtn *btnInsert = nullptr;
    TDazurBitBtn *btnCancel = nullptr;

protected:
    void FormCreate() override;
};

// Edits `text`. On OK puts the memo's text in `text` and returns true; its
// line breaks take the form `text` used (CR LF, CR or LF), so an untouched
// text comes back unchanged. Cancel returns false and leaves `text`.
bool EditTextDialog(QString &text);

} // namespace qv
