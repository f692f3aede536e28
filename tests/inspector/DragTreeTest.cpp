#include "u_Color.h"
#include "u_VirtualVCLDragTree.h"

#include <QCursor>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

struct TField : TNodeData
{
    QString Name;
};

class CountingDragTree : public TVirtualVCLDragTree
{
public:
    using TVirtualVCLDragTree::DoStartDrag;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++Paints;
        TVirtualVCLDragTree::paintEvent(event);
    }
};

} // namespace

TEST(DragTree, LabelIsTheTextFramedWithItsMargins)
{
    QFont font;
    const QFontMetrics metrics(font);
    for (const QString &text : {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("x")}) {
        const QImage label = DragLabelPixmap(text, font).toImage();
        EXPECT_EQ(label.size(), QSize(8 + metrics.horizontalAdvance(text), 4 + metrics.height()));
        EXPECT_EQ(FromQColor(label.pixelColor(0, 0)), ColorToRGB(clWindowText));
        EXPECT_EQ(FromQColor(label.pixelColor(label.width() - 1, label.height() - 1)), ColorToRGB(clWindowText));
        EXPECT_EQ(FromQColor(label.pixelColor(2, 2)), ColorToRGB(clWindow));
    }
    const QImage empty = DragLabelPixmap(QString(), font).toImage();
    EXPECT_EQ(empty.size(), QSize(8, 4));
}

TEST(DragTree, DragShowsTheRowUnderTheCursor)
{
    CountingDragTree tree;
    tree.SetColumns({QStringLiteral("Field")});
    auto data = std::make_unique<TField>();
    data->Name = QStringLiteral("AMOUNT");
    const PVirtualNode row = tree.AddChild(nullptr, std::move(data));
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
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
    CountingDragTree tree;
    tree.SetColumns({QStringLiteral("Field")});
    tree.AddChild(nullptr);
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QApplication::processEvents();
    tree.Paints = 0;
    QMimeData mime;
    mime.setData(QLatin1String(FieldDragMimeType), QByteArray("A"));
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
        EXPECT_EQ(tree.Paints, drag);
        EXPECT_FALSE(tree.DragStarted());
    }
}
