/*
 * Checks the asking for a toolbar name from two sides: the function that runs the dialog, and the
 * form on its own. The first test answers the modal request through a scoped responder, which
 * types into the name field and returns the dialog's answer, then compares the return value, the
 * name argument and the window title. The second calls done on a shown form and uses the beep
 * counter and the form's visibility to tell a refused OK from an accepted one.
 */
#include "FormAddEditToolbar.h"

#include "QvTestMain.h"
#include "u_Beep.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(AddEditToolbarTest, TheNameIsTrimmedRequiredAndAnUnchangedRenameCancels)
{
    struct Case
    {
        bool Renaming;
        const char *Start;
        const char *Typed; // replaces the selected name; null leaves it
        int Answer;
        bool Result;
        const char *After;
    };
    // An OK still gives false in two cases: the trimmed name is empty, or a rename ends at the
    // name it began with, as " Mine " does once trimmed to "Mine". When adding, the untouched "New
    // Toolbar" is accepted.
    const Case cases[] = {
        {false, "New Toolbar", nullptr, mrOk, true, "New Toolbar"},
        {false, "New Toolbar", "  Mine  ", mrOk, true, "Mine"},
        {false, "New Toolbar", "Mine", mrCancel, false, "New Toolbar"},
        {false, "New Toolbar", "   ", mrOk, false, "New Toolbar"},
        {true, "Mine", nullptr, mrOk, false, "Mine"},
        {true, "Mine", " Mine ", mrOk, false, "Mine"},
        {true, "Mine", "Übersicht", mrOk, true, "Übersicht"},
    };
    for (const Case &c : cases) {
        QString caption;
        test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *form = dynamic_cast<TfrmAddEditToolbar *>(request.Dialog);
            if (!form)
                return mrCancel;
            caption = form->windowTitle();
            EXPECT_EQ(form->edToolbarName->selectedText(), QString::fromUtf8(c.Start));
            // The keys replace the start name only because all of it is selected, as checked just
            // above.
            if (c.Typed)
                QTest::keyClicks(form->edToolbarName, QString::fromUtf8(c.Typed));
            return c.Answer;
        });
        QString name = QString::fromUtf8(c.Start);
        EXPECT_EQ(AskToolbarName(name, c.Renaming), c.Result) << c.Typed;
        EXPECT_EQ(name, QString::fromUtf8(c.After)) << c.Typed;
        EXPECT_EQ(caption, c.Renaming ? QStringLiteral("Rename Toolbar") : QStringLiteral("Add Toolbar"));
    }
}

TEST(AddEditToolbarTest, OkWithABlankNameBeepsAndStaysOpen)
{
    TfrmAddEditToolbar form;
    form.edToolbarName->setText(QStringLiteral("   "));
    // Beeps are compared as a difference, so those of earlier tests do not count.
    const int beeps = MessageBeepCount();
    form.show();
    form.done(mrOk);
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    EXPECT_TRUE(form.isVisible());
    form.edToolbarName->setText(QStringLiteral(" Mine"));
    form.done(mrOk);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(form.edToolbarName->text(), QStringLiteral("Mine"));
}

} // namespace
} // namespace qv
