#pragma once
// The application object. Its notify lets no exception unwind through Qt:
// every exception raised while an event is delivered goes to the one
// application-wide handler, and the event loop carries on.

#include <QApplication>
#include <exception>
#include <functional>

namespace qv {

// `sender` is the object the event was delivered to (none for exceptions
// raised outside an event).
using TExceptionHandler = std::function<void(QObject *sender, const std::exception &error)>;

// Installs the application-wide handler and returns the one it replaces. An
// empty handler leaves only a warning on standard error.
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);

// Passes an exception to the handler. Whatever the handler itself raises is
// swallowed.
void HandleException(QObject *sender, const std::exception &error);

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace qv
