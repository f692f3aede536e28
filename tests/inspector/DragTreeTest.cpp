/*
 * Checks what a drag out of TVirtualVCLDragTree shows and carries: the label image, the text and
 * MIME data of the row under the mouse, and the repainting while a drag moves over the tree. Row
 * texts come through OnGetText from node data declared here. The tests that read a row move the
 * real mouse cursor onto it, so the tree has to be shown and exposed before that.
 */
#include "PaintCounter.h"
#include "u_Color.h"
#include "u_DTDParser.h"
#include "u_QVReport.h"
#include "u_ReportItemUtils.h"
#include "u_VirtualVCLDragTree.h"

#include <QCursor>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Node data of the test rows. Element is borrowed, not owned, and stays null where a test needs
// just the text.
struct TField : TNodeData
{
    QString Name;
    TXMLElement *Element = nullptr;
};

// Makes DoStartDrag callable from a test, so that a drag can begin without mouse input.
class TStartableDragTree : public TVirtualVCLDragTree
{
public:
    using TVirtualVCLDragTree::DoStartDrag;
};

} // namespace

TEST(DragTree, LabelIsTheTextFramedWithItsMargins)
{
    QFont font;
    const QFontMetrics metrics(font);
    for (const QString &text : {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("x")}) {
        const QImage label = DragLabelPixmap(text, font).toImage();
        // The 8 and 4 are the frame and margins of both sides together: a text 50 wide in a font
        // 15 high gives 58 by 19.
        EXPECT_EQ(label.size(), QSize(8 + metrics.horizontalAdvance(text), 4 + metrics.height()));
        EXPECT_EQ(FromQColor(label.pixelColor(0, 0)), ColorToRGB(clWindowText));
        EXPECT_EQ(FromQColor(label.pixelColor(label.width() - 1, label.height() - 1)), ColorToRGB(clWindowText));
        EXPECT_EQ(FromQColor(label.pixelColor(2, 2)), ColorToRGB(clWindow));
    }
    // An empty text adds no line height either, so just the margins are left.
    const QImage empty = DragLabelPixmap(QString(), font).toImage();
    EXPECT_EQ(empty.size(), QSize(8, 4));
}

TEST(DragTree, DragShowsTheRowUnderTheCursor)
{
    TStartableDragTree tree;
    tree.SetColumns({QStringLiteral("Field")});
    auto data = std::make_unique<TField>();
    data->Name = QStringLiteral("AMOUNT");
    const PVirtualNode row = tree.AddChild(nullptr, std::move(data));
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // The tree finds the row from the global cursor position, so the cell's centre is mapped from
    // the viewport to the screen.
    QCursor::setPos(tree.viewport()->mapToGlobal(tree.GetDisplayRect(row, 0).center()));
    EXPECT_EQ(tree.DragText(), QString()); // no OnGetText
    tree.OnGetText = [&](PVirtualNode node, int, TVSTTextType, QString &text) {
        text = tree.GetNodeData<TField>(node)->Name;
    };
    EXPECT_EQ(tree.DragText(), QStringLiteral("AMOUNT"));
    EXPECT_EQ(tree.DragImage().size(), DragLabelPixmap(QStringLiteral("AMOUNT"), tree.font()).size());
    QCursor::setPos(tree.viewport()->mapToGlobal(QPoint(5, 190))); // below the rows
    EXPECT_EQ(tree.DragText(), QString());
}

TEST(DragTree, RepaintsOncePerDrag)
{
    TStartableDragTree tree;
    tree.SetColumns({QStringLiteral("Field")});
    tree.AddChild(nullptr);
    tree.resize(200, 200);
    tree.show();
    test::TPaintCounter counter;
    tree.viewport()->installEventFilter(&counter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QApplication::processEvents();
    // Showing the tree has painted it already; counting starts after those paints are through.
    counter.Paints = 0;
    QMimeData mime;
    mime.setData(QLatin1String(FieldDragMimeType), QByteArray("A"));
    // sendEvent delivers at once and no event loop runs before the count is read, so the repaint
    // has to happen inside the handler.
    const auto dragOver = [&] {
        QDragMoveEvent event(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &event);
    };
    for (int drag = 1; drag <= 2; ++drag) {
        tree.DoStartDrag();
        EXPECT_TRUE(tree.DragStarted());
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        dragOver();
        dragOver();
        // Each round sends one enter and two moves but may add a single paint: 1 after the first
        // drag, 2 after the second.
        EXPECT_EQ(counter.Paints, drag);
        EXPECT_FALSE(tree.DragStarted());
    }
}

TEST(DragTree, DraggedRowCarriesTheItemItsOwnerGives)
{
    TVirtualVCLDragTree tree;
    tree.SetColumns({QStringLiteral("Field")});
    TXMLElement field(QStringLiteral("field"));
    field.Attributes.emplace_back(QStringLiteral("name"), QStringLiteral("AMOUNT"));
    field.Attributes.emplace_back(QStringLiteral("class"), QStringLiteral("java.lang.Integer"));
    auto data = std::make_unique<TField>();
    data->Name = QStringLiteral("AMOUNT");
    data->Element = &field;
    const PVirtualNode row = tree.AddChild(nullptr, std::move(data));
    tree.OnGetText = [&](PVirtualNode node, int, TVSTTextType, QString &text) {
        text = tree.GetNodeData<TField>(node)->Name;
    };
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QCursor::setPos(tree.viewport()->mapToGlobal(tree.GetDisplayRect(row, 0).center()));

    // Without the owner only the row's text goes.
    std::unique_ptr<QMimeData> mime = tree.DragMimeData();
    EXPECT_EQ(mime->data(QLatin1String(FieldDragMimeType)), QByteArray("AMOUNT"));
    // Kind -1 means that the data holds no report item.
    EXPECT_EQ(ReadReportItemMimeData(mime.get()).Kind, -1);

    // Records each node the owner is asked about, to show that it is asked once, and for the
    // dragged row.
    std::vector<PVirtualNode> asked;
    tree.OnGetMimeData = [&](TVirtualVCLDragTree *sender, PVirtualNode node, QMimeData &mimeData) {
        EXPECT_EQ(sender, &tree);
        asked.push_back(node);
        SetReportItemMimeData(mimeData, rkField, sender->GetNodeData<TField>(node)->Element);
    };
    mime = tree.DragMimeData();
    EXPECT_EQ(asked, std::vector<PVirtualNode>{row});
    const TReportItemDrag item = ReadReportItemMimeData(mime.get());
    EXPECT_EQ(item.Kind, rkField);
    EXPECT_EQ(item.Info.Name, QLatin1String("AMOUNT"));
    EXPECT_EQ(item.Info.ClassName, QLatin1String("java.lang.Integer"));
    // The owner's data is added beside the row's text and does not replace it.
    EXPECT_EQ(mime->data(QLatin1String(FieldDragMimeType)), QByteArray("AMOUNT"));

    // Below the rows the owner is not asked.
    QCursor::setPos(tree.viewport()->mapToGlobal(QPoint(5, 190)));
    mime = tree.DragMimeData();
    EXPECT_EQ(asked.size(), 1U);
    EXPECT_EQ(ReadReportItemMimeData(mime.get()).Kind, -1);
}
