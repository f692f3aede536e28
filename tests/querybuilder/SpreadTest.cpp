// The spread grid's classification of typed input, and the test-value
// dialog built on it.

#include "spread.h"
#include "DazurButton.h"
#include "QueryParamsDialog.h"
#include "QvTestMain.h"
#include "SendEvents.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Dates and times are read in the United States' order and separators.
class UsLocaleTest : public ::testing::Test
{
protected:
    UsLocaleTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~UsLocaleTest() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

struct TFormulaCase
{
    const char *Input;
    const char *Date;
    const char *Time;
};

TEST_F(UsLocaleTest, FormulasBecomeDatesAndTimesInTheLocalesOrder)
{
    const TFormulaCase cases[] = {
        {"@date(3,24,2004)", "3/24/2004", ""},
        {"@date(2004,3,24)", "", ""},
        {"@date(2,30,2004)", "", ""},
        {"@date(3,24)", "", ""},
        {"@date(3,24,)", "", ""},
        {"3/24/2004", "3/24/2004", ""},
        {"@time(13,5,0)", "", "13:5:0"},
        {"@time(25,0,0)", "", ""},
        {"@time(13,5)", "", ""},
        {"10:30", "", "10:30"},
    };
    const QLocale locale;
    for (const TFormulaCase &c : cases) {
        EXPECT_EQ(DateFormulaText(QLatin1String(c.Input), locale), QLatin1String(c.Date)) << c.Input;
        EXPECT_EQ(TimeFormulaText(QLatin1String(c.Input), locale), QLatin1String(c.Time)) << c.Input;
    }
}

class SpreadTest : public UsLocaleTest
{
protected:
    SpreadTest()
    {
        grid.DefaultCellType = xctnone;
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
        Move(1, 1);
    }

    void Move(int column, int row) { grid.setCurrentIndex(grid.model()->index(row, column)); }
    // Types into the current cell and leaves it for the cell below.
    void TypeAndLeave(const QString &text)
    {
        const QModelIndex current = grid.currentIndex();
        grid.model()->setData(current, text);
        Move(current.column(), current.row() == 1 ? 2 : 1);
    }

    TSpread grid;
    int violations = 0;
    bool acceptChanges = true;
};

TEST_F(SpreadTest, AnAcceptedTextMakesATextCellWhereFormulasStayText)
{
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
    TypeAndLeave(QStringLiteral("@date(3,24,2004)"));
    EXPECT_EQ(grid.Cell(1, 1)->Type, xctdate);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("3/24/2004"));
    Move(1, 1);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("@date(3,24,2004)"));
    Move(1, 2);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("3/24/2004"));
}

TEST_F(SpreadTest, AnUnknownFormulaHasNoTypeAndTheOldTextComesBackWhileASumIsText)
{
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
    for (const QPoint target : {QPoint(1, 2), QPoint(0, 1), QPoint(1, 0)}) {
        Move(target.x(), target.y());
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 1)) << target.x() << ',' << target.y();
    }
}

TEST_F(SpreadTest, RowsAndColumnsKeepTheirCellsInStep)
{
    grid.SetCellText(5, 5, QStringLiteral("outside"));
    grid.SetCellText(1, 2, QStringLiteral("two"));
    grid.AddRow();
    ASSERT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(1, 3)->Type, xctnone);
    grid.DeleteRow(1);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("two"));
    EXPECT_EQ(grid.Cell(1, 1)->Row, 1);
    EXPECT_EQ(grid.Cell(1, 1)->Type, xcttext);
    grid.DeleteColumn(0);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("two"));
    EXPECT_EQ(grid.Cell(0, 1)->Column, 0);
}

class QueryParamsDialogTest : public UsLocaleTest
{
};

TEST_F(QueryParamsDialogTest, TheDialogStartsFromTheParameterDefaultsAndRunTakesTheTypedValues)
{
    QStringList prefilled;
    const TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &form = dynamic_cast<TfrmQueryParamsDialog &>(*request.Dialog);
        for (int row = 1; row < form.Grid->RowCount(); ++row)
            prefilled << form.Grid->Cells(0, row) + QLatin1Char('=') + form.Grid->Cells(1, row);
        form.Grid->setCurrentIndex(form.Grid->model()->index(2, 1));
        form.Grid->model()->setData(form.Grid->currentIndex(), QStringLiteral("@date(3,24,2004)"));
        form.btnRun->click();
        return form.result();
    });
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
        form.Grid->SetCellText(1, 1, QStringLiteral("7"));
        form.btnCancel->click();
        return form.result() == 0 ? mrCancel : form.result();
    });
    QString statement = QStringLiteral("SELECT #a#");
    EXPECT_FALSE(PrepareSqlForExecution(statement, false, {}, &AskQueryParameterValues));
    EXPECT_EQ(statement, QStringLiteral("SELECT #a#"));
}

TEST_F(QueryParamsDialogTest, EnterInTheGridRuns)
{
    const std::unique_ptr<TfrmQueryParamsDialog> form = CreateForm<TfrmQueryParamsDialog>();
    form->FillGrid({{QStringLiteral("a"), std::nullopt}, {QStringLiteral("b"), QStringLiteral("2")}});
    EXPECT_EQ(form->Grid->RowCount(), 3);
    form->show();
    QApplication::processEvents();
    auto *editor = form->Grid->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("typed"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    EXPECT_EQ(form->result(), mrOk);
    std::vector<TQueryParamValue> names{{QStringLiteral("a"), std::nullopt}, {QStringLiteral("b"), std::nullopt}};
    form->ReadValues(names);
    EXPECT_EQ(names[0].Value, QStringLiteral("typed"));
    EXPECT_EQ(names[1].Value, QStringLiteral("2"));
}

} // namespace
