/*
 * Lets the user pick a folder from a tree, or make a new one. TFolderDialog holds the settings
 * between runs; Execute builds a TFolderDialogWindow on its stack and points m_window at it for
 * the length of the run. While that pointer is set, the title, directory and position members work
 * on the open window, otherwise on stored fields. A change of the current tree row goes to
 * SelectionChanged, which updates the buttons and the status line. The chosen path ends up in
 * m_directory, which is empty after a cancel.
 */
#include "FoldrDlg.h"

#include "DazurButton.h"
#include "FormQVReportBase.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr TFolderDialogOptions kDefaultOptions = bfFileSysDirsOnly | bfStatusText | bfShowPathInStatusArea |
                                                 bfSyncCustomButton | bfAlignCustomButton | bfParentCenter;

// A path as the file system names it: "/" separators, no trailing "/."
// and no trailing separator except on the root.
QString CleanFolderPath(const QString &path)
{
    QString clean = ToSlashes(path);
    if (clean.endsWith(QLatin1String("/.")))
        clean.chop(2);
    // Empty input stays empty, which SelectPath takes as no folder given.
    return clean.isEmpty() ? clean : QDir::cleanPath(clean);
}

// Expects both paths cleaned; the root counts as below itself. The added separator keeps /data/ab
// from passing as below /data/a, and "/" has its own case because adding one would give "//".
bool IsBelow(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

// Gives an empty string for a folder without a case here, and for a location that is not an
// existing folder. RootPath turns that into "/".
QString ShellFolderPath(TShellFolder folder)
{
    QStandardPaths::StandardLocation location;
    switch (folder) {
    case sfoDesktopExpanded:
    case sfoMyComputer:
        return QStringLiteral("/");
    case sfoDesktop:
    case sfoDesktopDirectory:
        location = QStandardPaths::DesktopLocation;
        break;
    case sfoPrograms:
    case sfoStartMenu:
        location = QStandardPaths::ApplicationsLocation;
        break;
    case sfoPersonal:
        location = QStandardPaths::DocumentsLocation;
        break;
    case sfoFonts:
        location = QStandardPaths::FontsLocation;
        break;
    case sfoAppData:
        location = QStandardPaths::GenericDataLocation;
        break;
    default:
        return QString();
    }
    const QString path = QStandardPaths::writableLocation(location);
    return !path.isEmpty() && QFileInfo(path).isDir() ? CleanFolderPath(path) : QString();
}

TFolderDialogWindow::TFolderDialogWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FolderDialog"));
    auto *layout = new QVBoxLayout(this);
    lblText = Named(new QLabel(this), "lblText");
    lblText->setWordWrap(true);
    layout->addWidget(lblText);
    lblStatus = Named(new QLabel(this), "lblStatus");
    layout->addWidget(lblStatus);

    Model = new QFileSystemModel(this);
    Model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
    tvFolders = Named(new QTreeView(this), "tvFolders");
    tvFolders->setModel(Model);
    tvFolders->setHeaderHidden(true);
    // Column 0 holds the name; the model's other columns are hidden to leave a plain folder tree.
    for (int column = 1; column < Model->columnCount(); ++column)
        tvFolders->hideColumn(column);
    layout->addWidget(tvFolders, 1);

    auto *buttons = new QHBoxLayout;
    btnCreateFolder = Named(new TDazurBitBtn(TranslateText(QStringLiteral("Create Folder")), this), "btnCreateFolder");
    btnOK = Named(new TDazurBitBtn(TranslateText(QStringLiteral("OK")), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new TDazurBitBtn(TranslateText(QStringLiteral("Cancel")), this), "btnCancel");
    for (TDazurBitBtn *button : {btnCreateFolder, btnOK, btnCancel})
        button->setMinimumSize(75, 23);
    buttons->addWidget(btnCreateFolder);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 380);
}

// ---------------------------------------------------------------------------

TFolderDialog::TFolderDialog(QObject *owner)
    : QObject(owner), m_title(QStringLiteral("Browse for Folder")), m_options(kDefaultOptions)
{
}

TFolderDialog::~TFolderDialog()
{
    if (m_window)
        m_window->reject();
}

QString TFolderDialog::Title() const
{
    return m_window ? m_window->windowTitle() : m_title;
}

void TFolderDialog::SetTitle(const QString &title)
{
    m_title = title;
    if (m_window)
        m_window->setWindowTitle(title);
}

QString TFolderDialog::Directory() const
{
    return m_window ? SelectedPath() : m_directory;
}

// An open window moves its selection only if SelectPath accepts the folder; otherwise the tree
// stays where it is.
void TFolderDialog::SetDirectory(const QString &directory)
{
    m_directory = directory;
    if (m_window)
        SelectPath(directory);
}

// Settles options that exclude or need each other, mostly by comparing with the current set so
// that the newly added one wins.
void TFolderDialog::SetOptions(TFolderDialogOptions options)
{
    const TFolderDialogOptions added = options & ~m_options;
    // Of the two centring options, the one held before gives way: with bfParentCenter set, asking
    // for both leaves bfScreenCenter. If neither was set, bfParentCenter is dropped.
    if ((options & bfScreenCenter) && (options & bfParentCenter))
        options &= ~((m_options & bfScreenCenter) ? bfScreenCenter : bfParentCenter);
    if (added & bfBrowseForComputer) {
        // ShellFolderPath has no case for sfoNetwork, so the tree then starts at "/".
        m_rootFolder = sfoNetwork;
        options &= ~(bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter);
    } else if (added & bfBrowseForPrinter) {
        options &= ~(bfFileSysDirsOnly | bfDontGoBelowDomain | bfFileSysAncestors | bfBrowseForComputer);
    }
    // Showing the path needs the status text, so adding the first brings in the second. Taking the
    // status text away drops the path option below, unless that was added in the same call: then
    // both stay on.
    if ((added & bfShowPathInStatusArea) && !(options & bfStatusText))
        options |= bfStatusText;
    if ((m_options & bfStatusText) && !(options & bfStatusText) && (options & bfShowPathInStatusArea))
        options &= ~bfShowPathInStatusArea;
    m_options = options;
}

QString TFolderDialog::RootPath() const
{
    const QString path = ShellFolderPath(m_rootFolder);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

// The offset counts only when Position finds no centring option that applies.
void TFolderDialog::SetTop(qint16 top)
{
    m_top = top;
    if (m_window)
        Position();
}

void TFolderDialog::SetLeft(qint16 left)
{
    m_left = left;
    if (m_window)
        Position();
}

QWidget *TFolderDialog::OwnerWindow() const
{
    if (auto *widget = qobject_cast<QWidget *>(parent()))
        return widget;
    return MainWindow();
}

// Needs an open window. Centring on the parent comes first but requires an owner; without one the
// screen option is tried, then the stored left and top, which are relative to the owner if there
// is one.
void TFolderDialog::Position()
{
    QWidget *owner = m_window->parentWidget();
    const QSize size = m_window->frameGeometry().size();
    if (m_options & bfParentCenter && owner) {
        const QRect area = owner->window()->frameGeometry();
        m_window->move(area.x() + (area.width() - size.width()) / 2, area.y() + area.height() / 4);
    } else if (m_options & bfScreenCenter) {
        const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen->geometry();
        // A third of the spare height goes above the window: 320 by 380 on a 1920 by 1080 screen
        // lands at x = 800, y = 233.
        m_window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 3);
    } else {
        m_window->move(owner ? owner->mapToGlobal(QPoint(m_left, m_top)) : QPoint(m_left, m_top));
    }
}

// Leaves the selection alone when the path is empty, not an existing folder or outside the root.
// Otherwise the new current row triggers SelectionChanged through the connection made in Execute.
void TFolderDialog::SelectPath(const QString &path)
{
    const QString clean = CleanFolderPath(path);
    if (clean.isEmpty() || !QFileInfo(clean).isDir() || !IsBelow(clean, RootPath()))
        return;
    const QModelIndex index = m_window->Model->index(clean);
    if (!index.isValid())
        return;
    m_window->tvFolders->setCurrentIndex(index);
    m_window->tvFolders->scrollTo(index);
}

// With no row selected the answer is the root, so confirming at once picks the root folder.
QString TFolderDialog::SelectedPath() const
{
    const QModelIndex current = m_window->tvFolders->currentIndex();
    return current.isValid() ? CleanFolderPath(m_window->Model->filePath(current)) : RootPath();
}

void TFolderDialog::SelectionChanged()
{
    const QString path = SelectedPath();
    const bool isFolder = QFileInfo(path).isDir();
    if (m_options & bfFileSysDirsOnly)
        m_window->btnOK->setEnabled(isFolder);
    m_window->btnCreateFolder->setEnabled(isFolder);
    QLabel &status = *m_window->lblStatus;
    // OnChange sits inside this test, so it is called only while the path option is on.
    if (m_options & bfShowPathInStatusArea) {
        status.setText(status.fontMetrics().elidedText(path, Qt::ElideMiddle, status.width()));
        status.setToolTip(path);
        if (OnChange)
            OnChange(*this);
    }
}

void TFolderDialog::CreateFolderClick()
{
    QInputDialog input(m_window);
    input.setWindowTitle(TranslateText(QStringLiteral("Create Folder")));
    input.setLabelText(TranslateText(QStringLiteral("Folder name:")));
    if (ExecModal(input) != mrOk || input.textValue().isEmpty())
        return;
    const QString name = ToSlashes(input.textValue());
    const QString base = SelectedPath();
    // A typed name is always taken below the selected folder, even with a leading slash: "/new" in
    // /data gives /data/new. At the root, "new" gives "/new" without a doubled separator.
    const QString full = CleanFolderPath(name.startsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('/'))
                                             ? QString(base + name)
                                             : QString(base + QLatin1Char('/') + name));
    // mkpath also makes missing folders in between and succeeds on one that exists, so typing an
    // existing name simply selects it.
    if (!QDir().mkpath(full) || !QFileInfo(full).isDir()) {
        ShowErrorBox(TranslateText(QStringLiteral("The directory or file cannot be created.")));
        return;
    }
    SelectPath(full);
}

bool TFolderDialog::Execute()
{
    TFolderDialogWindow window(OwnerWindow());
    m_window = &window;
    window.setWindowTitle(TranslateText(m_title));
    window.lblText->setText(TranslateText(m_text));
    window.lblText->setVisible(!m_text.isEmpty());
    window.lblStatus->setVisible((m_options & bfStatusText) != 0);

    // Lays out the window before it is shown, so that the status label has its width when
    // SelectionChanged shortens the path to fit.
    window.layout()->activate();

    const QString root = RootPath();
    window.Model->setRootPath(root);
    window.tvFolders->setRootIndex(window.Model->index(root));
    connect(window.tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Guarded(this, &TFolderDialog::SelectionChanged));
    connect(window.btnCreateFolder, &QPushButton::clicked, this, Guarded(this, &TFolderDialog::CreateFolderClick));
    // Called directly because SelectPath may select nothing, and the buttons and status line must
    // still match the root.
    SelectionChanged();
    SelectPath(m_directory);
    window.tvFolders->setFocus();
    Position();
    // The window is in place and m_window is set, so a handler can still move it or change its
    // directory before the modal loop starts.
    if (OnShow)
        OnShow(*this);

    const bool confirmed = ExecModal(window, m_text.isEmpty() ? m_title : m_text) == mrOk;
    // Read while the window still exists, as SelectedPath asks its tree. During OnClose,
    // Directory() also still reads the tree; only once m_window is cleared does it return this
    // field.
    m_directory = confirmed ? SelectedPath() : QString();
    if (OnClose)
        OnClose(*this);
    m_window = nullptr;
    if (auto *owner = qobject_cast<QWidget *>(parent()))
        owner->setFocus();
    return confirmed;
}

} // namespace qv
