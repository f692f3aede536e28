#include "u_WizardScriptHost.h"

#include "u_Exception.h"
#include "u_Text.h"
#include "u_WizardAdapters.h"

#include <cmath>

namespace qv {

namespace {

// Gives the library to a fresh engine: a global stub per function that hands
// its arguments to the host, the constants read-only, the variables as
// accessors of the host's.
const char *kLibrarySetup = R"((function (global, host, functions, constants, variables) {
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
// (a host function's error is raised inside the library's stub).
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

} // namespace

void TScriptLibrary::AddFunction(TScriptFunction function)
{
    m_functions.push_back(std::move(function));
}

void TScriptLibrary::AddConstant(const QString &name, const QVariant &value)
{
    m_constants.emplace_back(name, value);
}

bool TScriptLibrary::Defines(const QString &name) const
{
    for (const TScriptFunction &function : m_functions)
        if (function.Name == name)
            return true;
    for (const auto &constant : m_constants)
        if (constant.first == name)
            return true;
    return false;
}

TScriptLibrary &WizardScriptLibrary()
{
    static TScriptLibrary library;
    return library;
}

const QStringList &WizardScriptVariableNames()
{
    static const QStringList names{QStringLiteral("CallingControlName"), QStringLiteral("SelectedListBox"),
                                   QStringLiteral("AllowNext"), QStringLiteral("IsValid"),
                                   QStringLiteral("ValidateText")};
    return names;
}

TWizardScriptHost::TWizardScriptHost(TWizardScriptVariables &variables, QObject *window, const TScriptLibrary &library)
    : m_variables(variables), m_window(window), m_library(library)
{
    setObjectName(QStringLiteral("psWizard"));
    QJSValue functions = m_engine.newArray(uint(library.Functions().size()));
    for (size_t i = 0; i < library.Functions().size(); ++i)
        functions.setProperty(quint32(i), library.Functions()[i].Name);
    QJSValue constants = m_engine.newArray(uint(library.Constants().size()));
    for (size_t i = 0; i < library.Constants().size(); ++i) {
        QJSValue constant = m_engine.newArray(2);
        constant.setProperty(0, library.Constants()[i].first);
        constant.setProperty(1, m_engine.toScriptValue(library.Constants()[i].second));
        constants.setProperty(quint32(i), constant);
    }
    QJSValue variableNames = m_engine.newArray(uint(WizardScriptVariableNames().size()));
    for (qsizetype i = 0; i < WizardScriptVariableNames().size(); ++i)
        variableNames.setProperty(quint32(i), WizardScriptVariableNames()[i]);
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    m_self = m_engine.newQObject(this);
    m_engine.evaluate(QString::fromLatin1(kLibrarySetup), QStringLiteral("wizard-library"))
        .call({m_engine.globalObject(), m_self, functions, constants, variableNames});
}

bool TWizardScriptHost::IsLibraryName(const QString &name) const
{
    return m_library.Defines(name) || WizardScriptVariableNames().contains(name);
}

bool TWizardScriptHost::Publish(QWidget *control)
{
    const QString name = control->objectName();
    if (name.isEmpty() || IsLibraryName(name) || m_engine.globalObject().hasOwnProperty(name))
        return false;
    m_controls.emplace_back(control);
    m_engine.globalObject().setProperty(name, m_engine.newQObject(TControlAdapter::Of(control)));
    return true;
}

QList<QWidget *> TWizardScriptHost::PublishedControls() const
{
    QList<QWidget *> controls;
    for (const QPointer<QWidget> &control : m_controls)
        if (control)
            controls << control;
    return controls;
}

QWidget *TWizardScriptHost::FindControl(const QString &name) const
{
    for (const QPointer<QWidget> &control : m_controls)
        if (control && control->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

bool TWizardScriptHost::Run(const QString &source, QString &errorText)
{
    // The wrapper opens on the source's first line and closes on a line of
    // its own, so line numbers hold and a trailing comment ends before it.
    const QJSValue result =
        m_engine.evaluate(QStringLiteral("(function () {") + source + QStringLiteral("\n})();"), kScriptFile, 1);
    if (!result.isError())
        return true;
    errorText = ScriptErrorListing(ErrorMessage(result), source, ErrorLine(result));
    return false;
}

std::optional<QVariant> TWizardScriptHost::ReadArgument(const TScriptArgument &argument, const QJSValue &value) const
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const auto ofClass = [&argument](const QObject *object) {
        return object && (!argument.Class || object->metaObject()->inherits(argument.Class));
    };
    switch (argument.Kind) {
    case TScriptArgKind::Boolean:
        if (value.isBool())
            return value.toBool();
        if (value.isNumber())
            return value.toNumber() != 0;
        break;
    case TScriptArgKind::Integer:
        if (value.isNumber() && std::isfinite(value.toNumber()) && std::abs(value.toNumber()) < 2147483648.0)
            return int(std::trunc(value.toNumber()));
        if (value.isString()) {
            bool ok = false;
            const int number = Trim(value.toString()).toInt(&ok);
            if (ok)
                return number;
        }
        break;
    case TScriptArgKind::Text:
        if (value.isString() || value.isNumber())
            return value.toString();
        break;
    case TScriptArgKind::Control: {
        QWidget *control = nullptr;
        if (const auto *adapter = qobject_cast<TControlAdapter *>(value.toQObject()))
            control = adapter->Widget();
        else if (value.isString())
            control = FindControl(value.toString());
        if (ofClass(control))
            return QVariant::fromValue<QObject *>(control);
        break;
    }
    case TScriptArgKind::Object:
        if (value.isQObject() && ofClass(value.toQObject()))
            return QVariant::fromValue(value.toQObject());
        break;
    }
    return std::nullopt;
}

QJSValue TWizardScriptHost::ToScript(TScriptResultKind kind, const QVariant &value)
{
    switch (kind) {
    case TScriptResultKind::None:
        return QJSValue(QJSValue::UndefinedValue);
    case TScriptResultKind::Boolean:
        return QJSValue(value.toBool());
    case TScriptResultKind::Integer:
        return QJSValue(value.toInt());
    case TScriptResultKind::Text:
        return QJSValue(value.toString());
    case TScriptResultKind::Value:
        return m_engine.toScriptValue(value);
    case TScriptResultKind::Object:
        break;
    }
    QObject *object = value.value<QObject *>();
    if (!object)
        return QJSValue(0);
    if (auto *widget = qobject_cast<QWidget *>(object))
        object = TControlAdapter::Of(widget);
    return m_engine.newQObject(object);
}

QJSValue TWizardScriptHost::Call(int function, const QJSValue &arguments)
{
    if (function < 0 || size_t(function) >= m_library.Functions().size())
        return QJSValue(QJSValue::UndefinedValue);
    const TScriptFunction &entry = m_library.Functions()[size_t(function)];
    TScriptCall call{*this, {}};
    const int given = arguments.property(QStringLiteral("length")).toInt();
    for (size_t i = 0; i < entry.Arguments.size(); ++i) {
        const TScriptArgument &argument = entry.Arguments[i];
        std::optional<QVariant> read;
        if (int(i) < given)
            read = ReadArgument(argument, arguments.property(quint32(i)));
        if (!read)
            read = argument.Default;
        if (!read)
            return QJSValue(QJSValue::UndefinedValue);
        call.Arguments.push_back(*read);
    }
    try {
        return ToScript(entry.Result, entry.Run(call));
    } catch (const Exception &error) {
        m_engine.throwError(error.Message());
    } catch (const std::exception &error) {
        m_engine.throwError(QString::fromLocal8Bit(error.what()));
    }
    return QJSValue(QJSValue::UndefinedValue);
}

QJSValue TWizardScriptHost::Variable(int index) const
{
    switch (index) {
    case 0:
        return m_variables.CallingControlName;
    case 1:
        return m_variables.SelectedListBox;
    case 2:
        return m_variables.AllowNext;
    case 3:
        return m_variables.IsValid;
    case 4:
        return m_variables.ValidateText;
    default:
        return QJSValue(QJSValue::UndefinedValue);
    }
}

void TWizardScriptHost::SetVariable(int index, const QJSValue &value)
{
    const bool text = index == 0 || index == 4;
    const std::optional<QVariant> read =
        ReadArgument(TScriptArgument::Required(text ? TScriptArgKind::Text : TScriptArgKind::Boolean), value);
    switch (index) {
    case 0:
        m_variables.CallingControlName = read ? read->toString() : QString();
        break;
    case 1:
        m_variables.SelectedListBox = read && read->toBool();
        break;
    case 2:
        m_variables.AllowNext = read && read->toBool();
        break;
    case 3:
        m_variables.IsValid = read && read->toBool();
        break;
    case 4:
        m_variables.ValidateText = read ? read->toString() : QString();
        break;
    default:
        break;
    }
}

QString ScriptErrorListing(const QString &message, const QString &source, int line)
{
    if (line < 1)
        return message;
    const QStringList lines = source.split(QLatin1Char('\n'));
    QString listing = message + QStringLiteral("\n\n");
    const int last = qMin(line + 10, int(lines.size()));
    for (int n = qMax(line - 10, 1); n <= last; ++n) {
        QString text = lines[n - 1];
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        listing += QString::number(n) + QStringLiteral(": ") + text + QLatin1Char('\n');
    }
    return listing;
}

} // namespace qv
