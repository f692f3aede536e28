#pragma once
// The "Toolbar & Command Editor": the commands page gives each command a
// shortcut and an image; the toolbars page shows, adds, renames and deletes
// toolbars and edits their buttons in a preview. The dialog works on copies:
// the customizer hands it the commands and toolbars and applies what it
// holds when the user confirms.

#include "FormQVReportBase.h"
#include "TBCommandCustomizer.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace qv {

class TDazurBitBtn;
class THotKeyEdit;
class TImageList;
class TImageSelectorButton;

// A command as the dialog edits it: a copy of one offered command of the
// list.
struct TEditorCommand
{
    // The command the copy was made of; it may go while the dialog is open.
    QPointer<QAction> Source;
    QString Caption; // the source's hint
    QString Category;
    int Shortcut = 0;
    int ImageIndex = -1;
};

// One entry of the toolbar list: the real toolbar until it is edited, then
// its cache; a toolbar added in the dialog has a cache without toolbar.
struct TToolbarListEntry
{
    QPointer<QToolBar> Toolbar;
    std::unique_ptr<TToolbarCache> Cache;

    // The toolbar the entry stands for, none for one not made yet.
    QToolBar *RealToolbar() const { return Cache ? Cache->Toolbar.data() : Toolbar.data(); }
    bool Personal() const;
    // The cache, made from the toolbar when the entry has none yet.
    TToolbarCache &EditedCache();
};

class TfrmCommandEditor : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmCommandEditor(QWidget *parent = nullptr);

    // Takes the customizer's offered commands, images and toolbars.
    void Setup(TTBCommandCustomizer &customizer, const QList<QToolBar *> &toolbars);
    void SetStartPage(int page);

    // Commits the selected command and the selected toolbar's preview, as OK does.
    void CommitEdits();

    const std::vector<TEditorCommand> &Commands() const { return m_commands; }
    const std::vector<TToolbarListEntry> &ToolbarEntries() const { return m_toolbars; }
    // Toolbars deleted in the dialog, to be removed at OK.
    const QList<QPointer<QToolBar>> &RemovedToolbars() const { return m_removed; }
    // The caption and check of a toolbar list entry.
    QString ToolbarCaption(int entry) const;
    bool ToolbarChecked(int entry) const;

    // The preview's entries (what tbToolbar shows).
    const TToolbarCache &Preview() const { return m_preview; }
    // The drag payload of the dialog command of that index, and of the
    // preview button at that position.
    static QMimeData *CommandDragData(int command);
    static QMimeData *ButtonDragData(int button);

    QTabWidget *pcEditor = nullptr;
    QWidget *tsToolbars = nullptr;
    QWidget *tsCommands = nullptr;

    QListWidget *lbCategory = nullptr;
    QTreeWidget *lvCommand = nullptr;
    QWidget *pnlEditor = nullptr;
    QLineEdit *edCommandName = nullptr;
    THotKeyEdit *hkShortCut = nullptr;
    TImageSelectorButton *btnImage = nullptr;
    TDazurBitBtn *btnActionDefaults = nullptr;

    QListWidget *clbToolbars = nullptr;
    TDazurBitBtn *btnAddToollbar = nullptr;
    TDazurBitBtn *btnRenameToolbar = nullptr;
    TDazurBitBtn *btnDeleteToolbar = nullptr;
    TDazurBitBtn *btnDefaults = nullptr;
    TDazurBitBtn *btnAddSeparator = nullptr;
    QComboBox *cbCategories = nullptr;
    QListWidget *lvToolbuttons = nullptr;
    QScrollArea *sbToolbar = nullptr;
    QToolBar *tbToolbar = nullptr;

    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *btnHelp = nullptr;

    // The Help button opens that context; below 0 it is hidden.
    void SetHelpContext(int context);
    void SetAllowImageChange(bool allow);

    void AddToolbar();
    void RenameToolbar();
    void DeleteToolbar();
    void AddSeparator();
    // Shortcuts and images of the commands from the default action file.
    void RestoreActionDefaults();
    // Every toolbar's buttons from the default toolbar file.
    void RestoreToolbarDefaults();
    // Appends the dialog command to the preview.
    void AppendCommand(int command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The image panel closes when the dialog is deactivated.
    void changeEvent(QEvent *event) override;

private:
    void FillCategories();
    void FillCommandList();
    void FillToolbuttonList();
    void SelectCommand(int command);
    void CommitCommand();
    void CommandImageChosen(int image);
    void SelectToolbar(int row);
    void StorePreview();
    void ShowPreview();
    void UpdateToolbarButtons();
    // A drop of the payload on the preview at that point, or elsewhere on
    // the page (removal); false when the payload is none of the dialog's.
    bool DropOnPreview(const QMimeData *data, QPoint point);
    bool DropElsewhere(const QMimeData *data);
    TToolbarEntry EntryForCommand(int command) const;
    int CommandOf(const QAction *source) const;
    void AppendToolbarEntry(const QString &caption, bool visible, TToolbarListEntry entry);

    TTBCommandCustomizer *m_customizer = nullptr;
    const TImageList *m_images = nullptr;
    std::vector<TEditorCommand> m_commands;
    QHash<const QAction *, int> m_commandOfSource;
    int m_selectedCommand = -1;

    std::vector<TToolbarListEntry> m_toolbars;
    QList<QPointer<QToolBar>> m_removed;
    int m_selectedToolbar = -1;
    TToolbarCache m_preview;
    bool m_previewEdited = false;
    int m_helpContext = -1;
};

} // namespace qv
