#pragma once
// A question the user can switch off: a message, a check box "Don't ask me
// this question again" and a row of buttons. A tick is remembered in the
// registry under DontAskRegistryKey(), one Boolean value per question;
// while it is set the question is not asked and its default answer stands.

#include "FormQVDialogBase.h"
#include "OKDialog.h"

#include <QList>

class QCheckBox;
class QLabel;
class QTextEdit;

namespace qv {

// "\Software\Varnholt\QVReportBuilder\8\DontAsk" in the current user's hive.
QString DontAskRegistryKey();
// Whether the question of that value name is switched off: its value reads
// true. A value that is missing or not a Boolean counts as asking.
bool QuestionSwitchedOff(const QString &valueName);
// Switches the question off (true) or on again (false).
void SetQuestionSwitchedOff(const QString &valueName, bool off);

class TfrmGenericDontAskDialog : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmGenericDontAskDialog(QWidget *parent = nullptr);

    // Sets the texts and replaces the OK and Cancel buttons by one button
    // per kind of the set (OK alone for an empty set), centred under the
    // panel; the first is the default button. Button captions are
    // translated here; the other texts come translated.
    void SetQuestion(const QString &caption, const QString &message, const QString &checkCaption,
                     TMsgDlgButtons buttons);
    const QList<TDazurBitBtn *> &Buttons() const { return m_buttons; }

    // The panel and the memo grow with the client area; the buttons keep
    // their distance to the bottom edge.
    void SetClientSize(int width, int height) override;

    QLabel *imgConfirmation = nullptr;
    QFrame *pnlMemo = nullptr;
    QTextEdit *mmoText = nullptr;
    QCheckBox *cbDontAsk = nullptr;

protected:
    // Shows the message: more than 8 lines widen the form by 120 pixels, 3
    // or more make it taller, by the line count times half the memo's
    // height, but never taller than the screen; the memo scrolls the rest.
    void FormShow() override;

private:
    void ArrangeButtons();
    void LayoutPanel();
    int MemoLineCount() const;

    QString m_message;
    QList<TDazurBitBtn *> m_buttons;
};

// The default result at once when the question is switched off (its value
// under DontAskRegistryKey() reads true); otherwise the dialog's result,
// 2 when it was closed another way. A tick is stored unless the answer was
// Cancel (2), so a cancelled question is asked again.
int ShowDontAskDialog(const QString &caption, const QString &message, const QString &checkCaption,
                      const QString &valueName, int defaultResult, TMsgDlgButtons buttons);

} // namespace qv
