/*
 * Takes wizard files from disk to a closed window: first the header section as TWizardMetaData
 * reads it, then whole runs through RunWizard. Wizard text goes into the temp folder and its path
 * is passed on. The modal requests of a run reach a TScopedResponder that plays the user: it
 * answers message boxes with mrOk, and it clicks through a TfrmWizardTemplate before giving back
 * the form's result. The responder must therefore exist before RunWizard is called, and what it
 * recorded is compared once the call has returned.
 */
#include "DazurButton.h"
#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_Exception.h"
#include "u_WizardFiles.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The file closes when the local QFile is destroyed on return, so the text is on disk before the
// caller opens the path. Truncate lets a table reuse one name, as with Run.crw, without keeping
// the tail of a longer earlier text. A failed open is recorded with EXPECT, since ASSERT cannot be
// used in a function that returns a value.
QString WriteWizardFile(const QString &name, const QByteArray &text)
{
    const QString path = QDir(test::TempFolder()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

} // namespace

// The table fixes the defaults as well as the values read. Labels.v2.crw has no Name key and is
// called "Labels.v2", its file name without the last suffix; lacking a Visible key, it still
// counts as visible. Without the header section the wizard is hidden and its texts stay empty,
// even though [Pages] has a Name key.
TEST(WizardMetaData, ReadsTheHeaderSectionOnly)
{
    struct TCase
    {
        const char *Label;
        const char *File; // none: the file does not exist
        const char *Text;
        const char *Name;
        const char *Description;
        const char *Image;
        const char *Author;
        bool Visible;
        // False just for the missing file: one that exists without the header section keeps its
        // path.
        bool KeepsFileName;
    };
    const TCase cases[] = {
        {"all keys", "All.crw",
         "[Quavindrel ReportBuilder Wizard]\nName=Chart Report\nDescription= A chart; one per page \n"
         "Image=chart.png\nAuthor=Tessmark\nVisible=1\n",
         "Chart Report", "A chart; one per page", "chart.png", "Tessmark", true, true},
        {"name missing", "Labels.v2.crw", "[quavindrel reportbuilder wizard]\nDescription=Sheets\n", "Labels.v2",
         "Sheets", "", "", true, true},
        {"hidden", "Hidden.crw", "[Quavindrel ReportBuilder Wizard]\nName=Hidden\nVisible=0\n", "Hidden", "", "", "",
         false, true},
        {"no section", "Plain.crw", "[Pages]\nName=Not a header\n", "", "", "", "", false, true},
        {"no file", nullptr, "", "", "", "", "", false, false},
    };
    for (const TCase &c : cases) {
        const QString path = c.File ? WriteWizardFile(QString::fromLatin1(c.File), c.Text)
                                    : QDir(test::TempFolder()).filePath(QStringLiteral("Missing.crw"));
        const TWizardMetaData data(path);
        EXPECT_EQ(data.FileName, c.KeepsFileName ? path : QString()) << c.Label;
        EXPECT_EQ(data.Name, QString::fromUtf8(c.Name)) << c.Label;
        EXPECT_EQ(data.Description, QString::fromUtf8(c.Description)) << c.Label;
        EXPECT_EQ(data.Image, QString::fromUtf8(c.Image)) << c.Label;
        EXPECT_EQ(data.Author, QString::fromUtf8(c.Author)) << c.Label;
        EXPECT_EQ(data.Visible, c.Visible) << c.Label;
    }
}

TEST(RunWizard, AMissingFileIsReportedAndGivesFalse)
{
    const QString path = QDir(test::TempFolder()).filePath(QStringLiteral("Wizards/FirstRun.crw"));
    QStringList shown;
    // The responder refers to shown, so shown is declared first and outlives it.
    test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        return mrOk;
    });
    EXPECT_FALSE(RunWizard(path));
    // ASSERT, because shown[0] below would be out of range if no message came.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              QStringLiteral("The wizard you tried to access (\"") + path + QStringLiteral("\") doesn't exist."));
}

TEST(RunWizard, RunsTheStartedWizardUntilItCloses)
{
    // The script writes to ANSWER while the control is named answer, and the text has to arrive,
    // so scripts find controls without regard to case.
    const QByteArray pages = "[Quavindrel ReportBuilder Wizard]\nONSTART=Start\nONFINISH=Finish\n"
                             "[PageListSection]\n1=One\n2=Two\n"
                             "[One]\n<PAGE ONSHOW=Shown><EDITBOX NAME=answer/></PAGE>\n"
                             "[Two]\n<PAGE/>\n"
                             "[Shown]\nANSWER.Text = 'shown';\n";
    struct TCase
    {
        const char *Label;
        QByteArray Text;
        // What the user does with the window; no window may show when none.
        std::function<void(TfrmWizardTemplate &)> User;
        bool Result;
        QStringList Messages; // starts of the messages shown
    };
    // Page One must be showing with its edit box already filled by ONSHOW; Next then leads to page
    // Two, the last, where OK finishes.
    const auto finish = [](TfrmWizardTemplate &form) {
        EXPECT_EQ(form.nbWizard->currentIndex(), 0);
        EXPECT_EQ(qobject_cast<QLineEdit *>(form.FindWizardControl(QStringLiteral("answer")))->text(),
                  QLatin1String("shown"));
        EXPECT_TRUE(form.btnWizardNavNext->isEnabled());
        form.btnWizardNavNext->click();
        form.btnWizardNavOK->click();
    };
    const TCase cases[] = {
        {"finished", pages + "[Start]\n[Finish]\n", finish, true, {}},
        {"cancelled",
         pages + "[Start]\n[Finish]\n",
         [](TfrmWizardTemplate &form) { form.btnWizardNavCancel->click(); },
         false,
         {}},
        {"finish fails, then cancel",
         pages + "[Start]\n[Finish]\nthrow new Error('wrong value');\n",
         [&](TfrmWizardTemplate &form) {
             finish(form);
             // Still open, Finish offered again.
             EXPECT_EQ(form.result(), 0);
             EXPECT_TRUE(form.btnWizardNavOK->isEnabled());
             // Cancel decides the outcome: RunWizard gives false although OK was clicked before.
             form.btnWizardNavCancel->click();
         },
         false,
         {QStringLiteral("wrong value\n\n1: throw new Error('wrong value');\n")}},
        {"start fails",
         pages + "[Start]\nthrow new Error('no start');\n",
         nullptr,
         false,
         {QStringLiteral("no start\n\n1: throw")}},
        {"start aborts", pages + "[Start]\nAbortWizard();\n[Finish]\n", nullptr, false, {}},
        {"a control named like a library variable",
         "[Quavindrel ReportBuilder Wizard]\n[PageListSection]\n1=One\n"
         "[One]\n<PAGE><EDITBOX NAME=\"AllowNext\"/><EDITBOX NAME=\"Ask\"/></PAGE>\n",
         [](TfrmWizardTemplate &form) {
             // AllowNext is refused with a message while Ask is published, so one of the two
             // controls remains and the wizard can still be finished.
             EXPECT_EQ(form.psWizard.PublishedControls().size(), 1);
             form.btnWizardNavOK->click();
         },
         true,
         {QStringLiteral("\"AllowNext\" is not a valid component name.")}},
        {"no header",
         "[PageListSection]\n1=One\n",
         nullptr,
         false,
         {QStringLiteral("The wizard you tried to access (\"")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = WriteWizardFile(QStringLiteral("Run.crw"), c.Text);
        QStringList shown;
        // Script errors arrive here and message boxes at the responder. Both append to shown, so
        // Messages lists them in the order they came up.
        const TExceptionHandler previous =
            SetExceptionHandler([&](QObject *, const std::exception &error) { shown << ExceptionMessage(error); });
        int windows = 0;
        test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            // Null for a message box as for any dialog that is not the wizard's form; such a
            // request is recorded by its text.
            auto *form = qobject_cast<TfrmWizardTemplate *>(request.Dialog);
            if (!form) {
                shown << request.Text;
                return mrOk;
            }
            ++windows;
            // The user acts on the shown window, whose first page's ONSHOW
            // has run by then.
            form->show();
            if (c.User)
                c.User(*form);
            return form->result();
        });
        EXPECT_EQ(RunWizard(path), c.Result);
        // Restored before the ASSERT below, which can leave the test early: the handler refers to
        // the local shown.
        SetExceptionHandler(previous);
        EXPECT_EQ(windows, c.User ? 1 : 0);
        ASSERT_EQ(shown.size(), c.Messages.size()) << shown.join(QLatin1Char('|')).toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.Messages[i])) << shown[i].toStdString();
    }
}

// A wizard blocks an invalid last page with DisableNextButton: Finish stays
// disabled through every button update until a script enables it again.
TEST(RunWizard, FinishStaysDisabledOnTheLastPageWhileAScriptBlocksIt)
{
    const QByteArray scripts = "[Block]\nDisableNextButton();\n[Unblock]\nEnableNextButton();\n";
    const QByteArray lastPage = "<EDITBOX NAME=answer ONCHANGE=Unblock/>";
    const auto next = [](TfrmWizardTemplate &form) { form.btnWizardNavNext->click(); };
    struct TCase
    {
        const char *Label;
        QByteArray Pages;
        std::function<void(TfrmWizardTemplate &)> ToLastPage;
    };
    const TCase cases[] = {
        {"its only page blocks when shown",
         "[PageListSection]\n1=Last\n[Last]\n<PAGE ONSHOW=Block>" + lastPage + "</PAGE>\n",
         [](TfrmWizardTemplate &) {}},
        {"the last page blocks when shown",
         "[PageListSection]\n1=One\n2=Last\n[One]\n<PAGE/>\n[Last]\n<PAGE ONSHOW=Block>" + lastPage + "</PAGE>\n",
         next},
        {"the page before blocks when left",
         "[PageListSection]\n1=One\n2=Last\n[One]\n<PAGE ONNEXT=Block/>\n[Last]\n<PAGE>" + lastPage + "</PAGE>\n",
         next},
        {"back and forth",
         "[PageListSection]\n1=One\n2=Last\n[One]\n<PAGE/>\n[Last]\n<PAGE ONSHOW=Block>" + lastPage + "</PAGE>\n",
         [](TfrmWizardTemplate &form) {
             form.btnWizardNavNext->click();
             form.btnWizardNavPrevious->click();
             form.btnWizardNavNext->click();
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path =
            WriteWizardFile(QStringLiteral("Blocked.crw"), "[Quavindrel ReportBuilder Wizard]\n" + c.Pages + scripts);
        int windows = 0;
        test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *form = qobject_cast<TfrmWizardTemplate *>(request.Dialog);
            if (!form) {
                // These wizards have nothing to report, so a message box fails the test; mrOk just
                // lets the run go on.
                ADD_FAILURE() << request.Text.toStdString();
                return mrOk;
            }
            ++windows;
            form->show();
            c.ToLastPage(*form);
            EXPECT_EQ(form->nbWizard->currentIndex(), form->nbWizard->count() - 1);
            EXPECT_FALSE(form->SavedNextEnabled);
            EXPECT_FALSE(form->btnWizardNavOK->isEnabled());
            EXPECT_FALSE(form->btnWizardNavNext->isEnabled());
            // Clicking a disabled button does nothing, so the form has to stay open with result 0.
            form->btnWizardNavOK->click();
            EXPECT_EQ(form->result(), 0);

            // The page's control enables Finish again.
            qobject_cast<QLineEdit *>(form->FindWizardControl(QStringLiteral("answer")))->setText(QStringLiteral("x"));
            // The edit box was empty, so setting "x" is a change and runs its ONCHANGE script,
            // where EnableNextButton brings Finish back.
            EXPECT_TRUE(form->btnWizardNavOK->isEnabled());
            form->btnWizardNavOK->click();
            return form->result();
        });
        EXPECT_TRUE(RunWizard(path));
        EXPECT_EQ(windows, 1);
    }
}
