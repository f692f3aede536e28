/*
 * Checks three combo boxes by their lists, sizes and stored values. The wide one fits its
 * drop-down list to the longest item within the limits of parent and screen, and shows a hint for
 * text too wide for that. For the saved one, a fixture writes history values through TRegistry,
 * points a combo at them, reads back what was stored and deletes the key after each test, so that
 * no history leaks into the next. The deferred one is watched for the moment its list comes into
 * being, which decides when setup code runs and when a changed font reaches the list.
 */
#include "WidgetTestUtils.h"
#include "u_DeferredListCombo.h"
#include "u_Registry.h"
#include "u_SavedCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// A combo of 100 pixels at `left` in a parent `parentWidth` wide, whose
// longest item measures exactly 300 pixels in the application font.
struct TWideComboSetup
{
    int Left;
    int ParentWidth;
    int ItemCount;
    int Expected;
};

class WideComboWidthTest : public ::testing::TestWithParam<TWideComboSetup>
{
};

TEST_P(WideComboWidthTest, FitsTheLongestItemInsideTheParent)
{
    const TWideComboSetup setup = GetParam();
    QWidget parent;
    parent.resize(setup.ParentWidth, 200);
    TBetterWideComboBox combo(&parent);
    combo.setGeometry(setup.Left, 10, 100, 24);
    combo.setMaxVisibleItems(8);
    const QString longest = TextOfWidth(QApplication::font(), 300);
    combo.addItem(longest);
    // Starts at 1 because the longest item already counts: 3 items stay below the 8 visible rows,
    // 12 exceed them and bring in the scroll bar, which turns 310 into 325.
    for (int i = 1; i < setup.ItemCount; ++i)
        combo.addItem(QStringLiteral("x"));
    // The screen's edge must not limit the list: either it is far enough
    // or the combo starts beyond it.
    const QRect work = QApplication::primaryScreen()->availableGeometry();
    // With the parent at the work area's corner, the combo's distance to the screen's right edge
    // is simply the work width less Left. On a work area 800 wide, Left 850 gives -50, a combo
    // beyond the edge, where only the parent's limit of 1000 - 850 = 150 is expected to count.
    parent.move(work.topLeft());
    const int room = work.width() - setup.Left;
    ASSERT_TRUE(room <= 0 || room > setup.Expected) << "screen of " << work.width() << " pixels";

    EXPECT_EQ(combo.FittedDropDownWidth(), setup.Expected);
    // Measuring alone does not set the width; the fitted value has to be handed back to take
    // effect.
    combo.SetDropDownWidth(combo.FittedDropDownWidth());
    EXPECT_EQ(combo.DropDownWidth(), setup.Expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, WideComboWidthTest,
                         ::testing::Values(TWideComboSetup{50, 1000, 3, 310},  // no scroll bar
                                           TWideComboSetup{50, 1000, 12, 325}, // more items than the list shows
                                           TWideComboSetup{850, 1000, 3, 150}, // up to the parent's right edge
                                           TWideComboSetup{50, 300, 3, 250}));

TEST(WideComboTest, StopsAtTheScreensRightEdge)
{
    const QRect work = QApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    // Wide enough that the parent's edge never limits the list, which leaves the screen as the
    // only bound on the 310 pixels the item would need.
    parent.resize(5000, 200);
    TBetterWideComboBox combo(&parent);
    combo.setGeometry(0, 10, 100, 24);
    combo.addItem(TextOfWidth(QApplication::font(), 300));
    // The combo's left edge 120 pixels before the screen's right edge.
    parent.move(work.x() + work.width() - 120, work.y());
    EXPECT_EQ(combo.FittedDropDownWidth(), 120);
    // Extra width comes on top of the screen's room.
    combo.SetExtraDropDownWidth(7);
    EXPECT_EQ(combo.FittedDropDownWidth(), 127);
}

TEST(WideComboTest, ZeroWidthMeansTheControlsWidth)
{
    TBetterWideComboBox combo;
    combo.resize(140, 24);
    // A stored width comes first, so that the 140 below can only come from the zero having
    // replaced it.
    combo.SetDropDownWidth(400);
    EXPECT_EQ(combo.DropDownWidth(), 400);
    combo.SetDropDownWidth(0);
    EXPECT_EQ(combo.DropDownWidth(), 140);
}

TEST(WideComboTest, HintShowsTheWholeTextOfAnOverWideItemUntilTheListCloses)
{
    const QRect work = QApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    parent.setGeometry(work.x(), work.y(), 300, 200);
    TBetterWideComboBox combo(&parent);
    combo.setGeometry(10, 10, 100, 24);
    // Wider than the whole work area, so no list that stays on the screen can show the text in
    // full and the hint is needed.
    const QString wide = TextOfWidth(combo.font(), work.width() + 200);
    combo.addItems({QStringLiteral("short"), wide, QStringLiteral("also short")});
    parent.show();
    combo.showPopup();
    ASSERT_TRUE(combo.view()->isVisible());

    // Moves the highlight in the open list without choosing an item, so the list stays open while
    // the hint appears.
    combo.view()->setCurrentIndex(combo.model()->index(1, 0));
    QLabel *hint = combo.HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), wide);
    EXPECT_EQ(hint->palette().color(QPalette::Window), combo.palette().color(QPalette::ToolTipBase));

    // A short item releases it.
    combo.view()->setCurrentIndex(combo.model()->index(2, 0));
    EXPECT_EQ(combo.HintWindow(), nullptr);

    combo.view()->setCurrentIndex(combo.model()->index(1, 0));
    ASSERT_NE(combo.HintWindow(), nullptr);
    combo.hidePopup();
    EXPECT_EQ(combo.HintWindow(), nullptr);
}

// Must equal the path and name given in Locate joined by one backslash, since the helpers below
// read and write this key directly, without going through the combo.
const QString kHistoryKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\URLs\\HREF");

class SavedComboTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TRegistry registry;
        registry.DeleteKey(kHistoryKey);
    }

    // Where the tag editor keeps the history of its HREF controls.
    static void Locate(TdxSavedCombo &combo)
    {
        combo.SetRegistryLocation(QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\URLs"),
                                  QStringLiteral("HREF"));
    }

    // A key that cannot be opened gives an empty list, so "nothing was ever saved" and "no values"
    // look the same to the tests.
    static QStringList Stored()
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(kHistoryKey))
            return {};
        return registry.GetValueNames();
    }

    static QString StoredItem(int index)
    {
        TRegistry registry;
        registry.OpenKeyReadOnly(kHistoryKey);
        return registry.ReadString(QStringLiteral("Item%1").arg(index));
    }

    // Takes "name=value" strings and splits at the first equals sign, so a value may hold further
    // ones and "Item1=" stores an empty text. It returns void because ASSERT_TRUE needs that; a
    // failure there leaves this helper only, not the calling test.
    static void Store(const QStringList &values)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kHistoryKey, true));
        for (const QString &assignment : values)
            registry.WriteString(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    }
};

TEST_F(SavedComboTest, LocationJoinsPathAndNameWithOneBackslash)
{
    Store({QStringLiteral("Item0=first")});
    // No call to LoadHistory follows: setting the location must itself fill the list.
    for (const QString &path : {QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\URLs\\"),
                                QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\URLs")}) {
        TdxSavedCombo combo;
        combo.SetRegistryLocation(path, QStringLiteral("HREF"));
        EXPECT_EQ(combo.RegistryKeyPath(), kHistoryKey);
        EXPECT_EQ(ComboItems(combo), QStringList{QStringLiteral("first")});
    }
}

TEST_F(SavedComboTest, AddingATextInOtherCaseMovesItToTheTopInTheNewSpelling)
{
    Store({QStringLiteral("Item0=one"), QStringLiteral("Item1=two"), QStringLiteral("Item2=ABC"),
           QStringLiteral("Item3=four")});
    TdxSavedCombo combo;
    Locate(combo);
    // "ABC" at index 2 matches without regard to case, is taken out, and "abc" goes in at index 0,
    // leaving four items and not five. The second combo shows that the new order was also written.
    combo.AddToHistory(QStringLiteral("abc"));
    const QStringList expected{QStringLiteral("abc"), QStringLiteral("one"), QStringLiteral("two"),
                               QStringLiteral("four")};
    EXPECT_EQ(ComboItems(combo), expected);
    TdxSavedCombo reloaded;
    Locate(reloaded);
    EXPECT_EQ(ComboItems(reloaded), expected);
}

TEST_F(SavedComboTest, OnlyMaxItemsReachTheRegistry)
{
    TdxSavedCombo combo;
    Locate(combo);
    for (int i = 0; i < 20; ++i)
        combo.AddToHistory(QStringLiteral("entry %1").arg(i));
    EXPECT_EQ(combo.count(), 20); // the running list is not shortened
    const QStringList names = Stored();
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names.first(), QStringLiteral("Item0"));
    // Holds only if the names come in numeric or written order; sorted as text, Item9 would be
    // last.
    EXPECT_EQ(names.last(), QStringLiteral("Item14"));
    EXPECT_EQ(StoredItem(0), QStringLiteral("entry 19"));
    // The newest entry is Item0, so Item14 is entry 19 - 14 = 5, and entries 0 to 4 are not
    // stored.
    EXPECT_EQ(StoredItem(14), QStringLiteral("entry 5"));

    // Reloading replaces the running list with the stored one, which drops the five oldest entries
    // from view too.
    combo.LoadHistory();
    EXPECT_EQ(combo.count(), 15);
    EXPECT_EQ(combo.itemText(14), QStringLiteral("entry 5"));
}

TEST_F(SavedComboTest, LoadingStopsAtTheFirstMissingOrEmptyValue)
{
    struct TCase
    {
        QStringList Values;
        QStringList Expected;
    };
    const TCase cases[] = {
        {{QStringLiteral("Item1=second")}, {}},
        {{QStringLiteral("Item0=a"), QStringLiteral("Item1="), QStringLiteral("Item2=c")}, {QStringLiteral("a")}},
        {{QStringLiteral("Item0=a"), QStringLiteral("Item2=c")}, {QStringLiteral("a")}},
    };
    for (const TCase &c : cases) {
        // Store only adds values. Without this, the third case would meet the empty Item1 left by
        // the second and no longer test a missing one.
        TearDown();
        Store(c.Values);
        TdxSavedCombo combo;
        // Must be gone after loading, even in the first case, where nothing is loaded in its
        // place.
        combo.addItem(QStringLiteral("design item"));
        Locate(combo);
        EXPECT_EQ(ComboItems(combo), c.Expected) << c.Values.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(SavedComboTest, TextOutsideTheCodePageSurvivesSaveAndLoad)
{
    const QString beetle = QString::fromUtf8("\xD0\x96\xD1\x83\xD0\xBA");
    TdxSavedCombo combo;
    Locate(combo);
    // Works only on an editable combo: a read-only one would merely look for an existing item with
    // this text. The text must also stay current after it has been added to the list.
    combo.setCurrentText(beetle);
    combo.AddCurrentText();
    EXPECT_EQ(combo.currentText(), beetle);

    TdxSavedCombo reloaded;
    Locate(reloaded);
    EXPECT_EQ(ComboItems(reloaded), QStringList{beetle});
}

TEST_F(SavedComboTest, NothingIsKeptWithoutAKeyOrText)
{
    TdxSavedCombo combo;
    // Without a location the text is refused altogether, not kept in the list for a later save.
    combo.AddToHistory(QStringLiteral("no key yet"));
    EXPECT_EQ(combo.count(), 0);
    Locate(combo);
    combo.AddToHistory(QString());
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(Stored().isEmpty());
}

} // namespace

TEST(DeferredListComboTest, ListIsMadeAndSetUpOnlyWhenItFirstDropsDown)
{
    TDeferredListCombo combo;
    combo.addItems({QStringLiteral("one"), QStringLiteral("two")});
    int setups = 0;
    QAbstractItemDelegate *delegate = nullptr;
    combo.SetListSetup([&](QComboBox &box) {
        ++setups;
        delegate = new QStyledItemDelegate(&box);
        box.setItemDelegate(delegate);
    });
    combo.show();
    EXPECT_FALSE(combo.ListDroppedDown());
    EXPECT_EQ(setups, 0);
    // Looks for the list with findChild because calling view() would create it and spoil the
    // check.
    EXPECT_EQ(combo.findChild<QAbstractItemView *>(), nullptr);

    combo.showPopup();
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(combo.itemDelegate(), delegate);
    EXPECT_TRUE(combo.ListDroppedDown());
    combo.hidePopup();
    EXPECT_FALSE(combo.ListDroppedDown());
    // A second drop-down must not run the setup again, hence the count still at 1 below.
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(setups, 1);

    // Once the list has dropped down, a new setup runs at once.
    combo.SetListSetup([&](QComboBox &) { ++setups; });
    EXPECT_EQ(setups, 2);
}

TEST(DeferredListComboTest, AFontGivenBeforeTheBoxShowsWaitsForTheListAndIsMeasured)
{
    QWidget window;
    auto *combo = new TDeferredListCombo(&window);
    combo->addItems({QStringLiteral("an item a good deal wider than the box")});
    // One whose list its owner makes at once.
    auto *madeList = new TDeferredListCombo(&window);
    // Calling view() creates the list early, so this box serves as the counterpart: its list must
    // follow the font at once, while the other box must not create one just to pass the font on.
    madeList->view();
    const int widthBefore = combo->sizeHint().width();
    QFont large = combo->font();
    large.setPointSize(large.pointSize() * 3);
    // Reaches the box as a change of font, as a toolbar's does.
    window.setFont(large);
    EXPECT_EQ(combo->findChild<QAbstractItemView *>(), nullptr);
    EXPECT_EQ(madeList->view()->font().pointSize(), large.pointSize());

    window.show();
    EXPECT_GT(combo->sizeHint().width(), widthBefore);
    combo->showPopup();
    EXPECT_EQ(combo->view()->font().pointSize(), large.pointSize());
    combo->hidePopup();

    // Once shown, a new font reaches the list at once.
    QFont small = large;
    // Back to the size the test began with, so the change is a real one for a list that now has
    // the large font.
    small.setPointSize(large.pointSize() / 3);
    window.setFont(small);
    EXPECT_EQ(combo->view()->font().pointSize(), small.pointSize());
}
