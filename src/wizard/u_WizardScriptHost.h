#pragma once
// The script engine of a wizard window. Wizard scripts are JavaScript; they
// reach the program only through the library: global functions whose
// arguments are read by a table of kinds and defaults, read-only constants,
// the window's five script variables and the published controls. No C++
// exception crosses into the engine: a failing host function raises a
// JavaScript Error, which the script may catch. The engine itself comes from
// the plug-in of u_WizardScriptEngine.h, loaded by the first host made.

#include "u_WizardScriptEngine.h"
#include "u_WizardScriptWatchdog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

class TWizardScriptHost;

// How an argument is read. Boolean: true, false or a number (non-zero is
// true). Integer: a number (truncated) or the text of a whole number. Text: a
// text, or a number as JavaScript writes it. Control: a published control or
// the name of one (ignoring case), giving its widget. Object: any object the
// library handed out. undefined and null count as missing.
enum class TScriptArgKind { Boolean, Integer, Text, Control, Object };
// What a function gives back. Object gives the object, or 0 for none; a
// widget goes back as its control. Value gives a number or text as it is.
enum class TScriptResultKind { None, Boolean, Integer, Text, Object, Value };

struct TScriptArgument
{
    TScriptArgKind Kind = TScriptArgKind::Text;
    // The value of a missing or unreadable argument; without one the
    // argument is required, and the call then ends without effect and gives
    // undefined.
    std::optional<QVariant> Default;
    // Control and Object: the class wanted (a widget's or object's class or
    // a base of it); any when null.
    const QMetaObject *Class = nullptr;

    static TScriptArgument Required(TScriptArgKind kind, const QMetaObject *wanted = nullptr)
    {
        return {kind, std::nullopt, wanted};
    }
    static TScriptArgument Optional(TScriptArgKind kind, QVariant value) { return {kind, std::move(value), nullptr}; }
};

// One call of a library function, its arguments read: bool, int, QString or
// QObject * by their kinds.
struct TScriptCall
{
    TWizardScriptHost &Host;
    std::vector<QVariant> Arguments;

    bool Boolean(size_t index) const { return Arguments.at(index).toBool(); }
    int Integer(size_t index) const { return Arguments.at(index).toInt(); }
    QString Text(size_t index) const { return Arguments.at(index).toString(); }
    template <class T> T *Object(size_t index) const
    {
        return qobject_cast<T *>(Arguments.at(index).value<QObject *>());
    }
};

struct TScriptFunction
{
    QString Name;
    std::vector<TScriptArgument> Arguments;
    TScriptResultKind Result = TScriptResultKind::None;
    // Raises qv::Exception (or any std::exception) to fail the call.
    std::function<QVariant(const TScriptCall &)> Run;
};

// The functions and constants every wizard engine gets.
class TScriptLibrary
{
public:
    void AddFunction(TScriptFunction function);
    void AddConstant(const QString &name, const QVariant &value);

    const std::vector<TScriptFunction> &Functions() const { return m_functions; }
    const std::vector<std::pair<QString, QVariant>> &Constants() const { return m_constants; }
    // A function or constant of that name (exact case).
    bool Defines(const QString &name) const;

private:
    std::vector<TScriptFunction> m_functions;
    std::vector<std::pair<QString, QVariant>> m_constants;
};

// The library of the program's wizards; the wizard units fill it at start.
TScriptLibrary &WizardScriptLibrary();

// The variables a wizard window shares with every script it runs.
struct TWizardScriptVariables
{
    QString CallingControlName = QStringLiteral("Nothing");
    bool SelectedListBox = true;
    bool AllowNext = true;
    bool IsValid = true;
    QString ValidateText;
};

// The names of the five variables, in their order.
const QStringList &WizardScriptVariableNames();

// Where a script comes from: its section and the wizard file that holds it.
struct TScriptOrigin
{
    QString Section;
    QString File;
};

class TWizardScriptHost : public QObject, private TWizardScriptEngineHost
{
    Q_OBJECT

public:
    // The engine serves `window` (which the library's functions may reach
    // through Window()) and reads and writes its variables. Raises
    // qv::Exception when the engine's plug-in does not load.
    TWizardScriptHost(TWizardScriptVariables &variables, QObject *window,
                      const TScriptLibrary &library = WizardScriptLibrary());
    ~TWizardScriptHost() override;

    // The engine itself, for whoever drives it directly: the tests, which
    // link Qt Qml.
    QJSEngine &Engine() { return m_engine->JSEngine(); }
    QObject *Window() const { return m_window; }
    TWizardScriptVariables &Variables() { return m_variables; }

    // Makes the control a script variable under its object name. False (and
    // nothing published) when the name is empty or taken by a function,
    // constant, variable, another control or a global of JavaScript's.
    bool Publish(QWidget *control);
    // A name the library or the variables use: no control gets it.
    bool IsLibraryName(const QString &name) const;
    // The controls published, in order; those gone are skipped.
    QList<QWidget *> PublishedControls() const;
    // The published control of that name, ignoring case; null when none.
    QWidget *FindControl(const QString &name) const;

    // Runs the source as one section: its top-level names stay inside it,
    // and its line numbers are those of the source. False on an error, with
    // the engine's message and the lines around the error in `errorText`.
    // A run past the limits is stopped: its message says which script was
    // stopped and why, with the lines where it stopped; a section run inside
    // it (inherited) is bounded with it.
    bool Run(const QString &source, const TScriptOrigin &origin, QString &errorText);
    // The bounds of every run from now on.
    void SetLimits(const TScriptLimits &limits) { m_limits = limits; }

private:
    TScriptCallResult Call(int function, const std::vector<TScriptValue> &arguments) override;
    QVariant Variable(int index) const override;
    void SetVariable(int index, const TScriptValue &value) override;
    std::optional<QVariant> ReadArgument(const TScriptArgument &argument, const TScriptValue &value) const;

    TWizardScriptVariables &m_variables;
    QPointer<QObject> m_window;
    const TScriptLibrary &m_library;
    std::unique_ptr<TWizardScriptEngine> m_engine;
    std::vector<QPointer<QWidget>> m_controls;
    TScriptLimits m_limits;
    // The watch of the outermost run in progress, if any.
    TScriptWatchdog *m_watch = nullptr;
    // The message of a stopped run, made by the innermost run it stopped.
    QString m_stopMessage;
};

// The engine's plug-in: the file beside the program file unless replaced
// (tests name another). Set gives the file it replaces.
QString WizardScriptEnginePluginFile();
QString SetWizardScriptEnginePluginFile(const QString &fileName);
// Loads the engine's plug-in from that file (it stays loaded); raises with
// the author's reason when the file is missing, does not load or is not the
// wizards' script engine.
TWizardScriptEngineFactory &LoadWizardScriptEnginePlugin(const QString &fileName);
// Leaves an object that only scripts hold to the engines: it goes with their
// last reference to it (an object made when a script reads a property, which
// is otherwise the program's).
void GiveToScripts(QObject *object);

// The message, an empty line and the source lines from ten before the
// error's line to ten after it, clipped, each as "<number>: <line>"; the
// message alone without a line number (line < 1).
QString ScriptErrorListing(const QString &message, const QString &source, int line);

} // namespace qv
