/*
 * Finds a Netscape or Mozilla bookmark file, lists its links in a dialog and gives back the URL of
 * the chosen one; a separate picker takes a URL from an Internet shortcut instead.
 * PickNetscapeBookmark drives the dialog: LoadBookmarks has to succeed before the form is shown,
 * and SelectedUrl is read after OK. FindBookmarkFile tries its sources in turn with one TRegistry
 * object that it moves between root keys, so the root has to be set again before a read that needs
 * the other branch. ReadBookmarks turns each line that parses into a tree item that carries its
 * URL.
 */
#include "FormNetscapeBookmarks.h"

#include "OKDialog.h"
#include "u_Application.h"
#include "u_FileAccess.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_Registry.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace qv {

namespace {

// Ends in a backslash so that a subkey name can be appended as it is.
const QString kNetscapeKey = QStringLiteral("\\SOFTWARE\\Netscape\\Netscape Navigator\\");

// The URL kept by each list item.
constexpr int kUrlRole = Qt::UserRole;

// Reads one string value from the registry's branch, empty when the key or
// the value is missing.
QString ReadRegistryString(TRegistry &registry, const QString &key, const QString &name)
{
    // A key that does not open and a read that throws both end as an empty string, so callers test
    // for empty and go on to their next source.
    try {
        return registry.OpenKeyReadOnly(key) ? registry.ReadString(name) : QString();
    } catch (const ERegistryException &) {
        return QString();
    }
}

// An empty name is refused before any lookup, and a folder of the right name does not count as a
// bookmark file.
bool IsExistingFile(const QString &fileName)
{
    const QString path = fileName.isEmpty() ? QString() : FindPathIgnoringCase(fileName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// A bookmark line: `<DT><A HREF="url" ...>description</A>`, any letter
// case. False for other lines and for URLs that end at their first "?b" or
// "?t".
bool ParseBookmarkLine(const QString &line, QString &url, QString &description)
{
    // Holds one blank after the A and HREF as the first attribute; a line that puts another
    // attribute before HREF is not taken as a bookmark.
    static const QString opening = QStringLiteral("<dt><a href=\"");
    const QString text = line.trimmed();
    if (!text.startsWith(opening, Qt::CaseInsensitive))
        return false;
    // The search starts just past the quote that ends the opening, so the next quote found closes
    // the URL.
    const qsizetype quote = text.indexOf(QLatin1Char('"'), opening.size());
    if (quote < 0)
        return false;
    url = text.mid(opening.size(), quote - opening.size());
    // Each marker is tested at its first place only, and in this letter case: "page?b" is refused
    // because 4 + 2 is its length of 6, while "page?b=1" and "a?b?b" are kept.
    for (const QLatin1String marker : {QLatin1String("?b"), QLatin1String("?t")}) {
        const qsizetype at = url.indexOf(marker);
        if (at >= 0 && at + marker.size() == url.size())
            return false;
    }
    // Starting after the closing quote skips further attributes of the link. Without a ">" the end
    // is set to -1 too, so the one test below covers both failures.
    const qsizetype close = text.indexOf(QLatin1Char('>'), quote + 1);
    const qsizetype end = close < 0 ? -1 : text.indexOf(QLatin1String("</a"), close + 1, Qt::CaseInsensitive);
    if (url.isEmpty() || end < 0)
        return false;
    // The text is taken as it stands in the file, with character entities and inner tags left in.
    // The url argument may already be set when the result is false, so callers use the two strings
    // only on true.
    description = text.mid(close + 1, end - close - 1);
    return !description.isEmpty();
}

} // namespace

// A user name found in the registry settles fileName, whether or not that file exists. The Mozilla
// folders are therefore searched only when no user was found, and a registry path that leads
// nowhere goes straight on to the registered bookmark list.
QString FindBookmarkFile()
{
    TRegistry registry(HKEY_LOCAL_MACHINE);
    QString user = ReadRegistryString(registry, kNetscapeKey + QStringLiteral("Users"), QStringLiteral("CurrentUser"));
    if (user.isEmpty()) {
        registry.SetRootKey(HKEY_CURRENT_USER);
        user = ReadRegistryString(registry, kNetscapeKey + QStringLiteral("biff"), QStringLiteral("CurrentUser"));
    }

    QString fileName;
    bool foundDirRoot = false;
    if (!user.isEmpty()) {
        // The lookup above may have left the registry on the current user's branch, while DirRoot
        // is read from the machine's.
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        const QString dirRoot =
            ReadRegistryString(registry, kNetscapeKey + QStringLiteral("Users\\") + user, QStringLiteral("DirRoot"));
        if (!dirRoot.isEmpty()) {
            // Remembered even if the file turns out to be missing, since it picks the branch that
            // the bookmark list is read from at the end.
            foundDirRoot = true;
            fileName = IncludeTrailingSeparator(dirRoot) + QStringLiteral("bookmark.htm");
        } else {
            registry.SetRootKey(HKEY_CURRENT_USER);
            QString install = ReadRegistryString(registry, kNetscapeKey + QStringLiteral("Main"),
                                                 QStringLiteral("Install Directory"));
            // Cuts the path back to the folder above Communicator:
            // "C:\Netscape\Communicator\Program" becomes "C:\Netscape\", to which the Users folder
            // is added. A path without that word is kept whole.
            if (const qsizetype cut = install.indexOf(QLatin1String("Communicator")); cut >= 0)
                install.truncate(cut);
            fileName = install + QStringLiteral("Users/") + user + QStringLiteral("/bookmark.htm");
        }
    }

    if (fileName.isEmpty()) {
        // A set USERPROFILE selects the Windows profile folder; without it the search goes to
        // .mozilla under HOME.
        const QString profile = GetEnvVar(QStringLiteral("USERPROFILE"));
        const QString mozilla = profile.isEmpty() ? GetEnvVar(QStringLiteral("HOME")) + QStringLiteral("/.mozilla")
                                                  : profile + QStringLiteral("/Application Data/Mozilla");
        const QString folder = FindPathIgnoringCase(mozilla);
        if (!folder.isEmpty()) {
            const QStringList found = FindFilesRecursive(folder, QStringLiteral("bookmarks.html"));
            if (!found.isEmpty())
                fileName = found.first();
        }
    }

    if (!IsExistingFile(fileName)) {
        // The last source, reached when the name is still empty or does not lead to a file.
        registry.SetRootKey(foundDirRoot ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
        fileName = ReadRegistryString(registry, kNetscapeKey + QStringLiteral("Bookmark List"),
                                      QStringLiteral("File Location"));
    }
    // The check is repeated because the registered location may be empty or out of date too.
    return IsExistingFile(fileName) ? FindPathIgnoringCase(fileName) : QString();
}

TfrmNetscapeBookmarks::TfrmNetscapeBookmarks(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNetscapeBookmarks"));
    setWindowTitle(TranslateText(QStringLiteral("Netscape Bookmarks")));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The controls below are placed by hand for this size with a margin of 8: the frame ends at 48
    // + 466 = 514 and Cancel at 439 + 75 = 514, which is 522 - 8.
    setFixedSize(522, 285);

    imgNetscape = new QLabel(this);
    imgNetscape->setObjectName(QStringLiteral("imgNetscape"));
    imgNetscape->setGeometry(8, 8, 32, 32);

    pnlBookmarks = new QFrame(this);
    pnlBookmarks->setObjectName(QStringLiteral("pnlBookmarks"));
    pnlBookmarks->setGeometry(48, 8, 466, 236);
    lvwBookmarks = new QTreeWidget(pnlBookmarks);
    lvwBookmarks->setObjectName(QStringLiteral("lvwBookmarks"));
    lvwBookmarks->setRootIsDecorated(false);
    lvwBookmarks->setColumnCount(2);
    lvwBookmarks->setHeaderLabels({TranslateText(QStringLiteral("Description")), TranslateText(QStringLiteral("URL"))});
    lvwBookmarks->setColumnWidth(0, 200);
    lvwBookmarks->setColumnWidth(1, 200);
    lvwBookmarks->header()->setSectionsClickable(false);
    lvwBookmarks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwBookmarks->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwBookmarks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Switched on before any item exists, so the bookmarks appear by description and not in the
    // order of the file.
    lvwBookmarks->setSortingEnabled(true);
    lvwBookmarks->sortByColumn(0, Qt::AscendingOrder);
    auto *layout = new QHBoxLayout(pnlBookmarks);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvwBookmarks);

    cmdOK = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(358, 252, 75, 25);
    cmdCancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(439, 252, 75, 25);

    connect(cmdOK, &QPushButton::clicked, this, Guarded(this, &TfrmNetscapeBookmarks::AcceptSelected));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click takes the same route as OK and so passes the same selection test.
    connect(lvwBookmarks, &QTreeWidget::itemDoubleClicked, this, Guarded(this, &TfrmNetscapeBookmarks::AcceptSelected));

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Subtracting the form's own centre turns the screen's centre into a top left corner: on a
        // 1920 by 1080 area at 0,0 this is 959,539 less 260,142, or 699,397.
        move(area.center() - rect().center());
    }
}

bool TfrmNetscapeBookmarks::LoadBookmarks()
{
    const QString fileName = FindBookmarkFile();
    if (fileName.isEmpty()) {
        // The translation loses the blank that joins the two.
        ShowErrorBox(ApplicationTitle() + QLatin1Char(' ') +
                     TranslateText(QStringLiteral("was unable to locate your Netscape bookmark file.")));
        return false;
    }
    ReadBookmarks(fileName);
    return true;
}

void TfrmNetscapeBookmarks::ReadBookmarks(const QString &fileName)
{
    lvwBookmarks->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString text;
    const bool read = LoadTextFile(fileName, text);
    QList<QTreeWidgetItem *> items;
    if (read) {
        // A carriage return left at the end of a line does no harm, since ParseBookmarkLine trims
        // the line first.
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            QString url, description;
            if (!ParseBookmarkLine(line, url, description))
                continue;
            auto *item = new QTreeWidgetItem({description, url});
            // SelectedUrl reads the URL from this role and not from the text of the second column.
            item->setData(0, kUrlRole, url);
            items << item;
        }
    }
    // The tree takes ownership of the items. They are added in one call, and an unreadable file
    // adds none.
    lvwBookmarks->addTopLevelItems(items);
    // The cursor is restored before the error box, which would otherwise show under the hourglass.
    QApplication::restoreOverrideCursor();
    if (!read)
        ShowErrorBox(TranslateText(QStringLiteral("Unable to open bookmark file.")));
}

QString TfrmNetscapeBookmarks::SelectedUrl() const
{
    const QList<QTreeWidgetItem *> selected = lvwBookmarks->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, kUrlRole).toString();
}

void TfrmNetscapeBookmarks::AcceptSelected()
{
    // With nothing selected the dialog stays open.
    if (!lvwBookmarks->selectedItems().isEmpty())
        accept();
}

QString PickFavorite()
{
    TRegistry registry(HKEY_CURRENT_USER);
    const QString favorites = ReadRegistryString(
        registry, QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
        QStringLiteral("Favorites"));
    if (favorites.isEmpty()) {
        ShowErrorBox(TranslateText(QStringLiteral("Unable to locate Internet Explorer's Favorites directory.")));
        return QString();
    }
    QStringList files;
    QString folder = favorites;
    if (!OpenFileDialog(files, folder, TranslateText(QStringLiteral("Internet Shortcuts |*.url|")), QString(), false))
        return QString();
    // Relies on a true answer from the file dialog meaning that at least one file was put in the
    // list, because first() needs an element.
    return ReadUrlShortcut(files.first());
}

QString PickNetscapeBookmark()
{
    TfrmNetscapeBookmarks form(QApplication::activeWindow());
    // The form is not shown when loading failed; LoadBookmarks has told the user by then.
    if (!form.LoadBookmarks() || ExecModal(form) != mrOk)
        return QString();
    return form.SelectedUrl();
}

} // namespace qv
