/*
 * Builds the designer's main window and ties its area objects to the rest of the program. The
 * constructor makes the areas, controls and connections; FormCreate then publishes handlers in the
 * shared registry, loads the stored settings and translates the window. The first showing or
 * activation starts a timer whose work opens the restored and command-line files. An accepted
 * close stores the settings and sets Closing, which stops late work. The destructor takes back the
 * handlers that lead into this window before its members go, so a handler added in FormCreate
 * needs its counterpart there.
 */
#include "FormMain.h"

#include "TBCommandCustomizer.h"
#include "u_Application.h"

#include "FormCodeSnippetPreview.h"
#include "FormHelp.h"
#include "FormPreferences.h"
#include "FormSearch.h"
#include "FormSplashAboutScreen.h"
#include "Handles.h"
#include "OKDialog.h"
#include "PopulateTables.h"
#include "RSSettingUtils.h"
#include "u_AlignmentCommands.h"
#include "u_CodeSnippet.h"
#include "u_CommandCustomizing.h"
#include "u_CommandNames.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_ElementInsertion.h"
#include "u_ExceptionGrabber.h"
#include "u_FindCommands.h"
#include "u_FontUtils.h"
#include "u_FormattingCommands.h"
#include "u_HandOverReceiver.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_MenuImages.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_ProgramStart.h"
#include "u_PropertyEditing.h"
#include "u_PropertyInspector.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVMLHighlighter.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportClipboard.h"
#include "u_ReportFiles.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPanels.h"
#include "u_ReportPropertyEditors.h"
#include "u_ReportQueryCommands.h"
#include "u_Scintilla.h"
#include "u_Search.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Shortcut.h"
#include "u_StackingCommands.h"
#include "u_SurfaceEditing.h"
#include "u_Text.h"
#include "u_VirtualVCLDragTree.h"
#include "u_WizardFiles.h"
#include "u_WizardLaunch.h"
#include "u_XMLDocument.h"
#include "u_ZQColorPicker.h"
#include "u_ZoomAndUndo.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qv {

namespace {

constexpr QSize kDesignedClientSize(991, 680);
// Milliseconds from the first showing or activation to the work in FirstUpTimerTimer.
constexpr int kFirstUpDelay = 100;
// SaveDesignerSettings writes the install path below this key only when the key already exists; it
// does not make the key itself.
const QString kLoomcraftKey = QStringLiteral("\\Software\\Tessmark\\Loomcraft ZR 2004\\");
const QString kLayoutValue = QStringLiteral("Layout");
// The document area's colours of the Tessmark skin.
constexpr QRgb kTessmarkWorkspace = qRgb(96, 119, 140);
constexpr QRgb kTessmarkTabStrip = qRgb(157, 172, 191);

const QDate kDateTimeEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

// The name is joined as it stands; no separator is added between the settings key and the name.
QString SubKey(const QString &name)
{
    return SettingsRegistryKey() + name;
}

// The palette colour shows only while the widget fills its own background, so both are switched
// together. Without useColour the widget gets the application's window colour back and leaves its
// background to its parent.
void SetDockColour(QWidget *widget, QRgb colour, bool useColour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, useColour ? QColor(colour) : QApplication::palette().color(QPalette::Window));
    widget->setPalette(palette);
    widget->setAutoFillBackground(useColour);
}

// A value of the settings key read when present; a value of another type
// counts as absent.
template <class TRead> void ReadIfPresent(TRegistry &registry, const QString &name, TRead read)
{
    // The caller must have the key open. When the value is absent the callback does not run, so
    // the variable it would set keeps its earlier value, which serves as the default.
    if (!registry.ValueExists(name))
        return;
    try {
        read();
    } catch (const ERegistryException &) {
        // A value of the wrong type keeps the default.
    }
}

// What the author is told of a settings file the session no longer uses.
QString StoreProblemText(const TRegistryProblem &problem)
{
    const QString text =
        problem.Unreadable
            ? TranslateText(QStringLiteral("The settings file \"%s\" cannot be read: %s.\n\nThe Report Builder "
                                           "starts with its default settings and keeps your changes to them only "
                                           "until it is closed; it does not write that file."))
            : TranslateText(QStringLiteral("The settings file \"%s\" cannot be written: %s.\n\nYour changes to the "
                                           "settings are kept only until the Report Builder is closed."));
    // The values stand in the order of the two %s in either text: the file name, then the reason.
    return FormatText(text, {problem.FileName, problem.Reason});
}

} // namespace

// Stores a moment as eight little-endian bytes holding a double: whole days since 30 December 1899
// plus the fraction of the day. 1 January 1900, 06:00 is 2 days and 21600000 of 86400000
// milliseconds, so 2.25.
QByteArray DateTimeToRegistryValue(const QDateTime &moment)
{
    const double days =
        double(kDateTimeEpoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / kMsecsPerDay;
    QByteArray bytes(sizeof(double), '\0');
    qToLittleEndian(days, bytes.data());
    return bytes;
}

// The reverse of DateTimeToRegistryValue. A value that is not eight bytes long, or whose number is
// unusable as a date, gives a null QDateTime, which the caller has to expect.
QDateTime RegistryValueToDateTime(const QByteArray &value)
{
    if (value.size() != int(sizeof(double)))
        return QDateTime();
    const double days = qFromLittleEndian<double>(value.constData());
    // Infinity, NaN and numbers beyond three million days either way are refused before the
    // conversions to integers below, which have no defined result for a double out of range.
    if (!std::isfinite(days) || std::abs(days) > 3e6)
        return QDateTime();
    // Rounding down, not towards zero, keeps the time of day positive before the epoch too: -0.25
    // gives day -1 and fraction 0.75, so 29 December 1899, 18:00, just as the writing side counts
    // it.
    const double whole = std::floor(days);
    return QDateTime(kDateTimeEpoch.addDays(qint64(whole)),
                     QTime::fromMSecsSinceStartOfDay(int(std::lround((days - whole) * kMsecsPerDay)) % 86400000));
}

// ---------------------------------------------------------------------------
// The window as it is laid out

TfrmQVReportBuilder::TfrmQVReportBuilder(QWidget *parent) : TQVForm<QMainWindow>(parent)
{
    setObjectName(QStringLiteral("frmQVReportBuilder"));
    setWindowTitle(QStringLiteral("Quavindrel Report Builder"));
    // main hands the window to StartProgram in a unique_ptr. Were closing to delete it as well,
    // that pointer would be left with a freed window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    resize(kDesignedClientSize);
    // The controls are made under the interface font's family, which
    // ApplyUIFont then sets on the window's direct controls for the rest to
    // take from them: what they measure as they are made is measured once,
    // in the font they show. The window's own font goes back to the default
    // once they have it (FormCreate).
    QFont uiFont = font();
    SetUIFont(uiFont, false);
    setFont(uiFont);
    // The areas come first because nearly everything below reaches the window's parts through
    // m_areas.
    CreateAreas();

    ilMenuSmall = Named(new TImageList(this), "ilMenuSmall");
    for (const QIcon &image : MenuImages())
        ilMenuSmall->Add(image);
    ilZoom = Named(new TImageList(this), "ilZoom");
    m_areas.Wizards->WizardRunner = [](const QString &fileName) { return RunWizard(fileName); };

    auto makeTimer = [this](const char *name, int interval) {
        auto *timer = Named(new QTimer(this), name);
        timer->setInterval(interval);
        return timer;
    };
    FirstUpTimer = makeTimer("FirstUpTimer", kFirstUpDelay);
    FirstUpTimer->setSingleShot(true);
    connect(FirstUpTimer, &QTimer::timeout, this, Guarded(this, &TfrmQVReportBuilder::FirstUpTimerTimer));
    m_areas.Panels->timerFieldRefresh = makeTimer("timerFieldRefresh", 50);

    CreateActions();
    setCentralWidget(m_areas.Documents->CreateDocumentArea(this));
    m_areas.Documents->Connect();
    CreateToolbars();
    CreatePanels();
    CreateMenus();
    // The areas are connected once the actions, document area, toolbars, panels and menus have
    // been made. Inspector and Formatting are not in this list: FormCreate connects them after the
    // stretch handle and the colour pickers exist.
    m_areas.Files->Connect();
    m_areas.Wizards->Connect();
    m_areas.Insertion->Connect();
    m_areas.Clipboard->Connect();
    m_areas.Stacking->Connect(m_areas.Alignment->tbPosition);
    m_areas.Alignment->Connect();
    m_areas.ZoomAndUndo->Connect();
    m_areas.Panels->Connect();
    m_areas.Query->Connect();
    m_areas.Find->Connect();

    auto *status = Named(new QStatusBar(this), "sbMain");
    setStatusBar(status);
    // From here on eventFilter sees the events of the whole application, dialogs included, and
    // this already before FormCreate has run. It therefore has to check whom an event is for.
    qApp->installEventFilter(this);
}

TfrmQVReportBuilder::~TfrmQVReportBuilder()
{
    // Taken out first: eventFilter reaches into the areas and the document area, which are about
    // to be dismantled.
    qApp->removeEventFilter(this);
    // The document windows go with the document area, after this window's
    // own part: nothing of theirs may reach it any more. A closed window
    // waiting for its deferred deletion has left the area's list but is
    // still its child, so the children are searched, not the list.
    for (QObject *receiver : {static_cast<QObject *>(this), static_cast<QObject *>(m_areas.Documents)}) {
        for (QMdiSubWindow *window : m_areas.Documents->mdiArea->findChildren<QMdiSubWindow *>())
            disconnect(window, nullptr, receiver, nullptr);
        disconnect(m_areas.Documents->mdiArea, nullptr, receiver, nullptr);
        disconnect(m_areas.Documents->tsMDITabs, nullptr, receiver, nullptr);
    }
    try {
        FormDestroy();
    } catch (const std::exception &) {
        // Nothing of a failing clean-up may escape a destructor.
    }
    // The handlers published in FormCreate capture this window. They are withdrawn even when
    // FormDestroy has thrown, since the catch above lets the destructor go on.
    WithdrawPublications();
    SetRegistryProblemHandler({});
    CloseHelpWindow();
    // The handler being replaced captured this window and reads its help folder, so it must not
    // stay installed after the window is gone.
    TApplication::SetHelpContextHandler(std::move(m_previousHelpHandler));
    // The flag tells whether FormCreate got as far as installing the handler. Without it, a window
    // destroyed earlier would replace the program's handler with an empty one.
    if (m_exceptionHandlerInstalled)
        SetExceptionHandler(std::move(m_previousExceptionHandler));
    // The handle is created without a parent, so it is deleted by hand here. If the pointer is
    // already null, delete does nothing.
    delete m_areas.Surface->shReport.data();
}

// Each area receives the window while its constructor is still running. An area's own constructor
// cannot count on the window's controls or on areas made after it; joining them is left to the
// later Connect calls.
void TfrmQVReportBuilder::CreateAreas()
{
    m_areas.Documents = new TDocumentWindows(*this);
    m_areas.Files = new TReportFiles(*this);
    m_areas.Surface = new TSurfaceEditing(*this);
    m_areas.Insertion = new TElementInsertion(*this);
    m_areas.Clipboard = new TReportClipboard(*this);
    m_areas.Alignment = new TAlignmentCommands(*this);
    m_areas.Stacking = new TStackingCommands(*this);
    m_areas.Formatting = new TFormattingCommands(*this);
    m_areas.ZoomAndUndo = new TZoomAndUndo(*this);
    m_areas.Panels = new TReportPanels(*this);
    m_areas.Query = new TReportQueryCommands(*this);
    m_areas.Wizards = new TWizardLaunch(*this);
    m_areas.Inspector = new TPropertyInspector(*this);
    m_areas.Customizing = new TCommandCustomizing(*this);
    m_areas.Find = new TFindCommands(*this);
}

// The name must belong to an action that is in alMain at the time of the call, since the found
// action is connected without a further check.
QAction *TfrmQVReportBuilder::ConnectCommand(const char *name, std::function<void()> handler)
{
    return ConnectCommand(Action(QLatin1String(name)), std::move(handler));
}

QAction *TfrmQVReportBuilder::Action(const QString &name) const
{
    return alMain.Find(name);
}

// The action is both sender and context of the connection, so the connection ends when the action
// is deleted. Whatever else the handler captures must live at least as long as the action.
QAction *TfrmQVReportBuilder::ConnectCommand(QAction *action, std::function<void()> handler)
{
    // A failure names the command.
    connect(action, &QAction::triggered, action, Guarded(action, std::move(handler)));
    return action;
}

// ---------------------------------------------------------------------------
// Creation

void TfrmQVReportBuilder::FormCreate()
{
    setFont(QFont());
    // Before the first read of the settings, which may meet the problem.
    SetRegistryProblemHandler([window = QPointer<TfrmQVReportBuilder>(this)](const TRegistryProblem &problem) {
        // The handler sits outside the window and holds it weakly, so a problem reported after the
        // window's end is dropped.
        if (!window)
            return;
        // Once set, the flag stays set for the session. LoadDesignerSettings reads it to leave out
        // the first-run wizard.
        window->m_storeUnreadable = window->m_storeUnreadable || problem.Unreadable;
        window->m_storeProblems << StoreProblemText(problem);
        // Problems met before the first-up work are only collected, as FirstUpTimerTimer shows
        // them. Later ones are shown through a queued call, so that no message box opens in the
        // middle of the registry access that found the problem.
        if (window->m_firstUpDone)
            QMetaObject::invokeMethod(window, Guarded(window.data(), &TfrmQVReportBuilder::ShowStoreProblems),
                                      Qt::QueuedConnection);
    });
    // The hand-over receiver opens what later starts of the program pass on;
    // once the last waiting name is open the designer shows the report.
    auto *receiver = new THandOverReceiver(
        [this](const QString &fileName) {
            // The active report is remembered because a false result alone does not settle the
            // matter: the name also counts as handled when the call brought a different report to
            // the front.
            const TQVReport *before = ActiveDocumentReport();
            return m_areas.Files->OpenReportFile(fileName, true, true) || ActiveDocumentReport() != before;
        },
        [this] { m_areas.Files->ShowOpenedReport(); }, this);
    // Without an instance server the receiver still exists but listens to nothing.
    if (TSingleInstanceServer *server = InstanceServer())
        receiver->Listen(*server);

    if (TServerRecordManager *profiles = ServerRecordManager())
        profiles->LoadProfiles();
    // Both formats start empty and stay so unless LoadDesignerSettings finds stored values for
    // them.
    CurrentDateFormat.clear();
    CurrentNumberFormat.clear();

    // Made before the steps that use it: BindStretchHandle, PublishControls and the callbacks at
    // the end of this method all need the handle. It has no parent, so the destructor deletes it.
    m_areas.Surface->shReport = Named(new TStretchHandle(nullptr), "shReport");
    m_areas.Surface->shReport->SetParkingParent(this);
    SetHandleGrid(*m_areas.Surface->shReport, 1);
    m_areas.Surface->BindStretchHandle();
    m_areas.Inspector->Connect();
    ActiveFileName = QString(UntitledReportName);
    QueryBuilderOpen = false;
    FirstActivationDone = false;

    LoadComponentPropertyMappings();
    PublishControls();
    RegisterSettingHandlers();
    // The earlier handler is kept so that the destructor can put it back; the flag below records
    // that there is something to put back.
    m_previousExceptionHandler = SetExceptionHandler(TExceptionGrabber::ApplicationException);
    m_exceptionHandlerInstalled = true;
    SharedRegistry().UpdatingElements = false;
    SharedRegistry().BandSelectedByEscape = false;

    // The property trees made from now on take their rows' height from an
    // edit box in the interface font, measured when the first of them is made.
    SetPropertyRowHeightMeasure([] {
        QLineEdit probe;
        QFont font = probe.font();
        SetUIFont(font, true);
        probe.setFont(font);
        return probe.sizeHint().height() - 1;
    });

    // Fills the element list that FormDestroy clears again.
    ParseDtdFile(ProgramDtdFileName(), DTDElementList());

    m_areas.Surface->shReport->SetRestrictToParent(true);
    m_areas.Insertion->dpToolbox->hide();
    m_areas.Formatting->FillFontLists();
    ApplySkin(Action(CommandName::acSkinTessmark));

    // The customizer is set up before LoadDesignerSettings, which loads the stored actions and
    // toolbars through it.
    m_areas.Customizing->SetupCommandCustomizer();
    LoadDesignerSettings();
    // The menus follow the loading of the settings: the user's own toolbars are made again there,
    // and the panel actions take their check marks from the restored layout.
    m_areas.Customizing->BuildToolbarsMenu();
    BuildPanelsMenu();
    PropertyEditing().ResetFormattingToolbar();
    SetupHelpFile();
    // The folder is read from m_helpFolder on each request, so SetupHelpFile can change it after a
    // language change without installing the handler anew.
    m_previousHelpHandler =
        TApplication::SetHelpContextHandler([this](int context) { ShowHelpTopic(m_helpFolder, context); });
    m_areas.Alignment->FillAlignmentMenu();
    m_areas.Formatting->CreateColourPickers(*ilMenuSmall);
    m_areas.Formatting->Connect();
    m_areas.Surface->UpdateActionStates(false, false);
    m_areas.Surface->shReport->OnBeforeAttach = [this](TStretchHandle *sender) {
        m_areas.Surface->StretchHandleBeforeAttach(sender);
    };
    m_areas.Surface->shReport->OnAfterAttach = [this](TStretchHandle *sender) {
        m_areas.Surface->StretchHandleAfterAttach(sender);
    };
    // Localize returns at once while this flag is false, so it has to be set before the call
    // below.
    m_made = true;
    Localize();
}

// Fills the shared registry, through which other units reach this window's commands and handlers
// without knowing its class. The actions are looked up by name once, here, so they must be in
// alMain by now. A handler added here that captures the window also needs a line in
// WithdrawPublications.
void TfrmQVReportBuilder::PublishControls()
{
    TSharedRegistry &registry = SharedRegistry();
    registry.ElementMouseDownHandler = [this](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                              int x, int y) {
        m_areas.Surface->AttachStretchHandleMouseDown(sender, button, shift, x, y);
    };
    registry.DesignerStretchHandle = m_areas.Surface->shReport;
    m_areas.Surface->shReport->OnBeforeMoved = [this](TStretchHandle *sender) {
        m_areas.Surface->StretchHandleBeforeMoved(sender);
    };
    // The handle's cursor depends on the tool chosen at this moment: a cross while the selection
    // tool is checked, otherwise the default.
    m_areas.Surface->shReport->SetDefaultCursor(Action(CommandName::acToolSelection)->isChecked() ? crCross
                                                                                                  : crDefault);
    // These three are factories: each call makes a new highlighter, which belongs to the parent
    // the caller passes.
    registry.QVMLHighlighter = [](QObject *parent) -> QsciLexer * { return new TQVMLHighlighter(parent); };
    registry.JavaScriptHighlighter = [](QObject *parent) -> QsciLexer * { return new QsciLexerJavaScript(parent); };
    registry.SQLHighlighter = [](QObject *parent) -> QsciLexer * { return new QsciLexerSQL(parent); };
    m_areas.Query->Publish(registry);

    m_areas.Inspector->Publish(registry);
    m_areas.Panels->Publish(registry);
    m_areas.Formatting->Publish(registry);
    auto action = [this](const char *name) { return QPointer<QAction>(Action(QLatin1String(name))); };
    registry.FontBoldAction = action(CommandName::acFontBold);
    registry.FontItalicAction = action(CommandName::acFontItalic);
    registry.FontUnderlineAction = action(CommandName::acFontUnderline);
    registry.FontStrikethroughAction = action(CommandName::acFontStrikethrough);
    registry.JustifyLeftAction = action(CommandName::acJustifyLeft);
    registry.JustifyCenterAction = action(CommandName::acJustifyCenter);
    registry.JustifyRightAction = action(CommandName::acJustifyRight);
    registry.JustifyFullAction = action(CommandName::acJustifyFull);
    registry.ForeColorAction = action(CommandName::acForeColor);
    registry.BackColorAction = action(CommandName::acBackColor);
    registry.TransparentAction = action(CommandName::acTransparent);
    registry.UndoAction = action(CommandName::acUndo);
    registry.SaveAction = action(CommandName::acSave);
    registry.RedoAction = action(CommandName::acRedo);
    m_areas.Documents->Publish(registry);
    m_areas.ZoomAndUndo->Publish(registry);
    m_areas.Files->Publish(registry);
    registry.ElementMouseUpHandler = [this](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                            int y) {
        m_areas.Surface->InternalDblClickSetupMouseUp(sender, button, shift, x, y);
    };
    registry.ElementMouseMoveHandler = [this](QObject *sender, Qt::KeyboardModifiers shift, int x, int y) {
        m_areas.Surface->TrackRulersMouseMove(sender, shift, x, y);
    };
    registry.ToolSelectionAction = action(CommandName::acToolSelection);
    registry.ToolRectangleAction = action(CommandName::acToolRectangle);
    registry.ToolLineAction = action(CommandName::acToolLine);
    registry.ToolEllipseAction = action(CommandName::acToolElipse);
    registry.ToolTextAction = action(CommandName::acToolText);
    registry.ToolStaticTextAction = action(CommandName::acToolStaticText);
    registry.ToolImageAction = action(CommandName::acToolImage);
    registry.ToolSubReportAction = action(CommandName::acToolSubReport);
    registry.ToolGraphAction = action(CommandName::acToolGraph);
    registry.ToolPageBreakAction = action(CommandName::acToolPageBreak);
    registry.ToolDynamicAreaAction = action(CommandName::acToolDynamicArea);
    registry.OnAttachReportToDesigner = [this](TQVReport *report) {
        m_areas.Documents->AttachReportToDesigner(report);
    };
    registry.OnCreateReportWindow = [this](TXMLDocument *document, const QString &fileName, QWidget *window) {
        return m_areas.Documents->CreateReportWindow(document, fileName, window);
    };
    registry.OnGetActiveReport = [this] { return ActiveDocumentReport(); };
    registry.MainStatusBar = statusBar();
    registry.ZoomImages = ilZoom;
    registry.MenuImagesSmall = ilMenuSmall;
    registry.ShowPreferences = ShowPreferences;

    qv::UndoAction = action(CommandName::acUndo);
    SetMainWindowSlot([this]() -> QWidget * { return this; });
    SetHasDocumentWindowsSlot([this] { return HasDocumentWindows(); });
}

// Undoes the parts of PublishControls that could still call into the window. The registry is
// touched only if it still exists, because at the program's end it may be gone before this window.
// The two slots lie outside it and are cleared in either case.
void TfrmQVReportBuilder::WithdrawPublications()
{
    if (HasSharedRegistry()) {
        TSharedRegistry &registry = SharedRegistry();
        registry.ElementMouseDownHandler = nullptr;
        registry.ElementMouseUpHandler = nullptr;
        registry.ElementMouseMoveHandler = nullptr;
        registry.OnAttachReportToDesigner = nullptr;
        registry.OnCreateReportWindow = nullptr;
        registry.OnGetActiveReport = nullptr;
        registry.OpenReportComponentText = nullptr;
        registry.ShowPreferences = nullptr;
        registry.QVMLHighlighter = nullptr;
        registry.JavaScriptHighlighter = nullptr;
        registry.SQLHighlighter = nullptr;
        m_areas.Files->Withdraw(registry);
        m_areas.Query->Withdraw(registry);
    }
    SetMainWindowSlot(nullptr);
    SetHasDocumentWindowsSlot(nullptr);
}

// ---------------------------------------------------------------------------
// Stored state

void TfrmQVReportBuilder::LoadDesignerSettings()
{
    // Commands and toolbars as the user left them, own toolbars made again,
    // before the layout is restored: it finds the toolbars by name.
    m_areas.Customizing->ccReport->LoadActions(alMain.Items());
    m_areas.Customizing->ccReport->LoadToolbars();
    // Stays true when the settings key, the value or its right type is missing. Only a stored
    // DidFirstRunWizard of true turns it off.
    bool firstRun = true;
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.KeyExists(SettingsRegistryKey())) {
        if (registry.OpenKeyReadOnly(SubKey(QStringLiteral("ToolWindows")))) {
            ReadIfPresent(registry, kLayoutValue, [&] { restoreState(registry.ReadBinaryData(kLayoutValue)); });
            registry.CloseKey();
        }
        // A restored layout that does not place the find panel, or the lack of one, can leave the
        // panel without a dock area. It is then docked at the bottom so that it has a place to
        // open in.
        if (dockWidgetArea(m_areas.Find->dpFind) == Qt::NoDockWidgetArea)
            addDockWidget(Qt::BottomDockWidgetArea, m_areas.Find->dpFind);
        m_areas.Files->mruRecentFiles.Load();
        if (registry.OpenKeyReadOnly(SettingsRegistryKey())) {
            ReadIfPresent(registry, QStringLiteral("UnitsOfMeasurement"), [&] {
                const int unit = registry.ReadInteger(QStringLiteral("UnitsOfMeasurement"));
                // The number is turned into the enumeration only within its range; otherwise the
                // unit in force stays.
                if (unit >= muInches && unit <= muDPI)
                    GlobalMeasurementUnit = TMeasurementUnit(unit);
            });
            ReadIfPresent(registry, QStringLiteral("CurrentDateFormat"),
                          [&] { CurrentDateFormat = registry.ReadString(QStringLiteral("CurrentDateFormat")); });
            ReadIfPresent(registry, QStringLiteral("CurrentNumberFormat"),
                          [&] { CurrentNumberFormat = registry.ReadString(QStringLiteral("CurrentNumberFormat")); });
            ReadIfPresent(registry, QStringLiteral("GroupedProperties"), [&] {
                // Despite the value's name, true means alphabetical: it goes straight into
                // PropertiesAlphabetical, and SaveDesignerSettings writes that variable back under
                // the same name. Reading and writing must keep the same sense, or the order would
                // flip with each session.
                PropertiesAlphabetical = registry.ReadBool(QStringLiteral("GroupedProperties"));
                Action(PropertiesAlphabetical ? CommandName::acPropertiesAlphabetical
                                              : CommandName::acPropertiesGrouped)
                    ->setChecked(true);
            });
            ReadIfPresent(registry, QStringLiteral("ShowSystemTables"),
                          [&] { ShowSystemTables = registry.ReadBool(QStringLiteral("ShowSystemTables")); });
            ReadIfPresent(registry, QStringLiteral("DidFirstRunWizard"),
                          [&] { firstRun = !registry.ReadBool(QStringLiteral("DidFirstRunWizard")); });
            registry.CloseKey();
        }
        // The argument chooses the direction: 0 here for loading, 1 in SaveDesignerSettings for
        // saving.
        LoadSaveSettings(0);
    }

    // Painting is held back while the window takes its stored place and size, so the steps between
    // do not show. It must be switched on again, or the window would stay unpainted.
    setUpdatesEnabled(false);
    RestoreWindowPlacement(QString(), true);
    setUpdatesEnabled(true);

    // The first-run answers are stored at once, so that a session that ends
    // without the program's own exit does not ask for them again. A store
    // that cannot be read says nothing of a first run, and would keep no
    // answer.
    if (firstRun && !m_storeUnreadable && RunWizard(ProgramFolder() + QStringLiteral("/Wizards/FirstRun.crw")))
        SaveDesignerSettings();
}

// Runs at an accepted close and right after a completed first-run wizard. Each key is opened,
// written and closed on its own, so a key that cannot be opened loses only its own values.
void TfrmQVReportBuilder::SaveDesignerSettings()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKey(SubKey(QStringLiteral("ToolWindows")), true)) {
        // The bytes of QMainWindow's saveState, which identify toolbars and docks by object name.
        // Renaming one of them makes its stored place unusable.
        registry.WriteBinaryData(kLayoutValue, saveState());
        registry.CloseKey();
    }
    m_areas.Files->mruRecentFiles.Save();
    const QString installPath = ProgramFolder() + QLatin1Char('/');
    if (registry.OpenKey(SettingsRegistryKey(), true)) {
        registry.WriteBinaryData(QStringLiteral("LastUsed"), DateTimeToRegistryValue(QDateTime::currentDateTime()));
        registry.WriteInteger(QStringLiteral("UnitsOfMeasurement"), GlobalMeasurementUnit);
        registry.WriteBool(QStringLiteral("ShowSystemTables"), ShowSystemTables);
        registry.WriteBool(QStringLiteral("GroupedProperties"), PropertiesAlphabetical);
        // Written as true on each save, not just after the wizard. A user who declined the wizard
        // is therefore not asked again once a normal close has stored the settings.
        registry.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
        registry.WriteString(QStringLiteral("InstallPath"), installPath);
        registry.WriteString(QStringLiteral("CurrentDateFormat"), CurrentDateFormat);
        registry.WriteString(QStringLiteral("CurrentNumberFormat"), CurrentNumberFormat);
        registry.CloseKey();
    }
    LoadSaveSettings(1);
    // The outer key is tested first because OpenKey with true creates what is missing; only the
    // subkey may be created here.
    if (registry.KeyExists(kLoomcraftKey) &&
        registry.OpenKey(kLoomcraftKey + QStringLiteral("QVReportBuilder"), true)) {
        registry.WriteString(QStringLiteral("InstallPath"), installPath);
        registry.CloseKey();
    }
}

void TfrmQVReportBuilder::SetupHelpFile()
{
    // The setting holds the language's name as displayed. It is turned back into the English name
    // because the help folders are named that way.
    const QString folder = HelpFolderForLanguage(
        ProgramFolder(), UntranslateText(QString::fromUtf8(GetSetting(siDisplayLanguage).toByteArray())));
    // An unchanged folder leaves an open help window alone. With a new folder the window is
    // closed, as its page comes from the old one; the next help request opens a fresh window.
    if (folder == m_helpFolder)
        return;
    m_helpFolder = folder;
    CloseHelpWindow();
}

void TfrmQVReportBuilder::acPublishExecute()
{
    if (const TQVReport *report = ActiveDocumentReport())
        ShowCodeSnippet(*report, ReportOutputFormat(*report));
}

void TfrmQVReportBuilder::acPreferencesExecute()
{
    QList<int> images;
    // An action without an imageIndex property would yield 0 here, since toInt turns a missing
    // value into 0.
    for (const char *name : {CommandName::acPreferences, CommandName::acPublish, CommandName::acReportQuery})
        images << Action(QLatin1String(name))->property("imageIndex").toInt();
    const TPreferencesResult result = ShowPreferences(ilMenuSmall, images);
    if (!result.Ok)
        return;
    if (result.LanguageChanged)
        SetupHelpFile();
    ApplyRulerUnits();
    // The handle's grid is the ruler's minor unit, which follows the unit.
    const TQVReport *active = ActiveDocumentReport();
    // Without an open report the grid is set for zoom 1.
    SetHandleGrid(*m_areas.Surface->shReport, active ? active->Zoom() : 1);
    m_areas.Inspector->RefreshValues();
}

// ---------------------------------------------------------------------------
// Toolbars and panels

QAction *TfrmQVReportBuilder::BindPanelAction(QDockWidget *panel)
{
    // The panel gets an action of its own instead of Qt's toggle action, so that it can carry a
    // name, category and image index like the other commands and be customized with them.
    auto *action = new QAction(panel->windowTitle(), this);
    action->setObjectName(QStringLiteral("acPanel_") + panel->objectName());
    action->setProperty("category", QStringLiteral("Tool Windows"));
    action->setProperty("imageIndex", -1);
    action->setStatusTip(panel->windowTitle());
    action->setCheckable(true);
    action->setChecked(IsPanelShown(panel));
    // A checkable action flips its mark before it signals. TogglePanel may refuse while the window
    // is closing, so the mark is set again from the panel's real state. setChecked does not emit
    // triggered, so neither this line nor the connection below toggles the panel a second time.
    connect(action, &QAction::triggered, this, Guarded(this, [this, panel, action] {
                TogglePanel(panel);
                action->setChecked(IsPanelShown(panel));
            }));
    // The close box hides the panel; its action follows.
    connect(panel->toggleViewAction(), &QAction::toggled, action, &QAction::setChecked);
    return action;
}

void TfrmQVReportBuilder::BuildPanelsMenu()
{
    groupToolWindows->clear();
    // The old actions leave the command list before they are deleted, or alMain would keep
    // pointers to freed actions. This matters when the menu is built again.
    for (QAction *action : std::as_const(m_panelActions))
        alMain.Remove(action);
    qDeleteAll(m_panelActions);
    m_panelActions.clear();
    for (QDockWidget *panel : {m_areas.Inspector->Panel(), m_areas.Panels->dpAllFields, m_areas.Panels->dpReportFonts,
                               m_areas.Find->dpFind}) {
        QAction *action = BindPanelAction(panel);
        groupToolWindows->addAction(action);
        m_panelActions << action;
        alMain.Add(action);
        // LoadDesignerSettings loaded the stored customizing before these actions existed, so each
        // one fetches its own here.
        m_areas.Customizing->ccReport->LoadActions({action});
    }
}

bool TfrmQVReportBuilder::IsPanelShown(const QDockWidget *panel)
{
    // Behind another tab a panel is still shown; only a closed one is not.
    return panel->toggleViewAction()->isChecked();
}

void TfrmQVReportBuilder::TogglePanel(QDockWidget *panel)
{
    if (Closing)
        return;
    // A panel behind another tab counts as shown, so toggling it closes it rather than bringing it
    // forward. A closed one is shown and raised to the front of its tab group.
    const bool show = !IsPanelShown(panel);
    panel->setVisible(show);
    if (show)
        panel->raise();
}

// Any action other than the Tessmark one leads to the application's palette colours. The strip's
// base line is drawn only in that case.
void TfrmQVReportBuilder::ApplySkin(QAction *skin)
{
    skin->setChecked(true);
    const bool tessmark = skin->objectName() == CommandName::acSkinTessmark;
    m_areas.Documents->mdiArea->setBackground(tessmark ? QBrush(QColor(kTessmarkWorkspace))
                                                       : QApplication::palette().brush(QPalette::Dark));
    SetDockColour(m_areas.Documents->pnlTabs, kTessmarkTabStrip, tessmark);
    m_areas.Documents->tsMDITabs->setDrawBase(!tessmark);
}

// ---------------------------------------------------------------------------
// Showing, the first-up work and closing

void TfrmQVReportBuilder::FormShow()
{
    // FormShow and FormActivate share this test. Whichever comes first starts the timer, and the
    // flag keeps the other from starting it again.
    if (!FirstActivationDone) {
        FirstActivationDone = true;
        FirstUpTimer->start();
    }
    if (SplashWindow())
        CloseSplashWindow();
    // The switch raises an error on purpose, after the timer has been started and the splash
    // window closed.
    if (FindCmdLineSwitch(QStringLiteral("ThrowException")))
        throw std::runtime_error("An Exception Is Thrown Here");
}

void TfrmQVReportBuilder::FormActivate()
{
    if (!FirstActivationDone) {
        FirstActivationDone = true;
        FirstUpTimer->start();
    }
    m_areas.Clipboard->UpdatePasteActions();
}

void TfrmQVReportBuilder::changeEvent(QEvent *event)
{
    TQVForm<QMainWindow>::changeEvent(event);
    // Qt sends this event when the window gains activation and when it loses it; only the gain
    // counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmQVReportBuilder::FirstUpTimerTimer()
{
    FirstUpTimer->stop();
    // A window whose close was accepted meanwhile opens nothing more.
    if (m_firstUpDone || Closing)
        return;
    // Set before any message or file is handled, since those can run an event loop. From now on
    // the registry problem handler shows new problems itself instead of leaving them in the list.
    m_firstUpDone = true;
    ShowStoreProblems();

    // Each file on its own: one that fails is reported and the rest still
    // open; a file named twice opens once.
    bool opened = false;
    auto open = [this, &opened](const QString &fileName) {
        try {
            if (m_areas.Files->OpenReportFile(fileName, false, false))
                opened = true;
        } catch (const std::exception &error) {
            HandleException(this, error);
        }
    };
    // Restored files come first, then those of the command line. A stored file that no longer
    // exists is passed over silently, while a problem with a name the user typed is reported.
    if (GetSetting(siRestoreFiles).toBool()) {
        TRegistry registry(HKEY_CURRENT_USER);
        if (registry.OpenKeyReadOnly(SubKey(QStringLiteral("FileList")))) {
            QStringList files;
            // All names are collected and the key is closed before the first file is opened.
            // Values that are not strings are skipped, so ReadString is not asked for another
            // type.
            for (const QString &name : registry.GetValueNames())
                if (registry.GetDataType(name) == TRegDataType::rdString)
                    files << registry.ReadString(name);
            registry.CloseKey();
            for (const QString &file : std::as_const(files))
                if (QFileInfo(file).isFile())
                    open(file);
        }
    }
    if (m_areas.Documents->DocumentCount() > 0)
        m_areas.Documents->tsMDITabsChange(0);
    for (const QString &name : CommandLineFileNames()) {
        if (const QString problem = CommandLineFileProblem(name); !problem.isEmpty())
            MessageDlg(problem, mtError, {mbOK});
        else
            open(name);
    }
    SelectPreferredServer(GetSetting(siDefaultPVXServer).toString());
    // The gallery appears only when no call above opened a file, so a session with failed files
    // still offers a starting point.
    if (!opened)
        m_areas.Wizards->NewReportFromGallery(true);
}

void TfrmQVReportBuilder::ShowStoreProblems()
{
    // The list is emptied before the first message is shown. A message box runs its own event
    // loop, and a problem arriving meanwhile goes into the fresh list, neither lost nor shown
    // twice.
    for (const QString &problem : std::exchange(m_storeProblems, {}))
        MessageDlg(problem, mtWarning, {mbOK});
}

void TfrmQVReportBuilder::closeEvent(QCloseEvent *event)
{
    // A close query that fails keeps the window.
    event->ignore();
    if (FormCloseQuery())
        event->accept();
}

// Nothing is stored until the documents have agreed to close and the query builder is shut. A
// refusal at either point leaves the settings and the Closing flag as they were.
bool TfrmQVReportBuilder::FormCloseQuery()
{
    if (!m_areas.Documents->DocumentWindowsCloseQuery())
        return false;
    if (QueryBuilderOpen) {
        MessageDlg(TranslateText(QStringLiteral(
                       "You cannot close the Report Builder while the query builder is open or trying to contact a "
                       "server.\n\nPlease shut down the query builder before trying to exit the program.")),
                   mtError, {mbOK});
        return false;
    }
    {
        // The settings of a close reach the store file in one write.
        TRegistryBatch settings;
        // Must come before SaveDesignerSettings: it adds the open files to the recent files, and
        // that list is written there.
        StoreOpenFileList();
        SaveDesignerSettings();
        SaveWindowPlacement(QString());
        settings.Commit();
    }
    // From here on TogglePanel and FirstUpTimerTimer do nothing, so a pending timer cannot open
    // files in a window that is going away.
    Closing = true;
    try {
        m_areas.Inspector->ClearProperties();
    } catch (const std::exception &) {
        // An inspector that cannot be cleared does not stop the close.
    }
    return true;
}

void TfrmQVReportBuilder::StoreOpenFileList()
{
    TRegistry registry(HKEY_CURRENT_USER);
    const QString key = SubKey(QStringLiteral("FileList"));
    // The old list is removed whole. After a session with three files and one with a single file,
    // File1 and File2 would otherwise remain and be opened again.
    registry.DeleteKey(key);
    if (!registry.OpenKey(key, true))
        return;
    // Index 0 is the active window, older activations follow.
    QList<QMdiSubWindow *> windows = m_areas.Documents->mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Qt lists the windows with the latest activation last, so the list is turned round to give
    // the active window index 0.
    std::reverse(windows.begin(), windows.end());
    // Counting down adds the active window's file to the recent files last. Skipped windows leave
    // gaps: with three windows and an untitled one in the middle, File2 and File0 are written. The
    // reader takes the names as they are, so gaps do no harm.
    for (int index = int(windows.size()) - 1; index >= 0; --index) {
        try {
            const TQVReport *report = windows[index]->findChild<TQVReport *>();
            const QString fileName = report ? report->FileName() : QString();
            if (fileName.isEmpty() || fileName == UntitledReportName || !QFileInfo(fileName).isFile())
                continue;
            m_areas.Files->mruRecentFiles.Add(fileName);
            registry.WriteString(QStringLiteral("File%1").arg(index), fileName);
        } catch (const std::exception &) {
            // A window that cannot be inspected is left out.
        }
    }
    registry.CloseKey();
}

// Called from the destructor while the areas can still be reached. A step that throws skips the
// ones after it here, but not the rest of the destructor.
void TfrmQVReportBuilder::FormDestroy()
{
    ClearElementRegistry(DTDElementList());
    if (HasSharedRegistry())
        SharedRegistry().LastUndoStateReport = nullptr;
    RefreshPropertyTree(false, false);
    m_areas.Query->GraphQueue.clear();
}

// ---------------------------------------------------------------------------
// Documents

TQVReport *TfrmQVReportBuilder::ActiveDocumentReport() const
{
    // The report may lie at any depth inside the document window. The result is null without a
    // current window or when the window holds no report, so callers test it.
    const QMdiSubWindow *window = m_areas.Documents->CurrentDocumentWindow();
    return window ? window->findChild<TQVReport *>() : nullptr;
}

bool TfrmQVReportBuilder::HasDocumentWindows() const
{
    // Windows that were closed and only wait for deletion are no longer in this list and do not
    // count.
    return !m_areas.Documents->mdiArea->subWindowList().isEmpty();
}

// Returning true keeps the event from its receiver. The filter handles shortcut claims, the mouse
// on the fields tree and the wheel over the active report; other events pass through.
bool TfrmQVReportBuilder::eventFilter(QObject *watched, QEvent *event)
{
    // The three areas are asked in turn, and the first that returns true ends the search, so their
    // order decides who takes a key.
    if (event->type() == QEvent::ShortcutOverride)
        return m_areas.Clipboard->RefuseTextShortcut(watched, static_cast<QKeyEvent *>(event)) ||
               m_areas.ZoomAndUndo->KeepSurfaceKeyForFocus(static_cast<QKeyEvent *>(event)) ||
               m_areas.Inspector->KeepInspectorEditorKey(watched, static_cast<QKeyEvent *>(event));
    // The tree can still be null while the window is being built. Events of its viewport end here,
    // apart from the shortcut claims above, so the wheel over the tree does not scroll the report.
    if (const TVirtualVCLDragTree *fields = m_areas.Panels->vstAllFields; fields && watched == fields->viewport())
        return m_areas.Insertion->FieldsTreeMouseEvent(event);
    // The type test must come before the cast below, because the filter also sees objects that are
    // not widgets.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    if (ModalDepth() > 0 || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // Dialogs and floating panels are windows of their own and keep their wheel events.
    if (widget->window() != this)
        return false;
    TQVReport *report = ActiveDocumentReport();
    if (!report)
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint point = report->mapFromGlobal(wheel->globalPosition().toPoint());
    // The pointer's place decides, not the focus: the wheel scrolls the report even while an
    // editor in a panel has the focus.
    if (!report->rect().contains(point))
        return false;
    // The sign gives the direction and the scroll calls receive a positive amount: -120 becomes
    // ScrollPageDown(120). A purely sideways turn has 0 here and is taken without scrolling.
    const int delta = wheel->angleDelta().y();
    if (delta > 0)
        report->ScrollPageUp(delta);
    else if (delta < 0)
        report->ScrollPageDown(-delta);
    return true;
}

// ---------------------------------------------------------------------------
// The base form's operations

void TfrmQVReportBuilder::Localize()
{
    // The window is translated once FormCreate has made it all: the stored
    // language is only read there, and a walk before it would change nothing
    // that this one does not.
    if (!m_made)
        return;
    // The window's own title is the program's name in every language.
    SetTranslateSelf(false);
    TfrmQVReportBase::Localize();
    for (QWidget *tree :
         {static_cast<QWidget *>(m_areas.Panels->vstAllFields),
          static_cast<QWidget *>(m_areas.Inspector->PropertyTree()), static_cast<QWidget *>(m_areas.Panels->vstFonts)})
        tree->update();
}

void TfrmQVReportBuilder::Unlocalize()
{
    // Matches Localize: the title was not translated, so it must not be translated back either.
    SetTranslateSelf(false);
    TfrmQVReportBase::Unlocalize();
}

void TfrmQVReportBuilder::AdjustListBoxItemHeights()
{
    TfrmQVReportBase::AdjustListBoxItemHeights();
    // The height follows the screen's resolution: 0.22916667 times 96 dpi gives 22 pixels, at 144
    // dpi 33.
    m_areas.Documents->tsMDITabs->setFixedHeight(qRound(0.22916667 * logicalDpiY()));
}

} // namespace qv
