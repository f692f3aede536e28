#pragma once
// The folder browser: a non-visual component whose Execute shows a modal
// dialog with a tree of the file system's folders, an instruction text, a
// status line with the current path and a "Create Folder" button, and gives
// the chosen folder in Directory.

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace qv {

class TDazurBitBtn;

enum TFolderDialogOption : unsigned {
    bfFileSysDirsOnly = 1u << 0,
    bfDontGoBelowDomain = 1u << 1,
    bfStatusText = 1u << 2,
    bfFileSysAncestors = 1u << 3,
    bfBrowseForComputer = 1u << 4,
    bfBrowseForPrinter = 1u << 5,
    bfBrowseIncludeFiles = 1u << 6,
    bfShowPathInStatusArea = 1u << 7,
    bfSyncCustomButton = 1u << 8,
    bfAlignCustomButton = 1u << 9,
    bfScreenCenter = 1u << 10,
    bfParentCenter = 1u << 11,
    bfResizeCustomButton = 1u << 12,
};
// A set of TFolderDialogOption bits.
using TFolderDialogOptions = unsigned;

enum TShellFolder {
    sfoDesktopExpanded,
    sfoDesktop,
    sfoPrograms,
    sfoControlPanel,
    sfoPrinters,
    sfoPersonal,
    sfoFavorites,
    sfoStartup,
    sfoRecent,
    sfoSendto,
    sfoRecycleBin,
    sfoStartMenu,
    sfoDesktopDirectory,
    sfoMyComputer,
    sfoNetwork,
    sfoNetworkNeighborhood,
    sfoFonts,
    sfoTemplates,
    sfoCommonStartMenu,
    sfoCommonPrograms,
    sfoCommonStartup,
    sfoCommonDesktopDirectory,
    sfoAppData,
    sfoPrintHood,
};

// The folder a shell folder stands for here, or empty when it has none.
QString ShellFolderPath(TShellFolder folder);

// The dialog window of one Execute.
class TFolderDialogWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TFolderDialogWindow(QWidget *parent = nullptr);

    QLabel *lblText = nullptr;
    QTreeView *tvFolders = nullptr;
    QFileSystemModel *Model = nullptr;
    QLabel *lblStatus = nullptr;
    TDazurBitBtn *btnCreateFolder = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
};

class TFolderDialog : public QObject
{
    Q_OBJECT

public:
    explicit TFolderDialog(QObject *owner = nullptr);
    ~TFolderDialog() override;

    // The window's caption; read while open, the caption it shows.
    QString Title() const;
    void SetTitle(const QString &title);
    // The instruction above the tree.
    QString Text() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    // The folder selected at the start and, after a confirmed run, the
    // chosen one (empty after a cancelled run). Read while open, the live
    // selection; written while open, it is selected.
    QString Directory() const;
    void SetDirectory(const QString &directory);
    // Assigning applies these rules in order: of both centring options the
    // newly added one wins; newly adding bfBrowseForComputer sets the root
    // to sfoNetwork and drops bfFileSysDirsOnly, bfFileSysAncestors and
    // bfBrowseForPrinter; else newly adding bfBrowseForPrinter drops
    // bfFileSysDirsOnly, bfDontGoBelowDomain, bfFileSysAncestors and
    // bfBrowseForComputer; newly adding bfShowPathInStatusArea adds
    // bfStatusText; removing bfStatusText drops bfShowPathInStatusArea.
    TFolderDialogOptions Options() const { return m_options; }
    void SetOptions(TFolderDialogOptions options);
    // The top of the tree: the shell folder's path, or the whole file
    // system when it has none.
    TShellFolder RootFolder() const { return m_rootFolder; }
    void SetRootFolder(TShellFolder folder) { m_rootFolder = folder; }
    QString RootPath() const;
    // The dialog's place in the owner's client coordinates when no
    // centring option is set.
    qint16 Top() const { return m_top; }
    void SetTop(qint16 top);
    qint16 Left() const { return m_left; }
    void SetLeft(qint16 left);

    // Shows the dialog modally; true when the user confirmed.
    bool Execute();
    // The open dialog, or null.
    TFolderDialogWindow *Window() const { return m_window; }

    std::function<void(TFolderDialog &sender)> OnShow;
    std::function<void(TFolderDialog &sender)> OnClose;
    std::function<void(TFolderDialog &sender)> OnChange;

private:
    QWidget *OwnerWindow() const;
    void Position();
    void SelectPath(const QString &path);
    QString SelectedPath() const;
    void SelectionChanged();
    void CreateFolderClick();

    QString m_title;
    QString m_text;
    QString m_directory;
    TFolderDialogOptions m_options;
    TShellFolder m_rootFolder = sfoDesktopExpanded;
    qint16 m_top = 0;
    qint16 m_left = 0;
    QPointer<TFolderDialogWindow> m_window;
};

} // namespace qv
