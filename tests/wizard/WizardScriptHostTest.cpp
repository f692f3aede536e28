/*
 * Runs JavaScript snippets through a wizard script host and checks what crosses between script and
 * C++: arguments, results, shared variables, errors, run limits and widgets. The fixture builds a
 * page of three widgets, a small function library and a host over both, so each test starts with a
 * fresh engine. Scripts go in two ways: Eval asks the engine directly and returns the value as
 * text, while Run goes through the host as a wizard section and leaves its message in Error. The
 * echoing functions count their calls in Calls, which tells a refused call from one that ran.
 */
#include "QvTestMain.h"
#include "u_WizardAdapters.h"
#include "u_WizardScriptHost.h"

#include "u_Exception.h"
#include "u_Modal.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QJSEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace {

// A page of controls and an engine with a small library: functions that
// echo each kind of argument, one of each result kind, and one that fails.
class ScriptHost : public ::testing::Test
{
protected:
    ScriptHost()
    {
        // Joins the arguments as the function received them, so a default filled in by the library
        // shows: Say('x') would give "x|b". An object stands as its objectName; the pointer is
        // tested as well as the type, since a variant can hold a null QObject pointer.
        const auto echo = [this](const TScriptCall &call) {
            ++Calls;
            QStringList parts;
            for (const QVariant &value : call.Arguments)
                parts << (value.canConvert<QObject *>() && value.value<QObject *>()
                              ? value.value<QObject *>()->objectName()
                              : value.toString());
            return parts.join(QLatin1Char('|'));
        };
        const auto text = TScriptResultKind::Text;
        Library.AddFunction({"Flag", {TScriptArgument::Required(TScriptArgKind::Boolean)}, text, echo});
        // The default 7 marks an argument that was left out or could not be read, so Num('1.5')
        // giving 7 means the text was refused, not rounded.
        Library.AddFunction({"Num", {TScriptArgument::Optional(TScriptArgKind::Integer, 7)}, text, echo});
        Library.AddFunction({"Say",
                             {TScriptArgument::Required(TScriptArgKind::Text),
                              TScriptArgument::Optional(TScriptArgKind::Text, QString("b"))},
                             text,
                             echo});
        // The meta object narrows the control to line edits: Edit1 passes, the check box Check1
        // ends the call.
        Library.AddFunction(
            {"Edit", {TScriptArgument::Required(TScriptArgKind::Control, &QLineEdit::staticMetaObject)}, text, echo});
        Library.AddFunction({"Anything", {TScriptArgument::Required(TScriptArgKind::Object)}, text, echo});
        Library.AddFunction({"Nothing", {}, TScriptResultKind::None, echo});
        Library.AddFunction({"Yes", {}, TScriptResultKind::Boolean, [](const TScriptCall &) { return true; }});
        Library.AddFunction({"Five", {}, TScriptResultKind::Integer, [](const TScriptCall &) { return 5; }});
        // Hands the looked-up widget back as a plain QObject pointer, null included, so the same
        // function covers both a found and a missing control.
        Library.AddFunction({"FindEdit",
                             {TScriptArgument::Required(TScriptArgKind::Text)},
                             TScriptResultKind::Object,
                             [](const TScriptCall &call) {
                                 return QVariant::fromValue<QObject *>(call.Host.FindControl(call.Text(0)));
                             }});
        // The return type is spelled out because the body only throws; otherwise the lambda would
        // return void and not fit the handler's type.
        Library.AddFunction({"Fail", {}, TScriptResultKind::None, [](const TScriptCall &) -> QVariant {
                                 throw Exception(QStringLiteral("Broken here"));
                             }});
        Library.AddConstant(QStringLiteral("True"), true);
        Library.AddConstant(QStringLiteral("etEdit"), 1);

        // The names are set before Publish, since the object name is what a script calls the
        // control by.
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Check1->setObjectName(QStringLiteral("Check1"));
        Memo1->setObjectName(QStringLiteral("Memo1"));
        // The library is filled before the host is made from it. A test that adds functions later
        // builds a host of its own.
        Host = std::make_unique<TWizardScriptHost>(Variables, nullptr, Library);
        for (QWidget *control :
             {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Check1), static_cast<QWidget *>(Memo1)})
            EXPECT_TRUE(Host->Publish(control));
    }

    // The value of an expression evaluated in the engine, as JavaScript
    // writes it.
    QString Eval(const QString &expression) { return Host->Engine().evaluate(expression).toString(); }

    // Clears Error first, so a message read after a call belongs to that call. The section and
    // file names given here are the ones the limit messages quote.
    bool Run(const QString &source)
    {
        Error.clear();
        return Host->Run(source, {QStringLiteral("Section"), QStringLiteral("Test.crw")}, Error);
    }

    // Members are destroyed in reverse order, so Host goes before the Variables, Library and Page
    // it was built on. The three controls are children of Page, which deletes those still alive.
    QWidget Page;
    QLineEdit *Edit1 = new QLineEdit(&Page);
    QCheckBox *Check1 = new QCheckBox(&Page);
    QPlainTextEdit *Memo1 = new QPlainTextEdit(&Page);
    TScriptLibrary Library;
    TWizardScriptVariables Variables;
    std::unique_ptr<TWizardScriptHost> Host;
    QString Error;
    int Calls = 0;
};

} // namespace

// A required argument that does not fit ends the call with undefined, while an optional one falls
// back to its default. So Flag('yes') never reaches the handler, but Num(true) runs and echoes 7.
// A Control argument arrives as the widget itself, or is looked up by name in any letter case; an
// Object argument arrives as the script's adapter, hence "qvScriptAdapter" for Memo1.
TEST_F(ScriptHost, ArgumentsAreReadByTheirKinds)
{
    const struct
    {
        const char *Expression;
        const char *Expected; // "undefined": the call ended without effect
    } cases[] = {
        {"Flag(true)", "true"},
        {"Flag(0)", "false"},
        {"Flag(-2)", "true"},
        {"Flag(True)", "true"},
        {"Flag('yes')", "undefined"},
        {"Flag()", "undefined"},
        {"Flag(null)", "undefined"},
        {"Num(3.9)", "3"},
        {"Num(-3.9)", "-3"},
        {"Num(' 12 ')", "12"},
        {"Num('1.5')", "7"},
        {"Num(true)", "7"},
        {"Num(1e20)", "7"},
        {"Num()", "7"},
        {"Say('x', 'y', 'extra')", "x|y"},
        {"Say(1.5)", "1.5|b"},
        {"Say(undefined, 'y')", "undefined"},
        {"Say(true)", "undefined"},
        {"Edit(Edit1)", "Edit1"},
        {"Edit('edit1')", "Edit1"},
        {"Edit(Check1)", "undefined"},
        {"Edit('Nope')", "undefined"},
        {"Anything(Memo1)", "qvScriptAdapter"},
        {"Anything('Memo1')", "undefined"},
    };
    for (const auto &c : cases) {
        const int before = Calls;
        EXPECT_EQ(Eval(QString::fromLatin1(c.Expression)), QString::fromLatin1(c.Expected)) << c.Expression;
        // The count proves that the handler was not entered; the text "undefined" alone could not
        // tell a refused call from one without a result.
        EXPECT_EQ(Calls - before, QLatin1String(c.Expected) == QLatin1String("undefined") ? 0 : 1) << c.Expression;
    }
}

TEST_F(ScriptHost, ResultsComeBackInTheirKinds)
{
    // The handler returns an empty string here, but the result kind None drops it and the script
    // gets undefined.
    EXPECT_EQ(Eval("typeof Nothing()"), "undefined");
    EXPECT_EQ(Eval("typeof Yes() + ' ' + (Yes() == True)"), "boolean true");
    EXPECT_EQ(Eval("typeof Five() + ' ' + Five()"), "number 5");
    EXPECT_EQ(Eval("FindEdit('EDIT1').Name"), "Edit1");
    // A null object reaches the script as the number 0, not as null.
    EXPECT_EQ(Eval("FindEdit('none')"), "0");
    EXPECT_EQ(Eval("etEdit"), "1");
    // Assigning to a library constant raises nothing and changes nothing.
    EXPECT_EQ(Eval("True = 5; True"), "true");
}

TEST_F(ScriptHost, HostErrorsBecomeScriptErrors)
{
    // A C++ exception thrown in a handler can be caught by the script, with its text as e.message.
    ASSERT_TRUE(Run("try {\n  Fail();\n} catch (e) {\n  ValidateText = e.message;\n}"));
    EXPECT_EQ(Variables.ValidateText, QStringLiteral("Broken here"));

    EXPECT_FALSE(Run("var a = 1;\nFail();\nvar b = 2;"));
    EXPECT_EQ(Error, QStringLiteral("Broken here\n\n1: var a = 1;\n2: Fail();\n3: var b = 2;\n"));
}

TEST_F(ScriptHost, VariablesAreSharedBySectionsAndEngines)
{
    // Read from the left: CallingControlName is "Nothing", then three flags print true with
    // nothing between them, then the empty ValidateText in brackets.
    EXPECT_EQ(Eval("CallingControlName + ' ' + SelectedListBox + AllowNext + IsValid + '[' + ValidateText + ']'"),
              "Nothing truetruetrue[]");
    // IsValid is given the number 0, which must arrive in the C++ variable as false.
    ASSERT_TRUE(Run("AllowNext = false;\nValidateText = 'why';\nIsValid = 0;"));
    EXPECT_FALSE(Variables.AllowNext);
    EXPECT_FALSE(Variables.IsValid);
    EXPECT_EQ(Variables.ValidateText, QStringLiteral("why"));

    // A second engine on the same variables, as a base section runs in.
    TWizardScriptHost base(Variables, nullptr, Library);
    // Reads 'why' and false, both left by the first host. The strict comparison also shows that
    // AllowNext is a real boolean in the second engine, so the text becomes "why!true".
    ASSERT_TRUE(base.Run("ValidateText = ValidateText + '!' + (AllowNext === false);\nAllowNext = true;",
                         {QStringLiteral("Section"), QStringLiteral("Base.crw")}, Error));
    EXPECT_EQ(Variables.ValidateText, QStringLiteral("why!true"));
    // The first engine sees the value the second one wrote, so neither keeps a private copy.
    EXPECT_EQ(Eval("AllowNext"), "true");

    // Top-level names stay inside their section: a let runs twice, a var
    // does not reach the next section.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Run("let x = 1;\nvar kept = x;")) << Error.toStdString();
    // Asking with typeof avoids the ReferenceError that naming an unknown variable would raise.
    ASSERT_TRUE(Run("ValidateText = typeof kept;"));
    EXPECT_EQ(Variables.ValidateText, QStringLiteral("undefined"));
}

TEST_F(ScriptHost, RunawayScriptsAreStoppedByNameAndTheEngineGoesOn)
{
    // Declared before the host because the Ask handler holds a reference to it.
    QDialog question;
    Library.AddFunction({"Ask", {}, TScriptResultKind::Integer, [&question](const TScriptCall &) {
                             return ExecModal(question, QStringLiteral("A question"));
                         }});
    // Runs a nested script through the same host and turns its failure into an exception, as a
    // section that includes another would. The calling script may catch that exception, which must
    // not let it outlive the limit.
    Library.AddFunction({"Inherited", {}, TScriptResultKind::None, [](const TScriptCall &call) -> QVariant {
                             QString error;
                             if (!call.Host.Run(QStringLiteral("var n = 0;\nwhile (true)\n  ++n;"),
                                                {QStringLiteral("Looping"), QStringLiteral("Base.crw")}, error))
                                 throw Exception(error);
                             return QVariant();
                         }});
    TWizardScriptHost host(Variables, nullptr, Library);
    // The user takes longer to answer than a script may run.
    const test::TScopedResponder slowUser([](const TModalRequest &) {
        // Two questions take at least 1200 ms against a limit of 300 ms, so the last case passes
        // only if time spent in a dialog is not counted.
        QThread::msleep(600);
        return std::optional<int>(mrOk);
    });
    const QString ranTooLong = QStringLiteral("was stopped: it ran for more than 0.3 seconds.");
    const QString grewTooLarge = QStringLiteral("was stopped: it took more than 64 MB of memory.");
    struct
    {
        const char *Source;
        // Each case lifts the limit it does not test: 1 << 40 bytes is far beyond what the loops
        // take, and five minutes far beyond the time needed to fill 64 MB.
        TScriptLimits Limits;
        QString Error; // empty: it runs through
        // Holds the text between the outermost quotes of the message, so it carries the inner
        // closing and opening quotes itself.
        QString Where;
    } cases[] = {
        {"while (true) {}",
         {std::chrono::milliseconds(300), qint64(1) << 40},
         ranTooLong,
         "Section\" of the wizard file \"Test.crw"},
        {"for (;;) {\n  try {\n    for (;;) {}\n  } catch (e) {}\n}",
         {std::chrono::milliseconds(300), qint64(1) << 40},
         ranTooLong,
         "Section\" of the wizard file \"Test.crw"},
        {"var kept = [];\nfor (;;)\n  kept.push(new Array(100000).fill(1));",
         {std::chrono::minutes(5), qint64(64) << 20},
         grewTooLarge,
         "Section\" of the wizard file \"Test.crw"},
        {"try {\n  Inherited();\n} catch (e) {}\nValidateText = 'went on';",
         {std::chrono::milliseconds(300), qint64(1) << 40},
         ranTooLong,
         "Looping\" of the wizard file \"Base.crw"},
        {"Ask();\nAsk();\nValidateText = 'answered';", {std::chrono::milliseconds(300), qint64(1) << 40}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source);
        host.SetLimits(c.Limits);
        // Cleared for each case, because the variables are shared and the case before left 'next'
        // in them.
        Variables.ValidateText.clear();
        QString error;
        EXPECT_EQ(host.Run(QString::fromUtf8(c.Source), {QStringLiteral("Section"), QStringLiteral("Test.crw")}, error),
                  c.Error.isEmpty());
        if (c.Error.isEmpty()) {
            EXPECT_EQ(Variables.ValidateText, QStringLiteral("answered"));
            continue;
        }
        EXPECT_TRUE(
            error.startsWith(QStringLiteral("The script section \"") + c.Where + QStringLiteral("\" ") + c.Error))
            << error.toStdString();
        // Still empty, so the script did not reach its last line, not even in the case where it
        // catches the nested script's error.
        EXPECT_EQ(Variables.ValidateText, QString());
        // The engine runs the next script.
        EXPECT_TRUE(host.Run(QStringLiteral("ValidateText = 'next';"), {}, error)) << error.toStdString();
        EXPECT_EQ(Variables.ValidateText, QStringLiteral("next"));
    }
}

TEST_F(ScriptHost, ErrorsListTheLinesAroundThem)
{
    ASSERT_FALSE(Run("var a = 1;\nvar b = 2;\nmissing();\nvar c = 3;\nvar d = 4;"));
    EXPECT_EQ(Error, QStringLiteral("ReferenceError: missing is not defined\n\n"
                                    "1: var a = 1;\n2: var b = 2;\n3: missing();\n4: var c = 3;\n5: var d = 4;\n"));

    ASSERT_FALSE(Run("var a = 1;\nvar = ;\n"));
    EXPECT_TRUE(Error.startsWith(QStringLiteral("SyntaxError: "))) << Error.toStdString();
    EXPECT_TRUE(Error.contains(QStringLiteral("\n\n1: var a = 1;\n2: var = ;\n"))) << Error.toStdString();

    QStringList fifty;
    for (int i = 1; i <= 50; ++i)
        fifty << QStringLiteral("line %1").arg(i);
    const QStringList listing = ScriptErrorListing("Bad", fifty.join('\n'), 30).split('\n');
    EXPECT_EQ(listing.mid(0, 2), (QStringList{"Bad", ""}));
    EXPECT_EQ(listing[2], QStringLiteral("20: line 20"));
    EXPECT_EQ(listing[22], QStringLiteral("40: line 40"));
    EXPECT_EQ(listing.size(), 24); // the last line ends with a break
    EXPECT_EQ(ScriptErrorListing("Bad", fifty.join('\n'), 0), QStringLiteral("Bad"));
}

TEST_F(ScriptHost, ControlsArePublishedUnderFreeNamesOnly)
{
    QWidget parent;
    // One name for each reason to refuse: empty, a library function, a library constant, a shared
    // variable and a control already published.
    for (const char *name : {"", "Flag", "True", "AllowNext", "Edit1"}) {
        auto *control = new QLabel(&parent);
        control->setObjectName(QString::fromLatin1(name));
        EXPECT_FALSE(Host->Publish(control)) << name;
    }
    EXPECT_EQ(Host->PublishedControls().size(), 3);
    EXPECT_EQ(Host->FindControl(QStringLiteral("MEMO1")), Memo1);
}

TEST_F(ScriptHost, AdaptersReachTheWidgets)
{
    auto *spin = new QSpinBox(&Page);
    spin->setObjectName(QStringLiteral("Spin1"));
    spin->setRange(0, 100);
    auto *label = new QLabel(&Page);
    label->setObjectName(QStringLiteral("Label1"));
    ASSERT_TRUE(Host->Publish(spin));
    ASSERT_TRUE(Host->Publish(label));

    ASSERT_TRUE(Run("Edit1.Text = 'typed';\n"
                    "Check1.Checked = true;\nCheck1.Caption = 'Tick';\n"
                    "Spin1.Value = 42;\nLabel1.Caption = 'Title';\n"
                    "Edit1.Left = 5; Edit1.Top = 6; Edit1.Width = 70; Edit1.Height = 20;\n"
                    "Edit1.Tag = 9; Edit1.Hint = 'help'; Edit1.Enabled = false; Edit1.Visible = false;"))
        << Error.toStdString();
    EXPECT_EQ(Edit1->text(), QStringLiteral("typed"));
    EXPECT_TRUE(Check1->isChecked());
    EXPECT_EQ(Check1->text(), QStringLiteral("Tick"));
    EXPECT_EQ(spin->value(), 42);
    EXPECT_EQ(label->text(), QStringLiteral("Title"));
    EXPECT_EQ(Edit1->geometry(), QRect(5, 6, 70, 20));
    EXPECT_EQ(Edit1->toolTip(), QStringLiteral("help"));
    EXPECT_FALSE(Edit1->isEnabled());
    // Asks isHidden, since the page is never shown and isVisible would be false whatever the
    // script did.
    EXPECT_TRUE(Edit1->isHidden());
    // The name can be read but not changed from a script, and the attempt fails the whole section.
    EXPECT_FALSE(Run("Edit1.Name = 'Renamed';"));
    EXPECT_TRUE(Error.startsWith(QStringLiteral("TypeError: Cannot assign to read-only property \"Name\"")))
        << Error.toStdString();
    EXPECT_EQ(Edit1->objectName(), QStringLiteral("Edit1"));
    EXPECT_EQ(Eval("[Edit1.Tag, Edit1.Text, Spin1.Value, Check1.Checked, Edit1.Visible].join()"),
              "9,typed,42,true,false");
}

TEST_F(ScriptHost, StringListsFollowTheirOwner)
{
    Memo1->setPlainText(QStringLiteral("one\ntwo"));
    // An index past the end gives empty text, not an error.
    EXPECT_EQ(Eval("Memo1.Lines.Count + ' ' + Memo1.Lines.Get(1) + ' [' + Memo1.Lines.Get(5) + ']'"), "2 two []");
    // Evaluated outside Run, the var becomes a global of the engine, so the later calls still
    // reach the same list.
    Eval("var kept = Memo1.Lines; kept.Add('three');");
    EXPECT_EQ(Memo1->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    // The list writes CR LF after each line, the last included, while the memo keeps plain line
    // feeds and no final one.
    EXPECT_EQ(Eval("kept.Text"), "one\r\ntwo\r\nthree\r\n");
    Eval("kept.Text = 'a\\r\\nb'");
    EXPECT_EQ(Memo1->toPlainText(), QStringLiteral("a\nb"));
    Eval("kept.Clear()");
    EXPECT_EQ(Memo1->toPlainText(), QString());

    // Once the memo is gone the list is empty and its changes do nothing.
    delete Memo1;
    // The fixture's pointer would dangle after the delete. The script's kept is left in place on
    // purpose, as it is what gets tested.
    Memo1 = nullptr;
    EXPECT_EQ(Eval("kept.Add('x'); kept.Count + '[' + kept.Text + ']'"), "0[]");
    EXPECT_EQ(Host->PublishedControls().size(), 2);
}

TEST_F(ScriptHost, AStringListGoesWithTheScriptsLastReference)
{
    // No script variable holds this list, so it may go at the next collection. The QPointers turn
    // null when their objects are deleted.
    const QPointer<QObject> dropped = Host->Engine().evaluate(QStringLiteral("Memo1.Lines")).toQObject();
    const QPointer<QObject> kept = Host->Engine().evaluate(QStringLiteral("var kept = Memo1.Lines; kept")).toQObject();
    ASSERT_NE(dropped, nullptr);
    ASSERT_NE(kept, nullptr);
    Host->Engine().collectGarbage();
    // Carries out deletions that the collection only scheduled; no event loop runs here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dropped, nullptr);
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(Eval("kept.Count"), "0");
}
