// The library's functions on file names and the active report's name.

#include "FormWizardTemplate.h"
#include "OKDialog.h"
#include "u_FileAccess.h"
#include "u_FileSafety.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_UndoJournal.h"
#include "u_WizardMarkup.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"

#include <QFileInfo>

namespace qv {

namespace {

// Gives wizard scripts their functions on file names: reading and setting the active report's
// name, making names absolute or relative to it, picking a file in a dialog, and asking before a
// file is overwritten. AddFileFunctions registers them in the script library, and its handlers
// unpack the script's arguments and pass them on. The active report is looked up anew on each
// call, so nothing is kept between calls. Without one, reading the name gives an empty text and
// the two conversions return the name they were given.
QVariant ActiveReportFileName(const TScriptCall &)
{
    const TQVReport *report = ActiveReport();
    return report ? report->FileName() : QString();
}

} // namespace

// An empty name stays empty rather than turning into a bare extension. Any other name is made
// absolute against reportFile and gets ".qvr" only when it has no suffix of its own, so
// "sales.txt" keeps its ending.
QString FullyQualifiedReportName(const QString &name, const QString &reportFile)
{
    if (name.isEmpty())
        return name;
    const QString path = AbsoluteToReport(name, reportFile);
    const QFileInfo file(path);
    if (!file.suffix().isEmpty())
        return path;
    const QString base = file.completeBaseName();
    // The file name is cut off the path and replaced by its base, which also drops a trailing dot:
    // "data/sales." keeps "data/", takes "sales" and becomes "data/sales.qvr".
    return path.left(path.size() - file.fileName().size()) + base + QStringLiteral(".qvr");
}

// Gives 1 when the name may be written to and 0 when it may not, as numbers because scripts
// receive an integer. A name that no file holds yet passes without a question. The read-only test
// comes after the user agreed to overwrite, so a No is not followed by a second message.
int ValidateFileName(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return 1;
    const QString question =
        FormatText(TranslateText(QStringLiteral(
                       "The file you are trying to save (%s) already exists.\r\rDo you want to overwrite it?")),
                   {fileName});
    if (MessageDlg(question, mtConfirmation, {mbYes, mbNo}) != mrYes)
        return 0;
    if (!IsReadOnlyFile(fileName))
        return 1;
    MessageDlg(
        FormatText(TranslateText(QStringLiteral("The file you are trying to save (%s) is read-only and cannot be "
                                                "overwritten.  Please choose a different file name.")),
                   {fileName}),
        mtWarning, {mbOK});
    return 0;
}

// With allFiles, "Text (*.txt)|*.txt" becomes "Text (*.txt)|*.txt|All Files (*.*)|*.*". The bar is
// added only between two entries: an empty filter must not start with one, and a filter already
// ending in a bar must not get a second.
QString WizardFilter(const QString &filter, bool allFiles)
{
    QString result = Trim(filter);
    if (!allFiles)
        return result;
    if (!result.isEmpty() && !result.endsWith(QLatin1Char('|')))
        result += QLatin1Char('|');
    return result + TranslateText(QStringLiteral("All Files (*.*)")) + QStringLiteral("|*.*");
}

// Takes the dialog's title from the wizard's odWizard and leaves the combined filter stored there.
// The folder and the proposed name both come from initial. An empty result means that the user
// cancelled or chose the active report while allowReport is false.
QString GetWizardFileName(TfrmWizardTemplate &wizard, const QString &initial, const QString &filter, bool allFiles,
                          bool relative, bool allowReport)
{
    wizard.odWizard.Filter = WizardFilter(filter, allFiles);
    QString folder = initial.isEmpty() ? QString() : QFileInfo(initial).absolutePath();
    QStringList files;
    if (!OpenFileDialog(files, folder, wizard.odWizard.Filter, wizard.odWizard.Title, false,
                        initial.isEmpty() ? QString() : QFileInfo(initial).fileName()))
        return QString();
    const QFileInfo chosen(files.first());
    // The canonical path is empty for a file that does not exist, and then the absolute path
    // stands in for it.
    const QString path = chosen.canonicalFilePath().isEmpty() ? chosen.absoluteFilePath() : chosen.canonicalFilePath();
    const TQVReport *report = ActiveReport();
    if (!report)
        return path;
    // Compared before the path is made relative, since the report's own name is held against the
    // full path.
    if (!allowReport && path == report->FileName())
        return QString();
    return relative ? RelativeToReport(path, report->FileName()) : path;
}

void AddFileFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    // Two script names share one handler, so a change to it reaches both.
    library.AddFunction({QStringLiteral("ActiveReportFileName"), {}, K::Text, ActiveReportFileName});
    library.AddFunction({QStringLiteral("GetActiveReportFileName"), {}, K::Text, ActiveReportFileName});
    library.AddFunction({QStringLiteral("SetActiveReportFileName"),
                         {A::Required(TScriptArgKind::Text)},
                         K::None,
                         [](const TScriptCall &call) {
                             if (TQVReport *report = ActiveReport()) {
                                 report->SetFileName(call.Text(0));
                                 ReportDocumentWindow(report)->setWindowTitle(call.Text(0) + QStringLiteral(" *"));
                             }
                             return QVariant();
                         }});
    // The string is the name scripts call, so its spelling has to stay as it is.
    library.AddFunction({QStringLiteral("GetFullyQualfiedQVRName"),
                         {A::Required(TScriptArgKind::Text)},
                         K::Text,
                         [](const TScriptCall &call) {
                             const TQVReport *report = ActiveReport();
                             return QVariant(report ? FullyQualifiedReportName(call.Text(0), report->FileName())
                                                    : call.Text(0));
                         }});
    library.AddFunction(
        {QStringLiteral("GetRelativeName"), {A::Required(TScriptArgKind::Text)}, K::Text, [](const TScriptCall &call) {
             const TQVReport *report = ActiveReport();
             return QVariant(report ? RelativeToReport(call.Text(0), report->FileName()) : call.Text(0));
         }});
    // With no arguments the dialog offers all files, gives a full path and accepts the active
    // report itself.
    library.AddFunction({QStringLiteral("GetFileName"),
                         {A::Optional(TScriptArgKind::Text, QString()), A::Optional(TScriptArgKind::Text, QString()),
                          A::Optional(TScriptArgKind::Boolean, true), A::Optional(TScriptArgKind::Boolean, false),
                          A::Optional(TScriptArgKind::Boolean, true)},
                         K::Text,
                         [](const TScriptCall &call) {
                             return QVariant(GetWizardFileName(CallingWizard(call), call.Text(0), call.Text(1),
                                                               call.Boolean(2), call.Boolean(3), call.Boolean(4)));
                         }});
    library.AddFunction({QStringLiteral("ValidateFileName"),
                         {A::Required(TScriptArgKind::Text)},
                         K::Integer,
                         [](const TScriptCall &call) { return QVariant(ValidateFileName(call.Text(0))); }});
}

} // namespace qv
