#pragma once
// What a wizard's script host needs of a JavaScript engine. The engine is Qt
// Qml's, in a plug-in beside the program (scriptengine/WizardScriptEnginePlugin.cpp),
// loaded when the first wizard makes its engine: the program starts without
// Qt Qml's libraries, and this header is all that the plug-in and the program
// share. No C++ exception crosses it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QJSEngine;

namespace qv {

// A value a script hands to the program.
struct TScriptValue
{
    // A boolean (bool), a number (double), a text (QString) or an object of
    // the program (QObject *, null once the object is gone); invalid for
    // undefined, null and any other value.
    QVariant Value;
    // A number or a text as JavaScript writes it.
    QString Text;
};

// What a function of the library gave a script.
struct TScriptCallResult
{
    // Undefined when invalid, the object for a QObject * (it stays the
    // program's), anything else as the engine converts a QVariant.
    QVariant Value;
    // The message of the error the function raised instead: the engine
    // raises it as a JavaScript Error, which the script may catch.
    std::optional<QString> Error;
};

// What an engine asks of the program that runs it. None of it raises.
class TWizardScriptEngineHost
{
public:
    virtual ~TWizardScriptEngineHost() = default;
    // Runs function number `function` of TScriptGlobals::Functions with the
    // arguments the script gave.
    virtual TScriptCallResult Call(int function, const std::vector<TScriptValue> &arguments) = 0;
    // Variable number `index` of TScriptGlobals::Variables, a value as in
    // TScriptCallResult.
    virtual QVariant Variable(int index) const = 0;
    virtual void SetVariable(int index, const TScriptValue &value) = 0;
};

// What every script of an engine finds defined, beside JavaScript's own.
struct TScriptGlobals
{
    // Functions that call the host, which knows them by their index here.
    QStringList Functions;
    // Read-only values.
    std::vector<std::pair<QString, QVariant>> Constants;
    // Read and written through the host, by their index here.
    QStringList Variables;
};

// Why a section ended: the engine's message and the section's line it arose
// at (0 when none of the section's lines is known).
struct TScriptError
{
    QString Message;
    int Line = 0;
};

class TWizardScriptEngine
{
public:
    virtual ~TWizardScriptEngine() = default;

    // Whether the engine has a global of that name (its own or one made).
    virtual bool HasGlobal(const QString &name) const = 0;
    // Makes the object a global of that name; it stays the program's.
    virtual void AddGlobal(const QString &name, QObject *object) = 0;
    // Runs the source as one section: its top-level names stay inside it,
    // and its line numbers are those of the source. The error it ended with;
    // none when it ran through.
    virtual std::optional<TScriptError> Run(const QString &source) = 0;
    // Stops the running script at its next step, and every script after it
    // until called with false: a run so stopped ends with an error that no
    // script can catch. Any thread may call it.
    virtual void SetInterrupted(bool interrupted) = 0;
    // Frees what no script reaches any more.
    virtual void CollectGarbage() = 0;
    // The engine itself, for whoever drives it directly: the tests, which
    // link Qt Qml.
    virtual QJSEngine &JSEngine() = 0;
};

// The plug-in's root object.
class TWizardScriptEngineFactory
{
public:
    virtual ~TWizardScriptEngineFactory() = default;
    // A new engine with the globals, on the host, which outlives it.
    virtual std::unique_ptr<TWizardScriptEngine> CreateEngine(TWizardScriptEngineHost &host,
                                                              const TScriptGlobals &globals) = 0;
    // Leaves an object that only scripts hold to the engines: it goes with
    // their last reference to it.
    virtual void GiveToScripts(QObject *object) = 0;
};

} // namespace qv

#define QV_WIZARD_SCRIPT_ENGINE_IID "com.varnholt.qvreportbuilder.WizardScriptEngineFactory/2"
Q_DECLARE_INTERFACE(qv::TWizardScriptEngineFactory, QV_WIZARD_SCRIPT_ENGINE_IID)
