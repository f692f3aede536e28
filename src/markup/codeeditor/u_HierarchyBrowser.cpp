#include "u_HierarchyBrowser.h"

#include "u_FileUtils.h"
#include "u_ShellOpen.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kTagRole = Qt::UserRole + 1;

QVariant TagData(const TTag *tag)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(tag));
}

const TTag *TagFromData(const QVariant &data)
{
    return reinterpret_cast<const TTag *>(data.value<quintptr>());
}

// An icon file's picture, its bottom-left pixel's colour made transparent.
QIcon TransparentBitmapIcon(const QString &file)
{
    QPixmap pixmap(file);
    if (pixmap.isNull())
        return QIcon();
    const QImage image = pixmap.toImage();
    const QColor transparent = image.pixelColor(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
    return QIcon(pixmap);
}

} // namespace

QTextBrowser *MakeHtmlPane(QWidget *parent, const char *name)
{
    auto *pane = Named(new QTextBrowser(parent), name);
    pane->setOpenLinks(false);
    pane->setOpenExternalLinks(false);
    pane->setStyleSheet(QStringLiteral("QTextBrowser { background: white; color: black; }"));
    return pane;
}

void ShowHtmlText(QTextBrowser &pane, const QString &html, const QString &anchor)
{
    pane.setHtml(html);
    const QString name = anchor.startsWith(QLatin1Char('#')) ? anchor.mid(1) : anchor;
    if (!name.isEmpty())
        pane.scrollToAnchor(name);
}

void LoadHtmlFile(QTextBrowser &pane, const QString &file, const QString &anchor)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return;
    pane.setSearchPaths({QFileInfo(file).absolutePath()});
    ShowHtmlText(pane, QString::fromUtf8(input.readAll()), anchor);
}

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
    btnToggleHelp->setText(QStringLiteral("?"));
    btnMaximizeHelp = Named(new QToolButton, "btnMaximizeHelp");
    btnMaximizeHelp->setToolTip(QStringLiteral("Show help in separate window"));
    btnMaximizeHelp->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    btnMaximizeHelp->setEnabled(false);

    auto *lists = Named(new QSplitter(Qt::Horizontal), "pnlHierarchyTree");
    lists->addWidget(treeCategories);
    lists->addWidget(lstElements);
    lists->setStretchFactor(1, 1);
    auto *helpButtons = new QHBoxLayout;
    helpButtons->addStretch();
    helpButtons->addWidget(btnToggleHelp);
    helpButtons->addWidget(btnMaximizeHelp);
    auto *layout = new QVBoxLayout(pnlTreeAndHelpBrowser);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lists, 1);
    layout->addLayout(helpButtons);
    layout->addWidget(htmlDescription, 1);

    connect(treeCategories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { CategorySelected(node); });
    connect(lstElements, &QListWidget::itemClicked, this, [this] { ElementClicked(); });
    connect(lstElements, &QListWidget::currentRowChanged, this, [this] { ElementClicked(); });
    connect(htmlDescription, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { DescriptionLinkClicked(link.toString()); });
    treeCategories->installEventFilter(this);
    lstElements->installEventFilter(this);
    htmlDescription->installEventFilter(this);
}

TfrmHierarchyBrowser::~TfrmHierarchyBrowser()
{
    Catalogue.reset();
    ForgetCatalogue(CacheKey);
}

void TfrmHierarchyBrowser::FormCreate()
{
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

void TfrmHierarchyBrowser::BuildTree()
{
    QTreeWidgetItem *root = nullptr;
    if (AddRootNode) {
        root = new QTreeWidgetItem(treeCategories, {RootCaption});
        root->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    }
    if (Catalogue) {
        for (const TTag *category : CatalogueCategories(*Catalogue))
            AddCategoryNodes(root, *category);
    }
    if (root)
        root->setExpanded(true);
}

void TfrmHierarchyBrowser::AddCategoryNodes(QTreeWidgetItem *parent, const TTag &category)
{
    const QString caption =
        category.GetAttributes().GetValueDef(QStringLiteral("CAPTION"), QStringLiteral("Unknown Category"));
    auto *node = parent ? new QTreeWidgetItem(parent, {caption}) : new QTreeWidgetItem(treeCategories, {caption});
    node->setData(0, kTagRole, TagData(&category));
    const TCatalogueIcon icon = CategoryIcon(category, CatalogueFolder());
    switch (icon.Kind) {
    case TCatalogueIcon::Folder:
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
        break;
    case TCatalogueIcon::Elements:
        node->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        break;
    case TCatalogueIcon::File: {
        const QIcon picture = TransparentBitmapIcon(icon.Path);
        node->setIcon(0, picture.isNull() ? style()->standardIcon(QStyle::SP_DirOpenIcon) : picture);
        break;
    }
    case TCatalogueIcon::Missing:
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
        break;
    }
    for (const TTag *child : category.GetChildTags(QStringLiteral("CAT")))
        AddCategoryNodes(node, *child);
    if (category.GetAttributes().GetBoolDef(QStringLiteral("EXPANDED"), false) && node->childCount() > 0)
        node->setExpanded(true);
}

void TfrmHierarchyBrowser::CategorySelected(QTreeWidgetItem *node)
{
    const TTag *category = TagOf(node);
    if (m_updating || !category)
        return;
    FillElementList(*category);
    ShowCategoryHelp(*category);
}

QTreeWidgetItem *TfrmHierarchyBrowser::SelectedCategoryNode() const
{
    QTreeWidgetItem *node = treeCategories->currentItem();
    return TagOf(node) ? node : nullptr;
}

void TfrmHierarchyBrowser::FillElementList(const TTag &category)
{
    const QSignalBlocker blocker(lstElements);
    lstElements->clear();
    for (const auto &[caption, tag] : CategoryElementRows(category)) {
        auto *row = new QListWidgetItem(caption, lstElements);
        row->setData(kTagRole, TagData(tag));
    }
}

void TfrmHierarchyBrowser::ElementClicked()
{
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
    const QString target = JoinCataloguePath(QFileInfo(m_currentHelpFile).path(), link);
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString file = ExistingCatalogueFile(hash < 0 ? target : target.left(hash));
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
            treeCategories->setCurrentItem(current);
            if (lstElements->count() > 0)
                lstElements->setCurrentRow(0);
            continue;
        }
        treeCategories->setCurrentItem(current);
        const QList<QListWidgetItem *> rows = lstElements->findItems(segment, Qt::MatchFixedString);
        if (!rows.isEmpty()) {
            lstElements->setCurrentItem(rows.first());
            ElementClicked();
        }
        return;
    }
}

void TfrmHierarchyBrowser::ReloadCatalogue()
{
    m_updating = true;
    lstElements->clear();
    treeCategories->clear();
    m_updating = false;
    Catalogue.reset();
    ForgetCatalogue(CacheKey);
    LoadCatalogue();
}

void TfrmHierarchyBrowser::FormShow()
{
    if (!m_pendingPath.isEmpty()) {
        SelectPath(m_pendingPath);
        m_pendingPath.clear();
    }
    if (m_lastFocusedList)
        m_lastFocusedList->setFocus();
}

void TfrmHierarchyBrowser::hideEvent(QHideEvent *event)
{
    QWidget *focused = focusWidget();
    if (focused == treeCategories || focused == lstElements)
        m_lastFocusedList = focused;
    TQVForm<QDialog>::hideEvent(event);
}

bool TfrmHierarchyBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == treeCategories || watched == lstElements))
        m_lastFocusedList = static_cast<QWidget *>(watched);
    if (event->type() != QEvent::KeyPress)
        return TQVForm<QDialog>::eventFilter(watched, event);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (watched == treeCategories &&
        (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space)) {
        if (QTreeWidgetItem *node = treeCategories->currentItem(); node && node->childCount() > 0)
            node->setExpanded(!node->isExpanded());
        return true;
    }
    if (watched == htmlDescription && key.key() == Qt::Key_C && key.modifiers() == Qt::ControlModifier) {
        htmlDescription->copy();
        return true;
    }
    return TQVForm<QDialog>::eventFilter(watched, event);
}

} // namespace qv
