/*
 * Checks the shared dialogs: the OK box, the Yes/No/Cancel question, the question with a "don't
 * ask again" tick, and the please-wait window. A TScopedResponder receives each modal dialog
 * before it runs; it can inspect it and answer at once, or return nothing so that the dialog opens
 * and queued clicks or keys close it. The tick is remembered in the registry under the question's
 * name, so DontAskTest deletes that key after each test. Sizes and positions are compared as exact
 * pixels, so a change of layout shows up here.
 */
#include "FormGenericDontAskDialog.h"
#include "LanguageFiles.h"
#include "OKDialog.h"
#include "PleaseWaitDialog.h"
#include "QvTestMain.h"
#include "YesNoCancelDialog.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using qv::test::TScopedResponder;

namespace {

// Gives the dialog of a request as its real type. A dialog of another type raises, because the
// responders use the reference straight away and could not handle a null pointer.
template <class TDialog> TDialog &As(const TModalRequest &request)
{
    auto *dialog = dynamic_cast<TDialog *>(request.Dialog);
    if (!dialog)
        throw std::logic_error("unexpected dialog");
    return *dialog;
}

// Written as UTF-8 bytes so that it does not depend on the encoding of the source file. A dialog
// passing its texts through plain ASCII would fail to give it back.
const QString kRussian = QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");

class DontAskTest : public ::testing::Test
{
protected:
    // A stored tick would answer the same question without a dialog in the next test.
    void TearDown() override
    {
        TRegistry registry;
        registry.DeleteKey(DontAskRegistryKey());
    }

    // Writes the flag without a dialog; true means that the question is switched off.
    static void Store(const QString &name, bool value)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(DontAskRegistryKey(), true));
        registry.WriteBool(name, value);
    }

    // Tells "nothing stored" apart from a stored false: a missing key or value gives an empty
    // optional.
    static std::optional<bool> Stored(const QString &name)
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(DontAskRegistryKey()) || !registry.ValueExists(name))
            return std::nullopt;
        return registry.ReadBool(name);
    }

    // Asks with the responder's answer; the box is ticked when `tick`.
    static int Ask(int answer, bool tick, TMsgDlgButtons buttons = {mbOK, mbCancel}, int *shown = nullptr)
    {
        // The counter goes up when the dialog is really presented, so an unchanged count means
        // that the answer came from the registry. `shown` is a pointer, so copying it into the
        // lambda still counts in the caller's variable.
        TScopedResponder responder([=](const TModalRequest &request) -> std::optional<int> {
            As<TfrmGenericDontAskDialog>(request).cbDontAsk->setChecked(tick);
            if (shown)
                ++*shown;
            return answer;
        });
        // 6 is the answer handed back when the question is switched off. It differs from mrOk and
        // mrCancel, so a test can see which way an answer came.
        return ShowDontAskDialog(QStringLiteral("Title"), QStringLiteral("Go on?"), QStringLiteral("Never again"),
                                 QStringLiteral("PreviewSave"), 6, buttons);
    }
};

} // namespace

TEST(OkDialogTest, TheWidthFollowsTheMessagesLengthAndTheHeightItsLines)
{
    const struct
    {
        // The limit lies between 100 and 101 characters: up to 100 the box is 300 wide, from 101
        // on it is 500.
        int length;
        int width;
    } cases[] = {{100, 300}, {101, 500}};
    for (const auto &c : cases) {
        const QString message(c.length, QLatin1Char('x'));
        int width = 0;
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &dialog = As<TfrmOkDialog>(request);
            width = dialog.width();
            // QRect::bottom() is the last pixel row inside, so 1 is added to reach the true edge.
            // A gap of 10 then stands above the button and another below it.
            EXPECT_EQ(dialog.btnOK->y(), dialog.lblMessage->geometry().bottom() + 1 + 10);
            EXPECT_EQ(dialog.btnOK->geometry().bottom() + 1 + 10, dialog.height());
            EXPECT_EQ(dialog.btnOK->x(), (dialog.width() - dialog.btnOK->width()) / 2);
            return mrOk;
        });
        ShowOkDialog(message);
        EXPECT_EQ(width, c.width) << c.length;
    }
}

TEST(OkDialogTest, ALongerMessageMakesATallerBoxAndTextStaysAsGiven)
{
    QString title, text;
    int height = 0;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &dialog = As<TfrmOkDialog>(request);
        title = dialog.windowTitle();
        text = dialog.lblMessage->text();
        height = dialog.height();
        return mrOk;
    });
    ShowOkDialog(kRussian);
    EXPECT_EQ(text, kRussian);
    EXPECT_EQ(title, QStringLiteral("Information"));
    // Kept before the second call, since the same responder overwrites `height` there.
    const int oneLine = height;

    ShowOkDialog(QStringLiteral("one\r\ntwo\r\nthree"), kRussian);
    EXPECT_EQ(title, kRussian);
    EXPECT_GT(height, oneLine);
}

TEST(YesNoCancelTest, EveryWayOfClosingGivesOneOfThreeAnswers)
{
    // The results are written as plain numbers, so the test also fails if the constants behind
    // them change: 6 is Yes, 7 is No and 2 is Cancel.
    const struct
    {
        const char *name;
        std::function<void(TfrmYesNoCancelDialog &)> act;
        int result;
    } cases[] = {
        {"Yes", [](TfrmYesNoCancelDialog &d) { d.btnYes->click(); }, 6},
        {"No", [](TfrmYesNoCancelDialog &d) { d.btnNo->click(); }, 7},
        {"Cancel", [](TfrmYesNoCancelDialog &d) { d.btnCancel->click(); }, 2},
        {"close box", [](TfrmYesNoCancelDialog &d) { d.close(); }, 2},
        {"Escape",
         [](TfrmYesNoCancelDialog &d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         },
         2},
    };
    for (const auto &c : cases) {
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &dialog = As<TfrmYesNoCancelDialog>(request);
            // Queued, because the dialog has not opened when the responder runs. Returning nothing
            // afterwards lets it open and receive the action.
            QTimer::singleShot(0, &dialog, [&dialog, &c] { c.act(dialog); });
            return std::nullopt;
        });
        EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save?"), QStringLiteral("Question")), c.result) << c.name;
    }
}

TEST(YesNoCancelTest, TextsAreShownAsGivenAndOtherAnswersMeanCancel)
{
    QString title, text;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &dialog = As<TfrmYesNoCancelDialog>(request);
        title = dialog.windowTitle();
        text = dialog.lblMessage->text();
        // OK is not one of the three answers, so AskYesNoCancel has to turn it into 2, Cancel.
        return mrOk;
    });
    EXPECT_EQ(AskYesNoCancel(kRussian, kRussian), 2);
    EXPECT_EQ(title, kRussian);
    EXPECT_EQ(text, kRussian);
}

TEST_F(DontAskTest, TheButtonsOfTheSetStandCentredUnderThePanel)
{
    QList<QRect> geometries;
    QStringList captions;
    bool firstIsDefault = false;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &dialog = As<TfrmGenericDontAskDialog>(request);
        EXPECT_EQ(dialog.size(), QSize(370, 109));
        for (TDazurBitBtn *button : dialog.Buttons()) {
            geometries << button->geometry();
            captions << button->text();
        }
        firstIsDefault = dialog.Buttons().first()->isDefault();
        // This also holds in the second round, where the one button is an OK, so buttons are to be
        // reached through Buttons() and not through this member.
        EXPECT_EQ(dialog.btnOK, nullptr);
        return mrNo;
    });
    EXPECT_EQ(ShowDontAskDialog(QStringLiteral("Save"), QStringLiteral("Save first?"), QStringLiteral("Never"),
                                QStringLiteral("PreviewSave"), 6, {mbCancel, mbNo, mbYes}),
              mrNo);
    EXPECT_EQ(captions, QStringList({"&Yes", "&No", "&Cancel"}));
    // Each button takes 75 plus a gap of 10. Three need 255, so the first starts at (370 + 10 -
    // 255) / 2 = 62 and the others follow at 147 and 232. Yes comes first although the set was
    // given the other way round.
    EXPECT_EQ(geometries, QList<QRect>({QRect(62, 75, 75, 25), QRect(147, 75, 75, 25), QRect(232, 75, 75, 25)}));
    EXPECT_TRUE(firstIsDefault);

    // The responder appends, so the captions of the first dialog have to go. An empty set still
    // gets an OK button.
    captions.clear();
    ShowDontAskDialog(QStringLiteral("Save"), QStringLiteral("Save first?"), QStringLiteral("Never"),
                      QStringLiteral("PreviewSave"), 6, {});
    EXPECT_EQ(captions, QStringList({"&OK"}));
}

TEST_F(DontAskTest, ManyButtonsWidenTheDialog)
{
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &dialog = As<TfrmGenericDontAskDialog>(request);
        const int count = int(dialog.Buttons().size());
        EXPECT_EQ(count, 11);
        // Eleven buttons need 11 * 85 + 10 = 945 pixels, more than the usual 370, so the dialog
        // grows until a margin of 10 is left on both sides.
        EXPECT_EQ(dialog.width(), count * 75 + count * 10 + 10);
        EXPECT_EQ(dialog.Buttons().first()->x(), 10);
        EXPECT_EQ(dialog.Buttons().last()->geometry().right() + 1 + 10, dialog.width());
        return mrAll;
    });
    EXPECT_EQ(Ask(mrAll, false,
                  {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp}),
              mrAll);
}

TEST_F(DontAskTest, ButtonCaptionsAreTranslatedHere)
{
    // The keys contain the "&" of the captions; a line for plain "Yes" would be a different text.
    test::WriteLanguageFile(QStringLiteral("German"), "&Yes\t=\t&Ja\nN&o To All\t=\tN&ein, keines\n");
    LoadLanguageFile(QStringLiteral("German"));
    QStringList captions;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        for (TDazurBitBtn *button : As<TfrmGenericDontAskDialog>(request).Buttons())
            captions << button->text();
        return mrYes;
    });
    ShowDontAskDialog(QStringLiteral("Save"), QStringLiteral("Save first?"), QStringLiteral("Never"),
                      QStringLiteral("PreviewSave"), 6, {mbYes, mbNoToAll});
    // The language applies to the whole process and this fixture's TearDown does not reset it, so
    // it is put back here, ahead of the check.
    LoadLanguageFile(QStringLiteral("English"));
    QDir(LanguagesFolder()).removeRecursively();
    EXPECT_EQ(captions, QStringList({"&Ja", "N&ein, keines"}));
}

TEST_F(DontAskTest, ATickStopsTheQuestionUnlessTheAnswerWasCancel)
{
    int shown = 0;
    // Cancel means that the question was not answered, so the tick is not stored even though the
    // box was ticked.
    EXPECT_EQ(Ask(mrCancel, true, {mbOK, mbCancel}, &shown), mrCancel);
    EXPECT_EQ(Stored(QStringLiteral("PreviewSave")), std::nullopt);
    EXPECT_EQ(Ask(mrOk, false, {mbOK, mbCancel}, &shown), mrOk);
    EXPECT_EQ(Stored(QStringLiteral("PreviewSave")), std::nullopt);
    EXPECT_EQ(Ask(mrOk, true, {mbOK, mbCancel}, &shown), mrOk);
    EXPECT_EQ(Stored(QStringLiteral("PreviewSave")), true);
    EXPECT_EQ(shown, 3);

    // Switched off: the default answer, without a dialog.
    EXPECT_EQ(Ask(mrOk, false, {mbOK, mbCancel}, &shown), 6);
    EXPECT_EQ(shown, 3);

    // Switched on again, or unreadable: asked again.
    Store(QStringLiteral("PreviewSave"), false);
    // Answering without a tick leaves the question switched on, so it is asked again.
    EXPECT_EQ(Ask(mrOk, false, {mbOK, mbCancel}, &shown), mrOk);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(DontAskRegistryKey(), true));
    // A text where a boolean belongs cannot be read as "off", so the question is asked and not
    // silently answered with 6.
    registry.WriteString(QStringLiteral("PreviewSave"), QStringLiteral("yes"));
    registry.CloseKey();
    EXPECT_EQ(Ask(mrOk, false, {mbOK, mbCancel}, &shown), mrOk);
    // Three dialogs before the switch-off and two after it; the call answered from the registry
    // did not count.
    EXPECT_EQ(shown, 5);
}

TEST_F(DontAskTest, HelpDoesNotCloseTheDialog)
{
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &dialog = As<TfrmGenericDontAskDialog>(request);
        QTimer::singleShot(0, &dialog, [&dialog] {
            // Help has to leave the dialog open. The mrOk expected below can then come from the
            // second click.
            dialog.Buttons().last()->click(); // Help
            EXPECT_TRUE(dialog.isVisible());
            dialog.Buttons().first()->click(); // OK
        });
        return std::nullopt;
    });
    EXPECT_EQ(ShowDontAskDialog(QStringLiteral("Title"), QStringLiteral("Go on?"), QStringLiteral("Never"),
                                QStringLiteral("PreviewSave"), 6, {mbOK, mbHelp}),
              mrOk);
}

TEST_F(DontAskTest, ALongMessageWidensAndGrowsTheDialogButNotPastTheScreen)
{
    const auto lines = [](int count) {
        QStringList text;
        for (int i = 0; i < count; ++i)
            text << QStringLiteral("Line %1").arg(i);
        return text.join(QStringLiteral("\r\n"));
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One line fits the basic 109 pixels. Three lines add 3 * 17 = 51, and ten lines add 170 and
    // also widen the dialog to 490. For 200 lines the size is left invalid, because the limit
    // depends on the screen the test runs on.
    const struct
    {
        int lines;
        QSize size; // empty: capped at the screen
    } cases[] = {
        {1, QSize(370, 109)},
        {3, QSize(370, 109 + 3 * 17)},
        {10, QSize(490, 109 + 10 * 17)},
        {200, QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &dialog = As<TfrmGenericDontAskDialog>(request);
            // The responder runs before the dialog is on screen. It is shown here so that the
            // layout is final and frameGeometry() can include the window frame, then hidden again
            // before the answer.
            dialog.show();
            if (c.size.isValid()) {
                EXPECT_EQ(dialog.size(), c.size);
            } else {
                EXPECT_LE(dialog.frameGeometry().height(), screen.height());
                EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
                // A range above 0 means that the text cut off by the height limit can still be
                // scrolled to.
                EXPECT_GT(dialog.mmoText->verticalScrollBar()->maximum(), 0);
            }
            // The text widget gives its line breaks as LF, so the CR LF of the message is
            // converted before comparing.
            EXPECT_EQ(dialog.mmoText->toPlainText(),
                      lines(c.lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            // The buttons keep their place under the panel, inside the window.
            const QRect button = dialog.Buttons().first()->geometry();
            EXPECT_EQ(button.top(), dialog.height() - 34);
            // The formula of the button row for a single button: (370 + 10 - 85) / 2 = 147 in the
            // basic width and 207 when the dialog is 490 wide.
            EXPECT_EQ(button.left(), (dialog.width() + 10 - 85) / 2);
            EXPECT_LT(dialog.pnlMemo->geometry().bottom(), dialog.cbDontAsk->y());
            EXPECT_LE(dialog.cbDontAsk->geometry().bottom(), dialog.pnlDialog->height());
            dialog.hide();
            return mrOk;
        });
        ShowDontAskDialog(QStringLiteral("Title"), lines(c.lines), QStringLiteral("Never"), QStringLiteral("Long"), 1,
                          {mbOK});
    }
}

TEST(PleaseWaitTest, WorkRunsInsideTheModalLoopAndTheDialogClosesAfter)
{
    TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return std::nullopt; });
    bool ran = false, visible = false, blinking = false;
    QString message;
    // The work runs while the dialog is open and gets it as its argument. Its state is copied out,
    // because the dialog is closed afterwards and the function gives back a null pointer.
    const auto dialog = ShowPleaseWait(QStringLiteral("Fetching"), [&](TfrmPleaseWaitDialog &sender) {
        ran = true;
        visible = sender.isVisible();
        blinking = sender.Timerflash->isActive();
        message = sender.lblMessage->text();
    });
    EXPECT_EQ(dialog, nullptr);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(blinking);
    EXPECT_EQ(message, QStringLiteral("Fetching"));
}

TEST(PleaseWaitTest, WorkThatRaisesClosesTheDialogSilently)
{
    TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return std::nullopt; });
    // One round throws a standard exception and the other a plain int. Both have to be caught
    // inside ShowPleaseWait, since Qt does not support exceptions that pass through its event
    // loop.
    for (const bool ours : {true, false}) {
        std::unique_ptr<TfrmPleaseWaitDialog> dialog;
        EXPECT_NO_THROW(dialog = ShowPleaseWait(QString(), [ours](TfrmPleaseWaitDialog &) {
                            if (ours)
                                throw std::runtime_error("server gone");
                            throw 42;
                        }));
        EXPECT_EQ(dialog, nullptr);
    }
}

TEST(PleaseWaitTest, WithoutWorkTheDialogIsModelessAndStill)
{
    // Without work there is no modal loop and nothing to wait for, so the caller gets the open
    // dialog and owns it. Both timers stand still, and an empty message is replaced by the
    // standard one.
    const std::unique_ptr<TfrmPleaseWaitDialog> dialog = ShowPleaseWait(QString());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_FALSE(dialog->Timerflash->isActive());
    EXPECT_FALSE(dialog->timerFirstUp->isActive());
    EXPECT_EQ(dialog->lblMessage->text(), QStringLiteral("Retrieving data from the server. Please wait."));
    EXPECT_EQ(dialog->size(), QSize(360, 43));
}

TEST(SharedDialogsTest, EachModalShownWritesOneLogLine)
{
    const QString log = test::TempFolder() + QStringLiteral("/ui.log");
    qputenv("QVRB_UI_LOG", QFile::encodeName(log));
    {
        TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
            // The please-wait dialog has to run for real so that its work is called and closes it;
            // the others are answered at once.
            if (dynamic_cast<TfrmPleaseWaitDialog *>(request.Dialog))
                return std::nullopt;
            return mrOk;
        });
        ShowOkDialog(QStringLiteral("Done"));
        AskYesNoCancel(QStringLiteral("Save?"), QStringLiteral("Question"));
        ShowDontAskDialog(QStringLiteral("Title"), QStringLiteral("Go on?"), QStringLiteral("Never"),
                          QStringLiteral("LogTest"), 1, {mbOK});
        ShowPleaseWait(QString(), [](TfrmPleaseWaitDialog &) {});
        // Not modal, so it adds no line: five dialogs are opened in this block, but four are
        // logged.
        const std::unique_ptr<TfrmPleaseWaitDialog> modeless = ShowPleaseWait(QString());
    }
    qunsetenv("QVRB_UI_LOG");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Each line ends with a line break, so splitting four lines gives a fifth, empty part. An
    // ASSERT, because the checks below index into the list.
    ASSERT_EQ(lines.size(), 5); // four lines and the end
    EXPECT_TRUE(lines[0].startsWith("Information\tDone\t"));
    EXPECT_TRUE(lines[1].startsWith("Question\tSave?\t&Yes|&No|&Cancel"));
    EXPECT_TRUE(lines[2].startsWith("Title\tGo on?\t"));
    EXPECT_TRUE(lines[3].startsWith("Contacting PVX Server ...\t"));
}
