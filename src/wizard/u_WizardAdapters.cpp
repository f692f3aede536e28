/*
 * Wraps the wizards' widgets in QObjects that scripts read and drive, so the same script members
 * work across many widget classes. TControlAdapter::Of chooses the adapter class for a widget and
 * hangs the adapter on it as a child, so later requests find the same one and it is destroyed with
 * the widget. The base class reaches the widget through Qt properties looked up by name, while
 * several derived classes cast Widget() unchecked and so depend on the choice made in Of. The last
 * part holds the XML elements and series that scripts create, and ties them to list items by a
 * guarded pointer in the item's data.
 */
#include "u_WizardAdapters.h"

#include "CorbentServerCombo.h"
#include "FrameDualList.h"
#include "FrameSortList.h"
#include "u_ColorBox.h"
#include "u_ColorUtils.h"
#include "u_DTDParser.h"
#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_PropertyEditors.h"
#include "u_QVReport.h"
#include "u_Scintilla.h"
#include "u_Text.h"
#include "u_WizardScriptHost.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// The list widget of a list box or sort list; null for others.
QListWidget *ItemListOf(QWidget *widget)
{
    // A sort list is a frame around its list box, so it is unwrapped here and callers treat both
    // kinds alike.
    if (auto *sort = qobject_cast<TfrmSortList *>(widget))
        return sort->lbItems;
    return qobject_cast<QListWidget *>(widget);
}

QString ItemText(const QListWidget *list, int index)
{
    // QListWidget gives a null item for a row past the end, so an index that names no row reads as
    // the empty text.
    const QListWidgetItem *item = index >= 0 ? list->item(index) : nullptr;
    return item ? item->text() : QString();
}

// Compares whole texts with case counted; the first of several equal items wins, and -1 means none
// matched.
int IndexOfItemText(const QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

void DeleteListItem(QListWidget *list, int index)
{
    // takeItem hands the item to the caller, so it has to be deleted here. An object attached with
    // SetItemObject stays alive, unlike in DeleteItemWithObject.
    if (index >= 0 && index < list->count())
        delete list->takeItem(index);
}

// The text property a widget shows its lines in.
const char *LinesProperty(const QObject *widget)
{
    // A QPlainTextEdit declares only "plainText" and a QLineEdit only "text"; a label or button
    // also qualifies through "text".
    for (const char *name : {"plainText", "text"})
        if (widget->metaObject()->indexOfProperty(name) >= 0)
            return name;
    return nullptr;
}

// The lines a memo, an edit or a code editor shows, as one text (a code
// editor has no text property); empty for other widgets.
QString LinesText(const QWidget *widget)
{
    if (const auto *code = qobject_cast<const QsciScintilla *>(widget))
        return code->text();
    const char *property = LinesProperty(widget);
    return property ? widget->property(property).toString() : QString();
}

// Whether a value a script gave holds as a condition of the script: false
// for undefined, null, false, 0, NaN and the empty text, true for anything
// else (every object).
bool IsScriptTrue(const QVariant &value)
{
    // An invalid QVariant has the type UnknownType, which is how undefined arrives here.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // NaN compares unequal to 0, so it needs a test of its own to count as false.
        return number != 0 && !std::isnan(number);
    }
    case QMetaType::QString:
        // Only emptiness counts, as in JavaScript: the texts "0" and "false" are both true.
        return !value.toString().isEmpty();
    default:
        return true;
    }
}

void SetLinesText(QWidget *widget, const QString &text)
{
    // The code editor is tested first because it has no text property to find; a widget with
    // neither property is left unchanged.
    if (auto *code = qobject_cast<QsciScintilla *>(widget))
        code->setText(text);
    else if (const char *property = LinesProperty(widget))
        widget->setProperty(property, text);
}

} // namespace

// The owner is not made the parent here: it is kept to be tested before the getter or setter runs,
// as both reach into it.
TScriptStringList::TScriptStringList(QObject *owner, TGetter get, TSetter set)
    : m_owner(owner), m_get(std::move(get)), m_set(std::move(set))
{
}

QStringList TScriptStringList::Lines() const
{
    return m_owner ? m_get() : QStringList();
}

void TScriptStringList::SetLines(const QStringList &lines)
{
    if (m_owner)
        m_set(lines);
}

int TScriptStringList::Count() const
{
    return int(Lines().size());
}

QString TScriptStringList::Text() const
{
    QString text;
    // Each line gets a line end, the last one too: "a" and "b" give "a\r\nb\r\n", while no lines
    // give the empty text.
    for (const QString &line : Lines())
        text += line + QStringLiteral("\r\n");
    return text;
}

void TScriptStringList::SetText(const QString &text)
{
    SetLines(SplitLines(text));
}

// Reads all the lines, appends one and writes them all back, so each added line costs a pass over
// the owner's whole text.
void TScriptStringList::Add(const QString &line)
{
    if (m_owner)
        SetLines(Lines() << line);
}

void TScriptStringList::Clear()
{
    SetLines({});
}

// Deletion waits for the event loop, because the script's call is still running inside this
// object.
void TScriptStringList::free()
{
    deleteLater();
}

QString TScriptStringList::Get(int index) const
{
    const QStringList lines = Lines();
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

// The widget becomes the parent, which ties the adapter's life to it. The object name set here is
// the one Of searches for, so the two must stay equal.
TControlAdapter::TControlAdapter(QWidget *widget) : QObject(widget), m_widget(widget)
{
    setObjectName(QStringLiteral("qvScriptAdapter"));
}

TControlAdapter *TControlAdapter::Of(QWidget *widget)
{
    // Only direct children are searched: a container's controls may have adapters of their own,
    // and a deeper search could return one of those for the container.
    if (auto *adapter =
            widget->findChild<TControlAdapter *>(QStringLiteral("qvScriptAdapter"), Qt::FindDirectChildrenOnly))
        return adapter;
    // The first match wins, so the special classes are tested before the plain QComboBox and
    // QLineEdit. Moving a general test up would give a widget that matches both the plainer
    // adapter. The adapters' casts rely on these tests too.
    if (qobject_cast<TfrmDualList *>(widget))
        return new TDualListAdapter(widget);
    if (qobject_cast<TCorbentServerCombo *>(widget))
        return new TServerComboAdapter(widget);
    if (qobject_cast<TColorBox *>(widget))
        return new TColorBoxAdapter(widget);
    if (ItemListOf(widget) || qobject_cast<QComboBox *>(widget))
        return new TItemListAdapter(widget);
    if (qobject_cast<TVTPropertyMeasurement *>(widget))
        return new TLengthAdapter(widget);
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget))
        return new TEditAdapter(widget);
    return new TControlAdapter(widget);
}

// Frees the widget, not just the adapter; the adapter goes with it as its child.
void TControlAdapter::free()
{
    m_widget->deleteLater();
}

// Takes the first name the widget's class declares, even if its value is empty; dynamic properties
// do not count. With no match the invalid result converts to an empty text, false or 0 in the
// callers.
QVariant TControlAdapter::Read(std::initializer_list<const char *> names) const
{
    for (const char *name : names)
        if (m_widget->metaObject()->indexOfProperty(name) >= 0)
            return m_widget->property(name);
    return {};
}

void TControlAdapter::Write(std::initializer_list<const char *> names, const QVariant &value)
{
    const QMetaObject *meta = m_widget->metaObject();
    for (const char *name : names) {
        const int index = meta->indexOfProperty(name);
        // Read-only properties are passed over, so a write may land on a later name than Read
        // would pick from the same list. Without a writable match nothing happens.
        if (index >= 0 && meta->property(index).isWritable()) {
            m_widget->setProperty(name, value);
            return;
        }
    }
}

QString TControlAdapter::Name() const
{
    return m_widget->objectName();
}

QString TControlAdapter::Caption() const
{
    // Every QWidget declares "windowTitle", so it must stand last: a name after it would never be
    // reached.
    return Read({"title", "text", "windowTitle"}).toString();
}

void TControlAdapter::SetCaption(const QString &caption)
{
    Write({"title", "text", "windowTitle"}, caption);
}

QString TControlAdapter::Text() const
{
    if (const auto *code = qobject_cast<const QsciScintilla *>(m_widget))
        return code->text();
    // "text" leads here and "title" comes late, the reverse of Caption; a combo box gives its
    // current entry, where Caption falls through to the window title.
    return Read({"text", "plainText", "currentText", "title", "windowTitle"}).toString();
}

void TControlAdapter::SetText(const QString &text)
{
    if (auto *code = qobject_cast<QsciScintilla *>(m_widget))
        code->setText(text);
    else
        Write({"text", "plainText", "currentText", "title", "windowTitle"}, text);
}

QString TControlAdapter::Hint() const
{
    return m_widget->toolTip();
}

void TControlAdapter::SetHint(const QString &hint)
{
    m_widget->setToolTip(hint);
}

bool TControlAdapter::Enabled() const
{
    return m_widget->isEnabled();
}

void TControlAdapter::SetEnabled(bool enabled)
{
    m_widget->setEnabled(enabled);
}

bool TControlAdapter::Visible() const
{
    // isHidden tells whether the control itself is hidden, so a control on a page that is not
    // showing still counts as visible; isVisible would say false there.
    return !m_widget->isHidden();
}

void TControlAdapter::SetVisible(bool visible)
{
    m_widget->setVisible(visible);
}

int TControlAdapter::Left() const
{
    return m_widget->x();
}

void TControlAdapter::SetLeft(int left)
{
    m_widget->move(left, m_widget->y());
}

int TControlAdapter::Top() const
{
    return m_widget->y();
}

void TControlAdapter::SetTop(int top)
{
    m_widget->move(m_widget->x(), top);
}

int TControlAdapter::Width() const
{
    return m_widget->width();
}

void TControlAdapter::SetWidth(int width)
{
    m_widget->resize(width, m_widget->height());
}

int TControlAdapter::Height() const
{
    return m_widget->height();
}

void TControlAdapter::SetHeight(int height)
{
    m_widget->resize(m_widget->width(), height);
}

int TControlAdapter::Tag() const
{
    // A widget on which no tag was set reads as 0.
    return m_widget->property("tag").toInt();
}

void TControlAdapter::SetTag(int tag)
{
    m_widget->setProperty("tag", tag);
}

bool TControlAdapter::Checked() const
{
    return Read({"checked"}).toBool();
}

void TControlAdapter::SetChecked(bool checked)
{
    Write({"checked"}, checked);
}

double TControlAdapter::Value() const
{
    if (const auto *length = qobject_cast<const TVTPropertyMeasurement *>(m_widget))
        return length->Value();
    return Read({"value"}).toDouble();
}

void TControlAdapter::SetValue(double value)
{
    // A length takes whole numbers and the cast cuts the fraction off, so 2.9 is set as 2. Other
    // widgets get the double, converted by Qt to the property's type.
    if (auto *length = qobject_cast<TVTPropertyMeasurement *>(m_widget))
        length->SetValue(int(value));
    else
        Write({"value"}, value);
}

// Each read makes a new list object, but it holds no lines itself: it reads and writes the
// widget's text at each use, so two lists of one widget show the same lines.
QObject *TControlAdapter::Lines() const
{
    // The lambdas capture this plain pointer rather than the adapter. The widget is also passed as
    // the owner, which the list tests before it calls either of them.
    QWidget *widget = m_widget;
    auto *lines = new TScriptStringList(
        widget, [widget] { return SplitLines(LinesText(widget)); },
        [widget](const QStringList &lines) { SetLinesText(widget, lines.join(QLatin1Char('\n'))); });
    // A property's object is not the engine's unless it is given: the list
    // goes with the script's last reference to it.
    GiveToScripts(lines);
    return lines;
}

int TEditAdapter::SelLength() const
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(Widget()))
        return int(edit->selectedText().size());
    // Whatever is not a line edit is taken to be a QPlainTextEdit, the only other class for which
    // Of makes this adapter.
    const QTextCursor cursor = static_cast<const QPlainTextEdit *>(Widget())->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

// Keeps the start of the selection, or the cursor's place if nothing is selected, and changes only
// the length. A negative length counts as 0.
void TEditAdapter::SetSelLength(int length)
{
    length = std::max(length, 0);
    if (auto *edit = qobject_cast<QLineEdit *>(Widget())) {
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        // The length is cut to what follows the start: in a text of 10 characters with the start
        // at 7, a length of 5 selects 3.
        edit->setSelection(start, std::min(length, int(edit->text().size()) - start));
        return;
    }
    auto *memo = static_cast<QPlainTextEdit *>(Widget());
    QTextCursor cursor = memo->textCursor();
    const int start = cursor.selectionStart();
    // setPosition drops the old selection and puts the anchor at its start; the move then extends
    // from there and stops at the end of the document.
    cursor.setPosition(start);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, length);
    // textCursor returned a copy, so the new selection shows only once it is set back.
    memo->setTextCursor(cursor);
}

QString TEditAdapter::SelText() const
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(Widget()))
        return edit->selectedText();
    // The document's paragraph separators read as line breaks.
    return static_cast<const QPlainTextEdit *>(Widget())->textCursor().selectedText().replace(QChar(0x2029),
                                                                                              QLatin1Char('\n'));
}

// Both calls replace the selected text, or insert at the cursor when nothing is selected.
void TEditAdapter::SetSelText(const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(Widget()))
        edit->insert(text);
    else
        static_cast<QPlainTextEdit *>(Widget())->insertPlainText(text);
}

// The resolver is optional; without one the name is used as the path. If the path names no file,
// or the widget is no label, the present picture stays.
void TPictureAdapter::SetFileName(const QString &fileName)
{
    const QString path = m_resolve ? m_resolve(fileName) : fileName;
    if (auto *picture = qobject_cast<QLabel *>(Widget()); picture && QFileInfo(path).isFile())
        picture->setPixmap(QPixmap::fromImage(ReadImageFile(path)));
}

int TItemListAdapter::ItemIndex() const
{
    if (const QListWidget *list = ItemListOf(Widget()))
        return list->currentRow();
    return static_cast<const QComboBox *>(Widget())->currentIndex();
}

void TItemListAdapter::SetItemIndex(int index)
{
    // An index out of range becomes -1, which in both widget classes means no current item.
    if (index < 0 || index >= ItemCount())
        index = -1;
    if (QListWidget *list = ItemListOf(Widget()))
        list->setCurrentRow(index);
    else
        static_cast<QComboBox *>(Widget())->setCurrentIndex(index);
}

int TItemListAdapter::ItemCount() const
{
    if (const QListWidget *list = ItemListOf(Widget()))
        return list->count();
    return static_cast<const QComboBox *>(Widget())->count();
}

QString TItemListAdapter::GetItem(int index) const
{
    if (const QListWidget *list = ItemListOf(Widget()))
        return ItemText(list, index);
    return static_cast<const QComboBox *>(Widget())->itemText(index);
}

int TItemListAdapter::AddString(const QString &text)
{
    if (QListWidget *list = ItemListOf(Widget())) {
        list->addItem(text);
        // Gives the last row's index, which is where addItem puts the text in a list that does not
        // sort itself.
        return list->count() - 1;
    }
    auto *combo = static_cast<QComboBox *>(Widget());
    combo->addItem(text);
    return combo->count() - 1;
}

void TItemListAdapter::ClearItems()
{
    // The list box deletes its items here, but not the objects attached to them, which the items
    // only refer to.
    if (QListWidget *list = ItemListOf(Widget()))
        list->clear();
    else
        static_cast<QComboBox *>(Widget())->clear();
}

namespace {

// The cast is unchecked: it holds because Of makes a TDualListAdapter only for a TfrmDualList.
TfrmDualList &DualOf(QWidget *widget)
{
    return *static_cast<TfrmDualList *>(widget);
}

} // namespace

void TDualListAdapter::ClearAvailable()
{
    DualOf(Widget()).lbAvailable->clear();
}

void TDualListAdapter::ClearSelected()
{
    DualOf(Widget()).lbSelected->clear();
}

// Goes through the frame rather than straight to its list box, and passes on the index the frame
// reports.
int TDualListAdapter::AddAvailable(const QString &text)
{
    return DualOf(Widget()).AddAvailableItem(text);
}

int TDualListAdapter::AddSelected(const QString &text)
{
    return DualOf(Widget()).AddSelectedItem(text);
}

int TDualListAdapter::AvailableCount() const
{
    return DualOf(Widget()).lbAvailable->count();
}

int TDualListAdapter::SelectedCount() const
{
    return DualOf(Widget()).lbSelected->count();
}

QString TDualListAdapter::AvailableItem(int index) const
{
    return ItemText(DualOf(Widget()).lbAvailable, index);
}

QString TDualListAdapter::SelectedItem(int index) const
{
    return ItemText(DualOf(Widget()).lbSelected, index);
}

int TDualListAdapter::AvailableItemIndex() const
{
    return DualOf(Widget()).lbAvailable->currentRow();
}

void TDualListAdapter::SetAvailableItemIndex(int index)
{
    DualOf(Widget()).lbAvailable->setCurrentRow(index);
}

int TDualListAdapter::SelectedItemIndex() const
{
    return DualOf(Widget()).lbSelected->currentRow();
}

void TDualListAdapter::SetSelectedItemIndex(int index)
{
    DualOf(Widget()).lbSelected->setCurrentRow(index);
}

void TDualListAdapter::DeleteAvailableItem(int index)
{
    DeleteListItem(DualOf(Widget()).lbAvailable, index);
}

void TDualListAdapter::DeleteSelectedItem(int index)
{
    DeleteListItem(DualOf(Widget()).lbSelected, index);
}

int TDualListAdapter::AvailableIndexOf(const QString &text) const
{
    return IndexOfItemText(DualOf(Widget()).lbAvailable, text);
}

int TDualListAdapter::SelectedIndexOf(const QString &text) const
{
    return IndexOfItemText(DualOf(Widget()).lbSelected, text);
}

bool TDualListAdapter::AllSelected() const
{
    // Tests only that nothing is left to choose, so it is also true when both lists are empty.
    return DualOf(Widget()).lbAvailable->count() == 0;
}

bool TDualListAdapter::DontAutoSort() const
{
    return DualOf(Widget()).DontAutoSort();
}

void TDualListAdapter::SetDontAutoSort(bool on)
{
    DualOf(Widget()).SetDontAutoSort(on);
}

// The list box that alone has selected rows decides. With rows selected in both or in neither, the
// script's own value decides by JavaScript's rules.
bool TDualListAdapter::IsSelectedListBoxActive(const QVariant &otherwise) const
{
    const bool available = !DualOf(Widget()).lbAvailable->selectedItems().isEmpty();
    const bool selected = !DualOf(Widget()).lbSelected->selectedItems().isEmpty();
    if (available != selected)
        return selected;
    return IsScriptTrue(otherwise);
}

QString TColorBoxAdapter::HexColor() const
{
    return ColorToHex(static_cast<const TColorBox *>(Widget())->Selected(), false, true);
}

void TColorBoxAdapter::SetHexColor(const QString &value)
{
    TColor color = clNone;
    try {
        // The first character is dropped unread, so the value must carry a leading sign: "#FF0000"
        // goes on as "FF0000". If the conversion throws an Exception, the box is set to no colour.
        color = ColorFromHex(ColorNameToHex(value.mid(1), true));
    } catch (const Exception &) {
        color = clNone;
    }
    static_cast<TColorBox *>(Widget())->SetSelected(color);
}

bool TColorBoxAdapter::IsDefault() const
{
    return static_cast<const TColorBox *>(Widget())->Selected() == clDefault;
}

bool TColorBoxAdapter::IsNone() const
{
    return static_cast<const TColorBox *>(Widget())->Selected() == clNone;
}

int TLengthAdapter::MeasurementUnit() const
{
    return int(static_cast<const TVTPropertyMeasurement *>(Widget())->MeasurementUnit());
}

void TLengthAdapter::SetMeasurementUnit(int unit)
{
    // A number outside the enum's range is moved to the nearer end, muInches or muDPI, rather than
    // refused.
    static_cast<TVTPropertyMeasurement *>(Widget())->SetMeasurementUnit(
        TMeasurementUnit(std::clamp(unit, int(muInches), int(muDPI))));
}

bool TLengthAdapter::UseGlobalMeasurementUnit() const
{
    return static_cast<const TVTPropertyMeasurement *>(Widget())->UseGlobalMeasurementUnit();
}

void TLengthAdapter::SetUseGlobalMeasurementUnit(bool value)
{
    static_cast<TVTPropertyMeasurement *>(Widget())->SetUseGlobalMeasurementUnit(value);
}

QString TServerComboAdapter::CurrentServer() const
{
    return static_cast<const TCorbentServerCombo *>(Widget())->CurrentServer();
}

void TServerComboAdapter::SetCurrentServer(const QString &name)
{
    static_cast<TCorbentServerCombo *>(Widget())->SetCurrentServer(name);
}

namespace {

// The list item's element or series: a guarded reference, never an owner.
constexpr int kItemObjectRole = Qt::UserRole + 1;

} // namespace

// Takes over the element, which lives as long as this object; the owner, as QObject parent,
// deletes this object if nothing frees it sooner.
TScriptElement::TScriptElement(std::unique_ptr<TXMLElement> element, QObject *owner)
    : QObject(owner), m_element(std::move(element))
{
}

// Defaulted here, where TXMLElement is a complete type, as the unique_ptr needs in order to delete
// it.
TScriptElement::~TScriptElement() = default;

// Null when the kind has no tag or the tag has no definition, so callers must test the result.
TScriptElement *NewScriptElement(int kind, QObject *owner)
{
    const QString tag = ReportElementTag(kind);
    const TXMLElement *definition = tag.isEmpty() ? nullptr : FindElementDefinition(DTDElementList(), tag);
    if (!definition)
        return nullptr;
    // The definition belongs to the shared DTD list, so the script gets a clone of its own, which
    // is then filled with children from the same list.
    std::unique_ptr<TXMLElement> made = CloneElement(definition, {}, false);
    ExpandElementChildren(made.get(), DTDElementList());
    return new TScriptElement(std::move(made), owner);
}

QString TScriptElement::Name() const
{
    return m_element->Name;
}

QString TScriptElement::NameAttribute() const
{
    const TXMLAttribute *name = m_element->GetAttribute(m_element->IndexOfAttribute(QLatin1StringView("name")));
    // An element without the attribute reads the same as one whose name is empty.
    return name ? name->Value : QString();
}

void TScriptElement::free()
{
    deleteLater();
}

TScriptSeries::TScriptSeries(QObject *owner) : QObject(owner) {}

void TScriptSeries::free()
{
    deleteLater();
}

// The item holds a QPointer, which turns null when its object is destroyed; so an item whose
// object was freed reads like one that never had any.
QObject *ItemObject(const QListWidgetItem *item)
{
    return item ? item->data(kItemObjectRole).value<QPointer<QObject>>().data() : nullptr;
}

// Replaces the item's reference without deleting the object it held before; whoever owns that
// object still has to free it.
void SetItemObject(QListWidgetItem *item, QObject *object)
{
    item->setData(kItemObjectRole, QVariant::fromValue(QPointer<QObject>(object)));
}

TScriptElement *ItemElement(const QListWidgetItem *item)
{
    // An item that carries another kind of object, such as a series, gives null here.
    return qobject_cast<TScriptElement *>(ItemObject(item));
}

void SetItemElement(QListWidgetItem *item, TScriptElement *element)
{
    SetItemObject(item, element);
}

// Keeps the list's order but skips items without an element, so a position in the result need not
// be the row: element, series, element gives two entries. The pointers belong to the script
// elements and hold only while those live. A null list gives an empty result.
std::vector<const TXMLElement *> ListElements(const QListWidget *list)
{
    std::vector<const TXMLElement *> elements;
    for (int i = 0; list && i < list->count(); ++i)
        if (const TScriptElement *element = ItemElement(list->item(i)))
            elements.push_back(element->Element());
    return elements;
}

void DeleteItemWithObject(QListWidget *list, int index)
{
    if (!list || index < 0 || index >= list->count())
        return;
    QListWidgetItem *item = list->takeItem(index);
    // The object goes before the item, since the reference to it is stored in the item. It is
    // deleted at once, not through the event loop as in free; a null one does no harm.
    delete ItemObject(item);
    delete item;
    // The row that moved up becomes current, or the new last one: after deleting row 2 of 3,
    // min(2, 1) picks row 1. An emptied list gets -1.
    list->setCurrentRow(list->count() == 0 ? -1 : std::min(index, list->count() - 1));
}

} // namespace qv
