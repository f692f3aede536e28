/*
 * Runs the name and value tree of the property inspector and lays an in-place editor over the
 * value cell of the selected row. A selection passes through DoChange, which posts the open
 * editor's value, closes that editor and opens the one that suits the row's data type. Each editor
 * has a link to its row and the text it was opened with; posting compares old and new and reports
 * a difference through OnPostData. Data types, choices and default colours come from callbacks.
 * Module-level state holds the grouping settings, the shared row height and the expanded paths
 * remembered per tree.
 */
#include "u_ReportPropertyEditors.h"

#include "u_Application.h"
#include "u_ColorUtils.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace qv {

// A group row's GroupIndex is a position in this list, so reordering it changes which label such a
// row refers to.
QStringList GroupingLabels;
bool PropertiesAlphabetical = false;
bool PropertyTreeFilling = false;

namespace {

constexpr int kFixedRowHeight = 19;

// Height is the last known row height. A non-empty Measure means that a new height is still to be
// worked out, which PropertyRowHeight does on demand.
struct TRowHeight
{
    int Height = kFixedRowHeight;
    std::function<int()> Measure;
};

// The static lives inside the function, so it is constructed at the first call, whatever the
// initialisation order of other units.
TRowHeight &RowHeight()
{
    static TRowHeight rowHeight;
    return rowHeight;
}

struct TTreeExpandedItem
{
    // QPointer turns null when the tree is destroyed, so a later tree at the same address does not
    // inherit the old entry.
    QPointer<TStringTree> Tree;
    TExpandedArray Items;
};
QList<TTreeExpandedItem> g_expandedStates;

// Serves const and non-const arrays alike. The pointer leads into the array, so it holds only
// until the array is next changed; null means the path was not found.
template <class Items> auto FindExpandedPath(Items &items, const QString &path)
{
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const TExpandedItem &item) { return item.Path == path; });
    return found == items.end() ? nullptr : &*found;
}

void SetEditorColor(QWidget *editor, TColor color)
{
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    editor->setPalette(palette);
}

// Asks isHidden, not isVisible: an editor that was shown still counts while the tree or its window
// is hidden, so its pending value can still be posted.
bool Shown(const QWidget *editor)
{
    return !editor->isHidden();
}

} // namespace

// Keeps one entry per tree and one item per path. Recording "a.b" as true and then as false leaves
// a single item with false, not two.
void SetTreeExpandedState(TStringTree *tree, const QString &path, bool expanded)
{
    if (!tree)
        return;
    auto entry = std::find_if(g_expandedStates.begin(), g_expandedStates.end(),
                              [tree](const TTreeExpandedItem &item) { return item.Tree == tree; });
    if (entry == g_expandedStates.end())
        entry = g_expandedStates.insert(g_expandedStates.end(), {tree, {}});
    if (TExpandedItem *item = FindExpandedPath(entry->Items, path))
        item->Expanded = expanded;
    else
        entry->Items.append({path, expanded});
}

TExpandedArray GetTreeExpandedStates(const TStringTree *tree)
{
    // The test for a null tree matters: entries of destroyed trees hold a null pointer and would
    // otherwise match it.
    for (const TTreeExpandedItem &entry : std::as_const(g_expandedStates))
        if (tree && entry.Tree == tree)
            return entry.Items;
    return {};
}

// False both for a path recorded as collapsed and for one never recorded; HasExpandedPath tells
// the two apart.
bool IsPathExpanded(const TExpandedArray &items, const QString &path)
{
    const TExpandedItem *item = FindExpandedPath(items, path);
    return item && item->Expanded;
}

bool HasExpandedPath(const TExpandedArray &items, const QString &path)
{
    return FindExpandedPath(items, path) != nullptr;
}

int PropertyRowHeight()
{
    TRowHeight &rowHeight = RowHeight();
    // The measure is taken out of the holder before it runs, so it runs once, and a call to this
    // function from inside it returns the previous height instead of recursing.
    if (rowHeight.Measure)
        rowHeight.Height = std::exchange(rowHeight.Measure, nullptr)();
    return rowHeight.Height;
}

// The measure is not run here but at the next PropertyRowHeight call. The tree's constructor reads
// the height, so a measure set after that does not by itself alter the tree.
void SetPropertyRowHeightMeasure(std::function<int()> measure)
{
    RowHeight().Measure = std::move(measure);
}

void InitialiseReportPropertyEditors()
{
    InitialiseEditorGlyphs();
    GlobalMeasurementUnit = muInches;
    // This also drops a measure that has not run yet, so a measure has to be set after this call
    // to have effect.
    RowHeight() = {};
    GroupingLabels.clear();
    PropertiesAlphabetical = false;
    PropertyTreeFilling = false;
}

void FinaliseReportPropertyEditors()
{
    FinaliseEditorGlyphs();
    g_expandedStates.clear();
}

TVTPropertyTree::TVTPropertyTree(QWidget *parent) : TPropertyEditorHost(parent)
{
    SetColumns({QStringLiteral("Name"), QStringLiteral("Value")});
    header()->resizeSection(0, 150);
    header()->setSectionsMovable(true);
    SetColumnColor(0, ToQColor(clBtnFace));
    SetColumnColor(1, ToQColor(clWindow));
    setIndentation(10);
    setFrameShape(QFrame::NoFrame);
    SetDefaultNodeHeight(PropertyRowHeight());
    setAnimated(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToQColor(clWindow));
    // Highlight and highlighted text take the plain face and text colours, so a selected row keeps
    // dark-on-light system colours instead of the usual selection colours.
    colours.setColor(QPalette::Highlight, ToQColor(clBtnFace));
    colours.setColor(QPalette::HighlightedText, ToQColor(clWindowText));
    setPalette(colours);

    // The timer repeats by nature, but ClickTimerTimer stops it at the first tick, so each start
    // gives one period of 500 ms.
    m_clickTimer.setInterval(500);
    connect(&m_clickTimer, &QTimer::timeout, this, Guarded(this, [this] { ClickTimerTimer(); }));
    SetPostOnExit(true);
}

// With the callbacks emptied, PostEditorValue returns at its first test and HandValue passes
// nothing on, so teardown cannot write into the owner's data.
TVTPropertyTree::~TVTPropertyTree()
{
    SetPostOnExit(false);
    OnPostData = nullptr;
    OnSetValue = nullptr;
}

// Makes all seven editors together at the first need. A non-null m_edit therefore stands for the
// whole set, and the other methods test just that pointer before using any editor.
void TVTPropertyTree::MakeEditors()
{
    if (m_edit)
        return;
    m_edit = new TVTPropertyEdit(viewport(), this);
    m_measurement = new TVTPropertyMeasurement(viewport(), this);
    m_readOnly = new TVTPropertyEdit(viewport(), this);
    m_combo = new TVTPropertyCombo(viewport(), this);
    m_comboExtended = new TVTPropertyComboExtended(viewport(), this);
    m_extended = new TVTPropertyExtended(viewport(), this);
    m_color = new TVTPropertyColor(viewport(), this);
    for (QWidget *editor : std::initializer_list<QWidget *>{m_edit, m_measurement, m_readOnly, m_combo, m_comboExtended,
                                                            m_extended, m_color})
        editor->hide();
    m_readOnly->setReadOnly(true);
    // The read-only editor holds the keyboard while it covers the row, so Left and Right are
    // turned into collapsing and expanding that row here.
    m_readOnly->OnKeyDown = [this](QKeyEvent &event) {
        if (event.key() == Qt::Key_Left)
            SetExpanded(m_readOnly->Link.Node, false);
        else if (event.key() == Qt::Key_Right)
            SetExpanded(m_readOnly->Link.Node, true);
    };
    // Colours set before the editors existed were only stored; this applies them.
    SetEditDisabledColor(m_editDisabledColor);
    SetEditEnabledColor(m_editEnabledColor);
}

void TVTPropertyTree::SetEditDisabledColor(TColor color)
{
    m_editDisabledColor = color;
    if (m_edit)
        SetEditorColor(m_readOnly, color);
}

void TVTPropertyTree::SetEditEnabledColor(TColor color)
{
    m_editEnabledColor = color;
    if (!m_edit)
        return;
    for (QWidget *editor :
         std::initializer_list<QWidget *>{m_edit, m_combo, m_comboExtended->Combo(), m_measurement, m_extended->Edit()})
        SetEditorColor(editor, color);
}

// Without a handler the type stays vtNone, for which ShowEditorForNode opens the read-only editor.
TValueDataType TVTPropertyTree::DataType(PVirtualNode node) const
{
    TValueDataType type = vtNone;
    if (OnGetDataType)
        OnGetDataType(node, type);
    return type;
}

void TVTPropertyTree::HandValue(PVirtualNode node, const QString &value)
{
    // The pause lasts until the handler has returned, because it is released at the end of the
    // function.
    TPostOnExitPause pause(*this);
    if (OnSetValue)
        OnSetValue(node, value);
}

void TVTPropertyTree::FireEnterKeypress()
{
    if (OnEnterKeypress)
        OnEnterKeypress(*this);
}

bool TVTPropertyTree::AskButtonValue(PVirtualNode node, QString &value)
{
    if (!OnExtendedButtonClick)
        return false;
    // Accept starts as true, so a handler that leaves it alone accepts the value. Without a
    // handler the answer is false.
    bool accept = true;
    OnExtendedButtonClick(node, value, accept);
    return accept;
}

QRect TVTPropertyTree::EditorRect(PVirtualNode node) const
{
    // Insets the cell by 3 pixels at the left and 2 at top and bottom: a cell 100 wide and 19 high
    // gives an editor 97 wide and 15 high.
    return GetDisplayRect(node, 1).adjusted(3, 2, 0, -2);
}

// Gives the keyboard to the shown editor with its text selected. Composite editors pass it to
// their inner edit or combo; with no editor shown, the tree takes it if visible.
void TVTPropertyTree::FocusEditor()
{
    const auto focus = [](QWidget *editor, QLineEdit *edit) {
        editor->setFocus();
        edit->selectAll();
    };
    if (!m_edit) {
        if (isVisible())
            setFocus();
    } else if (Shown(m_edit)) {
        focus(m_edit, m_edit);
    } else if (Shown(m_measurement)) {
        focus(m_measurement, m_measurement);
    } else if (Shown(m_readOnly)) {
        focus(m_readOnly, m_readOnly);
    } else if (Shown(m_combo)) {
        focus(m_combo, m_combo->lineEdit());
    } else if (Shown(m_comboExtended)) {
        TVTPropertyCombo *combo = m_comboExtended->Combo();
        combo->setFocus();
        const int length = int(combo->currentText().size());
        combo->lineEdit()->setSelection(length, -length); // all selected, the caret at 0
    } else if (Shown(m_extended)) {
        focus(m_extended->Edit(), m_extended->Edit());
    } else if (Shown(m_color)) {
        focus(m_color->Edit(), m_color->Edit());
    } else if (isVisible()) {
        setFocus();
    }
}

// Posts the value of the first editor found shown, which relies on at most one being open. The
// read-only editor is not looked at.
void TVTPropertyTree::PostEditorValue()
{
    if (!OnPostData || !m_edit)
        return;
    PVirtualNode node = nullptr;
    QString oldValue, newValue;
    const auto take = [&](TEditorLink &link, const QString &text) {
        node = link.Node;
        oldValue = link.StoredText;
        newValue = text;
        link.Posted(text);
    };
    if (Shown(m_edit)) {
        take(m_edit->Link, m_edit->text());
    } else if (Shown(m_measurement)) {
        TEditorLink &link = m_measurement->Link;
        // Old and new text are both parsed to whole points before they are compared, so another
        // spelling of the same measurement is no change. The link then gets the normalised text.
        const int points = ParseMeasurement(GlobalMeasurementUnit, m_measurement->text());
        node = link.Node;
        oldValue = QString::number(ParseMeasurement(GlobalMeasurementUnit, link.StoredText));
        newValue = QString::number(points);
        link.Posted(FormatMeasurement(GlobalMeasurementUnit, points));
    } else if (Shown(m_combo)) {
        take(m_combo->Link, m_combo->currentText());
    } else if (Shown(m_comboExtended)) {
        take(m_comboExtended->Combo()->Link, m_comboExtended->Combo()->currentText());
    } else if (Shown(m_extended)) {
        take(m_extended->Edit()->Link, m_extended->Edit()->text());
    } else if (Shown(m_color)) {
        // With "#00ff00" stored, typing "ff0000" posts "#ff0000". With "ff0000" stored and
        // untouched, old and new stay equal and nothing is posted. An emptied field stays empty.
        TVTPropertyEdit *edit = m_color->Edit();
        QString text = edit->text();
        // Only what the author typed is written with its '#': a stored
        // value without one, shown again as the rows are refilled after a
        // post, is no change to post once more.
        if (text != edit->Link.StoredText && !text.isEmpty() && !text.startsWith(QLatin1Char('#')))
            text.prepend(QLatin1Char('#'));
        take(edit->Link, text);
        if (edit->text() != text)
            edit->setText(text);
    }
    // The callback comes last and gets local copies: its handler may refill the rows, and no
    // editor or link is touched here afterwards.
    if (node && oldValue != newValue)
        OnPostData(node, oldValue, newValue);
}

// An exception from one editor is dropped, so CloseEditors still hides the others and clears their
// links.
void TVTPropertyTree::HideEditor(QWidget *editor)
{
    try {
        editor->hide();
    } catch (...) {
    }
}

void TVTPropertyTree::CloseEditors()
{
    // Posting has to come before hiding, because PostEditorValue finds the open editor by its
    // being shown.
    PostEditorValue();
    // The keyboard stays in the tree instead of passing to the next control.
    if (viewport()->isAncestorOf(QApplication::focusWidget())) {
        TPostOnExitPause pause(*this);
        setFocus();
    }
    if (!m_edit)
        return;
    for (QWidget *editor : std::initializer_list<QWidget *>{m_edit, m_readOnly, m_measurement, m_combo, m_comboExtended,
                                                            m_extended, m_color})
        HideEditor(editor);
    // Clearing every link leaves no pointer to a row that may be deleted next, and EditorOnSubtree
    // then finds nothing for these rows.
    for (TEditorLink *link : {&m_edit->Link, &m_readOnly->Link, &m_measurement->Link, &m_combo->Link,
                              &m_comboExtended->Combo()->Link, &m_extended->Edit()->Link, &m_color->Edit()->Link})
        link->Open(nullptr, QString());
}

// Reloads the open editor from its row without posting, so text typed but not posted is replaced.
// Does nothing unless the shown editor belongs to the focused row.
void TVTPropertyTree::RefreshEditorText()
{
    const PVirtualNode node = FocusedNode();
    if (!node || !m_edit)
        return;
    const QString text = GetText(node, 1);
    const auto linked = [node](QWidget *editor, const TEditorLink &link) { return Shown(editor) && link.Node == node; };
    if (linked(m_edit, m_edit->Link)) {
        m_edit->Open(node, text);
    } else if (linked(m_measurement, m_measurement->Link)) {
        // The static text carries the plain number; text that is no number reads as 0. The link is
        // opened with the editor's own formatted text, so an untouched value later compares as
        // equal.
        m_measurement->SetValue(GetText(node, 1, ttStatic).toInt());
        m_measurement->Link.Open(node, m_measurement->text());
    } else if (linked(m_readOnly, m_readOnly->Link)) {
        m_readOnly->Open(node, text);
    } else if (linked(m_color, m_color->Edit()->Link)) {
        m_color->Edit()->Open(node, text);
        m_color->ReadSample();
    } else if (linked(m_combo, m_combo->Link)) {
        m_combo->Open(node, text);
    } else if (linked(m_extended, m_extended->Edit()->Link)) {
        m_extended->Edit()->Open(node, text);
    } else if (linked(m_comboExtended, m_comboExtended->Combo()->Link)) {
        m_comboExtended->Combo()->Open(node, text);
    }
}

void TVTPropertyTree::MoveFocus(bool down)
{
    // Posts before the focused row is read, since posting may refill the rows. At the first or
    // last row there is no next one, and the editor stays open.
    PostEditorValue();
    const PVirtualNode focused = FocusedNode();
    const PVirtualNode next = down ? GetNextVisible(focused) : GetPreviousVisible(focused);
    if (!next)
        return;
    CloseEditors();
    SetFocusedNode(next);
    SetSelected(next, true);
    scrollTo(IndexOf(next));
}

void TVTPropertyTree::FocusTopLevel(bool last)
{
    const PVirtualNode node = last ? GetLastChild(nullptr) : GetFirstChild(nullptr);
    if (!node)
        return;
    SetFocusedNode(node);
    SetSelected(node, true);
    scrollTo(IndexOf(node));
    FocusEditor();
}

void TVTPropertyTree::PageFromEditor(const QKeyEvent &event)
{
    // A fresh event goes to the tree synchronously, with key and modifiers but no text. Once the
    // tree has moved, the keyboard returns to whichever editor is then shown.
    QKeyEvent copy(QEvent::KeyPress, event.key(), event.modifiers());
    QApplication::sendEvent(this, &copy);
    FocusEditor();
}

void TVTPropertyTree::ShowEditorForNode(PVirtualNode node)
{
    const TValueDataType type = DataType(node);
    const QString staticText = GetText(node, 1, ttStatic);
    const QString text = GetText(node, 1);
    CloseEditors();
    // The previous editor is closed even when editors are switched off.
    if (!ShowEditors)
        return;
    MakeEditors();
    switch (type) {
    case vtColor:
        m_color->Edit()->Open(node, text);
        m_color->ReadSample();
        m_color->PlaceOverCell();
        m_color->show();
        break;
    case vtString:
    case vtNumeric:
        m_edit->Open(node, text);
        m_edit->PlaceOverCell();
        // The same edit serves string and numeric rows, so the filter is set at each opening;
        // otherwise a string row would inherit it from a numeric one.
        m_edit->NumericFilter = type == vtNumeric;
        m_edit->show();
        break;
    case vtCombo:
        m_combo->Open(node, text);
        m_combo->PlaceOverCell();
        m_combo->show();
        m_clickTimer.start();
        break;
    case vtExtended:
    case vtGrayExtended:
    case vtReadOnlyExtended: {
        TVTPropertyEdit *edit = m_extended->Edit();
        edit->Open(node, text);
        // One edit serves three types, so both properties are set each time: only vtExtended can
        // be typed in, and only vtGrayExtended has the grey background and leaves the timer alone.
        edit->setReadOnly(type != vtExtended);
        SetEditorColor(edit, type == vtGrayExtended ? clBtnFace : clWindow);
        m_extended->PlaceOverCell();
        m_extended->show();
        if (type != vtGrayExtended)
            m_clickTimer.start();
        break;
    }
    case vtComboExtended:
        m_comboExtended->Combo()->Open(node, text);
        m_comboExtended->PlaceOverCell();
        m_comboExtended->show();
        m_clickTimer.start();
        break;
    case vtMeasurement:
        m_measurement->SetValue(staticText.toInt());
        m_measurement->Link.Open(node, m_measurement->text());
        m_measurement->PlaceOverCell();
        m_measurement->show();
        break;
    case vtBlank:
        break;
    default:
        m_readOnly->Open(node, text);
        m_readOnly->PlaceOverCell();
        m_readOnly->show();
        break;
    }
}

// Hidden editors give no result and the first shown one decides; a shown read-only editor counts
// as unmodified. Measurements are compared as text here, so a respelled one counts as modified
// although PostEditorValue would not post it.
bool TVTPropertyTree::IsEditorModified() const
{
    if (!m_edit)
        return false;
    const auto modified = [](const QWidget *editor, const TEditorLink &link, const QString &text) {
        return Shown(editor) ? std::optional<bool>(text != link.StoredText) : std::nullopt;
    };
    for (const std::optional<bool> result :
         {modified(m_edit, m_edit->Link, m_edit->text()),
          modified(m_measurement, m_measurement->Link, m_measurement->text()),
          modified(m_extended, m_extended->Edit()->Link, m_extended->Edit()->text()),
          modified(m_color, m_color->Edit()->Link, m_color->Edit()->text()),
          modified(m_combo, m_combo->Link, m_combo->currentText()),
          modified(m_comboExtended, m_comboExtended->Combo()->Link, m_comboExtended->Combo()->currentText())})
        if (result)
            return *result;
    return false;
}

void TVTPropertyTree::Clear()
{
    // Has to come first: a pending value is posted to its row, which must still exist then.
    CloseEditors();
    TStringTree::Clear();
}

// Fills the list at the first drop-down and leaves a filled one alone. If the handler offers
// nothing, the next drop-down asks again.
void TVTPropertyTree::ComboDropDown(TVTPropertyCombo &combo)
{
    if (combo.count() != 0)
        return;
    const QString remembered = combo.currentText();
    QStringList values;
    if (OnGetComboValue)
        OnGetComboValue(combo.Link.Node, values);
    // Keeps the combo's own signals from reporting the refill as a choice.
    const QSignalBlocker blocker(&combo);
    combo.addItems(values);
    combo.setCurrentIndex(combo.findText(remembered, Qt::MatchExactly));
    // Filling and indexing overwrite the edit text, so it is restored last. Text "Foo" missing
    // from the list gives index -1, which clears the edit, and this line brings "Foo" back.
    combo.setEditText(remembered);
}

void TVTPropertyTree::EditorCtrlEnter(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is masked out, so Ctrl with the keypad's Enter works too. Ctrl+Shift+Return
    // leaves Shift in the comparison and is ignored.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || (modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier ||
        !m_edit)
        return;
    if (Shown(m_extended))
        m_extended->ButtonClick();
    else if (Shown(m_comboExtended))
        m_comboExtended->ButtonClick();
    else if (Shown(m_color))
        m_color->ButtonClick();
}

void TVTPropertyTree::ClickTimerTimer()
{
    m_clickTimer.stop();
}

TColor TVTPropertyTree::DefaultColor(PVirtualNode node) const
{
    TColor color = clWhite;
    if (OnGetDefaultColor)
        OnGetDefaultColor(node, color);
    return color;
}

TColor TVTPropertyTree::ReadColor(PVirtualNode node, const QString &hexText) const
{
    const QString hex = ColorNameToHex(hexText, UseHTMLColors);
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    // In base 16 Qt also accepts a "0x" prefix, so "0xFF" would parse as 255; the extra test
    // refuses it. Refused or unparsable text, empty included, gives the row's default colour.
    return ok && !hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? TColor(value) : DefaultColor(node);
}

// Lays the shown editors over their cells again after scrolling, resizing or toggling. Exceptions
// stop here because several callers are Qt event handlers, which must not throw.
void TVTPropertyTree::PlaceEditors()
{
    if (!m_edit)
        return;
    try {
        if (Shown(m_edit))
            m_edit->PlaceOverCell();
        if (Shown(m_measurement))
            m_measurement->PlaceOverCell();
        if (Shown(m_readOnly))
            m_readOnly->PlaceOverCell();
        if (Shown(m_combo))
            m_combo->PlaceOverCell();
        if (Shown(m_comboExtended))
            m_comboExtended->PlaceOverCell();
        if (Shown(m_extended))
            m_extended->PlaceOverCell();
        if (Shown(m_color))
            m_color->PlaceOverCell();
    } catch (...) {
    }
}

THitInfo TVTPropertyTree::GetHitTestInfoAt(const QPoint &position) const
{
    THitInfo info = TStringTree::GetHitTestInfoAt(position);
    if (!info.Node)
        return info;
    // The first 15 pixels of the name column count as the expand button at any depth. In a value
    // column starting at 150 and 100 wide, x from 234 to 249 counts as the check box, on a
    // selected row only.
    if (info.Column == 0 && position.x() - header()->sectionViewportPosition(0) < 15)
        info.Position = hiOnItemButton;
    else if (info.Column == 1 && Selected(info.Node) &&
             position.x() > header()->sectionViewportPosition(1) + header()->sectionSize(1) - 17)
        info.Position = hiOnItemCheckbox;
    return info;
}

void TVTPropertyTree::DoPaintText(QFont &font, QColor &textColor, PVirtualNode node, int column, TVSTTextType textType)
{
    if (textType == ttStatic) {
        font.setBold(false);
    } else if (OnIsNodeModified) {
        bool modified = false;
        OnIsNodeModified(*this, node, modified);
        font.setBold(modified);
    }
    TStringTree::DoPaintText(font, textColor, node, column, textType);
}

void TVTPropertyTree::DoAfterCellPaint(QPainter &painter, PVirtualNode node, int column, const QRect &cellRect)
{
    // The focused row is left out, as its colour is shown by the editor over the cell.
    if (column == 1 && node != FocusedNode() && OnGetDataType && DataType(node) == vtColor)
        PaintColorCell(painter, node, cellRect);
    painter.setPen(ToQColor(clBtnShadow));
    painter.drawLine(cellRect.bottomLeft(), cellRect.bottomRight());
    painter.drawLine(cellRect.topRight(), cellRect.bottomRight());
}

void TVTPropertyTree::PaintColorCell(QPainter &painter, PVirtualNode node, const QRect &cellRect)
{
    painter.fillRect(cellRect, ToQColor(clWindow));
    const QString text = GetText(node, 1);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(ReadColor(node, text.mid(1))));
    // For a cell 19 high at left 150 and top 0 the swatch spans x 154 to 167 and y 3 to 15. The
    // outline adds a pixel to the drawn size, hence the -1 below; the text area starts at 171.
    const QRect swatch(QPoint(cellRect.left() + 4, cellRect.top() + 3),
                       QPoint(cellRect.left() + cellRect.height() - 2, cellRect.bottom() - 3));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    QRect textRect = cellRect;
    textRect.setLeft(cellRect.left() + cellRect.height() + 2);
    // A text too long for the cell is shortened and then right-aligned only
    // in a right-aligned column; one that fits follows the column.
    const QFontMetrics metrics(painter.font());
    // Leaves a margin on both sides and never goes below 0 in a very narrow column.
    const int room = std::max(0, textRect.width() - 2 * TextMargin);
    Qt::Alignment alignment = ColumnAlignment(1);
    QString shown = text;
    if (metrics.horizontalAdvance(text) > room) {
        shown = metrics.elidedText(text, layoutDirection() == Qt::RightToLeft ? Qt::ElideLeft : Qt::ElideRight, room);
        alignment = alignment & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft;
    }
    painter.setPen(ToQColor(clWindowText));
    painter.drawText(textRect.adjusted(0, 0, -TextMargin, 0), Qt::AlignVCenter | alignment | Qt::TextSingleLine, shown);
}

void TVTPropertyTree::DoChange(PVirtualNode node)
{
    TStringTree::DoChange(node);
    if (!node || !Selected(node))
        return;
    PostEditorValue();
    ShowEditorForNode(node);
    // Tested after the editor change: closing an editor that had the keyboard hands it to the
    // tree, so the new editor receives it. A selection made while another control has the keyboard
    // does not take it away.
    if (hasFocus())
        FocusEditor();
}

void TVTPropertyTree::RefreshOnToggle(PVirtualNode node)
{
    if (!m_edit)
        return;
    for (TVTPropertyEdit *edit : {m_edit, m_readOnly}) {
        if (Shown(edit) && edit->Link.Node == node) {
            // The current text is passed in as the start value, so it stays if no handler changes
            // it.
            QString text = edit->text();
            if (OnGetText)
                OnGetText(node, 1, ttNormal, text);
            edit->Open(node, text);
        }
    }
    // Toggling moves the rows below, so an editor on one of them has to follow.
    PlaceEditors();
}

void TVTPropertyTree::DoExpanded(PVirtualNode node)
{
    TStringTree::DoExpanded(node);
    RefreshOnToggle(node);
}

void TVTPropertyTree::DoCollapsed(PVirtualNode node)
{
    TStringTree::DoCollapsed(node);
    RefreshOnToggle(node);
}

void TVTPropertyTree::DoColumnResize(int column)
{
    TStringTree::DoColumnResize(column);
    PlaceEditors();
}

// Climbs from each editor's row to the root, so the cost depends on depth and not on the size of
// the subtree. The row itself counts; links without a row are skipped.
bool TVTPropertyTree::EditorOnSubtree(PVirtualNode node) const
{
    if (!m_edit)
        return false;
    for (const TEditorLink *link : {&m_edit->Link, &m_readOnly->Link, &m_measurement->Link, &m_combo->Link,
                                    &m_comboExtended->Combo()->Link, &m_extended->Edit()->Link, &m_color->Edit()->Link})
        for (PVirtualNode row = link->Node; row; row = row->Parent)
            if (row == node)
                return true;
    return false;
}

void TVTPropertyTree::DoBeforeRemove(PVirtualNode node)
{
    // Removing a parent takes its children along, so an editor on any descendant is closed, and
    // its value posted, while its row still exists.
    if (EditorOnSubtree(node))
        CloseEditors();
}

void TVTPropertyTree::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        TStringTree::mousePressEvent(event);
        return;
    }
    {
        // The pause covers the posting and the base class's handling of the press, and ends with
        // this block before the new editor is opened.
        TPostOnExitPause pause(*this, false);
        if (IsEditorModified()) {
            SetPostOnExit(false);
            if (Shown(m_edit))
                m_edit->ApplyValue();
            else if (Shown(m_extended))
                m_extended->Edit()->ApplyValue();
            else if (Shown(m_color))
                m_color->Edit()->ApplyValue();
        }
        PostEditorValue();
        TStringTree::mousePressEvent(event);
    }
    // Tested after the base class has handled the press, so it sees the rows as they stand after a
    // toggle or a post.
    const THitInfo hit = GetHitTestInfoAt(event->position().toPoint());
    if (hit.Node && hit.Position == hiOnItemButton) {
        // A press on the button area selects the row explicitly, with the old selection removed
        // first, so that DoChange finds the pressed row focused and selected.
        SetSelected(FocusedNode(), false);
        SetFocusedNode(hit.Node);
        SetSelected(hit.Node, true);
    }
    // Called even if the focused row is unchanged, so pressing the same row opens its editor
    // again.
    DoChange(FocusedNode());
    FocusEditor();
}

void TVTPropertyTree::resizeEvent(QResizeEvent *event)
{
    TStringTree::resizeEvent(event);
    PlaceEditors();
}

void TVTPropertyTree::scrollContentsBy(int dx, int dy)
{
    // The base class has to scroll first; the editors are then placed by the cells' new positions.
    TStringTree::scrollContentsBy(dx, dy);
    PlaceEditors();
}

void TVTPropertyTree::updateGeometries()
{
    TStringTree::updateGeometries();
    PlaceEditors();
}

} // namespace qv
