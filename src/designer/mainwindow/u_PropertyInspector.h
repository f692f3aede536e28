#pragma once
// The main window's property inspector: the area that answers the
// inspector tree and the element list, and the rules it follows that need
// no widget: colour texts, names, the texts of hyperlink rows, the renamed
// rows of some elements, value types, combo lists and element-list entries.

#include "u_DesignerCore.h"
#include "u_ReportPropertyEditors.h"
#include "u_UndoJournal.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QDockWidget;
class QKeyEvent;
class QToolBar;
class QWidget;

namespace qv {

class TControl;
class TDeferredListCombo;
class TPostOnExitPause;
class TQVReport;
class TReportBand;
class TReportComponent;
class TReportSubReport;
class TSharedRegistry;
class TStretchHandle;
class TVTPropertyTree;
class TXMLAttribute;
class TXMLElement;
struct TPropertyRowData;

// The property of a report flag action: the Boolean report attribute it
// toggles.
inline constexpr const char *kReportFlagProperty = "qvReportFlag";

// The edit of one inspector row, from its first live change to its commit.
struct TInspectorEdit
{
    PVirtualNode Node = nullptr;
    QPointer<TQVReport> Report;
    // The row's text when the edit began.
    QString StartText;
    // The values of the elements, bands and report the edit may change.
    std::vector<TXmlSnapshot> Snapshots;
};

// A colour row's value as stored: trimmed, "#" in front; hexadecimal digits
// padded with "0" and cut to six, upper-cased; a colour name as its "#" and
// red, green, blue digits; anything else, and an empty text, black for the
// fore colour and white otherwise.
QString NormaliseColourText(const QString &text, bool foreColour);
// Whether a colour row takes the text: empty, or trimmed and without one
// leading "#" up to six hexadecimal digits or a colour name.
bool IsColourText(const QString &text);

// Whether the text can name a report item: not empty, and every character
// an ASCII letter, digit or "_", or a letter or decimal digit of any script.
bool IsValidItemName(const QString &name);

// The hyperlink row's text for the type and the four link texts.
QString HyperlinkSummary(const QString &type, const QString &anchorName, const QString &reference,
                         const QString &anchor, const QString &page);

// The name an attribute row shows for the selected element (none: the
// report or a band): `class` of an image reads "imageType", `forecolor`
// reads "fontColor", "lineColor" or "borderColor" by the element's kind.
QString InspectorRowName(const QString &attributeName, const TReportComponent *primary);
// The schema name behind a shown row name.
QString InspectorRowSchemaName(const QString &shownName);

// Whether an element row's name names an expression: it ends in
// "Expression", in any case.
bool EndsWithExpression(const QString &name);

// The value type of an element row (attribute none) or an attribute row.
TValueDataType InspectorValueDataType(const TXMLElement *element, const TXMLAttribute *attribute);

// The items of a combo row. `styles` and `fonts` are the formatting
// toolbar's style and font lists.
QStringList InspectorComboItems(const TXMLElement *element, const TXMLAttribute *attribute, const TQVReport *report,
                                const TReportComponent *primary, const QStringList &styles, const QStringList &fonts);

// The schema value a combo row's shown text stands for: the allowed value
// whose untranslated display name equals the text without regard to case
// (the text untranslated first), an image class by its two display names,
// else the text as typed.
QString ComboValueOfText(const TXMLAttribute *attribute, const QString &text, const TReportComponent *primary);

// The property inspector: its panel with the tree and the element list, its
// answers to the tree (its rows, the live change and the one undoable commit
// of an edit), the element list, the properties commands and the report
// flag toggles.
class TPropertyInspector : public TWindowArea
{
    Q_OBJECT

public:
    using TWindowArea::TWindowArea;

    // Makes the "Properties" panel under the parent with what it holds: its
    // toolbar, the element list with its label and the tree. The window
    // docks the panel and lays the three out in it.
    QDockWidget *CreatePanel(QWidget *parent);
    QDockWidget *Panel() const { return m_panel; }
    QToolBar *Toolbar() const { return m_toolbar; }
    // The element list with its label, on one row.
    QWidget *ElementRow() const { return m_elementRow; }
    TVTPropertyTree *PropertyTree() const { return m_tree; }
    TDeferredListCombo *ElementList() const { return m_elementList; }
    // Puts the tree into the shared registry, where the inspector's filling
    // finds it.
    void Publish(TSharedRegistry &registry) const;

    // Binds the inspector tree's events and the properties commands, and
    // follows the surface's selection and edits.
    void Connect();

    // What the other areas ask of the tree.
    // The edit under way, if any, is committed.
    void CommitEdit();
    // The edit under way is committed and the editors close; the keyboard
    // stays in the tree.
    void CloseEditors();
    // While it lives, an editor that loses the keyboard commits nothing.
    TPostOnExitPause PauseCommitOnExit();
    // The rows and the open editor show the values as they are now.
    void RefreshValues();
    // The tree is emptied.
    void ClearProperties();
    // The colour dialogs' custom colours, shared with the tree's colour rows
    // ("ColorA=BBGGRR" entries).
    QStringList CustomColors() const;
    void SetCustomColors(const QStringList &entries);

    // What the other areas ask of the element list.
    // The element list anew, its entry chosen as by FillElementList.
    void RefillElementList();
    // The object of the entry the list shows (the report, a band or an
    // element); none while it is empty.
    QObject *ListedEntry() const;
    bool IsElementList(const QObject *object) const;

    // The inspector row's name (column 0) or value text; empty on failure.
    QString PropertyRowText(PVirtualNode node, int column, TVSTTextType textType);
    // A group row's value: its changed rows by name and value while it or a
    // row above it is collapsed.
    QString GroupRowSummary(PVirtualNode node);
    // The inspector's live change: applied at once, without undo.
    void vstPropertiesSetValue(PVirtualNode node, const QString &value);
    // The report of the edit under way, whose live changes its commit
    // records or its cancel takes back; none between edits.
    TQVReport *EditedReport() const;
    // The inspector's commit: one "Update Property" group with every change
    // the edit made.
    void vstPropertiesPostData(PVirtualNode node, const QString &oldText, const QString &newText);
    void vstPropertiesExtendedButtonClick(PVirtualNode node, QString &value, bool &accept);
    // Validates the value of property `index` and applies it to the
    // component (none: the selection, else CurrentBand, else the report).
    bool ApplyPropertyByIndex(int index, const QString &value, TReportComponent *component,
                              const QString &attributeName);
    // Gives the elements the report style (none: their own formatting): the
    // toolbar's font attributes are emptied and the properties read again.
    // What it changes in their XML is recorded in the report's open group.
    void ApplyReportStyle(const QString &styleName, const std::vector<TReportComponent *> &targets);
    // Runs the change with the report's recording held back, then records
    // every value of the elements' XML it changed.
    void RecordedXmlChange(TQVReport *report, const std::vector<TReportComponent *> &elements,
                           const std::function<void()> &change);
    TReportComponent *PrimaryElement() const;

    // The element list anew: the report, each band and its elements; with
    // select the entry of the item (else the primary selection, else the
    // entry shown) is selected.
    void FillElementList(bool select, bool clearOnly, QObject *item);
    void ElementListClick();
    void ElementListEnter();
    // The item's entry becomes the list's current one, quietly.
    void SelectElementListEntry(const QObject *item);
    // The element's entry in the list and, unless skipFill or while files
    // handed over wait to open, the inspector filled for the handle's
    // selection, the band or the report.
    void ShowInInspector(TControl *element, TStretchHandle *handle, bool skipFill, TQVReport *report,
                         TReportBand *band);

    // The element properties dialog for the selection; without a sender and
    // with a current band, the band's XML editor.
    void ElementPropertiesExecute(bool fromSender);
    // The report's XML element editor; the control of focusItem (an
    // attribute or child element of it) takes the focus.
    void EditReportProperties(const void *focusItem = nullptr);
    // The checkable action has flipped its mark (its trigger does): the
    // report attribute it carries (kReportFlagProperty) follows in one
    // "Update Property" group. The page-break commands run it.
    void ToggleReportFlagAction(QAction *action);
    void SortPropertiesExecute(bool alphabetical);
    // The Edit Text key pressed in an editor of the inspector stays there
    // rather than opening another editor over the unfinished edit (the
    // shortcut override is accepted and true returned).
    bool KeepInspectorEditorKey(QObject *watched, QKeyEvent *event) const;

    // The dialogs of an element's hyperlink and a subreport's parameters;
    // until set they count as cancelled.
    std::function<bool(TReportComponent *element)> EditHyperlink;
    std::function<bool(TReportSubReport *subreport)> EditSubreportParameters;
    // Asked by an element's press (phase 0), move (1) and release (2).
    std::function<void(int phase, bool &allowed)> AllowElementMouseEvent;
    // The box that lists the active report's styles, which the style rows
    // offer; the report panels hand it over.
    const QComboBox *StyleBox = nullptr;
    // The look of the window's trees: property rows' height, the interface
    // font, no frame.
    static void SetupPropertyTree(TStringTree *tree);

Q_SIGNALS:
    // Return or Enter on the report's entry: its document window takes the
    // designer again.
    void reportEntryEntered();
    // The chart wizard runs for the selected chart.
    void chartWizardRequested();

protected:
    // Return or Enter in the element list goes to the listed item.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPropertyRowData *InspectorRow(PVirtualNode node) const;
    // The node's row when what it edits lies in the XML of the object the
    // inspector edits in the report (the primary selection, else
    // CurrentBand, else the report) and every selected element is that
    // report's; none otherwise: a row left from an object since gone or of
    // another report changes nothing.
    TPropertyRowData *EditableInspectorRow(PVirtualNode node, TQVReport *report) const;
    // Keeps the values the edit of the row may change, before its first
    // change; nothing when the edit of that row has begun already.
    void BeginInspectorEdit(PVirtualNode node, TQVReport *report);
    // Every kept value back, as before the edit.
    void RestoreInspectorEdit();
    void ApplyInspectorValue(PVirtualNode node, const QString &value, bool includeGeometry);
    void EditElementHyperlink(TReportComponent *element, TQVReport *report);
    bool ElementListKey(QKeyEvent &event);

    // Return on the selection: the keyboard goes to the focused row's
    // editor, where there is one.
    void FocusPropertyEditor();

    QDockWidget *m_panel = nullptr;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_elementRow = nullptr;
    TDeferredListCombo *m_elementList = nullptr;
    TVTPropertyTree *m_tree = nullptr;
    TInspectorEdit m_inspectorEdit;
    bool m_elementListClicking = false;
    // The entry the element list showed as an undo or redo began.
    QPointer<QObject> m_listedBeforeReplay;
    // The objects of the element list's rows, as last filled.
    std::vector<QPointer<QObject>> m_listedEntries;
};

} // namespace qv
