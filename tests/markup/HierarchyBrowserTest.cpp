// The catalogue browser window over a small catalogue, and the tag help
// window's links and history.

#include "QvTestMain.h"
#include "u_HierarchyBrowser.h"
#include "u_Modal.h"
#include "u_TagHelpWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace qv::test {
namespace {

// Writes the files below the folder, creating sub-folders named in a path and replacing files from
// an earlier test. A failed ASSERT returns from this helper alone; the caller goes on, with the
// failure recorded.
void WriteFiles(const QString &folder, std::initializer_list<std::pair<const char *, QByteArray>> files)
{
    for (const auto &[name, text] : files) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Declared inside the loop so that the file is closed, and its text flushed, before a
        // browser reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
}

// A page long enough that an anchor at its end needs scrolling.
QByteArray LongPage(const char *anchor)
{
    QByteArray page = "<html><body>";
    for (int i = 0; i < 200; ++i)
        page += "<p>line</p>";
    return page + "<a name=\"" + anchor + "\">here</a></body></html>";
}

// Collects the URLs the desktop would open.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, which is why the class needs Q_OBJECT and the moc
    // include at the end. No real web browser is started while the catcher lives.
    TUrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    // Qt keeps a pointer to the handler object, so it must be unregistered before the object goes.
    ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QStringList Opened;
public Q_SLOTS:
    void Open(const QUrl &url) { Opened << url.toString(); }
};

// Points the browser at a test catalogue. The base constructor has already run when these fields
// are set, so loading has to come after construction; it is done by the time CreateForm returns,
// as the tests read the tree right away.
class TTestBrowser : public TfrmHierarchyBrowser
{
public:
    TTestBrowser(const QString &file, const QString &key) : TfrmHierarchyBrowser(nullptr)
    {
        DefinitionFile = file;
        CacheKey = key;
        RootCaption = QStringLiteral("Everything");
    }
};

// Fixture with a catalogue of two top categories, one of them from an included file, an icon, and
// a help page long enough to scroll.
class HierarchyBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TempFolder() + QStringLiteral("/Browser");
        // Len belongs to Functions directly and Mid to its sub-category String. The help page lies
        // in docs, which later decides where relative links lead.
        WriteFiles(m_folder,
                   {{"main.vtm", "<CAT CAPTION=\"Functions\" EXPANDED>\r\n"
                                 " <CAT CAPTION=\"String\" ICON=\"Img/STR.bmp\">\r\n"
                                 "  <E CAPTION=\"Mid\" VALUE=\"Mid(s)\" DESC=\"Part.\" HELPFILE=\"docs/p.htm#x\">\r\n"
                                 " </CAT>\r\n"
                                 " <!-- two dashes --> <E CAPTION=\"Len\" DESC=\"Length.\">\r\n"
                                 "</CAT>\r\n"
                                 "<VTINCLUDE FILE=\"sub/more.vtm\">\r\n"},
                    {"sub/more.vtm", "<CAT CAPTION=\"Variables\"><E CAPTION=\"Now\"></CAT>"},
                    {"docs/p.htm", LongPage("x")}});
        // The format has no alpha channel, so transparent pixels seen later can only come from the
        // browser. The white pixel at (0, 3) is the bottom-left one, since y grows downwards.
        QImage icon(4, 4, QImage::Format_RGB32);
        icon.fill(Qt::red);
        icon.setPixelColor(0, 3, Qt::white);
        ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/img")));
        ASSERT_TRUE(icon.save(m_folder + QStringLiteral("/img/str.bmp"), "BMP"));
        // Comes last because creating the browser already reads the files written above.
        m_browser = CreateForm<TTestBrowser>(m_folder + QStringLiteral("/main.vtm"), QStringLiteral("browser-test"));
    }

    // Finds a category at any depth, ignoring case, as MatchFixedString does by default. Gives
    // null if there is none; with equal captions the first match is taken.
    QTreeWidgetItem *Node(const char *caption) const
    {
        const auto found =
            m_browser->treeCategories->findItems(QLatin1String(caption), Qt::MatchFixedString | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < m_browser->lstElements->count(); ++i)
            rows << m_browser->lstElements->item(i)->text();
        return rows;
    }

    QString m_folder;
    std::unique_ptr<TTestBrowser> m_browser;
};

TEST_F(HierarchyBrowserTest, BuildsTheTreeAcrossIncludesWithIconsAndTwoDashComments)
{
    ASSERT_EQ(m_browser->treeCategories->topLevelItemCount(), 1);
    QTreeWidgetItem *root = m_browser->treeCategories->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Everything");
    // Functions from the main file and Variables from the included one, both directly below the
    // root.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->text(0), "Variables");
    EXPECT_TRUE(Node("Functions")->isExpanded());
    // The icon named in other letters is the picture, its bottom-left colour
    // transparent.
    const QImage icon = Node("String")->icon(0).pixmap(4, 4).toImage();
    // The pixmap is asked for in the bitmap's own size, so nothing is scaled and the coordinates
    // match the pixels drawn in SetUp.
    EXPECT_EQ(icon.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(icon.pixelColor(0, 3).alpha(), 0);
    EXPECT_EQ(icon.pixelColor(3, 0).alpha(), 255);

    m_browser->treeCategories->setCurrentItem(Node("Functions"));
    // Mid comes from the sub-category String and stands first in the file, so this checks both the
    // gathering and the sorting.
    EXPECT_EQ(Rows(), QStringList({"Len", "Mid"}));
    EXPECT_EQ(m_browser->CurrentDescription(), "");
    m_browser->treeCategories->setCurrentItem(Node("Variables"));
    EXPECT_EQ(Rows(), QStringList({"Now"}));
}

TEST_F(HierarchyBrowserTest, SelectPathEndsOnAnElementAndShowsItsHelpAtTheAnchor)
{
    // A small window, shown before the selection, so that the page is higher than the view and the
    // scroll bar has a range.
    m_browser->resize(500, 400);
    m_browser->show();
    // The path ends in an element: the categories are walked in the tree, and the last part is
    // selected in the element list. Case is ignored at each step.
    m_browser->SelectPath(QStringLiteral("functions\\String\\MID"));
    EXPECT_EQ(m_browser->treeCategories->currentItem(), Node("String"));
    ASSERT_NE(m_browser->lstElements->currentItem(), nullptr);
    EXPECT_EQ(m_browser->lstElements->currentItem()->text(), "Mid");
    // The element's own text comes first and the help page's content follows it without a
    // separator.
    EXPECT_TRUE(m_browser->CurrentDescription().startsWith("Part.<html>"));
    EXPECT_EQ(QFileInfo(m_browser->CurrentHelpFile()).fileName(), "p.htm");
    EXPECT_TRUE(m_browser->btnMaximizeHelp->isEnabled());
    // Lets pending events run before the scroll bar is read.
    QApplication::processEvents();
    // The exact position depends on fonts, so the check is just that the view has left the top.
    EXPECT_GT(m_browser->htmlDescription->verticalScrollBar()->value(), 0);
}

TEST_F(HierarchyBrowserTest, LinksOpenLocalPagesOrTheDesktopAndIgnoreMissingFiles)
{
    // Selecting Mid shows docs/p.htm, and links are resolved against that page's folder. That is
    // why the plain name p.htm is found further down.
    m_browser->SelectPath(QStringLiteral("Functions\\String\\Mid"));
    TUrlCatcher catcher;
    m_browser->DescriptionLinkClicked(QStringLiteral("http://example.com/x"));
    EXPECT_EQ(catcher.Opened, QStringList({"http://example.com/x"}));

    const QString before = m_browser->htmlDescription->toPlainText();
    m_browser->DescriptionLinkClicked(QStringLiteral("missing.htm"));
    EXPECT_EQ(m_browser->htmlDescription->toPlainText(), before);

    m_browser->DescriptionLinkClicked(QStringLiteral("p.htm"));
    // The text used to start with Part., so starting with line shows that the page itself replaced
    // the description.
    EXPECT_TRUE(m_browser->htmlDescription->toPlainText().startsWith("line"));
}

TEST_F(HierarchyBrowserTest, ReloadAndDestructionDropTheCacheEntry)
{
    EXPECT_TRUE(IsCatalogueCached(QStringLiteral("browser-test")));
    m_browser->ReloadCatalogue();
    // The tree is cleared before it is filled again, otherwise there would be four children.
    EXPECT_EQ(m_browser->treeCategories->topLevelItem(0)->childCount(), 2);
    // The entry lives no longer than the browser, so a browser opened later reads the file anew.
    m_browser.reset();
    EXPECT_FALSE(IsCatalogueCached(QStringLiteral("browser-test")));
}

TEST(HierarchyBrowser, AMissingCatalogueSaysSoOnceAndLeavesAnEmptyUsableTree)
{
    QStringList shown;
    // Has to be in place before CreateForm, because the message appears while the browser is being
    // created.
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        return mrOk;
    });
    const QString file = TempFolder() + QStringLiteral("/none.vtm");
    auto browser = CreateForm<TTestBrowser>(file, QStringLiteral("browser-missing"));
    EXPECT_EQ(shown, QStringList({QStringLiteral("Could not locate definition file: ") + file}));
    ASSERT_EQ(browser->treeCategories->topLevelItemCount(), 1);
    EXPECT_EQ(browser->treeCategories->topLevelItem(0)->childCount(), 0);
    // With nothing below the root, neither a path that matches nothing nor selecting the root may
    // fail.
    browser->SelectPath(QStringLiteral("Anything\\Else"));
    browser->treeCategories->setCurrentItem(browser->treeCategories->topLevelItem(0));
    EXPECT_EQ(browser->lstElements->count(), 0);
}

// Brings both sides of a comparison to one pixel format, so that equality depends on the pixels
// and not on how the images are stored.
QImage Argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Asks for the icon at 16 by 16, the size of the drawn images, so no scaling blurs the comparison.
// The mode chooses between the normal and the selected picture.
QImage NodeImage(const QTreeWidgetItem &node, QIcon::Mode mode)
{
    return Argb(node.icon(0).pixmap(16, 16, mode).toImage());
}

TEST(HierarchyBrowser, CategoriesShowTheDrawnImagesAndAnUnreadableBitmapSaysSo)
{
    // Four kinds of ICON: none, the word ELEMENTS, a file that is no picture, and a file that does
    // not exist. The unreadable one alone raises a message; both bad ones then get the folder
    // image.
    const QString folder = TempFolder() + QStringLiteral("/Icons");
    WriteFiles(folder, {{"icons.vtm", "<CAT CAPTION=\"Plain\"></CAT>"
                                      "<CAT CAPTION=\"Listed\" ICON=\"ELEMENTS\"></CAT>"
                                      "<CAT CAPTION=\"Broken\" ICON=\"bad.bmp\"></CAT>"
                                      "<CAT CAPTION=\"Absent\" ICON=\"none.bmp\"></CAT>"},
                        {"bad.bmp", "not a picture"}});
    QStringList shown;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        return mrOk;
    });
    auto browser = CreateForm<TTestBrowser>(folder + QStringLiteral("/icons.vtm"), QStringLiteral("browser-icons"));
    EXPECT_EQ(shown, QStringList({"Error Occured Loading Bitmap:bad.bmp"}));

    const QImage closed = Argb(HierarchyTreeImage(tiClosedFolder));
    const QImage open = Argb(HierarchyTreeImage(tiOpenFolder));
    const QImage list = Argb(HierarchyTreeImage(tiElementList));
    for (const QImage &image : {closed, open, list}) {
        EXPECT_EQ(image.size(), QSize(16, 16));
        // The corner must be see-through and a pixel within the drawing opaque, so a blank or a
        // fully filled image would fail.
        EXPECT_EQ(image.pixelColor(0, 15).alpha(), 0);
        EXPECT_EQ(image.pixelColor(8, 10).alpha(), 255);
    }
    EXPECT_NE(closed, open);
    EXPECT_NE(closed, list);

    const QTreeWidgetItem *root = browser->treeCategories->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 4);
    // A folder is drawn open while it is selected. The element list uses one image for both
    // states.
    const struct
    {
        const QTreeWidgetItem *Node;
        const QImage &Normal;
        const QImage &Selected;
    } cases[] = {{root, closed, open},
                 {root->child(0), closed, open},
                 {root->child(1), list, list},
                 {root->child(2), closed, open},
                 {root->child(3), closed, open}};
    for (const auto &c : cases) {
        EXPECT_EQ(NodeImage(*c.Node, QIcon::Normal), c.Normal) << c.Node->text(0).toStdString();
        EXPECT_EQ(NodeImage(*c.Node, QIcon::Selected), c.Selected) << c.Node->text(0).toStdString();
    }
}

// Drags with the left button held from one point of the widget to another.
void Drag(QWidget &widget, QPoint from, QPoint to)
{
    // Sends the events straight to the widget, without moving the real pointer. The buttons
    // argument is the state after the event, so the release passes none.
    const auto send = [&widget](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(HierarchyBrowserTest, DraggingTheHelpSeparatorMovesTheDescriptionsTopWithinLimits)
{
    m_browser->resize(500, 400);
    m_browser->show();
    QApplication::processEvents();
    THelpSeparator &separator = *m_browser->pnlHelpSeparator;
    QWidget &description = *m_browser->htmlDescription;
    EXPECT_EQ(separator.cursor().shape(), Qt::SplitVCursor);
    const QPoint middle(separator.width() / 2, separator.height() / 2);
    // Positions are mapped to the browser window, because widgets with different parents have no
    // common coordinates of their own.
    const int top = description.mapTo(m_browser.get(), QPoint()).y();
    const int treeTop = m_browser->treeCategories->mapTo(m_browser.get(), QPoint()).y();
    const int bottom = top + description.height();
    // Turns a height in the window into a point inside the separator. If its middle is at 200 in
    // the window, 170 gives the middle moved up by 30. The separator's place is read at each call,
    // as earlier drags have moved it.
    const auto pointerAt = [&](int y) { return middle + QPoint(0, y - separator.mapTo(m_browser.get(), middle).y()); };

    Drag(separator, middle, middle + QPoint(0, 40));
    EXPECT_EQ(description.mapTo(m_browser.get(), QPoint()).y(), top + 40);
    // The bottom edge stays where it was, so the description gives up 40 pixels of height instead
    // of sliding down.
    EXPECT_EQ(description.mapTo(m_browser.get(), QPoint()).y() + description.height(), bottom);

    // Too close to the tree's top or to the description's bottom: no move.
    for (const int y : {treeTop + 69, bottom - 29}) {
        const int before = description.height();
        Drag(separator, middle, pointerAt(y));
        EXPECT_EQ(description.height(), before) << y;
    }
    // One pixel further than the refused 69, so this is the nearest accepted position to the tree.
    Drag(separator, middle, pointerAt(treeTop + 70));
    EXPECT_LT(description.mapTo(m_browser.get(), QPoint()).y(), top);

    // Without the description the line stays a line.
    description.hide();
    EXPECT_NE(separator.cursor().shape(), Qt::SplitVCursor);
    // With the description hidden there is nothing to resize, so the lists must keep their height
    // during a drag.
    const int listsHeight = m_browser->lstElements->height();
    Drag(separator, middle, middle + QPoint(0, -40));
    EXPECT_EQ(m_browser->lstElements->height(), listsHeight);
    description.show();
    EXPECT_EQ(separator.cursor().shape(), Qt::SplitVCursor);
}

// Fixture that opens the help window on a start page, with three linked pages in the same folder.
class TagHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TempFolder() + QStringLiteral("/TagHelp");
        WriteFiles(m_folder, {{"a.htm", "<p>page a</p>"}, {"b.htm", "<p>page b</p>"}, {"p.htm", LongPage("x")}});
        m_help = std::make_unique<TfrmTagHelp>();
        m_help->resize(300, 200);
        m_help->show();
        m_help->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_help.get()));
        // No start.htm is written to disk: its text is passed in, and the path supplies the folder
        // against which a.htm and the other links are resolved.
        m_help->ShowTagHelp(QStringLiteral("<p>start</p>"), m_folder + QStringLiteral("/start.htm"), QString());
    }

    QString Shown() const { return m_help->htmlHelp->toPlainText(); }

    QString m_folder;
    std::unique_ptr<TfrmTagHelp> m_help;
};

TEST_F(TagHelpTest, BackAndForwardWalkTheHistory)
{
    EXPECT_FALSE(m_help->acBack->isEnabled());
    // The history is now start, a, b. Two steps back reach start and one forward reaches a, with b
    // still ahead, so Forward stays enabled.
    m_help->LinkClicked(QStringLiteral("a.htm"));
    m_help->LinkClicked(QStringLiteral("b.htm"));
    EXPECT_EQ(Shown(), "page b");
    m_help->Back();
    m_help->Back();
    EXPECT_EQ(Shown(), "start");
    EXPECT_FALSE(m_help->acBack->isEnabled());
    m_help->Forward();
    EXPECT_EQ(Shown(), "page a");
    EXPECT_TRUE(m_help->acForward->isEnabled());

    // A new link after Back clears the forward history.
    m_help->LinkClicked(QStringLiteral("b.htm"));
    EXPECT_FALSE(m_help->acForward->isEnabled());
    // The shortcut works while the help text has the key press, and goes back like Back does: from
    // b to a, the page the new link was followed from.
    QTest::keyClick(m_help->htmlHelp, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Shown(), "page a");
}

TEST_F(TagHelpTest, LinksOpenAtTheirAnchorOrOnTheDesktop)
{
    m_help->LinkClicked(QStringLiteral("p.htm#x"));
    QApplication::processEvents();
    EXPECT_TRUE(Shown().startsWith("line"));
    EXPECT_GT(m_help->htmlHelp->verticalScrollBar()->value(), 0);

    TUrlCatcher catcher;
    m_help->LinkClicked(QStringLiteral("http://example.com/help"));
    EXPECT_EQ(catcher.Opened, QStringList({"http://example.com/help"}));
    // The one entry is the start page, left for p.htm. A link handed to the desktop does not
    // change the page and so adds nothing to the history.
    EXPECT_EQ(m_help->BackList().size(), 1);
}

TEST_F(TagHelpTest, EscapeClosesAndShowingAgainStartsAFreshHistory)
{
    // Gives the history an entry, without which the emptiness checked below would prove nothing.
    m_help->LinkClicked(QStringLiteral("a.htm"));
    QTest::keyClick(m_help->htmlHelp, Qt::Key_Escape);
    EXPECT_FALSE(m_help->isVisible());
    m_help->show();
    EXPECT_TRUE(m_help->BackList().isEmpty());
    EXPECT_FALSE(m_help->acBack->isEnabled());
}

} // namespace
} // namespace qv::test

#include "HierarchyBrowserTest.moc"
