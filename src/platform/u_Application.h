#pragma once
// The application object and the guard of our handlers. No exception may
// unwind through Qt: every exception raised while an event is delivered, or
// in a handler a signal, a timer or a queued call runs, goes to the one
// application-wide handler, and the event loop carries on.

#include "u_SystemFonts.h"

#include <QApplication>
#include <QStringList>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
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

// Lets the allocator keep the memory freed by one report for the next
// instead of giving it back to the system at once. Opening, saving and
// closing a report allocate and free buffers of up to megabytes, and every
// page the system hands out afresh costs a page fault; with this, a second
// save or open reuses the pages of the first. What is kept is bounded, and
// blocks above the bound still come from and go straight back to the system.
// The application object calls it; benchmarks that construct their own call
// it too, so they measure what the program does.
void RetainFreedMemory();

// Grows the heap's top by about `bytes` and returns a thread that faults its
// pages in, lowest first, while the calling thread goes on: the calling
// thread's next allocations come from that top, and on a virtual machine a
// page's first write costs microseconds. The top's whole 2 MiB stretches are
// asked for as huge pages, where the kernel offers them. The thread changes
// no byte; it is joined when the returned one goes. It calls
// RetainFreedMemory, so that the top is neither handed back to the system nor
// placed in a mapping of its own; for a size the heap would not serve (32 MiB
// or more), without an allocator it can rely on (a sanitized build), or
// without the memory, there is no thread (the one returned is not joinable).
std::jthread WarmHeapTop(std::size_t bytes);

// Chooses Qt's own event loop for the application object made after it,
// unless the environment already names one (QT_NO_GLIB present, even empty).
// GLib's loop writes to its wake-up descriptor for every event posted to the
// thread, Qt's once until the loop next runs, and a window being built posts
// one for each of its hundreds of controls. Nothing of the program's runs on
// GLib's loop: its file and colour dialogs are Qt's own, never the desktop's.
class TEventLoopChoice
{
protected:
    TEventLoopChoice();
};

// The event loop is chosen first, before any other thread reads the
// environment; the font configuration loads while the application object
// starts: the load is a base constructed before it.
class TApplication : private TEventLoopChoice, private TFontConfigurationLoad, public QApplication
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
