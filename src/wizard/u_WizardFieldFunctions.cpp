// The library's functions that fill a wizard's field and parameter lists
// from a report file or from the query builder.

#include "DazurButton.h"
#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "OKDialog.h"
#include "TextUtils.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_FileAccess.h"
#include "u_Localization.h"
#include "u_PVX_DBFuncs.h"
#include "u_PVX_Types.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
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

QString LowerName(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.name()).toLower();
}

QString AttributeText(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// Appends an element of the child under its name, unless the list has an
// item of that name; an element without a name, or one the list has, goes.
void ImportElement(TfrmWizardTemplate &wizard, const pugi::xml_node &child, int kind, QListWidget *list,
                   TfrmDualList *dual)
{
    std::unique_ptr<TScriptElement> element(NewScriptElement(kind, &wizard));
    if (!element)
        return;
    ReadElementAttributes(child, element->Element());
    const QString name = element->NameAttribute();
    if (name.isEmpty() || !list->findItems(name, Qt::MatchExactly).isEmpty())
        return;
    QListWidgetItem *item = nullptr;
    if (dual) {
        item = list->item(dual->AddSelectedItem(name));
    } else {
        item = new QListWidgetItem(name, list);
    }
    SetItemElement(item, element.release());
}

void ImportChildren(TfrmWizardTemplate &wizard, const pugi::xml_node &parent, TfrmDualList *fields,
                    QListWidget *parameters)
{
    for (const pugi::xml_node &child : parent.children()) {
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
        std::unique_ptr<QListWidgetItem> item(list->takeItem(list->count() - 1));
        delete ItemElement(item.get());
    }
}

// The fields of the builder's result columns take the Selected list; a
// field that was Available stays there, carrying the new element, and the
// Available fields the result lacks go.
void ReplaceQueryFields(TfrmWizardTemplate &wizard, TfrmDualList *fields, const QStringList &columns)
{
    ClearElementItems(fields->lbSelected);
    for (std::unique_ptr<TXMLElement> &field : QueryResultFields(columns)) {
        auto *element = new TScriptElement(std::move(field), &wizard);
        SetItemElement(fields->lbSelected->item(fields->AddSelectedItem(element->NameAttribute())), element);
    }
    for (int i = fields->lbAvailable->count() - 1; i >= 0; --i) {
        QListWidgetItem *available = fields->lbAvailable->item(i);
        delete ItemElement(available);
        const QList<QListWidgetItem *> same = fields->lbSelected->findItems(available->text(), Qt::MatchExactly);
        if (same.isEmpty()) {
            delete fields->lbAvailable->takeItem(i);
            continue;
        }
        SetItemElement(available, ItemElement(same.first()));
        delete fields->lbSelected->takeItem(fields->lbSelected->row(same.first()));
    }
}

} // namespace

void ImportFieldDefs(TfrmWizardTemplate &wizard, TfrmDualList *fields, QWidget *editor, QListWidget *parameters)
{
    QStringList files;
    QString folder;
    if (!OpenFileDialog(files, folder, wizard.odWizard.Filter, wizard.odWizard.Title, false))
        return;
    TXMLDocument &document = wizard.WizardXML;
    try {
        // A file too short to be a report leaves the document as the last
        // import left it: refuse it rather than read that one again.
        if (!LoadReportDocument(document, files.first(), false).Loaded)
            throw Exception(TranslateText(QStringLiteral("The file is no report.")));
        try {
            document.Activate();
        } catch (const Exception &) {
            LoadXmlWithoutDoctype(document, TranslateText(QStringLiteral("The file is no report.")));
        }
        const pugi::xml_node root = document.DocumentElement();
        if (!root)
            throw Exception(TranslateText(QStringLiteral("The file is no report.")));
        QString query;
        if (std::string_view(root.name()) == "jasperReport") {
            ImportChildren(wizard, root, fields, parameters);
        } else {
            for (const pugi::xml_node &function : root.children()) {
                if (LowerName(function) != QLatin1String("qvfunction"))
                    continue;
                const QString kind = AttributeText(function, "name").toLower();
                if (kind == QLatin1String("getreportxml")) {
                    for (const pugi::xml_node &content : function.children())
                        if (LowerName(content) == QLatin1String("qvsavecontent") &&
                            AttributeText(content, "variable").toLower() == QLatin1String("xmldocument")) {
                            ImportChildren(wizard, content.first_child(), fields, parameters);
                            break;
                        }
                } else if (kind == QLatin1String("getqueryobject")) {
                    query = NodeXmlText(function);
                }
            }
        }
        // The editor changes only once the file was read, and only to the
        // query the file holds: without one the author's text stays.
        if (!query.isEmpty())
            TControlAdapter::Of(editor)->SetText(query);
    } catch (const std::exception &error) {
        ShowErrorBox(FormatText(TranslateText(QStringLiteral("The following error occurred while trying to import "
                                                             "the field definitions:\r\r%s")),
                                {ExceptionMessage(error)}));
    }
    document.Deactivate();
}

void ExecuteQueryBuilder(TfrmWizardTemplate &wizard, QWidget *editor, TfrmDualList *fields, QListWidget *parameters)
{
    // The wizard cannot move on while the builder is open.
    TDazurBitBtn *const buttons[] = {wizard.btnWizardNavCancel, wizard.btnWizardNavOK, wizard.btnWizardNavNext,
                                     wizard.btnWizardNavPrevious};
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
    std::vector<std::unique_ptr<TXMLElement>> elements;
    if (parameters->count() == 0)
        elements = CopyReportElements(report, rkParameter);
    for (int i = 0; i < parameters->count(); ++i)
        if (const TScriptElement *element = ItemElement(parameters->item(i)))
            elements.push_back(CloneElement(element->Element(), {}, false));
    QStringList columns;
    TQueryBuilderRequest request;
    request.Parameters = &elements;
    request.FieldList = &columns;
    request.Report = report;
    const QStringList before = SplitLines(TControlAdapter::Of(editor)->Text());
    QStringList lines = before;
    const bool visual = EditReportQuery(lines, request);
    if (lines != before)
        TControlAdapter::Of(editor)->SetText(lines.join(u'\n'));
    if (!visual)
        return;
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
QString QueryFieldsFailure(TfrmWizardTemplate &wizard, const QString &text, TfrmDualList *fields)
{
    QString statement = text;
    TQueryFunctionValues values;
    if (text.startsWith(QLatin1Char('<'))) {
        try {
            ReadQueryFunction(text, values);
        } catch (const std::exception &error) {
            return ExceptionMessage(error);
        }
        statement = values.Advanced                   ? QString()
                    : !values.Sql.trimmed().isEmpty() ? values.Sql
                                                      : ReadGeneratedSql(values.QueryDefinition);
    }
    if (statement.trimmed().isEmpty())
        return TranslateText(QStringLiteral("the query holds no SQL statement"));
    const QString server = values.ServerName.isEmpty() ? GetSetting(siDefaultPVXServer).toString() : values.ServerName;
    if (server.isEmpty())
        return TranslateText(QStringLiteral("no server is chosen"));
    std::shared_ptr<TServerRecord> profile;
    if (!FindServerByName(server, profile))
        return FormatText(TranslateText(QStringLiteral("there is no server profile \"%s\"")), {server});
    QStringList columns;
    QString error;
    try {
        if (GetSqlMetadata(*profile, nullptr, values.DataSource, columns, statement, error)) {
            ReplaceQueryFields(wizard, fields, columns);
            return QString();
        }
    } catch (const EPVXLogonCancelled &) {
        return TranslateText(QStringLiteral("the server's password was not given"));
    }
    error = ErrorPageToPlainText(error).trimmed();
    return error.isEmpty() ? FormatText(TranslateText(QStringLiteral("the server \"%s\" gave no columns")), {server})
                           : error;
}

} // namespace

QString ReadQueryFields(TfrmWizardTemplate &wizard, QWidget *editor, TfrmDualList *fields)
{
    QString reason = QueryFieldsFailure(wizard, TControlAdapter::Of(editor)->Text().trimmed(), fields);
    if (reason.isEmpty())
        return reason;
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return FormatText(TranslateText(QStringLiteral("No fields: the query could not be run because %s.")), {reason});
}

void AddFieldFunctions(TScriptLibrary &library)
{
    using A = TScriptArgument;
    library.AddFunction(
        {QStringLiteral("ImportFieldDefs"),
         {A::Required(TScriptArgKind::Control, &TfrmDualList::staticMetaObject), A::Required(TScriptArgKind::Control),
          A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr))},
         TScriptResultKind::None,
         [](const TScriptCall &call) {
             ImportFieldDefs(CallingWizard(call), call.Object<TfrmDualList>(0), call.Object<QWidget>(1),
                             call.Object<QListWidget>(2));
             return QVariant();
         }});
    library.AddFunction(
        {QStringLiteral("ReadQueryFields"),
         {A::Required(TScriptArgKind::Control), A::Required(TScriptArgKind::Control, &TfrmDualList::staticMetaObject)},
         TScriptResultKind::Text,
         [](const TScriptCall &call) {
             return QVariant(
                 ReadQueryFields(CallingWizard(call), call.Object<QWidget>(0), call.Object<TfrmDualList>(1)));
         }});
    library.AddFunction(
        {QStringLiteral("ExecuteQueryBuilder"),
         {A::Required(TScriptArgKind::Control), A::Required(TScriptArgKind::Control, &TfrmDualList::staticMetaObject),
          A::Required(TScriptArgKind::Control, &QListWidget::staticMetaObject)},
         TScriptResultKind::None,
         [](const TScriptCall &call) {
             ExecuteQueryBuilder(CallingWizard(call), call.Object<QWidget>(0), call.Object<TfrmDualList>(1),
                                 call.Object<QListWidget>(2));
             return QVariant();
         }});
}

} // namespace qv
