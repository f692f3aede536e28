#pragma once
// The program's course once its units have started: the registry clean-up,
// the hand-over to an instance that runs already, or the designer with its
// splash, main window and event loop.

#include "u_Units.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class TSingleInstanceServer;

// The units of every subsystem, in the order the subsystems build on each
// other, and the designer's own last.
TUnitList ProgramUnits();

// Whether the argument is that switch: exactly the name after one "-", "/"
// or "\", in any case.
bool IsCommandLineSwitch(const QString &argument, const QString &name);
// Whether any of the program's arguments is that switch.
bool FindCmdLineSwitch(const QString &name);

// The program's arguments that name files to open, in order: all but the
// switches (every argument that starts with "-", and the program's own
// switches after "/" or "\").
QStringList CommandLineFileNames();
// Why a name given on the command line cannot be opened, in the author's
// words (a missing file, a folder); empty when it can, and for the untitled
// report's name.
QString CommandLineFileProblem(const QString &name);

// The clean-up switch: deletes the program's key from the current user's
// store, then the product key and the maker key, each only when no subkeys
// are left in it (values do not count).
void RemoveRegistryEntries();

// The serving end of the single-instance channel while the designer runs;
// none when this process does not serve.
TSingleInstanceServer *InstanceServer();

// How the program answers its command line without starting: the version
// or the help on standard output with exit status 0, or an option it does
// not know (and "-h") named on standard error with the usage and exit
// status 2. The first of these among the arguments decides; none when the
// arguments start the designer. The program's switches and the options of
// every Qt program (with their values) are known. The program answers
// before it makes its application object, so that no answer needs a
// display.
struct TCommandLineAnswer
{
    QString Text;
    int ExitStatus = 0;
};
std::optional<TCommandLineAnswer> CommandLineAnswer(const QStringList &arguments);

// The program's icon, as its desktop entry names it.
QIcon ProgramIcon();
// Makes every window of the program show its icon and names the desktop
// entry its windows belong to, so that the desktop groups them under it.
void ShowAsTheDesktopsProgram();

// Makes the main window (it is shown by the caller).
using TMainWindowFactory = std::function<std::unique_ptr<QWidget>()>;

// Runs the program's course and gives its exit code:
// - with the switch "removeRegistryEntries": the clean-up, 0, nothing shown
//   (1 with one line on standard error when the store cannot be written);
// - when another instance serves the same store: the file names go to it
//   (each made absolute but "NewQuavindrelReport"; none raises it), 0, or
//   1 with one line on standard error when it does not answer; a name that
//   cannot be opened stays behind with its problem on standard error;
// - otherwise the designer: the first exception handler, the program's
//   icon and desktop entry, the splash, the main window and the event loop,
//   whose result it gives. A main window
//   that cannot be made is reported through the handler and gives 1.
// The switch "DoFooTranslation" turns every translated text into "foo".
int StartProgram(const TMainWindowFactory &createMainWindow);

} // namespace qv
