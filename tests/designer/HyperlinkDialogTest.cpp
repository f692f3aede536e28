/*
 * Drives the hyperlink dialog through EditHyperlink and checks what ends up in the five XML nodes
 * it is given. Tests describe a link as a plain struct. RunHyperlinkDialog copies it into the
 * nodes, lets a callback act on the open form, and copies the nodes back, so a test compares the
 * struct before and after. The callback's return value stands for the modal result, and PressOk
 * supplies that value by running the form's own OK handler. Many tests are tables of cases run in
 * a loop, with the case's type, text or name streamed into the failure message.
 */
#include "FormHyperlinkDialog.h"

#include "CutOffControls.h"
#include "DazurButton.h"
#include "QvTestMain.h"
#include "u_DTDParser.h"
#include "u_ReportItemUtils.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

// An element's hyperlink: its type and the four expression texts.
struct THyperlink
{
    QString Type;
    QString AnchorName;
    QString Reference;
    QString Page;
    QString Anchor;
    // Compares all five texts, so one EXPECT_EQ on a link also catches a change in a field the
    // case did not mean to touch.
    bool operator==(const THyperlink &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. Empty
// texts stay visible as adjacent bars: type None with anchor name top and page 2 prints as
// None|top||2|.
void PrintTo(const THyperlink &link, std::ostream *out)
{
    *out << QStringList{link.Type, link.AnchorName, link.Reference, link.Page, link.Anchor}
                .join(QLatin1Char('|'))
                .toStdString();
}

using TDialogAction = std::function<int(TfrmHyperlinkDialog &)>;

// Runs EditHyperlink on `link` with `act` answering for the user; message
// boxes are answered OK and their texts kept in `boxes`.
bool RunHyperlinkDialog(THyperlink &link, const TDialogAction &act, QStringList *boxes = nullptr)
{
    // The second argument is not the value under test; the link's own type is assigned on the next
    // line.
    TXMLAttribute type(QStringLiteral("hyperlinkType"), QStringLiteral("None"));
    type.Value = link.Type;
    TXMLElement anchorName(QStringLiteral("anchorNameExpression"));
    TXMLElement reference(QStringLiteral("hyperlinkReferenceExpression"));
    TXMLElement page(QStringLiteral("hyperlinkPageExpression"));
    TXMLElement anchor(QStringLiteral("hyperlinkAnchorExpression"));
    anchorName.Text = link.AnchorName;
    reference.Text = link.Reference;
    page.Text = link.Page;
    anchor.Text = link.Anchor;
    // One responder answers both kinds of modal. The cast tells them apart: the hyperlink form
    // goes to the callback, and whatever else is shown counts as a message box. A box raised by OK
    // arrives here while the callback is still running, inside PressOk.
    test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        if (auto *form = dynamic_cast<TfrmHyperlinkDialog *>(request.Dialog)) {
            // The form has to be shown before the callback runs, since callbacks click its
            // controls and check visibility and focus.
            form->show();
            return act(*form);
        }
        if (boxes)
            boxes->append(request.Text);
        return mrOk;
    });
    const bool result = EditHyperlink(&type, &anchorName, &reference, &page, &anchor);
    // The nodes are read back whatever the result was, so a cancelled run can also prove that
    // nothing was written.
    link = {type.Value, anchorName.Text, reference.Text, page.Text, anchor.Text};
    return result;
}

// Presses OK; gives the modal result the press left (mrNone while the
// dialog stays open).
int PressOk(TfrmHyperlinkDialog &form)
{
    // Clearing the result first means that a value read afterwards was set by this press and is
    // not left from an earlier one.
    form.setResult(mrNone);
    form.btnOKClick();
    return form.result();
}

// Clicks a radio button as the user does, so its group's handler runs.
void Choose(QRadioButton *button)
{
    // The click lands near the left edge, on the indicator. A radio button reacts only within its
    // indicator and label, so the centre of a wide button with a short caption could miss. Calling
    // setChecked instead would not emit the clicked signals.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
}

// Each case starts from a stored link, acts on the form and compares the whole link. The table
// also fixes what happens to texts the final type does not use: in the first case page 2 survives
// although the type becomes None.
TEST(HyperlinkDialogTest, OkStoresTheTypeTheChoicesGiveAndTheTrimmedTexts)
{
    struct Case
    {
        const char *Name;
        THyperlink Before;
        TDialogAction Act;
        bool Result;
        THyperlink After;
    };
    // Order matters here. The page comes forward first so that its buttons can be clicked, and the
    // location goes before the extra choice because picking the local location can itself change
    // the extra choice from None to Anchor Name.
    const auto onLinkPage = [](TfrmHyperlinkDialog &form, QRadioButton *location, QRadioButton *extra) {
        form.pcHyperlink->setCurrentWidget(form.tsHyperlink);
        Choose(location);
        Choose(extra);
    };
    // Starts with a quote but is more than one quoted literal, so it must come back exactly as it
    // went in, without quotes being added or removed.
    const QString expression = QStringLiteral("\"http://h/?id=\" + param.id");
    const Case cases[] = {
        {"anchor name only",
         {"LocalPage", "", "", "2", ""},
         [](TfrmHyperlinkDialog &form) {
             form.pcHyperlink->setCurrentWidget(form.tsAnchor);
             form.edAnchorName->setText(QStringLiteral(" top "));
             return PressOk(form);
         },
         true,
         {"None", "top", "", "2", ""}},
        {"URL without extra",
         {"None", "", "", "", ""},
         [&](TfrmHyperlinkDialog &form) {
             onLinkPage(form, form.rbURL, form.rbNone);
             form.edURL->setText(QStringLiteral(" http://h "));
             return PressOk(form);
         },
         true,
         {"Reference", "", "\"http://h\"", "", ""}},
        {"URL with an anchor",
         {"None", "", "", "", ""},
         [&](TfrmHyperlinkDialog &form) {
             onLinkPage(form, form.rbURL, form.rbAnchorName);
             form.edURL->setText(QStringLiteral("http://h"));
             form.edAnchor->setText(QStringLiteral("sec"));
             return PressOk(form);
         },
         true,
         {"RemoteAnchor", "", "\"http://h\"", "", "sec"}},
        {"URL with an emptied page",
         {"RemotePage", "", "\"http://h\"", "4", ""},
         [](TfrmHyperlinkDialog &form) {
             // Without a page number there is nothing left but the URL, so the stored type drops
             // from RemotePage to Reference.
             form.edPage->setText(QString());
             return PressOk(form);
         },
         true,
         {"Reference", "", "\"http://h\"", "", ""}},
        {"local anchor left empty",
         {"None", "", "", "", ""},
         [&](TfrmHyperlinkDialog &form) {
             onLinkPage(form, form.rbLocal, form.rbAnchorName);
             // Blanks count as empty after trimming. A local link with no anchor points nowhere,
             // so OK still succeeds but stores None.
             form.edAnchor->setText(QStringLiteral("  "));
             return PressOk(form);
         },
         true,
         {"None", "", "", "", ""}},
        {"local page",
         {"None", "", "", "", ""},
         [&](TfrmHyperlinkDialog &form) {
             onLinkPage(form, form.rbLocal, form.rbPageNumber);
             form.edPage->setText(QStringLiteral(" 3 "));
             return PressOk(form);
         },
         true,
         {"LocalPage", "", "", "3", ""}},
        {"apostrophes stay",
         {"Reference", "", "\"http://h/o'b\"", "", ""},
         [](TfrmHyperlinkDialog &form) { return PressOk(form); },
         true,
         {"Reference", "", "\"http://h/o'b\"", "", ""}},
        {"an expression is kept as written",
         {"RemotePage", "a", expression, "7", ""},
         [](TfrmHyperlinkDialog &form) { return PressOk(form); },
         true,
         {"RemotePage", "a", expression, "7", ""}},
        {"a typed URL with a double quote is an expression",
         {"Reference", "", "\"http://h\"", "", ""},
         [](TfrmHyperlinkDialog &form) {
             // A double quote anywhere in the typed text marks it as an expression, which is
             // stored without further quoting. The apostrophe in the earlier case has no such
             // effect.
             form.edURL->setText(QStringLiteral("\"http://h/\" + param.x"));
             return PressOk(form);
         },
         true,
         {"Reference", "", "\"http://h/\" + param.x", "", ""}},
        {"clear link",
         {"RemoteAnchor", "n", "\"http://h\"", "1", "sec"},
         [](TfrmHyperlinkDialog &form) {
             // Typed before the link is cleared, to show that pending edits are dropped. The abort
             // result empties all four texts, even the anchor name, and still counts as a change,
             // so the call returns true.
             form.edURL->setText(QStringLiteral("http://other"));
             return mrAbort;
         },
         true,
         {"None", "", "", "", ""}},
        {"cancel",
         {"RemoteAnchor", "n", "\"http://h\"", "1", "sec"},
         [](TfrmHyperlinkDialog &form) {
             // Both edits must be lost: on cancel the call returns false and the nodes keep their
             // old values.
             form.edURL->setText(QStringLiteral("http://other"));
             form.edAnchor->setText(QStringLiteral("x"));
             return mrCancel;
         },
         false,
         {"RemoteAnchor", "n", "\"http://h\"", "1", "sec"}},
    };
    for (const Case &c : cases) {
        // A working copy is needed because the case is const and the run overwrites the link with
        // the outcome.
        THyperlink link = c.Before;
        EXPECT_EQ(RunHyperlinkDialog(link, c.Act), c.Result) << c.Name;
        EXPECT_EQ(link, c.After) << c.Name;
    }
}

TEST(HyperlinkDialogTest, AStoredUrlIsShownWithoutItsQuotesAndReopensTheSame)
{
    THyperlink link{"None", "", "", "", ""};
    // Stops the test if the first run fails, because the second run opens on the link this one
    // stores.
    ASSERT_TRUE(RunHyperlinkDialog(link, [](TfrmHyperlinkDialog &form) {
        form.pcHyperlink->setCurrentWidget(form.tsHyperlink);
        Choose(form.rbNone);
        form.edURL->setText(QStringLiteral("http://h"));
        return PressOk(form);
    }));
    EXPECT_EQ(link.Reference, QStringLiteral("\"http://h\""));
    QString shown;
    EXPECT_TRUE(RunHyperlinkDialog(link, [&](TfrmHyperlinkDialog &form) {
        // Read before OK is pressed, to see the text as the dialog loaded it. Pressing OK with
        // nothing changed must then add the quotes back once, not twice.
        shown = form.edURL->text();
        return PressOk(form);
    }));
    EXPECT_EQ(shown, QStringLiteral("http://h"));
    EXPECT_EQ(link, (THyperlink{"Reference", "", "\"http://h\"", "", ""}));
}

TEST(HyperlinkDialogTest, EachTypeOpensOnItsPageWithItsChoicesAndEnabledFields)
{
    struct Case
    {
        const char *Type;
        bool LinkPage;
        bool Url;      // location "URL" chosen
        int Extra;     // the chosen extra information
        bool Notebook; // the anchor or page notebook is shown
        // Compared only when the notebook is shown: 0 is the anchor field, 1 the page field.
        int NotebookPage;
    };
    using F = TfrmHyperlinkDialog;
    // None opens on the anchor name page, yet its hidden link page is still expected to have URL
    // and no extra chosen. The local types turn the URL choice off, and the extra choice follows
    // the second half of the type's name.
    const Case cases[] = {
        {"None", false, true, F::kExtraNone, false, 0},         {"Reference", true, true, F::kExtraNone, false, 0},
        {"RemoteAnchor", true, true, F::kExtraAnchor, true, 0}, {"RemotePage", true, true, F::kExtraPage, true, 1},
        {"LocalAnchor", true, false, F::kExtraAnchor, true, 0}, {"LocalPage", true, false, F::kExtraPage, true, 1},
    };
    for (const Case &c : cases) {
        THyperlink link{c.Type, "", "", "", ""};
        RunHyperlinkDialog(link, [&](TfrmHyperlinkDialog &form) {
            EXPECT_EQ(form.pcHyperlink->currentWidget() == form.tsHyperlink, c.LinkPage) << c.Type;
            EXPECT_EQ(form.rbURL->isChecked(), c.Url) << c.Type;
            EXPECT_EQ(form.rgExtra->checkedId(), c.Extra) << c.Type;
            // For None the link page is not the current tab, so isVisible would be false whatever
            // the notebook's own state. Asking relative to the link page tests just that state.
            EXPECT_EQ(form.nbExtra->isVisibleTo(form.tsHyperlink), c.Notebook) << c.Type;
            if (c.Notebook) {
                EXPECT_EQ(form.nbExtra->currentIndex(), c.NotebookPage) << c.Type;
            }
            // The "no extra" button follows the URL field: a local link needs an anchor or a page,
            // so that choice is available only with a URL.
            for (QWidget *urlControl : {static_cast<QWidget *>(form.edURL), static_cast<QWidget *>(form.rbNone)})
                EXPECT_EQ(urlControl->isEnabled(), c.Url) << c.Type;
            return mrCancel;
        });
    }

    // Moving to a local anchor from "None" chooses "Anchor Name"; choosing
    // the page shows the page field.
    THyperlink link{"Reference", "", "\"http://h\"", "", ""};
    // These clicks build on each other, so their order is part of the test. Going back to the URL
    // must leave the page number chosen, and only the last click, on the "no extra" button, hides
    // the notebook.
    RunHyperlinkDialog(link, [](TfrmHyperlinkDialog &form) {
        Choose(form.rbLocal);
        EXPECT_FALSE(form.edURL->isEnabled());
        EXPECT_TRUE(form.rbAnchorName->isChecked());
        EXPECT_TRUE(form.nbExtra->isVisible());
        EXPECT_EQ(form.nbExtra->currentIndex(), 0);
        Choose(form.rbPageNumber);
        EXPECT_EQ(form.nbExtra->currentIndex(), 1);
        Choose(form.rbURL);
        EXPECT_TRUE(form.edURL->isEnabled());
        EXPECT_TRUE(form.rbPageNumber->isChecked());
        Choose(form.rbNone);
        EXPECT_FALSE(form.nbExtra->isVisible());
        return mrCancel;
    });
}

TEST(HyperlinkDialogTest, OkKeepsTheDialogOpenWithTheFocusOnAWrongField)
{
    struct Case
    {
        const char *Type;
        // A pointer to member, because the table is built before any form exists; the callback
        // applies it to the form it receives.
        QLineEdit *TfrmHyperlinkDialog::*Field;
        const char *Text;
        const char *Message;
    };
    // The page cases fail for different reasons: 1.5 is not whole, 99999999999 exceeds the 32-bit
    // maximum of 2147483647, and a lone plus sign has no digits.
    const Case cases[] = {
        {"None", &TfrmHyperlinkDialog::edAnchorName, "a b", "Anchor names cannot have spaces in them."},
        {"Reference", &TfrmHyperlinkDialog::edURL, "  ", "When using a remote hyperlink a URL is required."},
        {"LocalAnchor", &TfrmHyperlinkDialog::edAnchor, " a b ", "Anchor names cannot have spaces in them."},
        {"LocalPage", &TfrmHyperlinkDialog::edPage, "1.5", "Page links can only have whole numbers in them"},
        {"LocalPage", &TfrmHyperlinkDialog::edPage, "99999999999", "Page links can only have whole numbers in them"},
        {"RemotePage", &TfrmHyperlinkDialog::edPage, "+", "Page links can only have whole numbers in them"},
    };
    for (const Case &c : cases) {
        // The stored URL keeps the remote cases from failing on a missing URL before the field
        // under test is checked. The URL case blanks it itself.
        THyperlink link{c.Type, "", "\"http://h\"", "", ""};
        QStringList boxes;
        const bool result = RunHyperlinkDialog(
            link,
            [&](TfrmHyperlinkDialog &form) {
                QLineEdit *field = form.*c.Field;
                // Sets the text in one go. Typed key by key, the blank in "a b" would not reach
                // the field, so the check made by OK could not be exercised that way.
                field->setText(QLatin1String(c.Text));
                EXPECT_EQ(PressOk(form), mrNone) << c.Text;
                // Asks the form which child holds its focus, which does not depend on the window
                // being active as hasFocus would.
                EXPECT_EQ(form.focusWidget(), field) << c.Text;
                // The refused OK leaves the dialog open, so the callback ends the run by
                // cancelling, which is why the overall result is false.
                return mrCancel;
            },
            &boxes);
        EXPECT_FALSE(result);
        // Comparing the whole list also proves that just one box appeared.
        EXPECT_EQ(boxes, QStringList(QLatin1String(c.Message))) << c.Text;
    }

    // A signed page within 32 bits is a whole number.
    THyperlink link{"LocalPage", "", "", "-12", ""};
    // PressOk already has the signature of a dialog action, so it is passed directly.
    EXPECT_TRUE(RunHyperlinkDialog(link, PressOk));
    EXPECT_EQ(link.Type, QStringLiteral("LocalPage"));
}

// The "..." button beside a field.
TDazurBitBtn *BuilderButtonOf(const QLineEdit *field)
{
    // Looks only among direct children of the field's parent, so a button in a nested panel is not
    // picked up by mistake. This relies on a field and its button sharing a parent; the first
    // match wins, and null means there is none.
    for (auto *button : field->parentWidget()->findChildren<TDazurBitBtn *>(QString(), Qt::FindDirectChildrenOnly))
        if (button->text() == QLatin1String("..."))
            return button;
    return nullptr;
}

// Starts every case from the same four texts, so the expected link shows both the edited field and
// the texts that must stay. For the URL, a plain result gains quotes on OK, one already quoted is
// not quoted again, and an expression is stored as written.
TEST(HyperlinkDialogTest, EachBuilderButtonEditsItsFieldAndOkStoresTheResult)
{
    // The fake builder answers with `Result`, or cancels after changing the
    // expression when `Accept` is false.
    struct Case
    {
        const char *Type;
        QLineEdit *TfrmHyperlinkDialog::*Field;
        const char *Builder; // the property name the builder is told
        const char *Result;
        bool Accept;
        THyperlink After;
    };
    using F = TfrmHyperlinkDialog;
    const QString expression = QStringLiteral("\"http://h/?id=\" + id");
    const Case cases[] = {
        {"None", &F::edAnchorName, "Anchor", "top", true, {"None", "top", "\"http://h\"", "1", "a"}},
        {"Reference", &F::edURL, "URL", "http://b", true, {"Reference", "n", "\"http://b\"", "1", "a"}},
        {"Reference", &F::edURL, "URL", "\"http://b\"", true, {"Reference", "n", "\"http://b\"", "1", "a"}},
        {"Reference", &F::edURL, "URL", "\"http://h/?id=\" + id", true, {"Reference", "n", expression, "1", "a"}},
        {"RemoteAnchor", &F::edAnchor, "Anchor", "sec", true, {"RemoteAnchor", "n", "\"http://h\"", "1", "sec"}},
        {"LocalPage", &F::edPage, "Page", "7", true, {"LocalPage", "n", "\"http://h\"", "7", "a"}},
        {"None", &F::edAnchorName, "Anchor", "x", false, {"None", "n", "\"http://h\"", "1", "a"}},
        {"Reference", &F::edURL, "URL", "x", false, {"Reference", "n", "\"http://h\"", "1", "a"}},
        {"RemoteAnchor", &F::edAnchor, "Anchor", "x", false, {"RemoteAnchor", "n", "\"http://h\"", "1", "a"}},
        {"RemotePage", &F::edPage, "Page", "x", false, {"RemotePage", "n", "\"http://h\"", "1", "a"}},
    };
    for (const Case &c : cases) {
        QStringList calls; // "property name: expression given"
        // The fake holds references to this iteration's case and call list, so it must be replaced
        // before the iteration ends. The checks in between do not leave the loop on failure, so
        // the restoring call below is still reached.
        const TShowExpressionBuilder previous =
            SetShowExpressionBuilder([&](QString &text, TXMLAttribute *, const QString &name, bool) {
                calls.append(name + QStringLiteral(": ") + text);
                // Written even when the case declines, so that a dialog which copied the text back
                // without looking at the result would show "x" in the field.
                text = QLatin1String(c.Result);
                return c.Accept;
            });
        THyperlink link{c.Type, "n", "\"http://h\"", "1", "a"};
        EXPECT_TRUE(RunHyperlinkDialog(link, [&](TfrmHyperlinkDialog &form) -> int {
            QLineEdit *field = form.*c.Field;
            // Taken from the field rather than the link because the builder receives the text as
            // shown: a stored URL appears there without its surrounding quotes.
            const QString before = field->text();
            TDazurBitBtn *button = BuilderButtonOf(field);
            if (!button) {
                // Reports the missing button and cancels instead of dereferencing null; the loop
                // then goes on to restore the builder.
                ADD_FAILURE() << c.Builder << " has no builder button";
                return mrCancel;
            }
            EXPECT_TRUE(button->isEnabled()) << c.Builder;
            button->click();
            EXPECT_EQ(calls, QStringList(QLatin1String(c.Builder) + QStringLiteral(": ") + before)) << c.Result;
            EXPECT_EQ(field->text(), c.Accept ? QLatin1String(c.Result) : before) << c.Result;
            return PressOk(form);
        })) << c.Result;
        EXPECT_EQ(link, c.After) << c.Builder << " " << c.Result;
        SetShowExpressionBuilder(previous);
    }
}

TEST(HyperlinkDialogTest, EveryPageShowsItsControlsWholeAndTabsThroughThemInOrder)
{
    for (const char *type : {"None", "Reference", "RemoteAnchor", "LocalPage"}) {
        THyperlink link{type, "n", "\"http://h\"", "1", "a"};
        RunHyperlinkDialog(link, [&](TfrmHyperlinkDialog &form) {
            // Converted to a standard string so that a failure prints the offending controls in
            // readable form.
            EXPECT_EQ(test::CutOffControls(form).join(QStringLiteral(", ")).toStdString(), "") << type;
            return mrCancel;
        });
    }

    THyperlink link{"RemotePage", "", "", "", ""};
    RunHyperlinkDialog(link, [](TfrmHyperlinkDialog &form) {
        // From the last field on, Tab visits the buttons left to right and
        // then comes back to the fields.
        const QList<QWidget *> expected{form.btnClearLink, form.btnOK, form.btnCancel, form.btnHelp};
        QList<QWidget *> visited;
        // The focus chain is a ring, so the walk ends on returning to the page field; the size
        // limit is a further stop. Only push buttons placed directly on the form are collected,
        // and those inside panels are passed over.
        for (QWidget *next = form.edPage->nextInFocusChain(); next != form.edPage && visited.size() < 100;
             next = next->nextInFocusChain())
            if (qobject_cast<QPushButton *>(next) && next->parentWidget() == &form)
                visited.append(next);
        EXPECT_EQ(visited, expected);
        QWidget *afterButtons = form.btnHelp->nextInFocusChain();
        // The chain also holds widgets that Tab skips, so those without a focus policy are stepped
        // over before checking where Tab would land.
        while (afterButtons->focusPolicy() == Qt::NoFocus)
            afterButtons = afterButtons->nextInFocusChain();
        EXPECT_TRUE(form.pnlDialog->isAncestorOf(afterButtons)) << afterButtons->metaObject()->className();
        return mrCancel;
    });
}

TEST(HyperlinkDialogTest, TypedBlanksAndNonDigitsDoNotReachTheFields)
{
    THyperlink link{"LocalPage", "", "", "", ""};
    RunHyperlinkDialog(link, [](TfrmHyperlinkDialog &form) {
        QTest::keyClicks(form.edAnchorName, QStringLiteral("a b"));
        QTest::keyClicks(form.edAnchor, QStringLiteral(" c d"));
        // Only 1 and 2 get through, giving "12", and the backspace leaves "1". Had the minus been
        // accepted, the backspace would have removed it and left "12". The key also shows that the
        // filter lets editing keys pass.
        QTest::keyClicks(form.edPage, QStringLiteral("1a 2-"));
        QTest::keyClick(form.edPage, Qt::Key_Backspace);
        EXPECT_EQ(form.edAnchorName->text(), QStringLiteral("ab"));
        EXPECT_EQ(form.edAnchor->text(), QStringLiteral("cd"));
        EXPECT_EQ(form.edPage->text(), QStringLiteral("1"));
        return mrCancel;
    });
}

TEST(HyperlinkDialogTest, AMissingPartGivesFalseWithoutADialog)
{
    TXMLAttribute type(QStringLiteral("hyperlinkType"), QStringLiteral("None"));
    TXMLElement texts[4];
    int shown = 0;
    // Counts any modal at all, so a message box would fail the test just as the dialog would.
    test::TScopedResponder responder([&](const TModalRequest &) -> std::optional<int> {
        ++shown;
        return mrOk;
    });
    // Zero leaves out the type attribute, and 1 to 4 leave out the text element one position
    // lower: at 3, part[2] is null and the rest are present.
    for (int missing = 0; missing < 5; ++missing) {
        TXMLElement *part[4];
        for (int i = 0; i < 4; ++i)
            part[i] = missing == i + 1 ? nullptr : &texts[i];
        EXPECT_FALSE(EditHyperlink(missing == 0 ? nullptr : &type, part[0], part[1], part[2], part[3])) << missing;
    }
    EXPECT_EQ(shown, 0);
}

} // namespace
} // namespace qv
