/*
 * Lets the user edit the shortcuts and images of a set of actions and the buttons, names and
 * visibility of toolbars, working on copies that reach the real objects only after OK. Execute
 * builds the dialog, has Setup copy the actions into m_commands and list the toolbars, runs it
 * modally, then calls CommitEdits and applies what the dialog holds. List items, command payloads
 * and m_commandOfSource refer to a command by its index in m_commands. The toolbar being edited
 * lives in m_preview and goes back to its entry in m_toolbars when the selection changes or the
 * edits are committed. Row i of clbToolbars stands for m_toolbars[i], so rows and entries must be
 * added and removed together.
 */
#include "FormCommandEditor.h"

#include "DazurButton.h"
#include "FormAddEditToolbar.h"
#include "FormPreferences.h"
#include "ImageSelectorButton.h"
#include "u_Application.h"
#include "u_FontUtils.h"
#include "u_ImageList.h"
#include "u_IniFiles.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Shortcut.h"

#include <QAction>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace qv {

namespace {

// What a drag inside the dialog carries: a command of the dialog, or a
// button of the preview.
const QLatin1String kEditorDragFormat("application/x-qv-toolbutton");
// A payload is one of these prefixes followed by a decimal index: command 12 travels as
// "command:12", the fourth preview button as "button:3".
const QLatin1String kCommandPayload("command:");
const QLatin1String kButtonPayload("button:");
// Dynamic property holding a button's place in m_preview.Entries. DropOnPreview recognises a
// preview button by its presence.
const char *const kPreviewIndexProperty = "previewIndex";
constexpr int kSeparatorButtonWidth = 8;
constexpr int kCommandButtonHeight = 20;

// A payload as (is a preview button, index); none for another payload.
std::optional<std::pair<bool, int>> EditorPayload(const QMimeData *data)
{
    // The format is checked first, so a drag from elsewhere yields none and the event filter
    // leaves it alone.
    if (!data || !data->hasFormat(kEditorDragFormat))
        return std::nullopt;
    const QString text = QString::fromLatin1(data->data(kEditorDragFormat));
    bool ok = false;
    if (text.startsWith(kButtonPayload)) {
        // Only the number's syntax is checked here. Whether the index fits the current lists is
        // for the receiver to decide.
        const int index = text.mid(kButtonPayload.size()).toInt(&ok);
        return ok ? std::optional(std::pair{true, index}) : std::nullopt;
    }
    if (text.startsWith(kCommandPayload)) {
        const int index = text.mid(kCommandPayload.size()).toInt(&ok);
        return ok ? std::optional(std::pair{false, index}) : std::nullopt;
    }
    return std::nullopt;
}

// Writes the text that EditorPayload parses, so the two must change together.
QMimeData *EditorDragData(QLatin1String kind, int index)
{
    auto *data = new QMimeData;
    data->setData(kEditorDragFormat, (kind + QString::number(index)).toLatin1());
    return data;
}

// A button of the preview toolbar: a separator (8 pixels wide) or a command.
// A press starts dragging it, separators as well.
class TCommandButton : public QToolButton
{
public:
    TCommandButton(int index, QWidget *parent) : QToolButton(parent)
    {
        setProperty(kPreviewIndexProperty, index);
        setAutoRaise(true);
        setFixedHeight(kCommandButtonHeight);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A left press is not passed to QToolButton: it starts the drag at once instead of
        // pressing the button or opening its menu. Other mouse buttons keep their normal handling.
        if (event->button() != Qt::LeftButton) {
            QToolButton::mousePressEvent(event);
            return;
        }
        auto *drag = new QDrag(this);
        drag->setMimeData(TfrmCommandEditor::ButtonDragData(property(kPreviewIndexProperty).toInt()));
        drag->setPixmap(grab());
        drag->exec(Qt::MoveAction);
    }

    void paintEvent(QPaintEvent *event) override
    {
        // A separator is known by having neither icon nor text. ShowPreview therefore gives a
        // command without an icon its caption as text; otherwise it would be painted as a
        // separator.
        if (!defaultAction() && icon().isNull() && text().isEmpty()) {
            // A separator: a thin etched line in the middle.
            QPainter painter(this);
            // At the separator's width of 8, x is 4: the dark line is drawn in column 3 and the
            // light one in column 4, which gives the etched look.
            const int x = width() / 2;
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(x - 1, 2, x - 1, height() - 3);
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(x, 2, x, height() - 3);
            return;
        }
        QToolButton::paintEvent(event);
    }
};

// The command list of the toolbars page: its items drag as commands.
class TToolbuttonList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    // Offering just the dialog's own format keeps these items from being dropped into ordinary
    // item views.
    QStringList mimeTypes() const override { return {kEditorDragFormat}; }
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        // One command travels per drag, the first of the items, named by its index in m_commands.
        return items.isEmpty() ? nullptr
                               : TfrmCommandEditor::CommandDragData(items.first()->data(Qt::UserRole).toInt());
    }
};

QString ShortcutText(int shortcut)
{
    return ShortcutToKeySequence(shortcut).toString(QKeySequence::NativeText);
}

} // namespace

// Once a cache exists its flag decides, which is what lets a toolbar added in the dialog count as
// personal before any QToolBar exists. Until then the object name's prefix tells.
bool TToolbarListEntry::Personal() const
{
    if (Cache)
        return Cache->Personal;
    return Toolbar && Toolbar->objectName().startsWith(QLatin1String(PersonalToolbarPrefix));
}

// Returns the entry's edited copy, creating it on first use. Having a cache is what marks a
// toolbar as edited: Execute refills only toolbars that have one. A new cache starts with no
// entries, so the caller has to fill them.
TToolbarCache &TToolbarListEntry::EditedCache()
{
    if (!Cache) {
        auto cache = std::make_unique<TToolbarCache>();
        cache->Toolbar = Toolbar;
        // Cache is still null here, so Personal() answers from the toolbar's object name. The new
        // cache is assigned only afterwards.
        cache->Personal = Personal();
        Cache = std::move(cache);
    }
    return *Cache;
}

QMimeData *TfrmCommandEditor::CommandDragData(int command)
{
    return EditorDragData(kCommandPayload, command);
}

QMimeData *TfrmCommandEditor::ButtonDragData(int button)
{
    return EditorDragData(kButtonPayload, button);
}

TfrmCommandEditor::TfrmCommandEditor(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmCommandEditor"));
    setWindowTitle(QStringLiteral("Toolbar & Command Editor"));
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    QFont font = this->font();
    SetUIFont(font, true);
    setFont(font);

    pcEditor = Named(new QTabWidget(this), "pcEditor");
    tsToolbars = Named(new QWidget, "tsToolbars");
    tsCommands = Named(new QWidget, "tsCommands");
    pcEditor->addTab(tsToolbars, QStringLiteral("&Toolbars"));
    pcEditor->addTab(tsCommands, QStringLiteral("&Commands"));

    // The toolbars page.
    auto *lblToolbars = Named(new QLabel(QStringLiteral("&Visible Toolbars:"), tsToolbars), "lblToolbars");
    clbToolbars = Named(new QListWidget(tsToolbars), "clbToolbars");
    lblToolbars->setBuddy(clbToolbars);
    btnAddToollbar = Named(new TDazurBitBtn(QStringLiteral("&Add"), tsToolbars), "btnAddToollbar");
    btnRenameToolbar = Named(new TDazurBitBtn(QStringLiteral("&Rename"), tsToolbars), "btnRenameToolbar");
    btnDeleteToolbar = Named(new TDazurBitBtn(QStringLiteral("&Delete"), tsToolbars), "btnDeleteToolbar");
    btnDefaults = Named(new TDazurBitBtn(QStringLiteral("&Defaults"), tsToolbars), "btnDefaults");
    auto *lblCategories = Named(new QLabel(QStringLiteral("C&ategories:"), tsToolbars), "lblCategories");
    cbCategories = Named(new QComboBox(tsToolbars), "cbCategories");
    lblCategories->setBuddy(cbCategories);
    auto *lblToolbuttons = Named(new QLabel(QStringLiteral("Tool&buttons:"), tsToolbars), "lblToolbuttons");
    lvToolbuttons = Named(new TToolbuttonList(tsToolbars), "lvToolbuttons");
    lvToolbuttons->setDragEnabled(true);
    // A drag-only list refuses drops, so a preview button released over it reaches the page
    // behind, where DropElsewhere removes it.
    lvToolbuttons->setDragDropMode(QAbstractItemView::DragOnly);
    lblToolbuttons->setBuddy(lvToolbuttons);
    btnAddSeparator = Named(new TDazurBitBtn(QStringLiteral("Add Toolbar Separator"), tsToolbars), "btnAddSeparator");
    sbToolbar = Named(new QScrollArea(tsToolbars), "sbToolbar");
    tbToolbar = Named(new QToolBar(sbToolbar), "tbToolbar");
    tbToolbar->setIconSize(QSize(16, 16));
    tbToolbar->setMovable(false);
    tbToolbar->setAcceptDrops(true);
    // Drops on the preview insert or move, while drops on the rest of the page remove. Both
    // widgets use the same event filter, which tells them apart by the watched object.
    tbToolbar->installEventFilter(this);
    sbToolbar->setWidget(tbToolbar);
    sbToolbar->setWidgetResizable(true);
    sbToolbar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbToolbar->setFixedHeight(tbToolbar->sizeHint().height() + 2 * sbToolbar->frameWidth() + 8);
    tsToolbars->setAcceptDrops(true);
    tsToolbars->installEventFilter(this);

    auto *toolbarButtons = new QVBoxLayout;
    for (QWidget *button : {btnAddToollbar, btnRenameToolbar, btnDeleteToolbar, btnDefaults})
        toolbarButtons->addWidget(button);
    toolbarButtons->addStretch();
    auto *toolbarList = new QVBoxLayout;
    toolbarList->addWidget(lblToolbars);
    toolbarList->addWidget(clbToolbars, 1);
    auto *commandColumn = new QVBoxLayout;
    commandColumn->addWidget(lblCategories);
    commandColumn->addWidget(cbCategories);
    commandColumn->addWidget(lblToolbuttons);
    commandColumn->addWidget(lvToolbuttons, 1);
    commandColumn->addWidget(btnAddSeparator);
    auto *toolbarTop = new QHBoxLayout;
    toolbarTop->addLayout(toolbarList, 1);
    toolbarTop->addLayout(toolbarButtons);
    toolbarTop->addLayout(commandColumn, 1);
    auto *toolbarsPage = new QVBoxLayout(tsToolbars);
    toolbarsPage->addLayout(toolbarTop, 1);
    toolbarsPage->addWidget(sbToolbar);

    // The commands page.
    auto *lblCategory = Named(new QLabel(QStringLiteral("C&ategory:"), tsCommands), "lblCategory");
    lbCategory = Named(new QListWidget(tsCommands), "lbCategory");
    lblCategory->setBuddy(lbCategory);
    auto *lblCommand = Named(new QLabel(QStringLiteral("C&ommands:"), tsCommands), "lblCommand");
    lvCommand = Named(new QTreeWidget(tsCommands), "lvCommand");
    lvCommand->setColumnCount(2);
    lvCommand->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Short Cut")});
    lvCommand->setRootIsDecorated(false);
    // Sorting means that a row's position says nothing about the command it shows. Each item
    // therefore carries its index in m_commands under Qt::UserRole.
    lvCommand->setSortingEnabled(true);
    lvCommand->sortByColumn(0, Qt::AscendingOrder);
    lvCommand->header()->resizeSection(0, 208);
    lvCommand->header()->resizeSection(1, 100);
    // Both columns show whole.
    lvCommand->setMinimumWidth(lvCommand->header()->length() + 2 * lvCommand->frameWidth() +
                               lvCommand->verticalScrollBar()->sizeHint().width());
    lblCommand->setBuddy(lvCommand);
    pnlEditor = Named(new QWidget(tsCommands), "pnlEditor");
    auto *lblCommandName = Named(new QLabel(QStringLiteral("Command Name:"), pnlEditor), "lblCommandName");
    edCommandName = Named(new QLineEdit(pnlEditor), "edCommandName");
    edCommandName->setReadOnly(true);
    auto *lblShortCut = Named(new QLabel(QStringLiteral("&Short Cut:"), pnlEditor), "lblShortCut");
    hkShortCut = Named(new THotKeyEdit(pnlEditor), "hkShortCut");
    lblShortCut->setBuddy(hkShortCut);
    hkShortCut->setMinimumWidth(155);
    auto *lblImage = Named(new QLabel(QStringLiteral("&Image:"), pnlEditor), "lblImage");
    btnImage = Named(new TImageSelectorButton(pnlEditor), "btnImage");
    btnImage->ColCount = 15;
    btnImage->setFixedSize(QSize(28, 28));
    lblImage->setBuddy(btnImage);
    btnActionDefaults = Named(new TDazurBitBtn(QStringLiteral("&Defaults"), tsCommands), "btnActionDefaults");
    auto *editor = new QGridLayout(pnlEditor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->addWidget(lblCommandName, 0, 0, 1, 2);
    editor->addWidget(edCommandName, 1, 0, 1, 2);
    editor->addWidget(lblShortCut, 2, 0);
    editor->addWidget(lblImage, 2, 1);
    editor->addWidget(hkShortCut, 3, 0);
    editor->addWidget(btnImage, 3, 1, Qt::AlignLeft);
    editor->setColumnStretch(0, 1);
    // The editor shows only while a command is selected; SelectCommand brings it up.
    pnlEditor->hide();

    auto *categoryColumn = new QVBoxLayout;
    categoryColumn->addWidget(lblCategory);
    categoryColumn->addWidget(lbCategory, 1);
    auto *commandList = new QVBoxLayout;
    commandList->addWidget(lblCommand);
    commandList->addWidget(lvCommand, 1);
    auto *editorColumn = new QVBoxLayout;
    editorColumn->addWidget(pnlEditor);
    editorColumn->addStretch();
    editorColumn->addWidget(btnActionDefaults, 0, Qt::AlignRight);
    auto *commandsPage = new QHBoxLayout(tsCommands);
    commandsPage->addLayout(categoryColumn, 2);
    commandsPage->addLayout(commandList, 4);
    commandsPage->addLayout(editorColumn, 2);
    // Lets the filter close the image popup when the mouse is pressed on the bare page.
    tsCommands->installEventFilter(this);

    btnOK = Named(new TDazurBitBtn(QStringLiteral("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);
    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    btnHelp->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcEditor, 1);
    layout->addLayout(buttons);
    // The size is the layout's own wish, but at least 581 by 297, each side taken separately: a
    // hint of 600 by 250 gives 600 by 297.
    const QSize size = sizeHint().expandedTo(QSize(581, 297));
    SetClientSize(size.width(), size.height());

    // The order matters: the open command is committed while it is still selected, and only then
    // is the selection dropped. With m_selectedCommand at -1, a change of the current item raised
    // while FillCommandList clears the tree finds nothing to commit.
    connect(lbCategory, &QListWidget::currentRowChanged, this, Guarded(this, [this] {
                CommitCommand();
                m_selectedCommand = -1;
                FillCommandList();
            }));
    // Selecting a command commits the previous one inside SelectCommand. Losing the current item
    // has to commit it here, before the index is reset.
    connect(lvCommand, &QTreeWidget::currentItemChanged, this, Guarded(this, [this](QTreeWidgetItem *current) {
                if (current) {
                    SelectCommand(current->data(0, Qt::UserRole).toInt());
                    return;
                }
                CommitCommand();
                m_selectedCommand = -1;
                pnlEditor->hide();
            }));
    connect(lvCommand, &QTreeWidget::itemActivated, this, Guarded(this, [this] { hkShortCut->setFocus(); }));
    btnImage->OnSelectImage = [this](TImageSelectorButton *, int image) { CommandImageChosen(image); };
    connect(btnActionDefaults, &QAbstractButton::clicked, this,
            Guarded(this, &TfrmCommandEditor::RestoreActionDefaults));
    connect(pcEditor, &QTabWidget::currentChanged, btnImage, Guarded(btnImage, &TImageSelectorButton::ClosePopup));

    connect(clbToolbars, &QListWidget::currentRowChanged, this, Guarded(this, &TfrmCommandEditor::SelectToolbar));
    connect(cbCategories, &QComboBox::currentIndexChanged, this, Guarded(this, &TfrmCommandEditor::FillToolbuttonList));
    connect(lvToolbuttons, &QListWidget::itemDoubleClicked, this,
            Guarded(this, [this](QListWidgetItem *item) { AppendCommand(item->data(Qt::UserRole).toInt()); }));
    connect(btnAddSeparator, &QAbstractButton::clicked, this, Guarded(this, &TfrmCommandEditor::AddSeparator));
    connect(btnAddToollbar, &QAbstractButton::clicked, this, Guarded(this, &TfrmCommandEditor::AddToolbar));
    connect(btnRenameToolbar, &QAbstractButton::clicked, this, Guarded(this, &TfrmCommandEditor::RenameToolbar));
    connect(btnDeleteToolbar, &QAbstractButton::clicked, this, Guarded(this, &TfrmCommandEditor::DeleteToolbar));
    connect(btnDefaults, &QAbstractButton::clicked, this, Guarded(this, &TfrmCommandEditor::RestoreToolbarDefaults));
    connect(btnHelp, &QAbstractButton::clicked, this,
            Guarded(this, [this] { TApplication::HelpContext(m_helpContext); }));
}

// Takes over the customizer's actions and toolbars. Commands must be complete before the first
// toolbar is selected, because SelectToolbar drops entries for which CommandOf finds no command.
// The customizer is kept by pointer and has to outlive the dialog.
void TfrmCommandEditor::Setup(TTBCommandCustomizer &customizer, const QList<QToolBar *> &toolbars)
{
    m_customizer = &customizer;
    m_images = customizer.ImageList();
    const QList<QAction *> &actions = *customizer.ActionList();
    for (QAction *action : actions) {
        const QString category = action->property("category").toString();
        // Actions that are invisible, have no status tip or belong to a hidden category are not
        // offered. The status tip serves as the caption, so an offered command has a non-empty
        // one.
        if (!action->isVisible() || action->statusTip().isEmpty() ||
            customizer.HiddenCategories.contains(category, Qt::CaseInsensitive))
            continue;
        // The size before the push is the index the command is about to get, so this line has to
        // come before push_back. Commands are not removed or reordered later, which keeps the
        // indexes stored in list items valid.
        m_commandOfSource.insert(action, static_cast<int>(m_commands.size()));
        m_commands.push_back({action, action->statusTip(), category, ActionShortcut(action), ActionImageIndex(action)});
    }
    btnImage->SetImageSelectionList(m_images);
    btnImage->SetImageIndex(-1);
    FillCategories();

    // isHidden tells whether the toolbar itself was hidden. isVisible would also be false while
    // its window is not shown, and would uncheck every toolbar then.
    for (QToolBar *toolbar : toolbars)
        AppendToolbarEntry(toolbar->windowTitle(), !toolbar->isHidden(), {toolbar, nullptr});
    if (!m_toolbars.empty())
        clbToolbars->setCurrentRow(0);
    // With no toolbars no row change has run SelectToolbar, so the state of Rename and Delete is
    // set here.
    UpdateToolbarButtons();
}

// Out-of-range pages go to the nearest tab: with two tabs, 5 opens the second and -1 the first.
void TfrmCommandEditor::SetStartPage(int page)
{
    pcEditor->setCurrentIndex(std::clamp(page, 0, pcEditor->count() - 1));
}

// A negative context means there is no help, and hides the button.
void TfrmCommandEditor::SetHelpContext(int context)
{
    m_helpContext = context;
    btnHelp->setVisible(context >= 0);
}

void TfrmCommandEditor::SetAllowImageChange(bool allow)
{
    btnImage->setEnabled(allow);
}

// The caption exists only in the list item while the dialog runs, which is why a rename needs no
// cache. The entry must be a valid row, as item() returns null for others.
QString TfrmCommandEditor::ToolbarCaption(int entry) const
{
    return clbToolbars->item(entry)->text();
}

bool TfrmCommandEditor::ToolbarChecked(int entry) const
{
    return clbToolbars->item(entry)->checkState() == Qt::Checked;
}

// Writes back what is still held only by the controls: the command open in the editor and the
// preview of the selected toolbar. It has to run before Commands() or ToolbarEntries() is read, or
// the last edit is lost.
void TfrmCommandEditor::CommitEdits()
{
    CommitCommand();
    StorePreview();
}

bool TfrmCommandEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Closes the popup without consuming the press, which goes on to the base class below.
    if (watched == tsCommands && event->type() == QEvent::MouseButtonPress)
        btnImage->ClosePopup();
    if (watched != tbToolbar && watched != tsToolbars)
        return TQVForm<QDialog>::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!EditorPayload(drag->mimeData()))
            return false;
        // The whole preview and page accept the drag, whatever is under the pointer. What a drop
        // means is worked out when it happens.
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The position is relative to the watched widget, here the toolbar, as childAt in
        // DropOnPreview expects.
        const bool taken = watched == tbToolbar ? DropOnPreview(drop->mimeData(), drop->position().toPoint())
                                                : DropElsewhere(drop->mimeData());
        if (taken)
            drop->acceptProposedAction();
        return taken;
    }
    default:
        return false;
    }
}

void TfrmCommandEditor::changeEvent(QEvent *event)
{
    // The event comes both when the window gains activation and when it loses it. Only the loss
    // closes the popup.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        btnImage->ClosePopup();
    TQVForm<QDialog>::changeEvent(event);
}

// ---------------------------------------------------------------------------
// The commands page

void TfrmCommandEditor::FillCategories()
{
    // The commands page lists every category, the toolbars page just those with at least one
    // command that has an image, because FillToolbuttonList leaves out commands without one.
    QSet<QString> all;
    QSet<QString> withImage;
    for (const TEditorCommand &command : m_commands) {
        all.insert(command.Category);
        if (command.ImageIndex >= 0)
            withImage.insert(command.Category);
    }
    // Shown translated, sorted by what is shown; each item keeps its category.
    auto sorted = [](const QSet<QString> &categories) {
        QList<std::pair<QString, QString>> shown;
        for (const QString &category : categories)
            shown.append({TranslateText(category), category});
        std::sort(shown.begin(), shown.end(),
                  [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
        return shown;
    };
    {
        // Holds back selection signals during the refill. The block ends before the row is set, so
        // that setCurrentRow triggers FillCommandList.
        const QSignalBlocker blocker(lbCategory);
        lbCategory->clear();
        for (const auto &[text, category] : sorted(all)) {
            auto *item = new QListWidgetItem(text, lbCategory);
            item->setData(Qt::UserRole, category);
        }
    }
    if (lbCategory->count() > 0)
        lbCategory->setCurrentRow(0);
    {
        const QSignalBlocker blocker(cbCategories);
        cbCategories->clear();
        // This item gets no data, so its currentData is an invalid QVariant, which
        // FillToolbuttonList reads as no filter.
        cbCategories->addItem(TranslateText(QStringLiteral("All Commands")));
        for (const auto &[text, category] : sorted(withImage))
            cbCategories->addItem(text, category);
    }
    // The combo box already made its first item current while its signals were blocked, so this
    // raises no change and the list is filled explicitly.
    cbCategories->setCurrentIndex(0);
    FillToolbuttonList();
}

// Lists the commands of the current category, or none if no category is current. It ends with no
// command selected and the editor hidden, so callers reset m_selectedCommand beforehand.
void TfrmCommandEditor::FillCommandList()
{
    const QListWidgetItem *current = lbCategory->currentItem();
    const QString category = current ? current->data(Qt::UserRole).toString() : QString();
    lvCommand->clear();
    for (size_t i = 0; i < m_commands.size(); ++i) {
        const TEditorCommand &command = m_commands[i];
        // The comparison uses the untranslated category kept in the item's data, not the text on
        // display.
        if (!current || command.Category != category)
            continue;
        auto *item = new QTreeWidgetItem(lvCommand, {command.Caption, ShortcutText(command.Shortcut)});
        item->setIcon(0, ImageListIcon(m_images, command.ImageIndex));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    lvCommand->setCurrentItem(nullptr);
    pnlEditor->hide();
}

void TfrmCommandEditor::FillToolbuttonList()
{
    const QVariant category = cbCategories->currentData();
    lvToolbuttons->clear();
    for (size_t i = 0; i < m_commands.size(); ++i) {
        const TEditorCommand &command = m_commands[i];
        // Only commands with an image can be picked as tool buttons. A valid category narrows the
        // list further.
        if (command.ImageIndex < 0 || (category.isValid() && command.Category != category.toString()))
            continue;
        auto *item = new QListWidgetItem(ImageListIcon(m_images, command.ImageIndex), command.Caption, lvToolbuttons);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    // Sorting last is harmless to the link with m_commands, since each item carries its index.
    lvToolbuttons->sortItems();
}

void TfrmCommandEditor::SelectCommand(int command)
{
    // Has to come before m_selectedCommand and the controls change, or the old command would
    // receive the new one's values.
    CommitCommand();
    if (command < 0 || static_cast<size_t>(command) >= m_commands.size())
        return;
    m_selectedCommand = command;
    const TEditorCommand &shown = m_commands[static_cast<size_t>(command)];
    edCommandName->setText(shown.Caption);
    hkShortCut->SetShortcut(shown.Shortcut);
    btnImage->SetImageIndex(shown.ImageIndex);
    pnlEditor->show();
}

// Copies the controls into the selected command and redraws the list. Does nothing when no command
// is selected. A shortcut of 0 means none. If one command holds Ctrl+S and another is then given
// it, the first drops to 0 and the second keeps the key. An unchanged shortcut takes nothing from
// others, so merely looking at a command leaves duplicates among the actions as they were.
void TfrmCommandEditor::CommitCommand()
{
    if (m_selectedCommand < 0)
        return;
    TEditorCommand &command = m_commands[static_cast<size_t>(m_selectedCommand)];
    const int shortcut = hkShortCut->Shortcut();
    // A key belongs to one command of the dialog: the one given it last.
    if (shortcut != 0 && shortcut != command.Shortcut)
        for (TEditorCommand &other : m_commands)
            if (&other != &command && other.Shortcut == shortcut)
                other.Shortcut = 0;
    command.Shortcut = shortcut;
    command.ImageIndex = btnImage->ImageIndex();
    // All listed rows are refreshed, not just the edited one, because another command may just
    // have lost its key. Commands of other categories show their new state when FillCommandList
    // next runs.
    for (int row = 0; row < lvCommand->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = lvCommand->topLevelItem(row);
        const TEditorCommand &listed = m_commands[item->data(0, Qt::UserRole).toUInt()];
        item->setText(1, ShortcutText(listed.Shortcut));
        item->setIcon(0, ImageListIcon(m_images, listed.ImageIndex));
    }
}

void TfrmCommandEditor::CommandImageChosen(int image)
{
    if (m_selectedCommand < 0)
        return;
    m_commands[static_cast<size_t>(m_selectedCommand)].ImageIndex = image;
    CommitCommand();
    // The tool button list and the preview both draw images from m_commands. The list may also
    // gain or lose the command, as it shows only those with an image.
    FillToolbuttonList();
    ShowPreview();
}

// Reads shortcuts and images from the default action file into the dialog's copies, so Cancel
// still discards them. Without the file nothing happens, and commands the file does not mention
// keep their current values.
void TfrmCommandEditor::RestoreActionDefaults()
{
    const QString fileName = m_customizer->DefaultActionFile();
    if (!QFileInfo::exists(fileName))
        return;
    const QHash<QAction *, TStoredCommand> stored = m_customizer->ReadActionFile(fileName, *m_customizer->ActionList());
    for (TEditorCommand &command : m_commands) {
        const auto found = stored.constFind(command.Source);
        if (found == stored.cend())
            continue;
        command.Shortcut = found->Shortcut;
        command.ImageIndex = found->ImageIndex;
    }
    // What the editor held is replaced, not committed.
    m_selectedCommand = -1;
    // The selection has been dropped by now; otherwise clearing the tree could commit the old
    // controls over the restored values.
    FillCommandList();
    FillToolbuttonList();
    ShowPreview();
}

// ---------------------------------------------------------------------------
// The toolbars page

int TfrmCommandEditor::CommandOf(const QAction *source) const
{
    // Gives -1 for an action the dialog does not offer, which callers use to filter toolbar
    // entries.
    return m_commandOfSource.value(source, -1);
}

// An action found in LinkedActions becomes a drop-down button, any other a plain one. The index is
// not checked here: both callers test its range first.
TToolbarEntry TfrmCommandEditor::EntryForCommand(int command) const
{
    QAction *source = m_commands[static_cast<size_t>(command)].Source;
    return {m_customizer->LinkedActions.Find(source) ? TToolbarEntry::TKind::DropDown : TToolbarEntry::TKind::Plain,
            source};
}

void TfrmCommandEditor::AppendToolbarEntry(const QString &caption, bool visible, TToolbarListEntry entry)
{
    // The entry goes in before its list row, so a row always has an entry behind it when a signal
    // asks for it.
    m_toolbars.push_back(std::move(entry));
    auto *item = new QListWidgetItem(caption);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    clbToolbars->addItem(item);
}

void TfrmCommandEditor::SelectToolbar(int row)
{
    // Saves the preview under the old m_selectedToolbar, so it must run before that index changes.
    StorePreview();
    // Any row outside the list, such as -1 for no current row, becomes -1 and leaves the preview
    // empty.
    m_selectedToolbar = row >= 0 && static_cast<size_t>(row) < m_toolbars.size() ? row : -1;
    m_preview.Entries.clear();
    if (m_selectedToolbar >= 0) {
        const TToolbarListEntry &entry = m_toolbars[static_cast<size_t>(m_selectedToolbar)];
        // An edited copy wins over the real toolbar, which still shows the state before the
        // dialog.
        if (entry.Cache) {
            m_preview.Entries = entry.Cache->Entries;
        } else if (entry.Toolbar) {
            // Only separators and the dialog's commands are shown.
            for (const TToolbarEntry &item : m_customizer->ToolbarEntries(entry.Toolbar))
                if (!item.Action || CommandOf(item.Action) >= 0)
                    m_preview.Entries.push_back(item);
        }
    }
    // Loading is not an edit. A toolbar that was only looked at gets no cache, and Execute then
    // leaves its buttons alone.
    m_previewEdited = false;
    ShowPreview();
    UpdateToolbarButtons();
}

// Writes the preview to the selected entry, creating its cache if needed. It does nothing unless
// something was edited, which is what keeps untouched toolbars without a cache.
void TfrmCommandEditor::StorePreview()
{
    if (m_selectedToolbar < 0 || !m_previewEdited)
        return;
    m_toolbars[static_cast<size_t>(m_selectedToolbar)].EditedCache().Entries = m_preview.Entries;
    m_previewEdited = false;
}

// Rebuilds the preview buttons from m_preview.Entries. Each button stores its position at the time
// of the build, so this must follow every change of the entries, or later drags would name the
// wrong one.
void TfrmCommandEditor::ShowPreview()
{
    // actions() returns a list of its own, so removing while looping is fine. addWidget wrapped
    // each button in an action that owns it, so deleting the action deletes the button too.
    for (QAction *item : tbToolbar->actions()) {
        tbToolbar->removeAction(item);
        delete item;
    }
    for (size_t i = 0; i < m_preview.Entries.size(); ++i) {
        const TToolbarEntry &entry = m_preview.Entries[i];
        auto *button = new TCommandButton(static_cast<int>(i), tbToolbar);
        if (!entry.Action) {
            button->setFixedWidth(kSeparatorButtonWidth);
        } else {
            // The image and caption come from the dialog's copy, so an image chosen on the
            // commands page shows here before OK.
            const int command = CommandOf(entry.Action);
            const TEditorCommand *shown = command >= 0 ? &m_commands[static_cast<size_t>(command)] : nullptr;
            button->setIcon(ImageListIcon(m_images, shown ? shown->ImageIndex : -1));
            button->setToolTip(shown ? shown->Caption : entry.Action->statusTip());
            if (button->icon().isNull())
                button->setText(button->toolTip());
            if (entry.Kind == TToolbarEntry::TKind::DropDown) {
                // The menu stays empty: it is there to make the button draw its arrow.
                button->setMenu(new QMenu(button));
                button->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        tbToolbar->addWidget(button);
    }
}

void TfrmCommandEditor::UpdateToolbarButtons()
{
    const bool personal = m_selectedToolbar >= 0 && m_toolbars[static_cast<size_t>(m_selectedToolbar)].Personal();
    btnRenameToolbar->setEnabled(personal);
    btnDeleteToolbar->setEnabled(personal);
}

// Returns true for any payload of the dialog, even when nothing changes, so that the drop counts
// as handled. A preview button is moved, a command inserted, at the button under the pointer.
bool TfrmCommandEditor::DropOnPreview(const QMimeData *data, QPoint point)
{
    const std::optional<std::pair<bool, int>> payload = EditorPayload(data);
    if (!payload)
        return false;
    if (m_selectedToolbar < 0)
        return true;
    // Stays -1 when the drop hits no button, the same target AppendCommand passes.
    int target = -1;
    // childAt may return a widget nested in a button, so the search climbs until it finds the
    // index property or reaches the toolbar.
    for (QWidget *hit = tbToolbar->childAt(point); hit && hit != tbToolbar; hit = hit->parentWidget())
        if (hit->property(kPreviewIndexProperty).isValid()) {
            target = hit->property(kPreviewIndexProperty).toInt();
            break;
        }
    const auto [isButton, index] = *payload;
    if (isButton) {
        // Dropped on itself: no move, and the toolbar is not marked as edited.
        if (index == target)
            return true;
        m_preview.Move(index, target);
    } else {
        if (index < 0 || static_cast<size_t>(index) >= m_commands.size())
            return true;
        m_preview.Insert(EntryForCommand(index), target);
    }
    m_previewEdited = true;
    ShowPreview();
    return true;
}

// A preview button dropped outside the toolbar is removed from it. A command dropped there is
// accepted but changes nothing.
bool TfrmCommandEditor::DropElsewhere(const QMimeData *data)
{
    const std::optional<std::pair<bool, int>> payload = EditorPayload(data);
    if (!payload)
        return false;
    if (payload->first && m_selectedToolbar >= 0) {
        m_preview.Remove(payload->second);
        m_previewEdited = true;
        ShowPreview();
    }
    return true;
}

void TfrmCommandEditor::AppendCommand(int command)
{
    if (m_selectedToolbar < 0 || command < 0 || static_cast<size_t>(command) >= m_commands.size())
        return;
    m_preview.Insert(EntryForCommand(command), -1);
    m_previewEdited = true;
    ShowPreview();
}

void TfrmCommandEditor::AddSeparator()
{
    // AppendSeparator reports whether it changed the entries. If not, the toolbar is not marked as
    // edited.
    if (m_selectedToolbar < 0 || !m_preview.AppendSeparator())
        return;
    m_previewEdited = true;
    ShowPreview();
}

void TfrmCommandEditor::AddToolbar()
{
    QString name = TranslateText(QStringLiteral("New Toolbar"));
    if (!AskToolbarName(name, false))
        return;
    // The new entry has a cache but no QToolBar, which is how Execute recognises a toolbar still
    // to be made. Cancelling the dialog thus leaves nothing behind.
    TToolbarListEntry entry;
    entry.Cache = std::make_unique<TToolbarCache>();
    entry.Cache->Personal = true;
    AppendToolbarEntry(name, true, std::move(entry));
    // Selecting the new row runs SelectToolbar, which saves the previous preview and shows the
    // empty new one.
    clbToolbars->setCurrentRow(clbToolbars->count() - 1);
}

void TfrmCommandEditor::RenameToolbar()
{
    if (m_selectedToolbar < 0 || !m_toolbars[static_cast<size_t>(m_selectedToolbar)].Personal())
        return;
    QListWidgetItem *item = clbToolbars->item(m_selectedToolbar);
    QString name = item->text();
    // Only the list item changes. Execute reads it through ToolbarCaption and sets it as the
    // window title.
    if (AskToolbarName(name, true))
        item->setText(name);
}

// Removes a personal toolbar from the dialog. One that really exists is noted in m_removed for
// Execute, while one added in this run simply disappears with its entry.
void TfrmCommandEditor::DeleteToolbar()
{
    const int row = m_selectedToolbar;
    if (row < 0 || !m_toolbars[static_cast<size_t>(row)].Personal())
        return;
    // The toolbar goes at OK, whether or not its entry was edited meanwhile.
    if (QToolBar *toolbar = m_toolbars[static_cast<size_t>(row)].RealToolbar())
        m_removed << toolbar;
    // Both are reset so that the StorePreview inside SelectToolbar does not write the deleted
    // toolbar's buttons into the entry that moves up into its row.
    m_selectedToolbar = -1;
    m_previewEdited = false;
    m_toolbars.erase(m_toolbars.begin() + row);
    {
        // While the row is taken out, list and selection are between states, so their signals are
        // blocked and SelectToolbar is called once afterwards.
        const QSignalBlocker blocker(clbToolbars);
        delete clbToolbars->takeItem(row);
        // The next toolbar moves into the row, or the last one is chosen: deleting row 3 of four
        // gives min(3, 2) = 2. Deleting the only row gives -1, which empties the preview.
        clbToolbars->setCurrentRow(std::min(row, clbToolbars->count() - 1));
    }
    SelectToolbar(clbToolbars->currentRow());
}

// Loads the default buttons of every listed toolbar into the edited copies. Captions, check marks
// and the set of toolbars stay as they are, and without the file nothing happens.
void TfrmCommandEditor::RestoreToolbarDefaults()
{
    const QString fileName = m_customizer->DefaultToolbarFile();
    if (!QFileInfo::exists(fileName))
        return;
    const TIniFile file(fileName);
    for (TToolbarListEntry &entry : m_toolbars) {
        // Creates a cache for each entry, so Execute refills all of these toolbars, including
        // those never selected.
        TToolbarCache &cache = entry.EditedCache();
        cache.Entries.clear();
        // A toolbar added in the dialog has no object name to look up, so it ends up empty.
        if (!cache.Toolbar)
            continue;
        for (const TToolbarEntry &item : m_customizer->ReadToolbarEntries(file, cache.Toolbar->objectName()))
            if (!item.Action || CommandOf(item.Action) >= 0)
                cache.Entries.push_back(item);
    }
    // Cleared first, or SelectToolbar would store the old preview over the defaults just read
    // before reloading the row.
    m_previewEdited = false;
    SelectToolbar(m_selectedToolbar);
}

// ---------------------------------------------------------------------------
// The customizer's run of the dialog, kept with the dialog, which builds on
// the customizer's commands, toolbars and files.

bool TTBCommandCustomizer::Execute()
{
    RequireActions();
    const QList<QToolBar *> toolbars = Toolbars();
    const std::unique_ptr<TfrmCommandEditor> dialog = CreateForm<TfrmCommandEditor>(m_container.data());
    dialog->SetHelpContext(HelpID);
    dialog->setWindowTitle(Caption);
    dialog->Setup(*this, toolbars);
    dialog->SetAllowImageChange(AllowImageChange);
    // Comes before the dialog is shown, and so before any edit is applied. Both Defaults buttons
    // have no effect when their file does not exist.
    WriteMissingDefaults();
    if (OnBeforeExecute)
        OnBeforeExecute();
    dialog->SetStartPage(StartPage);
    // Runs after the dialog is set up and titled; the title is read again below, so a translated
    // one is used.
    if (OnTranslate)
        OnTranslate(dialog.get());
    // Anything but OK leaves actions, toolbars and user files as they were, and OnAfterExecute is
    // not called.
    if (ExecModal(*dialog, dialog->windowTitle()) != mrOk)
        return false;
    dialog->CommitEdits();

    // The guarded pointers turn null if a toolbar has been destroyed in the meantime, and those
    // are skipped.
    for (const QPointer<QToolBar> &toolbar : dialog->RemovedToolbars())
        if (toolbar && OnRemoveToolbar)
            OnRemoveToolbar(toolbar);
    for (const TEditorCommand &command : dialog->Commands()) {
        if (!command.Source)
            continue;
        SetActionShortcut(command.Source, command.Shortcut);
        SetActionImageIndex(command.Source, command.ImageIndex, m_images);
    }
    // Applied once for the whole set, after each command has its new shortcut stored, so that a
    // key moved between two commands is seen in its final place.
    ApplyActionShortcuts(*m_actions);
    const std::vector<TToolbarListEntry> &entries = dialog->ToolbarEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TToolbarListEntry &entry = entries[i];
        const QString caption = dialog->ToolbarCaption(static_cast<int>(i));
        QToolBar *toolbar = entry.RealToolbar();
        if (!toolbar && entry.Cache) {
            // A toolbar added in the dialog is made now; one not made is left out.
            toolbar = OnAddToolbar ? OnAddToolbar(caption) : nullptr;
            // The entry is const, but the cache it points to is not, so the new toolbar can be
            // recorded here.
            entry.Cache->Toolbar = toolbar;
        }
        // Reached without a toolbar when no handler is set or it returned null. Such an entry is
        // skipped.
        if (!toolbar)
            continue;
        toolbar->setWindowTitle(caption);
        toolbar->setVisible(dialog->ToolbarChecked(static_cast<int>(i)));
        // Only edited toolbars are refilled. Title and visibility are set on all of them, since
        // they live in the list rather than in the cache.
        if (entry.Cache)
            FillToolbar(toolbar, entry.Cache->Entries);
    }
    if (OnAfterExecute)
        OnAfterExecute();
    // Saving follows OnAfterExecute, so whatever the handler changes in the actions or toolbars is
    // stored as well.
    SaveActions(UserActionFile(), *m_actions);
    // Toolbars() is asked again because the list taken at the start lacks the toolbars added and
    // may still name those removed.
    SaveToolbars(Toolbars(), UserToolbarFile());
    return true;
}

} // namespace qv
