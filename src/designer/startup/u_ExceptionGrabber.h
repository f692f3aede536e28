#pragma once
// The message every exception that reaches the event loop is shown with,
// and the first application-wide handler that logs and shows it until the
// main window installs its own.

#include "u_Application.h"

#include <QString>
#include <exception>

class QObject;

namespace qv {

// What failed, in the author's words: the command whose action was carried
// out ("The command "Save" failed."), a part of the window by its accessible
// name ("An error occurred in "Properties"."), else "An error occurred.".
// Never the names the program gives its objects.
QString FailureText(const QObject *sender);

// The failure, the exception's message and where the error log is: the
// file that holds the details when `logged`, else that it could not be
// written.
QString ExceptionMessageText(const QObject *sender, const std::exception &error, const QString &logFile, bool logged);

// Builds the message and shows it in the message box. Whatever fails on the
// way is swallowed.
void ShowExceptionMessage(const QObject *sender, const std::exception &error, const QString &logFile, bool logged);

// Owns the first application-wide exception handler for as long as it
// lives; the handler it replaced comes back when it goes.
class TExceptionGrabber
{
public:
    TExceptionGrabber();
    ~TExceptionGrabber();
    TExceptionGrabber(const TExceptionGrabber &) = delete;
    TExceptionGrabber &operator=(const TExceptionGrabber &) = delete;

    // Appends the exception to the error log, then shows its message.
    static void ApplicationException(QObject *sender, const std::exception &error);

private:
    TExceptionHandler m_previous;
};

} // namespace qv
