#pragma once
// The preview: the server renders a saved report under its preview URL, and
// the preview window shows that page in an embedded browser. The window is
// made by the first preview, which loads the browser's plug-in, and kept
// until the units are finalised; each preview shows the loading page first
// and then the report, and every reactivation of the window loads the
// report again. Esc and F12 close it.

#include "FormQVReportBase.h"
#include "u_PreviewBrowser.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace qv {

// Where a report's preview URL comes from. The local web root is the folder
// the web server serves under the URL prefix; a report below it gets the
// prefix followed by its path below the root (the root's canonical path
// plus "/", compared with regard to case).
struct TPreviewUrlDerivation
{
    QString Url;
    // No URL could be derived: the author is asked for one.
    bool Ask = false;
    // The report remembers the two roots the URL was derived with.
    bool StoreRoots = true;
};

// A local web root and the URL prefix it is served under.
struct TPreviewRoots
{
    QString LocalRoot;
    QString WebRoot;
};

// From the report's URL, its file name, the roots it remembers and those of
// the preferences. A URL derived with the remembered roots (it begins with
// their prefix, without regard to case, and names a ".qvr" file) moves to a
// changed prefix when the report lies below the local root, and a report
// outside the root then forgets no roots. While the prefix stays, such a URL
// that names another file than the report's (a copy of the report file) is
// derived again, for a report below either local root. An empty URL is
// derived below the root or asked for.
TPreviewUrlDerivation DerivePreviewUrl(const QString &url, const QString &fileName, const TPreviewRoots &remembered,
                                       const TPreviewRoots &roots);

// Asks the author for the report's preview URL, starting from the text
// given; false, the text kept, when the question was cancelled.
bool AskPreviewUrl(QString &url);

class TfrmPreviewReport : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    // Raises, before any browser object exists, when the browser cannot be
    // made (the start check's reason, or why its plug-in does not load).
    explicit TfrmPreviewReport(QWidget *parent = nullptr);
    ~TfrmPreviewReport() override;

    // "PreviewLoading.htm" in the program folder; empty when it is missing.
    static QUrl LoadingPage();

    // Starts a preview of the URL: the loading page first when there is one,
    // the report once it has loaded.
    void BeginPreview(const QUrl &url);
    // The browser leaves the report for the loading page, when there is one.
    void ShowLoadingPage();

    QUrl Url() const { return m_url; }
    bool PendingNavigation() const { return m_pendingNavigation; }
    QWebEngineView *Browser() const { return m_browser->View(); }

    QWidget *pnlDocBrowser = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    // While the window is shown: Esc, and F12, close it wherever they are
    // pressed; as shortcut overrides they keep every shortcut from firing.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A load has ended; the loading page's end, once no other load is
    // under way, starts the report's.
    void BrowserLoadFinished();

    std::unique_ptr<TPreviewBrowser> m_browser;
    QUrl m_url;
    bool m_pendingNavigation = false;
    bool m_filtering = false;
    // Loads started and not ended: a load that a newer one cuts off ends too.
    int m_loadsUnderway = 0;
};

// The browser's plug-in beside the program file.
QString PreviewBrowserPluginFile();
// Loads the browser's plug-in from that file once (it stays loaded); raises
// with the author's reason when the file is missing, does not load (then
// naming the package of the engine to install) or is not the preview's
// browser.
TPreviewBrowserFactory &LoadPreviewBrowserPlugin(const QString &fileName);

// Why no browser can be made in this process; empty when one can. The
// engine ends the whole process when it cannot start its sandbox, so that
// case is told before any browser object exists.
QString BrowserStartProblem();
// Replaces the check the preview window runs before it makes its browser
// (tests make the browser's creation fail); an empty function puts
// BrowserStartProblem back. Gives the check it replaces.
using TBrowserStartCheck = std::function<QString()>;
TBrowserStartCheck SetBrowserStartCheck(TBrowserStartCheck check);

// The preview window once a preview has made it; none before.
TfrmPreviewReport *PreviewWindow();
// Shows the URL in the preview window, modally; afterwards the hidden
// browser goes back to the loading page. A window whose browser cannot be
// made is not shown: a message tells why, and the designer goes on.
void ShowPreviewWindow(const QString &url);
// Frees the preview window (the browser goes before the application).
void FreePreviewWindow();

class TDesignerCore;
// File > Preview: offers to save the active report, finds its preview URL
// and the values of its input parameters, and shows the server's page.
void acPreviewExecute(TDesignerCore &core);

} // namespace qv
