// The preview's browser: Qt WebEngine behind TPreviewBrowser, built as the
// plug-in "qvpreviewbrowser" that the program loads at its first preview.
// It shares no code with the program but u_PreviewBrowser.h.

#include "u_PreviewBrowser.h"

#include <QObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

class TWebEngineBrowser final : public qv::TPreviewBrowser
{
public:
    explicit TWebEngineBrowser(QWidget *parent) : m_profile(std::make_unique<QWebEngineProfile>())
    {
        // Off the record: nothing of a preview reaches the disk, and every
        // load asks the server, for the report only.
        m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
        m_profile->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        m_view = new QWebEngineView(parent);
        m_view->setObjectName(QStringLiteral("wbPreview"));
        m_view->setPage(new QWebEnginePage(m_profile.get(), m_view));
        m_view->setAcceptDrops(false);
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, [this] {
            if (OnLoadStarted)
                OnLoadStarted();
        });
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this] {
            if (OnLoadFinished)
                OnLoadFinished();
        });
    }

    // No load is told of once the browser goes; the view, with its page,
    // goes before the profile.
    ~TWebEngineBrowser() override
    {
        if (m_view)
            QObject::disconnect(m_view, nullptr, m_view, nullptr);
        delete m_view.data();
    }

    QWidget *Widget() const override { return m_view; }
    QWebEngineView *View() const override { return m_view; }
    void Load(const QUrl &url) override { m_view->load(url); }

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
    QPointer<QWebEngineView> m_view;
};

class TWebEngineBrowserFactory : public QObject, public qv::TPreviewBrowserFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QV_PREVIEW_BROWSER_IID)
    Q_INTERFACES(qv::TPreviewBrowserFactory)

public:
    std::unique_ptr<qv::TPreviewBrowser> CreateBrowser(QWidget *parent) override
    {
        return std::make_unique<TWebEngineBrowser>(parent);
    }
};

} // namespace

#include "PreviewBrowserPlugin.moc"
