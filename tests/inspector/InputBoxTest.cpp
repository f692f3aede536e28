/*
 * Tests a modal text prompt by answering it from a scripted responder instead of a user. A small
 * runner records what the box showed, types a text and returns the chosen answer, and the tests
 * then compare the record, the result and the caller's value. The last test also swaps the
 * application's help and exception handlers, which are shared state and have to be put back
 * afterwards.
 */
#include "FormInputBox.h"

#include "DazurButton.h"
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_Exception.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace qv {
namespace {

// Types `typed` into the prompt's edit and answers with `answer`; keeps what
// the box showed.
struct TInputBoxRun
{
    QString Typed;
    int Answer = mrOk;
    QString Title;
    QString Prompt;
    QString Shown;
    bool HelpShown = false;
    int HelpTopic = 0;

    bool Run(int helpContext, QString &value)
    {
        // The responder lasts until Run returns and fills the fields while the box is open, so
        // they are meaningful only after Run.
        test::TScopedResponder responder([this](const TModalRequest &request) -> std::optional<int> {
            auto *form = dynamic_cast<TfrmInputBox *>(request.Dialog);
            if (!form)
                return mrCancel;
            Title = form->windowTitle();
            Prompt = form->lblPrompt->text();
            // Read before setText below, otherwise this would hold the typed text instead of the
            // opening one.
            Shown = form->edText->text();
            // isVisibleTo asks whether the button would show along with the form, so the answer
            // does not depend on the form being on screen.
            HelpShown = form->btnHelp->isVisibleTo(form);
            HelpTopic = form->HelpTopic();
            EXPECT_TRUE(form->btnOK->isVisibleTo(form));
            EXPECT_TRUE(form->btnCancel->isVisibleTo(form));
            form->edText->setText(Typed);
            return Answer;
        });
        return ShowInputBox(QStringLiteral("Preview URL"), QStringLiteral("Enter the address:"),
                            QStringLiteral("http://start"), helpContext, value);
    }
};

TEST(InputBoxTest, OkReturnsTheTextAndCancelKeepsTheValue)
{
    struct Case
    {
        int Answer;
        bool Result;
        const char *Value;
    };
    const Case cases[] = {
        {mrOk, true, "http://typed"},
        {mrCancel, false, "before"},
    };
    for (const Case &c : cases) {
        TInputBoxRun run;
        run.Typed = QStringLiteral("http://typed");
        run.Answer = c.Answer;
        QString value = QStringLiteral("before");
        EXPECT_EQ(run.Run(7, value), c.Result);
        EXPECT_EQ(value, QLatin1String(c.Value));
        EXPECT_EQ(run.Title, QStringLiteral("Preview URL"));
        EXPECT_EQ(run.Prompt, QStringLiteral("Enter the address:"));
        EXPECT_EQ(run.Shown, QStringLiteral("http://start"));
    }
}

TEST(InputBoxTest, HelpFollowsTheContext)
{
    struct Case
    {
        int Context;
        bool HelpShown;
    };
    // Zero is the boundary: it still counts as a help topic, and only the negative context hides
    // the button.
    for (const Case &c : {Case{-1, false}, Case{0, true}, Case{19, true}}) {
        TInputBoxRun run;
        QString value;
        run.Run(c.Context, value);
        EXPECT_EQ(run.HelpShown, c.HelpShown) << c.Context;
        if (c.HelpShown) {
            EXPECT_EQ(run.HelpTopic, c.Context);
        }
    }
}

TEST(InputBoxTest, AFailingHelpIsReportedAsTheBoxsAndTheBoxGoesOn)
{
    QList<QObject *> senders;
    QStringList messages;
    // The captures install both handlers as the guard is created and keep the previous ones, which
    // its lambda puts back when the test ends, even after an early exit. The two lists are
    // declared first so that they outlive the handler that refers to them.
    const auto restore = qScopeGuard(
        [previousHelp =
             TApplication::SetHelpContextHandler([](int) { throw Exception(QStringLiteral("No help here")); }),
         previous = SetExceptionHandler([&senders, &messages](QObject *sender, const std::exception &error) {
             senders << sender;
             messages << ExceptionMessage(error);
         })] {
            TApplication::SetHelpContextHandler(previousHelp);
            SetExceptionHandler(previous);
        });
    QObject *box = nullptr;
    test::TScopedResponder responder([&box](const TModalRequest &request) -> std::optional<int> {
        auto *form = dynamic_cast<TfrmInputBox *>(request.Dialog);
        if (!form)
            return mrCancel;
        box = form;
        // The help handler throws during this click. The error must go to the exception handler
        // and not out of click(), and the box must still accept text and OK afterwards.
        EXPECT_NO_THROW(form->btnHelp->click());
        form->edText->setText(QStringLiteral("http://typed"));
        return mrOk;
    });
    QString value;
    EXPECT_TRUE(
        ShowInputBox(QStringLiteral("Preview URL"), QStringLiteral("Enter the address:"), QString(), 19, value));
    EXPECT_EQ(value, QStringLiteral("http://typed"));
    EXPECT_EQ(messages, QStringList(QStringLiteral("No help here")));
    // The box is compared by address only, since the dialog has already returned by now.
    EXPECT_EQ(senders, QList<QObject *>({box}));
}

} // namespace
} // namespace qv
