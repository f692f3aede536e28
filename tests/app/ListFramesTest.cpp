/*
 * Drives the two list frames and the border panel by calling click handlers and sending key and
 * drag events, then compares texts, item data, geometry and pixels. The dual list cases rest on a
 * sequence number that an item gets when added and carries along: items sent back to Available are
 * placed by it, so the first order returns unless DontAutoSort is set. OnSortChange is expected
 * for moves that really change the order, not for transfers or moves at an end.
 */
#include "DazurButton.h"
#include "FrameDualList.h"
#include "FrameSortList.h"
#include "SendEvents.h"
#include "WidgetTestUtils.h"
#include "u_BorderPanel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::SendKey;
using qv::test::SendMouse;

namespace {

QStringList Texts(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// Highlights exactly the items with these texts; the last becomes current.
void Highlight(QListWidget &list, const QStringList &texts)
{
    list.clearSelection();
    for (const QString &text : texts) {
        const QList<QListWidgetItem *> found = list.findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        found.first()->setSelected(true);
        // NoUpdate moves the current position without touching the selection; the default command
        // could drop items selected earlier in this loop.
        list.setCurrentItem(found.first(), QItemSelectionModel::NoUpdate);
    }
}

// One step of a table case: S selects (moves the named Available items),
// U unselects, A adds an Available item, D adds a Selected item, N sets
// DontAutoSort, ^ and v move the named Selected item up or down.
struct TStep
{
    char Op;
    // A and D use the first text and need at least one; N uses none.
    QStringList Items;
};

struct TDualListCase
{
    const char *Name;
    std::vector<TStep> Steps;
    QStringList Available;
    QStringList Selected;
    // Counts the moves that changed the order. From A B C, v on A gives B A C and ^ on C then
    // gives B C A: two changes.
    int SortChanges;
};

class DualListTest : public ::testing::TestWithParam<TDualListCase>
{
};

TEST_P(DualListTest, TransfersKeepTheSequenceOrder)
{
    const TDualListCase &c = GetParam();
    TfrmDualList frame;
    int sortChanges = 0;
    frame.OnSortChange = [&](QWidget *sender) {
        EXPECT_EQ(sender, &frame);
        ++sortChanges;
    };
    for (const QString &text : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        frame.AddAvailableItem(text);
    for (const TStep &step : c.Steps) {
        switch (step.Op) {
        case 'S':
            Highlight(*frame.lbAvailable, step.Items), frame.btnSelectClick();
            break;
        case 'U':
            Highlight(*frame.lbSelected, step.Items), frame.btnUnSelectClick();
            break;
        case 'A':
            frame.AddAvailableItem(step.Items.first());
            break;
        case 'D':
            frame.AddSelectedItem(step.Items.first());
            break;
        case 'N':
            // With this property set, A sent over and back lands behind B and C instead of
            // returning to the front.
            frame.setProperty("DontAutoSort", true);
            break;
        case '^':
            Highlight(*frame.lbSelected, step.Items), frame.btnMoveUpClick();
            break;
        case 'v':
            Highlight(*frame.lbSelected, step.Items), frame.btnMoveDownClick();
            break;
        }
    }
    EXPECT_EQ(Texts(*frame.lbAvailable), c.Available);
    EXPECT_EQ(Texts(*frame.lbSelected), c.Selected);
    EXPECT_EQ(sortChanges, c.SortChanges);
}

// Given as UTF-8 bytes so that the texts do not depend on the encoding the source is read in.
const QString kBeetle = QString::fromUtf8("\xD0\x96\xD1\x83\xD0\xBA");
const QString kJapan = QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC");

// ItemAddedAfterATransferGetsItsOwnNumber covers a clash: once A has left, two items remain, and a
// number taken from the count would be 3, which C already has. D needs a fresh one to sort behind
// C. The case names become test names, which gtest wants unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, DualListTest,
    ::testing::Values(
        TDualListCase{"SelectTwoUnselectOne", {{'S', {"B", "C"}}, {'U', {"B"}}}, {"A", "B"}, {"C"}, 0},
        TDualListCase{"SelectedKeepTheOrderOfMoving", {{'S', {"C"}}, {'S', {"A"}}}, {"B"}, {"C", "A"}, 0},
        TDualListCase{
            "UnselectingRestoresTheOrder", {{'S', {"C"}}, {'S', {"A"}}, {'U', {"C", "A"}}}, {"A", "B", "C"}, {}, 0},
        TDualListCase{"DontAutoSortAppends", {{'N', {}}, {'S', {"A"}}, {'U', {"A"}}}, {"B", "C", "A"}, {}, 0},
        TDualListCase{"ItemAddedAfterATransferGetsItsOwnNumber",
                      {{'S', {"A"}}, {'A', {"D"}}, {'U', {"A"}}},
                      {"A", "B", "C", "D"},
                      {},
                      0},
        TDualListCase{"SelectedItemAddedLaterGoesBehind",
                      {{'S', {"B"}}, {'D', {"E"}}, {'U', {"E", "B"}}},
                      {"A", "B", "C", "E"},
                      {},
                      0},
        TDualListCase{"MovesAtTheEndsDoNothing", {{'S', {"A", "B"}}, {'^', {"A"}}, {'v', {"B"}}}, {"C"}, {"A", "B"}, 0},
        TDualListCase{
            "MovesExchangeNeighbours", {{'S', {"A", "B", "C"}}, {'v', {"A"}}, {'^', {"C"}}}, {}, {"B", "C", "A"}, 2}),
    [](const ::testing::TestParamInfo<TDualListCase> &info) { return std::string(info.param.Name); });

TEST(DualListFrameTest, TextsOutsideTheCodePageSurviveTransfersAndMoves)
{
    TfrmDualList frame;
    frame.AddAvailableItem(kBeetle);
    frame.AddAvailableItem(kJapan);
    frame.btnSelectAllClick();
    Highlight(*frame.lbSelected, {kJapan});
    frame.btnMoveUpClick();
    EXPECT_EQ(Texts(*frame.lbSelected), (QStringList{kJapan, kBeetle}));
    frame.btnUnSelectAllClick();
    // They return by sequence number, not by their order in Selected, which the move has just
    // reversed.
    EXPECT_EQ(Texts(*frame.lbAvailable), (QStringList{kBeetle, kJapan}));
    EXPECT_EQ(frame.lbAvailable->item(0)->data(kSequenceRole).toInt(), 1);
}

TEST(DualListFrameTest, TransfersKeepWhatTheItemsCarry)
{
    TfrmDualList frame;
    // AddAvailableItem returns the row, which leads to the item itself. A transfer that copied the
    // text alone would lose the 42.
    frame.lbAvailable->item(frame.AddAvailableItem(QStringLiteral("Amount")))->setData(Qt::UserRole + 7, 42);
    frame.btnSelectAllClick();
    frame.btnUnSelectAllClick();
    ASSERT_EQ(frame.lbAvailable->count(), 1);
    EXPECT_EQ(frame.lbAvailable->item(0)->data(Qt::UserRole + 7).toInt(), 42);
}

TEST(DualListFrameTest, SpaceTransfersAndCtrlArrowsReorder)
{
    TfrmDualList frame;
    for (const QString &text : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        frame.AddAvailableItem(text);
    int sortChanges = 0;
    frame.OnSortChange = [&](QWidget *) { ++sortChanges; };

    Highlight(*frame.lbAvailable, {QStringLiteral("C")});
    SendKey(frame.lbAvailable, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // The current position stays, on the last item now that the list is shorter.
    EXPECT_EQ(frame.lbAvailable->currentRow(), 1);
    // Needs no new highlight: C was row 2, and with A and B left the current row has fallen to 1,
    // which is B.
    SendKey(frame.lbAvailable, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); // B
    EXPECT_EQ(Texts(*frame.lbSelected), (QStringList{"C", "B"}));

    Highlight(*frame.lbSelected, {QStringLiteral("B")});
    SendKey(frame.lbSelected, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Texts(*frame.lbSelected), (QStringList{"B", "C"}));
    EXPECT_EQ(frame.lbSelected->currentItem()->text(), QStringLiteral("B"));
    SendKey(frame.lbSelected, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier); // not Ctrl alone
    EXPECT_EQ(Texts(*frame.lbSelected), (QStringList{"B", "C"}));
    EXPECT_EQ(sortChanges, 1);

    Highlight(*frame.lbSelected, {QStringLiteral("C")});
    SendKey(frame.lbSelected, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(Texts(*frame.lbAvailable), (QStringList{"A", "C"}));
}

TEST(DualListFrameTest, DropsAreAcceptedOnlyFromTheSiblingList)
{
    TfrmDualList frame, other;
    frame.AddAvailableItem(QStringLiteral("A"));
    other.AddAvailableItem(QStringLiteral("X"));
    Highlight(*frame.lbAvailable, {QStringLiteral("A")});
    // Qt delivers drag and drop to the viewport of a scroll area, not to the list itself.
    QWidget &target = *frame.lbSelected->viewport();

    // DragData returns an object the caller owns. Three sources have to be refused: a list of the
    // same kind in another frame, plain text equal to an item's, and the target list itself.
    std::unique_ptr<QMimeData> foreign(other.lbAvailable->DragData());
    std::unique_ptr<QMimeData> plain(new QMimeData);
    plain->setText(QStringLiteral("A"));
    std::unique_ptr<QMimeData> own(frame.lbSelected->DragData()); // from the target itself
    for (QMimeData *data : {foreign.get(), plain.get(), own.get()}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        // Sent although the enter was refused, which Qt would not do in a real drag, to check that
        // the drop is refused on its own account.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
    }
    EXPECT_EQ(Texts(*frame.lbSelected), QStringList{});

    std::unique_ptr<QMimeData> sibling(frame.lbAvailable->DragData());
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, sibling.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, sibling.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    EXPECT_EQ(Texts(*frame.lbSelected), QStringList{QStringLiteral("A")});
    // The item is moved, even though the event names a copy action.
    EXPECT_EQ(frame.lbAvailable->count(), 0);
}

TEST(DualListFrameTest, LayoutSplitsTheWidthAroundTheTransferButtons)
{
    TfrmDualList frame;
    frame.resize(400, 300);
    frame.show(); // a hidden widget is laid out when shown
    const int w = frame.pnlAlign->width(), h = frame.pnlAlign->height();
    EXPECT_EQ(w, 400 - 31);
    // w is 369, so each list is (369 - 38) / 2 = 165 wide by integer division. The right list ends
    // at the last column, 368, and so starts at 204, one pixel right of its label at 165 + 38 =
    // 203.
    EXPECT_EQ(frame.lbAvailable->width(), (w - 38) / 2);
    EXPECT_EQ(frame.lbSelected->width(), (w - 38) / 2);
    EXPECT_EQ(frame.lbSelected->geometry().right(), w - 1);
    EXPECT_EQ(frame.lblSelected->x(), (w - 38) / 2 + 38);
    // bottom() is the last row inside the button, hence the + 1. The select buttons end 5 above
    // the middle and the unselect buttons start 5 below it.
    EXPECT_EQ(frame.btnSelectAll->geometry().bottom() + 1, h / 2 - 5);
    EXPECT_EQ(frame.btnUnSelect->y(), h / 2 + 5);
    EXPECT_EQ(frame.btnUnSelectAll->y(), h / 2 + 5 + 23);
    EXPECT_EQ(frame.Order.btnMoveUp->geometry().bottom() + 1, frame.Order.pnlRight->height() / 2);
    EXPECT_EQ(frame.Order.btnMoveDown->y(), frame.Order.pnlRight->height() / 2);
}

TEST(SortListFrameTest, CtrlArrowsAndButtonsMoveItemsWithTheirData)
{
    TfrmSortList frame;
    for (int i = 0; i < 3; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("item %1").arg(i));
        // The values 0, 10 and 20 tell whether an item moved whole or just had its text exchanged.
        item->setData(Qt::UserRole, i * 10);
        frame.lbItems->addItem(item);
    }
    int sortChanges = 0;
    frame.OnSortChange = [&](QWidget *sender) {
        EXPECT_EQ(sender, &frame);
        ++sortChanges;
    };
    frame.lbItems->setCurrentRow(0);
    // The moved item stays current, so the key takes item 0 to row 1 and the button takes it on to
    // row 2.
    SendKey(frame.lbItems, Qt::Key_Down, Qt::ControlModifier);
    frame.btnMoveDownClick();
    EXPECT_EQ(frame.lbItems->item(2)->text(), QStringLiteral("item 0"));
    EXPECT_EQ(frame.lbItems->item(2)->data(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(frame.lbItems->item(0)->data(Qt::UserRole).toInt(), 10);
    frame.btnMoveDownClick(); // already last
    EXPECT_EQ(sortChanges, 2);
    frame.btnMoveUpClick();
    EXPECT_EQ(frame.lbItems->currentRow(), 1);
    EXPECT_EQ(sortChanges, 3);
}

// ---------------------------------------------------------------------------

TEST(BorderPanelTest, HoldsBackItsOwnPaintingButNotItsChildren)
{
    QWidget window;
    window.resize(200, 120);
    auto *panel = new TBorderPanel(&window);
    panel->setGeometry(0, 0, 200, 120);
    panel->SetColor(clRed);
    auto *child = new QLabel(panel);
    child->setGeometry(10, 10, 40, 40);
    // Without this the label would not fill its background, and the green looked for below would
    // be missing.
    child->setAutoFillBackground(true);
    QPalette green = child->palette();
    green.setColor(QPalette::Window, Qt::green);
    child->setPalette(green);
    window.show();
    // Lets the first paint finish so that it does not fall into the count below.
    QApplication::processEvents();

    // Opened twice because the calls nest: painting has to wait for the second EndUpdate.
    panel->BeginUpdate();
    panel->BeginUpdate();
    const QImage held = panel->grab().toImage();
    // (100, 80) lies outside the child, which covers 10 to 49 both ways, and so shows the panel;
    // (20, 20) lies inside it.
    EXPECT_NE(held.pixelColor(100, 80), QColor(Qt::red));
    EXPECT_EQ(held.pixelColor(20, 20), QColor(Qt::green));

    test::TPaintCounter counter;
    // Installed after grab(), which paints the panel too and would be counted.
    panel->installEventFilter(&counter);
    panel->EndUpdate();
    QApplication::processEvents();
    EXPECT_EQ(counter.Paints, 0); // still one BeginUpdate open
    EXPECT_EQ(panel->UpdateCount(), 1);
    panel->EndUpdate();
    QApplication::processEvents();
    EXPECT_EQ(counter.Paints, 1);
    panel->removeEventFilter(&counter);
    EXPECT_EQ(panel->grab().toImage().pixelColor(100, 80), QColor(Qt::red));

    // An extra EndUpdate does not leave the counter below zero.
    panel->EndUpdate();
    EXPECT_EQ(panel->UpdateCount(), 0);
}

} // namespace
