// The library's functions that fill a wizard's field and parameter lists
// from a report file.

#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "OKDialog.h"
#include "u_DTDParser.h"
#include "u_FileAccess.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_ReportReader.h"
#include "u_Scintilla.h"
#include "u_Text.h"
#include "u_WizardAdapters.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"
#include "u_XmlText.h"

#include <QListWidget>
#include <QPlainTextEdit>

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

void SetEditorText(QWidget *editor, const QString &text)
{
    if (auto *code = qobject_cast<QsciScintilla *>(editor))
        code->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        memo->setPlainText(text);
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
        // The editor changes only once the file was read.
        SetEditorText(editor, query);
    } catch (const std::exception &error) {
        ShowErrorBox(FormatText(TranslateText(QStringLiteral("The following error occurred while trying to import "
                                                             "the field definitions:\r\r%s")),
                                {ExceptionMessage(error)}));
    }
    document.Deactivate();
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
}

} // namespace qv
