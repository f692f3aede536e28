/*
 * Takes a modal from request to answer: ExecModal gathers title, text and button texts, offers
 * them to the installed responder, runs the dialog itself when no answer comes back, and logs the
 * outcome. The responder, the depth counter and the watch object are function-local statics, made
 * on first use. The counter rises before the responder is asked and falls as ExecModal returns, so
 * nested modals add up.
 */
#include "u_Modal.h"

#include "u_FileSafety.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <atomic>

namespace qv {

namespace {

TModalResponder &Responder()
{
    static TModalResponder responder;
    return responder;
}

// Changed on the user interface thread only; read from any.
std::atomic<int> &ModalDepthCounter()
{
    static std::atomic<int> depth = 0;
    return depth;
}

// Counts one modal for as long as it is open, also when it ends by an
// exception.
class TModalCount
{
public:
    TModalCount() { ++ModalDepthCounter(); }
    ~TModalCount()
    {
        // Only the step from 1 to 0 signals: an inner modal takes the depth from 2 to 1 and stays
        // silent.
        if (--ModalDepthCounter() == 0)
            Q_EMIT ModalWatch().OutermostClosed();
    }
    TModalCount(const TModalCount &) = delete;
    TModalCount &operator=(const TModalCount &) = delete;
};

int FromStandardButton(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Abort:
        return mrAbort;
    case QMessageBox::Retry:
        return mrRetry;
    case QMessageBox::Ignore:
        return mrIgnore;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::YesToAll:
        return mrYesToAll;
    case QMessageBox::NoToAll:
        return mrNoToAll;
    case QMessageBox::Close:
        return mrClose;
    default:
        // Buttons without a number of their own here, such as Help, count as a cancel.
        return mrCancel;
    }
}

QStringList ButtonTexts(QDialog &dialog)
{
    QStringList texts;
    if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
        for (QAbstractButton *button : box->buttons())
            texts << button->text();
        return texts;
    }
    // The search covers children at every depth; buttons without text, such as those showing only
    // an icon, are left out.
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (!button->text().isEmpty())
            texts << button->text();
    return texts;
}

QString OneLine(QString text)
{
    // Backslashes are doubled first; done later, this would also double those that the escapes
    // below put in.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    // The pair goes before its single characters, so that one line break gives one "\n" and not
    // two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return text;
}

void LogModal(const TModalRequest &request, int answer)
{
    const QString path = qEnvironmentVariable("QVRB_UI_LOG");
    if (path.isEmpty())
        return;
    const QString line = OneLine(request.Title) + QLatin1Char('\t') + OneLine(request.Text) + QLatin1Char('\t') +
                         OneLine(request.Buttons.join(QLatin1Char('|'))) + QLatin1Char('\t') + QString::number(answer) +
                         QLatin1Char('\n');
    AppendFileContents(path, line.toUtf8());
}

// A completer's list (a file dialog's, under its typed name) is a window of
// its own that may still stand or show again once its dialog has closed: it
// closes with the dialog.
void CloseCompleterLists(QDialog &dialog)
{
    // With no popup open this spares the loop below, where popup() would make a list for a
    // completer that has none yet.
    if (!QApplication::activePopupWidget())
        return;
    for (QCompleter *completer : dialog.findChildren<QCompleter *>())
        if (QAbstractItemView *list = completer->popup(); list->isVisible())
            list->hide();
}

// Runs the dialog for real and maps how it closed to a modal result.
int RunModal(QDialog &dialog, QMessageBox *box)
{
    // The dialog may be deleted while exec() runs its event loop; the guard is then null, and
    // neither the dialog nor the box is touched again.
    QPointer<QDialog> guard(&dialog);
    const int code = dialog.exec();
    if (guard)
        CloseCompleterLists(dialog);
    if (box && guard) {
        QAbstractButton *clicked = box->clickedButton();
        // A result set on the button itself goes before its standard meaning, so a custom button
        // can give any number.
        const QVariant own = clicked ? clicked->property(kModalResultProperty) : QVariant();
        if (own.isValid())
            return own.toInt();
        if (clicked)
            return FromStandardButton(box->standardButton(clicked));
        return mrCancel;
    }
    // Rejected is 0, which would read as mrNone, so it becomes mrCancel; Accepted is 1, the same
    // as mrOk, and other codes pass unchanged.
    return code == QDialog::Rejected ? mrCancel : code;
}

} // namespace

TModalResponder SetModalResponder(TModalResponder responder)
{
    TModalResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}

int ExecModal(QDialog &dialog, const QString &text)
{
    TModalRequest request;
    request.Dialog = &dialog;
    request.Title = dialog.windowTitle();
    auto *box = qobject_cast<QMessageBox *>(&dialog);
    request.Text = box ? box->text() : text;
    request.Buttons = ButtonTexts(dialog);

    // Lives until the function returns, so OutermostClosed is emitted after the log line is
    // written.
    const TModalCount open;
    std::optional<int> answer;
    if (Responder())
        answer = Responder()(request);
    if (!answer)
        answer = RunModal(dialog, box);
    LogModal(request, *answer);
    return *answer;
}

int ModalDepth()
{
    return ModalDepthCounter().load();
}

TModalWatch &ModalWatch()
{
    static TModalWatch watch;
    return watch;
}

} // namespace qv
