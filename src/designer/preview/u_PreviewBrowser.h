#pragma once
// What the preview window needs of a browser. The browser itself is Qt
// WebEngine in a plug-in beside the program (browser/PreviewBrowserPlugin.cpp),
// loaded at the first preview: the program starts without the engine's
// libraries, and this header is all that the plug-in and the program share.

#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

class QWebEngineView;
class QWidget;

namespace qv {

// One browser over a profile of its own that keeps nothing of a page on
// disk, asks the server at every load and fetches no page icons.
class TPreviewBrowser
{
public:
    virtual ~TPreviewBrowser() = default;

    // The browser's widget, "wbPreview", a child of the parent it was made
    // for; it refuses drops.
    virtual QWidget *Widget() const = 0;
    // The same widget as the engine's view, for whoever drives the page.
    virtual QWebEngineView *View() const = 0;
    virtual void Load(const QUrl &url) = 0;

    // Called when a load starts and when one ends (a load that a newer one
    // cuts off ends too).
    std::function<void()> OnLoadStarted;
    std::function<void()> OnLoadFinished;
};

// The plug-in's root object.
class TPreviewBrowserFactory
{
public:
    virtual ~TPreviewBrowserFactory() = default;
    virtual std::unique_ptr<TPreviewBrowser> CreateBrowser(QWidget *parent) = 0;
};

} // namespace qv

#define QV_PREVIEW_BROWSER_IID "com.varnholt.qvreportbuilder.PreviewBrowserFactory/1"
// The Debian package of the engine's library the plug-in links, which the
// designer's package recommends (it pulls in the rest of the engine).
#define QV_PREVIEW_BROWSER_PACKAGE "libqt6webenginewidgets6"
Q_DECLARE_INTERFACE(qv::TPreviewBrowserFactory, QV_PREVIEW_BROWSER_IID)
