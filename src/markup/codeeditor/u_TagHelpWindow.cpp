/*
 * Keeps one help window alive for the whole program and moves its HTML pane between an initial
 * text and local pages. The window passes clicks, keys and menu choices to its THelpNavigation,
 * which owns the current entry and both history lists, and then brings the Back and Forward
 * actions into line with those lists. An empty entry means the initial text, so ShowInitial has to
 * run before history steps have anything to return to.
 */
#include "u_TagHelpWindow.h"

#include "FormQVReportBase.h"
#include "u_Application.h"
#include "u_FileUtils.h"
#include "u_HierarchyBrowser.h"
#include "u_ShellOpen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

namespace qv {

namespace {

std::unique_ptr<TfrmTagHelp> &TagHelpInstance()
{
    // Made on the first call and shared by TagHelpWindow and FreeTagHelpWindow, so after a reset
    // the next request builds a new window.
    static std::unique_ptr<TfrmTagHelp> instance;
    return instance;
}

} // namespace

QAction *AddWindowAction(QWidget *window, const char *name, const QString &caption, const QKeySequence &shortcut,
                         const std::function<void()> &handler)
{
    auto *action = Named(new QAction(caption, window), name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, Guarded(window, handler));
    // A shortcut only fires once its action belongs to a widget; being the window's child alone is
    // not enough.
    window->addAction(action);
    return action;
}

TfrmTagHelp::TfrmTagHelp(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmTagHelp"));
    setWindowTitle(QStringLiteral("Tag Help"));
    resize(507, 544);
    htmlHelp = MakeHtmlPane(this, "htmlHelp");
    // Holds a reference to the pane, so the pane has to exist first.
    m_navigation = std::make_unique<THelpNavigation>(*htmlHelp);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(htmlHelp);

    acBack = AddWindowAction(this, "acBack", QStringLiteral("&Back"), QKeySequence(Qt::ALT | Qt::Key_Left),
                             [this] { Back(); });
    acBack->setToolTip(QStringLiteral("Back"));
    acForward = AddWindowAction(this, "acForward", QStringLiteral("Forward"), QKeySequence(Qt::ALT | Qt::Key_Right),
                                [this] { Forward(); });
    acForward->setToolTip(QStringLiteral("Forward"));
    acCopy = Named(new QAction(QStringLiteral("&Copy"), this), "acCopy");
    acCopy->setShortcut(QKeySequence::Copy);
    connect(acCopy, &QAction::triggered, htmlHelp, &QTextBrowser::copy);
    addAction(acCopy);
    acEscape = Named(new QAction(QStringLiteral("Escape"), this), "acEscape");
    acEscape->setShortcut(QKeySequence(Qt::Key_Escape));
    // Closing only hides the window, as delete-on-close is not set. It must stay unset, because
    // the unique_ptr owns the object.
    connect(acEscape, &QAction::triggered, this, &QWidget::close);
    addAction(acEscape);

    pmTagHelp = Named(new QMenu(this), "pmTagHelp");
    pmTagHelp->addAction(acCopy);
    pmTagHelp->addSeparator();
    pmTagHelp->addAction(acBack);
    pmTagHelp->addAction(acForward);
    htmlHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(htmlHelp, &QWidget::customContextMenuRequested, this,
            Guarded(this, [this](const QPoint &at) { pmTagHelp->popup(htmlHelp->mapToGlobal(at)); }));
    connect(htmlHelp, &QTextBrowser::anchorClicked, this,
            Guarded(this, [this](const QUrl &link) { LinkClicked(link.toString()); }));
    htmlHelp->installEventFilter(this);
    UpdateHistoryActions();
}

// Catches both keys before QTextBrowser applies its own history to them. Returning true consumes
// the key even when the list is empty and nothing moves.
bool TfrmTagHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == htmlHelp && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (key.modifiers() == Qt::AltModifier && key.key() == Qt::Key_Left) {
            Back();
            return true;
        }
        if (key.modifiers() == Qt::AltModifier && key.key() == Qt::Key_Right) {
            Forward();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void THelpNavigation::ShowInitial(const QString &html, const QString &anchor, const QString &helpFile)
{
    m_helpFile = helpFile;
    m_initialText = html;
    m_initialAnchor = anchor;
    m_currentFile.clear();
    ShowHtmlText(m_pane, html, anchor);
}

// Tries an existing local file first, then a URL, then an anchor in the current page. Paths start
// from the folder of the help file given to ShowInitial, not from the page now shown.
bool THelpNavigation::LinkClicked(const QString &link)
{
    const QString target = JoinCataloguePath(QFileInfo(m_helpFile).path(), link);
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString file = ExistingCatalogueFile(hash < 0 ? target : target.left(hash));
    if (!link.startsWith(QLatin1Char('#')) && !file.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_backList.append(m_currentFile);
        // A new link starts a new branch, so the pages ahead no longer apply.
        m_forwardList.clear();
        // The anchor stays in the entry, so that going back or forward returns to the same place.
        m_currentFile = hash < 0 ? file : file + target.mid(hash);
        ShowEntry(m_currentFile);
        QApplication::restoreOverrideCursor();
        return true;
    }
    if (IsUrl(link)) {
        ShellOpenDocument(link);
        return true;
    }
    if (link.startsWith(QLatin1Char('#'))) {
        m_pane.scrollToAnchor(link.mid(1));
        return true;
    }
    return false;
}

void THelpNavigation::ShowEntry(const QString &file)
{
    if (file.isEmpty()) {
        ShowHtmlText(m_pane, m_initialText, m_initialAnchor);
        return;
    }
    const qsizetype hash = file.indexOf(QLatin1Char('#'));
    // "b.htm#x" splits at 5 into "b.htm" and "#x"; the anchor keeps its hash sign here.
    LoadHtmlFile(m_pane, hash < 0 ? file : file.left(hash), hash < 0 ? QString() : file.mid(hash));
}

// Both lists are stacks with the nearest page last, and the current entry is in neither. After
// opening A and then B from the initial text, back holds "" and A; one step back shows A and
// leaves B in forward.
void THelpNavigation::Back()
{
    if (m_backList.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_forwardList.append(m_currentFile);
    m_currentFile = m_backList.takeLast();
    ShowEntry(m_currentFile);
    QApplication::restoreOverrideCursor();
}

void THelpNavigation::Forward()
{
    if (m_forwardList.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_backList.append(m_currentFile);
    m_currentFile = m_forwardList.takeLast();
    ShowEntry(m_currentFile);
    QApplication::restoreOverrideCursor();
}

// The current entry stays, so the page on show does not change.
void THelpNavigation::ClearHistory()
{
    m_backList.clear();
    m_forwardList.clear();
}

void TfrmTagHelp::ShowTagHelp(const QString &html, const QString &helpFile, const QString &baseFolder)
{
    // Set before the text is loaded, since images are looked up during loading. Without a usable
    // folder the pane keeps its earlier search paths.
    if (!baseFolder.isEmpty() && QFileInfo(baseFolder).isDir())
        htmlHelp->setSearchPaths({baseFolder});
    m_navigation->ShowInitial(html, QString(), helpFile);
}

void TfrmTagHelp::LinkClicked(const QString &link)
{
    m_navigation->LinkClicked(link);
    UpdateHistoryActions();
}

void TfrmTagHelp::Back()
{
    m_navigation->Back();
    UpdateHistoryActions();
}

void TfrmTagHelp::Forward()
{
    m_navigation->Forward();
    UpdateHistoryActions();
}

// Has to follow each change to the lists; a disabled action also ignores its shortcut.
void TfrmTagHelp::UpdateHistoryActions()
{
    acBack->setEnabled(!BackList().isEmpty());
    acForward->setEnabled(!ForwardList().isEmpty());
}

void TfrmTagHelp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimized window, and
    // keep the history. A show by the program starts it afresh.
    if (event->spontaneous())
        return;
    m_navigation->ClearHistory();
    UpdateHistoryActions();
}

TfrmTagHelp &TagHelpWindow()
{
    std::unique_ptr<TfrmTagHelp> &instance = TagHelpInstance();
    if (!instance)
        instance = std::make_unique<TfrmTagHelp>();
    return *instance;
}

// References from TagHelpWindow dangle after this call.
void FreeTagHelpWindow()
{
    TagHelpInstance().reset();
}

} // namespace qv
