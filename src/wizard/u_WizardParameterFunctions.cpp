// The library's functions on the parameter rows of a wizard page: the rows a
// user adds for a report's parameters, and the rows of a subreport's
// parameters to bind.

#include "FormWizardTemplate.h"
#include "u_BetterWideComboBox.h"
#include "u_ChartSettings.h"
#include "u_DTDParser.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_WizardMarkup.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"
#include "u_XMLDocument.h"
#include "u_XmlText.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

// Dynamic property that carries the row number on all three controls of an added row. It is the
// only link between them.
const char *const kParameterRowProperty = "qvParameterRow";
constexpr int kRowHeight = 21;

// Returns the children in the order they were created, which the row lookup, the deletion and the
// binding rely on. Deeper children are left out on purpose: an editable combo box holds a line
// edit of its own that would otherwise pass for a name edit.
QList<QWidget *> AreaControls(const QWidget *area)
{
    return area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

// The controls of a row of AddParameter: its value combo and class combo.
struct TAddedParameterRow
{
    // Either pointer stays null when the row has no such combo box.
    QComboBox *Value = nullptr;
    QComboBox *Class = nullptr;
};

TAddedParameterRow AddedParameterRow(const QWidget *name)
{
    TAddedParameterRow row;
    const QVariant id = name->property(kParameterRowProperty);
    // The value combo is created before the class combo, so the first match is the value and the
    // second the class. Changing the order of creation in AddParameterRow would swap them.
    for (QWidget *sibling : AreaControls(name->parentWidget()))
        if (auto *combo = qobject_cast<QComboBox *>(sibling); combo && combo->property(kParameterRowProperty) == id)
            (row.Value ? row.Class : row.Value) = combo;
    return row;
}

// Makes the row of a control current when it gets the focus.
class TParameterRowFocus : public QObject
{
public:
    // Watches the control, whose child it is.
    TParameterRowFocus(TfrmWizardTemplate &wizard, QWidget *control) : QObject(control), m_wizard(wizard)
    {
        control->installEventFilter(this);
    }

    // Only watches: returning false lets the control handle the focus event as usual. The cast
    // holds because the filter is installed on widgets alone.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (QComboBox *combo = RowCombo(static_cast<QWidget *>(watched)))
                m_wizard.CurrentParameterRow = combo;
        return false;
    }

    // The combo box that stands for the control's row: the value combo for
    // the name edit, else the combo itself.
    static QComboBox *RowCombo(QWidget *control)
    {
        if (auto *combo = qobject_cast<QComboBox *>(control))
            return combo;
        return AddedParameterRow(control).Value;
    }

private:
    TfrmWizardTemplate &m_wizard;
};

// The rows' area of the container when its first child is a scroll area.
QWidget *ExistingParameterArea(const QWidget *container)
{
    // Only the first child is looked at, so a container must not hold another widget before its
    // scroll area, or its rows would not be found again.
    const QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const auto *scroll = children.isEmpty() ? nullptr : qobject_cast<QScrollArea *>(children.first());
    return scroll ? scroll->widget() : nullptr;
}

// The rows' area of the container: its scroll area, made when it has none.
QWidget *ParameterArea(QWidget *container)
{
    if (QWidget *area = ExistingParameterArea(container))
        return area;
    auto *scroll = new QScrollArea(container);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *area = new QWidget;
    // The scroll area does not resize its widget by itself, so the area has just the size given
    // here and later by FitArea.
    area->resize(0, 0);
    scroll->setWidget(area);
    QLayout *layout = container->layout();
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(scroll);
    // The layout does its work only later, so the size is set now. Widgets added to a window
    // already on screen stay hidden until shown, hence the explicit calls.
    scroll->setGeometry(container->rect());
    scroll->show();
    area->show();
    return area;
}

// Grows the area to hold its controls with a margin of 10.
void FitArea(QWidget *area)
{
    QRect bounds;
    for (const QWidget *control : AreaControls(area))
        bounds |= control->geometry();
    // The right edge is the last pixel, so 11 is one pixel to get the width plus the margin: an
    // edge at 199 gives 210. An area without controls becomes 10 by 10.
    area->resize(bounds.right() + 11, bounds.bottom() + 11);
}

void FillNames(QComboBox *combo)
{
    FillFieldNameCombo(combo, ActiveReport(), true, true, true);
}

// The master's parameter of that name (letter case aside), added when it
// has none; it takes the name and the class. A changed parameter is
// recorded as taken out and put back at its place, so that undo gives it
// back as it was without renaming what refers to it.
void BindMasterParameter(TQVReport *master, const QString &name, const QString &className)
{
    // The loop stops at the first match, so with names that differ only in case the earlier
    // parameter is the one bound.
    int position = -1;
    for (int i = 0; i < master->ReportElementCount(rkParameter) && position < 0; ++i)
        if (OwnAttributeValue(master->GetReportElement(rkParameter, i), QStringLiteral("name")).toLower() ==
            name.toLower())
            position = i;
    const bool added = position < 0;
    if (added)
        position = master->AddReportElement(rkParameter, nullptr);
    TXMLElement *parameter = master->GetReportElement(rkParameter, position);
    // This comparison respects case, unlike the search: binding "Id" to a parameter "ID" renames
    // it. When name and class already agree, nothing is recorded for undo.
    const bool changed = OwnAttributeValue(parameter, QStringLiteral("name")) != name ||
                         OwnAttributeValue(parameter, QStringLiteral("class")) != className;
    // Must run before the attributes are set, since the record has to hold the old name and class.
    // The matching record of the new state is written after them.
    if (!added && changed)
        WriteDeleteAuxiliaryRecord(master, rkParameter, position);
    SetElementAttribute(parameter, QStringLiteral("name"), name);
    SetElementAttribute(parameter, QStringLiteral("class"), className);
    if (added || changed)
        WriteAddAuxiliaryRecord(master, rkParameter, position);
}

} // namespace

const QStringList &ParameterClassNames()
{
    // The class combo is filled from this list in order and its index is turned back into a name
    // by BindReportParameters, so both must use the same list. The last entry is the class a new
    // row starts with.
    static const QStringList names{QStringLiteral("java.lang.Object"),     QStringLiteral("java.lang.Boolean"),
                                   QStringLiteral("java.lang.Byte"),       QStringLiteral("java.util.Date"),
                                   QStringLiteral("java.sql.Timestamp"),   QStringLiteral("java.sql.Time"),
                                   QStringLiteral("java.lang.Double"),     QStringLiteral("java.lang.Float"),
                                   QStringLiteral("java.lang.Integer"),    QStringLiteral("java.io.InputStream"),
                                   QStringLiteral("java.lang.Long"),       QStringLiteral("java.lang.Short"),
                                   QStringLiteral("java.math.BigDecimal"), QStringLiteral("java.awt.Image"),
                                   QStringLiteral("java.lang.String")};
    return names;
}

void AddParameterRow(TfrmWizardTemplate &wizard, QWidget *container)
{
    QWidget *area = ParameterArea(container);
    // The line edits mark the rows, one in each. With a height of 21 and a gap of 10 the rows
    // start at 10, 41, 72 and so on.
    int top = 10;
    for (const QWidget *control : AreaControls(area))
        if (qobject_cast<const QLineEdit *>(control))
            top = std::max(top, control->geometry().bottom() + 1 + 10);
    // The number is shared by all containers and not reused after a deletion, so a new row cannot
    // be confused with an earlier one.
    static int rows = 0;
    const int row = ++rows;
    // Three columns with four gaps of 10: a container 340 wide gives columns of 100 at 10, 120 and
    // 230, the last one 5 narrower.
    const int width = (container->width() - 40) / 3;
    auto *name = new QLineEdit(area);
    name->setGeometry(10, top, width, kRowHeight);
    auto *value = new TBetterWideComboBox(area);
    value->setEditable(true);
    value->setGeometry(name->x() + width + 10, top, width, kRowHeight);
    auto *type = new QComboBox(area);
    type->setGeometry(value->x() + width + 10, top, width - 5, kRowHeight);
    for (const QString &className : ParameterClassNames())
        type->addItem(DtdNameToDisplayName(className));
    type->setCurrentIndex(type->count() - 1);
    for (QWidget *control :
         {static_cast<QWidget *>(name), static_cast<QWidget *>(value), static_cast<QWidget *>(type)}) {
        // The row number and the focus filter must be in place before the name edit gets the focus
        // at the end, because that event looks up the row's value combo and makes it current.
        control->setProperty(kParameterRowProperty, row);
        new TParameterRowFocus(wizard, control);
        control->show();
    }
    FillNames(value);
    FitArea(area);
    name->setFocus();
}

void DeleteParameterRow(TfrmWizardTemplate &wizard, QWidget *button)
{
    QComboBox *current = wizard.CurrentParameterRow;
    // With no current row there is nothing to delete, and the button that called stays disabled
    // until something enables it again.
    if (!current) {
        button->setEnabled(false);
        return;
    }
    QWidget *area = current->parentWidget();
    const QList<QWidget *> controls = AreaControls(area);
    const qsizetype at = controls.indexOf(current);
    // The rest of the current row moves too, which does not matter as it is deleted below. The
    // step of height plus 10 is the distance between rows, so the later rows close the gap.
    for (qsizetype i = at + 1; i < controls.size(); ++i)
        controls[i]->move(controls[i]->x(), controls[i]->y() - current->height() - 10);
    // Relies on three controls to a row. From a value combo at index 4, the next row's name edit
    // is at 6 and the previous one's at 0; from a class combo the same steps lead to the
    // neighbour's value combo.
    QWidget *target = at + 2 < controls.size() ? controls[at + 2] : at - 4 >= 0 ? controls[at - 4] : nullptr;
    // Copied before the loop because the current combo is itself among the controls deleted there.
    // The list is a snapshot, so deleting does not disturb the iteration.
    const QVariant row = current->property(kParameterRowProperty);
    for (QWidget *control : controls)
        if (control->property(kParameterRowProperty) == row) {
            if (control == target)
                target = nullptr;
            delete control;
        }
    // Cleared before the focus moves: the focus event of the target makes its own row current, and
    // clearing afterwards would undo that.
    wizard.CurrentParameterRow = nullptr;
    if (target)
        target->setFocus();
    FitArea(area);
    button->setEnabled(!AreaControls(area).isEmpty());
}

bool ReportHasParameters(const QString &fileName, QWidget *container)
{
    // No file name means that the user adds the rows, which counts as having parameters; the area
    // is then made empty.
    bool has = fileName.isEmpty();
    std::vector<TReportItemInfo> parameters;
    // A relative name is the active report's, as the subreport reads it.
    const TQVReport *active = ActiveReport();
    const QString path = AbsoluteToReport(fileName, active ? active->FileName() : QString());
    if (!has && QFileInfo(path).isFile()) {
        try {
            // The document is declared first so that it outlives the report read into it. What the
            // rows need is collected before both go.
            TXMLDocument document;
            const std::unique_ptr<TQVReport> report(OpenReportFile(document, path, nullptr, nullptr));
            for (int i = 0; i < report->ReportElementCount(rkParameter); ++i)
                parameters.push_back(GetItemInfo(report->GetReportElement(rkParameter, i)));
            has = !parameters.empty();
        } catch (const std::exception &) {
            has = false;
        }
    }
    // Another file's rows never stay: their values belong to its parameters.
    if (container->toolTip() != fileName)
        qDeleteAll(container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // The container's tool tip holds the file its rows were made for. For the same file the rows
    // stay, and with them the values already typed in.
    if (has && !container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
        return true;
    container->setToolTip(fileName);
    QWidget *area = ParameterArea(container);
    const int width = (container->width() - 30) / 2;
    for (int i = 0; i < int(parameters.size()); ++i) {
        auto *label = new QLabel(parameters[size_t(i)].Name + QStringLiteral(" :"), area);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Rows are 25 apart. The combo box is 21 high and starts 2 above its label of 17, which
        // centres the two on each other.
        label->setGeometry(10, i * 25 + 10, width, 17);
        auto *value = new TBetterWideComboBox(area);
        value->setEditable(true);
        value->setGeometry(label->x() + width + 10, label->y() - 2, width, kRowHeight);
        // The tool tip is more than a hint: BindReportParameters takes the parameter's name from
        // it.
        value->setToolTip(parameters[size_t(i)].Name);
        value->setProperty("tag", i);
        FillNames(value);
        label->show();
        value->show();
    }
    FitArea(area);
    return has;
}

void BindReportParameters(const QString &fileName, QWidget *container)
{
    TReportSubReport *subreport = SharedRegistry().WizardSubreport;
    TQVReport *master = subreport ? FindOwnerReport(subreport) : nullptr;
    if (!master)
        return;
    if (!fileName.isEmpty())
        if (TXMLElement *expression = FindElementByName(QStringLiteral("subreportExpression"), subreport->Element())) {
            // The expression is a string literal, so the name is put in quotes after its own
            // special characters have been doubled.
            const QString text = QLatin1Char('"') + DoubleHashesAndQuotes(fileName) + QLatin1Char('"');
            WriteModifyRecord(subreport, expression->Name, expression->Text, text, false, true, true, master);
            expression->Text = text;
        }
    // Taken before the parameters are cleared, as the undo record at the end needs the old state.
    const QString before = GetSubReportInfoText(subreport);
    subreport->Parameters.clear();
    try {
        subreport->LoadSubReport(fileName, false);
    } catch (const std::exception &) {
        // A subreport that cannot be read is still bound.
    }
    if (QWidget *area = ExistingParameterArea(container))
        for (QWidget *control : AreaControls(area)) {
            if (const auto *name = qobject_cast<QLineEdit *>(control)) {
                // The value combo comes after its name edit among the children, so the tool tip
                // set here is read when the loop reaches it and makes the subreport's parameter.
                // An empty name leaves the tip empty and the row is passed over. The class combo
                // gets no tip and is skipped.
                const TAddedParameterRow row = AddedParameterRow(name);
                if (row.Value)
                    row.Value->setToolTip(name->text());
                if (!name->text().isEmpty())
                    BindMasterParameter(master, name->text(),
                                        row.Class ? ParameterClassNames().value(row.Class->currentIndex()) : QString());
            } else if (const auto *value = qobject_cast<QComboBox *>(control); value && !value->toolTip().isEmpty()) {
                std::unique_ptr<TXMLElement> parameter = CreateElementInstance(QStringLiteral("subreportParameter"));
                SetElementAttribute(parameter.get(), QStringLiteral("name"), value->toolTip());
                if (TXMLElement *expression =
                        FindElementByName(QStringLiteral("subreportParameterExpression"), parameter.get()))
                    expression->Text = value->currentText();
                // The list was cleared above, so after binding it holds just the rows with a name,
                // in their order on the page.
                subreport->Parameters.push_back(std::move(parameter));
            }
        }
    if (QWidget *inspector = SharedRegistry().PropertyTree)
        inspector->update();
    // Written last, so that one record spans the clearing, the loading and the new parameters. The
    // change of the expression has its own record above.
    WriteSubReportInfoRecord(subreport, before, GetSubReportInfoText(subreport));
}

void AddParameterFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    // The current row belongs to a wizard window, so this function and DeleteParameter pass on the
    // wizard that the calling script runs in.
    library.AddFunction(
        {QStringLiteral("AddParameter"), {A::Required(TScriptArgKind::Control)}, K::None, [](const TScriptCall &call) {
             AddParameterRow(CallingWizard(call), call.Object<QWidget>(0));
             return QVariant();
         }});
    // The control passed here is the button, which is enabled or disabled according to the rows
    // left, and not the container as in the other three.
    library.AddFunction({QStringLiteral("DeleteParameter"),
                         {A::Required(TScriptArgKind::Control)},
                         K::None,
                         [](const TScriptCall &call) {
                             DeleteParameterRow(CallingWizard(call), call.Object<QWidget>(0));
                             return QVariant();
                         }});
    library.AddFunction(
        {QStringLiteral("ReportHasParameters"),
         {A::Required(TScriptArgKind::Text), A::Required(TScriptArgKind::Control)},
         K::Boolean,
         [](const TScriptCall &call) { return QVariant(ReportHasParameters(call.Text(0), call.Object<QWidget>(1))); }});
    library.AddFunction({QStringLiteral("BindReportParameters"),
                         {A::Required(TScriptArgKind::Text), A::Required(TScriptArgKind::Control)},
                         K::None,
                         [](const TScriptCall &call) {
                             BindReportParameters(call.Text(0), call.Object<QWidget>(1));
                             return QVariant();
                         }});
}

} // namespace qv
