/*
 * Generates a dialog of labelled controls for the editable attributes and text children of one XML
 * element and writes the entries back on OK. Setup stores the target and has BuildLayout choose
 * the rows, which AddRow creates. A control carries a raw pointer to its attribute or child, so
 * the element must stay in place while the form is open. btnOKClick checks the name and calls
 * ApplyElementEdits, which validates before it writes and records the changes for undo when a
 * report's element is edited. ShowXMLElementEditor and the shorter EditReportElement create and
 * run the form.
 */
#include "FormXMLElementEditor.h"

#include "DazurButton.h"
#include "FormInputBox.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_BetterWideComboBox.h"
#include "u_ChartSettings.h"
#include "u_DTDParser.h"
#include "u_FileUtils.h"
#include "u_FontUtils.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PropertyEditors.h"
#include "u_PropertySync.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_ReportTextUtils.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <stack>

namespace qv {

namespace {

// Holds the TXMLAttribute or TXMLElement pointer as void*; the control's object name, starting
// with Attribute or Element, tells which type to cast it back to.
const char *const kEditedItemProperty = "qvEditedItem";
const char *const kEmptyFirstProperty = "qvEmptyFirstItem";

bool IsNameCharacter(QChar c)
{
    return c.isLetter() || c.isDigit() || c == QLatin1Char('_');
}

bool IsAttributeControl(const QWidget *control)
{
    return control->objectName().startsWith(QLatin1String("Attribute"));
}

bool IsElementControl(const QWidget *control)
{
    return control->objectName().startsWith(QLatin1String("Element"));
}

// Replaces each "%s" of the pattern by the next argument.
QString FormatMessage(QString pattern, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        pattern.replace(at, 2, argument);
    }
    return pattern;
}

// The modify-undo message of the kind; empty for kinds that open no group.
QString UndoMessage(int kind, int index)
{
    // rkGroup falls to the default: while Group Management is open, its own undo group collects
    // the records, so the editor opens none.
    switch (kind) {
    case rkParameter:
        return QStringLiteral("Modify Input Parameter");
    case rkField:
        return QStringLiteral("Modify Data Field");
    case rkVariable:
        return QStringLiteral("Modify Calculated Field");
    case rkStyle:
        return QStringLiteral("Modify Report Style");
    case rkReportElement:
        return index == -1 ? QStringLiteral("Modify Report Properties") : QString();
    default:
        return QString();
    }
}

QString KindName(int kind)
{
    switch (kind) {
    case rkParameter:
        return QStringLiteral("input parameter");
    case rkField:
        return QStringLiteral("data field");
    case rkVariable:
        return QStringLiteral("calculated field");
    case rkStyle:
        return QStringLiteral("report style");
    default:
        return QStringLiteral("group");
    }
}

// The report-level elements of the kind, in their order.
std::vector<TXMLElement *> ElementsOfKind(const TQVReport *report, int kind)
{
    std::vector<TXMLElement *> elements;
    const int count = kind == rkGroup ? report->GroupCount() : report->ReportElementCount(kind);
    for (int i = 0; i < count; ++i)
        elements.push_back(FindAuxiliaryElement(report, kind == rkGroup ? rkGroup : kind, i));
    return elements;
}

QString AttributeValue(const TXMLElement *element, const char *name)
{
    const TXMLAttribute *attribute = element ? FindElementAttribute(QLatin1String(name), element) : nullptr;
    return attribute ? attribute->Value : QString();
}

} // namespace

bool NameCharacterAllowed(QChar c)
{
    // These control characters pass because key events deliver them as text too; refusing them
    // would block keys such as Backspace (\x08) in the name edit.
    static const QString control = QStringLiteral("\x03\x08\x09\x16\x18\x1b");
    return IsNameCharacter(c) || control.contains(c);
}

// Returns the text as one quoted literal. Text that starts with a quote whose next occurrence is
// the last character counts as quoted already: 'abc' comes back unchanged. Otherwise a leading
// quote and a trailing double quote are removed before wrapping, so abc and "abc both give "abc",
// and an empty text gives a pair of double quotes. The text "a" + "b" loses its outer quotes and
// gets them back, so it ends as it began.
QString QuoteStringExpression(const QString &text)
{
    for (const QChar quote : {QLatin1Char('\''), QLatin1Char('"')})
        if (text.size() >= 2 && text.front() == quote && text.indexOf(quote, 1) == text.size() - 1)
            return text;
    QString body = text;
    if (body.startsWith(QLatin1Char('\'')) || body.startsWith(QLatin1Char('"')))
        body.remove(0, 1);
    if (body.endsWith(QLatin1Char('"')))
        body.chop(1);
    return QLatin1Char('"') + body + QLatin1Char('"');
}

TfrmXMLElementEditor::TfrmXMLElementEditor(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    pnlItems = Named(new QFrame(this), "pnlItems");
    pnlItems->setFrameStyle(QFrame::Box | QFrame::Sunken);
    pnlItems->setMinimumWidth(420);
    new QVBoxLayout(pnlItems);

    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->setDefault(true);
    // OK has no modal result, unlike Cancel: btnOKClick closes the form itself once the edits are
    // applied, and otherwise the form stays open.
    connect(btnOK, &QAbstractButton::clicked, this, Guarded(this, &TfrmXMLElementEditor::btnOKClick));
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);
    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    connect(btnHelp, &QAbstractButton::clicked, this,
            Guarded(this, [this] { TApplication::HelpContext(HelpTopic()); }));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (TDazurBitBtn *button : {btnOK, btnCancel, btnHelp}) {
        button->setFixedSize(75, 25);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlItems);
    layout->addLayout(buttons);
}

void TfrmXMLElementEditor::FormCreate()
{
    SetButtonGlyph(*btnOK, 8, true);
    SetButtonGlyph(*btnCancel, 3, true);
}

void TfrmXMLElementEditor::Setup(int kind, int index, TXMLElement *element, const void *focusItem, TQVReport *report,
                                 int editMode, const QString &captionSuffix)
{
    m_kind = kind;
    m_index = index;
    m_element = element;
    m_focusItem = focusItem;
    m_report = report;
    m_editMode = editMode;
    QString caption;
    if (!element) {
        caption = TranslateText(QStringLiteral("No XML Element Defined"));
        // With no element there are no rows either, so the form can just be cancelled.
        btnOK->setEnabled(false);
    } else if (element->Name == QLatin1String("jasperReport")) {
        caption = TranslateText(QStringLiteral("Report Properties"));
    } else {
        caption = TranslateText(editMode == emAdd ? QStringLiteral("Add") : QStringLiteral("Edit")) + QLatin1Char(' ') +
                  DtdNameToDisplayName(element->Name);
    }
    if (!captionSuffix.isEmpty())
        caption += QLatin1Char(' ') + captionSuffix;
    setWindowTitle(caption);
    if (element)
        BuildLayout();
}

void TfrmXMLElementEditor::SetNameLists(const QStringList *firstNames, const QStringList *secondNames)
{
    // The lists are kept by pointer, not copied, so they must live until the dialog has closed.
    m_firstNames = firstNames;
    m_secondNames = secondNames;
}

void TfrmXMLElementEditor::BuildLayout()
{
    QStringList lines;
    // The section lists the rows in order: an item name with an optional hint after a colon, and
    // the lines that open and close group boxes. If it yields no lines, the attributes and then
    // the children are taken in the element's order, without hints.
    ReadIniSectionLines(SharedRegistry().ProgramIniFileName, QStringLiteral("Element:") + m_element->Name, lines,
                        false);
    if (lines.isEmpty()) {
        for (const TXMLAttribute &attribute : m_element->Attributes)
            if (!attribute.Name().isEmpty())
                lines << attribute.Name();
        for (const TXMLChild &child : m_element->Children)
            lines << child.Name;
    }
    // The innermost open box is on top, and panel follows it, so a closing line returns to the box
    // around it or to pnlItems.
    std::stack<QGroupBox *> groups;
    QWidget *panel = pnlItems;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("*begingroup"))) {
            // The caption starts after the 11 characters of "*begingroup" and one separator:
            // "*begingroup Margins" gives Margins.
            auto *group = new QGroupBox(TranslateText(line.mid(12)), panel);
            ++m_owned;
            new QVBoxLayout(group);
            static_cast<QVBoxLayout *>(panel->layout())->addWidget(group);
            groups.push(group);
            panel = group;
            continue;
        }
        if (line.startsWith(QLatin1String("*endgroup"))) {
            // A stray closing line closes nothing.
            if (!groups.empty())
                groups.pop();
            panel = groups.empty() ? static_cast<QWidget *>(pnlItems) : groups.top();
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? line.trimmed() : line.left(colon).trimmed();
        const QString hint = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        const int attributeIndex = m_element->IndexOfAttribute(name);
        if (attributeIndex >= 0) {
            TXMLAttribute *attribute = m_element->GetAttribute(attributeIndex);
            if (IsEditableAttribute(m_element, attribute, nullptr))
                AddRow(panel, name, hint, attribute, nullptr);
            continue;
        }
        const int childIndex = m_element->IndexOfChild(name);
        if (childIndex < 0)
            continue;
        TXMLElement *child = m_element->Children[size_t(childIndex)].Element.get();
        // A child needs text and must be editable to get a row. Names the element does not contain
        // were skipped above, so the section may list more than this element has.
        if (child && child->HasText && IsEditableElement(child))
            AddRow(panel, name, hint, nullptr, child);
    }
    static_cast<QVBoxLayout *>(pnlItems->layout())->addStretch();
}

void TfrmXMLElementEditor::AddRow(QWidget *panel, const QString &name, const QString &hint, TXMLAttribute *attribute,
                                  TXMLElement *child)
{
    // One of attribute and child must be set, as child is read whenever attribute is null.
    const QString value = attribute ? attribute->Value : child->Text;
    // A child has no allowed values, so unless its name is one of the expressions listed below it
    // gets a plain edit.
    const QStringList allowed = attribute ? attribute->AllowedValues() : QStringList();
    const bool unicodeFont = GetSetting(siUseUnicodeFonts).toBool();
    QWidget *control = nullptr;
    QComboBox *combo = nullptr;
    QLineEdit *edit = nullptr;
    if (attribute && name == QLatin1String("pdfFontName")) {
        combo = new TBetterWideComboBox;
        combo->addItems(ListFontNames(false, false) + SharedRegistry().ExtraFontNames);
    } else if (attribute && (name == QLatin1String("evaluationGroup") || name == QLatin1String("resetGroup") ||
                             name == QLatin1String("printWhenGroupChanges"))) {
        combo = new TBetterWideComboBox;
        if (m_report)
            for (int i = 0; i < m_report->GroupCount(); ++i)
                combo->addItem(m_report->GetGroup(i)->GetName());
    } else if (child && (name == QLatin1String("variableExpression") || name == QLatin1String("groupExpression") ||
                         name == QLatin1String("subreportParameterExpression"))) {
        combo = new TBetterWideComboBox;
        const bool withOthers = name == QLatin1String("subreportParameterExpression");
        FillFieldNameCombo(combo, m_report, withOthers, false, withOthers);
    } else if (allowed.isEmpty()) {
        if (SharedRegistry().MeasuredAttributes.contains(name)) {
            // A length goes in as a whole number, and text that is no number counts as 0.
            // ControlValue must read it back through Value().
            auto *length = new TVTPropertyMeasurement(nullptr);
            length->SetValue(value.toInt());
            edit = length;
        } else {
            edit = new QLineEdit;
            edit->setText(value);
        }
        if (name == QLatin1String("pageWidth"))
            m_pageWidth = edit;
        else if (name == QLatin1String("pageHeight"))
            m_pageHeight = edit;
        // The 0 is put into the edit, not just shown as a hint, so OK writes it even if the user
        // touches nothing.
        if (edit->text().isEmpty() && name == QLatin1String("initialValueExpression"))
            edit->setText(QStringLiteral("0"));
        control = edit;
    } else if (allowed == QStringList{QStringLiteral("true"), QStringLiteral("false")}) {
        // Any value but "true", also an empty one, shows as unchecked and is written as "false" on
        // OK.
        auto *check = new QCheckBox(DtdNameToDisplayName(name));
        check->setChecked(value == QLatin1String("true"));
        control = check;
    } else {
        combo = new TBetterWideComboBox;
    }
    if (combo) {
        combo->setEditable(name.contains(QLatin1String("Expression")) || name == QLatin1String("pdfEncoding"));
        // The default completer would finish typed text with list items, altering expressions as
        // they are entered.
        if (combo->isEditable())
            combo->setCompleter(nullptr);
        if (!allowed.isEmpty()) {
            combo->clear();
            // The user sees display names while the element stores the raw values; ControlValue
            // maps back by position, so the items must keep the order of AllowedValues.
            for (const QString &item : allowed)
                combo->addItem(DtdNameToDisplayName(item));
            // Allowed values come from an attribute alone, so attribute is not null here. Without
            // a default value, a blank entry lets the user leave the attribute empty.
            if (attribute->DefaultValue().isEmpty()) {
                combo->insertItem(0, QString());
                combo->setProperty(kEmptyFirstProperty, true);
            }
        }
        const QString shown = allowed.isEmpty() ? value : DtdNameToDisplayName(value);
        // A value not in the list gives -1, which selects nothing; an editable combo box then
        // takes the value as its text.
        combo->setCurrentIndex(combo->findText(shown));
        if (combo->isEditable())
            combo->setCurrentText(shown);
        if (name == QLatin1String("orientation")) {
            m_orientation = combo;
            // Set before the signal is connected, so filling the combo box does not swap the page
            // sizes.
            m_openingOrientation = m_currentOrientation = combo->currentText();
        }
        connect(combo, &QComboBox::currentTextChanged, this, Guarded(this, &TfrmXMLElementEditor::DoComboChange));
        control = combo;
    }
    if (unicodeFont && (edit || combo))
        control->setFont(QFont(QStringLiteral("Arial Unicode MS"), 9));

    auto *row = new QHBoxLayout;
    if (!qobject_cast<QCheckBox *>(control)) {
        auto *label = new QLabel(DtdNameToDisplayName(name) + QLatin1Char(':'), panel);
        ++m_owned;
        label->setFixedWidth(150);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(control);
        row->addWidget(label);
    } else {
        // A check box carries its own caption; the gap stands in for the 150 pixel label and keeps
        // it in line with the other controls.
        row->addSpacing(155);
    }
    QLabel *hintLabel = nullptr;
    if (!hint.isEmpty()) {
        hintLabel = new QLabel(TranslateText(hint), panel);
        ++m_owned;
    }
    control->setParent(panel);
    // The prefix tells attribute from child, and m_owned, which has grown since the previous row,
    // keeps the names distinct.
    control->setObjectName((attribute ? QStringLiteral("Attribute") : QStringLiteral("Element")) +
                           QString::number(m_owned));
    ++m_owned;
    control->setProperty(kEditedItemProperty,
                         QVariant::fromValue(attribute ? static_cast<void *>(attribute) : static_cast<void *>(child)));
    row->addWidget(control, 1);
    if (edit) {
        edit->installEventFilter(this);
    }
    if (name.contains(QLatin1String("Expression")) || name == QLatin1String("previewURL")) {
        auto *button = new TDazurBitBtn(QStringLiteral("..."), panel);
        ++m_owned;
        // The button shares the prefix but gets no edited-item property, so EditedAttribute and
        // EditedElement return null for it.
        button->setObjectName(control->objectName() + QLatin1String("Button"));
        const int side = control->sizeHint().height();
        button->setFixedSize(side, side);
        connect(button, &QAbstractButton::clicked, this,
                Guarded(this, [this, control, name] { EditExpressionButtonClick(control, name); }));
        row->addWidget(button);
    }
    if (hintLabel)
        row->addWidget(hintLabel);
    static_cast<QBoxLayout *>(panel->layout())->addLayout(row);
}

TXMLAttribute *TfrmXMLElementEditor::EditedAttribute(const QWidget *control)
{
    // The prefix must be tested before the cast, because the void pointer does not carry its type.
    return control && IsAttributeControl(control)
               ? static_cast<TXMLAttribute *>(control->property(kEditedItemProperty).value<void *>())
               : nullptr;
}

TXMLElement *TfrmXMLElementEditor::EditedElement(const QWidget *control)
{
    return control && IsElementControl(control)
               ? static_cast<TXMLElement *>(control->property(kEditedItemProperty).value<void *>())
               : nullptr;
}

QWidget *TfrmXMLElementEditor::ControlFor(const QString &itemName) const
{
    // The first match is returned, be it for an attribute or a child, so a caller that needs one
    // sort must check it, as btnOKClick does.
    for (QWidget *control : pnlItems->findChildren<QWidget *>()) {
        if (const TXMLAttribute *attribute = EditedAttribute(control); attribute && attribute->Name() == itemName)
            return control;
        if (const TXMLElement *child = EditedElement(control); child && child->Name == itemName)
            return control;
    }
    return nullptr;
}

int TfrmXMLElementEditor::HelpTopic() const
{
    const QString name = m_element ? m_element->Name : QString();
    static const QList<std::pair<QString, int>> topics = {
        {QStringLiteral("field"), 17},        {QStringLiteral("variable"), 16},
        {QStringLiteral("parameter"), 18},    {QStringLiteral("reportFont"), 19},
        {QStringLiteral("style"), 19},        {QStringLiteral("group"), 47},
        {QStringLiteral("jasperReport"), 45}, {QStringLiteral("subreportParameter"), 116},
    };
    for (const auto &[element, topic] : topics)
        if (element == name)
            return topic;
    return 1;
}

void TfrmXMLElementEditor::FormShow()
{
    // Without a focus item the first edited control gets the focus. With one, the pointers must be
    // equal, so an item that got no row leaves the focus where it was.
    for (QWidget *control : pnlItems->findChildren<QWidget *>()) {
        if (!EditedAttribute(control) && !EditedElement(control))
            continue;
        if (m_focusItem && control->property(kEditedItemProperty).value<void *>() != m_focusItem)
            continue;
        control->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->selectAll();
        break;
    }
}

bool TfrmXMLElementEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const TXMLAttribute *attribute = edit ? EditedAttribute(edit) : nullptr;
    if (attribute && attribute->Name() == QLatin1String("name")) {
        if (event->type() == QEvent::KeyPress) {
            // Keys without text, such as the arrows, pass; returning true swallows the key. Pasted
            // text is not checked here, so the check on leaving the edit is needed as well.
            const QString text = static_cast<QKeyEvent *>(event)->text();
            if (!text.isEmpty() && !NameCharacterAllowed(text.front()))
                return true;
        } else if (event->type() == QEvent::FocusOut && m_checkingExit != edit) {
            ValidateOnExit(edit);
        }
    }
    return TQVForm<QDialog>::eventFilter(watched, event);
}

void TfrmXMLElementEditor::ValidateOnExit(QLineEdit *edit)
{
    // Splits the entry in two: "my field-1" gives "myfield1" to keep and " -" as invalid.
    // Answering No leaves the entry as typed.
    QString invalid;
    QString kept;
    for (const QChar c : edit->text())
        (IsNameCharacter(c) ? kept : invalid) += c;
    if (invalid.isEmpty())
        return;
    // The question box takes the focus; its own focus change asks nothing.
    m_checkingExit = edit;
    const int answer = MessageDlg(
        FormatMessage(TranslateText(QStringLiteral("The following string contains invalid characters (\"%s\"): "
                                                   "\r\r%s\r\rDo you want to automatically remove the invalid "
                                                   "characters?")),
                      {invalid, edit->text()}),
        mtError, {mbYes, mbNo});
    m_checkingExit = nullptr;
    if (answer == mrYes)
        edit->setText(kept);
}

void TfrmXMLElementEditor::DoComboChange()
{
    // Every combo box of the form is connected here, so changes of the others must be told apart.
    // Comparing with the last orientation seen gives one swap per real change, and going back
    // swaps back.
    if (!m_orientation || m_orientation->currentText() == m_currentOrientation)
        return;
    m_currentOrientation = m_orientation->currentText();
    SwapPageSizes();
}

void TfrmXMLElementEditor::SwapPageSizes()
{
    // Swapping twice restores the edits, which ApplyElementEdits relies on. If the layout lacks
    // either edit, nothing happens.
    if (!m_pageWidth || !m_pageHeight)
        return;
    const QString width = m_pageWidth->text();
    m_pageWidth->setText(m_pageHeight->text());
    m_pageHeight->setText(width);
}

void TfrmXMLElementEditor::EditExpressionButtonClick(QWidget *control, const QString &itemName)
{
    auto *edit = qobject_cast<QLineEdit *>(control);
    auto *combo = qobject_cast<QComboBox *>(control);
    QString text = edit ? edit->text() : combo ? combo->currentText() : QString();
    bool changed = false;
    if (itemName == QLatin1String("previewURL")) {
        changed = ShowInputBox(
            TranslateText(QStringLiteral("Edit")) + QLatin1String(" : ") + DtdNameToDisplayName(itemName),
            TranslateText(QStringLiteral("What is the URL that you would like to use for previewing this report?")),
            text, -1, text);
    } else if (m_report) {
        changed = EditExpressionChecked(text, itemName, nullptr, false, m_report);
    }
    if (changed) {
        if (edit)
            edit->setText(text);
        else if (combo)
            combo->setCurrentText(text);
    }
    if (edit)
        edit->selectAll();
    control->setFocus();
}

bool TfrmXMLElementEditor::NameListsRefuse(const QString &name) const
{
    if (!m_firstNames)
        return false;
    // m_firstNames is taken to hold the edited element's own name at m_index. With m_index 2, a
    // match at 2 passes and one at 0 is refused. A name missing from that list is looked up in
    // m_secondNames, and without a first list nothing is refused.
    const qsizetype position = m_firstNames->indexOf(name);
    if (position >= 0)
        return position != m_index;
    return m_secondNames && m_secondNames->contains(name);
}

void TfrmXMLElementEditor::btnOKClick()
{
    // Enter does not leave the edit, so the exit check runs here.
    auto *nameEdit = qobject_cast<QLineEdit *>(ControlFor(QStringLiteral("name")));
    if (nameEdit && !IsAttributeControl(nameEdit))
        nameEdit = nullptr;
    // Runs before the list check, because removing characters can turn the entry into a name that
    // is already used.
    if (nameEdit)
        ValidateOnExit(nameEdit);
    if (nameEdit && NameListsRefuse(nameEdit->text())) {
        MessageDlg(FormatMessage(TranslateText(QStringLiteral("You have already defined a field with this name: %s")),
                                 {nameEdit->text()}),
                   mtError, {mbOK});
        nameEdit->setFocus();
        return;
    }
    QWidget *offending = nullptr;
    const TApplyOutcome outcome = ApplyElementEdits(&offending);
    if (outcome == aoApplied) {
        done(mrOk);
        return;
    }
    if (offending)
        offending->setFocus();
    auto *edit = qobject_cast<QLineEdit *>(offending);
    const QString message =
        outcome == aoDuplicateName
            ? FormatMessage(TranslateText(QStringLiteral("There is already a %s with the same name (%s).")),
                            {TranslateText(KindName(m_kind)), edit ? edit->text() : QString()})
            : TranslateText(QStringLiteral("You must choose a name before continuing."));
    MessageDlg(message, mtError, {mbOK});
}

QString TfrmXMLElementEditor::ControlValue(QWidget *control, const TXMLAttribute *attribute) const
{
    // Tested before QLineEdit, which it derives from; the edit's text need not be the plain number
    // that is stored.
    if (auto *length = qobject_cast<TVTPropertyMeasurement *>(control))
        return QString::number(length->Value());
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *check = qobject_cast<QCheckBox *>(control))
        return check->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    auto *combo = qobject_cast<QComboBox *>(control);
    if (!combo)
        return QString();
    const QStringList allowed = attribute ? attribute->AllowedValues() : QStringList();
    // With a fixed list and a selection the raw value is found by position. Free text and a
    // missing selection return the shown text.
    if (allowed.isEmpty() || combo->currentIndex() < 0)
        return combo->currentText();
    // With the added blank, index 0 becomes -1 and gives an empty value, and index 1 becomes 0,
    // the first allowed value.
    const int position = combo->currentIndex() - (combo->property(kEmptyFirstProperty).toBool() ? 1 : 0);
    return position < 0 ? QString() : allowed.value(position);
}

TApplyOutcome TfrmXMLElementEditor::ApplyElementEdits(QWidget **offending)
{
    // After a change of orientation the edits show swapped sizes. They are swapped back for the
    // writing, so width and height are stored the way round they had at opening. Refusal, error
    // and success each swap them again, so the form keeps showing what the user saw.
    const bool swapped = m_currentOrientation != m_openingOrientation;
    if (swapped)
        SwapPageSizes();
    // Edits alone are recorded here; Group Management, for one, records an added group whole.
    const bool records = m_report && m_editMode == emEdit;
    const QString undoMessage = records ? UndoMessage(m_kind, m_index) : QString();
    const bool ownGroup = !undoMessage.isEmpty();
    if (ownGroup)
        m_report->BeginUndoGroup(undoMessage);

    QList<QWidget *> controls;
    // Labels, buttons and group boxes are child widgets too and drop out here.
    for (QWidget *control : pnlItems->findChildren<QWidget *>())
        if (EditedAttribute(control) || EditedElement(control))
            controls << control;

    // Validation, before anything is written.
    TApplyOutcome outcome = aoApplied;
    bool makesDefault = false;
    for (QWidget *control : controls) {
        const TXMLAttribute *attribute = EditedAttribute(control);
        if (!attribute)
            continue;
        if (attribute->Name() == QLatin1String("name")) {
            // An empty name is refused, and so is one that another element of the same kind in the
            // report has. The edited element itself is skipped, or an unchanged name would clash
            // with itself. Without a report just the empty name is caught.
            const QString name = ControlValue(control, attribute);
            if (name.isEmpty())
                outcome = aoNoName;
            else if (m_report)
                for (const TXMLElement *other : ElementsOfKind(m_report, m_kind))
                    if (other && other != m_element && AttributeValue(other, "name") == name)
                        outcome = aoDuplicateName;
            if (outcome != aoApplied) {
                if (offending)
                    *offending = control;
                break;
            }
        } else if (m_kind == rkStyle && attribute->Name() == QLatin1String("isDefault")) {
            makesDefault = ControlValue(control, attribute) == QLatin1String("true");
        }
    }
    if (outcome != aoApplied) {
        if (ownGroup)
            m_report->CancelUndoGroup();
        if (swapped)
            SwapPageSizes();
        return outcome;
    }

    // Writing, in the controls' order. Whatever was written stays undoable,
    // also when writing stops on an error.
    bool opened = false;
    // opened tells whether this element's object record has been started: the first change written
    // starts it, later ones join it, and EndObjectRecord has to close it.
    const auto record = [&](const QString &attribute, const QString &oldValue, const QString &newValue) {
        if (records &&
            WriteModifyRecord(m_report, m_kind, m_index, attribute, oldValue, newValue, false, !opened, false))
            opened = true;
    };
    try {
        // When this style becomes the default, the other styles lose the mark first. Their records
        // are written before this element's record is opened, so they do not land inside it.
        if (makesDefault && m_report)
            for (int i = 0; i < m_report->ReportElementCount(rkStyle); ++i) {
                TXMLElement *style = m_report->GetReportElement(rkStyle, i);
                TXMLAttribute *isDefault =
                    style && style != m_element ? FindElementAttribute(QStringLiteral("isDefault"), style) : nullptr;
                if (!isDefault || isDefault->Value != QLatin1String("true"))
                    continue;
                if (records)
                    WriteModifyRecord(m_report, rkStyle, i, isDefault->Name(), isDefault->Value,
                                      QStringLiteral("false"), false, true, true);
                isDefault->Value = QStringLiteral("false");
            }
        for (QWidget *control : controls) {
            if (TXMLAttribute *attribute = EditedAttribute(control)) {
                const QString value = ControlValue(control, attribute);
                // A changed name must also change where the report refers to it. This runs while
                // attribute->Value still holds the old name to search for. Recording is suspended
                // meanwhile, so the references get no records of their own and just the name's
                // change is recorded below.
                if (attribute->Name() == QLatin1String("name") && records && !attribute->Value.isEmpty() &&
                    value != attribute->Value) {
                    m_report->SuspendUndo(true);
                    try {
                        RenameReportItemReferences(m_report, m_kind, attribute->Value, false, nullptr,
                                                   m_kind == rkStyle ? m_element : nullptr, value);
                    } catch (...) {
                        m_report->SuspendUndo(false);
                        throw;
                    }
                    m_report->SuspendUndo(false);
                }
                // Recorded before the assignment, which overwrites the old value.
                record(attribute->Name(), attribute->Value, value);
                attribute->Value = value;
            } else if (TXMLElement *child = EditedElement(control)) {
                // Quoting applies to plain edits, not to combo boxes: in an element of class
                // java.lang.String, an expression entered as Hello becomes "Hello".
                QString text = ControlValue(control, nullptr);
                // The element's type, as just written, decides whether its
                // expression is a string literal.
                if (qobject_cast<QLineEdit *>(control) && child->Name.contains(QLatin1String("Expression")) &&
                    AttributeValue(m_element, "class") == QLatin1String("java.lang.String"))
                    text = QuoteStringExpression(text);
                record(child->Name, child->Text, text);
                child->Text = text;
            }
        }
    } catch (...) {
        if (opened)
            EndObjectRecord(nullptr, m_report);
        if (ownGroup)
            m_report->EndUndoGroup();
        if (swapped)
            SwapPageSizes();
        throw;
    }
    if (opened)
        EndObjectRecord(nullptr, m_report);
    // The report takes what depends on its element (the column width
    // follows the margins), as a replay of these records does.
    if (m_report && m_element == m_report->Element()) {
        // Suspended, so that re-reading the element adds no records of its own.
        m_report->SuspendUndo(true);
        ReadElementProperties(m_report, false, false, true, false);
        m_report->SuspendUndo(false);
    }
    if (ownGroup)
        m_report->EndUndoGroup();
    if (swapped)
        SwapPageSizes();
    return aoApplied;
}

bool ShowXMLElementEditor(int kind, int index, TXMLElement *element, const void *focusItem,
                          const QString &captionSuffix, const QStringList *secondNames, const QStringList *firstNames,
                          bool noDefaultReport, TQVReport *report, int editMode)
{
    // The active report steps in when neither a report nor an element is given. An element alone
    // is edited without a report, and so without undo records or a check for duplicate names.
    if (!report && !element) {
        if (noDefaultReport)
            return false;
        report = ActiveReport();
    }
    const std::unique_ptr<TfrmXMLElementEditor> form = CreateForm<TfrmXMLElementEditor>(MainWindow());
    // If the lookup finds nothing, the form still opens, with OK disabled, and the result is
    // false.
    if (!element && report)
        element = FindAuxiliaryElement(report, kind, index);
    form->Setup(kind, index, element, focusItem, report, editMode, captionSuffix);
    form->SetNameLists(firstNames, secondNames);
    return ExecModal(*form, form->windowTitle()) == mrOk;
}

bool EditReportElement(int kind, int index, TXMLElement *element, const void *focusItem, TQVReport *report,
                       int editMode)
{
    // Without name lists, NameListsRefuse accepts every name, and the check against the report in
    // ApplyElementEdits remains.
    return ShowXMLElementEditor(kind, index, element, focusItem, QString(), nullptr, nullptr, false, report, editMode);
}

} // namespace qv
