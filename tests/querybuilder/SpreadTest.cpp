// The spread grid's classification of typed input, its recalculation, its
// drawing of a cell and its row and column moves, and the test-value dialog
// built on it.

#include "spread.h"
#include "DazurButton.h"
#include "QueryParamsDialog.h"
#include "QvTestMain.h"
#include "SendEvents.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Dates and times are read in the United States' order and separators.
class UsLocaleTest : public ::testing::Test
{
protected:
    // Replaces the process-wide default locale, so every default-constructed QLocale made during
    // the test, here or in the code under test, is United States English. Members are initialised
    // before this body runs, so m_previous already holds the old default.
    UsLocaleTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Puts the old default back even when a test has changed the locale again itself, as the
    // recalculation test does with German. Without this, later tests in the same process would
    // read dates in the wrong order.
    ~UsLocaleTest() override { QLocale::setDefault(m_previous); }

private:
    // Default-constructed, which in Qt means a copy of the default locale at that moment. It must
    // stay a member with no later assignment, or it would capture the replacement instead.
    QLocale m_previous;
};

// One input and what each of the two functions must return for it. An empty string means that the
// function does not recognise the input.
struct TFormulaCase
{
    const char *Input;
    const char *Date;
    const char *Time;
};

TEST_F(UsLocaleTest, FormulasBecomeDatesAndTimesInTheLocalesOrder)
{
    // In the United States' order the first argument is the month, so 2004,3,24 asks for month
    // 2004 and fails, as does 30 February. A missing or empty year is no date either. Time parts
    // need colons and all three numbers inside the formula, while a plain 10:30 passes as typed.
    const TFormulaCase cases[] = {
        {"@date(3,24,2004)", "3/24/2004", ""},
        {"@date(2004,3,24)", "", ""},
        {"@date(2,30,2004)", "", ""},
        {"@date(3,24)", "", ""},
        {"@date(3,24,)", "", ""},
        {"3/24/2004", "3/24/2004", ""},
        {"@time(13:5:0)", "", "13:5:0"},
        {"@time(13,5,0)", "", ""},
        {"@time(25:0:0)", "", ""},
        {"@time(13:5)", "", ""},
        {"10:30", "", "10:30"},
    };
    const QLocale locale;
    // Both functions see every input, so each row also proves that a date is not taken for a time
    // and the other way round.
    for (const TFormulaCase &c : cases) {
        EXPECT_EQ(DateFormulaText(QLatin1String(c.Input), locale), QLatin1String(c.Date)) << c.Input;
        EXPECT_EQ(TimeFormulaText(QLatin1String(c.Input), locale), QLatin1String(c.Time)) << c.Input;
    }
}

class SpreadTest : public UsLocaleTest
{
protected:
    // Prepares a shown grid with its cells made, no default type, and a handler for type changes.
    // Tests steer the handler through acceptChanges and read how often it ran from violations.
    SpreadTest()
    {
        grid.DefaultCellType = xctnone;
        // The lambda captures the fixture, so acceptChanges is read at each call and a test may
        // change it after construction. The replacement text is filled in on every call, but the
        // tests see it in the cell just when the change was refused.
        grid.OnCellTypeViol = [this](int, int, bool &accept, QString &replacement, const QString &, TCellType,
                                     TCellType) {
            ++violations;
            accept = acceptChanges;
            replacement = QStringLiteral("refused");
        };
        grid.SetRowCount(3);
        grid.CreateCells();
        grid.resize(300, 100);
        grid.show();
        // Gives every test the same starting point, column 1 and row 1, the first cell that is not
        // in the fixed column or row.
        Move(1, 1);
    }

    // Takes the column first, like Cells and Cell, while the model's index takes the row first.
    // Swapping the two here would still compile and would quietly test another cell.
    void Move(int column, int row) { grid.setCurrentIndex(grid.model()->index(row, column)); }
    // Types into the current cell and leaves it for the cell below.
    void TypeAndLeave(const QString &text)
    {
        // The index is read before anything is written, because both the write and the choice of
        // the next cell depend on where the grid stands now.
        const QModelIndex current = grid.currentIndex();
        grid.model()->setData(current, text);
        // From row 1 it goes to row 2, from any other row back to row 1. The move matters more
        // than its target: the tests look at type and text after the cell has been left.
        Move(current.column(), current.row() == 1 ? 2 : 1);
    }

    TSpread grid;
    int violations = 0;
    // The answer the handler gives when a cell is about to change its type. False makes the grid
    // refuse the change.
    bool acceptChanges = true;
};

TEST_F(SpreadTest, AnAcceptedTextMakesATextCellWhereFormulasStayText)
{
    // The cell has no type yet, so the first text asks the handler once and makes it a text cell.
    // The formula typed afterwards meets a cell that is already text: it is kept literally and the
    // count stays at 1.
    TypeAndLeave(QStringLiteral("plain"));
    EXPECT_EQ(grid.Cell(1, 1)->Type, xcttext);
    EXPECT_EQ(violations, 1);
    Move(1, 1);
    TypeAndLeave(QStringLiteral("@date(3,24,2004)"));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("@date(3,24,2004)"));
    EXPECT_EQ(grid.Cell(1, 1)->Type, xcttext);
    EXPECT_EQ(violations, 1);
}

TEST_F(SpreadTest, ADateFormulaShowsTheDateAndGivesTheFormulaBackForEditing)
{
    // The cell has two faces: the formula while it is current and the date while it is not.
    // Entering it again must bring back the formula rather than the shown date, and leaving it
    // untouched must work out the same date once more.
    TypeAndLeave(QStringLiteral("@date(3,24,2004)"));
    EXPECT_EQ(grid.Cell(1, 1)->Type, xctdate);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("3/24/2004"));
    Move(1, 1);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("@date(3,24,2004)"));
    Move(1, 2);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("3/24/2004"));
}

TEST_F(SpreadTest, AFormulaThatNamesNoDateOrTimeStaysAsTypedWithTheReasonAsItsMessage)
{
    const struct
    {
        const char *Input;
        const char *Reason;
    } cases[] = {
        {"@time(13,05,00)", "is no time"},
        {"@time(25:00:00)", "is no time"},
        {"@date(2,30,2004)", "is no date"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Input);
        // The last step of each pass leaves row 2 current, so every case has to return to the cell
        // first.
        Move(1, 1);
        TypeAndLeave(QLatin1String(c.Input));
        EXPECT_EQ(grid.Cells(1, 1), QLatin1String(c.Input));
        // The reason is offered as the cell's tooltip. The message has to begin with the input in
        // double quotes followed by the reason, for example "@date(2,30,2004)" is no date;
        // whatever follows is left open.
        const QString message = grid.model()->data(grid.model()->index(1, 1), Qt::ToolTipRole).toString();
        EXPECT_TRUE(message.startsWith(u'"' + QLatin1String(c.Input) + QStringLiteral("\" ") + QLatin1String(c.Reason)))
            << message.toStdString();
        // Mended, the cell shows its value and says nothing more.
        Move(1, 1);
        TypeAndLeave(QStringLiteral("@time(13:05:00)"));
        EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("13:05:00"));
        // A default QVariant is expected, not an empty string, so the model must report no tooltip
        // at all once the formula is good.
        EXPECT_EQ(grid.model()->data(grid.model()->index(1, 1), Qt::ToolTipRole), QVariant());
        Move(1, 1);
        // Empties the cell so that the next case does not start on the text of this one.
        TypeAndLeave(QString());
    }
}

TEST_F(SpreadTest, AnUnknownFormulaHasNoTypeAndTheOldTextComesBackWhileASumIsText)
{
    // The cell was empty before, so the old text that comes back is the empty string. The handler
    // is not asked at all, which the count of 0 shows. A sum, in contrast, is accepted as text and
    // keeps its formula as the shown text.
    TypeAndLeave(QStringLiteral("@foo(1)"));
    EXPECT_EQ(grid.Cells(1, 1), QString());
    EXPECT_EQ(grid.Cell(1, 1)->Type, xctnone);
    EXPECT_EQ(violations, 0);
    Move(1, 1);
    TypeAndLeave(QStringLiteral("@sum(1,2)"));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("@sum(1,2)"));
    EXPECT_EQ(grid.Cell(1, 1)->Type, xcttext);
}

TEST_F(SpreadTest, ARefusedTypeKeepsTheCellWithTheReplacement)
{
    // With the change refused, the attempt to go to row 2 has to end with the current cell still
    // at column 1, row 1, holding the handler's replacement and no type.
    acceptChanges = false;
    grid.model()->setData(grid.currentIndex(), QStringLiteral("text"));
    Move(1, 2);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 1));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("refused"));
    EXPECT_EQ(grid.Cell(1, 1)->Type, xctnone);
}

TEST_F(SpreadTest, ReadOnlyAndFixedCellsCannotBeEntered)
{
    grid.Cell(1, 2)->ReadOnly = true;
    // One target is read-only, one lies in the fixed column 0 and one in the fixed row 0. Each
    // move must fail, so every pass starts from the same cell without a reset.
    for (const QPoint target : {QPoint(1, 2), QPoint(0, 1), QPoint(1, 0)}) {
        Move(target.x(), target.y());
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 1)) << target.x() << ',' << target.y();
    }
}

TEST_F(SpreadTest, RowsAndColumnsKeepTheirCellsInStep)
{
    // This cell lies outside the grid, so the write must be dropped without growing it; the row
    // count of 4 after a single AddRow to 3 rows confirms that.
    grid.SetCellText(5, 5, QStringLiteral("outside"));
    grid.SetCellText(1, 2, QStringLiteral("two"));
    grid.AddRow();
    ASSERT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(1, 3)->Type, xctnone);
    // Deleting row 1 lifts the text of row 2 into its place. The cell's own Row must be renumbered
    // from 2 to 1 along with it, or the cell would disagree with its position.
    grid.DeleteRow(1);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("two"));
    EXPECT_EQ(grid.Cell(1, 1)->Row, 1);
    EXPECT_EQ(grid.Cell(1, 1)->Type, xcttext);
    // Even the fixed column can be deleted. The text moves from column 1 to column 0, and the
    // cell's Column follows.
    grid.DeleteColumn(0);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("two"));
    EXPECT_EQ(grid.Cell(0, 1)->Column, 0);
}

TEST_F(SpreadTest, LeavingACellRecalculatesEveryFormulaInTheSetOrder)
{
    struct TCase
    {
        bool CalcOnChange;
        TCalcOrder Order;
        std::vector<QPoint> Changed; // the formula cells shown anew, in order
    };
    // By rows, row 1 comes first, so the cell in column 2, row 1 precedes the one in column 1, row
    // 2. By columns the order is reversed. Without CalcOnChange neither cell is shown anew.
    const TCase cases[] = {
        {false, coRows, {}},
        {true, coRows, {QPoint(2, 1), QPoint(1, 2)}},
        {true, coCols, {QPoint(1, 2), QPoint(2, 1)}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.CalcOnChange << ' ' << int(c.Order));
        // The previous pass ended with the German locale, so it has to be set back before the new
        // grid evaluates its formulas.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TSpread spread;
        spread.DefaultCellType = xctnone;
        spread.OnCellTypeViol = grid.OnCellTypeViol;
        spread.SetColCount(3);
        spread.SetRowCount(3);
        spread.CreateCells();
        spread.setCurrentIndex(spread.model()->index(1, 1));
        // SetCellText evaluates the formula at once, without the cell being entered or left. All
        // day and month arguments are 12 or less, so the formulas stay valid dates when the German
        // order swaps the two.
        spread.SetCellText(2, 1, QStringLiteral("@date(3,4,2004)"));
        spread.SetCellText(1, 2, QStringLiteral("@date(5,6,2004)"));
        ASSERT_EQ(spread.Cells(2, 1), QStringLiteral("3/4/2004"));
        spread.CalcOnChange = c.CalcOnChange;
        spread.CalcOrder = c.Order;

        // The date separator and order change under the grid.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Connected after the cells are filled, so the list holds only what the following move
        // causes. Other cells may signal too; the filter keeps the two formula cells.
        std::vector<QPoint> changed;
        QObject::connect(spread.model(), &QAbstractItemModel::dataChanged, &spread,
                         [&](const QModelIndex &from, const QModelIndex &) {
                             const QPoint cell(from.column(), from.row());
                             if (cell == QPoint(2, 1) || cell == QPoint(1, 2))
                                 changed.push_back(cell);
                         });
        // Leaves one cell without a formula for another, so a formula that is shown anew was
        // recalculated and not merely entered or left.
        spread.setCurrentIndex(spread.model()->index(2, 2));
        EXPECT_EQ(changed, c.Changed);
        EXPECT_EQ(spread.Cells(2, 1), c.CalcOnChange ? QStringLiteral("3.4.2004") : QStringLiteral("3/4/2004"));
        EXPECT_EQ(spread.Cells(1, 2), c.CalcOnChange ? QStringLiteral("5.6.2004") : QStringLiteral("5/6/2004"));
        EXPECT_EQ(spread.Cell(1, 2)->Type, xctdate);
        // Recalculation changes the shown text but must leave the stored formula alone, or a later
        // pass would have nothing to work from.
        EXPECT_EQ(spread.Cell(1, 2)->Formula, QStringLiteral("@date(5,6,2004)"));
    }
}

TEST_F(SpreadTest, DraggingAHeaderMovesTheRowOrColumnWithItsCells)
{
    grid.SetRowCount(4);
    grid.SetColCount(3);
    grid.SetCellText(0, 1, QStringLiteral("first"));
    grid.SetCellText(1, 1, QStringLiteral("@date(3,24,2004)"));
    // The border flags serve as a marker that the format travels with the cell, not just its text,
    // type and formula.
    grid.Cell(1, 1)->BorderFlags = cbAll;
    grid.SetCellText(1, 2, QStringLiteral("plain"));
    grid.SetCellText(1, 3, QStringLiteral("@time(13:5:0)"));
    // The current cell starts in row 2. Moving row 1 below row 3 turns that row into row 1, which
    // is where the current cell is expected afterwards.
    Move(2, 2);
    const auto drag = [this](QPoint fromCell, QPoint toCell) {
        const auto centre = [this](QPoint cell) {
            return grid.visualRect(grid.model()->index(cell.y(), cell.x())).center();
        };
        // Follows Qt's rule for mouse events: the press names the button and counts it as held,
        // the move names none but still holds it, and the release names it with nothing held.
        SendMouse(grid.viewport(), QEvent::MouseButtonPress, centre(fromCell), Qt::LeftButton, Qt::LeftButton);
        SendMouse(grid.viewport(), QEvent::MouseMove, centre(toCell), Qt::NoButton, Qt::LeftButton);
        SendMouse(grid.viewport(), QEvent::MouseButtonRelease, centre(toCell), Qt::LeftButton, Qt::NoButton);
    };

    // Not allowed: nothing moves.
    drag(QPoint(0, 1), QPoint(0, 3));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("3/24/2004"));

    // Row 1 goes below row 3; rows 2 and 3 move up.
    grid.RowMoving = true;
    drag(QPoint(0, 1), QPoint(0, 3));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("plain"));
    EXPECT_EQ(grid.Cell(1, 1)->Type, xcttext);
    EXPECT_EQ(grid.Cells(1, 2), QStringLiteral("13:5:0"));
    EXPECT_EQ(grid.Cell(1, 2)->Type, xcttime);
    EXPECT_EQ(grid.Cell(1, 2)->Formula, QStringLiteral("@time(13:5:0)"));
    EXPECT_EQ(grid.Cells(0, 3), QStringLiteral("first"));
    EXPECT_EQ(grid.Cells(1, 3), QStringLiteral("3/24/2004"));
    EXPECT_EQ(grid.Cell(1, 3)->Type, xctdate);
    EXPECT_EQ(grid.Cell(1, 3)->Formula, QStringLiteral("@date(3,24,2004)"));
    EXPECT_EQ(grid.Cell(1, 3)->BorderFlags, cbAll);
    EXPECT_EQ(grid.Cell(1, 3)->Row, 3);
    // The current cell stays on its text.
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 2));
    // Entered, the moved date cell gives its own formula back.
    Move(1, 3);
    EXPECT_EQ(grid.Cells(1, 3), QStringLiteral("@date(3,24,2004)"));
    // Leaves the date cell, so that it shows its date again before the column is dragged and
    // compared.
    Move(2, 2);

    // A column moves the same way.
    grid.ColMoving = true;
    // Dragging in row 0 moves a column. Column 2 was empty, so after the exchange column 1 must be
    // empty and without a type.
    drag(QPoint(1, 0), QPoint(2, 0));
    EXPECT_EQ(grid.Cells(2, 3), QStringLiteral("3/24/2004"));
    EXPECT_EQ(grid.Cell(2, 3)->Type, xctdate);
    EXPECT_EQ(grid.Cell(2, 3)->BorderFlags, cbAll);
    EXPECT_EQ(grid.Cell(2, 3)->Column, 2);
    EXPECT_EQ(grid.Cells(1, 1), QString());
    EXPECT_EQ(grid.Cell(1, 1)->Type, xctnone);
}

// One cell of a grid shown offscreen, drawn by its own brush, font and
// borders.
class SpreadDrawingTest : public UsLocaleTest
{
protected:
    SpreadDrawingTest()
    {
        // The border test uses rows and columns of 6 to 9 pixels, which the headers could refuse
        // under their own minimum size.
        grid.verticalHeader()->setMinimumSectionSize(1);
        grid.horizontalHeader()->setMinimumSectionSize(1);
        grid.CreateCells();
        grid.resize(300, 100);
        grid.show();
        // White under black text gives Ink a clear contrast, and the border pictures count white
        // as untouched brush.
        cell().Brush = QBrush(Qt::white);
        cell().FontColor = clBlack;
    }

    TCell &cell() { return *grid.Cell(1, 1); }
    // The cell as drawn, without the grid's lines.
    QImage Grab()
    {
        // The visual rectangle leaves out the grid line, so a column 101 wide gives an image 100
        // wide. The fixed pixel format makes each pixel opaque and directly comparable with qRgb.
        const QRect rect = grid.visualRect(grid.model()->index(1, 1));
        return grid.viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The box around every dark pixel.
    static QRect Ink(const QImage &image)
    {
        // Starts as a null rectangle, which takes the first dark pixel whole when united with it.
        // An image without dark pixels returns it unchanged, and isEmpty reports that.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

    TSpread grid;
};

TEST_F(SpreadDrawingTest, TextStandsOnTheCellsBottomPlacedByAlignmentAndIndent)
{
    // The H rises above the baseline and the g hangs below it, so the ink shows the height of the
    // line at both ends.
    const QString text = QStringLiteral("Hg");
    grid.setColumnWidth(1, 101);
    grid.setRowHeight(1, 25);
    grid.SetCellText(1, 1, text);
    const QFontMetrics metrics(cell().Font);
    const int textWidth = metrics.horizontalAdvance(text);
    // The ink of the text drawn with its pen at 0 and its line's top at 0.
    QImage reference(200, 60, QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setFont(cell().Font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, painter.fontMetrics().ascent()), text);
    }
    // Its left is the gap between pen and first ink, its bottom the depth of the lowest ink under
    // the line's top. Adding both to an expected pen position gives the expected ink in the cell
    // for any font.
    const QRect bearing = Ink(reference);
    ASSERT_FALSE(bearing.isEmpty());

    struct TCase
    {
        TCellAlignment Alignment;
        int Indent;
        int (*PenX)(int cellWidth, int textWidth);
    };
    // For a text 20 wide in a cell 100 wide, right alignment with indent 6 puts the pen at 100 - 6
    // - 20 = 74. Centred it stands at 50 - 10 + 1 = 41, and with indent 6 at 47 - 10 + 1 = 38.
    const TCase cases[] = {
        {caLeft, 0, [](int, int) { return 1; }},
        {caLeft, 6, [](int, int) { return 7; }},
        {caRight, 0, [](int w, int t) { return w - t; }},
        {caRight, 6, [](int w, int t) { return w - 6 - t; }},
        {caCenter, 0, [](int w, int t) { return w / 2 - t / 2 + 1; }},
        {caCenter, 6, [](int w, int t) { return (w - 6) / 2 - t / 2 + 1; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Alignment) << " indent " << c.Indent);
        cell().Alignment = c.Alignment;
        cell().Indent = c.Indent;
        const QImage image = Grab();
        ASSERT_EQ(image.size(), QSize(100, 24));
        const QRect ink = Ink(image);
        EXPECT_EQ(ink.size(), bearing.size());
        EXPECT_EQ(ink.left(), c.PenX(100, textWidth) + bearing.left());
        // The line ends one pixel above the cell's bottom. With a line height of 15 its top is at
        // 24 - 1 - 15 = 8, so it fills rows 8 to 22 and leaves row 23 free.
        EXPECT_EQ(ink.bottom(), 24 - 1 - metrics.height() + bearing.bottom());
    }
}

TEST_F(SpreadDrawingTest, BordersAreDrawnInsideTheCellOnTheFlaggedSides)
{
    struct TCase
    {
        const char *Name;
        quint8 Flags;
        // For borders the indent sets the line's width: 0 and 1 give one pixel, 2 gives two, and 5
        // still gives two.
        int Indent;
        Qt::PenStyle Style;
        bool GridLines;
        std::vector<const char *> Pixels; // '#' border colour, '.' the brush
    };
    // One case a row, its picture beside it.
    // clang-format off
    const TCase cases[] = {
        {"left", cbLeft, 0, Qt::SolidLine, true,
         {"........", "#.......", "#.......", "#.......", "#.......", "........"}},
        {"top", cbTop, 0, Qt::SolidLine, true,
         {".######.", "........", "........", "........", "........", "........"}},
        {"right", cbRight, 1, Qt::SolidLine, true,
         {"........", ".......#", ".......#", ".......#", ".......#", "........"}},
        {"bottom", cbBottom, 0, Qt::SolidLine, true,
         {"........", "........", "........", "........", "........", ".######."}},
        {"all", cbAll, 0, Qt::SolidLine, true,
         {".######.", "#......#", "#......#", "#......#", "#......#", ".######."}},
        {"all, two pixels wide", cbAll, 2, Qt::SolidLine, true,
         {".######.", "########", "##....##", "##....##", "########", ".######."}},
        {"the indent caps the width", cbLeft | cbTop, 5, Qt::SolidLine, true,
         {".######.", "#######.", "##......", "##......", "##......", "........"}},
        {"without grid lines", cbTop | cbBottom, 0, Qt::SolidLine, false,
         {".#######", "........", "........", "........", "........", ".#######"}},
        {"no side", cbNone, 0, Qt::SolidLine, true,
         {"........", "........", "........", "........", "........", "........"}},
        {"clear pen", cbAll, 0, Qt::NoPen, true,
         {"........", "........", "........", "........", "........", "........"}},
    };
    // clang-format on
    cell().BorderColor = clRed;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        grid.setShowGrid(c.GridLines);
        // A shown grid line takes one pixel from the section, so 9 by 7 with lines and 8 by 6
        // without both leave a cell of 8 by 6 to compare.
        grid.setColumnWidth(1, c.GridLines ? 9 : 8);
        grid.setRowHeight(1, c.GridLines ? 7 : 6);
        cell().BorderFlags = c.Flags;
        cell().Indent = c.Indent;
        cell().BorderStyle = c.Style;
        const QImage image = Grab();
        ASSERT_EQ(image.size(), QSize(8, 6));
        std::vector<std::string> drawn;
        // Turns the image into rows of characters like the expected picture, so a failure prints
        // both as drawings. A pixel that is neither pure red nor pure white becomes a question
        // mark and fails the comparison.
        for (int y = 0; y < image.height(); ++y) {
            std::string line;
            for (int x = 0; x < image.width(); ++x)
                line += image.pixel(x, y) == qRgb(255, 0, 0)       ? '#'
                        : image.pixel(x, y) == qRgb(255, 255, 255) ? '.'
                                                                   : '?';
            drawn.push_back(line);
        }
        // The expected rows are copied into strings because comparing the char pointers would
        // compare addresses.
        EXPECT_EQ(drawn, std::vector<std::string>(c.Pixels.begin(), c.Pixels.end()));
    }
}

TEST_F(SpreadDrawingTest, AGridThatMayNotPaintPaintsNothing)
{
    cell().Brush = QBrush(Qt::red);
    // Grabs the cell afresh at each call, so the same count serves both before and after painting
    // is switched on.
    const auto redPixels = [this] {
        const QImage image = Grab();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixel(x, y) == qRgb(255, 0, 0);
        return red;
    };
    grid.SetCanPaint(false);
    EXPECT_EQ(redPixels(), 0);
    grid.SetCanPaint(true);
    EXPECT_EQ(redPixels(), Grab().width() * Grab().height());
}

TEST_F(SpreadDrawingTest, NewCellsTakeTheGridsFontAndTheHeaderColourInTheHeaders)
{
    grid.AddRow();
    // The expected colours come from the grid's own palette, so the test does not depend on the
    // style or colour scheme it runs under.
    const QPalette palette = grid.palette();
    for (const TCell *made : {grid.Cell(0, 1), grid.Cell(1, 0), grid.Cell(0, 2)})
        EXPECT_EQ(made->Brush.color(), palette.color(QPalette::Button)) << made->Column << ',' << made->Row;
    EXPECT_EQ(grid.Cell(1, 2)->Brush.color(), palette.color(QPalette::Base));
    EXPECT_EQ(grid.Cell(1, 2)->Font, grid.font());
    EXPECT_EQ(grid.Cell(1, 2)->BorderFlags, cbNone);
}

class QueryParamsDialogTest : public UsLocaleTest
{
};

TEST_F(QueryParamsDialogTest, TheDialogStartsFromTheParameterDefaultsAndRunTakesTheTypedValues)
{
    QStringList prefilled;
    // Plays the user while the dialog is asked for. The cast to a reference throws if some other
    // dialog appears, so a wrong request cannot pass unnoticed.
    const TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &form = dynamic_cast<TfrmQueryParamsDialog &>(*request.Dialog);
        // Row 0 is the header, so parameters start at row 1, with the name in column 0 and the
        // value in column 1.
        for (int row = 1; row < form.Grid->RowCount(); ++row)
            prefilled << form.Grid->Cells(0, row) + QLatin1Char('=') + form.Grid->Cells(1, row);
        form.Grid->setCurrentIndex(form.Grid->model()->index(2, 1));
        // The cell is still current when Run is clicked, so Run itself has to finish the input and
        // turn the formula into 3/24/2004.
        form.Grid->model()->setData(form.Grid->currentIndex(), QStringLiteral("@date(3,24,2004)"));
        form.btnRun->click();
        return form.result();
    });
    // The parameter is spelt CustID and the statement asks for param.custid, so its default 5 must
    // be found regardless of case. The other two names have no entry and start empty.
    std::vector<TParameterEntry> parameters{
        {QStringLiteral("CustID"), QStringLiteral("QV_SQL_INTEGER"), QStringLiteral("5"), {}}};
    QString statement =
        QStringLiteral("SELECT * FROM Orders WHERE CustomerID = #param.custid# AND Day = '#Since#' AND Pay = #Fee#");
    ASSERT_TRUE(PrepareSqlForExecution(statement, false, parameters, &AskQueryParameterValues));
    EXPECT_EQ(prefilled,
              QStringList({QStringLiteral("param.custid=5"), QStringLiteral("Since="), QStringLiteral("Fee=")}));
    EXPECT_EQ(statement, QStringLiteral("SELECT * FROM Orders WHERE CustomerID = 5 AND Day = '3/24/2004' AND Pay = "));
}

TEST_F(QueryParamsDialogTest, CancelStopsThePreparation)
{
    const TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &form = dynamic_cast<TfrmQueryParamsDialog &>(*request.Dialog);
        // A value entered before Cancel must not reach the statement.
        form.Grid->SetCellText(1, 1, QStringLiteral("7"));
        form.btnCancel->click();
        // A result of 0 is what QDialog holds for a rejected or unfinished dialog, so it is passed
        // on as mrCancel.
        return form.result() == 0 ? mrCancel : form.result();
    });
    QString statement = QStringLiteral("SELECT #a#");
    EXPECT_FALSE(PrepareSqlForExecution(statement, false, {}, &AskQueryParameterValues));
    EXPECT_EQ(statement, QStringLiteral("SELECT #a#"));
}

TEST_F(QueryParamsDialogTest, EnterInTheGridRuns)
{
    const std::unique_ptr<TfrmQueryParamsDialog> form = CreateForm<TfrmQueryParamsDialog>();
    // Two parameters plus the header make three rows. The first has no value and the second starts
    // from 2.
    form->FillGrid({{QStringLiteral("a"), std::nullopt}, {QStringLiteral("b"), QStringLiteral("2")}});
    EXPECT_EQ(form->Grid->RowCount(), 3);
    form->show();
    QApplication::processEvents();
    // Processing the events lets the shown dialog open the editor on its first value. Without an
    // editor the rest would use a null pointer, hence the assertion.
    auto *editor = form->Grid->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("typed"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be checked straight away.
    // The typed text is still in the editor at that point and has to be taken over.
    QCoreApplication::sendEvent(editor, &enter);
    EXPECT_EQ(form->result(), mrOk);
    // ReadValues fills in the values by itself: both start unset here, and the untouched second
    // row must still give its prefilled 2.
    std::vector<TQueryParamValue> names{{QStringLiteral("a"), std::nullopt}, {QStringLiteral("b"), std::nullopt}};
    form->ReadValues(names);
    EXPECT_EQ(names[0].Value, QStringLiteral("typed"));
    EXPECT_EQ(names[1].Value, QStringLiteral("2"));
}

} // namespace
