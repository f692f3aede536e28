#pragma once
// The one road every modal dialog and message box takes. Tests install a
// responder that answers in place of the user; with QVRB_UI_LOG=<file> every
// modal shown appends one line (title, text, buttons, answer) to that file.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

namespace qv {

// Modal results keep the platform's numbers.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};

// Name of the dynamic property by which a button of a QMessageBox (or any
// dialog) tells the modal result it stands for.
inline constexpr const char *kModalResultProperty = "qvModalResult";

struct TModalRequest
{
    QDialog *Dialog = nullptr;
    QString Title;
    QString Text;
    QStringList Buttons;
};

// Answers a modal in place of the user. It may fill in the dialog's controls
// first. std::nullopt lets the dialog run for real (for dialogs that close
// themselves, such as a please-wait window with work).
using TModalResponder = std::function<std::optional<int>(const TModalRequest &)>;

// Installs a responder (an empty one restores the user) and returns the one
// it replaces.
TModalResponder SetModalResponder(TModalResponder responder);

// Runs the dialog modally and returns its modal result. A dialog closed
// without a result (close box, Escape) gives mrCancel. For a QMessageBox the
// result is the clicked button's kModalResultProperty, else its standard
// button mapped to the platform's number. `text` names what the dialog asks
// for the log and the responder; a QMessageBox supplies its own.
int ExecModal(QDialog &dialog, const QString &text = QString());

// How many modals are open: those ExecModal runs and those a responder is
// answering alike, nested ones counted each. Any thread may ask.
int ModalDepth();

// Tells when the outermost modal has closed (the depth is back at 0), as
// ExecModal returns from it.
class TModalWatch : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void OutermostClosed();
};

TModalWatch &ModalWatch();

} // namespace qv
