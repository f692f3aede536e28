#include "FormPreviewReport.h"

#include "FormGenericDontAskDialog.h"
#include "FormInputBox.h"
#include "FormReportPreviewParams.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_DTDParser.h"
#include "u_DesignerCore.h"
#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_Plugins.h"
#include "u_PropertyInspector.h"
#include "u_QVReport.h"
#include "u_ReportFiles.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_UndoJournal.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include <unistd.h>

QT_BEGIN_NAMESPACE
// Qt's setter of the drawing context that every other shares with (its
// getter is QOpenGLContext::globalShareContext); Qt's own modules declare it
// as here.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace qv {

namespace {

const QString kPlacementName = QStringLiteral("ReportPreview");
const QString kPreviewUrlAttribute = QStringLiteral("previewURL");
constexpr int kPreviewUrlHelpContext = 48;

std::unique_ptr<TfrmPreviewReport> &PreviewWindowSlot()
{
    static std::unique_ptr<TfrmPreviewReport> window;
    return window;
}

// The browser engine takes its own switches from this variable.
const char *const kBrowserSwitchesVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
const QByteArray kNoSandboxSwitch = QByteArrayLiteral("--no-sandbox");

bool NoSandboxSwitchSet()
{
    return qgetenv(kBrowserSwitchesVariable).simplified().split(' ').contains(kNoSandboxSwitch);
}

bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

TBrowserStartCheck &BrowserStartCheckSlot()
{
    static TBrowserStartCheck check;
    return check;
}

// The canonical local root with the "/" that ends a folder; empty for an
// empty root, which has no files below it.
QString LocalRootFolder(const QString &localWebRoot)
{
    if (localWebRoot.trimmed().isEmpty())
        return QString();
    QString root = CanonicalizeFilePath(localWebRoot);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

// The browser engine draws through a context shared with the windows' and
// needs it before its libraries load; without one its start kills the
// process. Made here, at the first preview, and not by the application
// object (which makes it when asked before it exists), the graphics
// libraries stay out of every start that previews nothing. A context that
// cannot be made (no OpenGL) still counts: the engine then draws in
// software.
void ShareDrawingContexts()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        QOpenGLContext *shared = QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
}

// Settles what the browser engine needs before its plug-in loads: the
// shared drawing context, and for root, whose browser sandbox cannot start,
// the engine's switch that runs it without one. The engine reads its
// switches once, when the first browser is made.
void PrepareBrowserEngine()
{
    ShareDrawingContexts();
    if (!RunsAsRoot() || NoSandboxSwitchSet())
        return;
    QByteArray switches = qgetenv(kBrowserSwitchesVariable).trimmed();
    if (!switches.isEmpty())
        switches += ' ';
    qputenv(kBrowserSwitchesVariable, switches + kNoSandboxSwitch);
}

} // namespace

QString BrowserStartProblem()
{
    if (RunsAsRoot() && !NoSandboxSwitchSet())
        return TranslateText(
            QStringLiteral("The browser cannot run for the root user without its switch \"--no-sandbox\"."));
    return QString();
}

TBrowserStartCheck SetBrowserStartCheck(TBrowserStartCheck check)
{
    return std::exchange(BrowserStartCheckSlot(), std::move(check));
}

QString PreviewBrowserPluginFile()
{
    return ExecutableFolder() + QStringLiteral("/qvpreviewbrowser.so");
}

TPreviewBrowserFactory &LoadPreviewBrowserPlugin(const QString &fileName)
{
    // The engine is recommended by the package, not required: without it
    // everything but the preview works.
    const QString package = QStringLiteral(QV_PREVIEW_BROWSER_PACKAGE);
    return LoadPlugin<TPreviewBrowserFactory>(
        fileName, TranslateText(QStringLiteral("the preview's browser plug-in")),
        FormatText(TranslateText(QStringLiteral("The preview needs Qt WebEngine, which is not installed. Install the "
                                                "package \"%s\" (for example with \"sudo apt install %s\") and "
                                                "preview again.")),
                   {package, package}));
}

TPreviewUrlDerivation DerivePreviewUrl(const QString &url, const QString &fileName, const TPreviewRoots &remembered,
                                       const TPreviewRoots &roots)
{
    TPreviewUrlDerivation result;
    result.Url = url;
    const QString root = LocalRootFolder(roots.LocalRoot);
    const bool belowRoot = !root.isEmpty() && fileName.startsWith(root);
    const QString pathUrl = belowRoot ? roots.WebRoot + ToSlashes(fileName.mid(root.size())) : QString();
    // A URL derived with the remembered roots: it begins with their URL
    // prefix and names a report file.
    const bool derived = !url.isEmpty() && !remembered.WebRoot.isEmpty() &&
                         url.startsWith(remembered.WebRoot, Qt::CaseInsensitive) &&
                         url.endsWith(QLatin1String(".qvr"), Qt::CaseInsensitive);
    if (!url.isEmpty() && !remembered.WebRoot.isEmpty() && remembered.WebRoot != roots.WebRoot) {
        if (!belowRoot)
            result.StoreRoots = false;
        else if (derived)
            result.Url = pathUrl;
    } else if (derived) {
        // A copy of the report file keeps the URL of the file it was copied
        // from: below either root, a URL that names another file is derived
        // again from this one's name. Outside both it may have been typed
        // for this file, and stays.
        const QString rememberedRoot = LocalRootFolder(remembered.LocalRoot);
        const bool belowRememberedRoot = !rememberedRoot.isEmpty() && fileName.startsWith(rememberedRoot);
        if (!rememberedRoot.isEmpty() && (belowRoot || belowRememberedRoot) &&
            rememberedRoot + url.mid(remembered.WebRoot.size()) != fileName)
            result.Url.clear();
    }
    if (result.Url.isEmpty()) {
        if (belowRoot && !roots.WebRoot.isEmpty())
            result.Url = pathUrl;
        else
            result.Ask = true;
    }
    return result;
}

bool AskPreviewUrl(QString &url)
{
    return ShowInputBox(
        TranslateText(QStringLiteral("Edit")) + QStringLiteral(" : ") + DtdNameToDisplayName(kPreviewUrlAttribute),
        TranslateText(QStringLiteral("What is the URL that you would like to use for previewing this report?")), url,
        kPreviewUrlHelpContext, url);
}

// ---------------------------------------------------------------------------
// The window

TfrmPreviewReport::TfrmPreviewReport(QWidget *parent)
    : TQVForm<QDialog>(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    PrepareBrowserEngine();
    const TBrowserStartCheck &check = BrowserStartCheckSlot();
    if (const QString problem = check ? check() : BrowserStartProblem(); !problem.isEmpty())
        throw Exception(problem);
    TPreviewBrowserFactory &browsers = LoadPreviewBrowserPlugin(PreviewBrowserPluginFile());
    setObjectName(QStringLiteral("frmPreviewReport"));
    setWindowTitle(QStringLiteral("Preview Report"));
    // The size it keeps when it is not maximised.
    resize(800, 600);
    pnlDocBrowser = Named(new QWidget(this), "pnlDocBrowser");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlDocBrowser);

    m_browser = browsers.CreateBrowser(pnlDocBrowser);
    auto *browserLayout = new QVBoxLayout(pnlDocBrowser);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(m_browser->Widget());
    m_browser->OnLoadStarted = Guarded(this, [this] { ++m_loadsUnderway; });
    m_browser->OnLoadFinished = Guarded(this, [this] { BrowserLoadFinished(); });
}

TfrmPreviewReport::~TfrmPreviewReport()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
    try {
        SaveWindowPlacement(kPlacementName);
    } catch (...) {
        // A placement that cannot be stored is not worth a message at the end.
    }
    m_browser.reset();
}

void TfrmPreviewReport::FormCreate()
{
    RestoreWindowPlacement(kPlacementName, true);
    setWindowState(windowState() | Qt::WindowMaximized);
}

QUrl TfrmPreviewReport::LoadingPage()
{
    const QString page = ProgramFolder() + QStringLiteral("/PreviewLoading.htm");
    return QFileInfo(page).isFile() ? QUrl::fromLocalFile(page) : QUrl();
}

void TfrmPreviewReport::BeginPreview(const QUrl &url)
{
    m_url = url;
    const QUrl loading = LoadingPage();
    m_pendingNavigation = !loading.isEmpty();
    if (m_pendingNavigation)
        m_browser->Load(loading);
}

void TfrmPreviewReport::ShowLoadingPage()
{
    const QUrl loading = LoadingPage();
    if (!loading.isEmpty())
        m_browser->Load(loading);
}

void TfrmPreviewReport::BrowserLoadFinished()
{
    m_loadsUnderway = std::max(0, m_loadsUnderway - 1);
    if (!m_pendingNavigation || m_loadsUnderway > 0)
        return;
    m_pendingNavigation = false;
    m_browser->Load(m_url);
}

void TfrmPreviewReport::FormShow()
{
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void TfrmPreviewReport::hideEvent(QHideEvent *event)
{
    TQVForm<QDialog>::hideEvent(event);
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
}

bool TfrmPreviewReport::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !m_pendingNavigation && !m_url.isEmpty())
        m_browser->Load(m_url);
    return TQVForm<QDialog>::event(event);
}

bool TfrmPreviewReport::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || (key == Qt::Key_F12 && isVisible())) {
            event->accept();
            if (type == QEvent::KeyPress)
                reject();
            return true;
        }
    }
    return TQVForm<QDialog>::eventFilter(watched, event);
}

TfrmPreviewReport *PreviewWindow()
{
    return PreviewWindowSlot().get();
}

void ShowPreviewWindow(const QString &url)
{
    if (!PreviewWindowSlot()) {
        try {
            PreviewWindowSlot() = CreateForm<TfrmPreviewReport>();
        } catch (const std::exception &error) {
            MessageDlg(TranslateText(QStringLiteral("The preview's browser could not be started.")) +
                           QLatin1String("\n\n") + ExceptionMessage(error),
                       mtError, {mbOK});
            return;
        }
    }
    TfrmPreviewReport &window = *PreviewWindowSlot();
    window.BeginPreview(QUrl(url));
    ExecModal(window, url);
    window.ShowLoadingPage();
}

void FreePreviewWindow()
{
    PreviewWindowSlot().reset();
}

// ---------------------------------------------------------------------------
// The command

void acPreviewExecute(TDesignerCore &core)
{
    QPointer<TQVReport> report = core.ActiveDocumentReport();
    if (!report)
        return;
    core.Areas().Inspector->CommitEdit();
    TXMLAttribute *attribute = OwnAttribute(report->Element(), kPreviewUrlAttribute);
    if (!attribute) {
        MessageDlg(TranslateText(QStringLiteral("Unable to find the Test URL attribute.  Preview aborted.")), mtError,
                   {mbOK});
        return;
    }

    // A failed save, or a Save As that left the report untitled, stops here:
    // no URL is asked for a preview that will not be shown.
    if (report->IsModified() || report->FileName() == UntitledReportName) {
        const int answer =
            ShowDontAskDialog(ApplicationTitle(),
                              TranslateText(QStringLiteral("\"%s\" was modified.\n\nDo you want to save it?"))
                                      .replace(QLatin1String("%s"), report->FileName()) +
                                  QStringLiteral("\r\n"),
                              TranslateText(QStringLiteral("Don't ask me this again, just save the file")),
                              GetSettingName(siPreviewSave), mrYes, {mbYes, mbNo, mbCancel});
        if (answer != mrYes && answer != mrNo)
            return;
        if (answer == mrYes && report && !core.Areas().Files->SaveReport(report))
            return;
        if (!report)
            return;
        attribute = OwnAttribute(report->Element(), kPreviewUrlAttribute);
        if (!attribute)
            return;
    }

    const TPreviewRoots roots{GetSetting(siLocalWebRoot).toString(), GetSetting(siWWWWebRoot).toString()};
    const TPreviewUrlDerivation derived =
        DerivePreviewUrl(attribute->Value, report->FileName(), {report->LocalRoot, report->WebRoot}, roots);
    QString url = derived.Url;
    if (derived.Ask) {
        // Cancelled, the question leaves the report as it was.
        url.clear();
        if (!AskPreviewUrl(url) || !report)
            return;
        attribute = OwnAttribute(report->Element(), kPreviewUrlAttribute);
        if (!attribute)
            return;
    }
    // The URL is no undo step; a URL found here makes the report another
    // than the one saved, so that closing it asks to save it.
    if (url != attribute->Value) {
        attribute->Value = url;
        report->ForgetSavedState();
        RefreshUndoState(report);
    }
    if (derived.StoreRoots) {
        report->WebRoot = roots.WebRoot;
        report->LocalRoot = roots.LocalRoot;
    }
    core.Areas().Inspector->RefreshValues();

    if (url.isEmpty() || !AskPreviewParameters(report, url))
        return;
    ShowPreviewWindow(url);
}

} // namespace qv
