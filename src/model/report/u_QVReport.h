#pragma once
// TQVReport: one report and its design surface. It owns its bands, its
// groups, its elements (whose names are unique within it) and the
// report-level XML elements: parameters, the query string, fields,
// variables, the background and the styles.
//
// The frame around the bands is laid out by explicit sizes: a strip on top
// (zoom toolbar and horizontal ruler), on the left the band captions and the
// vertical rulers, and a scroll box with the page surface, on which the band
// surface holds the bands top to bottom. The splitters that size the bands
// lie in the client panel above the scroll box, placed by the scroll
// position.

#include "GPanel.h"
#include "u_DTDParser.h"
#include "u_FileSafety.h"
#include "u_UndoGroups.h"

#include <QLatin1StringView>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QToolBar;

namespace qv {

class TEnhancedImage;
class TQVReport;
class TReportBand;
class TReportBevel;
class TReportComponent;
class TReportGroup;
class TReportScroller;
class TRuler;
class TSplitterPanel;
class TDragSelect;
class TStretchHandle;

// Report-level element kinds; the other kinds up to 10 have no list.
inline constexpr int rkParameter = 0;
inline constexpr int rkQueryString = 1;
inline constexpr int rkField = 2;
inline constexpr int rkVariable = 3;
inline constexpr int rkBackground = 4;
inline constexpr int rkStyle = 9;
// Kinds without a list that undo records name: the group at a position and,
// at position -1, the report's own element.
inline constexpr int rkGroup = 5;
inline constexpr int rkReportElement = 10;

// The standard bands by number (GetStandardBand).
enum TStandardBand {
    sbBackground = 1,
    sbTitle,
    sbPageHeader,
    sbColumnHeader,
    sbDetail,
    sbColumnFooter,
    sbPageFooter,
    sbSummary
};

inline constexpr QLatin1StringView UntitledReportName("NewQuavindrelReport");

using TReportElementList = std::vector<std::unique_ptr<TXMLElement>>;

// Page margins in points.
struct TPageMargins
{
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
};

// Page size, margins and orientation in points, as the report element keeps
// them.
struct TPageSetup
{
    int PageHeight = 0;
    int PageWidth = 0;
    TPageMargins Margins;
    bool Portrait = true;
};

// Writes each value as decimal text into the report element's attribute of
// that name and orientation "Portrait" or "Landscape"; attributes the
// element lacks are not created.
void SetPageSetupAttributes(TXMLElement *reportElement, const TPageSetup &setup);
// The page of the preferences' entries 1 to 6 and 8, read through the given
// function (GetSetting, or GetSettingDefault for the built-in values).
TPageSetup PreferredPageSetup(QVariant (*setting)(int));

// The report wizard's answers that a generated report keeps for the
// wizard's next run on it (file names without folder).
struct TWizardSettings
{
    bool Generated = false;
    QString Kind; // "Basic", "Label"
    QString LayoutFile;
    QString StyleFile;
    QString ThemeFile;
    bool Portrait = false;
    QString PageSize;
    bool Totals = false;
    bool Subreport = false;
    bool TitleOnNewPage = false;
    QString Title;
    QString PageHeader;
    QString PageFooter;
    QStringList GroupFields;
    QStringList OtherFields;
};

// Mouse handler of the designer for elements: kind 0 down, 1 move, 2 up; it
// clears defaultHandling to keep the element from handling the event itself.
using TReportElementMouseHandler = std::function<void(TReportComponent *sender, int kind, TMouseButton button,
                                                      TShiftState shift, int x, int y, bool &defaultHandling)>;
// Asked for the cursor over an element or band (kind 0) and may change it.
using TReportCursorHandler = std::function<void(TControl *control, int kind, int &cursor)>;
// Makes an element from a toolbox item at a band position and gives it back;
// for a field dropped out of the fields palette, the expression that names it
// (empty for a toolbox item).
using TElementDropHandler = std::function<TReportComponent *(TQVReport *report, TReportBand *band, TEnhancedImage *item,
                                                             int x, int y, const QString &expression)>;
using TBandMouseHandler = std::function<void(TControl *sender, TMouseButton button, TShiftState shift, int x, int y)>;

class TQVReport : public TGradientPanel, public TUndoJournal
{
    Q_OBJECT

public:
    explicit TQVReport(TComponent *owner);
    ~TQVReport() override;

    QString FileName() const { return m_fileName; }
    // A new name drops the version of the old file.
    void SetFileName(const QString &value)
    {
        if (value != m_fileName)
            FileVersion.reset();
        m_fileName = value;
    }
    // The version of the report's file when the report last read or wrote
    // it; nothing when it has not (an untitled report). A save over a file
    // that another program changed since asks first.
    std::optional<TFileStamp> FileVersion;
    TXMLElement *Element() const { return m_element.get(); }

    // ---- names for what the author adds ----

    // The text (trimmed and untranslated; "Component" when empty) followed by
    // the number of this report's counter of that kind, which then advances:
    // elements are named after their class, report items (fields,
    // parameters, variables...) after their list. Each report counts from 0
    // on its own.
    enum class TNameKind { Element, ReportItem };
    QString NextName(const QString &text, TNameKind kind);
    // The number the next name of that kind takes.
    int NameCounter(TNameKind kind) const { return m_nameCounters[size_t(kind)]; }

    // ---- report-level elements ----

    // The list of a kind; none for a kind without list.
    TReportElementList *GetElementList(int kind);
    const TReportElementList *GetElementList(int kind) const;
    int AddReportElement(int kind, std::unique_ptr<TXMLElement> element = nullptr);
    // Inserts at index (-1 or past the end appends) and gives the position.
    // Without an element a new one is made from the kind's schema definition
    // with its children (an empty element when the schema lacks the tag). A
    // kind without list frees the element and gives -1.
    int InsertReportElement(int kind, int index, std::unique_ptr<TXMLElement> element = nullptr);
    // None for a kind without list or a position outside it.
    TXMLElement *GetReportElement(int kind, int index) const;
    // -1 for a kind without list.
    int ReportElementCount(int kind) const;
    int IndexOfReportElement(int kind, const TXMLElement *element) const;
    // Frees the element at that position; nothing for a position outside.
    void DeleteReportElement(int kind, int index);
    void ClearReportLists();
    // Advances whenever an element enters or leaves a list; the lists change
    // only through the functions above.
    quint64 ReportListsVersion() const { return m_listsVersion; }

    // ---- user functions and query ----

    int AddUserFunction(const QString &name, const QString &text);
    QString UserFunctionName(int index) const { return m_userFunctionNames.value(index); }
    QStringList GetUserFunction(int index) const;
    int UserFunctionCount() const { return int(m_userFunctionNames.size()); }
    void DeleteUserFunction(int index);
    void ClearUserFunctions();
    QString QueryXml() const { return m_queryXml; }
    void SetQueryXml(const QString &text);
    QStringList GetQueryLines();

    // ---- bands ----

    int BandCount() const { return int(m_bands.size()); }
    TReportBand *GetBand(int index) const { return m_bands.at(size_t(index)); }
    TReportBand *BandAt(int index) const { return GetBand(index); }
    int IndexOfBand(const TReportBand *band) const;
    // The standard band of that number; none for another number.
    TReportBand *GetStandardBand(int number) const;
    // Makes a band (owned by the report) with its caption, ruler and
    // splitter; appends it to the band list when asked. Height: 0 when
    // startAtZero, else the given one when it is 0 or more.
    TReportBand *CreateBand(const QString &caption, bool background, bool startAtZero, const QString &tag,
                            bool addToList, int height);
    // Places every splitter below its band; updates the surface size when asked.
    void LayoutBands(bool updateSize);
    void UpdateSurfaceSize();
    // -1 takes the scroll bar's position.
    void PositionBandSplitters(int horizontal, int vertical);
    // The band's splitter, or with wholeReport every band, follows the width.
    void SetBandWidth(TReportBand *band, int width, bool wholeReport);
    void SetBandPopupMenu(QMenu *menu);
    QMenu *BandPopupMenu() const { return m_bandPopupMenu; }

    // ---- groups ----

    int GroupCount() const { return int(m_groups.size()); }
    TReportGroup *GetGroup(int index) const { return m_groups.at(size_t(index)).get(); }
    int IndexOfGroup(const TReportGroup *group) const;
    // Inserts the group (a new one when none; the report takes it over) at
    // index (appended when outside) with its header and footer bands and
    // gives its index; a group already in the report only gives its index.
    int InsertGroup(int index, TReportGroup *group = nullptr, bool restack = true, int height = 0);
    int AddGroup(TReportGroup *group = nullptr, bool restack = true, int height = 0);
    void DeleteGroup(int index);
    // Takes every group's bands out of the band list; with free the groups
    // and their bands go, without it the caller takes the groups over.
    std::vector<std::unique_ptr<TReportGroup>> ClearGroups(bool free);
    void RestackBands();

    // ---- page geometry ----

    // leftMargin and rightMargin; 0 when absent or not a number.
    std::pair<int, int> GetSideMargins() const;
    int GetPageWidth() const;
    int ColumnCount() const { return m_columnCount; }
    void SetColumnCount(int count);
    int GetColumnWidth() const;
    int GetColumnSpacing() const;
    void RecalcColumnWidth();
    // Moves the element left until its right edge lies inside the band (the
    // column with several columns).
    void KeepElementInsideBand(TReportComponent *element, TReportBand *band = nullptr);
    void KeepElementsInsideBands();
    void SetMargins(const TPageMargins &margins);
    void SwapPageOrientation();
    // The band width after the page width changed to pageWidth (points).
    void ApplyPageWidth(int pageWidth);
    // The band width after the side margins changed, the page width kept.
    void ApplySideMargins(int left, int right);

    // A nested report before its preview is drawn: the right frame bevel
    // leaves the page width (612 when absent) to the bands when it differs
    // from the first band's, and each splitter sits at its band's bottom.
    void FitPreviewPage();

    // ---- element groups and z-order ----

    const QStringList &ElementGroups() const { return m_elementGroups; }
    QStringList &ElementGroups() { return m_elementGroups; }
    // Raises "Only TReportComponents can be passes to GroupElements" for any
    // other control.
    void GroupElements(const std::vector<TControl *> &controls);
    void UngroupElements(TReportBand *band, int id);
    TRect GetElementGroupBounds(TReportBand *band, int id) const;
    // A renamed element keeps its place in the element-group entries.
    void RenameElementGroupMember(const QString &oldName, const QString &newName);

    // ---- zoom, grid and scrolling ----

    // 1, 2 or 4: a length of the report is shown as value x zoom pixels.
    int Zoom() const { return m_zoom; }
    bool Zooming() const { return m_zooming; }
    void SetZoom(int factor);
    void ZoomItemClick(QAction *item);
    void Rescale(int oldZoom, int newZoom);
    double GridX() const { return m_gridX; }
    double GridY() const { return m_gridY; }
    bool ShowGrid() const { return m_showGrid; }
    void SetGridX(double value);
    void SetGridY(double value);
    void SetShowGrid(bool value);
    void ScrollPageUp(int height = -1);
    void ScrollPageDown(int height = -1);
    void OnScroll(int kind, int position);
    int HorizontalPosition() const;
    int VerticalPosition() const;

    // ---- handlers set by the main window ----

    QPointer<TStretchHandle> StretchHandle;
    TBandMouseHandler OnReportMouseUp;
    TBandMouseHandler BandMouseDownHandler;
    TBandMouseHandler BandMouseUpHandler;
    std::function<void(TControl *sender)> OnBandSelectAll;
    TElementDropHandler OnElementDrop;
    TReportElementMouseHandler OnElementMouse;
    TReportCursorHandler OnElementCursor;
    std::function<void(TQVReport *sender)> OnZoomChanged;

    // ---- file state ----

    bool Loaded() const { return m_loaded; }
    void MarkLoaded() { m_loaded = true; }
    bool LoadSubReports() const { return m_loadSubReports; }
    void SetLoadSubReports(bool value) { m_loadSubReports = value; }
    // Whether its charts ask the server for their pictures; a report read
    // only to be searched does not.
    bool RendersCharts = true;
    // Two texts of four characters from 1 to 254, made anew.
    void NewHeaderStrings();
    QString HeaderString(int index) const { return m_headerStrings.at(size_t(index)); }
    // The header strings of the container the report was read from.
    void SetHeaderStrings(const QString &first, const QString &second) { m_headerStrings = {first, second}; }
    // The report's file holds plain text (another designer's XML, or the
    // component text without the container), as it was read; a save writes
    // the container, which the file holds from then on.
    bool PlainTextFile = false;
    QString LocalRoot;
    QString WebRoot;
    // The theme name the wizard gave the report (its theme file's base name).
    QString Theme;
    TWizardSettings WizardSettings;
    // The parts of the file last read that the designer keeps as written
    // but cannot edit (one entry per part, its kind as the author is told).
    QStringList KeptParts;
    // The parts of the file last read that the designer cannot hold (one
    // entry per part, named as the author is told); a save drops them.
    QStringList UnkeptParts;
    // The keys the file last read held more than once, each with the key
    // it was renamed to after an arrow.
    QStringList RenamedKeys;
    // Report-level items the designer keeps as the file gives them without
    // editing them: the sort fields and the filter of the report's rows, the
    // footer of the last page and the band shown when there is no data.
    TReportElementList RowItems;

    // ---- the frame ----

    TRuler *HorizontalRuler() const { return m_horizontalRuler; }
    TRuler *VerticalRuler() const { return m_verticalRuler; }
    TReportScroller *ScrollBox() const { return m_scroller; }
    TGradientPanel *PageSurface() const { return m_pageSurface; }
    TGradientPanel *BandSurface() const { return m_bandSurface; }
    TControl *ClientPanel() const { return m_clientPanel; }
    TControl *BandCaptions() const { return m_bandCaptions; }
    TControl *RulerColumn() const { return m_rulerColumn; }
    TReportBevel *SurfaceRightBevel() const { return m_surfaceRightBevel; }
    TReportBevel *FrameRightBevel() const { return m_frameRight; }
    QAction *ZoomItem(int index) const { return m_zoomItems.at(size_t(index)); }
    // Hides the zoom strip and the caption and ruler column (a sub-report's
    // nested report).
    void HideFrame();
    // The frame's spacers: the top one gets the height top; the bottom one
    // the height side, the left and right ones and the side bevels of the
    // top strip the width side. The zoom panel keeps the ruler above the
    // bands' left edge.
    void SetFrameSpacers(int top, int side);
    // The horizontal ruler shades what lies right of the page.
    void UpdateRulerPageEnd();
    // Both surfaces and the captions take the theme's colours.
    void ApplyTheme();

    // The rubber band: it draws on the band surface and selects in the band
    // surface (the selection tool) or in the given band.
    TDragSelect *Selector() const { return m_selector; }
    void TargetSelector(TControl *band);
    // The rubber band's shape for the current tool (a TDSType).
    void SetDrawingTool(int shape);
    std::function<void(TDragSelect *sender, const TRect &rect)> OnDragSelect;
    // The selection's extent marked on the band's and the horizontal ruler:
    // the handle's bounds, or with useStoredRect its selection frame.
    void ShowSelectionOnRulers(TReportBand *band, bool useStoredRect = false);

    // Splitter dragging, wired to every band's splitter.
    void SplitterMouseDown(TSplitterPanel *splitter, int y);
    void SplitterMouseMove(TSplitterPanel *splitter, int y);
    void SplitterMouseUp(TSplitterPanel *splitter, TMouseButton button, TShiftState shift, int x, int y);
    // The next splitter press drags nothing (a double click follows).
    void CancelSplitterDrag();
    // Clears the marks of the band rulers and the vertical ruler.
    void ClearRulerMarks();
    void BandMouseMoved(TReportBand *band, int x);
    // Marks the point over the band surface (or its right bevel) on the
    // horizontal ruler and on the ruler of the band under it.
    void SurfaceMouseMove(TControl *control, int x, int y);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void ReplayUndoGroup(const QString &text, bool backwards) override;
    void UndoStateChanged() override;

private:
    void BuildFrame();
    TReportBand *FirstBand() const;
    void RepaintBands();
    void LayoutClientPanel();
    void PositionSplitter(int horizontal, int vertical, TReportBand *band);
    int FrameBevelWidths() const;

    bool m_loaded = false;
    std::array<int, 2> m_nameCounters{};
    std::unique_ptr<TXMLElement> m_element;
    QString m_fileName = QString(UntitledReportName);
    std::array<TReportElementList, 6> m_lists;
    quint64 m_listsVersion = 0;
    QStringList m_userFunctionNames;
    std::vector<QStringList> m_userFunctions;
    QString m_queryXml;
    QStringList m_queryLines;

    std::vector<TReportBand *> m_bands;
    std::array<TReportBand *, 8> m_standardBands{};
    std::vector<std::unique_ptr<TReportGroup>> m_groups;
    int m_columnCount = 1;
    QPointer<QMenu> m_bandPopupMenu;
    QStringList m_elementGroups;

    int m_zoom = 1;
    bool m_zooming = false;
    bool m_showGrid = true;
    double m_gridX = 10.0;
    double m_gridY = 10.0;

    bool m_loadSubReports = true;
    std::array<QString, 2> m_headerStrings;

    TReportBevel *m_frameTop = nullptr;
    TReportBevel *m_frameBottom = nullptr;
    TReportBevel *m_frameLeft = nullptr;
    TReportBevel *m_frameRight = nullptr;
    TBevelPanel<TControl> *m_topPanel = nullptr;
    TReportBevel *m_topLeftBevel = nullptr;
    TReportBevel *m_topRightBevel = nullptr;
    TBevelPanel<TControl> *m_headerArea = nullptr;
    TBevelPanel<TControl> *m_zoomPanel = nullptr;
    QToolBar *m_zoomToolbar = nullptr;
    std::array<QAction *, 3> m_zoomItems{};
    TBevelPanel<TControl> *m_rulerPanel = nullptr;
    TRuler *m_horizontalRuler = nullptr;
    TBevelPanel<TControl> *m_clientPanel = nullptr;
    TBevelPanel<TControl> *m_leftColumn = nullptr;
    TBevelPanel<TControl> *m_captionColumn = nullptr;
    TBevelPanel<TControl> *m_bandCaptions = nullptr;
    TBevelPanel<TControl> *m_rulerHolder = nullptr;
    TBevelPanel<TControl> *m_rulerColumn = nullptr;
    TRuler *m_verticalRuler = nullptr;
    TReportScroller *m_scroller = nullptr;
    TGradientPanel *m_pageSurface = nullptr;
    TGradientPanel *m_bandSurface = nullptr;
    TReportBevel *m_surfaceRightBevel = nullptr;

    TDragSelect *m_selector = nullptr;
    TSplitterPanel *m_draggedSplitter = nullptr;
    TSplitterPanel *m_pressedSplitter = nullptr;
    int m_pressY = 0;
    bool m_ignoreSplitterDown = false;
};

// A report-level element as a list row or a combo item keeps it: the element
// is handed out only while its report still holds it, so a view of an
// element freed meanwhile (by undo, or a replaced query) finds none instead
// of freed memory.
class TReportElementRef
{
public:
    TReportElementRef() = default;
    TReportElementRef(TQVReport *report, int kind, TXMLElement *element);
    // The element; none once it or its report is gone.
    TXMLElement *Get() const;
    TQVReport *Report() const { return m_report; }
    int Kind() const { return m_kind; }

private:
    QPointer<TQVReport> m_report;
    int m_kind = -1;
    mutable TXMLElement *m_element = nullptr;
    // The report's lists version when the element was last found there.
    mutable quint64 m_version = 0;
};

// The tags of the report's row items, in the order a file holds them: the
// sort fields, then the filter.
const QStringList &RowItemNames();
// The tags of the report-level items a file holds between its page footer
// and its summary, which the report keeps as the file gives them: the
// footer of the last page.
const QStringList &FooterItemNames();
// The tags of the report-level items a file holds after its bands, which the
// report keeps as the file gives them: the band shown when there is no data.
const QStringList &ClosingItemNames();
// The tag of a report-level kind; empty for a kind without list.
QString ReportElementTag(int kind);
// The report's style of that name, or for an empty name its first style
// whose isDefault is "true"; none when there is none.
TXMLElement *FindReportStyle(const TQVReport *report, const QString &name);

// One step back or forward in the band's stacking order for each control
// the handle selects.
void SendSelectionBackward(TStretchHandle *handle);
void BringSelectionForward(TStretchHandle *handle);

// Whether the designer's selection tool (not a drawing tool) is on.
bool SelectionToolChecked();

// The control's width (bands and elements alike).
int GetControlWidth(const TControl *control);

} // namespace qv

Q_DECLARE_METATYPE(qv::TReportElementRef)
