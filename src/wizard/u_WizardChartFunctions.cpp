/*
 * Gives wizard scripts their chart functions: choosing a chart type and sub-type, keeping a list
 * of series, previewing the chart and saving it. AddChartFunctions registers the script calls, and
 * SetupGraph, which the others build on, fills the type list, the sub-type buttons and the series
 * list, then hooks the settings controls. From then on a changed control runs a section of the
 * script, which can call PreviewChart; that queues the settings text with a TChartPreview, which
 * renders the newest one after a short delay. The state lives in the widgets: the row of the type
 * list is the chart type, the checked button on the panel holds the default attributes, and each
 * series hangs on its list item as a TScriptSeries.
 */
#include "u_WizardChartFunctions.h"

#include "FormSeriesEditor.h"
#include "FormWizardTemplate.h"
#include "FrameSortList.h"
#include "u_Application.h"
#include "u_ChartSettings.h"
#include "u_ColorBox.h"
#include "u_CorePVX.h"
#include "u_ExceptionLog.h"
#include "u_FileUtils.h"
#include "u_ImageList.h"
#include "u_IniFiles.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_Settings.h"
#include "u_WizardAdapters.h"
#include "u_WizardScriptHost.h"

#include <QAbstractSpinBox>
#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>

namespace qv {

namespace {

// Sets both the glyph pixmaps and the rows that show them: SetupGraph makes its list rows two
// pixels higher, 18 in all.
constexpr int kGlyphSize = 16;
// In milliseconds. Each new request restarts the wait, so changes that follow one another faster
// than this end in a single render.
constexpr int kChartPreviewDelay = 100;
// How often a preview whose render raised is queued again before it is
// dropped.
constexpr int kChartPreviewRetries = 3;
// The panel's description memo, held by the panel as a guarded reference.
const char *const kDescriptionMemoProperty = "qvSubTypeDescriptionMemo";
// A sub-type button's picture as its file gives it.
const char *const kSubTypePictureProperty = "qvSubTypePicture";

// The type is a position in ChartTypeNames, so the cases must stay in the order of that list.
// Position 7, Scatter, has no case of its own and is drawn by the default branch, as would be a
// name appended without a new case.
void PaintChartGlyph(QPainter &painter, int type)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(Qt::black, 1);
    painter.setPen(outline);
    switch (type) {
    case 0: // bars
        painter.setBrush(QColor(0x33, 0x66, 0xCC));
        painter.drawRect(2, 8, 3, 7);
        painter.drawRect(6, 3, 3, 12);
        painter.drawRect(10, 6, 3, 9);
        break;
    case 1: // horizontal bars
        painter.setBrush(QColor(0x33, 0x99, 0x33));
        painter.drawRect(1, 2, 8, 3);
        painter.drawRect(1, 6, 13, 3);
        painter.drawRect(1, 10, 10, 3);
        break;
    case 2: // line
        painter.setPen(QPen(QColor(0xCC, 0x33, 0x33), 2));
        painter.drawPolyline(QPolygon({QPoint(1, 13), QPoint(5, 6), QPoint(9, 10), QPoint(14, 2)}));
        break;
    case 3: // pie
        painter.setBrush(QColor(0xFF, 0xCC, 0x33));
        painter.drawEllipse(1, 1, 14, 14);
        painter.setBrush(QColor(0xCC, 0x33, 0x33));
        // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock, so
        // 90 * 16 paints the upper right quarter over the full disc.
        painter.drawPie(1, 1, 14, 14, 0, 90 * 16);
        break;
    case 4: { // area
        painter.setBrush(QColor(0x66, 0x99, 0xFF));
        painter.drawPolygon(
            QPolygon({QPoint(1, 15), QPoint(1, 9), QPoint(5, 5), QPoint(10, 8), QPoint(15, 3), QPoint(15, 15)}));
        break;
    }
    case 5: { // curve
        QPainterPath path(QPointF(1, 13));
        path.cubicTo(QPointF(5, -2), QPointF(10, 18), QPointF(15, 3));
        painter.setPen(QPen(QColor(0x99, 0x33, 0xCC), 2));
        painter.drawPath(path);
        break;
    }
    case 6: // step
        painter.setPen(QPen(QColor(0x33, 0x99, 0x99), 2));
        painter.drawPolyline(
            QPolygon({QPoint(1, 13), QPoint(5, 13), QPoint(5, 8), QPoint(10, 8), QPoint(10, 3), QPoint(15, 3)}));
        break;
    default: // scatter
        painter.setBrush(QColor(0xCC, 0x66, 0x00));
        for (const QPoint &dot : {QPoint(3, 11), QPoint(6, 5), QPoint(9, 9), QPoint(12, 3), QPoint(13, 12)})
            painter.drawEllipse(dot, 2, 2);
        break;
    }
}

// The glyph of a sub-type button, its transparent colour fuchsia for the
// pressed button and white for the others.
QIcon SubTypeGlyph(const QImage &picture, bool down)
{
    // A button that was given no picture yields a null image here and gets an empty icon.
    if (picture.isNull())
        return QIcon();
    QPixmap glyph = QPixmap::fromImage(picture);
    // Only pixels of exactly the key colour drop out; a slightly different shade stays visible.
    // The mask is made anew from the unmasked picture each time, because the key colour changes
    // with the button's state.
    glyph.setMask(
        QBitmap::fromImage(picture.createMaskFromColor(QColor(down ? Qt::magenta : Qt::white).rgb(), Qt::MaskInColor)));
    return QIcon(glyph);
}

// Takes direct children only, in the order they were created, so the first entry is the first
// sub-type that LoadChartSubTypes read. A null panel gives an empty list, which PressedButton and
// the default attribute functions rely on.
QList<TChartSpeedButton *> PanelButtons(const QWidget *panel)
{
    return panel ? panel->findChildren<TChartSpeedButton *>(Qt::FindDirectChildrenOnly) : QList<TChartSpeedButton *>();
}

QPlainTextEdit *DescriptionMemo(const QWidget *panel)
{
    // The guarded reference turns null when the memo is destroyed, and a panel that never got the
    // property gives null as well, so callers must test the result. The panel itself must not be
    // null.
    return qobject_cast<QPlainTextEdit *>(panel->property(kDescriptionMemoProperty).value<QPointer<QObject>>());
}

// Returns null when the panel is null, has no buttons or has none checked.
const TChartSpeedButton *PressedButton(const QWidget *panel)
{
    for (const TChartSpeedButton *button : PanelButtons(panel))
        if (button->isChecked())
            return button;
    return nullptr;
}

// Shows the pressed button's description and draws the pressed button
// opaque, the others transparent.
void SubTypeClick(TChartSpeedButton *pressed)
{
    // Only the look and the memo change here. The checked state that PressedButton reads is left
    // alone, so code that selects a button itself must also call setChecked, as LoadChartSubTypes
    // does.
    QWidget *panel = pressed->parentWidget();
    for (TChartSpeedButton *button : PanelButtons(panel)) {
        const bool down = button == pressed;
        button->setAutoFillBackground(down);
        button->setIcon(SubTypeGlyph(button->property(kSubTypePictureProperty).value<QImage>(), down));
    }
    if (QPlainTextEdit *memo = DescriptionMemo(panel))
        memo->setPlainText(pressed->Description);
}

// Lets a script pass either the sort list frame or a bare list widget; null or any other control
// gives null.
QListWidget *SeriesListOf(QObject *control)
{
    if (auto *sort = qobject_cast<TfrmSortList *>(control))
        return sort->lbItems;
    return qobject_cast<QListWidget *>(control);
}

// The one way here from a row to its series. It accepts a null list and rows out of range, and
// returns null for these as well as for an item whose object is not a TScriptSeries, so callers
// need a single null test.
TScriptSeries *ListedSeries(const QListWidget *list, int index)
{
    return list && index >= 0 && index < list->count() ? qobject_cast<TScriptSeries *>(ItemObject(list->item(index)))
                                                       : nullptr;
}

// Copies of the listed series under their items' texts; items whose series
// is gone are left out.
TGraphSeriesList ListedSeriesCopies(const QListWidget *list)
{
    TGraphSeriesList copies;
    for (int i = 0; list && i < list->count(); ++i)
        if (const TScriptSeries *series = ListedSeries(list, i))
            AddSeriesCopy(copies, list->item(i)->text(), &series->Series);
    return copies;
}

// Draws list items itself at a fixed height.
class TOwnerDrawDelegate : public QStyledItemDelegate
{
public:
    using TPaint = std::function<void(QPainter &, const QStyleOptionViewItem &, const QModelIndex &)>;

    // The parent owns the delegate, which ties the life of the paint callback to the list that it
    // draws and that its lambda captures.
    TOwnerDrawDelegate(QObject *parent, int height, TPaint paint)
        : QStyledItemDelegate(parent), m_height(height), m_paint(std::move(paint))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The callbacks change pen and brush freely; saving and restoring around them keeps one
        // item's colours from reaching the next.
        painter->save();
        m_paint(*painter, option, index);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width still follows the item's text through the base class; only the height is
        // fixed.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
    }

private:
    int m_height;
    TPaint m_paint;
};

// The item's background in the highlight colours when selected, else the
// window's; the pen is left in the matching text colour.
void FillItemBackground(QPainter &painter, const QStyleOptionViewItem &option)
{
    const bool selected = option.state & QStyle::State_Selected;
    painter.fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

// The glyph is picked by row, not by text, so the rows must stand in the order in which
// CreateChartTypeGlyphs added the icons.
void DrawGraphGlyphs(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                     const TImageList &glyphs)
{
    FillItemBackground(painter, option);
    const QRect rect = option.rect;
    // The glyph covers pixels 1 to 16 from the left edge and the text starts at 20, which leaves a
    // gap of three pixels.
    glyphs.Icon(index.row()).paint(&painter, QRect(rect.left() + 1, rect.top() + 1, kGlyphSize, kGlyphSize));
    painter.drawText(rect.adjusted(kGlyphSize + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
}

void SeriesListDrawItem(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                        const QListWidget *list)
{
    FillItemBackground(painter, option);
    const TScriptSeries *series = ListedSeries(list, index.row());
    // A series without a colour of its own is shown in the default colour of its row, wrapping
    // round at the end of the list: with five defaults, row 7 takes entry 2. A row without a
    // series is painted the same way.
    TColor color = series ? series->Series.SeriesColor : clDefault;
    const QList<TColor> &defaults = DefaultSeriesColors();
    if (color == clDefault && !defaults.isEmpty())
        color = defaults[index.row() % defaults.size()];
    const QRect rect = option.rect;
    // In a row 18 pixels high the swatch is a 12 pixel square, 3 pixels in from the edge. Its
    // right() is then 14 from the left, so the text below starts at 18.
    const QRect swatch(rect.left() + 3, rect.top() + 3, rect.height() - 6, rect.height() - 6);
    // FillItemBackground left the pen in the text colour that suits the selection; it is kept
    // while the swatch is outlined in black and put back for the text.
    const QPen textPen = painter.pen();
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(color));
    painter.drawRect(swatch);
    painter.setPen(textPen);
    painter.drawText(rect.adjusted(swatch.right() - rect.left() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     index.data().toString());
}

// The window's chart preview: the settings texts waiting, the controls of
// the last PreviewChart and the timer that renders the newest text.
class TChartPreview : public QObject
{
public:
    // The window owns the preview, and the object name is what Of looks for, so the name set here
    // and the one searched there must stay the same.
    explicit TChartPreview(TfrmWizardTemplate &wizard) : QObject(&wizard)
    {
        setObjectName(QStringLiteral("qvChartPreview"));
        timerChartRefresh.setSingleShot(true);
        timerChartRefresh.setInterval(kChartPreviewDelay);
        connect(&timerChartRefresh, &QTimer::timeout, this, Guarded(this, &TChartPreview::timerChartRefreshTimer));
    }

    // Creates the preview on first use and finds the same one on later calls, so that all requests
    // of a window share one queue and one timer.
    static TChartPreview &Of(TfrmWizardTemplate &wizard)
    {
        if (auto *preview =
                wizard.findChild<TChartPreview *>(QStringLiteral("qvChartPreview"), Qt::FindDirectChildrenOnly))
            return *preview;
        return *new TChartPreview(wizard);
    }

    // The controls of the latest call replace those of earlier ones, also for texts still waiting.
    // The failure count starts again, so new settings get their full number of attempts. Starting
    // a timer that is already running begins its delay afresh.
    void Queue(const QString &attributes, QListWidget *series, QLabel *picture, QLabel *copy)
    {
        m_series = series;
        m_picture = picture;
        m_copy = copy;
        m_failures = 0;
        ChartQueue << attributes;
        timerChartRefresh.start();
    }

    // The newest text stands last; the timer takes that one and discards the rest.
    QStringList ChartQueue;
    QTimer timerChartRefresh;

private:
    void timerChartRefreshTimer();
    // A picture aligned to its parent's client area keeps a margin of 2.
    static void PlacePicture(QLabel *picture)
    {
        // Once taken out of the alignment, the label is sized by hand: a client area of 200 by 150
        // gives a picture of 196 by 146 at 2, 2.
        if (!picture || TfrmWizardTemplate::ControlAlign(picture) != TWizardAlign::Client)
            return;
        TfrmWizardTemplate::Unalign(picture);
        const QSize area = picture->parentWidget()->contentsRect().size();
        picture->setGeometry(2, 2, area.width() - 4, area.height() - 4);
    }

    // True while a render is under way, to keep a timer event handled inside it from starting a
    // second one.
    bool m_busy = false;
    // Failed renders since the last success or the last call of Queue.
    int m_failures = 0;
    // The controls are held as guarded pointers because they may be destroyed between the request
    // and the render, or during the render.
    QPointer<QListWidget> m_series;
    QPointer<QLabel> m_picture;
    QPointer<QLabel> m_copy;
};

void TChartPreview::timerChartRefreshTimer()
{
    timerChartRefresh.stop();
    // When the timer fires inside a running render, the queue is left as it is; the outer call
    // starts the timer again at its end.
    if (m_busy || ChartQueue.isEmpty())
        return;
    // Intermediate settings are skipped: with three texts waiting, only the third is rendered.
    const QString attributes = ChartQueue.takeLast();
    ChartQueue.clear();
    const QString profileName = GetSetting(siDefaultPVXServer).toString();
    std::shared_ptr<TServerRecord> profile;
    TChartRenderer *renderer = ChartRenderer();
    // The text has already left the queue, so without a renderer, a picture or a known server this
    // request ends here and is not tried again.
    if (!renderer || !m_picture || !FindServerByName(profileName, profile))
        return;
    renderer->SetServerName(profileName);
    // Must come before the render, which takes the label's size as the size of the image.
    PlacePicture(m_picture);
    PlacePicture(m_copy);
    // The render works on copies, so a series edited or deleted while events are handled does not
    // change the data in use.
    const TGraphSeriesList series = ListedSeriesCopies(m_series);

    // The render may run the event loop: the window, and this with it, may
    // go meanwhile.
    const QPointer<TChartPreview> self(this);
    QImage picture;
    bool failed = false;
    {
        m_busy = true;
        // Clears the flag on every way out of the block, also when something other than a
        // std::exception passes through. It goes through the guarded pointer because the preview
        // may have been destroyed by then.
        const struct TBusyGuard
        {
            QPointer<TChartPreview> Preview;
            ~TBusyGuard()
            {
                if (Preview)
                    Preview->m_busy = false;
            }
        } busy{self};
        try {
            picture = renderer->RenderChart(m_picture->size(), attributes, series);
        } catch (const std::exception &error) {
            // The error goes to the log and no further; the user keeps seeing the previous
            // picture.
            WriteExceptionLog(ExceptionLogFileName(), error);
            failed = true;
        }
    }
    // No member may be touched past this point when the preview is gone.
    if (!self)
        return;
    // Failures one to three put the text back and the fourth lets it go, so a text is rendered
    // four times at most. If newer settings arrived during the render, Queue has set the count to
    // 0, and the next run takes those and clears the failed text.
    if (failed && ++m_failures <= kChartPreviewRetries) {
        // Settings queued meanwhile are newer: they stay last.
        ChartQueue.prepend(attributes);
    } else if (!failed) {
        m_failures = 0;
        // A null image without an exception counts as a success but leaves the old picture
        // standing.
        if (m_picture && !picture.isNull())
            m_picture->setPixmap(QPixmap::fromImage(picture));
        // The copy repeats what the picture shows now, whether or not this render brought a new
        // image.
        if (m_copy && m_picture)
            m_copy->setPixmap(m_picture->pixmap());
    }
    // Serves the retry as well as texts queued during the render, whose own timer event may have
    // been swallowed by the busy test.
    if (!ChartQueue.isEmpty())
        timerChartRefresh.start();
}

// Runs the change section after a settings control changed.
void RunChangeSection(TfrmWizardTemplate *wizard, QWidget *control, const QString &section)
{
    // A section that changes settings controls itself would otherwise start again from within its
    // own run. A null control is expected here: the exit hook passes one when the edit is gone.
    if (!wizard || !control || section.isEmpty() || wizard->ScriptRunning || !wizard->EventsEnabled)
        return;
    // Must be set before the section runs, so that the script can tell which control changed.
    wizard->ScriptVariables.CallingControlName = control->objectName();
    wizard->RunScriptSection(section, 0);
}

// Runs the change section once an edit has lost the focus and its own
// ONEXIT has fired.
class TChartExitHook : public QObject
{
public:
    TChartExitHook(TfrmWizardTemplate &wizard, QString section)
        : QObject(&wizard), m_wizard(&wizard), m_section(std::move(section))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            // The call is put off to the next turn of the event loop, by which time the edit may
            // have been destroyed; the guarded pointer then reads null and RunChangeSection
            // returns. With the hook as context, the call is dropped if the hook itself goes
            // first.
            QPointer<QWidget> control = qobject_cast<QWidget *>(watched);
            QTimer::singleShot(0, this,
                               Guarded(this, [this, control] { RunChangeSection(m_wizard, control, m_section); }));
        }
        // The event is only watched; returning true would keep the edit from handling its loss of
        // focus.
        return false;
    }

private:
    QPointer<TfrmWizardTemplate> m_wizard;
    QString m_section;
};

// Every settings control runs the change section after its own event:
// edits when left, combo boxes, colour boxes and spin edits when changed,
// check boxes and radio buttons when clicked. The window fires the own
// events of all but the colour boxes, whose own ONCHANGE fires here.
void HookSettingsControls(TfrmWizardTemplate &wizard, QTabWidget *pages, const QString &section)
{
    const QPointer<TfrmWizardTemplate> window(&wizard);
    // One filter serves all the edits, since the watched object tells it which of them was left.
    auto *exitHook = new TChartExitHook(wizard, section);
    for (int i = 0; i < pages->count(); ++i)
        for (QWidget *control : pages->widget(i)->findChildren<QWidget *>()) {
            // Captures the control as a plain pointer, which holds because each use below is
            // connected to a signal of that same control.
            auto change = [window, control, section] { RunChangeSection(window, control, section); };
            // A colour box is a combo box too, so it has to be tested first; the next branch would
            // take it and leave out its own ONCHANGE.
            if (auto *colors = qobject_cast<TColorBox *>(control)) {
                QObject::connect(colors, &QComboBox::currentIndexChanged, &wizard,
                                 Guarded(&wizard, [window, colors, change] {
                                     // The control's own event comes before the change section,
                                     // which may build on what that event did.
                                     if (window)
                                         window->PublicOnChange(colors);
                                     change();
                                 }));
            } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
                QObject::connect(combo, &QComboBox::currentIndexChanged, &wizard, Guarded(&wizard, change));
            } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
                QObject::connect(spin, &QSpinBox::valueChanged, &wizard, Guarded(&wizard, change));
            } else if (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control)) {
                QObject::connect(static_cast<QAbstractButton *>(control), &QAbstractButton::clicked, &wizard,
                                 Guarded(&wizard, change));
            } else if (qobject_cast<QLineEdit *>(control) && !qobject_cast<QAbstractSpinBox *>(control->parent()) &&
                       !qobject_cast<QComboBox *>(control->parent())) {
                // The search goes through all levels and so also finds the line edits inside spin
                // boxes and combo boxes. These are excluded by their parent, as the outer control
                // already reports the change.
                control->installEventFilter(exitHook);
            }
        }
}

// The order of the steps matters: panel and memo are tied to the list before a row is selected, a
// sub-type is pressed before its defaults are read, and the controls are hooked last, so that
// filling them does not run the change section.
void SetupGraph(TfrmWizardTemplate &wizard, TChartTypeList *chartTypes, TfrmSortList *seriesSort, QWidget *panel,
                QPlainTextEdit *memo, QTabWidget *pages, QWidget *chartEdit, QWidget *seriesEdit,
                const QString &changeSection)
{
    TImageList *glyphs = CreateChartTypeGlyphs(chartTypes);
    const int itemHeight = kGlyphSize + 2;
    chartTypes->setItemDelegate(new TOwnerDrawDelegate(
        chartTypes, itemHeight,
        [glyphs](QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) {
            DrawGraphGlyphs(painter, option, index, *glyphs);
        }));
    chartTypes->SubTypePanel = panel;
    panel->setProperty(kDescriptionMemoProperty, QVariant::fromValue(QPointer<QObject>(memo)));
    chartTypes->clear();
    // Only the displayed text is translated; the type is known by its row, so the list must not be
    // sorted.
    for (const QString &type : ChartTypeNames())
        chartTypes->addItem(TranslateText(type));
    chartTypes->OnClick = [](TChartTypeList *sender) { LoadChartSubTypes(sender); };
    // Connected after the items are added, and it reads OnClick at the time of the signal, so a
    // handler assigned later takes effect.
    QObject::connect(chartTypes, &QListWidget::currentRowChanged, chartTypes, Guarded(chartTypes, [chartTypes] {
                         if (chartTypes->OnClick)
                             chartTypes->OnClick(chartTypes);
                     }));
    // Moving from no row to row 0 emits the signal, which loads the sub-types and presses the
    // first button.
    chartTypes->setCurrentRow(0);

    QListWidget *seriesList = seriesSort->lbItems;
    seriesList->setItemDelegate(new TOwnerDrawDelegate(
        seriesList, itemHeight,
        [seriesList](QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) {
            SeriesListDrawItem(painter, option, index, seriesList);
        }));

    TGraphSeriesList series;
    LoadChartSettings(pages, chartTypes, series);
    for (const TNamedSeries &entry : series) {
        // The series belongs to the window, while the list item only refers to it.
        auto *listed = new TScriptSeries(&wizard);
        listed->Series.Assign(entry.Series.get());
        auto *item = new QListWidgetItem(entry.Name, seriesList);
        SetItemObject(item, listed);
    }
    // With no stored series the two edits keep their text. Otherwise they take the attributes of
    // the button that is pressed at this point.
    if (!series.empty()) {
        TControlAdapter::Of(chartEdit)->SetText(DefaultChartTagAttribs(panel));
        TControlAdapter::Of(seriesEdit)->SetText(DefaultSeriesTagAttribs(panel));
    }
    HookSettingsControls(wizard, pages, changeSection);
}

// Opens the series editor; on OK a series the list lacks is appended under
// its label and selected, a listed one renamed.
bool AddEditChartSeries(TScriptSeries &series, bool editing, QListWidget *list)
{
    // Stays at -1 for a new series and also for an edited one that the list does not hold; both
    // are then appended. The editor is given the place the series will have: in a list of three, a
    // new one gets 3.
    int position = -1;
    for (int i = 0; editing && list && i < list->count(); ++i)
        if (ItemObject(list->item(i)) == &series)
            position = i;
    QString label;
    // On cancel the list is left as it was, and a new series goes on existing under its owner
    // without being listed.
    if (!EditChartSeries(!editing, label, &series.Series, position >= 0 ? position : (list ? list->count() : 0)))
        return false;
    // Without a list the edit still counts as done, since the editor worked on the series itself.
    if (!list)
        return true;
    if (position >= 0) {
        list->item(position)->setText(label);
        return true;
    }
    auto *item = new QListWidgetItem(label, list);
    SetItemObject(item, &series);
    list->setCurrentItem(item);
    return true;
}

} // namespace

// The position of a name is the chart type number used throughout: as list row, as glyph index and
// as BaseTypeID in the sub-type files. Reordering the names would break the link to those files
// and to PaintChartGlyph.
const QStringList &ChartTypeNames()
{
    static const QStringList names = {QStringLiteral("Bar"),  QStringLiteral("Horizontal Bar"), QStringLiteral("Line"),
                                      QStringLiteral("Pie"),  QStringLiteral("Area"),           QStringLiteral("Curve"),
                                      QStringLiteral("Step"), QStringLiteral("Scatter")};
    return names;
}

TImageList *CreateChartTypeGlyphs(QObject *parent)
{
    auto *glyphs = new TImageList(parent);
    glyphs->setObjectName(QStringLiteral("ilGraphs"));
    for (int type = 0; type < ChartTypeNames().size(); ++type) {
        QPixmap glyph(kGlyphSize, kGlyphSize);
        // A new pixmap has undefined content, so it is cleared before drawing.
        glyph.fill(Qt::transparent);
        QPainter painter(&glyph);
        PaintChartGlyph(painter, type);
        // The painter has to release the pixmap before it is copied into the icon.
        painter.end();
        glyphs->Add(QIcon(glyph));
    }
    return glyphs;
}

QString ChartSubTypesFolder()
{
    return ProgramFolder() + QStringLiteral("/Wizards/ChartSubTypes");
}

// Files are tried in name order, and the first whose BaseTypeID equals the type supplies the whole
// result; a second file for the same type is not read. A file without the entry counts as -1 and
// so matches no list row. No match gives an empty vector.
std::vector<TChartSubType> ReadChartSubTypes(const QString &folder, int chartType)
{
    static const QString definition = QStringLiteral("Sub-Type Definition");
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        const TIniFile file(dir.filePath(name));
        if (file.ReadInteger(definition, QStringLiteral("BaseTypeID"), -1) != chartType)
            continue;
        std::vector<TChartSubType> subTypes;
        // The TYPE key may occur several times, once for each sub-type, so the lines are walked
        // through instead of looking up a single value. Their order becomes the order of the
        // buttons.
        for (const QString &line : file.ReadSectionValues(definition)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0 || line.left(equals).trimmed().compare(QLatin1String("TYPE"), Qt::CaseInsensitive) != 0)
                continue;
            // A line "Type = Stacked" leads to the section "Stacked", whose name also becomes the
            // sub-type's name. An entry without such a section is skipped.
            const QString section = line.mid(equals + 1).trimmed();
            if (!file.SectionExists(section))
                continue;
            const QString picture = file.ReadString(section, QStringLiteral("Picture"), QString());
            // Picture paths are relative to the parent of the folder: for
            // ".../Wizards/ChartSubTypes" they start at ".../Wizards". This holds as long as the
            // folder is passed without a trailing slash.
            subTypes.push_back({section, picture.isEmpty() ? QString() : QFileInfo(folder).dir().filePath(picture),
                                file.ReadString(section, QStringLiteral("Description"),
                                                TranslateText(QStringLiteral("No Description Available"))),
                                file.ReadString(section, QStringLiteral("ChartTagAttributes"), QString()),
                                file.ReadString(section, QStringLiteral("SeriesTagAttributes"), QString())});
        }
        return subTypes;
    }
    return {};
}

// Lays the buttons out row by row in a grid of three by three. A panel of 100 by 100 gives buttons
// of 30 by 30, and index 4, in the middle, lands at 34, 35: one button plus a gap of 2 across or 3
// down, plus the margin of 2.
QRect SubTypeButtonGeometry(QSize panel, int index)
{
    const int height = (panel.height() - 10) / 3, width = (panel.width() - 10) / 3;
    const int column = index % 3, row = index / 3;
    return QRect(column * width + column * 2 + 2, row * height + row * 3 + 2, width, height);
}

void LoadChartSubTypes(TChartTypeList *chartTypes)
{
    QWidget *panel = chartTypes ? chartTypes->SubTypePanel.data() : nullptr;
    if (!panel)
        return;
    // The old buttons are deleted at once, not later, because PanelButtons is asked again below
    // and must find the new ones only. With no row selected the panel stays empty.
    qDeleteAll(PanelButtons(panel));
    QPlainTextEdit *memo = DescriptionMemo(panel);
    if (memo)
        memo->clear();
    const int type = chartTypes->currentRow();
    if (type < 0)
        return;
    const std::vector<TChartSubType> subTypes = ReadChartSubTypes(ChartSubTypesFolder(), type);
    for (size_t i = 0; i < subTypes.size(); ++i) {
        const TChartSubType &subType = subTypes[i];
        auto *button = new TChartSpeedButton(panel);
        button->setGeometry(SubTypeButtonGeometry(panel->size(), int(i)));
        // A sub-type without a picture file still gets its button, with tooltip and attributes but
        // no icon.
        if (!subType.Picture.isEmpty() && QFileInfo(subType.Picture).isFile()) {
            const QImage picture = ReadImageFile(subType.Picture);
            // Kept unmasked on the button, since SubTypeClick derives both looks from it.
            button->setProperty(kSubTypePictureProperty, picture);
            button->setIconSize(picture.size());
        }
        button->Description = subType.Description;
        button->ChartAttributes = subType.ChartAttributes;
        button->SeriesAttributes = subType.SeriesAttributes;
        button->setToolTip(TranslateText(subType.Name));
        QObject::connect(button, &QAbstractButton::clicked, button,
                         Guarded(button, [button] { SubTypeClick(button); }));
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
    }
    const QList<TChartSpeedButton *> buttons = PanelButtons(panel);
    if (buttons.isEmpty())
        return;
    // setChecked does not emit clicked, so the icons and the memo have to be brought up to date by
    // hand.
    buttons.first()->setChecked(true);
    SubTypeClick(buttons.first());
}

QString DefaultChartTagAttribs(const QWidget *panel)
{
    const TChartSpeedButton *button = PressedButton(panel);
    return button ? button->ChartAttributes : QString();
}

QString DefaultSeriesTagAttribs(const QWidget *panel)
{
    const TChartSpeedButton *button = PressedButton(panel);
    return button ? button->SeriesAttributes : QString();
}

// Gives the listed series new values for attributes they already have. A series with Color=1 and
// Width=2, reset with width=5 and Style=3, ends with Color=1 and Width=5: its own names and their
// order stay, and given names that it lacks are ignored.
void ResetSeriesValues(QListWidget *seriesList, const QString &attributes)
{
    if (!seriesList || seriesList->count() == 0 || attributes.isEmpty())
        return;
    QStringList names, values;
    SplitAttributeString(attributes, names, values, false, QString(), false);
    // Lower case on both sides makes the comparison ignore case, while the series keeps its own
    // spelling.
    for (QString &name : names)
        name = name.toLower();
    for (int i = 0; i < seriesList->count(); ++i) {
        TScriptSeries *series = ListedSeries(seriesList, i);
        if (!series)
            continue;
        QStringList ownNames, ownValues;
        SplitAttributeString(series->Series.GetAttributes(), ownNames, ownValues, false, QString(), false);
        QStringList pairs;
        for (qsizetype a = 0; a < ownNames.size(); ++a) {
            if (ownNames[a].isEmpty())
                continue;
            // Names and values run in parallel, so the index found in one serves the other. If a
            // name is given twice, the first one counts.
            const qsizetype given = names.indexOf(ownNames[a].toLower());
            pairs << ownNames[a] + QLatin1Char('=') + (given >= 0 ? values[given] : ownValues[a]);
        }
        series->Series.SetAttributes(pairs.join(QLatin1Char(';')));
    }
}

// The numbers in each handler count through the argument list declared beside it, and the type
// asked for must agree with the class declared there. Changing a list therefore means adjusting
// the handler too.
void AddChartFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    const A control = A::Required(TScriptArgKind::Control);
    const A sortList = A::Required(TScriptArgKind::Control, &TfrmSortList::staticMetaObject);
    const A pages = A::Required(TScriptArgKind::Control, &QTabWidget::staticMetaObject);
    const A chartTypes = A::Required(TScriptArgKind::Control, &TChartTypeList::staticMetaObject);
    const A series = A::Required(TScriptArgKind::Object, &TScriptSeries::staticMetaObject);
    const A index = A::Required(TScriptArgKind::Integer);
    // Stands for a control that the script may leave out; the handler then gets null, which both
    // the preview and SeriesListOf accept.
    const A noControl = A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr));

    library.AddFunction(
        {QStringLiteral("SetupGraph"),
         {chartTypes, sortList, control, A::Required(TScriptArgKind::Control, &QPlainTextEdit::staticMetaObject), pages,
          control, control, A::Optional(TScriptArgKind::Text, QString())},
         K::None,
         [](const TScriptCall &call) {
             // A script that leaves out the last argument passes an empty section name, and
             // RunChangeSection then does nothing.
             SetupGraph(CallingWizard(call), call.Object<TChartTypeList>(0), call.Object<TfrmSortList>(1),
                        call.Object<QWidget>(2), call.Object<QPlainTextEdit>(3), call.Object<QTabWidget>(4),
                        call.Object<QWidget>(5), call.Object<QWidget>(6), call.Text(7));
             return QVariant();
         }});
    library.AddFunction(
        {QStringLiteral("SaveGraph"), {pages, chartTypes, sortList}, K::Boolean, [](const TScriptCall &call) {
             TChartRenderer *renderer = ChartRenderer();
             // Without a renderer the save still goes ahead, and ApplyChartWizard is handed the
             // null pointer.
             if (renderer)
                 renderer->SetServerName(GetSetting(siDefaultPVXServer).toString());
             return QVariant(ApplyChartWizard(call.Object<QTabWidget>(0), call.Object<TChartTypeList>(1),
                                              ListedSeriesCopies(call.Object<TfrmSortList>(2)->lbItems), renderer));
         }});
    library.AddFunction({QStringLiteral("GetDefaultChartTagAttribs"), {control}, K::Text, [](const TScriptCall &call) {
                             return QVariant(DefaultChartTagAttribs(call.Object<QWidget>(0)));
                         }});
    library.AddFunction({QStringLiteral("GetDefaultSeriesTagAttribs"), {control}, K::Text, [](const TScriptCall &call) {
                             return QVariant(DefaultSeriesTagAttribs(call.Object<QWidget>(0)));
                         }});
    library.AddFunction({QStringLiteral("PreviewChart"),
                         {pages, sortList, A::Required(TScriptArgKind::Control, &QLabel::staticMetaObject), noControl},
                         K::None,
                         [](const TScriptCall &call) {
                             TfrmWizardTemplate &wizard = CallingWizard(call);
                             // While the window is not visible, no preview is queued.
                             if (!wizard.isVisible())
                                 return QVariant();
                             QString key, attributes;
                             // The settings are read now but rendered later, so the script goes on
                             // without waiting. The series, in contrast, are copied from the list
                             // when the timer fires.
                             StoreChartSettings(call.Object<QTabWidget>(0), key, attributes);
                             TChartPreview::Of(wizard).Queue(attributes, call.Object<TfrmSortList>(1)->lbItems,
                                                             call.Object<QLabel>(2), call.Object<QLabel>(3));
                             return QVariant();
                         }});
    library.AddFunction({QStringLiteral("GetNewChartSeries"), {control}, K::Object, [](const TScriptCall &call) {
                             // The window owns the new series from the start. It is in no list
                             // until the script passes it to AddEditChartSeries, and without a
                             // pressed button it starts with empty attributes.
                             auto *series = new TScriptSeries(&CallingWizard(call));
                             series->Series.SetAttributes(DefaultSeriesTagAttribs(call.Object<QWidget>(0)));
                             return QVariant::fromValue<QObject *>(series);
                         }});
    library.AddFunction({QStringLiteral("AddEditChartSeries"),
                         {series, A::Optional(TScriptArgKind::Integer, 0), noControl},
                         K::Boolean,
                         [](const TScriptCall &call) {
                             // Only the value 1 means editing; any other number, like the default
                             // 0, treats the series as new.
                             return QVariant(AddEditChartSeries(*call.Object<TScriptSeries>(0), call.Integer(1) == 1,
                                                                SeriesListOf(call.Object<QObject>(2))));
                         }});
    library.AddFunction({QStringLiteral("GetChartSeriesFromListBox"),
                         {sortList, index},
                         K::Value,
                         [](const TScriptCall &call) -> QVariant {
                             // The result is an object or, for a row without a series, an empty
                             // string, which is why the kind is Value and the lambda names its
                             // return type.
                             if (TScriptSeries *found =
                                     ListedSeries(call.Object<TfrmSortList>(0)->lbItems, call.Integer(1)))
                                 return QVariant::fromValue<QObject *>(found);
                             return QString();
                         }});
    library.AddFunction(
        {QStringLiteral("GetChartSeriesDisplayFromListBox"), {sortList, index}, K::Text, [](const TScriptCall &call) {
             const TScriptSeries *found = ListedSeries(call.Object<TfrmSortList>(0)->lbItems, call.Integer(1));
             return QVariant(found ? found->DisplayType() : QString());
         }});
    library.AddFunction(
        {QStringLiteral("DeleteChartSeriesFromListBox"), {sortList, index}, K::None, [](const TScriptCall &call) {
             DeleteItemWithObject(call.Object<TfrmSortList>(0)->lbItems, call.Integer(1));
             return QVariant();
         }});
    library.AddFunction({QStringLiteral("DeleteChartSeries"), {series}, K::None, [](const TScriptCall &call) {
                             // Deletes the series alone and touches no list, which suits one that
                             // was never listed.
                             delete call.Object<TScriptSeries>(0);
                             return QVariant();
                         }});
    library.AddFunction({QStringLiteral("ResetSeriesValues"),
                         {sortList, A::Required(TScriptArgKind::Text)},
                         K::None,
                         [](const TScriptCall &call) {
                             ResetSeriesValues(call.Object<TfrmSortList>(0)->lbItems, call.Text(1));
                             return QVariant();
                         }});
}

} // namespace qv
