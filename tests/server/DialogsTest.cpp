/*
 * Drives the password prompt and the wait dialog as real widgets, without a server. The prompt
 * tests either answer the modal request from a responder, which fills in the boxes and returns the
 * result, or show the form directly to measure its layout. The wait dialog tests share an atomic
 * flag with the dialog: while it is false the dialog can't be dismissed, and once it is true the
 * dialog may go. The flag is declared before the dialog, so it outlives it.
 */
#include "FormPVXPassword.h"
#include "FormPVXPleaseWaitDialog.h"
#include "QvTestMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Blanks around an entry may belong to a password, so both come back exactly as typed. The user
// name box is masked as well, and the false argument disables it together with its label.
TEST(PVXPasswordPromptTest, ReturnsTheEntriesUntrimmedOnOk)
{
    QString shown;
    bool userNameEnabled = true;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        // A cast to a reference throws std::bad_cast for any other dialog, so a wrong box can't
        // pass unnoticed.
        auto &form = dynamic_cast<TfrmPVXPassword &>(*request.Dialog);
        shown = form.lblMessage->toPlainText();
        userNameEnabled = form.edUserName->isEnabled() && form.lblUserName->isEnabled();
        EXPECT_EQ(form.edUserName->text(), QStringLiteral("bob"));
        EXPECT_EQ(form.edUserName->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Prompt For Password"));
        form.edUserName->setText(QStringLiteral(" amy "));
        form.edPassword->setText(QStringLiteral(" secret "));
        return mrOk;
    });
    QString userName = QStringLiteral("bob");
    QString password;
    // The message holds a backslash and an n as two characters, and the prompt turns each pair
    // into a line break. Two in a row keep their blank line.
    EXPECT_TRUE(PromptForPVXPassword(userName, password, nullptr, false, QStringLiteral("First\\n\\nThird")));
    EXPECT_EQ(userName, QStringLiteral(" amy "));
    EXPECT_EQ(password, QStringLiteral(" secret "));
    EXPECT_FALSE(userNameEnabled);
    EXPECT_EQ(shown, QStringLiteral("First\n\nThird"));
}

TEST(PVXPasswordPromptTest, CancelKeepsTheValuesAndAnEmptyMessageAsksForThePassword)
{
    QString shown;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown = request.Text;
        // Text is typed before the cancel, so the checks below show that it is thrown away and not
        // copied out.
        request.Dialog->findChild<QLineEdit *>(QStringLiteral("edPassword"))->setText(QStringLiteral("typed"));
        return mrCancel;
    });
    QString userName = QStringLiteral("bob");
    QString password = QStringLiteral("old");
    EXPECT_FALSE(PromptForPVXPassword(userName, password, nullptr, true, QString()));
    EXPECT_EQ(userName, QStringLiteral("bob"));
    EXPECT_EQ(password, QStringLiteral("old"));
    EXPECT_EQ(shown, QStringLiteral("Please enter your password."));
}

TEST(PVXPasswordPromptTest, MessageLinesGrowTheFormAndFocusFollowsTheUserNameBox)
{
    int heights[2] = {};
    for (int lines : {1, 3}) {
        const std::unique_ptr<TfrmPVXPassword> form = CreateForm<TfrmPVXPassword>();
        form->SetMessage(lines == 1 ? QStringLiteral("One") : QStringLiteral("One\\nTwo\\nThree"));
        form->SetUserNameEnabled(lines == 1);
        form->show();
        // Layout and focus settle in the event loop, so the heights are valid only after this
        // call.
        QApplication::processEvents();
        heights[lines == 1 ? 0 : 1] = form->height();
        // The message panel is exactly as tall as its lines: three lines take three label heights.
        EXPECT_EQ(form->pnlMessageAlign->height(), lines * form->lblPassword->height());
        EXPECT_GT(form->btnOK->y(), form->edPassword->mapTo(form.get(), QPoint()).y());
        // A disabled box can't take the focus, so it moves on to the password.
        QWidget *expected = lines == 1 ? form->edUserName : form->edPassword;
        EXPECT_TRUE(form->focusWidget() == expected) << lines;
    }
    // Three lines are two more than one, at 16 pixels each, so the form must grow by 32.
    EXPECT_EQ(heights[1] - heights[0], 2 * 16);
}

TEST(PVXWaitDialogTest, IgnoresEscapeAndCloseUntilThePostEnds)
{
    std::atomic<bool> done{false};
    const std::unique_ptr<TfrmPVXPleaseWaitDialog> dialog = CreateForm<TfrmPVXPleaseWaitDialog>(done);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Contacting PVX Server ..."));
    dialog->show();
    EXPECT_TRUE(dialog->Timerflash->isActive());
    // Escape ends in reject and the window's close button in close, so both ways out are tried
    // while the flag is false.
    dialog->reject();
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    done = true;
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Timerflash->isActive());
}

// A post that ends while the wait dialog is up (a connection refused after
// the first wait) closes the dialog at once: before its message has blinked
// even once, not at the blink a second later.
TEST(PVXWaitDialogTest, ClosesAsSoonAsThePostEnds)
{
    std::atomic<bool> done{false};
    const std::unique_ptr<TfrmPVXPleaseWaitDialog> dialog = CreateForm<TfrmPVXPleaseWaitDialog>(done);
    // An empty answer gives no result for the dialog, so it runs its own event loop, which the
    // timer below needs.
    const test::TScopedResponder runs([](const TModalRequest &) { return std::optional<int>(); });
    // A zero timer fires once that loop runs, so the flag changes while the dialog is already up.
    QTimer::singleShot(0, dialog.get(), [&done] { done = true; });
    EXPECT_EQ(ExecModal(*dialog), mrCancel);
    EXPECT_FALSE(dialog->lblMessage->isHidden()) << "the message blinked before the dialog closed";
    EXPECT_FALSE(dialog->timerPostDone->isActive());
}

} // namespace
