// The main window's property inspector: what it answers to the inspector
// tree's events, the element list, the properties commands and the report
// flag toggles.
//
// An edit of a row has two phases. Every change of the editor's text is
// applied at once to every target with undo recording suspended; before
// the first change each target's XML values (and those of everything the
// edit may move along: the targets' bands, the report, for the orientation
// every element) are kept. The commit applies the geometry and records one
// group holding every value that differs from what was kept, so each target
// gets its own old value back on undo and side effects are undone with it.

#include "u_PropertyInspector.h"

#include "FormElementPropertiesDialog.h"
#include "FormHyperlinkDialog.h"
#include "FormMain.h"
#include "FormPreviewReport.h"
#include "FormSubReportParams.h"
#include "FormTextEdit.h"
#include "FormXMLElementEditor.h"
#include "Handles.h"
#include "OKDialog.h"
#include "u_Beep.h"
#include "u_ColorUtils.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_FileUtils.h"
#include "u_FontUtils.h"
#include "u_FormattingToolbar.h"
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
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_Text.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"
#include "u_WizardLaunch.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScopeGuard>

namespace qv {

namespace {

const QStringList kGeometryAttributes = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                         QStringLiteral("height")};
const QStringList kGroupReferenceAttributes = {QStringLiteral("evaluationGroup"), QStringLiteral("resetGroup"),
                                               QStringLiteral("printWhenGroupChanges")};
const QStringList kColumnWidthAttributes = {QStringLiteral("columnCount"), QStringLiteral("columnSpacing"),
                                            QStringLiteral("pageWidth"), QStringLiteral("leftMargin"),
                                            QStringLiteral("rightMargin")};
// The formatting toolbar's font attributes, which a report style replaces.
const QStringList kStyledFontAttributes = {QStringLiteral("pdfFontName"), QStringLiteral("size"),
                                           QStringLiteral("isBold"),      QStringLiteral("isItalic"),
                                           QStringLiteral("isUnderline"), QStringLiteral("isStrikeThrough")};

bool IsImageElement(const TReportComponent *element)
{
    return qobject_cast<const TReportImage *>(element) != nullptr;
}

bool IsHexText(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
}

bool EndsWithExpression(const QString &name)
{
    return name.toUpper().endsWith(QLatin1String("EXPRESSION"));
}

// The untranslated display name of a schema name: its mapping's value, or
// the name itself.
QString UntranslatedDisplayName(const QString &name)
{
    for (const QString &line : SharedRegistry().DTDNameMappings) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals == name.size() && line.startsWith(name))
            return line.mid(equals + 1);
    }
    return name;
}

TPropertyRowData *InspectorRow(const TVTPropertyTree *tree, PVirtualNode node)
{
    return tree->GetNodeData<TPropertyRowData>(node);
}

// The row's element or attribute found again in another target's XML: the
// element or attribute of that name in the XML element or its descendants,
// depth first.
TXMLAttribute *FindAttributeDeep(const QString &name, TXMLElement *element)
{
    if (!element)
        return nullptr;
    if (TXMLAttribute *found = FindElementAttribute(name, element))
        return found;
    for (const TXMLChild &child : element->Children)
        if (TXMLAttribute *found = FindAttributeDeep(name, child.Element.get()))
            return found;
    return nullptr;
}

// Whether the attribute (else the element) is one of the XML element's or
// of its descendants'; addresses are only compared, never followed.
bool XmlHolds(const TXMLElement *root, const TXMLElement *element, const TXMLAttribute *attribute)
{
    std::vector<const TXMLElement *> pending{root};
    while (!pending.empty()) {
        const TXMLElement *at = pending.back();
        pending.pop_back();
        if (!at)
            continue;
        if (attribute ? std::any_of(at->Attributes.begin(), at->Attributes.end(),
                                    [attribute](const auto &held) { return held.get() == attribute; })
                      : at == element)
            return true;
        for (const TXMLChild &child : at->Children)
            pending.push_back(child.Element.get());
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Rules without widgets

QString NormaliseColourText(const QString &text, bool foreColour)
{
    QString value = text.trimmed();
    if (value.startsWith(QLatin1Char('#')))
        value.remove(0, 1);
    if (IsHexText(value))
        return QLatin1Char('#') + value.leftJustified(6, QLatin1Char('0'), true).toUpper();
    if (!value.isEmpty()) {
        // A colour name comes back as blue, green and red pairs.
        const QString bgr = ColorNameToHex(value, true);
        if (bgr.size() == 6 && IsHexText(bgr) && bgr.compare(value, Qt::CaseInsensitive) != 0)
            return QLatin1Char('#') + (bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.left(2)).toUpper();
    }
    return foreColour ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF");
}

bool IsValidItemName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size();) {
        const char32_t code = CodePointAt(name, i);
        const bool ascii = code < 128 && (std::isalnum(int(code)) || code == U'_');
        if (!ascii && !IsLetterOrDigit(code))
            return false;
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
    return labelled("Remote Page:", reference + QLatin1Char('#') + page);
}

QString InspectorRowName(const QString &attributeName, const TReportComponent *primary)
{
    if (!primary)
        return attributeName;
    if (attributeName == QLatin1String("class") && IsImageElement(primary))
        return QStringLiteral("imageType");
    if (attributeName == QLatin1String("forecolor")) {
        if (qobject_cast<const TReportStaticText *>(primary) || qobject_cast<const TReportTextField *>(primary))
            return QStringLiteral("fontColor");
        if (qobject_cast<const TReportLine *>(primary))
            return QStringLiteral("lineColor");
        return QStringLiteral("borderColor");
    }
    return attributeName;
}

QString InspectorRowSchemaName(const QString &shownName)
{
    if (shownName == QLatin1String("imageType"))
        return QStringLiteral("class");
    if (shownName == QLatin1String("fontColor") || shownName == QLatin1String("lineColor") ||
        shownName == QLatin1String("borderColor"))
        return QStringLiteral("forecolor");
    return shownName;
}

TValueDataType InspectorValueDataType(const TXMLElement *element, const TXMLAttribute *attribute)
{
    if (element && !attribute) {
        const QString &name = element->Name;
        if (name == QLatin1String("text"))
            return vtExtended;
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
    const QString &name = attribute->Name;
    if (name == QLatin1String("hyperlinkType") || name == QLatin1String("border"))
        return vtReadOnlyExtended;
    if (!attribute->AllowedValues().isEmpty())
        return vtCombo;
    if (name == QLatin1String("reportFont") || name == QLatin1String("style") || name == QLatin1String("pdfFontName") ||
        kGroupReferenceAttributes.contains(name))
        return vtCombo;
    if (name == QLatin1String("previewURL"))
        return vtExtended;
    if (name.toUpper().contains(QLatin1String("COLOR")))
        return vtColor;
    if (SharedRegistry().MeasuredAttributes.contains(name))
        return vtMeasurement;
    return vtString;
}

QStringList InspectorComboItems(const TXMLElement *element, const TXMLAttribute *attribute, const TQVReport *report,
                                const TReportComponent *primary, const QStringList &styles, const QStringList &fonts)
{
    QStringList items;
    if (!attribute) {
        if (!element || !report ||
            (element->Name != QLatin1String("textFieldExpression") &&
             element->Name != QLatin1String("imageExpression")))
            return items;
        const TSharedRegistry &registry = SharedRegistry();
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
    const QString &name = attribute->Name;
    if (name == QLatin1String("style")) {
        items = styles;
    } else if (name == QLatin1String("pdfFontName")) {
        items = fonts;
    } else if (kGroupReferenceAttributes.contains(name)) {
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
    if (items.isEmpty() || (!items.first().isEmpty() && attribute->DefaultValue().isEmpty()))
        items.prepend(QString());
    return items;
}

QString ComboValueOfText(const TXMLAttribute *attribute, const QString &text, const TReportComponent *primary)
{
    if (!attribute)
        return text;
    const QString untranslated = UntranslateText(text);
    if (attribute->Name == QLatin1String("class") && IsImageElement(primary)) {
        for (const auto &[schema, javaClass] :
             {std::pair{"image.FileName", "java.lang.String"}, std::pair{"image.BLOB", "java.io.InputStream"}})
            if (UntranslatedDisplayName(QLatin1String(schema)).compare(untranslated, Qt::CaseInsensitive) == 0 ||
                DtdNameToDisplayName(QLatin1String(schema)).compare(text, Qt::CaseInsensitive) == 0)
                return QLatin1String(javaClass);
        return text;
    }
    for (const QString &allowed : attribute->AllowedValues())
        if (UntranslatedDisplayName(allowed).compare(untranslated, Qt::CaseInsensitive) == 0)
            return allowed;
    return text;
}

QString ElementListReportEntry(const TQVReport *report)
{
    return ExtractFileBaseName(report->FileName()) + TranslateText(QStringLiteral(": Quavindrel Report"));
}

QString ElementListBandEntry(const TReportBand *band)
{
    return band->BandCaption() + TranslateText(QStringLiteral(": Report Band"));
}

QString ElementListElementEntry(const TReportComponent *element)
{
    return QStringLiteral("   ") + GetElementDescription(element, true, -1);
}

// ---------------------------------------------------------------------------
// Binding

void TfrmQVReportBuilder::BindPropertyInspector()
{
    TVTPropertyTree *tree = vstProperties;
    SetupPropertyTree(tree);
    SetupPropertyTree(vstFonts);
    SetupPropertyTree(vstAllFields);
    tree->OnGetText = [this](PVirtualNode node, int column, TVSTTextType textType, QString &text) {
        try {
            text = PropertyRowText(node, column, textType);
        } catch (const std::exception &) {
            text.clear();
        }
    };
    tree->OnGetDataType = [this](PVirtualNode node, TValueDataType &type) {
        try {
            const TPropertyRowData *row = InspectorRow(vstProperties, node);
            type = row ? InspectorValueDataType(row->Element, row->Attribute) : vtNone;
        } catch (const std::exception &) {
            type = vtNone;
        }
    };
    tree->OnGetComboValue = [this](PVirtualNode node, QStringList &values) {
        const TPropertyRowData *row = InspectorRow(vstProperties, node);
        if (!row)
            return;
        QStringList styles, fonts;
        for (int i = 0; i < cbReportFont->count(); ++i)
            styles << cbReportFont->itemText(i);
        for (int i = 0; i < cbFontName->count(); ++i)
            fonts << cbFontName->itemText(i);
        values =
            InspectorComboItems(row->Element, row->Attribute, ActiveDocumentReport(), PrimaryElement(), styles, fonts);
    };
    tree->OnSetValue = [this](PVirtualNode node, const QString &value) { vstPropertiesSetValue(node, value); };
    tree->OnPostData = [this](PVirtualNode node, const QString &oldText, const QString &newText) {
        vstPropertiesPostData(node, oldText, newText);
    };
    tree->OnExtendedButtonClick = [this](PVirtualNode node, QString &value, bool &accept) {
        vstPropertiesExtendedButtonClick(node, value, accept);
    };
    tree->OnEnterKeypress = [this](TVTPropertyTree &) {
        if (shReport->HasChildren())
            shReport->setFocus();
    };
    tree->OnIsNodeModified = [this](TVTPropertyTree &, PVirtualNode node, bool &modified) {
        const TPropertyRowData *row = InspectorRow(vstProperties, node);
        if (!row)
            return;
        if (row->GroupIndex != -1)
            modified = true;
        else if (row->Element && !row->Attribute)
            modified = row->Element->HasText && !row->Element->Text.isEmpty();
        else if (row->Attribute)
            modified = row->Attribute->Value != row->Attribute->DefaultValue();
    };
    tree->OnGetDefaultColor = [this](PVirtualNode node, TColor &color) {
        const TPropertyRowData *row = InspectorRow(vstProperties, node);
        color = row && row->Attribute && row->Attribute->Name == QLatin1String("forecolor") ? clBlack : clWhite;
    };
    tree->OnCompareNodes = [this](PVirtualNode first, PVirtualNode second, int, int &result) {
        const TReportComponent *primary = PrimaryElement();
        const QString a = PropertyRowSortKey(InspectorRow(vstProperties, first), primary),
                      b = PropertyRowSortKey(InspectorRow(vstProperties, second), primary);
        result = a < b ? -1 : a == b ? 0 : 1;
    };
    // The value cell of a top-level group row takes the name column's
    // colour; in grouped mode every other row's name cell is window-coloured,
    // so that only the groups stand out.
    tree->OnBeforeCellPaint = [this](PVirtualNode node, int column, QColor &background) {
        const TPropertyRowData *row = InspectorRow(vstProperties, node);
        const bool topGroup = row && row->GroupIndex != -1 && vstProperties->GetNodeLevel(node) == 0;
        if (topGroup && column == 1)
            background = ToQColor(clBtnFace);
        else if (!topGroup && column == 0 && !PropertiesAlphabetical)
            background = ToQColor(clWindow);
    };
    const auto remember = [this](PVirtualNode node, bool expanded) {
        const TPropertyRowData *row = InspectorRow(vstProperties, node);
        if (!PropertyTreeFilling && row && row->GroupIndex >= 0)
            SetTreeExpandedState(vstProperties, GroupLabel(row->GroupIndex), expanded);
    };
    tree->OnExpanded = [remember](PVirtualNode node) { remember(node, true); };
    // A collapsing group ends the edit in progress, so that a value typed
    // under it is recorded before its row goes out of sight. The commit may
    // fill the tree again, which then keeps the group collapsed.
    tree->OnCollapsed = [this, remember](PVirtualNode node) {
        remember(node, false);
        vstProperties->PostEditorValue();
    };

    EndInspectorEdit = [this] { vstProperties->PostEditorValue(); };
    RefillElementList = [this] { FillElementList(true, false, nullptr); };
    AllowElementMouseEvent = [this](int phase, bool &allowed) {
        allowed = phase == 1 || Action(QStringLiteral("acToolSelection"))->isChecked();
    };
    EditLabelText = [](QString &text) { return EditTextDialog(text); };
    EditHyperlink = [](TReportComponent *element) {
        TXMLElement *xml = element->Element();
        const auto text = [xml](const char *name) { return FindElementByName(QLatin1String(name), xml); };
        return qv::EditHyperlink(FindAttributeDeep(QStringLiteral("hyperlinkType"), xml), text("anchorNameExpression"),
                                 text("hyperlinkReferenceExpression"), text("hyperlinkPageExpression"),
                                 text("hyperlinkAnchorExpression"));
    };
    EditSubreportParameters = [](TReportSubReport *subreport) {
        return qv::EditSubreportParameters(FindOwnerReport(subreport), &subreport->Parameters);
    };

    cbPropertyItems->installEventFilter(this);
    connect(cbPropertyItems, &QComboBox::activated, this, [this] { ElementListClick(); });
    connect(Action(QStringLiteral("acPropertiesAlphabetical")), &QAction::triggered, this,
            [this] { SortPropertiesExecute(true); });
    connect(Action(QStringLiteral("acPropertiesGrouped")), &QAction::triggered, this,
            [this] { SortPropertiesExecute(false); });
    connect(Action(QStringLiteral("acElementProperties")), &QAction::triggered, this,
            [this] { ElementPropertiesExecute(true); });
    connect(Action(QStringLiteral("acBandProperties")), &QAction::triggered, this,
            [this] { ElementPropertiesExecute(false); });
    connect(Action(QStringLiteral("acReportProperties")), &QAction::triggered, this,
            [this] { EditReportProperties(); });
    for (const auto &[name, attribute] :
         {std::pair{"acPageBreakHeader", "isTitleNewPage"}, std::pair{"acPageBreakFooter", "isSummaryNewPage"}}) {
        Action(QLatin1String(name))->setProperty(kReportFlagProperty, QLatin1String(attribute));
    }
}

void TfrmQVReportBuilder::SetupPropertyTree(TStringTree *tree)
{
    if (!tree)
        return;
    tree->SetDefaultNodeHeight(PropertyRowHeight);
    QFont font = tree->font();
    SetUIFont(font, false);
    tree->setFont(font);
    tree->setFrameShape(QFrame::NoFrame);
}

TReportComponent *TfrmQVReportBuilder::PrimaryElement() const
{
    return shReport && shReport->HasChildren() ? dynamic_cast<TReportComponent *>(shReport->GetChild(0)) : nullptr;
}

TPropertyRowData *TfrmQVReportBuilder::EditableInspectorRow(PVirtualNode node, TQVReport *report) const
{
    TPropertyRowData *row = InspectorRow(vstProperties, node);
    if (!row || !report || (!row->Element && !row->Attribute))
        return nullptr;
    const std::vector<TReportComponent *> selected = SelectedElements(*shReport);
    if (std::any_of(selected.begin(), selected.end(),
                    [report](const TReportComponent *element) { return FindOwnerReport(element) != report; }))
        return nullptr;
    TControl *shown = !selected.empty()              ? static_cast<TControl *>(selected.front())
                      : m_areas.Surface->CurrentBand ? static_cast<TControl *>(m_areas.Surface->CurrentBand.data())
                                                     : report;
    if (shown != report && FindOwnerReport(shown) != report)
        return nullptr;
    return XmlHolds(ControlXmlElement(shown), row->Element, row->Attribute) ? row : nullptr;
}

// ---------------------------------------------------------------------------
// Texts of rows

QString TfrmQVReportBuilder::PropertyRowText(PVirtualNode node, int column, TVSTTextType textType)
{
    const TPropertyRowData *row = InspectorRow(vstProperties, node);
    if (!row)
        return QString();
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
        return QualifiedRowName(row, InspectorRowName(attribute->Name, primary));
    QString text;
    if (attribute->Name == QLatin1String("hyperlinkType") && primary) {
        const auto linkText = [primary](const char *name) {
            const TXMLElement *child = FindElementByName(QLatin1String(name), primary->Element());
            return child ? child->Text : QString();
        };
        text = HyperlinkSummary(attribute->Value, linkText("anchorNameExpression"),
                                linkText("hyperlinkReferenceExpression"), linkText("hyperlinkAnchorExpression"),
                                linkText("hyperlinkPageExpression"));
    } else if (attribute->Name == QLatin1String("border") && primary) {
        return QString();
    } else if (textType == ttNormal && SharedRegistry().MeasuredAttributes.contains(attribute->Name)) {
        text = FormatMeasurement(GlobalMeasurementUnit, attribute->Value.toInt());
    } else {
        text = attribute->Value;
    }
    if (attribute->Name == QLatin1String("class") && IsImageElement(primary)) {
        if (text == QLatin1String("java.lang.String"))
            text = QStringLiteral("image.FileName");
        else if (text == QLatin1String("java.io.InputStream"))
            text = QStringLiteral("image.BLOB");
    }
    if (textType == ttStatic || attribute->Name == QLatin1String("style") || text.isEmpty())
        return text;
    return DtdNameToDisplayName(text);
}

QString TfrmQVReportBuilder::GroupRowSummary(PVirtualNode node)
{
    bool expanded = true;
    for (PVirtualNode up = node; up && vstProperties->GetNodeLevel(up) >= 0; up = up->Parent)
        expanded = expanded && vstProperties->Expanded(up);
    if (expanded)
        return QString();
    QStringList parts;
    const QString trueName = DtdNameToDisplayName(QStringLiteral("true"));
    for (PVirtualNode child = vstProperties->GetFirstChild(node); child; child = vstProperties->GetNextSibling(child)) {
        const TPropertyRowData *row = InspectorRow(vstProperties, child);
        if (!row || (row->Attribute && row->Attribute->Value == row->Attribute->DefaultValue()))
            continue;
        QString value;
        try {
            value = PropertyRowText(child, 1, ttNormal);
        } catch (const std::exception &) {
        }
        if (value.isEmpty())
            continue;
        const QString name = QualifiedRowName(row, DtdNameToDisplayName(row->Attribute ? row->Attribute->Name
                                                                        : row->Element ? row->Element->Name
                                                                                       : QString()));
        parts << (row->Attribute && value == trueName ? name : name + QLatin1Char(':') + value);
    }
    return parts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------
// The edit of one row

void TfrmQVReportBuilder::BeginInspectorEdit(PVirtualNode node, TQVReport *report)
{
    TInspectorEdit &edit = m_inspectorEdit;
    if (edit.Node == node && edit.Report == report)
        return;
    edit = TInspectorEdit();
    edit.Node = node;
    edit.Report = report;
    edit.StartText = PropertyRowText(node, 1, ttNormal);
    const TPropertyRowData *row = InspectorRow(vstProperties, node);
    std::vector<TControl *> watched;
    const auto watch = [&watched](TControl *control) {
        if (control && std::find(watched.begin(), watched.end(), control) == watched.end())
            watched.push_back(control);
    };
    const std::vector<TReportComponent *> selected = SelectedElements(*shReport);
    for (TReportComponent *element : selected) {
        watch(element);
        watch(SurfaceBandOf(element));
    }
    if (selected.empty())
        watch(m_areas.Surface->CurrentBand ? static_cast<TControl *>(m_areas.Surface->CurrentBand.data()) : nullptr);
    watch(report);
    if (row && row->Attribute && row->Attribute->Name == QLatin1String("orientation"))
        for (int i = 0; i < report->BandCount(); ++i)
            for (TReportComponent *element : report->GetBand(i)->Elements())
                watch(element);
    for (TControl *control : watched)
        edit.Snapshots.push_back(CaptureXmlValues(control));
}

void TfrmQVReportBuilder::RecordedXmlChange(TQVReport *report, const std::vector<TReportComponent *> &elements,
                                            const std::function<void()> &change)
{
    std::vector<TXmlSnapshot> snapshots;
    snapshots.reserve(elements.size());
    for (TReportComponent *element : elements)
        snapshots.push_back(CaptureXmlValues(element));
    {
        report->SuspendUndo(true);
        const auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
        change();
    }
    WriteXmlChangeRecords(snapshots, report);
}

void TfrmQVReportBuilder::RestoreInspectorEdit()
{
    TQVReport *report = m_inspectorEdit.Report;
    if (!report)
        return;
    report->SuspendUndo(true);
    const auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
    const TUpdatingElements updating;
    const std::vector<TControl *> children = shReport->Children();
    shReport->DetachAll(true);
    bool orientationChanged = false;
    for (const TXmlSnapshot &snapshot : m_inspectorEdit.Snapshots) {
        orientationChanged =
            orientationChanged ||
            std::any_of(snapshot.Values.begin(), snapshot.Values.end(), [](const TXmlValue &value) {
                return value.Attribute && value.Name == QLatin1String("orientation") && value.Current() != value.Value;
            });
        if (RestoreXmlValues(snapshot) && snapshot.Control != report)
            ReadElementProperties(snapshot.Control, true, false, true, false);
    }
    if (orientationChanged)
        report->SwapPageOrientation();
    ReadElementProperties(report, true, false, true, false);
    for (TControl *child : children)
        shReport->Attach(child, true);
    shReport->update();
}

void TfrmQVReportBuilder::vstPropertiesSetValue(PVirtualNode node, const QString &value)
{
    TQVReport *report = ActiveDocumentReport();
    TPropertyRowData *row = EditableInspectorRow(node, report);
    if (!row)
        return;
    BeginInspectorEdit(node, report);
    // Typed back to where it began (or Escape): every target its own value.
    if (value == m_inspectorEdit.StartText) {
        RestoreInspectorEdit();
        return;
    }
    ApplyInspectorValue(node, value, false);
    if (PrimaryElement() && row->Attribute && PropertyIndexOf(row->Attribute->Name) == 2)
        PropertyEditing().FillPropertyTree(shReport, m_areas.Surface->CurrentBand, report);
}

void TfrmQVReportBuilder::ApplyInspectorValue(PVirtualNode node, const QString &value, bool includeGeometry)
{
    TQVReport *report = ActiveDocumentReport();
    TPropertyRowData *row = EditableInspectorRow(node, report);
    if (!row)
        return;
    const QString rowName = row->Attribute ? row->Attribute->Name : row->Element ? row->Element->Name : QString();
    if (rowName == QLatin1String("hyperlinkType") && row->Attribute)
        return;
    if (row->Attribute && kGeometryAttributes.contains(rowName) && !includeGeometry)
        return;

    report->SuspendUndo(true);
    const TUpdatingElements updating;
    std::vector<TControl *> targets;
    const std::vector<TReportComponent *> selected = SelectedElements(*shReport);
    for (TReportComponent *element : selected)
        targets.push_back(element);
    if (targets.empty())
        targets.push_back(m_areas.Surface->CurrentBand ? static_cast<TControl *>(m_areas.Surface->CurrentBand.data())
                                                       : report);
    const bool elements = !selected.empty();
    if (elements)
        shReport->DetachAll(true);
    const auto done = qScopeGuard([&] {
        if (elements) {
            if (kGeometryAttributes.contains(rowName))
                if (TReportBand *band = SurfaceBandOf(selected.front()); band && band->GrowToFitElements(false))
                    StoreElementProperties(band, false, false);
            for (TReportComponent *element : selected) {
                element->update();
                shReport->Attach(element, true);
            }
            shReport->update();
            FillElementList(true, false, nullptr);
        }
        report->SuspendUndo(false);
        RefreshUndoState(report);
        m_areas.Surface->UpdateSelectionRulers();
    });

    TReportComponent *primary = elements ? selected.front() : nullptr;
    for (size_t i = 0; i < targets.size(); ++i) {
        TControl *target = targets[i];
        auto *component = dynamic_cast<TReportComponent *>(target);
        TXMLElement *targetXml = ControlXmlElement(target);
        TXMLElement *element = row->Element;
        TXMLAttribute *attribute = row->Attribute;
        if (i > 0) {
            element = element ? FindElementByName(element->Name, targetXml) : nullptr;
            attribute = attribute ? FindAttributeDeep(attribute->Name, targetXml) : nullptr;
            if (!element && !attribute)
                continue;
        }
        if (element && !attribute) {
            if (!element->HasText)
                continue;
            const int index = PropertyIndexOf(element->Name);
            if (index == 0 || ApplyPropertyByIndex(index, value, component, element->Name))
                element->Text = value;
            continue;
        }
        if (!attribute)
            continue;
        const QString name = attribute->Name;
        QString text = value;
        bool applied = true;
        if (!attribute->AllowedValues().isEmpty() || (name == QLatin1String("class") && IsImageElement(primary))) {
            text = ComboValueOfText(attribute, value, primary);
        }
        if (name == QLatin1String("name")) {
            text = value.trimmed();
        } else if (const int index = PropertyIndexOf(name); index != 0) {
            bool number = false;
            const int amount = text.toInt(&number);
            if (index == 13 && (!number || amount < 1))
                text = QStringLiteral("1");
            else if (index == 21 && (!number || amount < 0))
                text = QStringLiteral("0");
            else if (index == 17 && (!number || amount < 1))
                text = QStringLiteral("1");
            applied = ApplyPropertyByIndex(index, text, component, name);
            if (applied && index == 2) {
                if (component)
                    ApplyReportStyle(text, {component});
                text = attribute->Value;
            } else if (applied && index == 14) {
                text = NormaliseColourText(text, true);
            } else if (applied && index == 15) {
                text = NormaliseColourText(text, false);
            }
        }
        if (!applied)
            continue;
        const QString old = attribute->Value;
        attribute->Value = text;
        if (component)
            SyncFormattingControl(component, PropertyIndexOf(name), attribute, false);
        if (name == QLatin1String("orientation") && old != text && target == report)
            report->SwapPageOrientation();
        if (kColumnWidthAttributes.contains(name) && target == report)
            report->RecalcColumnWidth();
    }
}

bool TfrmQVReportBuilder::ApplyPropertyByIndex(int index, const QString &value, TReportComponent *component,
                                               const QString &attributeName)
{
    QString text = value;
    if ((index >= 3 && index <= 6) || index == 13) {
        bool number = false;
        text.toInt(&number);
        if (!text.isEmpty() && !number) {
            ShowErrorBox(FormatText(TranslateText(QStringLiteral("Invalid property value \"%s\"")), {value}));
            return false;
        }
    }
    if (index == 14 || index == 15)
        text = NormaliseColourText(text, index == 14);
    TReportComponent *primary = PrimaryElement();
    TQVReport *report = ActiveDocumentReport();
    TXMLElement *object = component                      ? component->Element()
                          : primary                      ? primary->Element()
                          : m_areas.Surface->CurrentBand ? m_areas.Surface->CurrentBand->Element()
                          : report                       ? report->Element()
                                                         : nullptr;
    // The attribute's own mapping, else the first of that number the object
    // carries.
    int mapping = -1;
    const std::vector<TPropertyMapping> &mappings = SharedRegistry().ComponentPropertyMappings;
    for (size_t i = 0; i < mappings.size() && mapping < 0; ++i)
        if (mappings[i].Number == index && mappings[i].Name == attributeName)
            mapping = int(i);
    for (size_t i = 0; i < mappings.size() && mapping < 0; ++i)
        if (mappings[i].Number == index && object && ElementContainsName(object, mappings[i].Name))
            mapping = int(i);
    mapping = std::max(mapping, 0);

    std::vector<TReportComponent *> targets;
    if (component)
        targets.push_back(component);
    else
        targets = SelectedElements(*shReport);
    if (!targets.empty()) {
        TQVReport *owner = FindOwnerReport(targets.front());
        const bool openGroup = owner && owner->UndoGroupClosed();
        if (openGroup)
            owner->BeginUndoGroup(TranslateText(QStringLiteral("Update Properties")));
        if (!component)
            shReport->DetachAll(true);
        bool success = true;
        bool objectRecord = false;
        for (TReportComponent *target : targets) {
            bool record = false;
            success = SetElementProperty(target, index, text, mapping, record, true, false) && success;
            objectRecord = objectRecord || record;
            if (index == 7 && qobject_cast<TReportStaticText *>(target)) {
                const TXMLAttribute *autoSize =
                    FindAttributeDeep(QStringLiteral("designerAutoSize"), target->Element());
                if (autoSize && autoSize->Value == QLatin1String("true"))
                    m_areas.Surface->FitTextWidth(target);
            }
            if (!component)
                shReport->Attach(target, true);
        }
        if (objectRecord && owner)
            EndObjectRecord(targets.front(), owner);
        if (openGroup)
            owner->EndUndoGroup();
        if (owner)
            RefreshUndoState(owner);
        // A batch over the selection refills the list once, when it ends.
        if (!SharedRegistry().UpdatingElements)
            FillElementList(true, false, nullptr);
        return success;
    }
    if (m_areas.Surface->CurrentBand)
        return SetBandPropertyByIndex(m_areas.Surface->CurrentBand, index, text, mapping);
    return report && SetReportPropertyByIndex(report, index, text, mapping);
}

void TfrmQVReportBuilder::ApplyReportStyle(const QString &styleName, const std::vector<TReportComponent *> &targets)
{
    if (targets.empty())
        return;
    TQVReport *report = FindOwnerReport(targets.front());
    if (!report)
        return;
    RecordedXmlChange(report, targets, [&] {
        for (TReportComponent *element : targets) {
            for (const QString &name : kStyledFontAttributes)
                if (TXMLAttribute *attribute = FindAttributeDeep(name, element->Element()))
                    attribute->Value.clear();
            if (TXMLAttribute *style = FindElementAttribute(
                    QStringLiteral("style"), FindElementByName(QStringLiteral("reportElement"), element->Element())))
                style->Value = styleName;
            ReadElementProperties(element, true, true, false, false);
            if (styleName.isEmpty())
                StoreElementProperties(element, false, false);
            element->update();
        }
    });
}

void TfrmQVReportBuilder::vstPropertiesPostData(PVirtualNode node, const QString &oldText, const QString &newText)
{
    Q_UNUSED(oldText);
    TInspectorEdit edit = std::exchange(m_inspectorEdit, TInspectorEdit());
    TQVReport *report = ActiveDocumentReport();
    TPropertyRowData *row = EditableInspectorRow(node, report);
    if (!row)
        return;
    m_inspectorEdit = std::move(edit);
    BeginInspectorEdit(node, report);
    const auto finished = qScopeGuard([this] { m_inspectorEdit = TInspectorEdit(); });
    const QString name = row->Attribute ? row->Attribute->Name : row->Element ? row->Element->Name : QString();
    TReportComponent *primary = PrimaryElement();

    if (row->Attribute && kGeometryAttributes.contains(name)) {
        ApplyInspectorValue(node, newText, true);
        for (TReportComponent *element : SelectedElements(*shReport))
            element->update();
        shReport->update();
    }
    // A name is checked once, at the commit; a taken or invalid one leaves
    // every target as it was and nothing to undo. So is a length that holds
    // no number, which the length editor would hand on as 0.
    QString refusal;
    const TVTPropertyMeasurement *lengthEditor = vstProperties->MeasurementEdit();
    const QString lengthText = lengthEditor->text();
    if (row->Attribute && lengthEditor->isVisible() && lengthEditor->Link.Node == node &&
        !std::any_of(lengthText.begin(), lengthText.end(), [](QChar c) { return c.isDigit(); }))
        refusal = FormatText(TranslateText(QStringLiteral("Invalid property value \"%s\"")), {lengthText});
    else if (row->Attribute && name == QLatin1String("name") && !IsValidItemName(newText.trimmed()))
        refusal = FormatText(
            TranslateText(QStringLiteral("\"%s\" is an invalid value for the \"%s\" property.  It may only contain A "
                                         "through Z, numbers, or an underscore ( _ ) character and cannot be blank.")),
            {newText.trimmed(), QStringLiteral("name")});
    else if (row->Attribute && name == QLatin1String("key") && primary && primary->Name() != newText)
        refusal = TranslateText(
            QStringLiteral("A component with this name already exists or the new name you typed in is invalid."));
    if (!refusal.isEmpty()) {
        RestoreInspectorEdit();
        if (primary && name == QLatin1String("key"))
            if (const TXMLAttribute *key = FindAttributeDeep(QStringLiteral("key"), primary->Element()))
                primary->SetName(key->Value);
        ShowErrorBox(refusal);
        PropertyEditing().FillPropertyTree(shReport, m_areas.Surface->CurrentBand, report);
        return;
    }
    if (row->Attribute && name == QLatin1String("orientation"))
        report->KeepElementsInsideBands();

    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        WriteXmlChangeRecords(m_inspectorEdit.Snapshots, report);
        if (row->Element && !row->Attribute && EndsWithExpression(name)) {
            QString expression = newText;
            EditExpressionChecked(expression, name, nullptr, true, report);
        }
    }
    report->SuspendUndo(true);
    {
        const auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
        m_areas.Surface->ShowInInspector(primary, shReport, false, report,
                                         primary ? nullptr : m_areas.Surface->CurrentBand.data());
    }
    RefreshUndoState(report);
}

// ---------------------------------------------------------------------------
// Extended buttons

void TfrmQVReportBuilder::vstPropertiesExtendedButtonClick(PVirtualNode node, QString &value, bool &accept)
{
    TQVReport *report = ActiveDocumentReport();
    TPropertyRowData *row = EditableInspectorRow(node, report);
    accept = false;
    if (!row)
        return;
    TReportComponent *primary = PrimaryElement();
    const QString name = row->Attribute ? row->Attribute->Name : row->Element ? row->Element->Name : QString();
    if (row->Attribute && name == QLatin1String("previewURL")) {
        accept = AskPreviewUrl(value);
    } else if (row->Attribute && name == QLatin1String("border")) {
        EditSelectedElementsOnPage(0);
        RefreshUndoState(report);
        vstProperties->viewport()->update();
    } else if (row->Element && !row->Attribute && name == QLatin1String("text")) {
        QString text = row->Element->Text;
        accept = EditLabelText && EditLabelText(text) && text != row->Element->Text;
        if (accept)
            value = text;
    } else if (row->Element && !row->Attribute && name == QLatin1String("chartExpression")) {
        if (auto *chart = qobject_cast<TReportGraph *>(primary)) {
            SharedRegistry().WizardChart = chart;
            m_areas.Wizards->RunChartWizard();
        }
    } else if (row->Element && !row->Attribute && name == QLatin1String("subreportParameter")) {
        auto *subreport = qobject_cast<TReportSubReport *>(primary);
        if (!subreport) {
            MessageBeep();
            return;
        }
        const QString before = GetSubReportInfoText(subreport);
        const bool edited = EditSubreportParameters && EditSubreportParameters(subreport);
        const QString after = GetSubReportInfoText(subreport);
        if (edited && after != before) {
            report->BeginUndoGroup(TranslateText(QStringLiteral("Subreport Parameters")));
            WriteSubReportInfoRecord(subreport, before, after);
            report->EndUndoGroup();
        }
        RefreshUndoState(report);
    } else if (row->Attribute && name == QLatin1String("hyperlinkType") && primary) {
        EditElementHyperlink(primary, report);
        value = PropertyRowText(node, 1, ttNormal);
    } else {
        TXMLAttribute *imageClass = nullptr;
        if (row->Element && name == QLatin1String("imageExpression") && IsImageElement(primary))
            imageClass = FindElementAttribute(QStringLiteral("class"), row->Element);
        accept = EditExpressionChecked(value, name, imageClass, false, report);
    }
}

void TfrmQVReportBuilder::EditElementHyperlink(TReportComponent *element, TQVReport *report)
{
    static const char *const kLinkTexts[] = {"anchorNameExpression", "hyperlinkReferenceExpression",
                                             "hyperlinkAnchorExpression", "hyperlinkPageExpression"};
    const auto typeAttribute = [element] {
        return FindAttributeDeep(QStringLiteral("hyperlinkType"), element->Element());
    };
    const auto linkText = [element](const char *name) {
        const TXMLElement *child = FindElementByName(QLatin1String(name), element->Element());
        return child ? child->Text : QString();
    };
    const QString oldType = typeAttribute() ? typeAttribute()->Value : QString();
    QStringList oldTexts;
    for (const char *name : kLinkTexts)
        oldTexts << linkText(name);
    if (!EditHyperlink || !EditHyperlink(element))
        return;
    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        bool open = false;
        const auto record = [&](const QString &name, const QString &old, const QString &now) {
            if (WriteModifyRecord(element, name, old, now, false, !open, false, report))
                open = true;
        };
        record(QStringLiteral("hyperlinkType"), oldType, typeAttribute() ? typeAttribute()->Value : QString());
        for (int i = 0; i < 4; ++i)
            record(QLatin1String(kLinkTexts[i]), oldTexts.at(i), linkText(kLinkTexts[i]));
        if (open)
            EndObjectRecord(element, report);
    }
    vstProperties->viewport()->update();
}

// ---------------------------------------------------------------------------
// The element list

void TfrmQVReportBuilder::FillElementList(bool select, bool clearOnly, QObject *item)
{
    QComboBox *list = cbPropertyItems;
    if (list->view()->isVisible())
        return;
    QObject *selectItem = nullptr;
    if (!clearOnly) {
        selectItem = item ? item : PrimaryElement();
        if (!selectItem)
            selectItem = list->currentData().value<QObject *>();
    }
    const QSignalBlocker blocker(list);
    list->clear();
    TQVReport *report = ActiveDocumentReport();
    if (!clearOnly && report) {
        list->addItem(ElementListReportEntry(report), QVariant::fromValue<QObject *>(report));
        for (int i = 0; i < report->BandCount(); ++i) {
            TReportBand *band = report->GetBand(i);
            list->addItem(ElementListBandEntry(band), QVariant::fromValue<QObject *>(band));
            for (TReportComponent *element : band->Elements())
                list->addItem(ElementListElementEntry(element), QVariant::fromValue<QObject *>(element));
        }
    }
    list->setEnabled(list->count() > 0);
    if (list->count() == 0)
        return;
    int index = select ? list->findData(QVariant::fromValue<QObject *>(selectItem)) : -1;
    list->setCurrentIndex(index < 0 ? 0 : index);
}

void TfrmQVReportBuilder::ElementListClick()
{
    if (m_elementListClicking)
        return;
    m_elementListClicking = true;
    const auto done = qScopeGuard([this] { m_elementListClicking = false; });
    QObject *item = cbPropertyItems->currentData().value<QObject *>();
    TQVReport *report = ActiveDocumentReport();
    if (!item || !report)
        return;
    if (auto *element = dynamic_cast<TReportComponent *>(item)) {
        shReport->DetachAll();
        shReport->Attach(element);
        PropertyEditing().FillPropertyTree(shReport, nullptr, report);
    } else if (auto *band = dynamic_cast<TReportBand *>(item)) {
        shReport->DetachAll();
        m_areas.Surface->CurrentBand = nullptr;
        PropertyEditing().FillPropertyTree(shReport, band, report);
        m_areas.Surface->CurrentBand = band;
    } else {
        shReport->DetachAll();
        m_areas.Surface->CurrentBand = nullptr;
        PropertyEditing().FillPropertyTree(shReport, nullptr, report);
    }
}

void TfrmQVReportBuilder::ElementListEnter()
{
    QObject *item = cbPropertyItems->currentData().value<QObject *>();
    if (!item)
        return;
    if (dynamic_cast<TReportComponent *>(item)) {
        if (shReport->HasChildren())
            shReport->setFocus();
    } else if (dynamic_cast<TReportBand *>(item)) {
        if (m_areas.Surface->CurrentBand)
            m_areas.Surface->BandMouseUp(m_areas.Surface->CurrentBand, mbLeft, {}, 0, 8);
    } else {
        m_areas.Documents->ChildActivate(mdiArea->activeSubWindow());
    }
}

bool TfrmQVReportBuilder::ElementListKey(QKeyEvent &event)
{
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || event.modifiers() != Qt::NoModifier ||
        cbPropertyItems->currentIndex() < 0)
        return false;
    ElementListEnter();
    return true;
}

// ---------------------------------------------------------------------------
// Commands

void TfrmQVReportBuilder::SortPropertiesExecute(bool alphabetical)
{
    Action(QStringLiteral("acPropertiesAlphabetical"))->setChecked(alphabetical);
    Action(QStringLiteral("acPropertiesGrouped"))->setChecked(!alphabetical);
    PropertiesAlphabetical = alphabetical;
    vstProperties->Clear();
    TQVReport *report = ActiveDocumentReport();
    if (shReport->HasChildren())
        PropertyEditing().FillPropertyTree(shReport, nullptr, report);
    else if (cbPropertyItems->currentData().value<QObject *>() == report)
        PropertyEditing().FillPropertyTree(nullptr, nullptr, report);
    else
        PropertyEditing().FillPropertyTree(nullptr, m_areas.Surface->CurrentBand, report);
}

void TfrmQVReportBuilder::ElementPropertiesExecute(bool fromSender)
{
    TQVReport *report = ActiveDocumentReport();
    if (!report)
        return;
    if (fromSender || !m_areas.Surface->CurrentBand) {
        if (shReport->HasChildren())
            EditSelectedElements();
    } else {
        ShowXMLElementEditor(-1, -1, m_areas.Surface->CurrentBand->Element(), nullptr,
                             QStringLiteral(": ") + m_areas.Surface->CurrentBand->BandCaption(), nullptr, nullptr,
                             false, report, 0);
    }
    RefreshUndoState(report);
    shReport->ReAttachAll();
    vstProperties->viewport()->update();
    if (TReportComponent *primary = PrimaryElement()) {
        const TXMLAttribute *style = FindElementAttribute(
            QStringLiteral("style"), FindElementByName(QStringLiteral("reportElement"), primary->Element()));
        for (int i = 0; style && i < report->ReportElementCount(rkStyle); ++i) {
            TXMLElement *candidate = report->GetReportElement(rkStyle, i);
            const TXMLAttribute *name = FindElementAttribute(QStringLiteral("name"), candidate);
            if (name && name->Value == style->Value)
                ApplyStyleToFormattingToolbar(candidate);
        }
        PropertyEditing().FillPropertyTree(shReport, nullptr, report);
        EnableFormattingActions(primary);
    }
    report->update();
}

void TfrmQVReportBuilder::EditReportProperties(const void *focusItem)
{
    TQVReport *report = ActiveDocumentReport();
    if (!report)
        return;
    const auto orientationOf = [report] {
        const TXMLAttribute *orientation = FindElementAttribute(QStringLiteral("orientation"), report->Element());
        return orientation ? orientation->Value : QString();
    };
    const QString orientation = orientationOf();
    report->BeginUndoGroup(TranslateText(QStringLiteral("Report Properties")));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        if (ShowXMLElementEditor(rkReportElement, -1, report->Element(), focusItem, QString(), nullptr, nullptr, false,
                                 report, 0)) {
            ReadElementProperties(report, true, false, false, true);
            for (const auto &[name, attribute] : {std::pair{"acPageBreakHeader", "isTitleNewPage"},
                                                  std::pair{"acPageBreakFooter", "isSummaryNewPage"}}) {
                const TXMLAttribute *flag = FindElementAttribute(QLatin1String(attribute), report->Element());
                Action(QLatin1String(name))->setChecked(flag && flag->Value == QLatin1String("true"));
            }
            if (orientationOf() != orientation) {
                report->SwapPageOrientation();
                report->KeepElementsInsideBands();
            }
            report->RecalcColumnWidth();
        }
    }
    PropertyEditing().RefreshEditorText();
    vstProperties->viewport()->update();
    RefreshUndoState(report);
}

void TfrmQVReportBuilder::ToggleReportFlagAction(QAction *action)
{
    TQVReport *report = ActiveDocumentReport();
    const QString attributeName = action->property(kReportFlagProperty).toString();
    TXMLAttribute *attribute =
        report && !attributeName.isEmpty() ? FindElementAttribute(attributeName, report->Element()) : nullptr;
    if (!attribute) {
        action->setChecked(!action->isChecked());
        return;
    }
    action->setChecked(!action->isChecked());
    const QString value = action->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    const auto endGroup = qScopeGuard([report] {
        report->EndUndoGroup();
        RefreshUndoState(report);
    });
    const QString old = attribute->Value;
    attribute->Value = value;
    WriteModifyRecord(report, attributeName, old, value, false, true, true, report);
}

bool TfrmQVReportBuilder::KeepInspectorEditorKey(QObject *watched, QKeyEvent *event) const
{
    // The editors are inside the tree; the tree itself leaves the key to
    // the command.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !vstProperties || widget == vstProperties || !vstProperties->isAncestorOf(widget))
        return false;
    const QKeySequence editText = Action(QStringLiteral("acPopupEditText"))->shortcut();
    if (editText.isEmpty() || QKeySequence(event->keyCombination()) != editText)
        return false;
    event->accept();
    return true;
}

} // namespace qv
