#pragma once
// The application object and the guard of our handlers. No exception may
// unwind through Qt: every exception raised while an event is delivered, or
// in a handler a signal, a timer or a queued call runs, goes to the one
// application-wide handler, and the event loop carries on.

#include <QApplication>
#include <QStringList>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qv {

// `sender` is the object the event was delivered to, or the context of the
// guarded handler that failed (none for exceptions raised outside both).
using TExceptionHandler = std::function<void(QObject *sender, const std::exception &error)>;

// Installs the application-wide handler and returns the one it replaces. An
// empty handler leaves only a warning on standard error.
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);

// Passes an exception to the handler. Whatever the handler itself raises is
// swallowed.
void HandleException(QObject *sender, const std::exception &error);

// Passes the exception being caught to the handler; one that is no
// std::exception arrives as "Unknown exception". Called from a catch block
// only; a thread's cancellation unwinds on.
void HandleCurrentException(QObject *sender);

namespace guard_detail {

// Calls the handler with as many of the leading arguments as it takes, as a
// connection to a slot does.
template <class F, class Arguments, std::size_t... I>
void CallLeading(const F &handler, Arguments &arguments, std::index_sequence<I...>)
{
    if constexpr (std::is_invocable_v<const F &, std::tuple_element_t<I, Arguments>...>) {
        std::invoke(handler, std::get<I>(arguments)...);
    } else {
        static_assert(sizeof...(I) > 0, "the handler takes none of the arguments it is given");
        CallLeading(handler, arguments, std::make_index_sequence<sizeof...(I) - 1>());
    }
}

} // namespace guard_detail

// The one guard between Qt and our code: the handler a signal, a timer or a
// queued call runs, made into one whose failure goes to the handler as
// `context`'s and never into Qt. `handler` is a callable or a member function
// of `context`'s class; it takes the leading arguments of the signal that it
// accepts. `context` is the connection's context object, so it outlives every
// call:
//     connect(button, &QPushButton::clicked, this, Guarded(this, [this] { ... }));
//     connect(button, &QPushButton::clicked, this, Guarded(this, &TForm::Run));
template <class Context, class F> auto Guarded(Context *context, F handler)
{
    static_assert(std::is_base_of_v<QObject, Context>, "the context is the connection's QObject");
    return [context, handler = std::move(handler)](auto &&...arguments) {
        try {
            if constexpr (std::is_member_function_pointer_v<F>) {
                auto all = std::forward_as_tuple(context, arguments...);
                guard_detail::CallLeading(handler, all, std::make_index_sequence<sizeof...(arguments) + 1>());
            } else {
                auto all = std::forward_as_tuple(arguments...);
                guard_detail::CallLeading(handler, all, std::make_index_sequence<sizeof...(arguments)>());
            }
        } catch (...) {
            HandleCurrentException(context);
        }
    };
}

// The program's arguments without the program's name: the application's
// own, unless SetProgramArguments put others in their place (tests do);
// std::nullopt goes back to the application's.
QStringList ProgramArguments();
void SetProgramArguments(const std::optional<QStringList> &arguments);

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Opens the help at the topic of that context number, through the
    // handler the main window installs; without one it opens nothing.
    static void HelpContext(int context);
    // Installs the help handler and returns the one it replaces.
    using THelpContextHandler = std::function<void(int context)>;
    static THelpContextHandler SetHelpContextHandler(THelpContextHandler handler);
};

} // namespace qv
