// The main window's property inspector: its panel, what it answers to the
// inspector tree's events (the rows' texts, value types and combo lists), the element
// list, the properties commands and the report flag toggles, and the rules
// without widgets behind them. The edit of a row is in u_InspectorRowEdit.cpp.

#include "u_PropertyInspector.h"

#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"
#include <QMainWindow>

#include "FormElementPropertiesDialog.h"
#include "FormHyperlinkDialog.h"
#include "FormSubReportParams.h"
#include "FormXMLElementEditor.h"
#include "Handles.h"
#include "u_ColorUtils.h"
#include "u_DTDParser.h"
#include "u_ElementList.h"
#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_FontUtils.h"
#include "u_FormattingToolbar.h"
#include "u_HandOverReceiver.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_PropertyEditing.h"
#include "u_PropertySync.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_Text.h"
#include "u_ToolbarParts.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolBar>

namespace qv {

namespace {

// Whether the list holds these objects, in this order.
// Whether the list shows these entries, as they were listed last; an entry
// gone since then never counts as listed.
bool ListsEntries(const QComboBox *list, const std::vector<QPointer<QObject>> &listed,
                  const std::vector<QObject *> &entries)
{
    // The sizes are compared first so that the element comparison cannot run past the end of
    // either list. A QPointer turns null when its object is destroyed, so a new object that
    // happens to get the old address is not taken for the one listed before.
    return size_t(list->count()) == entries.size() && listed.size() == entries.size() &&
           std::equal(listed.begin(), listed.end(), entries.begin(),
                      [](const QPointer<QObject> &shown, QObject *entry) { return shown.data() == entry; });
}

// The names whose value is a group of the report. InspectorValueDataType gives them a drop-down
// and InspectorComboItems fills it with the group names, both from this one list.
const QStringList kGroupReferenceAttributes = {QStringLiteral("evaluationGroup"), QStringLiteral("resetGroup"),
                                               QStringLiteral("printWhenGroupChanges")};

// A null element counts as no image, because qobject_cast passes null through.
bool IsImageElement(const TReportComponent *element)
{
    return qobject_cast<const TReportImage *>(element) != nullptr;
}

// An empty text is not hex here. IsColourText accepts the empty text by a test of its own.
bool IsHexText(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
}

// The untranslated display name of a schema name: its mapping's value, or
// the name itself.
QString UntranslatedDisplayName(const QString &name)
{
    // A mapping line has the form name=display name. Comparing the position of the equals sign
    // with the length of the name makes the whole name match: "image" is not found in a line that
    // starts with "imageType=". The first matching line decides, and the comparison respects case.
    for (const QString &line : SharedRegistry().DTDNameMappings) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals == name.size() && line.startsWith(name))
            return line.mid(equals + 1);
    }
    return name;
}

} // namespace

// ---------------------------------------------------------------------------
// Rules without widgets

bool EndsWithExpression(const QString &name)
{
    // The name is raised to capitals first, so that both "expression" and "imageExpression" count.
    return name.toUpper().endsWith(QLatin1String("EXPRESSION"));
}

namespace {

// A colour name's blue, green and red pairs; none for a text that names no
// colour.
QString ColourNameHex(const QString &name)
{
    // The answer of ColorNameToHex is used just when it is six hex digits and differs from the
    // name itself. A text that came back unchanged, such as one made of six hex digits, was not
    // translated and is no colour name.
    const QString bgr = name.isEmpty() ? QString() : ColorNameToHex(name, true);
    return bgr.size() == 6 && IsHexText(bgr) && bgr.compare(name, Qt::CaseInsensitive) != 0 ? bgr : QString();
}

} // namespace

// Accepts an empty text, up to six hex digits with or without the leading sign, and known colour
// names. "#FFF" passes, "1234567" does not, and neither does a text of blanks alone, since the
// test for emptiness looks at the untrimmed text.
bool IsColourText(const QString &text)
{
    QString value = text.trimmed();
    if (value.startsWith(QLatin1Char('#')))
        value.remove(0, 1);
    return text.isEmpty() || (IsHexText(value) && value.size() <= 6) || !ColourNameHex(value).isEmpty();
}

// Turns a typed colour into "#" and six capital hex digits, and never returns an empty text. It
// does not reject input, so a caller that wants to refuse a wrong text has to ask IsColourText
// first.
QString NormaliseColourText(const QString &text, bool foreColour)
{
    QString value = text.trimmed();
    if (value.startsWith(QLatin1Char('#')))
        value.remove(0, 1);
    // Digits are taken before names. Short values are filled with zeros on the right and long ones
    // cut: "F0" becomes "#F00000", "FFF" becomes "#FFF000" and "12345678" becomes "#123456". For
    // the names below, the pairs are put in reverse order, so "0000FF" becomes "#FF0000".
    if (IsHexText(value))
        return QLatin1Char('#') + value.leftJustified(6, QLatin1Char('0'), true).toUpper();
    // A colour name comes back as blue, green and red pairs.
    if (const QString bgr = ColourNameHex(value); !bgr.isEmpty())
        return QLatin1Char('#') + (bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.left(2)).toUpper();
    // Text that is neither digits nor a known name, the empty one included, becomes black for a
    // foreground and white for anything else.
    return foreColour ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF");
}

// A name needs at least one character and may hold letters, digits and underscores. There is no
// rule for the first character, so "1total" is valid, while "my total" fails because of its blank.
bool IsValidItemName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size();) {
        const char32_t code = CodePointAt(name, i);
        // The C function std::isalnum is defined for small character values only, so it is asked
        // for ASCII alone. Letters and digits of other scripts go through IsLetterOrDigit.
        const bool ascii = code < 128 && (std::isalnum(int(code)) || code == U'_');
        if (!ascii && !IsLetterOrDigit(code))
            return false;
        // A code point above 0xFFFF takes two units of the string. A step of one would land in the
        // middle of it and test half a character.
        i += code > 0xFFFF ? 2 : 1;
    }
    return true;
}

QString HyperlinkSummary(const QString &type, const QString &anchorName, const QString &reference,
                         const QString &anchor, const QString &page)
{
    const auto labelled = [](const char *label, const QString &text) -> QString {
        return TranslateText(QLatin1String(label)) + QLatin1Char(' ') + text;
    };
    // The type "None" still has something to tell when the element is itself an anchor: the
    // anchor's name is shown then, and the word for none otherwise.
    if (type == QLatin1String("None"))
        return anchorName.isEmpty() ? TranslateText(QStringLiteral("None")) : labelled("Anchor Name:", anchorName);
    if (type == QLatin1String("LocalAnchor"))
        return labelled("Local Anchor Link:", anchor);
    if (type == QLatin1String("LocalPage"))
        return labelled("Local Page Link:", page);
    if (type == QLatin1String("Reference"))
        return labelled("Remote URL:", reference);
    if (type == QLatin1String("RemoteAnchor"))
        return labelled("Remote Anchor:", reference + QLatin1Char('#') + anchor);
    // Whatever was not recognised above is treated as a page in another document. A reference
    // "a.pdf" with the page "3" reads "a.pdf#3" after the label.
    return labelled("Remote Page:", reference + QLatin1Char('#') + page);
}

// Gives an attribute the name its row shows for the selected element. InspectorRowSchemaName is
// the way back, so a name added here must be added there too. Without an element the schema's own
// name is kept.
QString InspectorRowName(const QString &attributeName, const TReportComponent *primary)
{
    if (!primary)
        return attributeName;
    if (attributeName == QLatin1String("class") && IsImageElement(primary))
        return QStringLiteral("imageType");
    if (attributeName == QLatin1String("forecolor")) {
        if (qobject_cast<const TReportStaticText *>(primary) || qobject_cast<const TReportTextField *>(primary))
            return QStringLiteral("fontColor");
        // The test for lines comes after the text elements, and each element that is neither is
        // given a border colour.
        if (qobject_cast<const TReportLine *>(primary))
            return QStringLiteral("lineColor");
        return QStringLiteral("borderColor");
    }
    return attributeName;
}

// No element is needed for this direction: the three colour names lead to the one attribute
// "forecolor". A name that was not renamed is returned as it is.
QString InspectorRowSchemaName(const QString &shownName)
{
    if (shownName == QLatin1String("imageType"))
        return QStringLiteral("class");
    if (shownName == QLatin1String("fontColor") || shownName == QLatin1String("lineColor") ||
        shownName == QLatin1String("borderColor"))
        return QStringLiteral("forecolor");
    return shownName;
}

// Chooses how a row's value is edited. A row without an attribute stands for an element and is
// judged by its name and text; the others are judged by their attribute. The tests run from the
// particular to the general and the first match decides, so their order matters.
TValueDataType InspectorValueDataType(const TXMLElement *element, const TXMLAttribute *attribute)
{
    if (element && !attribute) {
        const QString &name = element->Name;
        if (name == QLatin1String("text"))
            return vtExtended;
        // This name also ends in "Expression", so it has to be caught before the general test for
        // expressions.
        if (name == QLatin1String("chartExpression"))
            return vtGrayExtended;
        if (element->HasText && EndsWithExpression(name))
            return name == QLatin1String("textFieldExpression") || name == QLatin1String("imageExpression")
                       ? vtComboExtended
                       : vtExtended;
        if (element->HasText)
            return vtString;
        return name == QLatin1String("subreportParameter") ? vtGrayExtended : vtNone;
    }
    if (!attribute)
        return vtNone;
    const QString &name = attribute->Name();
    // These two come before the test for allowed values, so that "hyperlinkType" is not given a
    // plain drop-down even if the schema lists values for it.
    if (name == QLatin1String("hyperlinkType") || name == QLatin1String("border"))
        return vtReadOnlyExtended;
    if (!attribute->AllowedValues().isEmpty())
        return vtCombo;
    // The schema need not list values for these names. InspectorComboItems supplies entries for
    // the style, the PDF font and the group references from the report and the toolbars.
    if (name == QLatin1String("reportFont") || name == QLatin1String("style") || name == QLatin1String("pdfFontName") ||
        kGroupReferenceAttributes.contains(name))
        return vtCombo;
    if (name == QLatin1String("previewURL"))
        return vtExtended;
    // Any name that contains "color" in whatever case is a colour, such as "forecolor". An
    // attribute with allowed values has already become a drop-down by now.
    if (name.toUpper().contains(QLatin1String("COLOR")))
        return vtColor;
    if (SharedRegistry().MeasuredAttributes.contains(name))
        return vtMeasurement;
    return vtString;
}

// Builds the entries of a row's drop-down. A row without an attribute gets variable names for an
// expression, an attribute row gets the values it may take. The texts are those shown to the user;
// ComboValueOfText turns a chosen one back into the stored value.
QStringList InspectorComboItems(const TXMLElement *element, const TXMLAttribute *attribute, const TQVReport *report,
                                const TReportComponent *primary, const QStringList &styles, const QStringList &fonts)
{
    QStringList items;
    if (!attribute) {
        // Of the element rows just these two expressions have a list, and they need a report to
        // take it from.
        if (!element || !report ||
            (element->Name != QLatin1String("textFieldExpression") &&
             element->Name != QLatin1String("imageExpression")))
            return items;
        const TSharedRegistry &registry = SharedRegistry();
        // Adds the names of one kind of report element with their prefix, then the built-in names
        // with the same prefix. Elements without a name are passed over. A field named "total" is
        // listed as "query.total".
        const auto family = [&](int kind, const char *prefix, const QStringList &builtins) {
            const QString start = QLatin1String(prefix);
            for (int i = 0; i < report->ReportElementCount(kind); ++i)
                if (const TXMLAttribute *name =
                        FindElementAttribute(QStringLiteral("name"), report->GetReportElement(kind, i));
                    name && !name->Value.isEmpty())
                    items << start + name->Value;
            for (const QString &builtin : builtins)
                items << start + builtin;
        };
        family(rkField, "query.", registry.QueryVariables);
        family(rkVariable, "calc.", registry.BuiltinVariables);
        family(rkParameter, "param.", registry.ExtraVariableNames);
        return items;
    }
    const QString &name = attribute->Name();
    if (name == QLatin1String("style")) {
        items = styles;
    } else if (name == QLatin1String("pdfFontName")) {
        items = fonts;
    } else if (kGroupReferenceAttributes.contains(name)) {
        // Without a report the list stays empty here, and the blank entry added below is then the
        // only one.
        if (report)
            for (int i = 0; i < report->GroupCount(); ++i)
                items << report->GetGroup(i)->GetName();
    } else if (name == QLatin1String("class") && IsImageElement(primary)) {
        items << DtdNameToDisplayName(QStringLiteral("image.FileName"))
              << DtdNameToDisplayName(QStringLiteral("image.BLOB"));
    } else {
        for (const QString &allowed : attribute->AllowedValues())
            items << DtdNameToDisplayName(allowed);
    }
    // A blank entry goes on top when there is nothing else to choose, or when the attribute has no
    // default and the list does not begin with a blank already. The values "Left" and "Right" with
    // the default "Left" get no blank; without a default the list reads blank, "Left", "Right".
    if (items.isEmpty() || (!items.first().isEmpty() && attribute->DefaultValue().isEmpty()))
        items.prepend(QString());
    return items;
}

// Turns the shown text of a drop-down back into the value the attribute stores. Text that matches
// no entry is returned unchanged, so typed values pass through, and so does the text of a row
// without an attribute.
QString ComboValueOfText(const TXMLAttribute *attribute, const QString &text, const TReportComponent *primary)
{
    if (!attribute)
        return text;
    const QString untranslated = UntranslateText(text);
    if (attribute->Name() == QLatin1String("class") && IsImageElement(primary)) {
        // An image's class is shown by a friendly name but stored as a Java class. The text may
        // match in either of two ways: after translation back to the untranslated display name, or
        // directly against the translated one. Both comparisons ignore case.
        for (const auto &[schema, javaClass] :
             {std::pair{"image.FileName", "java.lang.String"}, std::pair{"image.BLOB", "java.io.InputStream"}})
            if (UntranslatedDisplayName(QLatin1String(schema)).compare(untranslated, Qt::CaseInsensitive) == 0 ||
                DtdNameToDisplayName(QLatin1String(schema)).compare(text, Qt::CaseInsensitive) == 0)
                return QLatin1String(javaClass);
        return text;
    }
    // Allowed values are compared by their untranslated display names, which makes the stored
    // value independent of the language of the interface.
    for (const QString &allowed : attribute->AllowedValues())
        if (UntranslatedDisplayName(allowed).compare(untranslated, Qt::CaseInsensitive) == 0)
            return allowed;
    return text;
}

// ---------------------------------------------------------------------------
// The panel

QDockWidget *TPropertyInspector::CreatePanel(QWidget *parent)
{
    // The panel comes first because the other widgets are created inside it and are owned by it
    // through Qt's parent relation. The actions of the toolbar must exist by now, and Connect and
    // Publish may run just after this method, as they use the tree and the list made here.
    m_panel = MakePanel(parent, "dpProperties", "Properties");
    m_toolbar = MakePanelToolbar(m_panel, "tbPropertiesInspector", "Properties Inspector");
    m_toolbar->addAction(Core().Action(CommandName::acPropertiesAlphabetical));
    m_toolbar->addAction(Core().Action(CommandName::acPropertiesGrouped));
    m_elementRow = new QWidget(m_panel);
    auto *elementLayout = new QHBoxLayout(m_elementRow);
    elementLayout->setContentsMargins(0, 0, 0, 0);
    elementLayout->setSpacing(0);
    auto *elementLabel = Named(new QLabel(QStringLiteral(" Elements: "), m_elementRow), "lblPropertyItems");
    m_elementList = Named(new TDeferredListCombo(m_elementRow), "cbPropertyItems");
    m_elementList->setToolTip(QStringLiteral("Available Report Elements"));
    m_elementList->setAccessibleName(m_elementList->toolTip());
    // The list stays disabled until FillElementList has put an entry into it.
    m_elementList->setEnabled(false);
    elementLabel->setBuddy(m_elementList);
    elementLayout->addWidget(elementLabel);
    elementLayout->addWidget(m_elementList, 1);
    m_tree = Named(new TVTPropertyTree(m_panel), "vstProperties");
    m_tree->setAccessibleName(m_panel->windowTitle());
    m_tree->UseHTMLColors = true;
    return m_panel;
}

void TPropertyInspector::Publish(TSharedRegistry &registry) const
{
    registry.PropertyTree = m_tree;
}

// ---------------------------------------------------------------------------
// Binding

void TPropertyInspector::Connect()
{
    TVTPropertyTree *tree = m_tree;
    SetupPropertyTree(tree);
    // The tree asks for texts while it works, for instance to paint. An exception from a row's
    // text is caught here, so that one bad row gives an empty cell instead of breaking off the
    // tree's own code.
    tree->OnGetText = [this](PVirtualNode node, int column, TVSTTextType textType, QString &text) {
        try {
            text = PropertyRowText(node, column, textType);
        } catch (const std::exception &) {
            text.clear();
        }
    };
    tree->OnGetDataType = [this](PVirtualNode node, TValueDataType &type) {
        try {
            const TPropertyRowData *row = InspectorRow(node);
            type = row ? InspectorValueDataType(row->Element, row->Attribute) : vtNone;
        } catch (const std::exception &) {
            type = vtNone;
        }
    };
    tree->OnGetComboValue = [this](PVirtualNode node, QStringList &values) {
        const TPropertyRowData *row = InspectorRow(node);
        if (!row)
            return;
        QStringList styles, fonts;
        // The style box may be missing, which is why the loop's condition tests it before asking
        // for the count. The styles are then passed as plain texts, so that InspectorComboItems
        // needs no widget.
        for (int i = 0; StyleBox && i < StyleBox->count(); ++i)
            styles << StyleBox->itemText(i);
        // The fonts the formatting toolbar offers.
        if (const QComboBox *names = SharedRegistry().FontNameCombo)
            for (int i = 0; i < names->count(); ++i)
                fonts << names->itemText(i);
        values = InspectorComboItems(row->Element, row->Attribute, Core().ActiveDocumentReport(), PrimaryElement(),
                                     styles, fonts);
    };
    tree->OnSetValue = [this](PVirtualNode node, const QString &value) { vstPropertiesSetValue(node, value); };
    tree->OnPostData = [this](PVirtualNode node, const QString &oldText, const QString &newText) {
        vstPropertiesPostData(node, oldText, newText);
    };
    tree->OnExtendedButtonClick = [this](PVirtualNode node, QString &value, bool &accept) {
        vstPropertiesExtendedButtonClick(node, value, accept);
    };
    tree->OnEnterKeypress = [this](TVTPropertyTree &) {
        if (Areas().Surface->shReport->HasChildren())
            Areas().Surface->shReport->setFocus();
    };
    tree->OnIsNodeModified = [this](TVTPropertyTree &, PVirtualNode node, bool &modified) {
        const TPropertyRowData *row = InspectorRow(node);
        if (!row)
            return;
        // Group rows count as modified at any time, element rows when they hold text, and
        // attribute rows when their value differs from the schema's default. GroupRowSummary
        // leaves out attributes by the same comparison with the default.
        if (row->GroupIndex != -1)
            modified = true;
        else if (row->Element && !row->Attribute)
            modified = row->Element->HasText && !row->Element->Text.isEmpty();
        else if (row->Attribute)
            modified = row->Attribute->Value != row->Attribute->DefaultValue();
    };
    tree->OnGetDefaultColor = [this](PVirtualNode node, TColor &color) {
        const TPropertyRowData *row = InspectorRow(node);
        // Black for the foreground colour and white for every other row are the same two colours
        // that NormaliseColourText falls back to.
        color = row && row->Attribute && row->Attribute->Name() == QLatin1String("forecolor") ? clBlack : clWhite;
    };
    // The fill works out each row's sort key once, before it sorts.
    tree->OnCompareNodes = [this](PVirtualNode first, PVirtualNode second, int, int &result) {
        result = ComparePropertyRows(InspectorRow(first), InspectorRow(second));
    };
    // The value cell of a top-level group row takes the name column's
    // colour; in grouped mode every other row's name cell is window-coloured,
    // so that only the groups stand out.
    tree->OnBeforeCellPaint = [this](PVirtualNode node, int column, QColor &background) {
        const TPropertyRowData *row = InspectorRow(node);
        const bool topGroup = row && row->GroupIndex != -1 && m_tree->GetNodeLevel(node) == 0;
        if (topGroup && column == 1)
            background = ToQColor(clBtnFace);
        else if (!topGroup && column == 0 && !PropertiesAlphabetical)
            background = ToQColor(clWindow);
    };
    // Stores whether a group is open, under the group's label. Changes that happen while the tree
    // is being filled are left out, so that a fill does not overwrite the remembered state.
    // Ordinary rows and the unknown group have a negative index and are not remembered.
    const auto remember = [this](PVirtualNode node, bool expanded) {
        const TPropertyRowData *row = InspectorRow(node);
        if (!PropertyTreeFilling && row && row->GroupIndex >= 0)
            SetTreeExpandedState(m_tree, GroupLabel(row->GroupIndex), expanded);
    };
    tree->OnExpanded = [remember](PVirtualNode node) { remember(node, true); };
    // A collapsing group ends the edit in progress, so that a value typed
    // under it is recorded before its row goes out of sight. The commit may
    // fill the tree again, which then keeps the group collapsed.
    tree->OnCollapsed = [this, remember](PVirtualNode node) {
        // The state is stored before the commit. The commit may rebuild the tree, after which this
        // node can no longer be read.
        remember(node, false);
        m_tree->PostEditorValue();
    };

    TSurfaceEditing *surface = Areas().Surface;
    // An edit on the surface first takes over what is still being typed in the inspector, so that
    // the typed value is not lost. When the edit ends, the editors are closed without that commit.
    connect(surface, &TSurfaceEditing::editStarting, this, [this] { CommitEdit(); });
    connect(surface, &TSurfaceEditing::editEnding, this, [this] { CloseEditors(); });
    connect(surface, &TSurfaceEditing::valuesChanged, this, [this] { RefreshValues(); });
    connect(surface, &TSurfaceEditing::elementListOutdated, this, [this] { RefillElementList(); });
    connect(surface, &TSurfaceEditing::selectionDeleted, this, [this] { ClearProperties(); });
    connect(surface, &TSurfaceEditing::enterPressed, this, [this] { FocusPropertyEditor(); });
    connect(surface, &TSurfaceEditing::selectionChanged, this,
            [this](TControl *shown, TStretchHandle *handle, TQVReport *report, TReportBand *band) {
                ShowInInspector(shown, handle, false, report, band);
            });
    // The tree is not redrawn while the replay changes its rows.
    connect(surface, &TSurfaceEditing::replayStarting, this, [this] {
        // The matching EndUpdate is called on replayFinished. Each start of a replay therefore
        // needs its finish, or the tree stays frozen.
        m_tree->BeginUpdate();
        // The entry is noted before the replay because the list is filled again during it. That
        // fill selects the item the replay names; afterwards the noted entry is selected again if
        // the list still holds it, and otherwise the replay's item stays selected.
        m_listedBeforeReplay = ListedEntry();
    });
    connect(surface, &TSurfaceEditing::replayFinished, this, [this] { m_tree->EndUpdate(); });
    connect(surface, &TSurfaceEditing::elementListReplayed, this, [this](QObject *item) {
        FillElementList(true, false, item);
        SelectElementListEntry(m_listedBeforeReplay);
    });
    AllowElementMouseEvent = [this](int phase, bool &allowed) {
        // Phase 1 is let through with any tool; the other phases need the selection tool to be
        // checked.
        allowed = phase == 1 || Core().Action(CommandName::acToolSelection)->isChecked();
    };
    EditHyperlink = [](TReportComponent *element) {
        TXMLElement *xml = element->Element();
        const auto text = [xml](const char *name) { return FindElementByName(QLatin1String(name), xml); };
        // The namespace is written out because the plain name means the handler being assigned
        // here, not the dialog function. The page text goes before the anchor text in this call,
        // whereas HyperlinkSummary takes the anchor first.
        return qv::EditHyperlink(FindElementAttribute(QStringLiteral("hyperlinkType"), xml),
                                 text("anchorNameExpression"), text("hyperlinkReferenceExpression"),
                                 text("hyperlinkPageExpression"), text("hyperlinkAnchorExpression"));
    };
    EditSubreportParameters = [](TReportSubReport *subreport) {
        return qv::EditSubreportParameters(FindOwnerReport(subreport), &subreport->Parameters);
    };

    m_elementList->SetListSetup([](QComboBox &list) { list.setItemDelegate(NewElementListDelegate(&list)); });
    // The filter lets this class paint the closed box itself and answer the Enter key on it; both
    // happen in eventFilter.
    m_elementList->installEventFilter(this);
    // Qt sends activated just for a choice made by the user. Setting the current index from code,
    // as FillElementList does, therefore does not run ElementListClick.
    connect(m_elementList, &QComboBox::activated, this, Guarded(this, [this] { ElementListClick(); }));
    connect(Core().Action(CommandName::acPropertiesAlphabetical), &QAction::triggered, this,
            Guarded(this, [this] { SortPropertiesExecute(true); }));
    connect(Core().Action(CommandName::acPropertiesGrouped), &QAction::triggered, this,
            Guarded(this, [this] { SortPropertiesExecute(false); }));
    connect(Core().Action(CommandName::acElementProperties), &QAction::triggered, this,
            Guarded(this, [this] { ElementPropertiesExecute(true); }));
    connect(Core().Action(CommandName::acBandProperties), &QAction::triggered, this,
            Guarded(this, [this] { ElementPropertiesExecute(false); }));
    connect(Core().Action(CommandName::acReportProperties), &QAction::triggered, this,
            Guarded(this, [this] { EditReportProperties(); }));
    // Each action carries the name of its report attribute as a property. ToggleReportFlagAction
    // and EditReportProperties read it back from there, so one handler serves both flags.
    for (const auto &[name, attribute] : {std::pair{CommandName::acPageBreakHeader, "isTitleNewPage"},
                                          std::pair{CommandName::acPageBreakFooter, "isSummaryNewPage"}}) {
        QAction *action = Core().Action(QLatin1String(name));
        action->setProperty(kReportFlagProperty, QLatin1String(attribute));
        Core().ConnectCommand(action, [this, action] { ToggleReportFlagAction(action); })->setEnabled(true);
    }
}

void TPropertyInspector::SetupPropertyTree(TStringTree *tree)
{
    if (!tree)
        return;
    tree->SetDefaultNodeHeight(PropertyRowHeight());
    QFont font = tree->font();
    SetUIFont(font, false);
    tree->setFont(font);
    tree->setFrameShape(QFrame::NoFrame);
}

TPropertyRowData *TPropertyInspector::InspectorRow(PVirtualNode node) const
{
    return m_tree->GetNodeData<TPropertyRowData>(node);
}

// ---------------------------------------------------------------------------
// What the other areas ask of the tree

void TPropertyInspector::CommitEdit()
{
    m_tree->PostEditorValue();
}

void TPropertyInspector::CloseEditors()
{
    m_tree->CloseEditors();
}

TPostOnExitPause TPropertyInspector::PauseCommitOnExit()
{
    return TPostOnExitPause(*m_tree);
}

void TPropertyInspector::RefreshValues()
{
    // The rows keep no text of their own: repainting makes the tree ask OnGetText again. An open
    // editor has its own copy of the text and must be refreshed separately.
    m_tree->viewport()->update();
    m_tree->RefreshEditorText();
}

void TPropertyInspector::ClearProperties()
{
    m_tree->Clear();
}

QStringList TPropertyInspector::CustomColors() const
{
    return m_tree->CustomColors;
}

void TPropertyInspector::SetCustomColors(const QStringList &entries)
{
    m_tree->CustomColors = entries;
}

void TPropertyInspector::FocusPropertyEditor()
{
    try {
        m_tree->setFocus();
        m_tree->FocusEditor();
    } catch (const Exception &) {
        // The inspector may have no row to edit.
    }
}

TReportComponent *TPropertyInspector::PrimaryElement() const
{
    // The first selected element stands for the whole selection wherever a row's name or value
    // type depends on the element. The result is null when nothing is selected or when the first
    // child is no report component.
    return Areas().Surface->shReport && Areas().Surface->shReport->HasChildren()
               ? dynamic_cast<TReportComponent *>(Areas().Surface->shReport->GetChild(0))
               : nullptr;
}

// ---------------------------------------------------------------------------
// Texts of rows

QString TPropertyInspector::PropertyRowText(PVirtualNode node, int column, TVSTTextType textType)
{
    const TPropertyRowData *row = InspectorRow(node);
    if (!row)
        return QString();
    // An index of -1 marks an ordinary row; any other value marks a group. A lower negative number
    // is a group without a known label, and a number past the end of the labels gives an empty
    // text.
    if (row->GroupIndex != -1) {
        if (column == 0)
            return row->GroupIndex < 0                       ? TranslateText(QStringLiteral("Unknown Grouping"))
                   : row->GroupIndex < GroupingLabels.size() ? TranslateText(GroupingLabels.at(row->GroupIndex))
                                                             : QString();
        return GroupRowSummary(node);
    }
    TReportComponent *primary = PrimaryElement();
    if (row->Element && !row->Attribute) {
        if (column == 0)
            return row->Element->Name;
        if (row->Element->Name == QLatin1String("chartExpression"))
            return TranslateText(QStringLiteral("Chart Wizard"));
        return row->Element->HasText ? row->Element->Text : QString();
    }
    const TXMLAttribute *attribute = row->Attribute;
    if (!attribute)
        return QString();
    if (column == 0)
        return QualifiedRowName(row, InspectorRowName(attribute->Name(), primary));
    QString text;
    // The row's own attribute holds just the kind of link. The address, anchor and page are in
    // child elements of the selected element, and a missing child counts as empty text.
    if (attribute->Name() == QLatin1String("hyperlinkType") && primary) {
        const auto linkText = [primary](const char *name) {
            const TXMLElement *child = FindElementByName(QLatin1String(name), primary->Element());
            return child ? child->Text : QString();
        };
        text = HyperlinkSummary(attribute->Value, linkText("anchorNameExpression"),
                                linkText("hyperlinkReferenceExpression"), linkText("hyperlinkAnchorExpression"),
                                linkText("hyperlinkPageExpression"));
    } else if (attribute->Name() == QLatin1String("border") && primary) {
        return QString();
    } else if (textType == ttNormal && SharedRegistry().MeasuredAttributes.contains(attribute->Name())) {
        // Measurements are stored as whole numbers and shown in the unit chosen by the user. A
        // value that is no number, the empty one included, is read as 0. For static text the
        // stored number is kept.
        text = FormatMeasurement(GlobalMeasurementUnit, attribute->Value.toInt());
    } else {
        text = attribute->Value;
    }
    // The stored Java class becomes the schema name whose display name the drop-down offers. This
    // is the reverse of what ComboValueOfText does, so the two pairs of names have to agree.
    if (attribute->Name() == QLatin1String("class") && IsImageElement(primary)) {
        if (text == QLatin1String("java.lang.String"))
            text = QStringLiteral("image.FileName");
        else if (text == QLatin1String("java.io.InputStream"))
            text = QStringLiteral("image.BLOB");
    }
    // Style names are names given in the report, not words of the schema, so they are shown as
    // they are. Static text is returned without its display name too.
    if (textType == ttStatic || attribute->Name() == QLatin1String("style") || text.isEmpty())
        return text;
    return DtdNameToDisplayName(text);
}

QString TPropertyInspector::GroupRowSummary(PVirtualNode node)
{
    bool expanded = true;
    // A summary is wanted when the group or any group above it is collapsed. The groups above
    // matter because PropertyRowText comes back here for a nested group: inside a collapsed parent
    // that group may itself be marked as expanded, yet its values still belong in the parent's
    // summary. The walk ends at the invisible root, whose level is below 0.
    for (PVirtualNode up = node; up && m_tree->GetNodeLevel(up) >= 0; up = up->Parent)
        expanded = expanded && m_tree->Expanded(up);
    if (expanded)
        return QString();
    QStringList parts;
    const QString trueName = DtdNameToDisplayName(QStringLiteral("true"));
    for (PVirtualNode child = m_tree->GetFirstChild(node); child; child = m_tree->GetNextSibling(child)) {
        const TPropertyRowData *row = InspectorRow(child);
        // Values equal to the default are left out, so the summary lists what was changed.
        if (!row || (row->Attribute && row->Attribute->Value == row->Attribute->DefaultValue()))
            continue;
        QString value;
        // If a row's text fails, its value stays empty and the row is skipped by the next test;
        // the rest of the summary is still built.
        try {
            value = PropertyRowText(child, 1, ttNormal);
        } catch (const std::exception &) {
        }
        if (value.isEmpty())
            continue;
        const QString name = QualifiedRowName(row, DtdNameToDisplayName(row->Attribute ? row->Attribute->Name()
                                                                        : row->Element ? row->Element->Name
                                                                                       : QString()));
        // An attribute that is true appears by its name alone, any other as name and value. A bold
        // text of size 12 reads like "Bold, Size:12", with the names taken from the display names.
        parts << (row->Attribute && value == trueName ? name : name + QLatin1Char(':') + value);
    }
    return parts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------
// The element list

void TPropertyInspector::RefillElementList()
{
    FillElementList(true, false, nullptr);
}

QObject *TPropertyInspector::ListedEntry() const
{
    return m_elementList ? m_elementList->currentData().value<QObject *>() : nullptr;
}

bool TPropertyInspector::IsElementList(const QObject *object) const
{
    // The first test keeps a null object from matching a list that has not been made yet.
    return object && object == m_elementList;
}

// Rebuilds or refreshes the list and chooses its current entry. The parameter select picks an
// entry other than the first, clearOnly empties the list, and item names the entry to pick;
// without it the first selected element is taken, or else the entry shown now.
void TPropertyInspector::FillElementList(bool select, bool clearOnly, QObject *item)
{
    TDeferredListCombo *list = m_elementList;
    // Nothing is changed while the list is held or dropped down, so that the entries do not move
    // under the user's pointer.
    if (State().ElementListHeld || list->ListDroppedDown())
        return;
    QObject *selectItem = nullptr;
    if (!clearOnly) {
        // The entry to select is worked out before the list is cleared, since the last resort is
        // the entry that is current now.
        selectItem = item ? item : PrimaryElement();
        if (!selectItem)
            selectItem = list->currentData().value<QObject *>();
    }
    // Clearing the list and setting the index would send signals as though the current entry had
    // changed.
    const QSignalBlocker blocker(list);
    std::vector<QObject *> entries;
    TQVReport *report = Core().ActiveDocumentReport();
    // The report comes first, then each band followed by its own elements. The position in this
    // vector is the row in the list, and the selection at the end depends on that.
    if (!clearOnly && report) {
        entries.push_back(report);
        for (int i = 0; i < report->BandCount(); ++i) {
            TReportBand *band = report->GetBand(i);
            entries.push_back(band);
            for (TReportComponent *element : band->Elements())
                entries.push_back(element);
        }
    }
    // The same entries show their objects as they are now; others replace
    // them.
    if (ListsEntries(list, m_listedEntries, entries)) {
        list->update();
    } else {
        list->clear();
        m_listedEntries.assign(entries.begin(), entries.end());
        QList<QStandardItem *> items;
        items.reserve(qsizetype(entries.size()));
        for (QObject *entry : entries)
            items << NewElementListItem(entry);
        // The combo box's own model takes the entries in one insertion.
        static_cast<QStandardItemModel *>(list->model())->invisibleRootItem()->appendRows(items);
    }
    list->setEnabled(list->count() > 0);
    if (list->count() == 0)
        return;
    // The list's rows are the entries: the item is found among them, not by
    // asking the list's model for every row.
    const auto found = select ? std::find(entries.begin(), entries.end(), selectItem) : entries.end();
    // An object that is not among the entries, or a call without select, leads to row 0, the
    // report itself. The list is known to have entries here.
    list->setCurrentIndex(found == entries.end() ? 0 : int(found - entries.begin()));
}

void TPropertyInspector::ElementListClick()
{
    // Filling the tree and changing the selection can lead back to this method; the flag ends such
    // a nested call at once. The scope guard clears it on each way out, the early return and an
    // exception included.
    if (m_elementListClicking)
        return;
    m_elementListClicking = true;
    const auto done = qScopeGuard([this] { m_elementListClicking = false; });
    QObject *item = ListedEntry();
    TQVReport *report = Core().ActiveDocumentReport();
    if (!item || !report)
        return;
    // The chosen element replaces the selection, and it is attached before the fill because the
    // tree is filled from the selection. An entry that is neither an element nor a band is taken
    // to be the report.
    if (auto *element = dynamic_cast<TReportComponent *>(item)) {
        Areas().Surface->shReport->DetachAll();
        Areas().Surface->shReport->Attach(element);
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, report);
    } else if (auto *band = dynamic_cast<TReportBand *>(item)) {
        Areas().Surface->shReport->DetachAll();
        // The band reaches the fill as an argument. CurrentBand stays null until the tree is
        // filled, so code that the fill runs finds no current band, and it is set right after.
        Areas().Surface->CurrentBand = nullptr;
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, band, report);
        Areas().Surface->CurrentBand = band;
    } else {
        Areas().Surface->shReport->DetachAll();
        Areas().Surface->CurrentBand = nullptr;
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, report);
    }
}

// Enter moves on from the list to the object it shows. For an element the surface takes the focus,
// for a band a release of the left button on it is imitated, and for the report a signal is sent
// so that another part can respond.
void TPropertyInspector::ElementListEnter()
{
    QObject *item = ListedEntry();
    if (!item)
        return;
    if (dynamic_cast<TReportComponent *>(item)) {
        if (Areas().Surface->shReport->HasChildren())
            Areas().Surface->shReport->setFocus();
    } else if (dynamic_cast<TReportBand *>(item)) {
        if (Areas().Surface->CurrentBand)
            Areas().Surface->BandMouseUp(Areas().Surface->CurrentBand, mbLeft, {}, 0, 8);
    } else {
        Q_EMIT reportEntryEntered();
    }
}

bool TPropertyInspector::ElementListKey(QKeyEvent &event)
{
    // Just a plain Return or Enter with a current entry is used up here. Any other key gives false
    // and is left to the box.
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || event.modifiers() != Qt::NoModifier ||
        m_elementList->currentIndex() < 0)
        return false;
    ElementListEnter();
    return true;
}

bool TPropertyInspector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_elementList)
        return false;
    // Returning true keeps the box's own painting from running, so PaintElementListBox must draw
    // all of it.
    if (event->type() == QEvent::Paint) {
        PaintElementListBox(*m_elementList);
        return true;
    }
    return event->type() == QEvent::KeyPress && ElementListKey(*static_cast<QKeyEvent *>(event));
}

void TPropertyInspector::SelectElementListEntry(const QObject *item)
{
    // The choice is made without signals, so nothing reacts as if it had changed. If the item is
    // not in the list, the current entry stays.
    const QSignalBlocker blocker(m_elementList);
    for (int i = 0; i < m_elementList->count(); ++i)
        if (m_elementList->itemData(i).value<QObject *>() == item) {
            m_elementList->setCurrentIndex(i);
            break;
        }
}

void TPropertyInspector::ShowInInspector(TControl *element, TStretchHandle *handle, bool skipFill, TQVReport *report,
                                         TReportBand *band)
{
    // The list follows the selection even when the tree is not filled. The fill is left out on
    // request, and also while files handed over to this window are still waiting to be dealt with.
    SelectElementListEntry(element);
    const auto *receiver = Core().Window()->findChild<THandOverReceiver *>();
    if (skipFill || (receiver && !receiver->PendingHandOverFiles().isEmpty()))
        return;
    PropertyEditing().FillPropertyTree(handle, band, report);
}

// ---------------------------------------------------------------------------
// Commands

void TPropertyInspector::SortPropertiesExecute(bool alphabetical)
{
    // The two marks are set as a pair, so that exactly one of them is on even when the active
    // command was chosen again.
    Core().Action(CommandName::acPropertiesAlphabetical)->setChecked(alphabetical);
    Core().Action(CommandName::acPropertiesGrouped)->setChecked(!alphabetical);
    PropertiesAlphabetical = alphabetical;
    m_tree->Clear();
    TQVReport *report = Core().ActiveDocumentReport();
    // The tree is filled again for whatever it stood for: the selected elements first, then the
    // report if the list shows it, and otherwise the current band.
    if (Areas().Surface->shReport->HasChildren())
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, report);
    else if (ListedEntry() == report)
        PropertyEditing().FillPropertyTree(nullptr, nullptr, report);
    else
        PropertyEditing().FillPropertyTree(nullptr, Areas().Surface->CurrentBand, report);
}

void TPropertyInspector::ElementPropertiesExecute(bool fromSender)
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    // The band is edited just when the band command was used and there is a current band. Without
    // one, that command edits the selected elements like the other command, and does nothing if
    // none is selected.
    if (fromSender || !Areas().Surface->CurrentBand) {
        if (Areas().Surface->shReport->HasChildren())
            EditSelectedElements();
    } else {
        ShowXMLElementEditor(-1, -1, Areas().Surface->CurrentBand->Element(), nullptr,
                             QStringLiteral(": ") + Areas().Surface->CurrentBand->BandCaption(), nullptr, nullptr,
                             false, report, 0);
    }
    RefreshUndoState(report);
    Areas().Surface->shReport->ReAttachAll();
    m_tree->viewport()->update();
    if (TReportComponent *primary = PrimaryElement()) {
        // The toolbar is brought in line with the element's style, which may have been changed in
        // the dialog. The attribute holds just a name, so the style element is looked up among the
        // report's styles. The loop's condition covers an element without a style attribute.
        const TXMLAttribute *style = FindElementAttribute(
            QStringLiteral("style"), FindElementByName(QStringLiteral("reportElement"), primary->Element()));
        for (int i = 0; style && i < report->ReportElementCount(rkStyle); ++i) {
            TXMLElement *candidate = report->GetReportElement(rkStyle, i);
            const TXMLAttribute *name = FindElementAttribute(QStringLiteral("name"), candidate);
            if (name && name->Value == style->Value)
                ApplyStyleToFormattingToolbar(candidate);
        }
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, report);
        EnableFormattingActions(primary);
    }
    report->update();
}

void TPropertyInspector::EditReportProperties(const void *focusItem)
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    // The orientation is read once before the dialog and once after it, to learn whether it was
    // changed.
    const auto orientationOf = [report] {
        const TXMLAttribute *orientation = FindElementAttribute(QStringLiteral("orientation"), report->Element());
        return orientation ? orientation->Value : QString();
    };
    const QString orientation = orientationOf();
    // The dialog's edits and what follows from them form one undo step. The inner block ends the
    // group before the undo state is refreshed below, and the scope guard ends it even when an
    // exception leaves the block.
    report->BeginUndoGroup(TranslateText(QStringLiteral("Report Properties")));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        if (ShowXMLElementEditor(rkReportElement, -1, report->Element(), focusItem, QString(), nullptr, nullptr, false,
                                 report, 0)) {
            // The dialog changes the XML element, so the report reads its properties from there
            // before anything is worked out from them.
            ReadElementProperties(report, true, false, false, true);
            for (const char *name : {CommandName::acPageBreakHeader, CommandName::acPageBreakFooter}) {
                QAction *action = Core().Action(QLatin1String(name));
                const TXMLAttribute *flag =
                    FindElementAttribute(action->property(kReportFlagProperty).toString(), report->Element());
                // Both page break commands show the attribute as it is after the dialog; a missing
                // attribute clears the mark.
                action->setChecked(flag && flag->Value == QLatin1String("true"));
            }
            // The page is turned just when the value differs, for example from Portrait to
            // Landscape, because a swap without a change would turn it wrongly. Elements are
            // pulled inside the bands after that, once the new page size is known.
            if (orientationOf() != orientation) {
                report->SwapPageOrientation();
                report->KeepElementsInsideBands();
            }
            // The column width also depends on values other than the orientation, so it is worked
            // out after each accepted dialog.
            report->RecalcColumnWidth();
        }
    }
    PropertyEditing().RefreshEditorText();
    m_tree->viewport()->update();
    RefreshUndoState(report);
}

void TPropertyInspector::ToggleReportFlagAction(QAction *action)
{
    TQVReport *report = Core().ActiveDocumentReport();
    const QString attributeName = action->property(kReportFlagProperty).toString();
    // The attribute is null when there is no report, when the action carries no attribute name or
    // when the report has no such attribute. One test below covers all three.
    TXMLAttribute *attribute =
        report && !attributeName.isEmpty() ? FindElementAttribute(attributeName, report->Element()) : nullptr;
    if (!attribute) {
        // Nothing follows the flipped mark: it shows the report as it is.
        action->setChecked(!action->isChecked());
        return;
    }
    // Qt has already flipped the action's mark when the command runs, so the mark holds the new
    // value and not the old one.
    const QString value = action->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    // On leaving, the group is closed first and the undo state refreshed after it, so that the
    // commands reflect the finished step.
    const auto endGroup = qScopeGuard([report] {
        report->EndUndoGroup();
        RefreshUndoState(report);
    });
    // The old value has to be kept before the assignment, because the undo record written below
    // needs both.
    const QString old = attribute->Value;
    attribute->Value = value;
    WriteModifyRecord(report, attributeName, old, value, false, true, true, report);
}

bool TPropertyInspector::KeepInspectorEditorKey(QObject *watched, QKeyEvent *event) const
{
    // The editors are inside the tree; the tree itself leaves the key to
    // the command.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_tree || widget == m_tree || !m_tree->isAncestorOf(widget))
        return false;
    // The shortcut is read from the action at each key, so a customized one is respected. When it
    // is empty there is nothing to hold back, and the key goes its usual way.
    const QKeySequence editText = Core().Action(CommandName::acPopupEditText)->shortcut();
    if (editText.isEmpty() || QKeySequence(event->keyCombination()) != editText)
        return false;
    // The accepted event and the result true tell the caller that the open editor keeps this key,
    // instead of the command that has the same shortcut.
    event->accept();
    return true;
}

} // namespace qv
