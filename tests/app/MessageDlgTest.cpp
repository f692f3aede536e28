/*
 * Checks the message box from the user's side: what it shows, which result a click, a key or the
 * close box gives, and what is logged. A TScopedResponder sees each box before it runs; returning
 * a result answers in its place, while returning nothing lets the real box open. The tests
 * therefore queue their input with a zero timer, which fires once the box's own event loop is
 * running. MessageDlg blocks until then and returns the result that the tests compare.
 */
#include "OKDialog.h"
#include "QvTestMain.h"
#include "u_Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using qv::test::TScopedResponder;

namespace {

// A copy of what the box showed, taken while it exists, so that a test can look at it after
// MessageDlg has returned.
struct TShownBox
{
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};

// Shows one box, answered by clicking the button with that result; gives
// what the box showed and the result.
int ShowAndClick(TMsgDlgType type, TMsgDlgButtons buttons, int click, TShownBox &shown,
                 const QString &caption = QString())
{
    // Anything but a QMessageBox is answered with mrNone, which makes the caller's comparison of
    // results fail instead of opening a window that nobody closes.
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto *box = qobject_cast<QMessageBox *>(request.Dialog);
        if (!box)
            return mrNone;
        shown = {request.Title, request.Text, box->icon(), request.Buttons};
        // Buttons are found by the result stored on them, not by caption. The click waits in the
        // queue because the box is not running yet, so `click` has to be the result of a button in
        // the box; otherwise nothing closes it.
        for (QAbstractButton *button : box->buttons())
            if (button->property(kModalResultProperty).toInt() == click)
                QTimer::singleShot(0, button, &QAbstractButton::click);
        return std::nullopt;
    });
    // The text mixes CR LF with lone CRs, so the callers can check that each becomes one LF and
    // the blank line survives.
    return MessageDlg(QStringLiteral("Line one\r\nLine two\r\rAfter a blank line"), type, buttons, caption);
}

} // namespace

TEST(MessageDlg, EachKindShowsItsIconAndCaption)
{
    const struct
    {
        TMsgDlgType Type;
        QMessageBox::Icon Icon;
        const char *Title;
    } cases[] = {
        {mtWarning, QMessageBox::Warning, "Warning"},
        {mtError, QMessageBox::Critical, "Error"},
        {mtInformation, QMessageBox::Information, "Information"},
        {mtConfirmation, QMessageBox::Question, "Confirm"},
        {mtCustom, QMessageBox::NoIcon, "Quavindrel 10 Report Builder"},
    };
    for (const auto &c : cases) {
        TShownBox shown;
        EXPECT_EQ(ShowAndClick(c.Type, {mbOK}, mrOk, shown), mrOk) << c.Title;
        EXPECT_EQ(shown.Icon, c.Icon) << c.Title;
        EXPECT_EQ(shown.Title.toStdString(), c.Title);
        EXPECT_EQ(shown.Text, QStringLiteral("Line one\nLine two\n\nAfter a blank line"));
    }
    // A caption given by the caller replaces the one that belongs to the type.
    TShownBox shown;
    ShowAndClick(mtError, {mbOK}, mrOk, shown, QStringLiteral("Own caption"));
    EXPECT_EQ(shown.Title, QStringLiteral("Own caption"));
}

TEST(MessageDlg, EachButtonSetShowsItsButtonsInOrderAndGivesTheClickedResult)
{
    // The order shown is fixed and does not follow the order of the list: No, Cancel, Yes comes
    // out as Yes, No, Cancel. An empty set and one with just Help both show a single OK, so the
    // box can be closed.
    const struct
    {
        TMsgDlgButtons Buttons;
        const char *Shown;
        int Click;
    } cases[] = {
        {{mbOK}, "&OK", mrOk},
        {{mbYes, mbNo}, "&Yes|&No", mrNo},
        {{mbNo, mbCancel, mbYes}, "&Yes|&No|&Cancel", mrYes},
        {{mbOK, mbCancel}, "&OK|&Cancel", mrCancel},
        {{mbAbort, mbRetry, mbIgnore}, "&Abort|&Retry|&Ignore", mrRetry},
        {{mbYes, mbNo, mbAll, mbNoToAll, mbYesToAll}, "&Yes|&No|A&ll|N&o To All|Yes To &All", mrNoToAll},
        {{mbYesToAll}, "Yes To &All", mrYesToAll},
        {{}, "&OK", mrOk},
        {{mbHelp}, "&OK", mrOk},
    };
    for (const auto &c : cases) {
        TShownBox shown;
        EXPECT_EQ(ShowAndClick(mtConfirmation, c.Buttons, c.Click, shown), c.Click) << c.Shown;
        EXPECT_EQ(shown.Buttons.join(QLatin1Char('|')).toStdString(), c.Shown);
    }
}

TEST(MessageDlg, EscapeAndTheCloseBoxGiveCancelOrTheOnlyButtonsResult)
{
    // Escape and the close box give mrCancel even where the set has no Cancel button. A box with
    // one button gives that button's result instead, as there is nothing else to choose.
    const struct
    {
        TMsgDlgButtons Buttons;
        int Result;
    } cases[] = {
        {{mbYes, mbNo, mbCancel}, mrCancel},
        {{mbYes, mbNo}, mrCancel},
        {{mbOK, mbCancel}, mrCancel},
        {{mbOK}, mrOk},
        {{mbYes}, mrYes},
        {{mbAbort, mbRetry, mbIgnore}, mrCancel},
    };
    const struct
    {
        const char *Name;
        std::function<void(QDialog &)> Act;
    } ways[] = {
        {"Escape",
         [](QDialog &box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&box, &escape);
         }},
        {"close box", [](QDialog &box) { box.close(); }},
    };
    for (const auto &way : ways) {
        for (const auto &c : cases) {
            // Tells the forced close below from a real answer, whatever result MessageDlg makes of
            // the 0 passed to done().
            bool stayedOpen = false;
            TScopedResponder responder([&way, &stayedOpen](const TModalRequest &request) -> std::optional<int> {
                QDialog &box = *request.Dialog;
                // Having the box as context object drops a pending timer when the box is
                // destroyed, so the ten-second one cannot touch a box that closed in time.
                QTimer::singleShot(0, &box, [&box, &way] { way.Act(box); });
                // A box that stays open would hang the test: close it late.
                QTimer::singleShot(10000, &box, [&box, &stayedOpen] {
                    stayedOpen = true;
                    box.done(0);
                });
                return std::nullopt;
            });
            EXPECT_EQ(MessageDlg(QStringLiteral("Go on?"), mtConfirmation, c.Buttons), c.Result) << way.Name;
            // Checked apart from the result, since a box that ignored the key and was closed late
            // could still give the expected value.
            EXPECT_FALSE(stayedOpen) << way.Name;
        }
    }
}

TEST(MessageDlg, EnterGivesTheDefaultButtonTheCallerChoseElseOkElseTheFirst)
{
    // Without a chosen default, OK is taken if the set has it, else the first button: Yes for Yes
    // and No. A chosen default such as No overrides that.
    const struct
    {
        TMsgDlgButtons Buttons;
        std::optional<TMsgDlgBtn> Default;
        int Result;
    } cases[] = {
        {{mbYes, mbNo}, std::nullopt, mrYes},
        {{mbYes, mbNo}, mbNo, mrNo},
        {{mbOK, mbCancel}, std::nullopt, mrOk},
        {{mbOK, mbCancel}, mbCancel, mrCancel},
        {{mbYes, mbNo, mbCancel}, mbCancel, mrCancel},
        // A default the set does not hold leaves the usual one.
        {{mbYes, mbNo}, mbCancel, mrYes},
    };
    for (const auto &c : cases) {
        TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
            QDialog &box = *request.Dialog;
            QTimer::singleShot(0, &box, [&box] {
                // The key goes to the box itself and not to a button, so the result depends on
                // which button is the default.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(&box, &enter);
            });
            // Ends a box that did not react to the key, so that the test fails instead of hanging.
            QTimer::singleShot(10000, &box, [&box] { box.done(0); });
            return std::nullopt;
        });
        EXPECT_EQ(MessageDlg(QStringLiteral("Replace it?"), mtConfirmation, c.Buttons, QString(), c.Default), c.Result);
    }
}

// A question is answered with the letter of a button alone, as the desktop's
// message boxes are: Y for Yes, N for No.
TEST(MessageDlg, TheLetterOfAButtonAnswersTheBox)
{
    // The letters are those after the "&" in the captions. In the set of five they are Y, N, L, O
    // and A, so "N&o To All" answers to O and "Yes To &All" to A, and no two buttons share a
    // letter.
    const struct
    {
        TMsgDlgButtons Buttons;
        Qt::Key Key;
        int Result;
    } cases[] = {
        {{mbYes, mbNo}, Qt::Key_Y, mrYes},
        {{mbYes, mbNo}, Qt::Key_N, mrNo},
        {{mbYes, mbNo, mbCancel}, Qt::Key_N, mrNo},
        {{mbYes, mbNo, mbCancel}, Qt::Key_C, mrCancel},
        {{mbOK, mbCancel}, Qt::Key_O, mrOk},
        {{mbAbort, mbRetry, mbIgnore}, Qt::Key_R, mrRetry},
        {{mbYes, mbNo, mbAll, mbNoToAll, mbYesToAll}, Qt::Key_O, mrNoToAll},
        {{mbYes, mbNo, mbAll, mbNoToAll, mbYesToAll}, Qt::Key_A, mrYesToAll},
        {{mbYes, mbNo, mbAll, mbNoToAll, mbYesToAll}, Qt::Key_L, mrAll},
    };
    for (const auto &c : cases) {
        TScopedResponder responder([&c](const TModalRequest &request) -> std::optional<int> {
            QDialog &box = *request.Dialog;
            QTimer::singleShot(0, &box, [&box, &c] {
                // A letter typed without Shift has the upper-case key code but lower-case text,
                // and the event is built the same way.
                QKeyEvent letter(QEvent::KeyPress, c.Key, Qt::NoModifier, QString(QChar(c.Key).toLower()));
                QApplication::sendEvent(&box, &letter);
            });
            QTimer::singleShot(10000, &box, [&box] { box.done(0); });
            return std::nullopt;
        });
        EXPECT_EQ(MessageDlg(QStringLiteral("Save it?"), mtConfirmation, c.Buttons), c.Result) << char(c.Key);
    }
}

TEST(MessageDlg, TheLogLineHasTheShownText)
{
    const QString log = test::TempFolder() + QStringLiteral("/ui.log");
    // The log file is named by an environment variable, which is set just for the call below.
    qputenv("QVRB_UI_LOG", QFile::encodeName(log));
    {
        // The responder answers in place of the box, and the line is written all the same.
        TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        EXPECT_EQ(MessageDlg(QStringLiteral("First\r\rSecond"), mtConfirmation, {mbYes, mbNo}), mrNo);
    }
    // Cleared before the checks, because a failed ASSERT leaves the test and later boxes would go
    // on writing to this log.
    qunsetenv("QVRB_UI_LOG");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The fields are caption, text, buttons and result, divided by tabs. Line breaks in the text
    // are written as "\n" so that one box stays on one line; 7 is mrNo.
    EXPECT_EQ(file.readAll(), QByteArray("Confirm\tFirst\\n\\nSecond\t&Yes|&No\t7\n"));
}
