#pragma once
// The wizard script library: every function and constant the program's
// wizard scripts may call, added by group to a library.

#include <QString>
#include <QStringList>

class QListWidget;
class QWidget;

namespace qv {

class TfrmDualList;
class TScriptLibrary;
class TfrmWizardTemplate;

// Adds the whole library: the constants and every group below.
void RegisterWizardScriptApi(TScriptLibrary &library);

// The run of the wizard: AbortWizard, HasAborted, DisableNextButton,
// EnableNextButton, SetNextPageName, GetNextPageName, inherited.
void AddRunFunctions(TScriptLibrary &library);

// The page's controls: SetFocusControl, SaveCodeEditorText,
// LocalizedShowMessage, AssignImage.
void AddControlFunctions(TScriptLibrary &library);

// The preferences: GetPreference, SetPreference, GetPVXServerAddress,
// GetPVXPort.
void AddPreferenceFunctions(TScriptLibrary &library);

// File names and the active report: ActiveReportFileName,
// GetActiveReportFileName, SetActiveReportFileName, GetFullyQualfiedQVRName,
// GetRelativeName, ValidateFileName, GetFileName.
void AddFileFunctions(TScriptLibrary &library);

// Report elements in the wizard's lists: GetNewElement, AddEditElement,
// DeleteElement, GetXMLElementFromListBox, DeleteXMLElementFromListBox.
void AddElementFunctions(TScriptLibrary &library);

// Fields from a report file, the server or the query builder, and where
// the query runs: ImportFieldDefs, ReadQueryFields, ExecuteQueryBuilder,
// QuerySourceText, ChooseQuerySource.
void AddFieldFunctions(TScriptLibrary &library);
// A query editor holds a query function or SQL as the author typed it. Typed
// SQL runs on the server profile and data source kept with the editor: at
// first the preferred server and, when that lists one data source only,
// that one; then the author's choice, or the source of the last query
// function the program put into the editor.
//
// The editor's query as the query function it stands for: a function as it
// stands, typed SQL as the function of a query on its source (without query
// options), nothing for an empty editor.
QStringList WizardQueryFunction(QWidget *editor);
// The sentence that names the server profile and data source the editor's
// query runs on, or says which is missing.
QString QuerySourceText(QWidget *editor);
// Asks for the server profile and data source typed SQL runs on, the
// present ones chosen; true on OK. A query function names its own: the
// author is told to change them in the query builder, and the result is
// false.
bool ChooseQuerySource(QWidget *editor);
// Asks for a report file and appends its fields to the dual list's Selected
// list and its parameters to the list (when given), skipping names listed
// already; a component-form file's query function becomes the editor's
// text when the editor is empty or the author agrees to replace the query
// on the page, and only once the file was read. An error is shown.
void ImportFieldDefs(TfrmWizardTemplate &wizard, TfrmDualList *fields, QWidget *editor, QListWidget *parameters);
// Asks the server for the result columns of the editor's query (a query
// function on its own source, typed SQL on the editor's): they take the
// Selected list as the query builder's do, and the result is empty.
// Otherwise the result is the translated sentence that says why the query
// could not be run: a text that cannot be read, the missing profile or data
// source, the server's own error.
QString ReadQueryFields(TfrmWizardTemplate &wizard, QWidget *editor, TfrmDualList *fields);
// Opens the query builder on the editor's query function (typed SQL as the
// function it stands for) with copies of the
// list's parameters (of the active report's when the list is empty), Cancel,
// Finish, Next and Previous disabled meanwhile. A confirmed change of the
// function becomes the editor's text. A confirmed visual query also gives the
// list the builder's parameters under their names and, when the builder read
// the result columns, gives Selected one field per column; an Available field
// the result has stays Available, the others go.
void ExecuteQueryBuilder(TfrmWizardTemplate &wizard, QWidget *editor, TfrmDualList *fields, QListWidget *parameters);

// Parameter rows: AddParameter, DeleteParameter, ReportHasParameters,
// BindReportParameters.
void AddParameterFunctions(TScriptLibrary &library);

// The Java classes a parameter row offers, String last.
const QStringList &ParameterClassNames();
// Adds a row of name edit, value combo and class combo below the rows of
// the container's scroll area (made when missing); the name edit takes the
// focus, and entering a row makes it the window's CurrentParameterRow.
void AddParameterRow(TfrmWizardTemplate &wizard, QWidget *container);
// Removes the current row, moving the rows below up, and enables the
// button while rows remain.
void DeleteParameterRow(TfrmWizardTemplate &wizard, QWidget *button);
// Whether the report file has parameters (an empty name counts as having
// them; a missing or unreadable file has none; a relative name is in the
// active report's folder). The container shows one
// label and value combo per parameter; called again with the file it shows
// it keeps its rows and their values, with another file it rebuilds them.
bool ReportHasParameters(const QString &fileName, QWidget *container);
// Binds the subreport the wizard edits to the file and the container's
// rows, recorded in the master report's open undo group: the file name
// becomes its subreportExpression (a string literal), every row with a
// name (of AddParameter) makes or updates the master's parameter of that
// name with the row's class, and every value combo becomes one of the
// subreport's parameters, named after the parameter it stands for. Without
// a subreport being edited nothing happens.
void BindReportParameters(const QString &fileName, QWidget *container);

// The name a wizard saves a report under: empty stays empty; an absolute
// name stands, any other goes after the report's folder; a name without a
// suffix gets ".qvr".
QString FullyQualifiedReportName(const QString &name, const QString &reportFile);
// The filter of GetFileName: trimmed, and with allFiles "All Files (*.*)"
// after a "|".
QString WizardFilter(const QString &filter, bool allFiles);
// Asks for a file to open, starting at `initial`, and gives its canonical
// path, empty when cancelled. With an active report: empty for the report's
// own file unless allowReport; relative to the report's folder (letter case
// counting) when asked. The window's open dialog keeps the filter.
QString GetWizardFileName(TfrmWizardTemplate &wizard, const QString &initial, const QString &filter, bool allFiles,
                          bool relative, bool allowReport);
// Whether a wizard may write the file: 1 when it does not exist or the user
// agrees to overwrite it and it is not read-only (said in a message), else 0.
int ValidateFileName(const QString &fileName);

} // namespace qv
