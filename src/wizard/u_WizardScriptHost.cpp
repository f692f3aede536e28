/*
 * Runs the sections of wizard scripts in a JavaScript engine and carries calls, variables and
 * controls between them and the program. The constructor hands the engine the names of the
 * library's functions, its constants and the variables; the engine then calls back by index, so
 * the order of those lists must hold while a host lives. A script's call goes through Call, which
 * reads the arguments with ReadArgument, runs the library function and converts what it gave with
 * ScriptResult. Run puts a watchdog around the outermost section, and nested sections share it.
 */
#include "u_WizardScriptHost.h"

#include "u_Exception.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_Plugins.h"
#include "u_Text.h"
#include "u_WizardAdapters.h"

#include <QScopeGuard>

#include <cmath>
#include <utility>

namespace qv {

namespace {

// A function's result as the engine takes it: a widget goes as its control,
// no object as 0.
QVariant ScriptResult(TScriptResultKind kind, const QVariant &value)
{
    switch (kind) {
    case TScriptResultKind::None:
        return QVariant();
    case TScriptResultKind::Boolean:
        return value.toBool();
    case TScriptResultKind::Integer:
        return value.toInt();
    case TScriptResultKind::Text:
        return value.toString();
    case TScriptResultKind::Value:
        return value;
    case TScriptResultKind::Object:
        break;
    }
    QObject *object = value.value<QObject *>();
    // The 0 counts as false in JavaScript, so a script can test the result with a plain if.
    if (!object)
        return 0;
    // This is the same kind of wrapper that Publish makes global; ReadArgument undoes the step
    // when the script passes it back.
    if (auto *widget = qobject_cast<QWidget *>(object))
        object = TControlAdapter::Of(widget);
    return QVariant::fromValue(object);
}

// Which script was stopped and why.
QString ScriptStopText(TScriptStop stop, const TScriptOrigin &origin, const TScriptLimits &limits)
{
    // The shift by 20 turns bytes into megabytes, so 268435456 gives 256. The time is divided by
    // 1000 as a floating-point number, so 2500 reads as 2.5 seconds.
    const QString reason = stop == TScriptStop::Memory
                               ? FormatText(TranslateText(QStringLiteral("it took more than %d MB of memory")),
                                            {QString::number(limits.MemoryGrowth >> 20)})
                               : FormatText(TranslateText(QStringLiteral("it ran for more than %s seconds")),
                                            {QString::number(double(limits.Time.count()) / 1000)});
    return FormatText(
        TranslateText(QStringLiteral("The script section \"%s\" of the wizard file \"%s\" was stopped: %s.")),
        {origin.Section, origin.File, reason});
}

// The engine's plug-in file: beside the program file unless a test names
// another.
QString &PluginFileSlot()
{
    // Returned by reference so that SetWizardScriptEnginePluginFile can replace the name in place.
    // The folder is worked out at the first call, not at program start.
    static QString file = ExecutableFolder() + QStringLiteral("/qvscriptengine.so");
    return file;
}

// The plug-in file's factory of engines: the first call loads it, the others
// find it loaded.
TWizardScriptEngineFactory &ScriptEngines()
{
    return LoadWizardScriptEnginePlugin(WizardScriptEnginePluginFile());
}

} // namespace

void TScriptLibrary::AddFunction(TScriptFunction function)
{
    // The position in this list is the number the engine later calls the function by, so functions
    // are appended and not sorted.
    m_functions.push_back(std::move(function));
}

void TScriptLibrary::AddConstant(const QString &name, const QVariant &value)
{
    m_constants.emplace_back(name, value);
}

bool TScriptLibrary::Defines(const QString &name) const
{
    // Names are compared with letter case, as JavaScript does.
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
    // The positions are the indexes that Variable and SetVariable switch on; a name added or moved
    // here needs the same change in both.
    static const QStringList names{QStringLiteral("CallingControlName"), QStringLiteral("SelectedListBox"),
                                   QStringLiteral("AllowNext"), QStringLiteral("IsValid"),
                                   QStringLiteral("ValidateText")};
    return names;
}

TWizardScriptHost::TWizardScriptHost(TWizardScriptVariables &variables, QObject *window, const TScriptLibrary &library)
    : m_variables(variables), m_window(window), m_library(library)
{
    setObjectName(QStringLiteral("psWizard"));
    TScriptGlobals globals{{}, library.Constants(), WizardScriptVariableNames()};
    // The names go in library order, which makes the engine's function number an index into
    // m_library.Functions().
    for (const TScriptFunction &function : library.Functions())
        globals.Functions << function.Name;
    m_engine = ScriptEngines().CreateEngine(*this, globals);
}

TWizardScriptHost::~TWizardScriptHost() = default;

bool TWizardScriptHost::IsLibraryName(const QString &name) const
{
    return m_library.Defines(name) || WizardScriptVariableNames().contains(name);
}

bool TWizardScriptHost::Publish(QWidget *control)
{
    const QString name = control->objectName();
    // A control must not hide a library name or a global such as Math, and of two controls with
    // one name the first keeps it. A refused control is not listed either, so FindControl does not
    // find it.
    if (name.isEmpty() || IsLibraryName(name) || m_engine->HasGlobal(name))
        return false;
    m_controls.emplace_back(control);
    m_engine->AddGlobal(name, TControlAdapter::Of(control));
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
    // Letter case is ignored here but counts in Publish, so "Edit1" and "edit1" can both be
    // published; the one published first is then found. Controls deleted meanwhile are null and
    // passed over.
    for (const QPointer<QWidget> &control : m_controls)
        if (control && control->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

bool TWizardScriptHost::Run(const QString &source, const TScriptOrigin &origin, QString &errorText)
{
    // A section run inside another (an inherited one) is bounded by the
    // outer run's watch.
    const bool outermost = !m_watch;
    std::optional<TScriptWatchdog> watch;
    if (outermost) {
        // Cleared by the outermost run only, so a message set by a nested run survives until the
        // outer one reports it.
        m_stopMessage.clear();
        TWizardScriptEngine *engine = m_engine.get();
        // The callback does nothing but interrupt the engine, which is allowed from any thread.
        watch.emplace(m_limits, [engine] { engine->SetInterrupted(true); });
        m_watch = &*watch;
    }
    // Declared after the watch and so destroyed before it: m_watch is null again before the object
    // it points to goes, on every way out.
    const auto watched = qScopeGuard([this, outermost] {
        if (outermost)
            m_watch = nullptr;
    });
    const std::optional<TScriptError> error = m_engine->Run(source);
    // The outermost run ends its watch before the interrupt is lifted below. A nested run only
    // asks, and leaves the interrupt set so that the outer script stops as well.
    const TScriptStop stop = outermost ? watch->Finish() : m_watch->Stopped();
    if (outermost && stop != TScriptStop::None) {
        // What the stopped script made goes now, and the engine runs the
        // next script.
        m_engine->SetInterrupted(false);
        m_engine->CollectGarbage();
    }
    // A section that ran through counts as a success even if the limit was reached just as it
    // ended.
    if (!error)
        return true;
    if (stop == TScriptStop::None) {
        errorText = ScriptErrorListing(error->Message, source, error->Line);
        return false;
    }
    // The innermost run the stop ended says where it stopped.
    if (m_stopMessage.isEmpty())
        m_stopMessage = ScriptErrorListing(ScriptStopText(stop, origin, m_limits), source, error->Line);
    // If an inherited section is stopped, it writes the message, and the outer section that ends
    // with it reports the same text.
    errorText = m_stopMessage;
    return false;
}

std::optional<QVariant> TWizardScriptHost::ReadArgument(const TScriptArgument &argument,
                                                        const TScriptValue &value) const
{
    // Types are matched exactly, since QVariant's own conversions would accept far more. Undefined
    // and null match none of them and end as nullopt.
    const QMetaType type = value.Value.metaType();
    const bool number = type == QMetaType::fromType<double>();
    const bool text = type == QMetaType::fromType<QString>();
    QObject *object = type == QMetaType::fromType<QObject *>() ? value.Value.value<QObject *>() : nullptr;
    const auto ofClass = [&argument](const QObject *candidate) {
        return candidate && (!argument.Class || candidate->metaObject()->inherits(argument.Class));
    };
    switch (argument.Kind) {
    case TScriptArgKind::Boolean:
        if (type == QMetaType::fromType<bool>())
            return value.Value.toBool();
        if (number)
            return value.Value.toDouble() != 0;
        break;
    case TScriptArgKind::Integer:
        // The fraction is cut toward zero, so -3.7 gives -3. The bounds keep the cast within int,
        // for which NaN, infinity and larger numbers have no defined result.
        if (number && std::isfinite(value.Value.toDouble()) && std::abs(value.Value.toDouble()) < 2147483648.0)
            return int(std::trunc(value.Value.toDouble()));
        if (text) {
            bool ok = false;
            // " 12 " gives 12, while "12.5" and an empty text are refused.
            const int whole = Trim(value.Text).toInt(&ok);
            if (ok)
                return whole;
        }
        break;
    case TScriptArgKind::Text:
        // A number is passed as JavaScript writes it, so 3 becomes "3".
        if (text || number)
            return value.Text;
        break;
    case TScriptArgKind::Control: {
        QWidget *control = nullptr;
        if (const auto *adapter = qobject_cast<TControlAdapter *>(object))
            control = adapter->Widget();
        else if (text)
            control = FindControl(value.Text);
        // The function gets the widget itself and not its adapter. A control given by name must
        // pass the class check too.
        if (ofClass(control))
            return QVariant::fromValue<QObject *>(control);
        break;
    }
    case TScriptArgKind::Object:
        if (ofClass(object))
            return QVariant::fromValue(object);
        break;
    }
    return std::nullopt;
}

TScriptCallResult TWizardScriptHost::Call(int function, const std::vector<TScriptValue> &arguments)
{
    try {
        // A number outside the library gives the script undefined.
        if (function < 0 || size_t(function) >= m_library.Functions().size())
            return {};
        const TScriptFunction &entry = m_library.Functions()[size_t(function)];
        TScriptCall call{*this, {}};
        for (size_t i = 0; i < entry.Arguments.size(); ++i) {
            const TScriptArgument &argument = entry.Arguments[i];
            std::optional<QVariant> read;
            if (i < arguments.size())
                read = ReadArgument(argument, arguments[i]);
            // A missing argument and one of the wrong type are treated alike: the default steps
            // in, and without one the function is not run and the script gets undefined, with no
            // error raised. Surplus arguments are ignored.
            if (!read)
                read = argument.Default;
            if (!read)
                return {};
            call.Arguments.push_back(*read);
        }
        return {ScriptResult(entry.Result, entry.Run(call)), std::nullopt};
    } catch (const Exception &error) {
        // The engine's interface lets no exception cross, so the message travels in the result and
        // is raised again as a JavaScript Error.
        return {QVariant(), error.Message()};
    } catch (const std::exception &error) {
        return {QVariant(), QString::fromLocal8Bit(error.what())};
    }
}

QVariant TWizardScriptHost::Variable(int index) const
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
        return QVariant();
    }
}

void TWizardScriptHost::SetVariable(int index, const TScriptValue &value)
{
    const bool text = index == 0 || index == 4;
    // Assignments follow the rules for arguments: AllowNext = 1 gives true. A value that cannot be
    // read, such as undefined or the text "true" for a flag, does not keep the old value but sets
    // false or an empty text.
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

QString WizardScriptEnginePluginFile()
{
    return PluginFileSlot();
}

QString SetWizardScriptEnginePluginFile(const QString &fileName)
{
    // The earlier name is returned so that the caller can put it back. The new one counts from the
    // next request for the engines' factory.
    return std::exchange(PluginFileSlot(), fileName);
}

TWizardScriptEngineFactory &LoadWizardScriptEnginePlugin(const QString &fileName)
{
    return LoadPlugin<TWizardScriptEngineFactory>(fileName,
                                                  TranslateText(QStringLiteral("the wizards' script engine plug-in")));
}

void GiveToScripts(QObject *object)
{
    ScriptEngines().GiveToScripts(object);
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
        // Splitting at the line feed leaves the carriage return of a Windows line ending on the
        // text.
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        listing += QString::number(n) + QStringLiteral(": ") + text + QLatin1Char('\n');
    }
    return listing;
}

} // namespace qv
