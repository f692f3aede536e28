/*
 * Shows a parsed catalogue as a category tree, an element list and an HTML description, and keeps
 * the three in step. Tree nodes and list rows carry the addresses of catalogue tags, which the
 * window's Catalogue must outlive. A newly current tree node refills the list and shows the
 * category's help; a chosen row shows its own help. Descriptions go through ShowDescription, which
 * also records the help file against which clicked links are resolved. A separator widget stands
 * in for the splitter handle between lists and description. Loading appends to the tree, so a
 * reload must empty the widgets before it drops the catalogue.
 */
#include "u_HierarchyBrowser.h"

#include "OKDialog.h"
#include "u_Application.h"
#include "u_FileSafety.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_ShellOpen.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace qv {

namespace {

constexpr int kTagRole = Qt::UserRole + 1;

// Stores the bare address: the item neither owns the tag nor keeps it alive, so it must not be
// read after its catalogue is released.
QVariant TagData(const TTag *tag)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(tag));
}

// An item on which no tag was stored yields an invalid QVariant, which reads as 0 and so becomes a
// null pointer. TagOf relies on this for the root node.
const TTag *TagFromData(const QVariant &data)
{
    return reinterpret_cast<const TTag *>(data.value<quintptr>());
}

// An icon for both the normal and the selected node.
QIcon NodeIcon(const QPixmap &normal, const QPixmap &selected)
{
    // A picture is given for the selected state as well, because Qt would otherwise derive one
    // from the normal picture.
    QIcon icon(normal);
    icon.addPixmap(selected, QIcon::Selected);
    return icon;
}

// An icon file's picture, its bottom-left pixel's colour made transparent.
QIcon TransparentBitmapIcon(const QString &file)
{
    const QImage image = ReadImageFile(file);
    // An unreadable file gives a null icon, by which AddCategoryNodes recognises the failure and
    // falls back to a folder.
    if (image.isNull())
        return QIcon();
    QPixmap pixmap = QPixmap::fromImage(image);
    const QColor transparent = image.pixelColor(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
    return NodeIcon(pixmap, pixmap);
}

// Runs the drawing callback on a transparent square of the given side, antialiased. The callbacks
// use absolute coordinates for 16 by 16, so another size would not scale them.
QImage DrawnImage(int size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

const QColor kFolderEdge(156, 116, 24);
const QColor kFolderBack(226, 182, 70);
const QColor kFolderFront(250, 214, 110);

// The back of a folder with its tab, as both folder images share it.
void DrawFolderBack(QPainter &painter)
{
    // Outlines run along half coordinates so that the one-pixel pen fills whole pixels despite
    // antialiasing: a vertical line at 1.5 covers exactly 1 to 2.
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.closeSubpath();
    painter.setPen(QPen(kFolderEdge, 1.0));
    painter.setBrush(kFolderBack);
    painter.drawPath(back);
}

// A folder closed, and open while its node is selected.
QIcon FolderIcon()
{
    return NodeIcon(QPixmap::fromImage(HierarchyTreeImage(tiClosedFolder)),
                    QPixmap::fromImage(HierarchyTreeImage(tiOpenFolder)));
}

} // namespace

QImage HierarchyTreeImage(TTreeImage image)
{
    switch (image) {
    case tiClosedFolder:
        return DrawnImage(16, [](QPainter &painter) {
            // DrawFolderBack leaves its pen set on the painter, so the front drawn next gets the
            // same edge colour; only the brush has to change.
            DrawFolderBack(painter);
            painter.setBrush(kFolderFront);
            painter.drawRect(QRectF(1.5, 6.5, 13.0, 7.0));
        });
    case tiOpenFolder:
        return DrawnImage(16, [](QPainter &painter) {
            DrawFolderBack(painter);
            QPainterPath flap;
            flap.moveTo(1.5, 13.5);
            flap.lineTo(4.0, 7.5);
            flap.lineTo(15.5, 7.5);
            flap.lineTo(13.0, 13.5);
            flap.closeSubpath();
            painter.setBrush(kFolderFront);
            painter.drawPath(flap);
        });
    case tiElementList:
        return DrawnImage(16, [](QPainter &painter) {
            painter.setPen(QPen(QColor(96, 96, 96), 1.0));
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF(1.5, 1.5, 13.0, 13.0));
            painter.setPen(Qt::NoPen);
            for (int row = 0; row < 3; ++row) {
                // The rows start at 4.0, 7.5 and 11.0. The last bullet ends at 13.0, still inside
                // the frame, whose lower line is at 14.5.
                const qreal y = 4.0 + row * 3.5;
                painter.setBrush(QColor(40, 90, 200));
                painter.drawRect(QRectF(4.0, y, 2.0, 2.0));
                painter.setBrush(QColor(70, 70, 70));
                painter.drawRect(QRectF(7.0, y + 0.5, 5.0, 1.0));
            }
        });
    }
    // A value outside the enumeration ends here with a null image.
    return QImage();
}

QImage HelpButtonGlyph()
{
    return DrawnImage(16, [](QPainter &painter) {
        painter.setPen(QPen(QColor(20, 60, 150), 1.0));
        painter.setBrush(QColor(60, 120, 220));
        painter.drawEllipse(QRectF(1.5, 1.5, 13.0, 13.0));
        QFont font = painter.font();
        font.setBold(true);
        // A size in pixels, not points, keeps the question mark inside the fixed 16-pixel circle
        // at any screen resolution.
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    });
}

// Keeps references to the three widgets, so they must exist before the separator and remain alive
// while it handles events. The filter on the description lets the cursor follow the pane without
// the owner having to report each change.
THelpSeparator::THelpSeparator(QSplitter &split, QWidget &tree, QWidget &description)
    : m_split(split), m_tree(tree), m_description(description)
{
    setObjectName(QStringLiteral("pnlHelpSeparator"));
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    // Room around the line for the pointer to take hold of it.
    setFixedHeight(7);
    UpdateCursor();
    m_description.installEventFilter(this);
}

// Asks isHidden, not isVisible: a pane inside a window that is not on screen yet still counts as
// shown unless it was itself hidden.
bool THelpSeparator::Draggable() const
{
    return !m_description.isHidden();
}

void THelpSeparator::UpdateCursor()
{
    if (Draggable())
        setCursor(Qt::SplitVCursor);
    else
        unsetCursor();
}

bool THelpSeparator::eventFilter(QObject *watched, QEvent *event)
{
    // These two events tell of the pane's own showing and hiding, even while the window is not
    // visible, which matches the test in Draggable.
    if (watched == &m_description && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        UpdateCursor();
    return QFrame::eventFilter(watched, event);
}

void THelpSeparator::mousePressEvent(QMouseEvent *event)
{
    m_dragging = event->button() == Qt::LeftButton && Draggable();
    QFrame::mousePressEvent(event);
}

void THelpSeparator::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    // Draggable is asked again because the pane may have been hidden since the button went down.
    if (!m_dragging || !Draggable())
        return;
    // The widgets it is given need not be the splitter's children: through
    // the screen's coordinates.
    const auto inSplit = [this](const QWidget &widget, QPoint point) {
        return m_split.mapFromGlobal(widget.mapToGlobal(point)).y();
    };
    const int pointer = inSplit(*this, event->position().toPoint());
    const int treeTop = inSplit(m_tree, QPoint());
    const int descriptionBottom = inSplit(m_description, QPoint()) + m_description.height();
    // Outside the limits the boundary stays where the last accepted move left it; it does not jump
    // to the limit.
    if (pointer < treeTop + 70 || pointer > descriptionBottom - 30)
        return;
    // Keep the line's middle under the pointer: the upper part grows or
    // shrinks by the distance between them.
    const QList<int> sizes = m_split.sizes();
    if (sizes.size() < 2)
        return;
    const int middle = inSplit(*this, QPoint(0, height() / 2));
    // With sizes 300 and 150, the line's middle at 310 and the pointer at 320, the upper part
    // becomes 310 and the lower 140. The sum stays 450, and the clamp keeps either part from going
    // negative.
    const int upper = std::clamp(sizes.at(0) + pointer - middle, 0, sizes.at(0) + sizes.at(1));
    m_split.setSizes({upper, sizes.at(0) + sizes.at(1) - upper});
}

void THelpSeparator::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

QTextBrowser *MakeHtmlPane(QWidget *parent, const char *name)
{
    auto *pane = Named(new QTextBrowser(parent), name);
    pane->setOpenLinks(false);
    pane->setOpenExternalLinks(false);
    // Fixed colours make the pane independent of the palette, so that it stays black on white
    // under a dark theme too.
    pane->setStyleSheet(QStringLiteral("QTextBrowser { background: white; color: black; }"));
    return pane;
}

void ShowHtmlText(QTextBrowser &pane, const QString &html, const QString &anchor)
{
    pane.setHtml(html);
    // Both "#intro" and "intro" scroll to the anchor "intro". The text is set first, since the
    // anchor is looked up in the document then loaded.
    const QString name = anchor.startsWith(QLatin1Char('#')) ? anchor.mid(1) : anchor;
    if (!name.isEmpty())
        pane.scrollToAnchor(name);
}

void LoadHtmlFile(QTextBrowser &pane, const QString &file, const QString &anchor)
{
    QByteArray bytes;
    QString error;
    // A file that cannot be read leaves the pane's present content in place, without a message.
    if (ReadWholeFile(file, bytes, error) != TFileReadResult::Read)
        return;
    // Must precede setting the text, as relative image names are looked up through these paths.
    pane.setSearchPaths({QFileInfo(file).absolutePath()});
    ShowHtmlText(pane, QString::fromUtf8(bytes), anchor);
}

// Builds and connects the widgets but loads nothing: the file and the cache key are set by the
// derived constructor, which runs after this one.
TfrmHierarchyBrowser::TfrmHierarchyBrowser(QWidget *parent) : TQVForm<QDialog>(parent)
{
    pnlTreeAndHelpBrowser = Named(new QWidget(this), "pnlTreeAndHelpBrowser");
    treeCategories = Named(new QTreeWidget, "treeCategories");
    treeCategories->setHeaderHidden(true);
    treeCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstElements = Named(new QListWidget, "lstElements");
    htmlDescription = MakeHtmlPane(nullptr, "htmlDescription");
    btnToggleHelp = Named(new QToolButton, "btnToggleHelp");
    btnToggleHelp->setToolTip(QStringLiteral("Toggle embedded help"));
    btnToggleHelp->setIcon(QIcon(QPixmap::fromImage(HelpButtonGlyph())));
    btnMaximizeHelp = Named(new QToolButton, "btnMaximizeHelp");
    btnMaximizeHelp->setToolTip(QStringLiteral("Show help in separate window"));
    btnMaximizeHelp->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    btnMaximizeHelp->setEnabled(false);

    // The lists with the help buttons' row over the description; the
    // separator in that row is the handle between the two.
    auto *lists = Named(new QSplitter(Qt::Horizontal), "pnlHierarchyTree");
    lists->addWidget(treeCategories);
    lists->addWidget(lstElements);
    lists->setStretchFactor(1, 1);
    lists->setChildrenCollapsible(false);
    m_helpSplit = Named(new QSplitter(Qt::Vertical), "splHelp");
    // The splitter's own handle gets no width, because pnlHelpSeparator at the foot of the upper
    // part does the dragging.
    m_helpSplit->setHandleWidth(0);
    m_helpSplit->setChildrenCollapsible(false);
    pnlHelpSeparator = new THelpSeparator(*m_helpSplit, *treeCategories, *htmlDescription);
    auto *upper = new QWidget;
    auto *helpButtons = new QHBoxLayout;
    helpButtons->setSpacing(0);
    helpButtons->addWidget(pnlHelpSeparator, 1);
    helpButtons->addSpacing(3);
    helpButtons->addWidget(btnToggleHelp);
    helpButtons->addWidget(btnMaximizeHelp);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 3);
    upperLayout->setSpacing(0);
    upperLayout->addWidget(lists, 1);
    upperLayout->addLayout(helpButtons);
    m_helpSplit->addWidget(upper);
    m_helpSplit->addWidget(htmlDescription);
    m_helpSplit->setStretchFactor(0, 1);
    m_helpSplit->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(pnlTreeAndHelpBrowser);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_helpSplit);
    // Lets eventFilter catch the splitter's resize after SetDescriptionShown has enlarged the
    // window.
    m_helpSplit->installEventFilter(this);

    connect(treeCategories, &QTreeWidget::currentItemChanged, this,
            Guarded(this, [this](QTreeWidgetItem *node) { CategorySelected(node); }));
    // Both signals are needed. Moving by keyboard changes only the current row, while a click on
    // the row already current changes no row, yet must bring its description back after the
    // category's help was shown.
    connect(lstElements, &QListWidget::itemClicked, this, Guarded(this, [this] { ElementClicked(); }));
    connect(lstElements, &QListWidget::currentRowChanged, this, Guarded(this, [this] { ElementClicked(); }));
    connect(htmlDescription, &QTextBrowser::anchorClicked, this,
            Guarded(this, [this](const QUrl &link) { DescriptionLinkClicked(link.toString()); }));
    treeCategories->installEventFilter(this);
    lstElements->installEventFilter(this);
    htmlDescription->installEventFilter(this);
}

TfrmHierarchyBrowser::~TfrmHierarchyBrowser()
{
    // The window's own hold goes first, then the cache entry. The tree and list still contain tag
    // addresses at this point, so nothing from here on may follow them.
    Catalogue.reset();
    ForgetCatalogue(CacheKey);
}

void TfrmHierarchyBrowser::FormCreate()
{
    // Called here and not in the constructor, where a virtual call would not reach a derived
    // window's override.
    LoadCatalogue();
}

QString TfrmHierarchyBrowser::CatalogueFolder() const
{
    return QFileInfo(DefinitionFile).path();
}

const TTag *TfrmHierarchyBrowser::TagOf(const QTreeWidgetItem *node)
{
    return node ? TagFromData(node->data(0, kTagRole)) : nullptr;
}

const TTag *TfrmHierarchyBrowser::TagOf(const QListWidgetItem *row)
{
    return row ? TagFromData(row->data(kTagRole)) : nullptr;
}

void TfrmHierarchyBrowser::LoadCatalogue()
{
    Catalogue = AcquireCatalogue(CacheKey, DefinitionFile);
    BuildTree();
}

// Appends to whatever the tree holds, so the tree must be empty on entry; ReloadCatalogue sees to
// that. Without a catalogue only the root node appears, or nothing when AddRootNode is off.
void TfrmHierarchyBrowser::BuildTree()
{
    QTreeWidgetItem *root = nullptr;
    if (AddRootNode) {
        // The root gets no tag, so selecting it leaves the list and the description as they were.
        root = new QTreeWidgetItem(treeCategories, {RootCaption});
        root->setIcon(0, FolderIcon());
    }
    if (Catalogue) {
        for (const TTag *category : CatalogueCategories(*Catalogue))
            AddCategoryNodes(root, *category);
    }
    if (root)
        root->setExpanded(true);
}

// Adds the category and, by recursion, its CAT children. A null parent makes it a top-level node,
// which happens when there is no root node.
void TfrmHierarchyBrowser::AddCategoryNodes(QTreeWidgetItem *parent, const TTag &category)
{
    const QString caption =
        category.GetAttributes().GetValueDef(QStringLiteral("CAPTION"), QStringLiteral("Unknown Category"));
    auto *node = parent ? new QTreeWidgetItem(parent, {caption}) : new QTreeWidgetItem(treeCategories, {caption});
    node->setData(0, kTagRole, TagData(&category));
    const TCatalogueIcon icon = CategoryIcon(category, CatalogueFolder());
    switch (icon.Kind) {
    // A missing icon quietly becomes a folder; only a file that was found but cannot be read as a
    // picture is reported, in the File case.
    case TCatalogueIcon::Folder:
    case TCatalogueIcon::Missing:
        node->setIcon(0, FolderIcon());
        break;
    case TCatalogueIcon::Elements:
        node->setIcon(0, NodeIcon(QPixmap::fromImage(HierarchyTreeImage(tiElementList)),
                                  QPixmap::fromImage(HierarchyTreeImage(tiElementList))));
        break;
    case TCatalogueIcon::File: {
        const QIcon picture = TransparentBitmapIcon(icon.Path);
        // The message quotes the ICON attribute as the catalogue has it, not the resolved path.
        // Loading goes on with a folder icon after the dialog closes.
        if (picture.isNull())
            ShowOkDialog(TranslateText(QStringLiteral("Error Occured Loading Bitmap:")) +
                         category.GetAttributes().GetValue(QStringLiteral("ICON")));
        node->setIcon(0, picture.isNull() ? FolderIcon() : picture);
        break;
    }
    }
    for (const TTag *child : category.GetChildTags(QStringLiteral("CAT")))
        AddCategoryNodes(node, *child);
    // Comes after the children have been added, because it depends on their count.
    if (category.GetAttributes().GetBoolDef(QStringLiteral("EXPANDED"), false) && node->childCount() > 0)
        node->setExpanded(true);
}

void TfrmHierarchyBrowser::CategorySelected(QTreeWidgetItem *node)
{
    const TTag *category = TagOf(node);
    // m_updating is set while ReloadCatalogue empties the widgets, when a change of current node
    // must not refill the list.
    if (m_updating || !category)
        return;
    FillElementList(*category);
    ShowCategoryHelp(*category);
}

// Gives null for the root node as well as for no selection, since both lack a tag.
QTreeWidgetItem *TfrmHierarchyBrowser::SelectedCategoryNode() const
{
    QTreeWidgetItem *node = treeCategories->currentItem();
    return TagOf(node) ? node : nullptr;
}

void TfrmHierarchyBrowser::FillElementList(const TTag &category)
{
    // Without the blocker, clearing the list could emit currentRowChanged and put an element's
    // help in the pane in the middle of the refill.
    const QSignalBlocker blocker(lstElements);
    lstElements->clear();
    for (const auto &[caption, tag] : CategoryElementRows(category)) {
        auto *row = new QListWidgetItem(caption, lstElements);
        row->setData(kTagRole, TagData(tag));
    }
}

void TfrmHierarchyBrowser::ElementClicked()
{
    // Does nothing when no row is current or when the row carries no tag.
    if (const TTag *element = TagOf(lstElements->currentItem()))
        ShowElementHelp(*element);
}

void TfrmHierarchyBrowser::ShowCategoryHelp(const TTag &category)
{
    const TCatalogueHelp help = GetHelpText(category, CatalogueFolder());
    ShowDescription(help.Description, help.HelpFile, help.Anchor);
}

void TfrmHierarchyBrowser::ShowElementHelp(const TTag &element)
{
    const TCatalogueHelp help = GetHelpText(element, CatalogueFolder());
    ShowDescription(help.Description, help.HelpFile, help.Anchor);
}

// Makes the text the current description and remembers its help file, against whose folder
// DescriptionLinkClicked resolves links. Without a help file, images are looked up in the
// catalogue's folder. The button for the separate window is enabled only when there is a text or a
// file to show.
void TfrmHierarchyBrowser::ShowDescription(const QString &description, const QString &helpFile, const QString &anchor)
{
    m_currentDescription = description;
    m_currentHelpFile = helpFile;
    htmlDescription->setSearchPaths({helpFile.isEmpty() ? CatalogueFolder() : QFileInfo(helpFile).path()});
    ShowHtmlText(*htmlDescription, description, anchor);
    btnMaximizeHelp->setEnabled(!description.isEmpty() || !helpFile.isEmpty());
}

void TfrmHierarchyBrowser::DescriptionLinkClicked(const QString &link)
{
    // For a link such as "b.html#x" the part before "#" is looked up as a file beside the current
    // help file, and "#x" is passed on as the anchor.
    const QString target = JoinCataloguePath(QFileInfo(m_currentHelpFile).path(), link);
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString file = ExistingCatalogueFile(hash < 0 ? target : target.left(hash));
    // An existing local file takes precedence over the URL test. Links starting with "#" are kept
    // out, so that they scroll within the shown page and load nothing.
    if (!link.startsWith(QLatin1Char('#')) && !file.isEmpty()) {
        LoadHtmlFile(*htmlDescription, file, hash < 0 ? QString() : target.mid(hash));
    } else if (IsUrl(link)) {
        ShellOpenDocument(link);
    } else if (link.startsWith(QLatin1Char('#'))) {
        htmlDescription->scrollToAnchor(link.mid(1));
    }
}

void TfrmHierarchyBrowser::SelectPath(const QString &path)
{
    if (treeCategories->topLevelItemCount() == 0)
        return;
    // The walk begins below this node, so with a root node present the path does not name the
    // root: "Functions\Math\Abs" looks for Functions among its children.
    QTreeWidgetItem *current = treeCategories->topLevelItem(0);
    for (const QString &segment :
         QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < current->childCount() && !found; ++i) {
            if (current->child(i)->text(0).compare(segment, Qt::CaseInsensitive) == 0)
                found = current->child(i);
        }
        if (found) {
            current = found;
            if (current->childCount() > 0)
                current->setExpanded(true);
            // Making the node current runs CategorySelected at once, so the list already holds
            // this category's rows when the first one is selected below. A path of categories
            // alone therefore ends on the first element of the last one.
            treeCategories->setCurrentItem(current);
            if (lstElements->count() > 0)
                lstElements->setCurrentRow(0);
            continue;
        }
        // Ensures that the list shows the category reached so far, also when the very first
        // segment matched no category.
        treeCategories->setCurrentItem(current);
        const QList<QListWidgetItem *> rows = lstElements->findItems(segment, Qt::MatchFixedString);
        if (!rows.isEmpty()) {
            lstElements->setCurrentItem(rows.first());
            // Called explicitly because the row may already be current, having been preselected as
            // the first one, and then setCurrentItem emits nothing.
            ElementClicked();
        }
        return;
    }
}

void TfrmHierarchyBrowser::ReloadCatalogue()
{
    // The order matters: the widgets are emptied while the tags they point to still exist, and
    // only then is the catalogue released.
    m_updating = true;
    lstElements->clear();
    treeCategories->clear();
    m_updating = false;
    Catalogue.reset();
    // With the entry still cached, LoadCatalogue could be handed the old parse again and changes
    // in the file would not appear.
    ForgetCatalogue(CacheKey);
    LoadCatalogue();
}

void TfrmHierarchyBrowser::FormShow()
{
    if (!m_pendingPath.isEmpty()) {
        SelectPath(m_pendingPath);
        // The path serves one showing only; later ones keep the selection the user left.
        m_pendingPath.clear();
    }
    if (m_lastFocusedList)
        m_lastFocusedList->setFocus();
}

void TfrmHierarchyBrowser::hideEvent(QHideEvent *event)
{
    // The window's focusWidget still names the child that had the focus when the window itself is
    // no longer active.
    QWidget *focused = focusWidget();
    if (focused == treeCategories || focused == lstElements)
        m_lastFocusedList = focused;
    TQVForm<QDialog>::hideEvent(event);
}

void TfrmHierarchyBrowser::SetDescriptionShown(bool shown)
{
    // Also protects the remembered height: hiding an already hidden pane must not record it anew.
    if (shown == !htmlDescription->isHidden())
        return;
    // A window that is not shown, or is maximised or full screen, keeps its size, and the splitter
    // alone redistributes the space.
    const bool resizeWindow = isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (!shown) {
        // Read before hiding, so that the next showing can give back the same height: a window of
        // 500 with a pane of 150 shrinks to 350 and later grows to 500 again.
        m_descriptionHeight = htmlDescription->height();
        htmlDescription->hide();
        if (resizeWindow)
            resize(width(), height() - m_descriptionHeight);
        return;
    }
    // Measured before the pane appears, because showing it makes the splitter take space from the
    // lists.
    const int lists = m_helpSplit->widget(0)->height();
    m_descriptionHeight = std::max(m_descriptionHeight, 25);
    htmlDescription->show();
    if (resizeWindow) {
        // Must be set before the resize, whose event in the splitter uses it up in eventFilter.
        m_pendingListsHeight = lists;
        resize(width(), height() + m_descriptionHeight);
    }
}

bool TfrmHierarchyBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // The lists keep the height they had before the window grew for the
    // description.
    if (watched == m_helpSplit && event->type() == QEvent::Resize && m_pendingListsHeight >= 0) {
        // If the lists had 300 and the splitter now has 450, the sizes become 300 and 150. The
        // value is then reset to -1, so that later resizes by the user follow the normal
        // stretching.
        const int total = static_cast<const QResizeEvent &>(*event).size().height();
        m_helpSplit->setSizes({m_pendingListsHeight, total - m_pendingListsHeight});
        m_pendingListsHeight = -1;
    }
    // Remembers the list the focus left, so that FormShow can return to it. The event is not
    // consumed and goes on as usual.
    if (event->type() == QEvent::FocusOut && (watched == treeCategories || watched == lstElements))
        m_lastFocusedList = static_cast<QWidget *>(watched);
    if (event->type() != QEvent::KeyPress)
        return TQVForm<QDialog>::eventFilter(watched, event);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (watched == treeCategories &&
        (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space)) {
        if (QTreeWidgetItem *node = treeCategories->currentItem(); node && node->childCount() > 0)
            node->setExpanded(!node->isExpanded());
        // Consumed for nodes without children too; otherwise Return could reach the dialog and
        // press its default button.
        return true;
    }
    // Needs Ctrl as the sole modifier; Ctrl+Shift+C, for instance, passes on to the base class.
    if (watched == htmlDescription && key.key() == Qt::Key_C && key.modifiers() == Qt::ControlModifier) {
        htmlDescription->copy();
        return true;
    }
    return TQVForm<QDialog>::eventFilter(watched, event);
}

} // namespace qv
