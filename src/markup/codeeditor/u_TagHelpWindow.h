#pragma once
// The one tag help window of the program: an always-on-top tool window that
// shows HTML help for a tag or an expression element and follows links to
// further local pages, with a back and forward history.

#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class QTextBrowser;

namespace qv {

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

    const QString &CurrentFile() const { return m_currentFile; }
    const QStringList &BackList() const { return m_backList; }
    const QStringList &ForwardList() const { return m_forwardList; }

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
    // The file (empty: the initial text) shown after a history step.
    void ShowEntry(const QString &file);
    void UpdateHistoryActions();

    QString m_helpFile;
    QString m_currentFile;
    QString m_initialText;
    QStringList m_backList;
    QStringList m_forwardList;
};

// The shared window, made on first use.
TfrmTagHelp &TagHelpWindow();
// Frees the shared window at shutdown.
void FreeTagHelpWindow();

} // namespace qv
