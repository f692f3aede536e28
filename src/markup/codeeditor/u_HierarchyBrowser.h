#pragma once
// The catalogue browser: a tree of a catalogue's categories, the elements of
// the selected category in a list beside it and, under both, an HTML pane
// describing the selected category or element. A derived window sets
// DefinitionFile, CacheKey and RootCaption (and may clear AddRootNode) in its
// constructor; CreateForm then loads the catalogue. Never shown by itself.

#include "FormQVReportBase.h"
#include "u_HierarchyCatalogue.h"

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QString>

class QListWidget;
class QSplitter;
class QListWidgetItem;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class QWidget;

namespace qv {

// The line between the element lists and the description pane. While the
// pane shows, dragging the line moves the boundary between them, as long as
// the pointer stays 70 pixels below the tree's top and 30 above the pane's
// bottom; while it is hidden the line is only a line.
class THelpSeparator : public QFrame
{
public:
    THelpSeparator(QSplitter &split, QWidget &tree, QWidget &description);

    // Whether dragging moves the boundary now (the description shows).
    bool Draggable() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSplitter &m_split;
    QWidget &m_tree;
    QWidget &m_description;
    void UpdateCursor();

    bool m_dragging = false;
};

class TfrmHierarchyBrowser : public TQVForm<QDialog>
{
public:
    ~TfrmHierarchyBrowser() override;

    // A "\"-separated category and element path selected when the window is
    // next shown.
    void SetInitialPath(const QString &path) { m_pendingPath = path; }
    // Enters the categories the path names (ignoring case) from the first
    // top-level node; a segment naming no category selects the element of
    // that caption in the list, shows its description and ends the walk.
    void SelectPath(const QString &path);

    void ShowDescription(const QString &description, const QString &helpFile, const QString &anchor);
    void ShowCategoryHelp(const TTag &category);
    virtual void ShowElementHelp(const TTag &element);

    // Parses (or takes the cached parse of) the catalogue and builds the tree.
    virtual void LoadCatalogue();
    virtual void FillElementList(const TTag &category);
    // Drops the lists and the cache entry and loads the file again.
    virtual void ReloadCatalogue();

    const QString &CurrentDescription() const { return m_currentDescription; }
    const QString &CurrentHelpFile() const { return m_currentHelpFile; }
    // The folder of the definition file, in which icons and help files lie.
    QString CatalogueFolder() const;
    // The tag a tree node or list row stands for; none for report items.
    static const TTag *TagOf(const QTreeWidgetItem *node);
    static const TTag *TagOf(const QListWidgetItem *row);
    // The category node selected in the tree, or none.
    QTreeWidgetItem *SelectedCategoryNode() const;
    // Shows or hides the description pane. A shown window that is not
    // maximised grows or shrinks by the pane's height (at least 25), so that
    // the lists above keep their height.
    void SetDescriptionShown(bool shown);
    // Runs the category handling for a node again (refills its list).
    void CategorySelected(QTreeWidgetItem *node);
    // What a link in the description pane does: a local file (relative to
    // the current help file's folder) loads there, a URL opens outside,
    // "#anchor" scrolls; anything else does nothing.
    void DescriptionLinkClicked(const QString &link);

    QWidget *pnlTreeAndHelpBrowser = nullptr;
    QTreeWidget *treeCategories = nullptr;
    QListWidget *lstElements = nullptr;
    QTextBrowser *htmlDescription = nullptr;
    QToolButton *btnToggleHelp = nullptr;
    QToolButton *btnMaximizeHelp = nullptr;
    THelpSeparator *pnlHelpSeparator = nullptr;

protected:
    explicit TfrmHierarchyBrowser(QWidget *parent);

    void FormCreate() override;
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString DefinitionFile;
    QString CacheKey;
    QString RootCaption;
    bool AddRootNode = true;
    TCatalogue Catalogue;

private:
    void BuildTree();
    void AddCategoryNodes(QTreeWidgetItem *parent, const TTag &category);
    void ElementClicked();

    QString m_pendingPath;
    bool m_updating = false;
    QWidget *m_lastFocusedList = nullptr;
    QString m_currentDescription;
    QString m_currentHelpFile;
    QSplitter *m_helpSplit = nullptr;
    int m_descriptionHeight = 150; // the pane's height when last shown
    int m_pendingListsHeight = -1; // set once the window has grown
};

// The tree's own images, 16 by 16 on a transparent ground: a category's
// closed folder, its open folder (while selected) and an element list.
enum TTreeImage { tiClosedFolder, tiOpenFolder, tiElementList };
QImage HierarchyTreeImage(TTreeImage image);
// The toggle button's glyph: a question mark in a blue circle.
QImage HelpButtonGlyph();

// Loads an HTML file into the pane, resolving its images from its folder and
// scrolling to the anchor ("#" optional; an unknown one leaves the top).
void LoadHtmlFile(QTextBrowser &pane, const QString &file, const QString &anchor);
// Shows HTML text in the pane and scrolls to the anchor.
void ShowHtmlText(QTextBrowser &pane, const QString &html, const QString &anchor);
// An HTML pane whose links come to the caller: opening links is off.
QTextBrowser *MakeHtmlPane(QWidget *parent, const char *name);

} // namespace qv
