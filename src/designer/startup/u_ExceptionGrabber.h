#pragma once
// The message every exception that reaches the event loop is shown with,
// and the first application-wide handler that logs and shows it until the
// main window installs its own.

#include "u_Application.h"

#include <QString>
#include <exception>

class QObject;

namespace qv {

// The object an exception was delivered to: "nil, unknown name" for none; a
// timer without a name: its class and ", main application thread"; any
// other object: its class and ", " and its name. Class names are written
// without their namespace.
QString DescribeExceptionSender(const QObject *sender);

// "Object: " + the sender's description + "\r\r" + "Exception:" + the
// message + "\r\r" + the translated "See error log for stack trace".
QString ExceptionMessageText(const QObject *sender, const std::exception &error);

// Builds the message and shows it in the message box. Whatever fails on the
// way is swallowed.
void ShowExceptionMessage(const QObject *sender, const std::exception &error);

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
