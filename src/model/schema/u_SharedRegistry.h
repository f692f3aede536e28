#pragma once
// The shared registry of the report document model: the process-wide values
// through which the model, the main window and the other subsystems meet.
// It holds the fixed vocabularies of the report XML, the tables read from
// the files beside the executable, a few working states of the reader and
// writer, and what the main window publishes when it is created: its
// controls (non-owning pointers that clear themselves when the control goes)
// and its handler slots (empty until set).
//
// One instance, made by InitialiseSharedRegistry and freed by
// FinaliseSharedRegistry; code that runs before the main window exists must
// not rely on the publications.

#include <QLatin1StringView>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QObject;
class QStatusBar;
class QTabBar;
class QTimer;
class QWidget;

class QStringListModel;
class QsciLexer;

namespace qv {

class TChartRenderer;
class TEnhancedImage;
class TImageList;
class TQVReport;
class TReportGraph;
class TReportSubReport;
class TStretchHandle;
class TXMLDocument;

// Tag names of the report XML.
inline constexpr QLatin1StringView ElementTagImage("image");
inline constexpr QLatin1StringView ElementTagSubreport("subreport");
inline constexpr QLatin1StringView ElementTagChart("chart");
inline constexpr QLatin1StringView ElementTagStaticText("staticText");
inline constexpr QLatin1StringView ElementTagTextField("textField");
inline constexpr QLatin1StringView ElementTagLine("line");
inline constexpr QLatin1StringView ElementTagEllipse("ellipse");
inline constexpr QLatin1StringView ElementTagRectangle("rectangle");
inline constexpr QLatin1StringView ElementTagBand("band");
inline constexpr QLatin1StringView ElementTagJasperReport("jasperReport");
inline constexpr QLatin1StringView ElementTagTitle("title");
inline constexpr QLatin1StringView ElementTagPageHeader("pageHeader");
inline constexpr QLatin1StringView ElementTagColumnHeader("columnHeader");
inline constexpr QLatin1StringView ElementTagDetail("detail");
inline constexpr QLatin1StringView ElementTagColumnFooter("columnFooter");
inline constexpr QLatin1StringView ElementTagPageFooter("pageFooter");
inline constexpr QLatin1StringView ElementTagSummary("summary");
inline constexpr QLatin1StringView ElementTagBackground("background");
inline constexpr QLatin1StringView ElementTagGroupHeader("groupHeader");
inline constexpr QLatin1StringView ElementTagGroupFooter("groupFooter");
inline constexpr QLatin1StringView ElementTagGroup("group");
inline constexpr QLatin1StringView ElementTagBaseStaticText("baseStaticText");
inline constexpr QLatin1StringView ElementTagBaseImage("baseImage");
inline constexpr QLatin1StringView ElementTagBaseTextField("baseTextField");
inline constexpr QLatin1StringView ElementTagElementGroup("elementGroup");
inline constexpr QLatin1StringView ElementTagAdHoc("adHoc");
inline constexpr QLatin1StringView ElementTagBreak("break");
inline constexpr QLatin1StringView ElementTagPageBreak("pageBreak");
// A frame another tool wrote: its own shell is kept, its elements stand on the band.
inline constexpr QLatin1StringView ElementTagFrame("frame");

// One line of "Component Property Mappings": an attribute name and its
// property number plus one (so that 0 never names a property).
struct TPropertyMapping
{
    QString Name;
    int Number = 0;
};

// The main window's element mouse handlers: sender, button, modifiers, x, y.
using TElementMouseHandler =
    std::function<void(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
using TElementMouseMoveHandler = std::function<void(QObject *sender, Qt::KeyboardModifiers shift, int x, int y)>;
// Builds a report from the XML document into a new window, or rebuilds it
// in the given one; none when that fails.
using TCreateReportWindowHandler =
    std::function<TQVReport *(TXMLDocument *document, const QString &fileName, QWidget *window)>;
using TAttachReportHandler = std::function<void(TQVReport *report)>;
// Makes a new syntax highlighter for one code editor (a lexer serves one
// editor only); the editor owns it. Empty: the editor shows plain text.
using TLexerFactory = std::function<QsciLexer *(QObject *parent)>;
// What the preferences dialog gives back: whether the author confirmed, and
// whether the display language changed.
struct TPreferencesResult
{
    bool Ok = false;
    bool LanguageChanged = false;
};
// Shows the preferences dialog with the pictures of its groups, taken from
// the image list at the given indexes, and stores the settings on OK.
using TShowPreferencesHandler =
    std::function<TPreferencesResult(const TImageList *images, const QList<int> &imageIndexes)>;

struct TSharedRegistry
{
    // Element-group bookkeeping of the reader: the member lines of each open
    // elementGroup node, innermost last.
    QList<QStringList> OpenElementGroups;
    // What the reader knows of the report file being read: its element keys,
    // case-folded (all that it holds, and those the elements read so far
    // were given), and whether it uses entities that are not read.
    struct TFileRead
    {
        QSet<QString> KeysInFile;
        QSet<QString> KeysGiven;
        bool ExternalEntities = false;
    } FileRead;
    bool ReportReadInProgress = false;

    QStringList ReportSectionNames; // the reader dispatches by position
    QStringList MeasuredAttributes; // attributes whose values are lengths
    QStringList BuiltinVariables;
    QStringList ExtraVariableNames;
    QStringList QueryVariables;
    QStringList JavaIntegerTypes;
    QStringList JavaDateTypes;
    QStringList ChartOffsetAttributes;

    // Children the band's, the report's and the group's own XML element
    // instances leave out: the model's controls and lists hold them instead.
    QString ProgramIniFileName;
    QStringList BandIgnoredSubTags;
    QStringList MainReportIgnoredSubTags;
    QStringList GroupIgnoredSubTags;
    std::vector<TPropertyMapping> ComponentPropertyMappings; // filled by LoadComponentPropertyMappings
    QStringList DTDNameMappings;                             // "schemaName=Display Name" lines
    QStringList ExtraFontNames;

    QString PreferredServerHost;
    QString PreferredServerUser;
    QString PreferredServerPassword; // in memory only
    int PreferredServerPort = 8500;
    bool PreferredServerSecure = false;

    int FieldDragMode = 1; // a dropped field makes 0 a label, 1 a field, 2 both
    bool UpdatingElements = false;
    bool BandSelectedByEscape = false;
    // The number the writer gives the next chartExpression, and the charts
    // it numbered since the counter was reset, in number order.
    int ChartFunctionCounter = 0;
    QList<QPointer<TReportGraph>> NumberedCharts;
    QPointer<TReportGraph> WizardChart;
    QPointer<TReportSubReport> WizardSubreport;
    QPointer<TQVReport> WizardRerunReport;
    QPointer<TQVReport> LastUndoStateReport;
    // The chart renderer (u_ChartRenderer), made on first use by the server
    // connection's factory. Shared, so that the registry, below the report
    // that declares the renderer, deletes one without knowing its class.
    std::function<std::unique_ptr<TChartRenderer>()> ChartRendererFactory;
    std::shared_ptr<TChartRenderer> SharedChartRenderer;

    // Published by the main window.
    QPointer<TStretchHandle> DesignerStretchHandle;
    QPointer<QWidget> PropertyTree;
    QPointer<QWidget> FontPropertyTree;
    QPointer<QObject> DockingManager;
    QPointer<QTabBar> MDITabSet; // each tab's data is its document window (QObject *)
    TXMLDocument *ReportXMLDocument = nullptr;
    QPointer<QStatusBar> MainStatusBar;
    QPointer<TImageList> ZoomImages; // the zoom items' images: 100 %, 200 %, 400 %
    QPointer<TImageList> MenuImagesSmall;
    TLexerFactory QVMLHighlighter;
    TLexerFactory JavaScriptHighlighter;
    TLexerFactory SQLHighlighter;
    QPointer<QWidget> ReportFontLabel;
    QPointer<QComboBox> ReportFontCombo;
    QPointer<QWidget> FontNameLabel;
    QPointer<QComboBox> FontNameCombo;
    QPointer<QComboBox> FontSizeCombo;
    QPointer<QAction> FontBoldAction;
    QPointer<QAction> FontItalicAction;
    QPointer<QAction> FontUnderlineAction;
    QPointer<QAction> FontStrikethroughAction;
    QPointer<QAction> JustifyLeftAction;
    QPointer<QAction> JustifyCenterAction;
    QPointer<QAction> JustifyRightAction;
    QPointer<QAction> JustifyFullAction;
    QPointer<QAction> ForeColorAction;
    QPointer<QAction> BackColorAction;
    QPointer<QAction> TransparentAction;
    QPointer<QWidget> ForeColorPicker;
    QPointer<QWidget> BackColorPicker;
    QPointer<QAction> UndoAction;
    QPointer<QAction> RedoAction;
    QPointer<QAction> SaveAction;
    // The item texts of the undo and redo drop-down lists.
    QPointer<QStringListModel> UndoListStrings;
    QPointer<QStringListModel> RedoListStrings;
    QPointer<QAction> ToolSelectionAction;
    QPointer<QAction> ToolRectangleAction;
    QPointer<QAction> ToolLineAction;
    QPointer<QAction> ToolEllipseAction;
    QPointer<QAction> ToolTextAction;
    QPointer<QAction> ToolStaticTextAction;
    QPointer<QAction> ToolImageAction;
    QPointer<QAction> ToolSubReportAction;
    QPointer<QAction> ToolGraphAction;
    QPointer<QAction> ToolPageBreakAction;
    QPointer<QAction> ToolDynamicAreaAction;
    // The toolbox items a dropped field is made with.
    QPointer<TEnhancedImage> ToolboxLabelItem;
    QPointer<TEnhancedImage> ToolboxFieldItem;
    QPointer<TEnhancedImage> ToolboxImageItem;
    QList<QPointer<TReportGraph>> *GraphQueue = nullptr; // the main window's list
    QPointer<QTimer> GraphQueueTimer;

    // Handler slots set by the main window.
    TElementMouseHandler ElementMouseDownHandler;
    TElementMouseMoveHandler ElementMouseMoveHandler;
    TElementMouseHandler ElementMouseUpHandler;
    TCreateReportWindowHandler OnCreateReportWindow;
    TAttachReportHandler OnAttachReportToDesigner;
    std::function<TQVReport *()> OnGetActiveReport; // answers ActiveReport
    TShowPreferencesHandler ShowPreferences;
    // The component text of the open report whose file name is exactly that
    // name; none when no document window holds it.
    std::function<std::optional<QString>(const QString &fileName)> OpenReportComponentText;
};

TSharedRegistry &SharedRegistry();
// Whether the registry exists, for objects that may outlive it.
bool HasSharedRegistry();
// The published small menu images; none without a registry or a list.
const TImageList *MenuImagesSmall();

// The report of the main window's active document window; none before the
// main window has set OnGetActiveReport.
TQVReport *ActiveReport();

// The display text of a schema name: its value in DTDNameMappings, or the
// name itself, translated.
QString DtdNameToDisplayName(const QString &name);
// The same before translation, for code that compares it with English words.
QString DtdNameToUntranslatedDisplayName(const QString &name);
// The schema name whose untranslated display text equals the text exactly,
// or the text itself.
QString DisplayNameToDtdName(const QString &displayName);

// Position in JavaIntegerTypes / JavaDateTypes without regard to case, or -1.
int IsIntegerJavaClass(const QString &className);
int IsDateJavaClass(const QString &className);

// Fills ComponentPropertyMappings from the initialisation file's section
// "Component Property Mappings": "name=N" becomes (name, N + 1); comments,
// lines without a name and values that are no number from 0 on are skipped.
// A missing file leaves the list as it was.
void LoadComponentPropertyMappings();

// The installed font face names that the start-up font test searches. Tests
// install their own list; an empty function restores the system's.
using TFontNameLister = std::function<QStringList()>;
TFontNameLister SetFontNameLister(TFontNameLister lister);

void InitialiseSharedRegistry();
void FinaliseSharedRegistry();

} // namespace qv
