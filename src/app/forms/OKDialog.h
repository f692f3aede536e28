#pragma once
// The information box: a message and an OK button, 300 pixels wide for
// short messages and 500 for long ones, as high as the wrapped message. And
// the designer's message box: a message with an icon kind and a set of
// buttons, answered through the modal seam.

#include "DazurButton.h"
#include "FormQVReportBase.h"

#include <QDialog>

#include <initializer_list>
#include <optional>

class QLabel;

namespace qv {

class TfrmOkDialog : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmOkDialog(QWidget *parent = nullptr);

    // Shows the message and fits the box to it: 300 pixels wide below 101
    // characters, else 500; the button 10 pixels under the text.
    void SetMessage(const QString &message);

    QLabel *lblMessage = nullptr;
    TDazurBitBtn *btnOK = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ArrangeControls();
};

// Shows the message modally (callers translate it first). An empty caption
// keeps "Information".
void ShowOkDialog(const QString &message, const QString &caption = QString());

// The program's name as the captions of its message boxes show it.
QString ApplicationTitle();

// The icon kind of a message box.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The button kinds of the message dialogs, in the order they show them.
enum TMsgDlgBtn : int { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A set of button kinds.
class TMsgDlgButtons
{
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> kinds)
    {
        for (const TMsgDlgBtn kind : kinds)
            m_bits |= 1u << kind;
    }
    constexpr bool Contains(TMsgDlgBtn kind) const { return (m_bits >> kind) & 1u; }
    constexpr bool IsEmpty() const { return m_bits == 0; }

private:
    unsigned m_bits = 0;
};

// A button kind's English caption and the modal result it gives (Help gives
// none: it does not close a dialog).
const char *MsgDlgButtonCaption(TMsgDlgBtn kind);
int MsgDlgButtonResult(TMsgDlgBtn kind);

// Shows the message (callers translate it first; CR LF, CR and LF all break
// lines) with the kind's icon and the buttons in their order (there is no
// Help; OK alone when no other is left), and returns the modal result of the
// button chosen. Escape and the close box
// give mrCancel, or the result of the only button. An empty caption takes
// the kind's translated name ("Warning", "Error", "Information",
// "Confirm"), or ApplicationTitle for mtCustom. Enter gives the default
// button: the one of that kind when the set holds it, else OK, else the
// first.
int MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption = QString(),
               std::optional<TMsgDlgBtn> defaultButton = std::nullopt);

// The error and warning boxes with an OK button (callers translate the
// message first).
void ShowErrorBox(const QString &message);
void ShowWarningBox(const QString &message);

} // namespace qv
