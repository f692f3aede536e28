// The library's functions that fill a wizard's field and parameter lists
// from a report file or from the query builder.

#include "DazurButton.h"
#include "FormAlternatePVXServer.h"
#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "OKDialog.h"
#include "TextUtils.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_FileAccess.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PVX_DBFuncs.h"
#include "u_PVX_Types.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
#include "u_QueryOptions.h"
#include "u_ReportItemUtils.h"
#include "u_ReportReader.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_WizardAdapters.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"
#include "u_XmlText.h"

#include <QListWidget>
#include <QScopeGuard>

#include <pugixml.hpp>

namespace qv {

namespace {

// Lower-casing makes the search for function elements in a report ignore case. The names
// "jasperReport", "field" and "parameter" are compared directly and must match exactly.
QString LowerName(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.name()).toLower();
}

// A missing attribute gives an empty text, because pugixml answers with an empty attribute whose
// value is "". Callers can compare the result without testing for the attribute first.
QString AttributeText(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// Appends an element of the child under its name, unless the list has an
// item of that name; an element without a name, or one the list has, goes.
void ImportElement(TfrmWizardTemplate &wizard, const pugi::xml_node &child, int kind, QListWidget *list,
                   TfrmDualList *dual)
{
    // The pointer owns the element until an item takes it, so each early return below frees it.
    std::unique_ptr<TScriptElement> element(NewScriptElement(kind, &wizard));
    if (!element)
        return;
    // The attributes have to be read first: the name tested next comes from them.
    ReadElementAttributes(child, element->Element());
    const QString name = element->NameAttribute();
    // For fields the list is the Selected side, so a field of the same name under Available does
    // not stop the import.
    if (name.isEmpty() || !list->findItems(name, Qt::MatchExactly).isEmpty())
        return;
    QListWidgetItem *item = nullptr;
    if (dual) {
        // The dual list reports the row of the new item, which leads back to the item itself. In
        // the other branch the item's constructor appends it to the list.
        item = list->item(dual->AddSelectedItem(name));
    } else {
        item = new QListWidgetItem(name, list);
    }
    // From here the item carries the element, and ClearElementItems is one of the places that free
    // it again.
    SetItemElement(item, element.release());
}

// Only direct children are read. An empty parent node has no children, so a wrapper without
// content imports nothing and raises nothing.
void ImportChildren(TfrmWizardTemplate &wizard, const pugi::xml_node &parent, TfrmDualList *fields,
                    QListWidget *parameters)
{
    for (const pugi::xml_node &child : parent.children()) {
        // With no parameter list a "parameter" child fails this test and the next one, and is
        // skipped.
        if (std::string_view(child.name()) == "parameter" && parameters)
            ImportElement(wizard, child, rkParameter, parameters, nullptr);
        else if (std::string_view(child.name()) == "field")
            ImportElement(wizard, child, rkField, fields->lbSelected, fields);
    }
}

// Removes every item of the list and frees the elements they carry.
void ClearElementItems(QListWidget *list)
{
    while (list->count() > 0) {
        // takeItem hands the item to the caller, so it must be deleted here. The element is
        // deleted separately, as the item holds it only as a pointer. Working from the end avoids
        // moving the rows that remain.
        std::unique_ptr<QListWidgetItem> item(list->takeItem(list->count() - 1));
        delete ItemElement(item.get());
    }
}

// The fields of the builder's result columns take the Selected list; a
// field that was Available stays there, carrying the new element, and the
// Available fields the result lacks go.
void ReplaceQueryFields(TfrmWizardTemplate &wizard, TfrmDualList *fields, const QStringList &columns)
{
    // The old elements are freed before new ones come in. For example, with columns A, B, C and
    // Available holding B and X, Selected first becomes A, B, C; then X is removed, B in Available
    // takes the new element, and Selected ends as A, C.
    ClearElementItems(fields->lbSelected);
    for (std::unique_ptr<TXMLElement> &field : QueryResultFields(columns)) {
        auto *element = new TScriptElement(std::move(field), &wizard);
        SetItemElement(fields->lbSelected->item(fields->AddSelectedItem(element->NameAttribute())), element);
    }
    // The loop runs backwards so that removing row i leaves the rows still to be visited in place.
    for (int i = fields->lbAvailable->count() - 1; i >= 0; --i) {
        QListWidgetItem *available = fields->lbAvailable->item(i);
        // The old element goes in both cases: below, its item is either removed or given the new
        // element, so the stale pointer is not used again.
        delete ItemElement(available);
        const QList<QListWidgetItem *> same = fields->lbSelected->findItems(available->text(), Qt::MatchExactly);
        if (same.isEmpty()) {
            delete fields->lbAvailable->takeItem(i);
            continue;
        }
        // The new element changes items here. Only the Selected item is deleted afterwards, not
        // the element, which now belongs to the Available item.
        SetItemElement(available, ItemElement(same.first()));
        delete fields->lbSelected->takeItem(fields->lbSelected->row(same.first()));
    }
}

// Where the SQL typed into a query editor runs, kept with the editor as
// two of its properties; a query function names its own.
constexpr char kQueryServer[] = "QueryServer";
constexpr char kQueryDataSource[] = "QueryDataSource";

// An empty member means that nothing is chosen yet; QuerySourceText tells the two cases apart for
// the user.
struct TQuerySource
{
    QString Server;
    QString DataSource;
};

// The first character that is not white space decides: "<" marks a query function, anything else
// is taken as typed SQL. Empty text is not a function, so callers test for it themselves.
bool IsQueryFunction(const QString &text)
{
    return text.trimmed().startsWith(u'<');
}

// Both properties are written together, so testing one of them shows whether a source is kept. An
// empty string still makes a valid property, which lets "no data source chosen" be remembered too.
void KeepQuerySource(QWidget *editor, const TQuerySource &source)
{
    editor->setProperty(kQueryServer, source.Server);
    editor->setProperty(kQueryDataSource, source.DataSource);
}

// Where typed SQL runs: at first the preferred server with its data source
// when it lists only one, then what the author chose.
TQuerySource TypedSqlSource(QWidget *editor)
{
    // The test is for a valid property, not for a filled one, so a kept source without a data
    // source is returned as it is.
    if (editor->property(kQueryServer).isValid())
        return {editor->property(kQueryServer).toString(), editor->property(kQueryDataSource).toString()};
    TQuerySource source{GetSetting(siDefaultPVXServer).toString(), QString()};
    std::shared_ptr<TServerRecord> profile;
    if (FindServerByName(source.Server, profile)) {
        QStringList names;
        QString error;
        try {
            // Exactly one name settles the data source; none or several leave it empty for the
            // author to choose. A cancelled logon also leaves it empty.
            if (GetDataSourceNames(*profile, nullptr, names, error) && names.size() == 1)
                source.DataSource = names.first();
        } catch (const EPVXLogonCancelled &) {
        }
    }
    // The source is kept even when the lookup found nothing, so later calls do not ask the server,
    // or the user for a password, again.
    KeepQuerySource(editor, source);
    return source;
}

// The values of the editor's query: a query function as read, typed SQL as
// a visual query's SQL on its source. Raises for a function that cannot be
// read.
TQueryFunctionValues EditorQueryValues(QWidget *editor)
{
    // Empty text takes neither branch and returns the values as they were constructed.
    const QString text = TControlAdapter::Of(editor)->Text().trimmed();
    TQueryFunctionValues values;
    if (IsQueryFunction(text)) {
        ReadQueryFunction(text, values);
    } else if (!text.isEmpty()) {
        const TQuerySource source = TypedSqlSource(editor);
        values.QueryName = QStringLiteral("ReportQuery");
        values.ServerName = source.Server;
        values.DataSource = source.DataSource;
        values.Sql = text;
    }
    return values;
}

// Typed SQL runs from now on where the query function the program put into
// the editor runs.
void FollowQueryFunction(QWidget *editor)
{
    // Text that cannot be read leaves the kept source unchanged. The values are read in full
    // before anything is stored, so a failure cannot leave half a source behind.
    TQueryFunctionValues values;
    try {
        ReadQueryFunction(TControlAdapter::Of(editor)->Text(), values);
    } catch (const std::exception &) {
        return;
    }
    KeepQuerySource(editor, {values.ServerName, values.DataSource});
}

} // namespace

QStringList WizardQueryFunction(QWidget *editor)
{
    // A query function and empty text come back unchanged, only split into lines. Typed SQL alone
    // is rewritten as a query function, with the source kept for this editor.
    const QString text = TControlAdapter::Of(editor)->Text();
    if (IsQueryFunction(text) || text.trimmed().isEmpty())
        return SplitLines(text);
    // Typed SQL has no options of its own.
    ResetQueryOptions();
    return WriteQueryFunction(EditorQueryValues(editor));
}

// For typed SQL this is more than a query of state: the first call may contact the server and
// fixes the editor's source through TypedSqlSource.
QString QuerySourceText(QWidget *editor)
{
    TQuerySource source;
    const QString text = TControlAdapter::Of(editor)->Text();
    if (IsQueryFunction(text)) {
        TQueryFunctionValues values;
        try {
            ReadQueryFunction(text, values);
        } catch (const std::exception &) {
            return TranslateText(QStringLiteral("The query's text cannot be read."));
        }
        // A function that names no server is shown with the preferred one, the same fallback that
        // QueryFieldsFailure uses when it runs the query.
        source = {values.ServerName.isEmpty() ? GetSetting(siDefaultPVXServer).toString() : values.ServerName,
                  values.DataSource};
    } else {
        source = TypedSqlSource(editor);
    }
    if (source.Server.isEmpty())
        return TranslateText(QStringLiteral("No server is chosen for the query."));
    if (source.DataSource.isEmpty())
        return FormatText(TranslateText(QStringLiteral("The query runs on the server \"%s\"; no data source is "
                                                       "chosen.")),
                          {source.Server});
    return FormatText(TranslateText(QStringLiteral("The query runs on the data source \"%s\" of the server \"%s\".")),
                      {source.DataSource, source.Server});
}

// True means that a new source was kept. A query function and a cancelled dialog both give false,
// so a caller need not refresh what it shows.
bool ChooseQuerySource(QWidget *editor)
{
    if (IsQueryFunction(TControlAdapter::Of(editor)->Text())) {
        MessageDlg(TranslateText(QStringLiteral("This query names its own server and data source: change them in the "
                                                "Query Builder.")),
                   mtInformation, {mbOK});
        return false;
    }
    // This is a copy, stored back only after the dialog is accepted; a cancelled dialog leaves the
    // kept source as it was.
    TQuerySource source = TypedSqlSource(editor);
    std::shared_ptr<TServerRecord> profile;
    if (!ShowAlternateDatasourceDialog(
            source.Server, source.DataSource, profile,
            TranslateText(QStringLiteral("Choose the server and the data source the SQL you type runs on."))))
        return false;
    KeepQuerySource(editor, source);
    return true;
}

void ImportFieldDefs(TfrmWizardTemplate &wizard, TfrmDualList *fields, QWidget *editor, QListWidget *parameters)
{
    QStringList files;
    QString folder;
    // A cancelled dialog leaves before the wizard's document is touched, so there is nothing to
    // deactivate.
    if (!OpenFileDialog(files, folder, wizard.odWizard.Filter, wizard.odWizard.Title, false))
        return;
    // The document belongs to the wizard and is used again by each import, which is why an earlier
    // report can still be in it.
    TXMLDocument &document = wizard.WizardXML;
    try {
        // A file too short to be a report leaves the document as the last
        // import left it: refuse it rather than read that one again.
        if (!LoadReportDocument(document, files.first(), false).Loaded)
            throw Exception(TranslateText(QStringLiteral("The file is no report.")));
        // When activation fails, the file is loaded a second time without its doctype. The root is
        // taken only after this, from whichever load succeeded.
        try {
            document.Activate();
        } catch (const Exception &) {
            LoadXmlWithoutDoctype(document, TranslateText(QStringLiteral("The file is no report.")));
        }
        const pugi::xml_node root = document.DocumentElement();
        if (!root)
            throw Exception(TranslateText(QStringLiteral("The file is no report.")));
        QString query;
        // Two layouts are accepted: a bare report, whose root holds the fields directly, and a
        // file whose function elements wrap the report and its query. The bare one sets no query,
        // so the editor keeps its text.
        if (std::string_view(root.name()) == "jasperReport") {
            ImportChildren(wizard, root, fields, parameters);
        } else {
            for (const pugi::xml_node &function : root.children()) {
                if (LowerName(function) != QLatin1String("qvfunction"))
                    continue;
                const QString kind = AttributeText(function, "name").toLower();
                if (kind == QLatin1String("getreportxml")) {
                    // The first content block with the variable "xmldocument" counts, and its
                    // first child is taken as the report. The break skips later blocks of the same
                    // function.
                    for (const pugi::xml_node &content : function.children())
                        if (LowerName(content) == QLatin1String("qvsavecontent") &&
                            AttributeText(content, "variable").toLower() == QLatin1String("xmldocument")) {
                            ImportChildren(wizard, content.first_child(), fields, parameters);
                            break;
                        }
                } else if (kind == QLatin1String("getqueryobject")) {
                    // If several functions of this kind exist, the last one supplies the query,
                    // since each overwrites the one before.
                    query = NodeXmlText(function);
                }
            }
        }
        // The editor changes only once the file was read, and only to the
        // query the file holds: without one the author's text stays, and a
        // query of the author's own is replaced only when the author agrees.
        TControlAdapter *const queryEditor = TControlAdapter::Of(editor);
        const QString typed = queryEditor->Text().trimmed();
        // The question appears only when both texts are filled and differ beyond their outer white
        // space. An empty editor takes the query without asking, and an equal text is left alone.
        if (!query.isEmpty() && typed != query.trimmed() &&
            (typed.isEmpty() ||
             MessageDlg(TranslateText(QStringLiteral("The report you import has a query of its own.\r\rDo you "
                                                     "want its query in place of the one on this page?\r\r(Yes "
                                                     "takes the imported report's query, No keeps yours.)")),
                        mtConfirmation, {mbYes, mbNo}) == mrYes)) {
            queryEditor->SetText(query);
            // If the author later replaces the function by plain SQL, that SQL runs on the server
            // and data source of the imported query.
            FollowQueryFunction(editor);
        }
    } catch (const std::exception &error) {
        ShowErrorBox(FormatText(TranslateText(QStringLiteral("The following error occurred while trying to import "
                                                             "the field definitions:\r\r%s")),
                                {ExceptionMessage(error)}));
    }
    // The handler above does not rethrow, so this runs after a good import and after a reported
    // error alike.
    document.Deactivate();
}

void ExecuteQueryBuilder(TfrmWizardTemplate &wizard, QWidget *editor, TfrmDualList *fields, QListWidget *parameters)
{
    // The wizard cannot move on while the builder is open.
    TDazurBitBtn *const buttons[] = {wizard.btnWizardNavCancel, wizard.btnWizardNavOK, wizard.btnWizardNavNext,
                                     wizard.btnWizardNavPrevious};
    // The earlier states are kept because some buttons may already be disabled on the current
    // page; enabling all of them afterwards would open steps the wizard had closed. The guard
    // restores them on an early return and on an exception too.
    bool saved[std::size(buttons)];
    for (size_t i = 0; i < std::size(buttons); ++i) {
        saved[i] = buttons[i]->isEnabled();
        buttons[i]->setEnabled(false);
    }
    const auto restore = qScopeGuard([&] {
        for (size_t i = 0; i < std::size(buttons); ++i)
            buttons[i]->setEnabled(saved[i]);
    });

    // The builder gets copies: the report's parameters when the list has
    // none, then the list's own.
    TQVReport *report = ActiveReport();
    // The builder works on these copies, so the elements in the parameter list stay untouched
    // until its result is accepted below.
    std::vector<std::unique_ptr<TXMLElement>> elements;
    if (parameters->count() == 0)
        elements = CopyReportElements(report, rkParameter);
    // This loop has no passes when the report's parameters were copied above, so the two sources
    // never mix. Items that carry no element are left out.
    for (int i = 0; i < parameters->count(); ++i)
        if (const TScriptElement *element = ItemElement(parameters->item(i)))
            elements.push_back(CloneElement(element->Element(), {}, false));
    QStringList columns;
    TQueryBuilderRequest request;
    request.Parameters = &elements;
    // The request holds only addresses of these locals, so they must stay alive and in place until
    // the builder returns.
    request.FieldList = &columns;
    request.Report = report;
    // Typed SQL goes to the builder as the query function it stands for.
    const QStringList before = WizardQueryFunction(editor);
    QStringList lines = before;
    const bool visual = EditReportQuery(lines, request);
    // The comparison is with the converted text, not with what the editor shows. If the builder
    // changes nothing, typed SQL stays as typed instead of turning into a query function.
    if (lines != before) {
        TControlAdapter::Of(editor)->SetText(lines.join(u'\n'));
        FollowQueryFunction(editor);
    }
    // A changed text has already been written at this point; only the parameter and field lists
    // depend on this result.
    if (!visual)
        return;
    // The old elements can be freed here because the builder's elements are clones. The new script
    // elements then take over the clones, and the list shows them under their names.
    ClearElementItems(parameters);
    for (std::unique_ptr<TXMLElement> &parameter : elements) {
        auto *element = new TScriptElement(std::move(parameter), &wizard);
        SetItemElement(new QListWidgetItem(element->NameAttribute(), parameters), element);
    }
    // Without the result columns the fields stay as they are.
    if (request.MetadataRetrieved)
        ReplaceQueryFields(wizard, fields, columns);
}

namespace {

// Why the editor's query gives no fields; empty once the server gave them
// to the Selected list.
QString QueryFieldsFailure(TfrmWizardTemplate &wizard, QWidget *editor, TfrmDualList *fields)
{
    // The checks run from the local ones to the server call, and the first that fails gives the
    // reason. The field lists change only after the columns have arrived, so a failure leaves them
    // as they were.
    TQueryFunctionValues values;
    QString statement;
    try {
        values = EditorQueryValues(editor);
        // An advanced query yields no statement and ends at the next check. Otherwise written SQL
        // comes first, and the visual definition is turned into SQL only when there is none.
        statement = values.Advanced                              ? QString()
                    : !values.Sql.trimmed().isEmpty()            ? values.Sql
                    : values.QueryDefinition.trimmed().isEmpty() ? QString()
                                                                 : ReadGeneratedSql(values.QueryDefinition);
    } catch (const std::exception &error) {
        return FormatText(TranslateText(QStringLiteral("its text cannot be read: %s")), {ExceptionMessage(error)});
    }
    if (statement.trimmed().isEmpty())
        return TranslateText(QStringLiteral("the query holds no SQL statement"));
    const QString server = values.ServerName.isEmpty() ? GetSetting(siDefaultPVXServer).toString() : values.ServerName;
    if (server.isEmpty())
        return TranslateText(QStringLiteral("no server is chosen"));
    std::shared_ptr<TServerRecord> profile;
    if (!FindServerByName(server, profile))
        return FormatText(TranslateText(QStringLiteral("there is no server profile \"%s\"")), {server});
    if (values.DataSource.isEmpty())
        return FormatText(TranslateText(QStringLiteral("no data source of the server \"%s\" is chosen for it")),
                          {server});
    QStringList columns;
    QString error;
    try {
        if (GetSqlMetadata(*profile, nullptr, values.DataSource, columns, statement, error)) {
            // The empty text returned after this is the sign of success that ReadQueryFields tests
            // for.
            ReplaceQueryFields(wizard, fields, columns);
            return QString();
        }
    } catch (const EPVXLogonCancelled &) {
        return TranslateText(QStringLiteral("the server's password was not given"));
    }
    // The error may arrive as a page with markup, so it is reduced to plain text first. If nothing
    // is left of it, a general reason naming the server is used, because an empty text would read
    // as success.
    error = ErrorPageToPlainText(error).trimmed();
    return error.isEmpty() ? FormatText(TranslateText(QStringLiteral("the server \"%s\" gave no columns")), {server})
                           : error;
}

} // namespace

QString ReadQueryFields(TfrmWizardTemplate &wizard, QWidget *editor, TfrmDualList *fields)
{
    QString reason = QueryFieldsFailure(wizard, editor, fields);
    if (reason.isEmpty())
        return reason;
    // The sentence below ends with its own full stop, so those of the reason are cut: "Access
    // denied." and "Access denied..." both become "Access denied". A reason without one passes
    // unchanged.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return FormatText(TranslateText(QStringLiteral("No fields: the query could not be run because %s.")), {reason});
}

// The argument orders differ: ImportFieldDefs takes the dual list before the editor, while
// ReadQueryFields and ExecuteQueryBuilder take the editor first. Wizard scripts depend on these
// positions.
void AddFieldFunctions(TScriptLibrary &library)
{
    using A = TScriptArgument;
    library.AddFunction(
        {QStringLiteral("ImportFieldDefs"),
         {A::Required(TScriptArgKind::Control, &TfrmDualList::staticMetaObject), A::Required(TScriptArgKind::Control),
          A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr))},
         TScriptResultKind::None,
         [](const TScriptCall &call) {
             // The parameter list is optional here; when it is left out, ImportChildren skips the
             // parameters and reads the fields alone.
             ImportFieldDefs(CallingWizard(call), call.Object<TfrmDualList>(0), call.Object<QWidget>(1),
                             call.Object<QListWidget>(2));
             return QVariant();
         }});
    library.AddFunction(
        {QStringLiteral("ReadQueryFields"),
         {A::Required(TScriptArgKind::Control), A::Required(TScriptArgKind::Control, &TfrmDualList::staticMetaObject)},
         TScriptResultKind::Text,
         [](const TScriptCall &call) {
             // A failed query reaches the script as a sentence to show, not as an exception; an
             // empty text means that the fields were filled.
             return QVariant(
                 ReadQueryFields(CallingWizard(call), call.Object<QWidget>(0), call.Object<TfrmDualList>(1)));
         }});
    library.AddFunction({QStringLiteral("QuerySourceText"),
                         {A::Required(TScriptArgKind::Control)},
                         TScriptResultKind::Text,
                         [](const TScriptCall &call) { return QVariant(QuerySourceText(call.Object<QWidget>(0))); }});
    library.AddFunction({QStringLiteral("ChooseQuerySource"),
                         {A::Required(TScriptArgKind::Control)},
                         TScriptResultKind::Boolean,
                         [](const TScriptCall &call) { return QVariant(ChooseQuerySource(call.Object<QWidget>(0))); }});
    library.AddFunction(
        {QStringLiteral("ExecuteQueryBuilder"),
         {A::Required(TScriptArgKind::Control), A::Required(TScriptArgKind::Control, &TfrmDualList::staticMetaObject),
          A::Required(TScriptArgKind::Control, &QListWidget::staticMetaObject)},
         TScriptResultKind::None,
         [](const TScriptCall &call) {
             // Unlike in ImportFieldDefs, the parameter list is required, since
             // ExecuteQueryBuilder reads its count without testing for null.
             ExecuteQueryBuilder(CallingWizard(call), call.Object<QWidget>(0), call.Object<TfrmDualList>(1),
                                 call.Object<QListWidget>(2));
             return QVariant();
         }});
}

} // namespace qv
