/*
 * Wraps Qt widgets in control objects that a tag editor dialog fills from the attributes of markup
 * tags and then reads and writes as plain text. A control is built around an existing widget,
 * LoadFromTag sets it up from its tag, and SetValue and GetValue translate between text and the
 * widget's own state. Where a widget signal is connected, it runs through Changed to the Manager.
 * Containers make their children through a builder passed in by the caller and hand the named
 * results back. The link functions come last, because they join two finished controls and use
 * colours that LoadFromTag has stored.
 */
#include "CorbentControl.h"

#include "FormQVReportBase.h"
#include "u_Application.h"
#include "u_ColorCombo.h"
#include "u_ColorUtils.h"
#include "u_CommaText.h"
#include "u_FileUtils.h"
#include "u_MarkupText.h"
#include "u_Paths.h"
#include "u_Tag.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

QString Attribute(const TTag &tag, const char *name, const QString &defaultValue = QString())
{
    return tag.GetAttributes().GetValueDef(QLatin1String(name), defaultValue);
}

bool BoolAttribute(const TTag &tag, const char *name, bool defaultValue)
{
    return tag.GetAttributes().GetBoolDef(QLatin1String(name), defaultValue);
}

// Converts the text to the edit's letter case as it is typed, keeping the caret.
void ApplyCharCase(QLineEdit &edit, bool upper)
{
    // textEdited is emitted for typing but not for setText, so the handler does not call itself
    // when it writes the converted text back. For the same reason text set by the program keeps
    // its case.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, Guarded(&edit, [&edit, upper](const QString &text) {
        const QString converted = upper ? text.toUpper() : text.toLower();
        if (converted == text)
            return;
        // setText moves the caret to the end, so its place is saved first. Typing "b" between "A"
        // and "C" gives "AbC" with the caret at 2; after the change to "ABC" it goes back to 2
        // instead of 3.
        const int caret = edit.cursorPosition();
        edit.setText(converted);
        edit.setCursorPosition(caret);
    }));
}

// Selects the whole text of an edit whenever it takes the focus.
class TSelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only watches the event and returns false, so the edit still handles its own focus change.
    // The selection waits for the next turn of the event loop, because a mouse click that gives
    // the focus would otherwise place the caret afterwards and drop the selection. The edit is the
    // timer's context, so nothing runs once it is destroyed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
};

// A widget that takes no focus itself still counts when it has a focus proxy, which is how a group
// box set up by TCorbentPanelControl::CreateChildControls gets through.
bool FocusableWidget(const QWidget *widget)
{
    return widget && widget->isEnabled() && (widget->focusPolicy() != Qt::NoFocus || widget->focusProxy());
}

} // namespace

// ---------------------------------------------------------------- base

void TCorbentControl::Changed()
{
    // A control without a manager drops the report, so it can be used on its own.
    if (Manager)
        Manager->NotifyChange(this);
}

void TCorbentControl::FocusControl()
{
    if (FocusableWidget(Control))
        Control->setFocus(Qt::OtherFocusReason);
}

// Controls without a list of items ignore the call; those with one override it.
void TCorbentControl::SetItems(const QStringList &) {}

void TCorbentControl::LoadFromTag(const TTag &) {}

// A control that is no container returns no names and does not run the builder, so child tags
// given to it create nothing.
TNamedControls TCorbentControl::CreateChildControls(const std::vector<TTag *> &, const TChildBuilder &)
{
    return {};
}

// Joins by text alone, adding "/" only when the base path does not end in a separator: "C:/pics"
// and "a.png" give "C:/pics/a.png". With an empty base path the name is returned unchanged.
QString TCorbentControl::PathInBase(const QString &name) const
{
    if (BasePath.isEmpty() || BasePath.endsWith(QLatin1Char('/')) || BasePath.endsWith(QLatin1Char('\\')))
        return BasePath + name;
    return BasePath + QLatin1Char('/') + name;
}

void TCorbentControl::LoadRequired(const TTagAttributes &attributes)
{
    Required = attributes.GetBoolDef(QStringLiteral("REQUIRED"), false);
    RequiredInView = attributes.GetBoolDef(QStringLiteral("REQUIREDINVIEW"), false);
}

// Returns the captions and fills Values in the same pass, so index i means the same item in both;
// the lookups in the combo and list boxes rely on this. selected becomes -1 when no item is
// marked, and the last marked item wins when several are.
QStringList TCorbentListControl::LoadItems(const TTag &tag, int &selected)
{
    QStringList captions;
    Values.clear();
    selected = -1;
    for (const TTag *item : tag.GetChildTags(QStringLiteral("ITEM"))) {
        // The caption is not added yet, so the current size is this item's own index.
        if (BoolAttribute(*item, "SELECTED", false))
            selected = static_cast<int>(captions.size());
        captions << Attribute(*item, "CAPTION");
        Values << Attribute(*item, "VALUE");
    }
    return captions;
}

// ---------------------------------------------------------------- combo boxes

TTagMarkupComboBox::TTagMarkupComboBox(QComboBox *combo)
{
    Control = combo;
    // The connections are kept so that a derived control can cut them, as TCorbentColorPicker
    // does. In an editable combo one pick can raise both signals and so report twice.
    m_changeConnections = {
        QObject::connect(combo, &QComboBox::currentIndexChanged, Context(), Guarded(Context(), [this] { Changed(); })),
        QObject::connect(combo, &QComboBox::editTextChanged, Context(), Guarded(Context(), [this] { Changed(); }))};
}

QComboBox *TTagMarkupComboBox::Combo() const
{
    return qobject_cast<QComboBox *>(Control.data());
}

void TTagMarkupComboBox::SetValue(const QString &value)
{
    QComboBox *combo = Combo();
    if (!combo)
        return;
    // Free mode takes the value as the text to show. A combo that cannot be edited looks for a
    // caption equal to it, ignoring case, and ends with no selection when there is none.
    if (!m_listOnly) {
        if (combo->isEditable()) {
            combo->setEditText(value);
        } else {
            combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
        }
        return;
    }
    // List mode starts from the current row, so a value that matches nothing leaves the selection
    // as it was.
    int selected = combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(value, Qt::CaseInsensitive) == 0)
            selected = i;
    // Runs after the caption search so that a match among the values wins. With captions "1", "2"
    // and values "2", "1", the text "1" first finds row 0 by caption and then settles on row 1 by
    // value.
    for (int i = 0; i < Values.size() && i < combo->count(); ++i)
        if (Values.at(i).compare(value, Qt::CaseInsensitive) == 0)
            selected = i;
    combo->setCurrentIndex(selected);
}

// List mode gives the value of the current row, or empty text when there is no row or no value for
// it. Free mode trades a text equal to a caption for that row's value and returns other text as it
// is: with caption "Red" and value "#f00", typing "red" gives "#f00", and typing "blue" gives
// "blue".
QString TTagMarkupComboBox::GetValue() const
{
    const QComboBox *combo = Combo();
    if (!combo)
        return QString();
    if (m_listOnly) {
        const int index = combo->currentIndex();
        return index >= 0 && index < Values.size() ? Values.at(index) : QString();
    }
    const QString text = combo->currentText();
    for (int i = 0; i < combo->count() && i < Values.size(); ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return Values.at(i);
    return text;
}

void TTagMarkupComboBox::SetItems(const QStringList &items)
{
    if (QComboBox *combo = Combo()) {
        // Clearing and refilling move the current index, which would be reported as changes by the
        // user if the signals were not blocked.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(items);
    }
    // Plain items have no separate values, so each text stands for itself.
    Values = items;
}

void TTagMarkupComboBox::LoadFromTag(const TTag &tag)
{
    LoadRequired(tag.GetAttributes());
    QComboBox *combo = Combo();
    const bool editable = BoolAttribute(tag, "EDITABLE", false);
    // Decides how SetValue and GetValue work from here on: without EDITABLE only the listed values
    // can be returned.
    m_listOnly = !editable;
    combo->setEditable(editable);
    int selected = -1;
    const QStringList captions = LoadItems(tag, selected);
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(captions);
    // Qt selects the first row when items are added to an empty combo. Setting the index even when
    // it is -1 undoes that, so a required combo with no marked item counts as unfilled.
    combo->setCurrentIndex(selected);
}

bool TTagMarkupComboBox::HasRequiredValue() const
{
    const QComboBox *combo = Combo();
    return combo && combo->currentIndex() >= 0;
}

TCorbentFontPicker::TCorbentFontPicker(QComboBox *combo) : TTagMarkupComboBox(combo)
{
    // Free mode lets a font be set and read by its family name. The captions are copied into
    // Values below, so GetValue returns the name in the spelling of the font list.
    m_listOnly = false;
    const QStringList families = QFontDatabase::families();
    const QSignalBlocker blocker(combo);
    combo->addItems(families);
    combo->setCurrentIndex(-1);
    Values = families;
}

void TCorbentFontPicker::LoadFromTag(const TTag &tag)
{
    // Leaves out the base class's loading on purpose of the list: that would clear the font
    // families and replace them with the tag's ITEM children.
    LoadRequired(tag.GetAttributes());
}

TCorbentColorPicker::TCorbentColorPicker(TdxColorCombo *combo) : TTagMarkupComboBox(combo)
{
    // The colour combo reports a change only when a colour is picked.
    for (const QMetaObject::Connection &connection : m_changeConnections)
        QObject::disconnect(connection);
    m_onChange = [this] { Changed(); };
    // The slot calls whatever m_onChange holds at the time of the signal, so AddChangeHandler can
    // wrap it later without connecting again.
    QObject::connect(combo, &TdxColorCombo::ColorPicked, Context(), Guarded(Context(), [this] { m_onChange(); }));
}

TdxColorCombo *TCorbentColorPicker::ColorCombo() const
{
    return qobject_cast<TdxColorCombo *>(Control.data());
}

// Puts the new handler in front of the chain built so far. After adding A and then B, a picked
// colour runs B, A and last Changed, so linked labels are already repainted when the manager hears
// of it. Handlers cannot be taken out again, so what they capture must live as long as the picker
// can report.
void TCorbentColorPicker::AddChangeHandler(std::function<void()> handler)
{
    m_onChange = [handler = std::move(handler), previous = std::move(m_onChange)] {
        handler();
        previous();
    };
}

void TCorbentColorPicker::SetValue(const QString &value)
{
    if (TdxColorCombo *combo = ColorCombo())
        combo->SetColorText(value);
}

QString TCorbentColorPicker::GetValue() const
{
    const TdxColorCombo *combo = ColorCombo();
    return combo ? combo->GetColorText() : QString();
}

void TCorbentColorPicker::LoadFromTag(const TTag &tag)
{
    LoadRequired(tag.GetAttributes());
    // Goes back to the unassigned row first, so that VALUE is applied to a fresh state and not on
    // top of an earlier colour.
    if (TdxColorCombo *combo = ColorCombo())
        combo->setCurrentIndex(TdxColorCombo::UnassignedRow);
    SetValue(Attribute(tag, "VALUE"));
}

// The unassigned row is a real row of the combo, so having a current index is not enough here; it
// must lie beyond that row.
bool TCorbentColorPicker::HasRequiredValue() const
{
    const TdxColorCombo *combo = ColorCombo();
    return combo && combo->currentIndex() > TdxColorCombo::UnassignedRow;
}

// ---------------------------------------------------------------- list box

TCorbentListBox::TCorbentListBox(QListWidget *list)
{
    Control = list;
}

QListWidget *TCorbentListBox::List() const
{
    return qobject_cast<QListWidget *>(Control.data());
}

// Each entry may name a row by caption or by value, ignoring case, and entries that match nothing
// are skipped. With multiple selection the text is split as comma text, so "c,a" selects the rows
// of both; otherwise the whole text, commas included, is one entry.
void TCorbentListBox::SetValue(const QString &value)
{
    QListWidget *list = List();
    if (!list)
        return;
    // Selecting a row in multiple selection only adds to what is selected, so rows from an earlier
    // value have to be cleared first.
    list->clearSelection();
    const QStringList entries = m_multiSelect ? SplitCommaText(value) : QStringList{value};
    for (const QString &entry : entries) {
        for (int row = 0; row < list->count(); ++row) {
            const bool match = list->item(row)->text().compare(entry, Qt::CaseInsensitive) == 0 ||
                               (row < Values.size() && Values.at(row).compare(entry, Qt::CaseInsensitive) == 0);
            if (!match)
                continue;
            if (m_multiSelect)
                list->item(row)->setSelected(true);
            else
                list->setCurrentRow(row);
            // Only the first matching row is taken, so rows with equal captions are not all
            // selected by one entry.
            break;
        }
    }
}

// Collects the values in row order, not in the order they were set: after "c,a" on a list of a, b,
// c the values are joined as a, then c. A selected row without a value adds an empty entry.
QString TCorbentListBox::GetValue() const
{
    const QListWidget *list = List();
    QStringList selected;
    for (int row = 0; list && row < list->count(); ++row)
        if (list->item(row)->isSelected())
            selected << (row < Values.size() ? Values.at(row) : QString());
    return JoinCommaText(selected);
}

void TCorbentListBox::SetItems(const QStringList &items)
{
    if (QListWidget *list = List()) {
        list->clear();
        list->addItems(items);
    }
    Values = items;
}

void TCorbentListBox::LoadFromTag(const TTag &tag)
{
    LoadRequired(tag.GetAttributes());
    QListWidget *list = List();
    m_multiSelect = BoolAttribute(tag, "MULTISELECT", false);
    // The mode is set before any row is selected, since it decides how the selection below
    // behaves.
    list->setSelectionMode(m_multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    int selected = -1;
    list->clear();
    list->addItems(LoadItems(tag, selected));
    if (selected >= 0)
        list->setCurrentRow(selected);
}

bool TCorbentListBox::HasRequiredValue() const
{
    const QListWidget *list = List();
    return list && !list->selectedItems().isEmpty();
}

// ---------------------------------------------------------------- containers

TCorbentPanelControl::TCorbentPanelControl(QGroupBox *box, bool placeholder) : m_placeholder(placeholder)
{
    Control = box;
}

void TCorbentPanelControl::SetValue(const QString &value)
{
    if (auto *box = qobject_cast<QGroupBox *>(Control.data()))
        box->setTitle(value);
}

QString TCorbentPanelControl::GetValue() const
{
    const auto *box = qobject_cast<const QGroupBox *>(Control.data());
    return box ? box->title() : QString();
}

void TCorbentPanelControl::LoadFromTag(const TTag &tag)
{
    // A placeholder keeps the title it has; the tag's CAPTION is not read for it.
    if (!m_placeholder)
        SetValue(Attribute(tag, "CAPTION"));
}

TNamedControls TCorbentPanelControl::CreateChildControls(const std::vector<TTag *> &childTags,
                                                         const TChildBuilder &build)
{
    TNamedControls children = build(Control, childTags);
    // Focus given to the group box goes on to its first child that takes it.
    for (const TNamedControl &child : children) {
        // Only widgets placed directly in the box are considered, because the builder's list may
        // also name controls nested deeper. A child that is disabled at this moment is passed
        // over, even if it is enabled later.
        if (child.Control->Control && child.Control->Control->parentWidget() == Control &&
            FocusableWidget(child.Control->Control)) {
            Control->setFocusProxy(child.Control->Control);
            break;
        }
    }
    return children;
}

TCorbentTabControl::TCorbentTabControl(QTabWidget *tabs)
{
    Control = tabs;
    QObject::connect(tabs, &QTabWidget::currentChanged, Context(), Guarded(Context(), [this] { PageChanged(); }));
}

QTabWidget *TCorbentTabControl::Tabs() const
{
    return qobject_cast<QTabWidget *>(Control.data());
}

// Besides reporting the change, moves the focus to the tab widget when it sits on a control
// outside the new page, so that typing does not go to a control of a page no longer shown. Focus
// on the tab widget itself or inside the new page stays, and when nothing has the focus none is
// taken.
void TCorbentTabControl::PageChanged()
{
    Changed();
    QTabWidget *tabs = Tabs();
    const QWidget *focused = QApplication::focusWidget();
    const QWidget *page = tabs ? tabs->currentWidget() : nullptr;
    if (tabs && focused && focused != tabs && !(page && page->isAncestorOf(focused)))
        tabs->setFocus(Qt::OtherFocusReason);
}

// A page is known by its object name, which CreateChildControls takes from the NAME attribute. The
// comparison respects case, and an unknown name leaves the current page.
void TCorbentTabControl::SetValue(const QString &value)
{
    QTabWidget *tabs = Tabs();
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (tabs->widget(i)->objectName() == value) {
            tabs->setCurrentIndex(i);
            return;
        }
    }
}

QString TCorbentTabControl::GetValue() const
{
    const QTabWidget *tabs = Tabs();
    return tabs && tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
}

void TCorbentTabControl::LoadFromTag(const TTag &tag)
{
    // Qt wraps no rows of tabs; several rows become a scrolling tab bar.
    Tabs()->setUsesScrollButtons(!BoolAttribute(tag, "MULTILINE", false));
}

// Adds a page for each child tag of type TabPage, skips other children, and gathers the controls
// of the pages in one flat list. The pages themselves are not in that list; they are reached
// through SetValue by name.
TNamedControls TCorbentTabControl::CreateChildControls(const std::vector<TTag *> &childTags, const TChildBuilder &build)
{
    TNamedControls names;
    QTabWidget *tabs = Tabs();
    for (const TTag *pageTag : childTags) {
        if (Attribute(*pageTag, "TYPE").compare(QLatin1String("TabPage"), Qt::CaseInsensitive) != 0)
            continue;
        auto *page = new QWidget(tabs);
        page->setObjectName(Attribute(*pageTag, "NAME"));
        // A new widget starts with Qt's default size, so a later page takes the size of the first
        // one before the builder receives it as parent.
        if (tabs->count() > 0)
            page->resize(tabs->widget(0)->size());
        {
            // The first tab added becomes current at once; without the blocker that would run
            // PageChanged, report a change and perhaps move the focus while the dialog is still
            // being built.
            const QSignalBlocker blocker(tabs);
            tabs->addTab(page, Attribute(*pageTag, "CAPTION"));
        }
        const std::vector<TTag *> controls =
            pageTag->FilterChildTags({QStringLiteral("CONTROL"), QStringLiteral("CONTAINER")});
        // A page without controls stays as an empty tab.
        if (controls.empty())
            continue;
        for (TNamedControl &entry : build(page, controls))
            names.push_back(std::move(entry));
    }
    return names;
}

// ---------------------------------------------------------------- label

TCorbentLabelControl::TCorbentLabelControl(QLabel *label)
{
    Control = label;
}

void TCorbentLabelControl::SetValue(const QString &value)
{
    if (auto *label = qobject_cast<QLabel *>(Control.data()))
        label->setText(value);
}

void TCorbentLabelControl::LoadFromTag(const TTag &tag)
{
    auto *label = qobject_cast<QLabel *>(Control.data());
    label->setText(Attribute(tag, "CAPTION"));
    // A label paints its background only when asked to, so TRANSPARENT, which holds by default,
    // means no filling.
    label->setAutoFillBackground(!BoolAttribute(tag, "TRANSPARENT", true));
    label->setWordWrap(BoolAttribute(tag, "WRAP", false));
    // Left and top are the fallback for a missing or unknown word in ALIGN and VALIGN.
    Qt::Alignment horizontal = Qt::AlignLeft;
    const QString align = Attribute(tag, "ALIGN").toUpper();
    if (align == QLatin1String("RIGHT"))
        horizontal = Qt::AlignRight;
    else if (align == QLatin1String("CENTER"))
        horizontal = Qt::AlignHCenter;
    Qt::Alignment vertical = Qt::AlignTop;
    const QString valign = Attribute(tag, "VALIGN").toUpper();
    if (valign == QLatin1String("CENTER"))
        vertical = Qt::AlignVCenter;
    else if (valign == QLatin1String("BOTTOM"))
        vertical = Qt::AlignBottom;
    label->setAlignment(horizontal | vertical);
    // Comes after text and wrapping, because both decide the size the label is fitted to.
    if (BoolAttribute(tag, "AUTOSIZE", false))
        label->adjustSize();
    // Only the name is kept. LinkFocusControl makes the connection and needs the target control
    // itself, which its caller has to supply.
    FocusControlName = Attribute(tag, "FOCUSCONTROL");
}

// ---------------------------------------------------------------- edits

TCorbentTextControl::TCorbentTextControl(QLineEdit *edit)
{
    Control = edit;
    // textChanged is emitted for setText as well as for typing, so a value set by the program is
    // reported too.
    QObject::connect(edit, &QLineEdit::textChanged, Context(), Guarded(Context(), [this] { Changed(); }));
}

QLineEdit *TCorbentTextControl::Edit() const
{
    return qobject_cast<QLineEdit *>(Control.data());
}

void TCorbentTextControl::SetValue(const QString &value)
{
    if (QLineEdit *edit = Edit())
        edit->setText(value);
}

QString TCorbentTextControl::GetValue() const
{
    const QLineEdit *edit = Edit();
    return edit ? edit->text() : QString();
}

void TCorbentTextControl::LoadFromTag(const TTag &tag)
{
    LoadRequired(tag.GetAttributes());
    QLineEdit *edit = Edit();
    edit->setText(Attribute(tag, "VALUE"));
    edit->setReadOnly(!BoolAttribute(tag, "EDITABLE", true));
    // The filter is a child of the edit and is deleted with it.
    if (BoolAttribute(tag, "AUTOSELECT", false))
        edit->installEventFilter(new TSelectAllOnFocus(edit));
    // Set after the text, so Qt cuts a VALUE that is too long: "abcdef" with a MAXLENGTH of 4
    // shows "abcd". Zero, a negative number or no attribute leaves Qt's own limit.
    if (const int maxLength = tag.GetAttributes().GetIntDef(QStringLiteral("MAXLENGTH"), 0); maxLength > 0)
        edit->setMaxLength(maxLength);
    // Any first character but a space turns on password mode; the character itself is not used,
    // and the masking sign is Qt's.
    if (const QString mask = Attribute(tag, "PASSWORDCHAR"); !mask.isEmpty() && mask.at(0) != QLatin1Char(' '))
        edit->setEchoMode(QLineEdit::Password);
    const QString charCase = Attribute(tag, "CHARCASE").toUpper();
    if (charCase == QLatin1String("UPPER") || charCase == QLatin1String("LOWER"))
        ApplyCharCase(*edit, charCase == QLatin1String("UPPER"));
}

bool TCorbentTextControl::HasRequiredValue() const
{
    return !GetValue().isEmpty();
}

// ---------------------------------------------------------------- check box and radio group

TCorbentCheckBox::TCorbentCheckBox(QCheckBox *box)
{
    Control = box;
}

void TCorbentCheckBox::SetValue(const QString &value)
{
    // Empty text is read as YES, so a value given without any text is not taken for a cleared box.
    if (auto *box = qobject_cast<QCheckBox *>(Control.data()))
        box->setChecked(TextToBool(value.isEmpty() ? QStringLiteral("YES") : value));
}

QString TCorbentCheckBox::GetValue() const
{
    const auto *box = qobject_cast<const QCheckBox *>(Control.data());
    return box && box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
}

void TCorbentCheckBox::LoadFromTag(const TTag &tag)
{
    auto *box = qobject_cast<QCheckBox *>(Control.data());
    box->setText(Attribute(tag, "CAPTION"));
    box->setChecked(BoolAttribute(tag, "CHECKED", false));
}

TCorbentRadioGroup::TCorbentRadioGroup(QGroupBox *box) : m_buttons(new QButtonGroup(box))
{
    Control = box;
    // Created with the box as parent, the layout installs itself there, and LoadFromTag finds it
    // again through box->layout().
    new QVBoxLayout(box);
}

void TCorbentRadioGroup::SetValue(const QString &value)
{
    for (int i = 0; m_buttons && i < m_values.size(); ++i)
        if (m_values.at(i).compare(value, Qt::CaseInsensitive) == 0)
            if (QAbstractButton *button = m_buttons->button(i))
                button->setChecked(true);
}

QString TCorbentRadioGroup::GetValue() const
{
    // The id of the checked button is its index in m_values, and Qt gives -1 when none is checked,
    // which leads to empty text here.
    const int index = m_buttons ? m_buttons->checkedId() : -1;
    return index >= 0 && index < m_values.size() ? m_values.at(index) : QString();
}

void TCorbentRadioGroup::LoadFromTag(const TTag &tag)
{
    auto *box = qobject_cast<QGroupBox *>(Control.data());
    box->setTitle(Attribute(tag, "CAPTION"));
    int selected = -1;
    for (const TTag *item : tag.GetChildTags(QStringLiteral("ITEM"))) {
        auto *button = new QRadioButton(Attribute(*item, "CAPTION"), box);
        // Taken before the value is appended, so the button's id and the value's index agree.
        // Without an explicit id Qt would hand out negative ones, and the lookups by index would
        // fail.
        const int index = static_cast<int>(m_values.size());
        m_buttons->addButton(button, index);
        box->layout()->addWidget(button);
        m_values << Attribute(*item, "VALUE");
        if (BoolAttribute(*item, "SELECTED", false))
            selected = index;
    }
    if (selected >= 0)
        m_buttons->button(selected)->setChecked(true);
}

// The focus goes to a button instead of the box around them: the checked one, or the first when
// none is checked. An empty group leaves the focus where it is.
void TCorbentRadioGroup::FocusControl()
{
    if (!m_buttons)
        return;
    QAbstractButton *button = m_buttons->checkedButton();
    if (!button && !m_buttons->buttons().isEmpty())
        button = m_buttons->button(0);
    if (button)
        button->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- memo

void SetMemoText(QPlainTextEdit &memo, const QString &text)
{
    QString lines = text;
    // The pair has to be replaced before the single "\r", or each "\r\n" would turn into two line
    // breaks. "a\r\nb\rc" becomes "a\nb\nc".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    memo.setPlainText(lines);
}

QString MemoText(const QPlainTextEdit &memo)
{
    // The memo holds bare "\n", so every break comes out as "\r\n", whatever kind it was when
    // SetMemoText took it in.
    return memo.toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void LoadMemo(QPlainTextEdit &memo, const TTagAttributes &attributes)
{
    // A missing attribute counts as VERTICAL, while an unknown word fails the test below and
    // leaves both scroll bar policies as they were.
    const QString scrollBar = attributes.GetValueDef(QStringLiteral("SCROLLBAR"), QStringLiteral("VERTICAL")).toUpper();
    const auto policy = [&](bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    if (scrollBar == QLatin1String("NONE") || scrollBar == QLatin1String("HORIZONTAL") ||
        scrollBar == QLatin1String("VERTICAL") || scrollBar == QLatin1String("BOTH")) {
        memo.setHorizontalScrollBarPolicy(
            policy(scrollBar == QLatin1String("HORIZONTAL") || scrollBar == QLatin1String("BOTH")));
        memo.setVerticalScrollBarPolicy(
            policy(scrollBar == QLatin1String("VERTICAL") || scrollBar == QLatin1String("BOTH")));
    }
    memo.setLineWrapMode(attributes.GetBoolDef(QStringLiteral("WRAP"), false) ? QPlainTextEdit::WidgetWidth
                                                                              : QPlainTextEdit::NoWrap);
    SetMemoText(memo, attributes.GetValue(QStringLiteral("VALUE")));
}

TCorbentMemoControl::TCorbentMemoControl(QPlainTextEdit *memo) : m_memo(memo)
{
    Control = memo;
    QObject::connect(memo, &QPlainTextEdit::textChanged, Context(), Guarded(Context(), [this] { Changed(); }));
}

void TCorbentMemoControl::SetValue(const QString &value)
{
    if (m_memo)
        SetMemoText(*m_memo, value);
}

QString TCorbentMemoControl::GetValue() const
{
    return m_memo ? MemoText(*m_memo) : QString();
}

void TCorbentMemoControl::LoadFromTag(const TTag &tag)
{
    LoadRequired(tag.GetAttributes());
    LoadMemo(*m_memo, tag.GetAttributes());
    if (BoolAttribute(tag, "DISABLED", false)) {
        // Read-only with the button colour as background looks disabled, yet the text can still be
        // scrolled, selected and copied, which a disabled widget would not allow.
        m_memo->setReadOnly(true);
        QPalette palette = m_memo->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        m_memo->setPalette(palette);
    }
}

bool TCorbentMemoControl::HasRequiredValue() const
{
    return m_memo && !m_memo->toPlainText().isEmpty();
}

// ---------------------------------------------------------------- image

TCorbentImageControl::TCorbentImageControl(QLabel *picture)
{
    Control = picture;
}

// Looks the file up without regard to case and clears the label when it is not found or cannot be
// read, so no earlier picture stays behind under a new name.
void TCorbentImageControl::ShowPicture(const QString &fileName)
{
    auto *label = qobject_cast<QLabel *>(Control.data());
    if (!label)
        return;
    const QString path = FindPathIgnoringCase(fileName);
    const QImage image = path.isEmpty() ? QImage() : ReadImageFile(path);
    if (image.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(QPixmap::fromImage(image));
    if (m_autoSize)
        label->adjustSize();
}

void TCorbentImageControl::SetValue(const QString &value)
{
    // The joined path is stored before the picture is tried, so it is kept even when nothing can
    // be shown.
    m_fileName = PathInBase(value);
    ShowPicture(m_fileName);
}

void TCorbentImageControl::LoadFromTag(const TTag &tag)
{
    auto *label = qobject_cast<QLabel *>(Control.data());
    label->setAlignment(BoolAttribute(tag, "CENTER", false) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(!BoolAttribute(tag, "TRANSPARENT", true));
    // Has to be set before ShowPicture, which reads it to decide whether the label is fitted to
    // the picture.
    m_autoSize = BoolAttribute(tag, "AUTOSIZE", false);
    // The upper-cased name still finds its file because ShowPicture ignores case in the lookup.
    if (const QString file = Attribute(tag, "FILEPATH"); !file.isEmpty())
        ShowPicture(PathInBase(file.toUpper()));
}

// ---------------------------------------------------------------- colour label

TCorbentColorLabelControl::TCorbentColorLabelControl(QLabel *label)
{
    Control = label;
}

void TCorbentColorLabelControl::SetValue(const QString &value)
{
    if (auto *label = qobject_cast<QLabel *>(Control.data()))
        label->setText(value);
}

void TCorbentColorLabelControl::LoadFromTag(const TTag &tag)
{
    auto *label = qobject_cast<QLabel *>(Control.data());
    label->setText(Attribute(tag, "CAPTION"));
    QFont font = label->font();
    font.setUnderline(BoolAttribute(tag, "UNDERLINE", false));
    font.setBold(BoolAttribute(tag, "BOLD", false));
    font.setItalic(BoolAttribute(tag, "ITALIC", false));
    label->setFont(font);
    // The default colours are painted now and also stored, since ApplyColor returns to them when a
    // linked picker has no colour. Without the attributes they are black text on the button face
    // colour of the label's palette.
    m_defaultColor = ToQColor(HexToColor(Attribute(tag, "DEFAULTCOLOR", QStringLiteral("000000"))));
    m_defaultBgColor = tag.GetAttributes().HasAttribute(QStringLiteral("DEFAULTBGCOLOR"))
                           ? ToQColor(HexToColor(Attribute(tag, "DEFAULTBGCOLOR")))
                           : ToQColor(clBtnFace, label->palette());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, m_defaultColor);
    palette.setColor(QPalette::Window, m_defaultBgColor);
    label->setPalette(palette);
    // Without filling, the Window colour set in the palette would not be painted and background
    // changes would stay unseen.
    label->setAutoFillBackground(true);
    ColorPickerName = Attribute(tag, "COLORPICKER");
    BgColorPickerName = Attribute(tag, "BGCOLORPICKER");
}

// Repaints one palette role, WindowText for the text or Window for the background, and leaves the
// other alone. An empty colour text in the picker brings back the fallback. The picker must not be
// null; the link functions check that before they call.
void TCorbentColorLabelControl::ApplyColor(QPalette::ColorRole role, TCorbentColorPicker *picker,
                                           const QColor &fallback)
{
    auto *label = qobject_cast<QLabel *>(Control.data());
    const TdxColorCombo *combo = picker->ColorCombo();
    if (!label || !combo)
        return;
    QPalette palette = label->palette();
    palette.setColor(role, combo->GetColorText().isEmpty() ? fallback : ToQColor(combo->SelectedColor()));
    label->setPalette(palette);
}

// ---------------------------------------------------------------- links

bool LinkFocusControl(TCorbentControl *label, TCorbentControl *target)
{
    auto *wrapper = dynamic_cast<TCorbentLabelControl *>(label);
    auto *widget = wrapper ? qobject_cast<QLabel *>(wrapper->Control.data()) : nullptr;
    if (!widget || !target || !target->Control)
        return false;
    // As the label's buddy, the target takes the focus when the shortcut marked with "&" in the
    // caption is pressed.
    widget->setBuddy(target->Control);
    return true;
}

bool LinkFontColorPicker(TCorbentControl *colorLabel, TCorbentControl *picker)
{
    auto *label = dynamic_cast<TCorbentColorLabelControl *>(colorLabel);
    auto *colors = dynamic_cast<TCorbentColorPicker *>(picker);
    if (!label || !colors)
        return false;
    // Captures both controls as plain pointers and stays in the picker's chain, so the label must
    // not be destroyed while the picker can still report. The default colour is read on each call,
    // not copied here.
    const auto apply = [label, colors] { label->ApplyColor(QPalette::WindowText, colors, label->m_defaultColor); };
    colors->AddChangeHandler(apply);
    // Applied once right away, so the label shows the colour the picker already has and does not
    // wait for the next pick. Both controls should have been loaded from their tags by then.
    apply();
    return true;
}

bool LinkBackgroundColorPicker(TCorbentControl *colorLabel, TCorbentControl *picker)
{
    auto *label = dynamic_cast<TCorbentColorLabelControl *>(colorLabel);
    auto *colors = dynamic_cast<TCorbentColorPicker *>(picker);
    if (!label || !colors)
        return false;
    const auto apply = [label, colors] { label->ApplyColor(QPalette::Window, colors, label->m_defaultBgColor); };
    // Adds to the chain and replaces nothing, so one picker can drive both the text and the
    // background, or several labels.
    colors->AddChangeHandler(apply);
    apply();
    return true;
}

// Gives 0 when there is no main window. winId makes Qt create the native window if it does not
// exist yet, so the call can have that side effect.
quintptr MainWindowHandle()
{
    QWidget *window = MainWindow();
    return window ? static_cast<quintptr>(window->winId()) : 0;
}

} // namespace qv
