#pragma once
// The program's one-line text prompt: a caption, a prompt that wraps, an
// edit, and OK, Cancel and Help.

#include "FormQVReportBase.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;

namespace qv {

class TDazurBitBtn;

class TfrmInputBox : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmInputBox(QWidget *parent = nullptr);

    // The help topic Help opens; -1 hides the Help button.
    int HelpTopic() const { return m_helpTopic; }
    void SetHelpTopic(int topic);

    QFrame *pnlItems = nullptr;
    QLabel *lblPrompt = nullptr;
    QLineEdit *edText = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *btnHelp = nullptr;

protected:
    void FormCreate() override;

private:
    int m_helpTopic = 0;
};

// Asks for one line of text, starting from `text`. On OK puts the entry in
// value and returns true; Cancel leaves value as it was.
bool ShowInputBox(const QString &caption, const QString &prompt, const QString &text, int helpContext, QString &value);

} // namespace qv
