#pragma once
// What a wizard script sees of the program's objects. A control is published
// as an adapter that lives as a child of its widget, so it goes when the
// widget goes. Other objects reach scripts as wrappers over guarded
// references: once the object is gone, the wrapper reads as empty and its
// changes do nothing.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "u_GraphSeries.h"

#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace qv {

class TXMLElement;

// A list of text lines a script reads and changes: a memo's lines, a list
// box's items.
class TScriptStringList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    using TGetter = std::function<QStringList()>;
    using TSetter = std::function<void(const QStringList &)>;

    // The list belongs to `owner`: read and written through the two
    // functions while the owner lives.
    TScriptStringList(QObject *owner, TGetter get, TSetter set);

    int Count() const;
    // The lines joined by CR LF, each line ended.
    QString Text() const;
    void SetText(const QString &text);

    Q_INVOKABLE void Add(const QString &line);
    Q_INVOKABLE void Clear();
    // The line at the index; empty outside the list.
    Q_INVOKABLE QString Get(int index) const;
    // Lets the list go; its owner keeps its lines.
    Q_INVOKABLE void free();

private:
    QStringList Lines() const;
    void SetLines(const QStringList &lines);

    QPointer<QObject> m_owner;
    TGetter m_get;
    TSetter m_set;
};

// A control of a wizard page as scripts see it. Each member goes to the
// widget's own Qt property where the widget has one ("text", "title",
// "plainText", "currentText", "checked", "value"), so the pages' own control
// classes need nothing more than their properties.
class TControlAdapter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(QObject *Lines READ Lines)

public:
    // The adapter of the widget, made on first use; its name is the
    // widget's object name.
    static TControlAdapter *Of(QWidget *widget);

    QWidget *Widget() const { return m_widget; }

    QString Name() const;
    QString Caption() const;
    void SetCaption(const QString &caption);
    QString Text() const;
    void SetText(const QString &text);
    QString Hint() const;
    void SetHint(const QString &hint);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    int Left() const;
    void SetLeft(int left);
    int Top() const;
    void SetTop(int top);
    int Width() const;
    void SetWidth(int width);
    int Height() const;
    void SetHeight(int height);
    int Tag() const;
    void SetTag(int tag);
    bool Checked() const;
    void SetChecked(bool checked);
    double Value() const;
    void SetValue(double value);
    // A new wrapper over the widget's text as lines, owned by the script
    // engine that asks for it.
    QObject *Lines() const;
    // Frees the control once the running script has returned.
    Q_INVOKABLE void free();

protected:
    explicit TControlAdapter(QWidget *widget);

private:
    QVariant Read(std::initializer_list<const char *> names) const;
    void Write(std::initializer_list<const char *> names, const QVariant &value);

    QWidget *m_widget;
};

// An edit box or memo: its selection.
class TEditAdapter : public TControlAdapter
{
    Q_OBJECT
    Q_PROPERTY(int SelLength READ SelLength WRITE SetSelLength)
    Q_PROPERTY(QString SelText READ SelText WRITE SetSelText)

public:
    explicit TEditAdapter(QWidget *widget) : TControlAdapter(widget) {}

    int SelLength() const;
    // Selects that many characters from the selection's start (the cursor
    // when nothing is selected).
    void SetSelLength(int length);
    QString SelText() const;
    // Replaces the selection (inserts at the cursor when none).
    void SetSelText(const QString &text);
};

// A length field: the unit it shows its length in, its own or the
// designer's.
class TLengthAdapter : public TEditAdapter
{
    Q_OBJECT
    Q_PROPERTY(int MeasurementUnit READ MeasurementUnit WRITE SetMeasurementUnit)
    Q_PROPERTY(bool UseGlobalMeasurementUnit READ UseGlobalMeasurementUnit WRITE SetUseGlobalMeasurementUnit)

public:
    explicit TLengthAdapter(QWidget *widget) : TEditAdapter(widget) {}

    int MeasurementUnit() const;
    // Shows the same length in the new unit (0 inches, 1 centimetres,
    // 2 pixels; others are clamped) when the field uses its own unit.
    void SetMeasurementUnit(int unit);
    bool UseGlobalMeasurementUnit() const;
    void SetUseGlobalMeasurementUnit(bool value);
};

// A picture of a page.
class TPictureAdapter : public TControlAdapter
{
    Q_OBJECT

public:
    // `resolve` gives the file a script names as a path.
    TPictureAdapter(QWidget *widget, std::function<QString(const QString &)> resolve)
        : TControlAdapter(widget), m_resolve(std::move(resolve))
    {
    }

    // Shows the picture of the file, resolved; nothing when it is missing.
    Q_INVOKABLE void SetFileName(const QString &fileName);

private:
    std::function<QString(const QString &)> m_resolve;
};

// A list of items: a sort list, a list box or a combo box.
class TItemListAdapter : public TControlAdapter
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int ItemCount READ ItemCount)

public:
    explicit TItemListAdapter(QWidget *widget) : TControlAdapter(widget) {}

    int ItemIndex() const;
    // Selects the item; an index outside the list selects none.
    Q_INVOKABLE void SetItemIndex(int index);
    int ItemCount() const;
    // The item's text; empty outside the list.
    Q_INVOKABLE QString GetItem(int index) const;
    // Appends an item; its index.
    Q_INVOKABLE int AddString(const QString &text);
    Q_INVOKABLE void ClearItems();
};

// A dual list: the Available and the Selected list.
class TDualListAdapter : public TControlAdapter
{
    Q_OBJECT
    Q_PROPERTY(int AvailableCount READ AvailableCount)
    Q_PROPERTY(int SelectedCount READ SelectedCount)
    Q_PROPERTY(int AvailableItemIndex READ AvailableItemIndex WRITE SetAvailableItemIndex)
    Q_PROPERTY(int SelectedItemIndex READ SelectedItemIndex WRITE SetSelectedItemIndex)
    Q_PROPERTY(bool AllSelected READ AllSelected)
    Q_PROPERTY(bool DontAutoSort READ DontAutoSort WRITE SetDontAutoSort)

public:
    explicit TDualListAdapter(QWidget *widget) : TControlAdapter(widget) {}

    Q_INVOKABLE void ClearAvailable();
    Q_INVOKABLE void ClearSelected();
    Q_INVOKABLE int AddAvailable(const QString &text);
    Q_INVOKABLE int AddSelected(const QString &text);
    int AvailableCount() const;
    int SelectedCount() const;
    Q_INVOKABLE QString AvailableItem(int index) const;
    Q_INVOKABLE QString SelectedItem(int index) const;
    int AvailableItemIndex() const;
    void SetAvailableItemIndex(int index);
    int SelectedItemIndex() const;
    void SetSelectedItemIndex(int index);
    // Removes the item; an element it carries stays with the window.
    Q_INVOKABLE void DeleteAvailableItem(int index);
    Q_INVOKABLE void DeleteSelectedItem(int index);
    Q_INVOKABLE int AvailableIndexOf(const QString &text) const;
    Q_INVOKABLE int SelectedIndexOf(const QString &text) const;
    bool AllSelected() const;
    bool DontAutoSort() const;
    void SetDontAutoSort(bool on);
    // False when only the Available list has a selected item, true when
    // only the Selected list has one, otherwise `otherwise` (false when not
    // given), as a condition of a script reads it.
    Q_INVOKABLE bool IsSelectedListBoxActive(const QVariant &otherwise) const;
};

// A colour box.
class TColorBoxAdapter : public TItemListAdapter
{
    Q_OBJECT
    Q_PROPERTY(QString HexColor READ HexColor WRITE SetHexColor)
    Q_PROPERTY(bool IsDefault READ IsDefault)
    Q_PROPERTY(bool IsNone READ IsNone)

public:
    explicit TColorBoxAdapter(QWidget *widget) : TItemListAdapter(widget) {}

    // "#" and six upper-case hexadecimal digits red-green-blue; empty for
    // None.
    QString HexColor() const;
    // The text after its first character, a colour name or six hexadecimal
    // digits red-green-blue, is selected; anything else selects None.
    void SetHexColor(const QString &value);
    bool IsDefault() const;
    bool IsNone() const;
};

// A server profile combo box.
class TServerComboAdapter : public TItemListAdapter
{
    Q_OBJECT
    Q_PROPERTY(QString CurrentServer READ CurrentServer WRITE SetCurrentServer)

public:
    explicit TServerComboAdapter(QWidget *widget) : TItemListAdapter(widget) {}

    QString CurrentServer() const;
    void SetCurrentServer(const QString &name);
};

// An element of the report schema that a wizard made: it belongs to the
// window it was made for. List items carry it by a guarded reference, so
// freeing it detaches it from every item, and a script's wrapper of a freed
// element reaches nothing.
class TScriptElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name CONSTANT)

public:
    TScriptElement(std::unique_ptr<TXMLElement> element, QObject *owner);
    ~TScriptElement() override;

    TXMLElement *Element() const { return m_element.get(); }
    QString Name() const;
    // The element's "name" attribute; empty without one.
    QString NameAttribute() const;

    // Frees the element once the running script has returned.
    Q_INVOKABLE void free();

private:
    std::unique_ptr<TXMLElement> m_element;
};

// A new element of a report-level kind (its schema definition with its
// children), owned by `owner`; none for a kind without a definition.
TScriptElement *NewScriptElement(int kind, QObject *owner);

// A chart series that a wizard made or read from the chart it edits: it
// belongs to the window, and list items carry it as they carry elements.
class TScriptSeries : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayType READ DisplayType)

public:
    explicit TScriptSeries(QObject *owner);

    TGraphSeriesObject Series;
    // The series' chart type (bar, line, ...).
    QString DisplayType() const { return Series.DisplayStyle; }

    // Frees the series once the running script has returned.
    Q_INVOKABLE void free();
};

// The object a list item carries (an element or a series), by a guarded
// reference; null when none or freed.
QObject *ItemObject(const QListWidgetItem *item);
void SetItemObject(QListWidgetItem *item, QObject *object);
// The element a list item carries; null when none or freed.
TScriptElement *ItemElement(const QListWidgetItem *item);
void SetItemElement(QListWidgetItem *item, TScriptElement *element);
// The elements the list's items carry, in order; items without one are
// skipped.
std::vector<const TXMLElement *> ListElements(const QListWidget *list);
// Deletes the item at the index with the object it carries, and selects the
// same index, or the last item when it was the last; nothing outside the
// list.
void DeleteItemWithObject(QListWidget *list, int index);

} // namespace qv
