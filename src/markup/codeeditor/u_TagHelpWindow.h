#pragma once
// The one tag help window of the program: an always-on-top tool window that
// shows HTML help for a tag or an expression element and follows links to
// further local pages, with a back and forward history.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QKeySequence;
class QMenu;
class QTextBrowser;

namespace qv {

// The links and the back and forward history of one HTML help pane. The
// pane starts on an initial text; a local file (relative to the help file's
// folder, with an optional "#anchor") opens in the pane and enters the
// history, where an empty entry stands for the initial text; a URL opens
// outside; "#anchor" scrolls; anything else does nothing.
class THelpNavigation
{
public:
    explicit THelpNavigation(QTextBrowser &pane) : m_pane(pane) {}

    // Shows the initial text at its anchor. The history stays.
    void ShowInitial(const QString &html, const QString &anchor, const QString &helpFile);
    // True when the link was handled.
    bool LinkClicked(const QString &link);
    void Back();
    void Forward();
    void ClearHistory();

    const QString &CurrentFile() const { return m_currentFile; }
    const QStringList &BackList() const { return m_backList; }
    const QStringList &ForwardList() const { return m_forwardList; }

private:
    // The file (empty: the initial text) shown after a history step.
    void ShowEntry(const QString &file);

    QTextBrowser &m_pane;
    QString m_helpFile;
    QString m_currentFile;
    QString m_initialText;
    QString m_initialAnchor;
    QStringList m_backList;
    QStringList m_forwardList;
};

// Adds to a window an action named `name` whose shortcut works
// anywhere in the window.
QAction *AddWindowAction(QWidget *window, const char *name, const QString &caption, const QKeySequence &shortcut,
                         const std::function<void()> &handler);

class TfrmTagHelp : public QWidget
{
public:
    explicit TfrmTagHelp(QWidget *parent = nullptr);

    // Shows the text; links resolve against the help file's folder, images
    // against the base folder when it exists. The history stays.
    void ShowTagHelp(const QString &html, const QString &helpFile, const QString &baseFolder);
    // A local file (relative to the help file's folder, with an optional
    // "#anchor") opens here and enters the history; a URL opens outside;
    // "#anchor" scrolls; anything else does nothing.
    void LinkClicked(const QString &link);
    void Back();
    void Forward();

    const QString &CurrentFile() const { return m_navigation->CurrentFile(); }
    const QStringList &BackList() const { return m_navigation->BackList(); }
    const QStringList &ForwardList() const { return m_navigation->ForwardList(); }

    QTextBrowser *htmlHelp = nullptr;
    QMenu *pmTagHelp = nullptr;
    QAction *acBack = nullptr;
    QAction *acForward = nullptr;
    QAction *acCopy = nullptr;
    QAction *acEscape = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // Alt+Left and Alt+Right in the viewer go back and forward.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateHistoryActions();

    std::unique_ptr<THelpNavigation> m_navigation;
};

// The shared window, made on first use.
TfrmTagHelp &TagHelpWindow();
// Frees the shared window at shutdown.
void FreeTagHelpWindow();

} // namespace qv
