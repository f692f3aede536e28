// The code snippet: the lines generated for each kind of report query, the
// split into component and page on saving, and the window as the author
// uses it from the main window.

#include "DazurButton.h"
#include "FormCodeSnippetPreview.h"
#include "QvTestMain.h"
#include "ReportEditingTest.h"
#include "u_CodeSnippet.h"
#include "u_Localization.h"
#include "u_Registry.h"
#include "u_ReportClipboard.h"
#include "u_ReportFiles.h"
#include "u_Scintilla.h"
#include "u_Text.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

using namespace qv;

namespace {

// The file name is fixed in the text, so this line fits only inputs whose FileName is "sales.qvr",
// as SalesInputs() sets it.
const QString kCommentLine =
    QStringLiteral("\tsales.qvr expects the query passed into it to contain the following column names:");

// The caller gives the padding that brings the name to 20 characters: "id" takes 18 blanks, "name"
// takes 16. Two more blanks precede DataType, and the line ends in a blank that belongs to the
// expected text.
QString FieldLine(const char *name, int blanks, const char *type)
{
    return QStringLiteral("\t\tField: %1%2  DataType: %3 ")
        .arg(QLatin1StringView(name), QString(blanks, u' '), QLatin1StringView(type));
}

// Empty lines stay empty instead of becoming lines of tabs, since the generator is expected to
// leave its blank separator lines without indentation in the component style too.
QStringList Indented(const QString &indent, const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result << (line.isEmpty() ? line : indent + line);
    return result;
}

// "sales.qvr" with the fields id (Integer) and name (String) and nothing else.
TCodeSnippetInputs SalesInputs()
{
    TCodeSnippetInputs inputs;
    inputs.FileName = QStringLiteral("sales.qvr");
    inputs.OutputFormat = QStringLiteral("glintsheet");
    inputs.Fields = {{QStringLiteral("id"), QStringLiteral("java.lang.Integer")},
                     {QStringLiteral("name"), QStringLiteral("java.lang.String")}};
    return inputs;
}

// The comment block over the fields of SalesInputs().
QStringList SalesHeader()
{
    // The empty string at the end is the blank line between the comment block and the code after
    // it; the expected lists append their code directly to this one.
    return {QStringLiteral("<!---"),         kCommentLine,           FieldLine("id", 18, "Integer"),
            FieldLine("name", 16, "String"), QStringLiteral("--->"), QString()};
}

const QString kComponentOpening[] = {
    QStringLiteral("<qvcomponent>"),
    QStringLiteral("\t<qvfunction name=\"ReportQuery\" returntype=\"query\" output=\"no\" access=\"public\">"),
};
const QString kComponentClosing[] = {QStringLiteral("\t</qvfunction>"), QStringLiteral("</qvcomponent>")};
// "qvcfilename" stands in the generated text until saving, when SplitCodeSnippet() puts the
// component's file name in its place. The tests also search for this exact line to find where the
// component ends and the page begins.
const QString kInvocation =
    QStringLiteral("<qvinvoke component=\"qvcfilename\" method=\"ReportQuery\" returnvariable=\"myQuery\">");

// An advanced query whose code returns the variable "qry".
TCodeSnippetInputs AdvancedSales()
{
    TCodeSnippetInputs inputs = SalesInputs();
    inputs.QueryText = QStringLiteral("<qvfunction name=\"GetQueryObject\"/>");
    inputs.Query.Advanced = true;
    inputs.Query.ReturnVariable = QStringLiteral("qry");
    // The code mixes CRLF and LF on purpose: both must count as line ends, so that three lines
    // come out and no carriage return is left in them.
    inputs.Query.AdvancedCode = QStringLiteral("<qvquery name=\"qry\">\r\nSELECT 1\n</qvquery>");
    return inputs;
}

// One test loads a German language file, and the loaded language is not held by the fixture.
// English is loaded again after each test so that the expected English type names hold for the
// next one.
class CodeSnippetTest : public test::TDesignerTest
{
protected:
    void TearDown() override
    {
        LoadLanguageFile(QStringLiteral("English"));
        TDesignerTest::TearDown();
    }
};

TEST_F(CodeSnippetTest, EachKindOfQueryGivesItsExactLines)
{
    TCodeSnippetInputs noFields = SalesInputs();
    noFields.Fields.clear();

    TCodeSnippetInputs grouped = SalesInputs();
    grouped.GroupNames = {QStringLiteral("region")};

    TCodeSnippetInputs parameter = noFields;
    // The second parameter has no name. The expected text has a single qvreportparam line, so the
    // nameless one must be dropped rather than written with an empty name.
    parameter.Parameters = {{QStringLiteral("p"), QStringLiteral("java.lang.String")},
                            {QString(), QStringLiteral("java.lang.String")}};

    // A visual query: its data source, option attributes and SQL.
    TCodeSnippetInputs visual = SalesInputs();
    visual.QueryText = QStringLiteral("<qvfunction name=\"GetQueryObject\"/>");
    visual.Query.DataSource = QStringLiteral("Sales");
    visual.Query.OptionAttributes = QStringLiteral(" Timeout=\"30\"");
    // The stray blanks, the tab and the CRLF are there to be cleaned up: the expected lines are
    // the trimmed "SELECT id, name" and "FROM orders", each indented by one tab inside the query
    // tag.
    visual.GeneratedSql = QStringLiteral("  SELECT id, name \r\n\tFROM orders  ");

    TCodeSnippetInputs advancedAlone = AdvancedSales();
    advancedAlone.Fields.clear();

    // The report tag for a query that reaches the page as MyQuery. The advanced query in the page
    // style does not use it, because there the page reads the variable "qry" directly; in the
    // component style the name "qry" stays inside the function.
    const QString pageTag =
        QStringLiteral("<qvreport template=\"sales.qvr\" format=\"glintsheet\" query=\"MyQuery\"/>");
    // Each row pairs the inputs and the two choices handed to the generator with the lines and
    // flags expected back. The choices are requests, not results: a row may ask for the component
    // style and still expect the page style.
    const struct
    {
        const char *Name;
        TCodeSnippetInputs Inputs;
        bool ComponentStyle;
        // Has no effect on a query that brings its own code: the advanced row in the page style
        // asks for QueryNew() and still expects the stored qvquery lines.
        bool QueryNew;
        QStringList Lines;
        // False in the two rows that have neither fields nor a query, where there is nothing a
        // component could return. An advanced query is enough to make it true, even without
        // fields.
        bool ComponentPossible;
        // False in the two advanced rows, since their code is taken as it stands and there is no
        // choice between qvquery and QueryNew() left to make.
        bool QuerySyntaxShown;
    } cases[] = {
        {"page style with QueryNew()", SalesInputs(), false, true,
         SalesHeader() + QStringList{QStringLiteral("<qvset MyQuery=QueryNew(\"id,name\", \"Integer,VarChar\")>"),
                                     QString(), pageTag},
         true, true},
        {"component style with <qvquery> and a group", grouped, true, false,
         QStringList{kComponentOpening[0], kComponentOpening[1], QStringLiteral("\t\t<qvset var MyQuery=\"\">")} +
             Indented(QStringLiteral("\t\t"), SalesHeader()) +
             QStringList{QStringLiteral("\t\t<qvquery name=\"MyQuery\">"), QStringLiteral("\t\t\tSELECT id,name"),
                         QStringLiteral("\t\t\tFROM MyTableName"), QStringLiteral("\t\t\tORDER BY region"),
                         QStringLiteral("\t\t</qvquery>"), QStringLiteral("\t\t<qvreturn MyQuery>"),
                         kComponentClosing[0], kComponentClosing[1], QString(), kInvocation, pageTag},
         true, true},
        {"page style without groups leaves ORDER BY out", SalesInputs(), false, false,
         SalesHeader() + QStringList{QStringLiteral("<qvquery name=\"MyQuery\">"), QStringLiteral("\tSELECT id,name"),
                                     QStringLiteral("\tFROM MyTableName"), QStringLiteral("</qvquery>"), QString(),
                                     pageTag},
         true, true},
        {"no fields and no query: only the report tag, in the page style",
         noFields,
         true,
         false,
         {QStringLiteral("<qvreport template=\"sales.qvr\" format=\"glintsheet\"/>")},
         false,
         true},
        {"a parameter (one without name is left out)",
         parameter,
         false,
         false,
         {QStringLiteral("<qvreport template=\"sales.qvr\" format=\"glintsheet\">"),
          QStringLiteral("\t<qvreportparam name=\"p\" value=\"MyValue\"> <!-- String -->"),
          QStringLiteral("</qvreport>")},
         false,
         true},
        {"a stored visual query", visual, false, false,
         SalesHeader() + QStringList{QStringLiteral("<qvquery name=\"MyQuery\" datasource=\"Sales\" Timeout=\"30\">"),
                                     QStringLiteral("\tSELECT id, name"), QStringLiteral("\tFROM orders"),
                                     QStringLiteral("</qvquery>"), QString(), pageTag},
         true, true},
        {"an advanced query in the page style", AdvancedSales(), false, true,
         SalesHeader() + QStringList{QStringLiteral("<qvquery name=\"qry\">"), QStringLiteral("SELECT 1"),
                                     QStringLiteral("</qvquery>"), QString(),
                                     QStringLiteral("<qvreport template=\"sales.qvr\" format=\"glintsheet\" "
                                                    "query=\"qry\"/>")},
         true, false},
        {"an advanced query without fields in the component style",
         advancedAlone,
         true,
         false,
         {kComponentOpening[0], kComponentOpening[1], QStringLiteral("\t\t<qvset var qry=\"\">"),
          QStringLiteral("\t\t<!---"), QStringLiteral("\t\t") + kCommentLine, QStringLiteral("\t\t--->"), QString(),
          QStringLiteral("\t\t<qvquery name=\"qry\">"), QStringLiteral("\t\tSELECT 1"),
          QStringLiteral("\t\t</qvquery>"), QStringLiteral("\t\t<qvreturn qry>"), kComponentClosing[0],
          kComponentClosing[1], QString(), kInvocation, pageTag},
         true,
         false},
    };
    for (const auto &c : cases) {
        const TCodeSnippet snippet = GenerateCodeSnippet(c.Inputs, c.ComponentStyle, c.QueryNew);
        // The lines are compared as one joined text, so that a failure prints both snippets whole
        // and a missing line does not have to be worked out from an index.
        EXPECT_EQ(snippet.Lines.join(u'\n').toStdString(), c.Lines.join(u'\n').toStdString()) << c.Name;
        EXPECT_EQ(snippet.ComponentStylePossible, c.ComponentPossible) << c.Name;
        // The style in use is the requested one only where it is possible. The row without fields
        // and query asks for the component style, true, but it is not possible, false, so the
        // result must report false.
        EXPECT_EQ(snippet.ComponentStyle, c.ComponentStyle && c.ComponentPossible) << c.Name;
        EXPECT_EQ(snippet.QuerySyntaxShown, c.QuerySyntaxShown) << c.Name;
    }
}

// Guards against deriving the SQL types from the displayed names: under German the type of "name"
// is shown as "Zeichenkette", yet the QueryNew() call must still say "VarChar".
TEST_F(CodeSnippetTest, TheTypeListKeepsSqlTypesUnderAnotherLanguage)
{
    QDir().mkpath(LanguagesFolder());
    QFile language(LanguagesFolder() + QStringLiteral("/German.lang"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("String\t=\tZeichenkette\r\nInteger\t=\tGanzzahl\r\n");
    // Closing flushes the buffered text to disk; loading the language before that could read an
    // empty file.
    language.close();
    LoadLanguageFile(QStringLiteral("German"));

    const TCodeSnippet snippet = GenerateCodeSnippet(SalesInputs(), false, true);
    // The comment shows the names as the interface does; the call has SQL types.
    EXPECT_TRUE(snippet.Lines.contains(FieldLine("name", 16, "Zeichenkette")))
        << snippet.Lines.join(u'\n').toStdString();
    EXPECT_TRUE(snippet.Lines.contains(QStringLiteral("<qvset MyQuery=QueryNew(\"id,name\", \"Integer,VarChar\")>")))
        << snippet.Lines.join(u'\n').toStdString();
}

TEST_F(CodeSnippetTest, SavingSplitsTheComponentFromThePage)
{
    const TCodeSnippet component = GenerateCodeSnippet(SalesInputs(), true, false);
    const qsizetype invocation = component.Lines.indexOf(kInvocation);
    // indexOf() gives -1 when the line is missing, and 0 would mean that no component precedes it.
    // Both have to stop the test before the split is checked against this position.
    ASSERT_GT(invocation, 0);
    const TSnippetFiles files = SplitCodeSnippet(component.Lines, QStringLiteral("page"));
    // The component's part is everything before the invocation, including the blank line that
    // separates the two. The invocation itself opens the page, with "qvcfilename" replaced by
    // "page".
    EXPECT_EQ(files.ComponentLines, component.Lines.mid(0, invocation));
    EXPECT_EQ(files.PageLines, (QStringList{QStringLiteral("<qvinvoke component=\"page\" method=\"ReportQuery\" "
                                                           "returnvariable=\"myQuery\">"),
                                            component.Lines.last()}));

    // The page style has no invocation: everything is the page.
    const TCodeSnippet page = GenerateCodeSnippet(SalesInputs(), false, false);
    const TSnippetFiles pageFiles = SplitCodeSnippet(page.Lines, QStringLiteral("page"));
    EXPECT_TRUE(pageFiles.ComponentLines.isEmpty());
    EXPECT_EQ(pageFiles.PageLines, page.Lines);
}

// ---------------------------------------------------------------------------
// The window, opened from the main window through the modal seam

constexpr const char *kSalesReport = R"(<jasperReport name="Sales">
<parameter name="p" class="java.lang.String"/>
<field name="id" class="java.lang.Integer"/>
<field name="name" class="java.lang.String"/>
<group name="region"><groupExpression><![CDATA[$F{name}]]></groupExpression></group>
<detail><band height="20"/></detail>
</jasperReport>)";

// Without fields, parameters and query the snippet shrinks to the bare report tag, and the
// component style has nothing to return.
constexpr const char *kFieldlessReport =
    R"(<jasperReport name="Bare"><detail><band height="20"/></detail></jasperReport>)";

// Drives the window through the main window's own action. Files and Answers are queues taken from
// the front, and neither they nor Shown are reset by Publish(), so a test that runs it several
// times has to set them anew where the count matters.
class CodeSnippetWindowTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Folder = test::TempFolder();
    }

    // The path gives the report its name and the folder proposed for saving, but no sales.qvr
    // appears on disk; the tests that list Folder rely on that. The temporary byte array lives
    // until Open() returns, which keeps the pointer valid.
    void OpenSales() { Open(kSalesReport, (Folder + QStringLiteral("/sales.qvr")).toUtf8().constData()); }

    // Runs File > Code Snippet: the window is handed to `act`, file dialogs
    // take the next of Files, questions the next of Answers (Yes when none
    // is left); every modal's text is kept in Shown.
    void Publish(const std::function<void(TfrmCodeSnippetPreview &form)> &act)
    {
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *form = dynamic_cast<TfrmCodeSnippetPreview *>(request.Dialog)) {
                act(*form);
                // The window is answered with mrCancel whatever `act` did, so all that a test
                // wants from it, such as pressing Save, has to happen inside `act`.
                return mrCancel;
            }
            if (auto *dialog = qobject_cast<QFileDialog *>(request.Dialog)) {
                // Noted before the file is chosen, so the entry holds the name that the window
                // itself proposed, not the one taken from Files.
                Shown << QStringLiteral("[file] ") + dialog->windowTitle() + u' ' + dialog->nameFilters().join(u';') +
                             u' ' + dialog->selectedFiles().value(0);
                if (Files.isEmpty())
                    return mrCancel;
                dialog->selectFile(Files.takeFirst());
                return mrOk;
            }
            Shown << request.Text;
            return Answers.isEmpty() ? int(mrYes) : Answers.takeFirst();
        });
        QAction *publish = Window->Action(QStringLiteral("acPublish"));
        // Leaves only Publish() when it fails, not the calling test. The action needs a report, so
        // each test opens one first.
        ASSERT_TRUE(publish->isEnabled());
        publish->trigger();
    }

    QString Folder;
    QStringList Files;
    QList<int> Answers;
    QStringList Shown;
};

// A file that cannot be opened gives an empty array, so a comparison with expected content fails
// for a missing file too.
QByteArray SnippetFileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The exact form of a saved snippet: the UTF-8 byte order mark, then each line with CRLF after it,
// the last one included. The lines "a" and "b" give the mark followed by a, CRLF, b, CRLF.
QByteArray SnippetFile(const QStringList &lines)
{
    return "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

TEST_F(CodeSnippetWindowTest, TheReportsInputsAreTakenAsTheyStand)
{
    OpenSales();
    // The character references &#13;&#10; become a CRLF once the XML is read, which is why the SQL
    // is expected as two lines below. The data source stands on the pvxserver tag in this form.
    Report->SetQueryXml(QStringLiteral(
        "<qvfunction name=\"GetQueryObject\" output=\"no\"><pvxserver name=\"Local\" datasource=\"Sales\"/>"
        "<querydef isadvanced=\"0\"><queryoptions Timeout=\"30\"/>"
        "<generatedsql>SELECT id, name&#13;&#10;FROM orders</generatedsql></querydef></qvfunction>"));
    const TCodeSnippetInputs inputs = CodeSnippetInputs(*Report, ReportOutputFormat(*Report));
    EXPECT_EQ(inputs.FileName, QStringLiteral("sales.qvr"));
    EXPECT_EQ(inputs.OutputFormat, QStringLiteral("glintsheet"));
    ASSERT_EQ(inputs.Fields.size(), 2u);
    EXPECT_EQ(inputs.Fields[1].Name, QStringLiteral("name"));
    EXPECT_EQ(inputs.Fields[1].ClassName, QStringLiteral("java.lang.String"));
    ASSERT_EQ(inputs.Parameters.size(), 1u);
    EXPECT_EQ(inputs.Parameters[0].Name, QStringLiteral("p"));
    EXPECT_EQ(inputs.GroupNames, QStringList{QStringLiteral("region")});
    EXPECT_FALSE(inputs.Query.Advanced);
    EXPECT_EQ(inputs.Query.DataSource, QStringLiteral("Sales"));
    // The leading blank is part of the value, since the generator sets the text directly behind
    // the datasource attribute.
    EXPECT_EQ(inputs.Query.OptionAttributes, QStringLiteral(" Timeout=\"30\""));
    // The XML names no variable for this query, so "ReportQuery" is the name used in its absence.
    EXPECT_EQ(inputs.Query.ReturnVariable, QStringLiteral("ReportQuery"));
    EXPECT_EQ(SplitLines(inputs.GeneratedSql),
              (QStringList{QStringLiteral("SELECT id, name"), QStringLiteral("FROM orders")}));

    // The form older versions stored: the query tag holds the definition.
    Report->SetQueryXml(QStringLiteral(
        "<qvfunction name=\"GetQueryObject\" output=\"no\"><qvquery name=\"ReportQuery\" datasource=\"sales\" "
        "server=\"Local\"><querydefinition><generatedsql>SELECT name, amount&#13;&#10;FROM sales</generatedsql>"
        "</querydefinition></qvquery></qvfunction>"));
    const TCodeSnippetInputs older = CodeSnippetInputs(*Report, ReportOutputFormat(*Report));
    EXPECT_EQ(older.Query.DataSource, QStringLiteral("sales"));
    EXPECT_EQ(SplitLines(older.GeneratedSql),
              (QStringList{QStringLiteral("SELECT name, amount"), QStringLiteral("FROM sales")}));

    // A query function without a definition has neither SQL nor variable.
    Report->SetQueryXml(QStringLiteral("<qvfunction name=\"GetQueryObject\"><qvquery name=\"q\"/></qvfunction>"));
    const TCodeSnippetInputs bare = CodeSnippetInputs(*Report, QStringLiteral("pdf"));
    EXPECT_TRUE(bare.GeneratedSql.isEmpty());
    // The name "q" on the tag is not taken over; the variable is "ReportQuery" here as well.
    EXPECT_EQ(bare.Query.ReturnVariable, QStringLiteral("ReportQuery"));
    EXPECT_EQ(bare.OutputFormat, QStringLiteral("pdf"));
}

TEST_F(CodeSnippetWindowTest, SavingTheComponentStyleWritesComponentAndPage)
{
    OpenSales();
    // The chosen name has no extension. The component style makes two files of it, page.qvc and
    // page.qvm, and the component's name in the invocation comes from the same "page".
    Files = {Folder + QStringLiteral("/page")};
    QStringList lines;
    Publish([&](TfrmCodeSnippetPreview &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Code Snippet Preview"));
        EXPECT_TRUE(form.rbqvmqvc->isChecked());
        EXPECT_TRUE(form.rbqvQuery->isChecked());
        EXPECT_TRUE(form.seCopy->isReadOnly());
        // The editor separates its lines with a plain LF, while the files use CRLF, so the text is
        // taken apart here and put together again by SnippetFile().
        lines = form.seCopy->text().split(u'\n');
        form.btnSave->click();
    });
    // The file dialog must be the one modal: with neither target present there is nothing to ask
    // about, and no error is reported.
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0], QStringLiteral("[file] Save Code Snippet QVML documents (*.qvm *.qvml);All Files (*) ") +
                            Folder + QStringLiteral("/sales.qvm"));
    const qsizetype invocation = lines.indexOf(kInvocation);
    ASSERT_GT(invocation, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(SnippetFileBytes(Folder + QStringLiteral("/page.qvc")), SnippetFile(lines.mid(0, invocation)));
    // The report has a parameter, so its tag spans three lines here instead of closing itself, and
    // all of them belong to the page.
    EXPECT_EQ(SnippetFileBytes(Folder + QStringLiteral("/page.qvm")),
              SnippetFile({QStringLiteral("<qvinvoke component=\"page\" method=\"ReportQuery\" "
                                          "returnvariable=\"myQuery\">"),
                           QStringLiteral("<qvreport template=\"sales.qvr\" format=\"glintsheet\" query=\"MyQuery\">"),
                           QStringLiteral("\t<qvreportparam name=\"p\" value=\"MyValue\"> <!-- String -->"),
                           QStringLiteral("</qvreport>")}));
}

// The component style has two targets, and either may exist already. A No must come before
// anything is written, or the author would be left with one half of the pair.
TEST_F(CodeSnippetWindowTest, NoToEitherOverwriteQuestionWritesNeitherFile)
{
    OpenSales();
    const struct
    {
        const char *Existing;
    } cases[] = {{"page.qvm"}, {"page.qvc"}};
    for (const auto &c : cases) {
        // Starts each round with an empty folder, so that the listing at the end shows what this
        // round alone has left there.
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        const QString existing = Folder + u'/' + QLatin1StringView(c.Existing);
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        Files = {Folder + QStringLiteral("/page.qvm")};
        Answers = {mrNo};
        Shown.clear();
        Publish([](TfrmCodeSnippetPreview &form) { form.btnSave->click(); });
        // One file dialog and one question: after the No there is no further question. In the
        // second round page.qvm, the name actually chosen, does not exist, so the question has to
        // be about page.qvc.
        ASSERT_EQ(Shown.size(), 2) << c.Existing;
        EXPECT_EQ(Shown[1], QStringLiteral("The file name \"%1\" already exists.\n\nAre you are sure you want to "
                                           "overwrite it?")
                                .arg(existing))
            << c.Existing;
        // The listing would reveal the other file if it had been written before the question was
        // answered.
        EXPECT_EQ(QDir(Folder).entryList(QDir::Files), QStringList{QLatin1StringView(c.Existing)}) << c.Existing;
        EXPECT_EQ(SnippetFileBytes(existing), QByteArray("kept")) << c.Existing;
    }
}

TEST_F(CodeSnippetWindowTest, ATargetInAFolderThatCannotExistShowsTheErrorAndWritesNothing)
{
    OpenSales();
    // A plain file takes the name that the target path needs for a folder, so neither creating
    // that folder nor opening a file in it can succeed, whatever rights the user running the test
    // has.
    QFile blocker(Folder + QStringLiteral("/plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = Folder + QStringLiteral("/plain/page.qvm");
    Files = {target};
    Publish([](TfrmCodeSnippetPreview &form) {
        // In the page style there is a single target, so the error must name exactly the chosen
        // path.
        form.rbQVM->click();
        form.btnSave->click();
    });
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_TRUE(Shown[1].contains(target)) << Shown[1].toStdString();
    EXPECT_EQ(QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("plain")});
}

TEST_F(CodeSnippetWindowTest, CopyPutsTheWholeTextOnTheClipboardAndKeepsTheSelection)
{
    OpenSales();
    Publish([](TfrmCodeSnippetPreview &form) {
        QsciScintilla &editor = *form.seCopy;
        editor.setSelection(2, 1, 1, 3); // caret before the anchor
        form.btnCopy->click();
        EXPECT_EQ(GetClipboardText(PlainTextFormat), editor.text());
        EXPECT_FALSE(editor.text().contains(u'\r'));
        // Makes sure that the text reaches well beyond the selected lines, so that a copy of the
        // selection alone could not pass for the whole.
        EXPECT_GT(editor.lines(), 10);
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // getSelection() gives the ends in text order, whichever way the selection was made, so it
        // cannot tell the direction. The caret's position below does: with the ends swapped it
        // would be 2, 1 instead of 1, 3.
        EXPECT_EQ(std::tuple(lineFrom, indexFrom, lineTo, indexTo), std::tuple(1, 3, 2, 1));
        int line = 0, index = 0;
        editor.getCursorPosition(&line, &index);
        EXPECT_EQ(std::pair(line, index), std::pair(1, 3));
    });
}

TEST_F(CodeSnippetWindowTest, TheChoicesAreStoredAndTheNextWindowStartsWithThem)
{
    OpenSales();
    Publish([](TfrmCodeSnippetPreview &form) {
        form.rbQVM->click();
        form.rbQueryNew->click();
        // The click alone must rebuild the text, while the window is still open.
        EXPECT_TRUE(form.seCopy->text().contains(QStringLiteral("<qvset MyQuery=QueryNew(")));
        // Escape in the editor closes the window.
        const QSignalSpy rejected(&form, &QDialog::rejected);
        QTest::keyClick(form.seCopy, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1);
    });
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("CodeSnippet")));
    // True stands for the second button of each pair, the page style and QueryNew(). Both differ
    // from what a first window starts with, so the values must come from the clicks above.
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("CodeStyle")));
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("QuerySyntax")));
    registry.CloseKey();

    Publish([](TfrmCodeSnippetPreview &form) {
        EXPECT_TRUE(form.rbQVM->isChecked());
        EXPECT_TRUE(form.rbQueryNew->isChecked());
        EXPECT_TRUE(form.seCopy->text().contains(QStringLiteral("<qvset MyQuery=QueryNew(")));
        EXPECT_FALSE(form.seCopy->text().contains(QStringLiteral("<qvcomponent>")));
    });
}

// Each stored choice is judged by itself: the text under CodeStyle is not a boolean and leaves the
// component style in place, while the valid QuerySyntax beside it still takes effect.
TEST_F(CodeSnippetWindowTest, AStoredChoiceOfAnotherKindIsLeftAsIfMissing)
{
    OpenSales();
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(SettingsRegistryKey() + QStringLiteral("CodeSnippet"), true));
    registry.WriteString(QStringLiteral("CodeStyle"), QStringLiteral("yes"));
    registry.WriteBool(QStringLiteral("QuerySyntax"), true);
    registry.CloseKey();
    Publish([](TfrmCodeSnippetPreview &form) {
        EXPECT_TRUE(form.rbqvmqvc->isChecked());
        EXPECT_TRUE(form.rbQueryNew->isChecked());
        EXPECT_TRUE(form.seCopy->text().startsWith(QStringLiteral("<qvcomponent>")));
    });
}

TEST_F(CodeSnippetWindowTest, AReportWithoutFieldsOffersOnlyThePageStyle)
{
    Open(kFieldlessReport, (Folder + QStringLiteral("/bare.qvr")).toUtf8().constData());
    Publish([](TfrmCodeSnippetPreview &form) {
        // A first window would start with the component style. Here the page style has to be
        // chosen without a click, because the other button is disabled.
        EXPECT_TRUE(form.rbQVM->isChecked());
        EXPECT_FALSE(form.rbqvmqvc->isEnabled());
        EXPECT_EQ(form.seCopy->text(), QStringLiteral("<qvreport template=\"bare.qvr\" format=\"glintsheet\"/>"));
    });
}

TEST_F(CodeSnippetWindowTest, FromTheFileMenuASavedPageHoldsTheReportsQueryNewCall)
{
    const QString report = Folder + QStringLiteral("/lists.qvr");
    ASSERT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/reports/lists.qvr"), report));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(report, false, false));
    QMenu *fileMenu = nullptr;
    // The menu is found by the action it holds, not by its caption or position. Its title is then
    // turned back into English, so the check does not depend on the language in use.
    for (QAction *item : Window->menuBar()->actions())
        if (item->menu() && item->menu()->actions().contains(Window->Action(QStringLiteral("acPublish"))))
            fileMenu = item->menu();
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(UntranslateText(fileMenu->title()), QStringLiteral("&File"));

    Files = {Folder + QStringLiteral("/snip")};
    Publish([](TfrmCodeSnippetPreview &form) {
        form.rbQVM->click();
        form.rbQueryNew->click();
        form.btnSave->click();
    });
    const QString page = QString::fromUtf8(SnippetFileBytes(Folder + QStringLiteral("/snip.qvm")));
    // The line ends on both sides make this a match of a whole line, so text before or after the
    // call, or a stray indentation, would fail it.
    EXPECT_TRUE(page.contains(QStringLiteral("\r\n<qvset MyQuery=QueryNew(\"name,amount\", \"VarChar,BigInt\")>\r\n")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("\r\n<qvreport template=\"lists.qvr\""))) << page.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/snip.qvc")));

    // The choices must also be kept when the window was used to save, not just when Escape closed
    // it. No file is queued, as this round does not save.
    Publish([](TfrmCodeSnippetPreview &form) {
        EXPECT_TRUE(form.rbQVM->isChecked());
        EXPECT_TRUE(form.rbQueryNew->isChecked());
    });
}

} // namespace
