/*
 * Takes one start of the program from its command line to its exit code. StartProgram first
 * handles the switch that removes the settings, then tries to serve the single-instance channel.
 * If another instance serves it, the file names are handed over and this start normally ends;
 * otherwise RunDesigner shows the splash, makes the main window and enters the event loop.
 * CommandLineAnswer stands apart: it computes a text and an exit code for arguments that need no
 * designer. IsCommandLineSwitch is the shared rule for recognising the program's own switches.
 */
#include "u_ProgramStart.h"

#include "FormPreviewReport.h"
#include "FormSplashAboutScreen.h"
#include "OKDialog.h"
#include "u_AppUnits.h"
#include "u_Application.h"
#include "u_BuildInfo.h"
#include "u_Exception.h"
#include "u_ExceptionGrabber.h"
#include "u_FileUtils.h"
#include "u_InspectorUnits.h"
#include "u_LazyIcon.h"
#include "u_Localization.h"
#include "u_MarkupUnits.h"
#include "u_ModelUnits.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_QueryBuilderUnits.h"
#include "u_Registry.h"
#include "u_ServerUnits.h"
#include "u_Settings.h"
#include "u_SingleInstance.h"
#include "u_Text.h"
#include "u_VersionInfo.h"
#include "u_WizardUnits.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <stdexcept>

// The program's icon, built into the designer's library.
static void InitialiseProgramIconResource()
{
    // Kept outside namespace qv for Q_INIT_RESOURCE; it must run before a path under :/program is
    // read.
    Q_INIT_RESOURCE(ProgramIcon);
}

namespace qv {

namespace {

// How long a start waits to reach the running instance, and for each
// acknowledgement.
constexpr std::chrono::seconds kHandOverWait(10);

// This key lies directly below kMakerKey, so RemoveRegistryEntries has to try it first.
const QString kProductKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\");
const QString kMakerKey = QStringLiteral("\\Software\\Varnholt\\");

// Null unless this start serves the channel. It points at the local server of StartProgram and
// owns nothing.
QPointer<TSingleInstanceServer> &InstanceServerSlot()
{
    static QPointer<TSingleInstanceServer> server;
    return server;
}

void WriteErrorLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

// Deletes the key when it exists and has no subkeys left.
void DeleteKeyWithoutSubKeys(TRegistry &registry, const QString &key)
{
    if (!registry.OpenKey(key, false))
        return;
    // Only subkeys count here: values directly in the key do not keep it from being deleted.
    const bool empty = !registry.HasSubKeys();
    registry.CloseKey();
    if (empty)
        registry.DeleteKey(key);
}

// The program's switches, which "/" and "\" introduce as well as "-".
const char *const kSwitches[] = {"removeRegistryEntries", "DoFooTranslation", "ThrowException", "plaintextsave",
                                 "allowThrowError"};

// The options every Qt program takes (QGuiApplication's, QApplication's and
// those of X11), each after "-" or "--"; Qt reads them as the application
// object is made.
const char *const kQtSwitches[] = {"reverse", "widgetcount"};
// Each of these takes the following argument as its value, which CommandLineAnswer must skip.
// Without that, the value in "-title -x" style pairs could be taken for an option of its own.
const char *const kQtOptionsWithValue[] = {"platform",        "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
                                           "display",         "geometry",           "style",         "stylesheet"};
// The value follows the equals sign in the same argument, as in "-style=fusion", so these are
// compared as prefixes.
const char *const kQtOptionsWithAttachedValue[] = {"style=", "stylesheet=", "qmljsdebugger="};

QString VersionText()
{
    // Product version 10 with build 245 gives the product name followed by "10 (build 245)";
    // without a build number the bracket is left out.
    const TVersion version(ExecutableFile());
    QString text = version.GetString(vsProductName) + QLatin1Char(' ') + version.GetString(vsProductVersion);
    const QString build = version.GetString(vsBuildNumber);
    if (!build.isEmpty())
        text += QStringLiteral(" (build %1)").arg(build);
    return text + QLatin1Char('\n');
}

// What a user may pass; the switches for the program's developers are named
// in the README.
QString HelpText()
{
    return QStringLiteral("Usage: qvreportbuilder [option]... [file]...\n"
                          "\n"
                          "Designs reports and opens the report files (.qvr) it is given; the name\n"
                          "NewQuavindrelReport opens a new untitled report. When the designer runs\n"
                          "already, the files open in it.\n"
                          "\n"
                          "Options:\n"
                          "  -removeRegistryEntries  delete the designer's stored settings and end\n"
                          "  --help                  show this help and end\n"
                          "  --version               show the version and end\n"
                          "\n"
                          "The options of every Qt program (-style, -platform, -reverse, ...) are\n"
                          "taken as well.\n");
}

// Whether the argument is one of the names after "-" or "--".
bool IsQtOption(QStringView argument, const char *const *first, const char *const *last)
{
    // Cuts one dash of two, so "--platform" and "-platform" both end up as the name "platform".
    // The comparison is case-sensitive, unlike that of the program's own switches.
    if (argument.startsWith(QLatin1String("--")))
        argument = argument.mid(1);
    if (!argument.startsWith(QLatin1Char('-')))
        return false;
    return std::any_of(first, last,
                       [name = argument.mid(1)](const char *option) { return name == QLatin1String(option); });
}

bool HasQtOptionPrefix(QStringView argument)
{
    // Does not check for a dash itself: the caller must already know that the argument starts with
    // one, as CommandLineAnswer does.
    if (argument.startsWith(QLatin1String("--")))
        argument = argument.mid(1);
    return std::any_of(std::begin(kQtOptionsWithAttachedValue), std::end(kQtOptionsWithAttachedValue),
                       [name = argument.mid(1)](const char *prefix) { return name.startsWith(QLatin1String(prefix)); });
}

// Says why this start runs as an instance of its own although it may not be
// the only one.
void WriteNoChannelLine(const QString &reason)
{
    WriteErrorLine(ApplicationTitle() + QStringLiteral(": no safe single-instance channel (") + reason +
                   QStringLiteral("): this start runs as an instance of its own, and nothing is handed over."));
}

// Hands the command line's names to the running instance: the exit code of
// this start, or nothing when no safe channel reaches that instance and this
// start runs on as an instance of its own.
std::optional<int> HandOverToRunningInstance()
{
    // Names are checked and made canonical in this process, because a relative name depends on its
    // current folder and the receiving side takes absolute names only. A name with a problem is
    // reported and left out, and the others still go.
    QStringList messages;
    for (const QString &name : CommandLineFileNames()) {
        if (const QString problem = CommandLineFileProblem(name); !problem.isEmpty())
            WriteErrorLine(ApplicationTitle() + QStringLiteral(": ") + problem);
        else
            messages << (name == UntitledReportName ? name : CanonicalizeFilePath(name));
    }
    // Also reached when every name had a problem. An empty message is no absolute file name, so
    // THandOverReceiver::Receive raises the window and queues nothing.
    if (messages.isEmpty())
        messages << QString(); // raises the running instance
    QString error;
    switch (SendToServingInstance(messages, kHandOverWait, &error)) {
    case THandOver::HandedOver:
        return 0;
    case THandOver::NoAnswer:
        WriteErrorLine(ApplicationTitle() + QStringLiteral(": the running instance does not answer."));
        return 1;
    case THandOver::NoSafeChannel:
        WriteNoChannelLine(error);
        return std::nullopt;
    }
    // Reached only by a result outside the three cases, and counts as a failure.
    return 1;
}

int RunDesigner(const TMainWindowFactory &createMainWindow)
{
    // Declared before the window, so that the window is destroyed first and the earlier exception
    // handler comes back last.
    const TExceptionGrabber grabber;
    ShowAsTheDesktopsProgram();
    std::unique_ptr<QWidget> window;
    try {
        ShowSplashWindow();
        window = createMainWindow();
        // A factory that returns null takes the same path as one that throws: the splash closes,
        // the error is reported and the exit code is 1.
        if (!window)
            throw std::runtime_error("The main window was not made");
    } catch (const std::exception &error) {
        // The splash goes first, so that it does not stand beside the error message.
        CloseSplashWindow();
        HandleException(nullptr, error);
        return 1;
    }
    window->show();
    // The main window's first show closes the splash; it never outlives the
    // start.
    CloseSplashWindow();
    return QApplication::exec();
}

} // namespace

QIcon ProgramIcon()
{
    // Read when a window first shows it.
    return LazyIcon([] {
        InitialiseProgramIconResource();
        QIcon icon;
        // Adds icon-48.png and icon-256.png; the resource must be registered by then, which the
        // line above the loop sees to.
        for (const int size : {48, 256})
            icon.addFile(QStringLiteral(":/program/icon-%1.png").arg(size), QSize(size, size));
        return icon;
    });
}

void ShowAsTheDesktopsProgram()
{
    // Lets the desktop match the windows to the program's desktop entry, and RunDesigner calls it
    // before the first window is shown.
    QGuiApplication::setDesktopFileName(QStringLiteral(QV_APP_ID));
    QApplication::setWindowIcon(ProgramIcon());
}

// Joins the unit lists in a fixed order. The preview's entry must stay last, because its place in
// the list decides when it is freed.
TUnitList ProgramUnits()
{
    TUnitList units;
    for (const TUnitList &list :
         {AppUnits(), ModelUnits(), InspectorUnits(), ServerUnits(), MarkupUnits(), QueryBuilderUnits(), WizardUnits()})
        units.insert(units.end(), list.begin(), list.end());
    // The designer's own: the preview window goes first at the end, while the
    // application and its browser engine are still there.
    units.push_back({"FormPreviewReport", nullptr, FreePreviewWindow});
    return units;
}

bool IsCommandLineSwitch(const QString &argument, const QString &name)
{
    static const QString kIntroducers = QStringLiteral("-/\\");
    // The length test comes first and keeps front() from an empty argument. "-ThrowException",
    // "/throwexception" and "\THROWEXCEPTION" all match, while "--ThrowException" is one character
    // too long.
    return argument.size() == name.size() + 1 && kIntroducers.contains(argument.front()) &&
           QStringView(argument).mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

bool FindCmdLineSwitch(const QString &name)
{
    const QStringList arguments = ProgramArguments();
    return std::any_of(arguments.begin(), arguments.end(),
                       [&name](const QString &argument) { return IsCommandLineSwitch(argument, name); });
}

QStringList CommandLineFileNames()
{
    QStringList names;
    for (const QString &argument : ProgramArguments()) {
        // A leading "-" always marks an option, but a leading "/" does so only before a known
        // switch, since "/home/a.qvr" is a file name. Empty arguments are dropped too.
        const bool isSwitch = argument.startsWith(QLatin1Char('-')) ||
                              std::any_of(std::begin(kSwitches), std::end(kSwitches), [&argument](const char *name) {
                                  return IsCommandLineSwitch(argument, QLatin1String(name));
                              });
        if (!argument.isEmpty() && !isSwitch)
            names << argument;
    }
    return names;
}

QString CommandLineFileProblem(const QString &name)
{
    // The untitled report's name stands for no file, so the disk is not asked about it.
    if (name == UntitledReportName)
        return QString();
    const QFileInfo file(name);
    if (!file.exists())
        return FormatText(TranslateText(QStringLiteral("The file \"%s\" named on the command line does not exist.")),
                          {name});
    if (file.isDir())
        return FormatText(
            TranslateText(QStringLiteral("\"%s\" named on the command line is a folder, not a report file.")), {name});
    return QString();
}

void RemoveRegistryEntries()
{
    // Deletes from the inside out: the settings key whatever it holds, then the product's key if
    // no subkeys are left, then the key above it on the same condition. While the product's key
    // remains, the outer one is not touched.
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.KeyExists(SettingsRegistryKey()))
        registry.DeleteKey(SettingsRegistryKey());
    if (!registry.KeyExists(kProductKey))
        return;
    DeleteKeyWithoutSubKeys(registry, kProductKey);
    if (!registry.KeyExists(kProductKey))
        DeleteKeyWithoutSubKeys(registry, kMakerKey);
}

std::optional<TCommandLineAnswer> CommandLineAnswer(const QStringList &arguments)
{
    // The first argument that decides wins: "--version -foo" shows the version, while "-foo
    // --version" reports the unknown option with exit code 2. Arguments without a leading dash are
    // passed over here, so a mistyped "/foo" counts as a file name later.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--version"))
            return TCommandLineAnswer{VersionText(), 0};
        if (argument == QLatin1String("--help"))
            return TCommandLineAnswer{HelpText(), 0};
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        if (IsQtOption(argument, std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue))) {
            // In "-platform offscreen --help" this steps over "offscreen", and "--help" is read
            // next. When the option is the last argument, the loop simply ends.
            ++i; // its value
            continue;
        }
        const bool known =
            IsQtOption(argument, std::begin(kQtSwitches), std::end(kQtSwitches)) || HasQtOptionPrefix(argument) ||
            std::any_of(std::begin(kSwitches), std::end(kSwitches),
                        [&argument](const char *name) { return IsCommandLineSwitch(argument, QLatin1String(name)); });
        if (!known)
            return TCommandLineAnswer{
                QStringLiteral("qvreportbuilder: unknown option \"%1\"\n\n").arg(argument) + HelpText(), 2};
    }
    return std::nullopt;
}

TSingleInstanceServer *InstanceServer()
{
    return InstanceServerSlot();
}

int StartProgram(const TMainWindowFactory &createMainWindow)
{
    // Stands before the channel is tried, so removing the settings neither becomes the serving
    // instance nor hands anything over. An exception gives exit code 1.
    if (FindCmdLineSwitch(QStringLiteral("removeRegistryEntries"))) {
        try {
            RemoveRegistryEntries();
        } catch (const std::exception &error) {
            WriteErrorLine(ApplicationTitle() + QStringLiteral(": ") + ExceptionMessage(error));
            return 1;
        }
        return 0;
    }
    if (FindCmdLineSwitch(QStringLiteral("DoFooTranslation")))
        SetTranslationDumpMode(true);

    // Lives until this function returns, and so for the whole run of the designer.
    TSingleInstanceServer server;
    QString error;
    switch (server.Serve(&error)) {
    case TServeResult::AnotherInstance:
        // Without an exit code no safe channel was found, and the start goes on with
        // InstanceServer still null.
        if (const std::optional<int> handedOver = HandOverToRunningInstance())
            return *handedOver;
        break;
    case TServeResult::Unavailable:
        // Without the channel the designer still runs, as an instance of
        // its own.
        WriteNoChannelLine(error);
        break;
    case TServeResult::Serving:
        InstanceServerSlot() = &server;
        break;
    }
    const int result = RunDesigner(createMainWindow);
    // Cleared while the server still exists, so InstanceServer gives null before the local object
    // is destroyed.
    InstanceServerSlot() = nullptr;
    return result;
}

} // namespace qv
