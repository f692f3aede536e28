/*
 * Shows messages in two kinds of window: a small form whose size follows its text, and a message
 * box built from a set of button kinds. ShowOkDialog makes the form, sizes it through SetMessage
 * and runs it modally. MessageDlg turns the requested kinds into buttons through one table, which
 * gives the caption and the result code, and returns what ExecModal reports. The error and warning
 * boxes go through MessageDlg with a single OK button.
 */
#include "OKDialog.h"

#include "u_Localization.h"
#include "u_Modal.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

namespace {

constexpr int kMargin = 10;
constexpr int kLabelTop = 7;
// Messages of up to 100 characters get a window 300 wide, longer ones 500.
constexpr int kShortMessage = 101;

} // namespace

TfrmOkDialog::TfrmOkDialog(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetPosition(poScreenCenter);
    setWindowTitle(QStringLiteral("Information"));

    lblMessage = Named(new QLabel(this), "lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->resize(75, 25);
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    ArrangeControls();
}

// Works from the current client size. In a window of 300 by 100 the 75 by 25 button goes to (112,
// 65), and the label gets the 280 by 48 above it.
void TfrmOkDialog::ArrangeControls()
{
    btnOK->move((width() - btnOK->width()) / 2, height() - kMargin - btnOK->height());
    lblMessage->setGeometry(kMargin, kLabelTop, width() - 2 * kMargin, btnOK->y() - kMargin - kLabelTop);
}

void TfrmOkDialog::resizeEvent(QResizeEvent *event)
{
    TQVForm<QDialog>::resizeEvent(event);
    ArrangeControls();
}

// The width is settled first, because the height of wrapped text depends on it. For a text 40 high
// the window becomes 7 + 40 + 35 + 10 = 92 high, and ArrangeControls then gives the label exactly
// 40.
void TfrmOkDialog::SetMessage(const QString &message)
{
    SetClientSize(message.size() < kShortMessage ? 300 : 500, height());
    // Called directly, since Qt holds back the resize event of a hidden window until it is shown,
    // and the label's new width is needed just below.
    ArrangeControls();
    lblMessage->setText(message);
    const int textHeight = lblMessage->heightForWidth(lblMessage->width());
    SetClientSize(width(), kLabelTop + textHeight + (height() - btnOK->y()) + kMargin);
    ArrangeControls();
}

void ShowOkDialog(const QString &message, const QString &caption)
{
    const std::unique_ptr<TfrmOkDialog> dialog = CreateForm<TfrmOkDialog>();
    // Caption and message are set after CreateForm, when its Localize step is over, so they appear
    // as the caller passed them.
    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    dialog->SetMessage(message);
    ExecModal(*dialog, message);
}

QString ApplicationTitle()
{
    return QStringLiteral("Quavindrel 10 Report Builder");
}

namespace {

// One row of the table below. The enum's value is the index, so the rows must keep the enum's
// order.
struct TMsgDlgButtonKind
{
    // English text; MessageDlg translates it when it makes the button.
    const char *Caption;
    int Result;
};

// By TMsgDlgBtn. Each caption has its accelerator, distinct within the sets
// shown together: a message box takes the letter alone (Y, N), a dialog
// with Alt.
constexpr TMsgDlgButtonKind kMsgDlgButtonKinds[] = {
    {"&Yes", mrYes},     {"&No", mrNo},         {"&OK", mrOk},   {"&Cancel", mrCancel},     {"&Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"A&ll", mrAll}, {"N&o To All", mrNoToAll}, {"Yes To &All", mrYesToAll},
    {"&Help", mrNone},
};

QMessageBox::Icon MsgDlgIcon(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    // A type without a case gets no icon, and MsgDlgCaption gives it the application's title.
    default:
        return QMessageBox::NoIcon;
    }
}

QString MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return TranslateText(QStringLiteral("Warning"));
    case mtError:
        return TranslateText(QStringLiteral("Error"));
    case mtInformation:
        return TranslateText(QStringLiteral("Information"));
    case mtConfirmation:
        return TranslateText(QStringLiteral("Confirm"));
    default:
        return ApplicationTitle();
    }
}

// A message box that Escape and the close box end with no button when it has
// no button for them, which the modal seam reads as mrCancel.
class TMsgDlgBox : public QMessageBox
{
public:
    TMsgDlgBox(Icon icon, const QString &title, const QString &text) : QMessageBox(icon, title, text, NoButton) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QMessageBox ignores Escape when it has no escape button, so the dialog is rejected here
        // instead.
        if (!escapeButton() && event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // Without an escape button QMessageBox's own handler would refuse to close, so QDialog's is
    // called past it.
    void closeEvent(QCloseEvent *event) override
    {
        if (escapeButton())
            QMessageBox::closeEvent(event);
        else
            QDialog::closeEvent(event);
    }
};

} // namespace

// The kind indexes the table unchecked, so it must be one of its rows.
const char *MsgDlgButtonCaption(TMsgDlgBtn kind)
{
    return kMsgDlgButtonKinds[kind].Caption;
}

int MsgDlgButtonResult(TMsgDlgBtn kind)
{
    return kMsgDlgButtonKinds[kind].Result;
}

int MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption,
               std::optional<TMsgDlgBtn> defaultButton)
{
    QString text = message;
    // The pairs go first: replacing single returns first would turn each pair into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    TMsgDlgBox box(MsgDlgIcon(type), caption.isEmpty() ? MsgDlgCaption(type) : caption, text);
    box.setTextFormat(Qt::PlainText);
    QList<TMsgDlgBtn> kinds;
    // Walks the enum and not the set, so the buttons come in enum order. It stops before mbHelp,
    // so a set holding just that kind falls back to OK.
    for (int kind = mbYes; kind < mbHelp; ++kind)
        if (buttons.Contains(TMsgDlgBtn(kind)))
            kinds << TMsgDlgBtn(kind);
    if (kinds.isEmpty())
        kinds << mbOK;
    // A default that is not among the buttons gives way to OK. If OK is missing too, the loop
    // below keeps the first button, such as Yes for a Yes and No box.
    const TMsgDlgBtn wanted = defaultButton && kinds.contains(*defaultButton) ? *defaultButton : mbOK;
    QPushButton *escape = nullptr;
    QPushButton *preferred = nullptr;
    for (const TMsgDlgBtn kind : kinds) {
        // One role for all keeps the buttons in their order and makes no
        // button the escape button by its role.
        QPushButton *button =
            box.addButton(TranslateText(QLatin1String(kMsgDlgButtonKinds[kind].Caption)), QMessageBox::ActionRole);
        button->setProperty(kModalResultProperty, kMsgDlgButtonKinds[kind].Result);
        // Escape stands for Cancel, or for the sole button. A Yes and No box has neither, so
        // escape stays null and TMsgDlgBox ends the box itself.
        if (kind == mbCancel || kinds.size() == 1)
            escape = button;
        if (!preferred || kind == wanted)
            preferred = button;
    }
    box.setEscapeButton(escape);
    box.setDefaultButton(preferred);
    return ExecModal(box);
}

// The message is shown as passed, so callers translate it first, as the find dialog does. With one
// button the result tells nothing and is dropped.
void ShowErrorBox(const QString &message)
{
    MessageDlg(message, mtError, {mbOK});
}

void ShowWarningBox(const QString &message)
{
    MessageDlg(message, mtWarning, {mbOK});
}

} // namespace qv
