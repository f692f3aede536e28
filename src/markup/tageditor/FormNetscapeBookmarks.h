#pragma once
// The URL pickers of the tag editor's bookmark buttons: one Internet
// Explorer favourite (an Internet shortcut file from the Favorites folder)
// or one bookmark of a Netscape or Mozilla bookmark file, chosen from a
// list.

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv {

class TfrmNetscapeBookmarks : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmNetscapeBookmarks(QWidget *parent = nullptr);

    // Finds the bookmark file (the Netscape user's folder from the registry,
    // else the first Mozilla "bookmarks.html", else the registered bookmark
    // list) and fills the list with its bookmark lines. False, after an
    // error box, when there is no file; true otherwise, an unreadable file
    // leaving the list empty after its own error box.
    bool LoadBookmarks();
    // The URL of the selected item; empty when none is selected.
    QString SelectedUrl() const;

    QLabel *imgNetscape = nullptr;
    QFrame *pnlBookmarks = nullptr;
    QTreeWidget *lvwBookmarks = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void ReadBookmarks(const QString &fileName);
    void AcceptSelected();
};

// The bookmark file LoadBookmarks reads; empty when none is found.
QString FindBookmarkFile();

// The URL of an Internet shortcut chosen in the Favorites folder of the
// current user's shell folders; empty when nothing was chosen, or, after
// an error box, when there is no such folder.
QString PickFavorite();
// The URL of a bookmark chosen in the bookmark list; empty when nothing was
// chosen.
QString PickNetscapeBookmark();

} // namespace qv
