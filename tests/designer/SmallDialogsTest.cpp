/*
 * Runs the text editor, the date format chooser and the item chooser as modal dialogs with nobody
 * at the screen. A scoped responder, set up before the dialog opens, receives the modal request,
 * finds the expected form by its type, reads or works its controls and returns the modal result.
 * What it saw leaves through captured locals, which are checked once the dialog function has
 * returned. For double clicks the responder returns no result, so the dialog really runs and
 * timers work it. Position and layout of the text editor are checked on forms that are never run
 * modally.
 */
#include "FormQVItemChooser.h"
#include "FormQuickDateFormat.h"
#include "FormTextEdit.h"

#include "DazurButton.h"
#include "QvTestMain.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SmallDialogsTest, TheTextEditorKeepsTabsAndTheTextsLineBreaks)
{
    struct Case
    {
        const char *Text;
        int Answer;
        const char *Typed; // typed at the end, "\n" as Enter and "\t" as Tab
        bool Result;
        const char *After;
    };
    // Enter takes over the line break the text already uses: "\td\ne" typed after "a\tb\r\nc"
    // comes back as "a\tb\r\nc\td\r\ne". A text without a break, such as "one", gets "\n". In the
    // cancelled row the typed "x" is lost.
    const Case cases[] = {
        {"a\tb\r\nc", mrCancel, "x", false, "a\tb\r\nc"},
        {"a\tb\r\nc", mrOk, "", true, "a\tb\r\nc"},
        {"a\tb\r\nc", mrOk, "\td\ne", true, "a\tb\r\nc\td\r\ne"},
        {"x\ry", mrOk, "\nz", true, "x\ry\rz"},
        {"x\ny", mrOk, "\nz", true, "x\ny\nz"},
        {"one", mrOk, "\ntwo", true, "one\ntwo"},
    };
    for (const Case &c : cases) {
        QString shown;
        QString selected;
        test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *form = dynamic_cast<TfrmTextEdit *>(request.Dialog);
            // A dialog of another kind is cancelled, so the test fails on its checks instead of
            // hanging.
            if (!form)
                return mrCancel;
            QPlainTextEdit &memo = *form->memoExpression;
            shown = memo.toPlainText();
            selected = memo.textCursor().selectedText();
            // The whole text is selected when the dialog opens, and the first key would replace
            // it. Moving to the end drops the selection.
            memo.moveCursor(QTextCursor::End);
            // Sent as key events rather than set as text, so the test also sees that Tab puts a
            // tab into the memo instead of moving the focus.
            for (const QChar ch : QString::fromUtf8(c.Typed)) {
                if (ch == QLatin1Char('\n'))
                    QTest::keyClick(&memo, Qt::Key_Return);
                else if (ch == QLatin1Char('\t'))
                    QTest::keyClick(&memo, Qt::Key_Tab);
                else
                    QTest::keyClicks(&memo, QString(ch));
            }
            return c.Answer;
        });
        QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(EditTextDialog(text), c.Result) << c.Text;
        EXPECT_EQ(text, QString::fromUtf8(c.After)) << c.Text;
        // The memo shows the whole text selected, with plain line breaks.
        QString plain = QString::fromUtf8(c.Text);
        // "\r\n" has to go first: with "\r" replaced before it, one break would turn into two.
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        EXPECT_EQ(shown, plain);
        // QTextCursor::selectedText gives paragraph breaks as U+2029, not as "\n".
        EXPECT_EQ(selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n')), plain);
    }
}

TEST(SmallDialogsTest, TheTextEditorComesBackWhereItWasClosed)
{
    {
        // This form must be gone before the next one is made, which can then know the position
        // only from what the first left behind.
        const std::unique_ptr<TfrmTextEdit> form = CreateForm<TfrmTextEdit>();
        form->move(123, 77);
    }
    const std::unique_ptr<TfrmTextEdit> form = CreateForm<TfrmTextEdit>();
    EXPECT_EQ(form->geometry().topLeft(), QPoint(123, 77));
    // Buttons 8 pixels under the memo, right-aligned to it, OK on the left.
    const QRect memo = form->memoExpression->geometry();
    EXPECT_EQ(memo.topLeft(), QPoint(8, 8));
    EXPECT_EQ(form->btnCancel->geometry().right(), memo.right());
    // QRect's right() and bottom() name the last pixel inside: x 8 with width 100 gives 107.
    // Adding 1 gives the first pixel outside, and the number after it is the gap, here 5 between
    // the buttons.
    EXPECT_EQ(form->btnInsert->geometry().right() + 1 + 5, form->btnCancel->x());
    EXPECT_EQ(form->btnInsert->y(), memo.bottom() + 1 + 8);
    EXPECT_EQ(form->height(), form->btnCancel->geometry().bottom() + 1 + 8);
    EXPECT_EQ(form->width(), memo.right() + 1 + 8);
}

TEST(SmallDialogsTest, TheDateChooserPreselectsTheSampleAndOffersOkOnlyWithARow)
{
    struct Case
    {
        const char *Sample;
        int Answer;
        const char *Selected; // the selected row's expression, empty for none
        bool Result;
        const char *SampleAfter;
        const char *ExpressionAfter;
    };
    // "xyz" matches no row, so even the answer OK gives false. There and after Cancel, sample and
    // expression keep what they held before the call.
    const Case cases[] = {
        {"Wed", mrOk, "DateFormat(\"ddd\")", true, "Wed", "DateFormat(\"ddd\")"},
        {"23:59:08", mrOk, "TimeFormat(\"HH:mm:ss\")", true, "23:59:08", "TimeFormat(\"HH:mm:ss\")"},
        {"Wed", mrCancel, "DateFormat(\"ddd\")", false, "Wed", "before"},
        {"xyz", mrOk, "", false, "xyz", "before"},
    };
    for (const Case &c : cases) {
        QString selected;
        bool okEnabled = false;
        int rows = 0;
        QString caption;
        QString prompt;
        test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *form = dynamic_cast<TfrmQuickDateFormat *>(request.Dialog);
            if (!form)
                return mrCancel;
            rows = form->lbItems->count();
            caption = form->windowTitle();
            prompt = form->lblPrompt->text();
            const QList<QListWidgetItem *> items = form->lbItems->selectedItems();
            // What follows the first tab of a row's text is its expression.
            selected = items.isEmpty() ? QString() : items.first()->text().section(QLatin1Char('\t'), 1);
            okEnabled = form->btnOK->isEnabled();
            // The answer is given whether or not btnOK is enabled, so with no row selected
            // ChooseDateFormat itself has to refuse it.
            return c.Answer;
        });
        QString sample = QString::fromUtf8(c.Sample);
        QString expression = QStringLiteral("before");
        EXPECT_EQ(ChooseDateFormat(sample, expression), c.Result) << c.Sample;
        EXPECT_EQ(rows, 16);
        EXPECT_EQ(caption, QStringLiteral("Date/Time Format"));
        EXPECT_EQ(prompt, QStringLiteral("Select a date format:"));
        EXPECT_EQ(selected, QString::fromUtf8(c.Selected)) << c.Sample;
        EXPECT_EQ(okEnabled, !selected.isEmpty()) << c.Sample;
        EXPECT_EQ(sample, QString::fromUtf8(c.SampleAfter));
        EXPECT_EQ(expression, QString::fromUtf8(c.ExpressionAfter));
    }
}

// Lets the dialog run and double-clicks its row `row` once it is up; a
// dialog still open after five seconds is cancelled so the test fails
// instead of waiting.
test::TScopedResponder DoubleClickRow(int row)
{
    return test::TScopedResponder([row](const TModalRequest &request) -> std::optional<int> {
        auto *form = dynamic_cast<TfrmQVItemChooser *>(request.Dialog);
        if (!form)
            return mrCancel;
        // Fires when the dialog's event loop runs, after this responder has returned. With the
        // form as context the call is dropped if the form is destroyed first.
        QTimer::singleShot(0, form, [form, row] {
            QListWidget &list = *form->lbItems;
            if (!QTest::qWaitForWindowExposed(form))
                return;
            // The rectangle is in the viewport's coordinates, and the viewport is what receives
            // the mouse events, so both clicks go there and not to the list.
            const QPoint at = list.visualItemRect(list.item(row)).center();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        });
        QTimer::singleShot(5000, form, [form] { form->done(mrCancel); });
        return std::nullopt;
    });
}

TEST(SmallDialogsTest, ADoubleClickClosesAChooserWithOk)
{
    {
        // This block also ends the first responder before the second is set up.
        const std::unique_ptr<TfrmQVItemChooser> form = CreateForm<TfrmQVItemChooser>();
        form->lbItems->addItems({QStringLiteral("first"), QStringLiteral("second")});
        const test::TScopedResponder responder = DoubleClickRow(1);
        EXPECT_FALSE(form->Chosen);
        EXPECT_EQ(ExecModal(*form), mrOk);
        EXPECT_TRUE(form->Chosen);
        EXPECT_EQ(form->lbItems->currentRow(), 1);
    }
    // The date chooser takes the double-clicked row, not the preselected one.
    const test::TScopedResponder responder = DoubleClickRow(1);
    // "Wed" preselects the "ddd" row, so "March" and "mmmm" can come only from the row clicked.
    QString sample = QStringLiteral("Wed");
    QString expression;
    EXPECT_TRUE(ChooseDateFormat(sample, expression));
    EXPECT_EQ(sample, QStringLiteral("March"));
    EXPECT_EQ(expression, QStringLiteral("DateFormat(\"mmmm\")"));
}

} // namespace
} // namespace qv
