// A text field's expression written in the expression builder and a report
// function added in the function editor, with the real program driven by
// keys and clicks: what the report holds at once, what its undo list
// records, and what a second start finds in the saved file.

#include "FormFunctionEditor.h"
#include "FormSearch.h"
#include "ProgramRunTest.h"
#include "u_BetterWideComboBox.h"
#include "u_EditorCompletion.h"
#include "u_EditorControlHooks.h"
#include "u_ExpBuilder.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_Scintilla.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

using namespace qv;
using namespace qv::test;

namespace {

using ExpressionRoadTest = TProgramRunTest;

// A bound on every wait for the program to catch up.
constexpr int kWaitMs = 5000;

QString FieldExpression(const char *name)
{
    const auto *field = dynamic_cast<TReportComponent *>(ActiveReport()->FindComponent(QLatin1String(name)));
    const TXMLElement *expression =
        field ? FindElementByName(QStringLiteral("textFieldExpression"), field->Element()) : nullptr;
    return expression ? expression->Text : QStringLiteral("(none)");
}

// The report's functions as "name: line|line".
QStringList ReportFunctions()
{
    QStringList functions;
    const TQVReport &report = *ActiveReport();
    for (int i = 0; i < report.UserFunctionCount(); ++i)
        functions << report.UserFunctionName(i) + QStringLiteral(": ") +
                         report.GetUserFunction(i).join(QLatin1Char('|'));
    return functions;
}

// Gives the window the focus and waits until it has it.
bool Activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window, kWaitMs);
}

// The inserted texts the completion list shows.
QStringList CompletionRows(TCompletionList &list)
{
    QStringList rows;
    const auto &model = static_cast<const TCompletionListModel &>(*list.model());
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.Item(row).Insert;
    return rows;
}

} // namespace

TEST_F(ExpressionRoadTest, AnExpressionBuiltAndAFunctionAddedAreWhatTheSavedFileHolds)
{
    const QString file = Folder + QStringLiteral("/expression.qvr");
    ASSERT_NO_FATAL_FAILURE(CopyAsReportFile(FixturesFolder() + QStringLiteral("/reports/lists.qvr"), file));
    const QString expression = QStringLiteral("DateFormat(query.amount, \"mmm\")");

    QStringList met;
    QStringList listed;
    QString found;
    QString built;
    QStringList undoGroups;
    QStringList functionsAfterOk;
    TRun first;
    first.Answer = [&](const TModalRequest &request) -> int {
        // Ctrl+F in the builder: the word to find.
        if (auto *search = qobject_cast<TfrmSearch *>(request.Dialog)) {
            met << QStringLiteral("find");
            search->cbFindText->setEditText(QStringLiteral("mmm"));
            return mrOk;
        }
        if (auto *builder = dynamic_cast<TfrmExpBuilder *>(request.Dialog)) {
            met << QStringLiteral("builder");
            if (!Activate(*builder))
                return mrCancel;
            QsciScintilla *editor = builder->memoExpression;
            // The opening expression is selected: typing replaces it.
            QTest::keyClicks(editor, QStringLiteral("query."));
            TCompletionList &list = EditorHooks()->Completion().List();
            if (!QTest::qWaitFor([&list] { return list.isVisible(); }, kWaitMs))
                return mrCancel;
            listed = CompletionRows(list);
            QTest::keyClick(editor, Qt::Key_Down);
            QTest::keyClick(editor, Qt::Key_Return);
            // The quick format wraps the whole text, as nothing is selected.
            builder->QuickFormatBox->setCurrentIndex(
                builder->QuickFormatBox->findText(QStringLiteral("Mar\tDateFormat(\"mmm\")")));
            Click(builder->btnApply);
            QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
            found = editor->selectedText();
            Click(builder->btnInsert);
            return builder->result();
        }
        if (auto *functions = dynamic_cast<TfrmFunctionEditor *>(request.Dialog)) {
            met << QStringLiteral("functions");
            if (!Activate(*functions))
                return mrCancel;
            Click(functions->btnAddFunction);
            QTest::keyClick(functions->edFunctionName, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(functions->edFunctionName, QStringLiteral("f"));
            QsciScintilla *body = functions->seFunction;
            body->setFocus();
            body->selectAll();
            QTest::keyClicks(body, QStringLiteral("<qvset total = 1>"));
            QTest::keyClick(body, Qt::Key_Return);
            QTest::keyClicks(body, QStringLiteral("<qvreturn total>"));
            Click(functions->btnOK);
            return functions->result();
        }
        met << request.Text;
        return mrCancel;
    };
    first.Steps = {[](TfrmQVReportBuilder &) {
                       auto *field =
                           dynamic_cast<TReportComponent *>(ActiveReport()->FindComponent(QStringLiteral("Name")));
                       ASSERT_NE(field, nullptr);
                       QTest::mouseClick(field, Qt::LeftButton);
                   },
                   [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier); },
                   [&built, &undoGroups](TfrmQVReportBuilder &w) {
                       built = FieldExpression("Name");
                       for (const QString &group : ActiveReport()->UndoList())
                           undoGroups << UndoGroupMessage(group);
                       ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miReport")),
                                     w.Action(QStringLiteral("acReportFunctions")));
                   },
                   [&functionsAfterOk](TfrmQVReportBuilder &w) {
                       functionsAfterOk = ReportFunctions();
                       Keys(w, Qt::Key_S, Qt::ControlModifier);
                   },
                   Exit};
    EXPECT_EQ(Start({file}, first), 0);
    EXPECT_EQ(met, (QStringList{"builder", "find", "functions"}));
    // "query." lists the report's fields first, then the query's own members.
    EXPECT_EQ(listed, (QStringList{"name", "amount", "CurrentRow", "ColumnList", "RecordCount", "ExecutionTime"}));
    EXPECT_EQ(found, QStringLiteral("mmm"));
    EXPECT_EQ(built, expression);
    EXPECT_EQ(undoGroups, QStringList{QStringLiteral("Modify Text")});
    ASSERT_FALSE(functionsAfterOk.isEmpty());
    EXPECT_EQ(functionsAfterOk.constLast(), QStringLiteral("f: <qvset total = 1>|<qvreturn total>"));

    // Opened again: the field's expression and the function are in the file.
    QString reopenedExpression;
    QStringList reopenedFunctions;
    TRun second;
    second.Steps = {[&](TfrmQVReportBuilder &) {
                        reopenedExpression = FieldExpression("Name");
                        reopenedFunctions = ReportFunctions();
                    },
                    Exit};
    EXPECT_EQ(Start({file}, second), 0);
    EXPECT_TRUE(second.Shown.isEmpty()) << second.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reopenedExpression, expression);
    EXPECT_EQ(reopenedFunctions, functionsAfterOk);
}
