// The library's functions of the report generator: CreateReport reads the
// wizard's controls into answers; PopulateItemsWithExistingReport gives a
// rerun report's answers back to the same controls.

#include "FrameDualList.h"
#include "u_DTDParser.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportHelpers.h"
#include "u_SharedRegistry.h"
#include "u_WizardAdapters.h"
#include "u_WizardChoices.h"
#include "u_WizardGenerator.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"

#include <QListWidget>

namespace qv {

namespace {

// A null list gives an empty result, because the loop condition tests the pointer before asking
// for its count.
QStringList ListTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Runs one step of the rerun's filling; a step that fails is skipped.
template <class F> void PopulateStep(F step)
{
    // Whatever a step did before it raised stays in the controls. Exceptions that don't derive
    // from std::exception still pass through and end the filling.
    try {
        step();
    } catch (const std::exception &) {
    }
}

// A copy of the report-level element under its name in the list (or the
// dual list's Selected list); elements without a name are skipped.
void AddElementCopy(QObject *owner, const TXMLElement *source, int kind, QListWidget *list, TfrmDualList *dual)
{
    // The name becomes the item's text, which PopulateFromReport later matches exactly to find
    // other and group fields.
    const QString name = OwnAttributeValue(source, QStringLiteral("name"));
    if (name.isEmpty())
        return;
    // The item carries a copy because generating into a rerun report empties that report, and an
    // item holding the report's own element would lose it.
    TScriptElement *copy = NewScriptElement(kind, owner);
    if (!copy)
        return;
    CopyElementValues(source, copy->Element());
    // AddSelectedItem's result is used as a row of the list, so with a dual list the caller has to
    // pass that frame's lbSelected. Without one, the new item appends itself to the list, which
    // then owns it.
    QListWidgetItem *item = dual ? list->item(dual->AddSelectedItem(name)) : new QListWidgetItem(name, list);
    SetItemElement(item, copy);
}

// The argument positions are those of CreateReport, so both functions address the same control by
// the same index. The order of the steps matters: the group step reads the field list that the
// first step has filled and thinned out.
void PopulateFromReport(const TScriptCall &call, QObject *owner)
{
    TQVReport *report = SharedRegistry().WizardRerunReport;
    if (!report)
        return;
    const TWizardSettings &settings = report->WizardSettings;
    auto control = [&call](size_t index) { return call.Object<QWidget>(index); };
    // An omitted control gives a null adapter, which the steps below test before they write.
    auto adapter = [&](size_t index) { return control(index) ? TControlAdapter::Of(control(index)) : nullptr; };
    auto *fields = call.Object<TfrmDualList>(0);
    PopulateStep([&] {
        if (!fields)
            return;
        // All the report's fields go into the Selected list first, then those named in OtherFields
        // are moved back out. With fields A, B and C and B among the others, A and C remain
        // selected.
        for (int i = 0; i < report->ReportElementCount(rkField); ++i)
            AddElementCopy(owner, report->GetReportElement(rkField, i), rkField, fields->lbSelected, fields);
        for (const QString &name : settings.OtherFields) {
            const QList<QListWidgetItem *> found = fields->lbSelected->findItems(name, Qt::MatchExactly);
            if (found.isEmpty())
                continue;
            // btnUnSelectClick takes no argument, so the field to move is handed over through the
            // list's selection. Clearing it first keeps a field selected earlier from going along.
            fields->lbSelected->clearSelection();
            found.first()->setSelected(true);
            fields->lbSelected->setCurrentItem(found.first());
            fields->btnUnSelectClick();
        }
        fields->lbSelected->clearSelection();
        if (fields->lbSelected->count() > 0)
            fields->lbSelected->setCurrentRow(0);
    });
    PopulateStep([&] {
        auto *groups = call.Object<TfrmDualList>(1);
        if (!groups || !fields)
            return;
        // A group field is taken only if it is still in the Selected list, so one that is no
        // longer shown is dropped.
        for (const QString &name : settings.GroupFields)
            if (!fields->lbSelected->findItems(name, Qt::MatchExactly).isEmpty())
                groups->AddSelectedItem(name);
    });
    // The query is filled before the test of Generated, so a report the wizard did not build still
    // brings its fields, groups and query.
    PopulateStep([&] {
        if (TControlAdapter *editor = adapter(13))
            editor->SetText(report->QueryXml());
    });
    // The remaining answers exist only in the settings stored by a generation; without one the
    // controls keep the values they have.
    if (!settings.Generated)
        return;
    const QString choices[] = {settings.LayoutFile, settings.StyleFile, settings.ThemeFile};
    // The three files follow the order of arguments 2, 3 and 4. Each is its own step, so a file
    // whose choice can't be selected doesn't stop the others.
    for (size_t i = 0; i < 3; ++i)
        PopulateStep([&] { SelectChoiceByFileName(call.Object<TDataPanel>(2 + i), choices[i]); });
    auto check = [&](size_t index, bool on) {
        PopulateStep([&] {
            if (TControlAdapter *box = adapter(index))
                box->SetChecked(on);
        });
    };
    auto text = [&](size_t index, const QString &value) {
        PopulateStep([&] {
            if (TControlAdapter *edit = adapter(index))
                edit->SetText(value);
        });
    };
    auto value = [&](size_t index, double number) {
        PopulateStep([&] {
            if (TControlAdapter *edit = adapter(index))
                edit->SetValue(number);
        });
    };
    // The rerun's page offers landscape where CreateReport takes portrait.
    check(5, !settings.Portrait);
    text(6, settings.PageSize);
    check(7, settings.Totals);
    // Column count and spacing come from the report itself and not from the settings, so they show
    // its present state.
    value(8, report->ColumnCount());
    value(9, report->GetColumnSpacing());
    text(10, settings.Title);
    text(11, settings.PageHeader);
    text(12, settings.PageFooter);
    // The stored choice: an empty first band also comes from a style
    // without a title, and a rerun taken for a subreport loses the margins.
    check(14, settings.Subreport);
    check(15, settings.TitleOnNewPage);
    PopulateStep([&] {
        auto *list = call.Object<QListWidget>(16);
        if (!list)
            return;
        // Parameters go to a plain list, hence the null dual list.
        for (int i = 0; i < report->ReportElementCount(rkParameter); ++i)
            AddElementCopy(owner, report->GetReportElement(rkParameter, i), rkParameter, list, nullptr);
    });
}

} // namespace

// Each handler reads its arguments by position in the list registered beside it, so inserting or
// moving an argument means renumbering the indexes in the handler and, for CreateReport, in
// PopulateFromReport too.
void AddGeneratorFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    const A dual = A::Required(TScriptArgKind::Control, &TfrmDualList::staticMetaObject);
    const A container = A::Required(TScriptArgKind::Control, &TDataPanel::staticMetaObject);
    const A none = A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr));
    // The first five arguments are required and the other twelve have defaults. The handler uses
    // the two dual lists without a null test and relies on that.
    library.AddFunction(
        {QStringLiteral("CreateReport"),
         {dual, dual, container, container, container, A::Optional(TScriptArgKind::Boolean, false),
          A::Optional(TScriptArgKind::Text, QStringLiteral("A4")), A::Optional(TScriptArgKind::Boolean, true),
          A::Optional(TScriptArgKind::Integer, 1), A::Optional(TScriptArgKind::Integer, 20),
          A::Optional(TScriptArgKind::Text, QString(UntitledReportName)), A::Optional(TScriptArgKind::Text, QString()),
          A::Optional(TScriptArgKind::Text, QString()), none, A::Optional(TScriptArgKind::Boolean, false),
          A::Optional(TScriptArgKind::Boolean, false),
          A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr))},
         K::Boolean,
         [](const TScriptCall &call) {
             TWizardAnswers answers;
             const auto *fields = call.Object<TfrmDualList>(0);
             const auto *groups = call.Object<TfrmDualList>(1);
             answers.ShownFields = ListElements(fields->lbSelected);
             answers.OtherFields = ListElements(fields->lbAvailable);
             // The second dual list splits the shown fields: its Selected side holds the groups,
             // in order, and its Available side the fields left ungrouped.
             answers.GroupFields = ListTexts(groups->lbSelected);
             answers.UngroupedFields = ListTexts(groups->lbAvailable);
             answers.LayoutFile = ChosenChoiceFile(call.Object<TDataPanel>(2));
             answers.StyleFile = ChosenChoiceFile(call.Object<TDataPanel>(3));
             answers.ThemeFile = ChosenChoiceFile(call.Object<TDataPanel>(4));
             answers.Portrait = call.Boolean(5);
             answers.PageSize = call.Text(6);
             answers.Totals = call.Boolean(7);
             answers.ColumnCount = call.Integer(8);
             answers.ColumnSpacing = call.Integer(9);
             answers.Title = call.Text(10);
             answers.PageHeader = call.Text(11);
             answers.PageFooter = call.Text(12);
             // The editor's lines are joined with CR LF. Without an editor QueryText stays empty.
             if (auto *editor = call.Object<QWidget>(13))
                 answers.QueryText = WizardQueryFunction(editor).join(QStringLiteral("\r\n"));
             answers.ForSubreport = call.Boolean(14);
             answers.TitleOnOwnPage = call.Boolean(15);
             answers.Parameters = ListElements(call.Object<QListWidget>(16));
             // A failure leaves the handler as an exception, so true is the only value it returns.
             GenerateWizardReport(answers);
             return QVariant(true);
         }});
    // Seventeen positions match CreateReport's, all optional here, so a script can leave out
    // controls its pages don't have.
    std::vector<A> positions(17, none);
    library.AddFunction(
        {QStringLiteral("PopulateItemsWithExistingReport"), positions, K::None, [](const TScriptCall &call) {
             // The copied elements get the wizard window as owner, or the script host when it has
             // no window.
             PopulateFromReport(call, call.Host.Window() ? call.Host.Window() : &call.Host);
             return QVariant();
         }});
    const A length = A::Required(TScriptArgKind::Integer);
    library.AddFunction(
        {QStringLiteral("SetReportMargins"), {length, length, length, length}, K::None, [](const TScriptCall &call) {
             TQVReport *report = ActiveReport();
             if (!report)
                 return QVariant();
             // The second and third arguments change places: a script passing 1, 2, 3, 4 sets the
             // margins {1, 3, 2, 4}.
             report->SetMargins({call.Integer(0), call.Integer(2), call.Integer(1), call.Integer(3)});
             ReadElementProperties(report, false, false, true, false);
             return QVariant();
         }});
}

} // namespace qv
