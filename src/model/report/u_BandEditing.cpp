// What the author does to a band that its report's undo journal records
// (declared in u_ReportBand.h): fitting the band's height to its elements,
// and dropping toolbox items and report items of the fields palette on it.

#include "u_ReportBand.h"

#include "Handles.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>

namespace qv {

// ---- fitting ----

bool TReportBand::GrowToFitElements(bool force)
{
    // Without force, a band whose element says false here keeps its height. That is the one case
    // that returns false; true also comes back when the band was already high enough.
    if (!force) {
        const TXMLAttribute *stretch = FindElementAttribute(QStringLiteral("isStretchWithOverflow"), m_element.get());
        if (stretch && stretch->Value == QLatin1String("false"))
            return false;
    }
    TQVReport *report = Report();
    const int zoom = report ? report->Zoom() : 1;
    // Element positions are in zoomed pixels while m_height is not, so the band's height is scaled
    // before the comparison. At zoom 2, a height of 40 and an element with top 70 and height 30
    // give an edge of 100, which is recorded as height 50.
    int edge = m_height * zoom;
    for (const TReportComponent *element : Elements())
        edge = std::max(edge, element->Top() + element->Height());
    if (m_height * zoom < edge) {
        // FitToElements sets the height to 0 before it calls this, so the height it kept is the
        // one the undo record must name as the old value. A negative value means that none was
        // kept.
        const int old = m_heightBeforeDrag >= 0 ? m_heightBeforeDrag : m_height;
        WriteModifyRecord(this, QStringLiteral("height"), QString::number(old), QString::number(edge / zoom), false,
                          true, true, report);
        SetBandHeight(edge);
        // The height change has its own record above, so undo is suspended while the properties
        // are stored.
        if (report)
            report->SuspendUndo(true);
        StoreElementProperties(this, true, true);
        if (report)
            report->SuspendUndo(false);
    }
    if (report)
        report->LayoutBands(true);
    return true;
}

// Shrinks as well as grows: the band is set to height 0 first, so the lowest element edge alone
// decides the new height.
void TReportBand::FitToElements()
{
    TQVReport *report = Report();
    if (!report)
        return;
    report->BeginUndoGroup(QStringLiteral("Band Size Change"));
    report->CancelSplitterDrag();
    m_heightBeforeDrag = m_height;
    SetBandHeight(0);
    // The band refused to stretch, so the height from before the collapse is put back, scaled to
    // the zoomed pixels SetBandHeight takes.
    if (!GrowToFitElements(false))
        SetBandHeight(m_heightBeforeDrag * report->Zoom());
    StoreElementProperties(this, true, true);
    report->EndUndoGroup();
    // Back to the value for "none kept"; otherwise a later growth would record this old height.
    m_heightBeforeDrag = -1;
    RefreshUndoState(report);
}

// ---- dropping ----

void TReportBand::dragEnterEvent(QDragEnterEvent *event)
{
    if (qobject_cast<TEnhancedImage *>(event->source()) || event->mimeData()->hasFormat(ReportItemMimeType))
        event->acceptProposedAction();
}

void TReportBand::dragMoveEvent(QDragMoveEvent *event)
{
    // Qt sends no ordinary mouse moves during a drag, so the ruler and the mouse handler are fed
    // from here for toolbox items.
    if (qobject_cast<TEnhancedImage *>(event->source())) {
        const QPoint point = event->position().toPoint();
        SetRulerMouse(point.y());
        if (OnBandMouseMove)
            OnBandMouseMove(this, point.x());
    }
    event->acceptProposedAction();
}

void TReportBand::dropEvent(QDropEvent *event)
{
    const QPoint point = event->position().toPoint();
    BandDragDrop(event->source(), event->mimeData(), point.x(), point.y());
    event->acceptProposedAction();
}

// A toolbox item goes straight to the report's drop handler with no expression; other sources are
// read as a report item. Both ways need that handler, and DropReportItem relies on the report and
// handler tests made here.
void TReportBand::BandDragDrop(QObject *source, const QMimeData *data, int x, int y)
{
    TQVReport *report = Report();
    if (!report)
        return;
    if (auto *item = qobject_cast<TEnhancedImage *>(source)) {
        if (report->OnElementDrop)
            report->OnElementDrop(report, this, item, x, y, QString());
        return;
    }
    if (report->OnElementDrop)
        DropReportItem(data, x, y);
}

// Makes a label, a field or both for the dropped item, depending on the drag mode: 0 gives the
// label, 1 the field, 2 the pair. Creation and the later adjustments run at raised undo depth, and
// the add records are written at the end, when text, alignment and position are final.
void TReportBand::DropReportItem(const QMimeData *data, int x, int y)
{
    const TReportItemDrag drag = ReadReportItemMimeData(data);
    if (drag.Kind < 0)
        return;
    TQVReport *report = Report();
    TSharedRegistry &registry = SharedRegistry();
    const QString expression = ReportItemExpression(drag);
    const int mode = registry.FieldDragMode;
    const bool isImage = drag.Info.ClassName == QLatin1String("java.io.InputStream");
    auto create = [&](TEnhancedImage *item, int left) {
        report->IncUndoDepth();
        registry.BandSelectedByEscape = false;
        TReportComponent *element = report->OnElementDrop(report, this, item, left, y, expression);
        report->DecUndoDepth();
        return element;
    };
    TReportComponent *label = nullptr;
    TReportComponent *field = nullptr;
    // In mode 2 the label starts 126 to the left of the drop point but not beyond the band's left
    // edge: a drop at 200 puts it at 74, one at 100 puts it at 0.
    if (mode == 0 || mode == 2)
        label = create(registry.ToolboxLabelItem, mode == 2 ? std::max(0, x - 126) : x);
    // Items of the input stream class become an image element instead of a text field.
    if (mode == 1 || mode == 2)
        field = create(isImage ? registry.ToolboxImageItem : registry.ToolboxFieldItem, x);

    // Changes a child that exists and creates none; the node is returned so that the image branch
    // can set its class.
    auto setChildText = [](TReportComponent *element, const char *child, const QString &text) {
        TXMLElement *node = FindElementByName(QLatin1String(child), element->Element());
        if (node)
            node->Text = text;
        return node;
    };
    // A cast of a null pointer gives null, so both branches are skipped when no field was made.
    if (auto *textField = dynamic_cast<TReportTextField *>(field)) {
        // An expression the author chose while the field was made stands.
        const TXMLElement *chosen = FindElementByName(QStringLiteral("textFieldExpression"), textField->Element());
        if (!chosen || chosen->Text.isEmpty()) {
            setChildText(textField, "textFieldExpression", expression);
            textField->SetCaption(expression);
        }
    } else if (auto *image = dynamic_cast<TReportImage *>(field)) {
        SetElementAttribute(setChildText(image, "imageExpression", expression), QStringLiteral("class"),
                            QStringLiteral("java.io.InputStream"));
    }
    if (label) {
        // The description is the friendlier label; the bare name serves when there is none.
        const QString text = drag.Info.Description.isEmpty() ? drag.Info.Name : drag.Info.Description;
        setChildText(label, "text", text);
        label->SetCaption(text);
    }

    report->IncUndoDepth();
    if (label) {
        label->SetAlignment(tRight);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->SetHeight(label->Height() + 1);
        report->KeepElementInsideBand(label, this);
        StoreElementProperties(label, true, true);
    }
    if (field) {
        report->KeepElementInsideBand(field, this);
        // Numeric values are aligned right, and the toolbar action is checked to match the field.
        if (dynamic_cast<TReportTextField *>(field) && IsNumericJavaClass(drag.Info.ClassName) >= 0) {
            field->SetAlignment(tRight);
            if (registry.JustifyRightAction)
                registry.JustifyRightAction->setChecked(true);
            StoreElementProperties(field, true, true);
        }
    }
    report->DecUndoDepth();

    // The group holds the records of both elements together, the label's before the field's; one
    // that was not made is passed over.
    report->BeginUndoGroup(QStringLiteral("Drag/Drop New Field"));
    for (TReportComponent *element : {label, field})
        if (element)
            WriteAddRecord(element);
    report->EndUndoGroup();
    RefreshUndoState(report);
    if (mode == 2 && label && registry.DesignerStretchHandle)
        registry.DesignerStretchHandle->Attach(label);
}

} // namespace qv
