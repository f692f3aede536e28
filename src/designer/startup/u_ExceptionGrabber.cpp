/*
 * Turns an exception that reached the application's handler into a log entry and an error message.
 * While a TExceptionGrabber lives and nothing replaces its handler, ApplicationException does
 * this: it writes the log first, because the message has to tell whether that worked.
 * ExceptionMessageText joins three paragraphs, the first of them from FailureText.
 */
#include "u_ExceptionGrabber.h"

#include "OKDialog.h"
#include "u_Exception.h"
#include "u_ExceptionLog.h"
#include "u_Localization.h"
#include "u_Text.h"

#include <QAction>
#include <QWidget>

namespace qv {

QString FailureText(const QObject *sender)
{
    // A null sender makes both casts give null, so a failure without one ends at the general text
    // below.
    if (const auto *action = qobject_cast<const QAction *>(sender); action && !action->iconText().isEmpty())
        return FormatText(TranslateText(QStringLiteral("The command \"%s\" failed.")), {action->iconText()});
    // A window's title is the program's, which says nothing more.
    if (const auto *widget = qobject_cast<const QWidget *>(sender);
        widget && !widget->isWindow() && !widget->accessibleName().isEmpty())
        return FormatText(TranslateText(QStringLiteral("An error occurred in \"%s\".")), {widget->accessibleName()});
    return TranslateText(QStringLiteral("An error occurred."));
}

QString ExceptionMessageText(const QObject *sender, const std::exception &error, const QString &logFile, bool logged)
{
    const QString log =
        logged ? FormatText(TranslateText(QStringLiteral("The error log holds the details: %s")), {logFile})
               : FormatText(TranslateText(QStringLiteral("The error log \"%s\" could not be written.")), {logFile});
    return FailureText(sender) + QStringLiteral("\n\n") + ExceptionMessage(error) + QStringLiteral("\n\n") + log;
}

void ShowExceptionMessage(const QObject *sender, const std::exception &error, const QString &logFile, bool logged)
{
    try {
        MessageDlg(ExceptionMessageText(sender, error, logFile, logged), mtError, {mbOK}, ApplicationTitle());
    } catch (...) {
        // A message that cannot be shown must not raise again.
    }
}

TExceptionGrabber::TExceptionGrabber() : m_previous(SetExceptionHandler(ApplicationException)) {}

TExceptionGrabber::~TExceptionGrabber()
{
    // Puts back the handler found at construction, so nested grabbers must end in the reverse
    // order of their making.
    SetExceptionHandler(std::move(m_previous));
}

void TExceptionGrabber::ApplicationException(QObject *sender, const std::exception &error)
{
    const QString logFile = ExceptionLogFileName();
    const bool logged = WriteExceptionLog(logFile, error);
    ShowExceptionMessage(sender, error, logFile, logged);
}

} // namespace qv
