// The wizards' script engine: Qt Qml's JavaScript engine behind
// TWizardScriptEngine, built as the plug-in "qvscriptengine" that the program
// loads when its first wizard makes an engine. It shares no code with the
// program but u_WizardScriptEngine.h.

#include "u_WizardScriptEngine.h"

#include <QJSEngine>
#include <QJSValue>

namespace {

using qv::TScriptCallResult;
using qv::TScriptError;
using qv::TScriptGlobals;
using qv::TScriptValue;
using qv::TWizardScriptEngineHost;

// Gives the globals to a fresh engine: a stub per function that hands its
// arguments to the host, the constants read-only, the variables as accessors
// of the host's.
const char *kGlobalsSetup = R"((function (global, host, functions, constants, variables) {
    functions.forEach(function (name, id) {
        Object.defineProperty(global, name, {
            value: function () { return host.Call(id, Array.prototype.slice.call(arguments)); },
            enumerable: true
        });
    });
    constants.forEach(function (constant) {
        Object.defineProperty(global, constant[0], { value: constant[1], enumerable: true });
    });
    variables.forEach(function (name, id) {
        Object.defineProperty(global, name, {
            get: function () { return host.Variable(id); },
            set: function (value) { host.SetVariable(id, value); },
            enumerable: true
        });
    });
}))";

const QString kScriptFile = QStringLiteral("wizard-script");

// The line of the running section an error arose at: its own line when the
// section raised it, else the innermost frame of the section in its stack
// (a host function's error is raised inside its stub).
int ErrorLine(const QJSValue &error)
{
    // The engine writes file names as URLs ("file:wizard-script").
    if (error.property(QStringLiteral("fileName")).toString().endsWith(kScriptFile))
        return error.property(QStringLiteral("lineNumber")).toInt();
    const QString marker = kScriptFile + QLatin1Char(':');
    for (const QString &frame : error.property(QStringLiteral("stack")).toString().split(QLatin1Char('\n'))) {
        const qsizetype at = frame.indexOf(marker);
        if (at >= 0)
            return frame.mid(at + marker.size()).toInt();
    }
    return 0;
}

QString ErrorMessage(const QJSValue &error)
{
    const QString name = error.property(QStringLiteral("name")).toString();
    const QString message = error.property(QStringLiteral("message")).toString();
    return name == QLatin1String("Error") || name.isEmpty() ? message : name + QStringLiteral(": ") + message;
}

TScriptValue FromScript(const QJSValue &value)
{
    if (value.isBool())
        return {value.toBool(), QString()};
    if (value.isNumber())
        return {value.toNumber(), value.toString()};
    if (value.isString()) {
        const QString text = value.toString();
        return {text, text};
    }
    if (value.isQObject())
        return {QVariant::fromValue(value.toQObject()), QString()};
    return {};
}

// One engine; this object is the host's side in it, which the globals' stubs
// call.
class TQmlScriptEngine final : public QObject, public qv::TWizardScriptEngine
{
    Q_OBJECT

public:
    TQmlScriptEngine(TWizardScriptEngineHost &host, const TScriptGlobals &globals) : m_host(host)
    {
        QJSValue functions = m_engine.newArray(uint(globals.Functions.size()));
        for (qsizetype i = 0; i < globals.Functions.size(); ++i)
            functions.setProperty(quint32(i), globals.Functions[i]);
        QJSValue constants = m_engine.newArray(uint(globals.Constants.size()));
        for (size_t i = 0; i < globals.Constants.size(); ++i) {
            QJSValue constant = m_engine.newArray(2);
            constant.setProperty(0, globals.Constants[i].first);
            constant.setProperty(1, m_engine.toScriptValue(globals.Constants[i].second));
            constants.setProperty(quint32(i), constant);
        }
        QJSValue variables = m_engine.newArray(uint(globals.Variables.size()));
        for (qsizetype i = 0; i < globals.Variables.size(); ++i)
            variables.setProperty(quint32(i), globals.Variables[i]);
        m_self = ToScript(QVariant::fromValue<QObject *>(this));
        m_engine.evaluate(QString::fromLatin1(kGlobalsSetup), QStringLiteral("wizard-library"))
            .call({m_engine.globalObject(), m_self, functions, constants, variables});
    }

    bool HasGlobal(const QString &name) const override { return m_engine.globalObject().hasOwnProperty(name); }

    void AddGlobal(const QString &name, QObject *object) override
    {
        m_engine.globalObject().setProperty(name, ToScript(QVariant::fromValue(object)));
    }

    std::optional<TScriptError> Run(const QString &source) override
    {
        // The wrapper opens on the source's first line and closes on a line
        // of its own, so line numbers hold and a trailing comment ends before
        // it.
        const QJSValue result =
            m_engine.evaluate(QStringLiteral("(function () {") + source + QStringLiteral("\n})();"), kScriptFile, 1);
        if (!result.isError())
            return std::nullopt;
        return TScriptError{ErrorMessage(result), ErrorLine(result)};
    }

    void SetInterrupted(bool interrupted) override { m_engine.setInterrupted(interrupted); }

    void CollectGarbage() override { m_engine.collectGarbage(); }

    QJSEngine &JSEngine() override { return m_engine; }

    // The entry of the globals' stubs.
    Q_INVOKABLE QJSValue Call(int function, const QJSValue &arguments)
    {
        std::vector<TScriptValue> values(size_t(arguments.property(QStringLiteral("length")).toInt()));
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = FromScript(arguments.property(quint32(i)));
        const TScriptCallResult result = m_host.Call(function, values);
        if (result.Error) {
            m_engine.throwError(*result.Error);
            return QJSValue(QJSValue::UndefinedValue);
        }
        return ToScript(result.Value);
    }
    Q_INVOKABLE QJSValue Variable(int index) { return ToScript(m_host.Variable(index)); }
    Q_INVOKABLE void SetVariable(int index, const QJSValue &value) { m_host.SetVariable(index, FromScript(value)); }

private:
    // An object of the program stays the program's.
    QJSValue ToScript(const QVariant &value)
    {
        if (!value.isValid())
            return QJSValue(QJSValue::UndefinedValue);
        if (!value.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return m_engine.toScriptValue(value);
        QObject *object = value.value<QObject *>();
        if (object)
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return m_engine.newQObject(object);
    }

    TWizardScriptEngineHost &m_host;
    QJSEngine m_engine;
    // The engine frees the page of its values held from C++ when the last
    // one goes, and every call would take and free a page again: this one
    // keeps it.
    QJSValue m_self;
};

class TQmlScriptEngineFactory : public QObject, public qv::TWizardScriptEngineFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QV_WIZARD_SCRIPT_ENGINE_IID)
    Q_INTERFACES(qv::TWizardScriptEngineFactory)

public:
    std::unique_ptr<qv::TWizardScriptEngine> CreateEngine(TWizardScriptEngineHost &host,
                                                          const TScriptGlobals &globals) override
    {
        return std::make_unique<TQmlScriptEngine>(host, globals);
    }

    void GiveToScripts(QObject *object) override
    {
        QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
    }
};

} // namespace

#include "WizardScriptEnginePlugin.moc"
