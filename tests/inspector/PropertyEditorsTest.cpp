/*
 * Drives the inspector tree's in-place editors for lists, colours, buttons and lengths with
 * simulated keys, clicks and direct calls, and checks what the owner is told. A typical test adds
 * rows, selects one so that its editor opens, acts on that editor and compares the fixture's log.
 * In the log "set:" marks a value handed over, "enter" the Return key and "post:old->new" a
 * commit, so its order and length show that a change is committed once. The last test wraps the
 * post callback to make the owner throw.
 */
#include "InspectorFixture.h"

#include "u_Application.h"
#include "u_ColorUtils.h"
#include "u_Exception.h"
#include "u_ZQColorPickerForm.h"

#include <QScopeGuard>
#include <QToolButton>

#include <functional>
#include <utility>

using namespace qv;
using qv::test::InspectorFixture;

using PropertyEditors = InspectorFixture;

TEST_F(PropertyEditors, DoubleClickCyclesTheComboThroughItsList)
{
    const PVirtualNode align = Add(QStringLiteral("align"), QStringLiteral("Right"), vtCombo);
    // The empty string is a choice of its own here, and as the first item it is where the cycle
    // lands after "Right".
    Row(align)->Items = {QString(), QStringLiteral("Left"), QStringLiteral("Right")};
    Select(align);
    TVTPropertyCombo *combo = tree->Combo();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(combo->count(), 0); // loaded on demand

    // A release in the edit part while the click timer runs is a double click.
    ASSERT_TRUE(tree->ClickTimerActive());
    // One click is enough because the click timer is still running after Select(). "Right" is the
    // last item, so the step wraps to the empty one.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, combo->lineEdit()->rect().center());
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_EQ(log, (QStringList{"set:", "post:Right->"}));
    log.clear();
    combo->CycleValue();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Left"));
    EXPECT_EQ(log, (QStringList{"set:Left", "post:->Left"}));
    log.clear();
    // From "Left" the two steps go to "Right" and then round to the empty item.
    combo->CycleValue();
    combo->CycleValue();
    EXPECT_EQ(combo->currentText(), QString()); // after the last comes the first
}

TEST_F(PropertyEditors, BackspaceClearsAComboOnlyWhenItsListOffersTheEmptyValue)
{
    const PVirtualNode align = Add(QStringLiteral("align"), QStringLiteral("Left"), vtCombo);
    Row(align)->Items = {QString(), QStringLiteral("Left"), QStringLiteral("Right")};
    const PVirtualNode style = Add(QStringLiteral("style"), QStringLiteral("Bold"), vtCombo);
    Row(style)->Items = {QStringLiteral("Bold"), QStringLiteral("Italic")};

    Select(align);
    TVTPropertyCombo *combo = tree->Combo();
    // The key changes the text and hands it over at once, but the post waits for Return and still
    // carries the old value "Left".
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_EQ(log, (QStringList{"set:"}));
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"set:", "enter", "post:Left->"}));

    log.clear();
    Select(style);
    // Without an empty item in the list, clearing would give a value the list does not offer, so
    // the key has no effect and leaves no log entry.
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Bold"));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PropertyEditors, PickingFromTheComboListPostsOnce)
{
    const PVirtualNode align = Add(QStringLiteral("align"), QStringLiteral("Left"), vtCombo);
    Row(align)->Items = {QStringLiteral("Left"), QStringLiteral("Right")};
    Select(align);
    TVTPropertyCombo *combo = tree->Combo();
    // The list is filled on demand, so it has to be loaded before an index can be set. Loading
    // also selects the item that matches the current text.
    combo->LoadList();
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    // Qt emits activated() for a user's choice and not for setCurrentIndex(), so the test sends
    // the signal itself.
    Q_EMIT combo->activated(1);
    EXPECT_EQ(log, (QStringList{"set:Right", "post:Left->Right"}));
    QTest::keyClick(combo, Qt::Key_Down); // moves to the next row, nothing more to post
    EXPECT_EQ(log.size(), 2);
}

TEST_F(PropertyEditors, ColourPickIsWrittenAsTheTreeReadsColoursAndPostedOnce)
{
    struct Case
    {
        bool Html;
        const char *Text;
    };
    // Without UseHTMLColors the digits run blue, green, red, which makes clRed "#0000FF"; with it
    // they run red, green, blue and give "#FF0000".
    for (const Case c : {Case{false, "#0000FF"}, Case{true, "#FF0000"}}) {
        tree->Clear();
        log.clear();
        tree->UseHTMLColors = c.Html;
        const PVirtualNode colour = Add(QStringLiteral("forecolor"), QStringLiteral("#000000"), vtColor);
        Select(colour);
        TVTPropertyColor *editor = tree->ColorEditor();
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->SampleColor(), clBlack);
        editor->ColorPicked(clRed);
        // Editor and log keep the leading "#", while ReadColor() below gets the digits without it,
        // through mid(1).
        const QString text = QString::fromLatin1(c.Text);
        EXPECT_EQ(editor->Edit()->text(), text);
        EXPECT_EQ(log, (QStringList{"set:" + text, "post:#000000->" + text}));
        // Read back, the text is the colour picked.
        EXPECT_EQ(tree->ReadColor(colour, text.mid(1)), clRed);
        EXPECT_EQ(editor->SampleColor(), clRed);
        // The value is already committed, so a second post adds nothing to the two entries.
        tree->PostEditorValue();
        EXPECT_EQ(log.size(), 2);
    }
}

TEST_F(PropertyEditors, ThePopUpsPickIsPostedOnceAndItsDefaultIsTheOwners)
{
    const PVirtualNode colour = Add(QStringLiteral("forecolor"), QStringLiteral("#000000"), vtColor);
    tree->OnGetDefaultColor = [](PVirtualNode, TColor &color) { color = clAqua; };
    Select(colour);
    TVTPropertyColor *editor = tree->ColorEditor();
    QTest::keyClick(editor->Edit(), Qt::Key_Return, Qt::ControlModifier); // Ctrl+Enter presses the button
    TfrmZQColorPicker *popup = editor->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(log.isEmpty()); // the pop-up taking the focus ends nothing
    // White is neither the pick nor the default, so clAqua can only come from the tree's callback,
    // which the pop-up passes on.
    TColor fallback = clWhite;
    popup->OnGetDefaultColor(fallback);
    EXPECT_EQ(fallback, clAqua);

    popup->ShowColor(clRed);
    popup->SelectColor();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(log, (QStringList{"set:#0000FF", "post:#000000->#0000FF"}));
    // Leaving an editor commits a pending change; the pick was posted already, so moving the focus
    // away must not post it again.
    editor->Edit()->setFocus();
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(log.size(), 2);
}

TEST_F(PropertyEditors, ColourTextsAreReadInTheTreesOrderWithTheOwnersDefault)
{
    const PVirtualNode colour = Add(QStringLiteral("backcolor"), QStringLiteral("#zz"), vtColor);
    // Neither "zz" nor the empty text gives a colour, so both fall back to white as long as the
    // owner supplies no default.
    EXPECT_EQ(tree->ReadColor(colour, QStringLiteral("zz")), clWhite);
    EXPECT_EQ(tree->ReadColor(colour, QString()), clWhite);
    EXPECT_EQ(tree->ReadColor(colour, QStringLiteral("0000ff")), clRed);
    tree->OnGetDefaultColor = [](PVirtualNode, TColor &color) { color = clLime; };
    EXPECT_EQ(tree->ReadColor(colour, QStringLiteral("zz")), clLime);
    // The same digits turn from red to blue with the other order, while the name "red" still gives
    // clRed.
    tree->UseHTMLColors = true;
    EXPECT_EQ(tree->ReadColor(colour, QStringLiteral("0000ff")), clBlue);
    EXPECT_EQ(tree->ReadColor(colour, QStringLiteral("red")), clRed);

    // The row holds "#zz", so the sample starts with the owner's default. It then follows the
    // edit's text without waiting for Return.
    Select(colour);
    TVTPropertyEdit *edit = tree->ColorEditor()->Edit();
    EXPECT_EQ(tree->ColorEditor()->SampleColor(), clLime);
    edit->setText(QStringLiteral("yellow"));
    EXPECT_EQ(tree->ColorEditor()->SampleColor(), clYellow);
    // Return adds the missing "#" and commits. Here "enter" is logged after the post, whereas the
    // combo above logs it before.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("#yellow"));
    EXPECT_EQ(log.last(), QStringLiteral("enter"));
    EXPECT_TRUE(log.contains(QStringLiteral("post:#zz->#yellow")));
}

TEST_F(PropertyEditors, ButtonEditorsAcceptTheOwnersValue)
{
    const PVirtualNode file = Add(QStringLiteral("file"), QStringLiteral("a.png"), vtExtended);
    const PVirtualNode expression = Add(QStringLiteral("expression"), QStringLiteral("$F{a}"), vtComboExtended);
    // The owner may change the value and also refuse it. "a.png" becomes "a.png!" and is accepted;
    // an empty value turns into "!" but is declined, because accept is worked out before the text
    // is appended.
    tree->OnExtendedButtonClick = [](PVirtualNode, QString &value, bool &accept) {
        accept = !value.isEmpty();
        value += QStringLiteral("!");
    };
    Select(file);
    tree->Extended()->ButtonClick();
    EXPECT_EQ(log, (QStringList{"set:a.png!", "post:a.png->a.png!"}));

    log.clear();
    Select(expression);
    TVTPropertyCombo *combo = tree->ComboExtended()->Combo();
    EXPECT_TRUE(combo->Writable());
    // Ctrl+Return presses the button. Unlike the plain button editor, this one only hands the
    // value over, and the post follows when the editors close.
    QTest::keyClick(combo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(combo->currentText(), QStringLiteral("$F{a}!"));
    EXPECT_EQ(log, (QStringList{"enter", "set:$F{a}!"}));
    tree->CloseEditors();
    EXPECT_EQ(log.last(), QStringLiteral("post:$F{a}->$F{a}!"));

    // Declined: nothing changes.
    log.clear();
    // The value is emptied before Select(), so that the editor opens with the text the callback
    // declines.
    Row(file)->Value.clear();
    Select(file);
    tree->Extended()->ButtonClick();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PropertyEditors, ButtonsAreSquareAndAtLeastSixteenWide)
{
    const PVirtualNode file = Add(QStringLiteral("file"), QStringLiteral("a.png"), vtExtended);
    Select(file);
    const TVTPropertyExtended *editor = tree->Extended();
    // An editor 12 high would get a button 16 wide, one 20 high a button 20 wide.
    EXPECT_EQ(editor->Button()->width(), std::max(editor->height(), 16));
    EXPECT_EQ(editor->Button()->geometry().right(), editor->width() - 1);
    const QRect cell = tree->GetDisplayRect(file, 1);
    EXPECT_TRUE(cell.contains(editor->geometry()));

    const PVirtualNode colour = Add(QStringLiteral("colour"), QStringLiteral("#FFFFFF"), vtColor);
    Select(colour);
    const TVTPropertyColor *color = tree->ColorEditor();
    // The bottom is height - 2 because the last row is height - 1, which leaves one free row below
    // the sample as there is above it.
    EXPECT_EQ(color->SampleRect(), QRect(QPoint(1, 1), QPoint(13, color->height() - 2)));
    EXPECT_EQ(color->Edit()->x(), 18);
    // QRect::right() is the last column inside, so 1 is added to get the edit's end. What remains
    // is a strip for the button, as wide as the editor is high.
    EXPECT_EQ(color->Edit()->geometry().right() + 1, color->width() - color->height());
}

TEST_F(PropertyEditors, StandAloneLengthFieldNormalisesItsTextWhenLeft)
{
    TVTPropertyMeasurement field(&window);
    window.layout()->addWidget(&field);
    field.show();
    // A value of 72 makes one inch, so the 2 typed below becomes 144.
    field.SetValue(72);
    EXPECT_EQ(field.text(), QStringLiteral("1.0 in"));
    field.setFocus();
    field.selectAll();
    // The selected text is replaced and stays as typed; reading it and adding the unit wait until
    // the focus leaves.
    QTest::keyClicks(&field, QStringLiteral("2"));
    EXPECT_EQ(field.text(), QStringLiteral("2"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field.text(), QStringLiteral("2.0 in"));
    EXPECT_EQ(field.Value(), 144);

    // With the global unit off, the field's own unit decides the text. The value stays 144: two
    // inches are 5.08 cm or 144 px.
    field.SetUseGlobalMeasurementUnit(false);
    field.SetMeasurementUnit(muMetric);
    EXPECT_EQ(field.text(), QStringLiteral("5.08 cm"));
    field.SetMeasurementUnit(muDPI);
    EXPECT_EQ(field.text(), QStringLiteral("144 px"));
    EXPECT_EQ(field.Value(), 144);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PropertyEditors, GlyphsHaveTheirSizes)
{
    QPixmap triangle, ellipsis;
    AssignEditorGlyph(triangle, 0);
    AssignEditorGlyph(ellipsis, 1);
    EXPECT_EQ(triangle.size(), QSize(7, 4));
    EXPECT_EQ(ellipsis.size(), QSize(10, 10));
    // Counting by alpha keeps the check independent of the dots' colour and position.
    const QImage dots = ellipsis.toImage();
    int dark = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            dark += qAlpha(dots.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_EQ(dark, 12); // three dots of 2 x 2
}

TEST_F(PropertyEditors, AFailingCommitGoesToTheApplicationsHandlerAndTheNextCommitRuns)
{
    // The owner fails to take the first value each editor commits straight
    // from its signal: a pick from the combo's list, a click on the button.
    QList<QObject *> senders;
    QStringList messages;
    // The handler refers to local lists, so it must not stay installed after the test. The guard
    // puts the previous one back even when an ASSERT returns early.
    const auto restore = qScopeGuard(
        [previous = SetExceptionHandler([&senders, &messages](QObject *sender, const std::exception &error) {
             senders << sender;
             messages << ExceptionMessage(error);
         })] { SetExceptionHandler(previous); });
    bool refuse = false;
    // The capture copies the fixture's callback before the assignment replaces it, so posts that
    // are not refused still reach the log.
    tree->OnPostData = [this, &refuse, post = tree->OnPostData](PVirtualNode node, const QString &oldValue,
                                                                const QString &newValue) {
        // Reads and clears the flag in one step, so a single post fails and the next one goes
        // through.
        if (std::exchange(refuse, false))
            throw Exception(QStringLiteral("The owner refused"));
        post(node, oldValue, newValue);
    };
    tree->OnExtendedButtonClick = [](PVirtualNode, QString &value, bool &) { value += QStringLiteral("!"); };
    const PVirtualNode align = Add(QStringLiteral("align"), QStringLiteral("Left"), vtCombo);
    Row(align)->Items = {QStringLiteral("Left"), QStringLiteral("Right")};
    const PVirtualNode file = Add(QStringLiteral("file"), QStringLiteral("a.png"), vtExtended);

    struct Case
    {
        const char *Name;
        PVirtualNode Row;
        std::function<QObject *(int round)> Commit; // gives the committing editor
    };
    const Case cases[] = {
        {"combo pick", align,
         [this](int round) -> QObject * {
             TVTPropertyCombo *combo = tree->Combo();
             combo->LoadList();
             // Round 0 picks "Right" and round 1 goes back to "Left", so both rounds have a change
             // to commit.
             combo->setCurrentIndex(1 - round);
             Q_EMIT combo->activated(1 - round);
             return combo;
         }},
        {"button click", file,
         [this](int) -> QObject * {
             tree->Extended()->Button()->click();
             return tree->Extended();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        senders.clear();
        messages.clear();
        Select(c.Row);
        log.clear();
        refuse = true;
        QObject *editor = nullptr;
        // These commits run inside slots, and Qt does not support exceptions passing through its
        // signal delivery, so the editor has to catch this one and report itself as the sender.
        EXPECT_NO_THROW(editor = c.Commit(0));
        EXPECT_EQ(messages, QStringList(QStringLiteral("The owner refused")));
        EXPECT_EQ(senders, QList<QObject *>({editor}));
        // The flag is down again, so this commit reaches the owner and the number of messages
        // stays at one.
        EXPECT_NO_THROW(c.Commit(1));
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().startsWith(QStringLiteral("post:"))) << qPrintable(log.join(QLatin1Char(' ')));
        EXPECT_EQ(messages.size(), 1);
    }
}
