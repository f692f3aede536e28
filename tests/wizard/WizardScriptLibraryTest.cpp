// The script library's functions called from a wizard window's engine, as
// the wizard files call them.

#include "DazurButton.h"
#include "FormWizardTemplate.h"
#include "FormXMLElementEditor.h"
#include "FrameDualList.h"
#include "FrameSortList.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "SubreportTestSupport.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_MeasurementUnit.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_QueryBuilderServices.h"
#include "u_ReportBand.h"
#include "u_ReportReader.h"
#include "u_ReportWriter.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_WizardAdapters.h"
#include "u_WizardScriptApi.h"
#include "u_XMLDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJSEngine>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A wizard window with one page of the markup; every message answered by
// Answer (OK when unset) and kept in Shown.
class ScriptLibrary : public ::testing::Test
{
protected:
    // Runs before each test, so the window and its engine are new each time and no script global
    // leaks from one test to the next.
    void SetUp() override
    {
        Form = CreateForm<TfrmWizardTemplate>();
        QDir().mkpath(Folder);
    }
    // The active report handler and the settings are global. Tests install handlers that point to
    // their own local reports, which must not be asked for after the test.
    void TearDown() override
    {
        SharedRegistry().OnGetActiveReport = nullptr;
        ResetSettingsToDefaults();
    }

    // Writes the markup as the [Page] section of a wizard file, builds the page from that file and
    // publishes its controls to the window's engine. Until it has run, scripts have no page
    // controls to name. It returns void because the ASSERT macros need that.
    void Page(const QString &markup)
    {
        const QString file = Folder + QStringLiteral("/Page.crw");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("[Page]\n<PAGE>%1</PAGE>\n").arg(markup).toUtf8());
        // Closed before the page is built, so that the text is on disk when the file is read.
        out.close();
        Form->WizardFiles = {file};
        Form->BuildWizardPage(file, QStringLiteral("Page"), nullptr, false);
        for (QWidget *control : Form->PageControls(Form->nbWizard->widget(0)))
            Form->psWizard.Publish(control);
    }

    // The value of the script as JavaScript writes it.
    QString Eval(const QString &script) { return Form->psWizard.Engine().evaluate(script).toString(); }

    // The members that the responder uses stand before it, so they are created earlier and
    // destroyed later than the responder.
    std::unique_ptr<TfrmWizardTemplate> Form;
    QStringList Shown;
    std::function<int(const TModalRequest &)> Answer;
    // Named after the running test, which keeps the files of different tests apart.
    const QString Folder = test::TempFolder() + QLatin1Char('/') +
                           QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());

private:
    // Each modal request is first recorded in Shown, file dialogs and editors included, and only
    // then answered. Tests that look at messages alone must therefore clear or filter the list.
    test::TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        Shown << request.Text;
        return Answer ? Answer(request) : int(mrOk);
    }};
};

} // namespace

TEST_F(ScriptLibrary, PreferencesAreReadAndWrittenByKind)
{
    int changes = 0;
    // Counts changes of this one setting. The handler refers to a local variable, so it is taken
    // out again before the test ends.
    SetSettingChangeHandler(siLocalWebRoot, [&](const QVariant &) { ++changes; });
    GlobalMeasurementUnit = muMetric;
    SetSetting(siDefaultPVXServer, QStringLiteral("Office"));
    SetSetting(siWWWWebRoot, QStringLiteral("http://example.invalid/"));
    SetSetting(siDefaultPageHeight, 842);
    SetSetting(siDefaultPageWidth, 595);
    // The cases run in order and share the settings: the first ones read the values stored above,
    // the later ones write and read back. Adding 1 to the page height gives 843 and not "8421",
    // which shows that a number came back. An unknown preference reads as empty text, while
    // leaving the argument out ends the call.
    const struct
    {
        const char *Script;
        const char *Expected;
    } cases[] = {
        {"GetPreference(pvMeasurement)", "1"},
        {"GetPreference(pvPVXServer)", "Office"},
        {"'[' + GetPreference(pvLocalWebRoot) + ']'", "[]"},
        {"GetPreference(pvWWWWebRoot)", "http://example.invalid/"},
        {"GetPreference(pvPageHeight) + 1", "843"},
        {"GetPreference(pvPageWidth)", "595"},
        {"'[' + GetPreference(7) + ']'", "[]"},
        {"typeof GetPreference()", "undefined"},
        {"SetPreference(pvLocalWebRoot, '  /srv/web  '); GetPreference(pvLocalWebRoot)", "/srv/web/"},
        {"SetPreference(pvLocalWebRoot, '/srv/web/'); GetPreference(pvLocalWebRoot)", "/srv/web/"},
        {"SetPreference(pvWWWWebRoot, ' http://host/app '); GetPreference(pvWWWWebRoot)", "http://host/app/"},
        {"SetPreference(pvWWWWebRoot, '  '); '[' + GetPreference(pvWWWWebRoot) + ']'", "[]"},
        {"SetPreference(pvMeasurement, 2); GetPreference(pvMeasurement)", "2"},
        {"SetPreference(pvPageHeight, '1000'); GetPreference(pvPageHeight)", "1000"},
        {"SetPreference(pvPageWidth, 612); GetPreference(pvPageWidth)", "612"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.Expected)) << c.Script;
    // The script's 2 has reached the global unit as muDPI, just as muMetric was read as 1.
    EXPECT_EQ(GlobalMeasurementUnit, muDPI);
    // Blanks around the folder are cut and a closing slash is added, so '  /srv/web  ' and
    // '/srv/web/' are stored as the same text. The second write is therefore no change.
    EXPECT_EQ(GetSetting(siLocalWebRoot).toString(), QLatin1String("/srv/web/"));
    // Stored once through the setting, whose handler ran for the change.
    EXPECT_EQ(changes, 1);
    SetSettingChangeHandler(siLocalWebRoot, nullptr);
}

TEST_F(ScriptLibrary, ChoosingTheServerCopiesAKnownProfile)
{
    TServerRecordManager &manager = *ServerRecordManager();
    // The record is shared with the manager, so changing it through this pointer later changes the
    // known profile too.
    const std::shared_ptr<TServerRecord> profile = manager.GetRecord(manager.Add());
    profile->Name = QStringLiteral("Staging");
    profile->Host = QStringLiteral("staging.example");
    profile->UserName = QStringLiteral("ada");
    profile->Password = QStringLiteral("s3cret");
    profile->Port = 8443;
    profile->IsSecure = true;
    int changes = 0;
    SetSettingChangeHandler(siDefaultPVXServer, [&](const QVariant &) { ++changes; });
    TSharedRegistry &registry = SharedRegistry();
    // Set to values no profile has, so that both a missing copy and an unwanted one would show.
    registry.PreferredServerHost = QStringLiteral("old.example");
    registry.PreferredServerPort = 8500;

    // A name without a profile is still stored as the setting, and its change handler runs, but
    // the connection details in the registry stay as they were.
    Eval(QStringLiteral("SetPreference(pvPVXServer, 'Nobody')"));
    EXPECT_EQ(GetSetting(siDefaultPVXServer).toString(), QLatin1String("Nobody"));
    EXPECT_EQ(registry.PreferredServerHost, QLatin1String("old.example"));
    EXPECT_EQ(registry.PreferredServerPort, 8500);
    EXPECT_EQ(changes, 1);

    // With a known name the host, user, password, port and secure flag are all taken from the
    // profile in the same step.
    Eval(QStringLiteral("SetPreference(pvPVXServer, 'Staging')"));
    EXPECT_EQ(GetSetting(siDefaultPVXServer).toString(), QLatin1String("Staging"));
    EXPECT_EQ(registry.PreferredServerHost, QLatin1String("staging.example"));
    EXPECT_EQ(registry.PreferredServerUser, QLatin1String("ada"));
    EXPECT_EQ(registry.PreferredServerPassword, QLatin1String("s3cret"));
    EXPECT_EQ(registry.PreferredServerPort, 8443);
    EXPECT_TRUE(registry.PreferredServerSecure);
    EXPECT_EQ(changes, 2);

    // The profile a combo box shows gives its address and port.
    Page(QStringLiteral("<PVXCOMBOBOX NAME=server/>"));
    // The functions take the control itself or its name in any letter case, here SERVER and
    // 'server'.
    EXPECT_EQ(Eval(QStringLiteral("SERVER.CurrentServer = 'Staging'; GetPVXServerAddress(SERVER) + ':' + "
                                  "GetPVXPort('server')")),
              QLatin1String("staging.example:8443"));
    // No profile bears the chosen name any more. Both functions then give empty text instead of
    // the last known values or an error.
    profile->Name = QStringLiteral("Renamed");
    EXPECT_EQ(Eval(QStringLiteral("'[' + GetPVXServerAddress(SERVER) + '][' + GetPVXPort(SERVER) + ']'")),
              QLatin1String("[][]"));
    // Neither the handler nor the profiles are undone by TearDown, so the test clears both itself.
    SetSettingChangeHandler(siDefaultPVXServer, nullptr);
    manager.ClearAll();
}

TEST_F(ScriptLibrary, ReportNamesFollowTheActiveReport)
{
    // A relative name is placed in the folder of the report given, and ".qvr" is added only where
    // no extension is present. A bare trailing dot counts as none, so "sales." becomes "sales.qvr"
    // with a single dot. An absolute name keeps its folder, and an empty name stays empty instead
    // of becoming a folder.
    const struct
    {
        const char *Name;
        const char *Expected;
    } names[] = {
        {"sales", "/reports/q1/sales.qvr"},
        {"s", "/reports/q1/s.qvr"},
        {"sub/sales.xml", "/reports/q1/sub/sales.xml"},
        {"sales.", "/reports/q1/sales.qvr"},
        {"/elsewhere/x", "/elsewhere/x.qvr"},
        {"/elsewhere/x.qvr", "/elsewhere/x.qvr"},
        {"", ""},
    };
    for (const auto &c : names)
        EXPECT_EQ(FullyQualifiedReportName(QLatin1String(c.Name), QStringLiteral("/reports/q1/main.qvr")),
                  QLatin1String(c.Expected))
            << c.Name;

    // Without an active report names stand.
    const struct
    {
        const char *Script;
        const char *WithoutReport;
        const char *WithReport;
    } cases[] = {
        {"GetFullyQualfiedQVRName('sales')", "sales", "/reports/q1/sales.qvr"},
        {"'[' + GetFullyQualfiedQVRName('') + ']'", "[]", "[]"},
        {"GetRelativeName('/reports/q1/sub/a.qvr')", "/reports/q1/sub/a.qvr", "sub/a.qvr"},
        {"GetRelativeName('/Reports/q1/a.qvr')", "/Reports/q1/a.qvr", "/Reports/q1/a.qvr"},
        {"'[' + ActiveReportFileName() + '|' + GetActiveReportFileName() + ']'", "[|]",
         "[/reports/q1/main.qvr|/reports/q1/main.qvr]"},
    };
    // First pass, with no active report handler installed. The second pass runs the same scripts
    // with one.
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.WithoutReport)) << c.Script;
    QWidget window;
    window.setWindowTitle(QStringLiteral("main.qvr"));
    // The report has two owners, the window as its parent and this pointer. Being declared after
    // the window, the pointer deletes it first and the window then no longer lists it; the other
    // order would delete it twice.
    const auto owned = std::make_unique<TQVReport>(nullptr);
    TQVReport *report = owned.get();
    report->setParent(&window);
    report->SetFileName(QStringLiteral("/reports/q1/main.qvr"));
    SharedRegistry().OnGetActiveReport = [report] { return report; };
    // Names below the report's folder become relative to it. The comparison minds letter case, so
    // a path under /Reports is not shortened against /reports.
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.WithReport)) << c.Script;

    Eval(QStringLiteral("SetActiveReportFileName('/reports/q2/copy.qvr')"));
    EXPECT_EQ(report->FileName(), QLatin1String("/reports/q2/copy.qvr"));
    // Renaming the report also puts the whole new path in the title of its window, with the mark
    // for unsaved changes behind it.
    EXPECT_EQ(window.windowTitle(), QLatin1String("/reports/q2/copy.qvr *"));
}

TEST_F(ScriptLibrary, ValidatingAFileNameAsksBeforeOverwriting)
{
    const QString existing = Folder + QStringLiteral("/existing.qvr");
    const QString locked = Folder + QStringLiteral("/locked.qvr");
    for (const QString &file : {existing, locked}) {
        // Removed first, because a read-only file left by an interrupted run could not be opened
        // for writing.
        QFile::remove(file);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The message box shows "\r\r" as a blank line.
    const QString question = QStringLiteral("The file you are trying to save (%1) already exists.\n\nDo you want to "
                                            "overwrite it?");
    const QString readOnly = QStringLiteral("The file you are trying to save (%1) is read-only and cannot be "
                                            "overwritten.  Please choose a different file name.");
    // Messages is the exact sequence expected, not just a part of it. A missing file passes with
    // no question at all. For the read-only file the question comes first, and only after Yes does
    // the refusal follow, so the result is 0 in spite of the answer.
    const struct
    {
        QString File;
        int Answer;
        int Expected;
        QStringList Messages;
    } cases[] = {
        {Folder + QStringLiteral("/missing.qvr"), mrNo, 1, {}},
        {existing, mrYes, 1, {question.arg(existing)}},
        {existing, mrNo, 0, {question.arg(existing)}},
        {locked, mrYes, 0, {question.arg(locked), readOnly.arg(locked)}},
    };
    for (const auto &c : cases) {
        Shown.clear();
        // Gives the same button for every message of the case; the read-only notice ignores which
        // one it was.
        Answer = [&c](const TModalRequest &) { return c.Answer; };
        EXPECT_EQ(Eval(QStringLiteral("ValidateFileName('%1')").arg(c.File)), QString::number(c.Expected))
            << c.File.toStdString();
        EXPECT_EQ(Shown, c.Messages) << c.File.toStdString();
    }
    // Makes the file writable again, so that it can be replaced or cleaned up later.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
}

// A code editor's text reaches the scripts as a memo's does: CreateReport
// takes the query from it and a rerun gives it back.
TEST_F(ScriptLibrary, ACodeEditorsTextIsReadAndWritten)
{
    // In the markup "/n" stands for a line break, which gives the editor two lines.
    Page(QStringLiteral("<CODEEDITOR NAME=\"code\" TEXT=\"select a/nfrom t\"/>"));
    auto *editor = qobject_cast<QsciScintilla *>(Form->FindWizardControl(QStringLiteral("CODE")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Eval(QStringLiteral("[code.Text, code.Lines.Count, code.Lines.Get(1)].join('|')")),
              QStringLiteral("select a\nfrom t|2|from t"));
    // Setting Text replaces everything, and Add then puts the new line behind a break. No break
    // follows the last line.
    Eval(QStringLiteral("code.Text = 'select b'; code.Lines.Add('where c')"));
    EXPECT_EQ(editor->text(), QStringLiteral("select b\nwhere c"));
}

TEST_F(ScriptLibrary, ControlFunctionsFocusSaveShowAndCopyPictures)
{
    Page(QStringLiteral("<EDITBOX NAME=first/><EDITBOX NAME=second/><CODEEDITOR NAME=code TEXT=\"select 'é'/nfrom t\"/>"
                        "<IMAGE NAME=source WIDTH=20 HEIGHT=10/><IMAGE NAME=target WIDTH=40 HEIGHT=30/>"));
    // A widget takes the keyboard focus only in a shown, active window, so both steps come before
    // the focus calls.
    Form->show();
    QApplication::setActiveWindow(Form.get());
    // The control is given once by its name and once as an object; both forms must work.
    Eval(QStringLiteral("SetFocusControl('second')"));
    EXPECT_TRUE(Form->FindWizardControl(QStringLiteral("SECOND"))->hasFocus());
    Eval(QStringLiteral("SetFocusControl(FIRST)"));
    EXPECT_TRUE(Form->FindWizardControl(QStringLiteral("FIRST"))->hasFocus());

    const QString saved = Folder + QStringLiteral("/new/folder/query.sql");
    // Removes the target's folders, so that saving has to create both levels itself.
    QDir(Folder + QStringLiteral("/new")).removeRecursively();
    // The second call names an edit box, which is no code editor, and must write nothing. Both
    // paths are filled from the same argument.
    Eval(QStringLiteral("SaveCodeEditorText('code', '%1'); SaveCodeEditorText(FIRST, '%1.txt');").arg(saved));
    // Compared as bytes: the accented letter is saved as UTF-8 and the line break as a single line
    // feed.
    EXPECT_EQ(ReadFileBytes(saved), QStringLiteral("select 'é'\nfrom t").toUtf8());
    EXPECT_FALSE(QFileInfo::exists(saved + QStringLiteral(".txt")));

    // A code editor's Text and Lines are the text it shows, not its window's.
    const QString title = Form->windowTitle();
    EXPECT_EQ(Eval(QStringLiteral("[CODE.Text, CODE.Lines.Count, CODE.Lines.Get(1)].join('|')")),
              QStringLiteral("select 'é'\nfrom t|2|from t"));
    Eval(
        QStringLiteral("CODE.Text = 'select 2'; CODE.Lines.Add('where x'); SaveCodeEditorText(CODE, '%1')").arg(saved));
    EXPECT_EQ(ReadFileBytes(saved), QByteArray("select 2\nwhere x"));
    EXPECT_EQ(Form->windowTitle(), title);

    // The doubled backslashes leave the escapes to JavaScript, so the function receives two
    // carriage returns and the box shows them as a blank line.
    Eval(QStringLiteral("LocalizedShowMessage('First line\\r\\rAfter a blank line')"));
    EXPECT_EQ(Shown, QStringList(QStringLiteral("First line\n\nAfter a blank line")));

    auto *source = qobject_cast<QLabel *>(Form->FindWizardControl(QStringLiteral("SOURCE")));
    auto *target = qobject_cast<QLabel *>(Form->FindWizardControl(QStringLiteral("TARGET")));
    QPixmap red(2, 2);
    red.fill(Qt::red);
    source->setPixmap(red);
    Eval(QStringLiteral("AssignImage(SOURCE, TARGET)"));
    // Without a third argument the picture is stretched to the target's 40 by 30. The pixel in the
    // far corner is checked, because a 2 by 2 picture merely placed at the top left would leave it
    // unpainted.
    const QImage stretched = target->pixmap().toImage();
    EXPECT_EQ(stretched.size(), QSize(40, 30));
    EXPECT_EQ(stretched.pixelColor(39, 29), QColor(Qt::red));
    // With false the picture keeps its own size of 2 by 2.
    Eval(QStringLiteral("AssignImage(SOURCE, TARGET, false)"));
    EXPECT_EQ(target->pixmap().size(), QSize(2, 2));
}

namespace {

// The library's element functions need the report schema.
class ScriptElements : public ScriptLibrary
{
protected:
    void SetUp() override
    {
        ScriptLibrary::SetUp();
        // Loaded before any script runs, as new elements and the element editor are made from the
        // schema.
        qv::test::LoadShippedSchema();
        Page(QStringLiteral("<DUALLIST NAME=fields/><SORTLIST NAME=order/><LISTBOX NAME=plain/><MEMO NAME=query/>"));
        // The element editor takes the name given, or is cancelled.
        Answer = [this](const TModalRequest &request) -> int {
            if (auto *files = qobject_cast<QFileDialog *>(request.Dialog)) {
                if (Typed.isEmpty())
                    return mrCancel;
                files->selectFile(Typed);
                return mrOk;
            }
            if (qobject_cast<QMessageBox *>(request.Dialog))
                return mrOk;
            auto *editor = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog);
            if (!editor || Typed.isEmpty())
                return mrCancel;
            // Types into the editor's name field and presses its own OK button, so the editor's
            // checks and its saving run as they would for a user. If the editor does not accept,
            // the request counts as cancelled.
            qobject_cast<QLineEdit *>(editor->ControlFor(QStringLiteral("name")))->setText(Typed);
            editor->btnOK->click();
            return editor->result() == mrOk ? mrOk : mrCancel;
        };
    }
    void TearDown() override
    {
        // The window goes first, so the elements it owns are freed while the schema they were made
        // from is still registered.
        Form.reset();
        ClearElementRegistry(DTDElementList());
        ScriptLibrary::TearDown();
    }

    // The name for the element editor, or the path for a file dialog; empty cancels either.
    QString Typed;
};

} // namespace

TEST_F(ScriptElements, NewElementsComeFromTheSchemaByKind)
{
    // Kinds are given by constant or by number. The kinds 5 and -1 have no element to make and
    // give the number 0.
    const struct
    {
        const char *Kind;
        const char *Expected;
    } cases[] = {{"xmlParameter", "parameter"},
                 {"1", "queryString"},
                 {"xmlDataField", "field"},
                 {"xmlCalcField", "variable"},
                 {"4", "background"},
                 {"9", "style"},
                 {"5", "0"},
                 {"-1", "0"}};
    // The strict comparison with 0 comes before the name is read, so a result of another type,
    // such as undefined, would not pass for "no element".
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QStringLiteral("var e = GetNewElement(%1); e === 0 ? '0' : e.Name").arg(QLatin1String(c.Kind))),
                  QLatin1String(c.Expected))
            << c.Kind;
}

TEST_F(ScriptElements, TheElementEditorAddsAndRenamesListItems)
{
    // The cases build on each other: the lists keep their items, and added and other stay as
    // globals because they are assigned without var. Editing a listed element renames its item,
    // from "amount" to "total". Editing one that is not listed appends and selects it, giving
    // "total,[tax]". A cancelled editor changes nothing and returns false.
    const struct
    {
        const char *Label;
        const char *Script;
        QString Typed;
        const char *Result;
        const char *Selected; // the Selected list's items, the selected one marked
    } cases[] = {
        {"added", "added = GetNewElement(xmlDataField); AddEditElement(added, xmlDataField, etAdd, FIELDS)", "amount",
         "true", "[amount]"},
        {"added again, unnamed", "AddEditElement(GetNewElement(xmlDataField), xmlDataField, etAdd, FIELDS)", "",
         "false", "[amount]"},
        {"edited", "AddEditElement(added, xmlDataField, etEdit, FIELDS, true)", "total", "true", "[total]"},
        {"edited but not listed",
         "other = GetNewElement(xmlDataField); AddEditElement(other, xmlDataField, etEdit, "
         "'fields')",
         "tax", "true", "total,[tax]"},
        {"on the Available side", "AddEditElement(GetNewElement(xmlDataField), xmlDataField, etAdd, FIELDS, false)",
         "spare", "true", "total,[tax]"},
        {"without a list", "AddEditElement(GetNewElement(xmlParameter), xmlParameter)", "loose", "true", "total,[tax]"},
    };
    auto *dual = qobject_cast<TfrmDualList *>(Form->FindWizardControl(QStringLiteral("FIELDS")));
    ASSERT_NE(dual, nullptr);
    // Typed is set before the script runs, since the editor opens and is answered inside the call.
    for (const auto &c : cases) {
        Typed = c.Typed;
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.Result)) << c.Label;
        QStringList items;
        for (int i = 0; i < dual->lbSelected->count(); ++i)
            items << (i == dual->lbSelected->currentRow()
                          ? QLatin1Char('[') + dual->lbSelected->item(i)->text() + QLatin1Char(']')
                          : dual->lbSelected->item(i)->text());
        EXPECT_EQ(items.join(QLatin1Char(',')), QLatin1String(c.Selected)) << c.Label;
    }
    // The fourth argument false sent "spare" to the Available side, and the same flag reads it
    // back from there. Without the flag the Selected side is meant, whose index 2 lies past its
    // two items and gives 0.
    EXPECT_EQ(
        Eval(QStringLiteral("[FIELDS.AvailableItem(0), GetXMLElementFromListBox(FIELDS, 0, false).Name, "
                            "GetXMLElementFromListBox(FIELDS, 1) === other, GetXMLElementFromListBox(FIELDS, 2)]")),
        QLatin1String("spare,field,true,0"));
}

// A list box or a sort list carries the elements its editor adds, as a dual
// list's side does: the list a wizard keeps its parameters in.
TEST_F(ScriptElements, AListBoxCarriesTheElementsItsEditorAddsAndEdits)
{
    // Runs in order on the same lists. The cancelled third case leaves a single item, so the count
    // read next is 1. The strict comparison with added proves that the list holds the very element
    // and not a copy, even after it was renamed to "Year". A memo is no list, so asking it for an
    // element gives 0.
    const struct
    {
        const char *Script;
        QString Typed;
        const char *Expected;
    } cases[] = {
        {"added = GetNewElement(xmlParameter); AddEditElement(added, xmlParameter, etAdd, PLAIN)", "Region", "true"},
        {"AddEditElement(GetXMLElementFromListBox(PLAIN, 0), xmlParameter, etEdit, 'plain')", "Year", "true"},
        {"AddEditElement(GetNewElement(xmlParameter), xmlParameter, etAdd, PLAIN)", "", "false"},
        {"[PLAIN.ItemCount, PLAIN.ItemIndex, PLAIN.GetItem(0), GetXMLElementFromListBox(PLAIN, 0) === added, "
         "GetXMLElementFromListBox(PLAIN, 1)]",
         "", "1,0,Year,true,0"},
        {"sorted = GetNewElement(xmlDataField); AddEditElement(sorted, xmlDataField, etAdd, ORDER); "
         "[ORDER.GetItem(0), GetXMLElementFromListBox(ORDER, 0) === sorted]",
         "amount", "amount,true"},
        {"GetXMLElementFromListBox(QUERY, 0)", "", "0"},
    };
    for (const auto &c : cases) {
        Typed = c.Typed;
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.Expected)) << c.Script;
    }
}

TEST_F(ScriptElements, DeletingFreesTheItemsElementOnce)
{
    // Three elements in each list; a freed element leaves its item empty.
    const char *fill = "for (var i = 0; i < 3; ++i) {\n"
                       "  FIELDS.AddSelected('f' + i); ORDER.AddString('o' + i); PLAIN.AddString('p' + i);\n"
                       "}";
    // The items are made by the script as plain text; the loop below then gives each its element.
    Eval(QLatin1String(fill));
    for (const char *name : {"FIELDS", "ORDER", "PLAIN"})
        for (int i = 0; i < 3; ++i) {
            QWidget *control = Form->FindWizardControl(QLatin1String(name));
            // Finds the list widget inside the control: the Selected side of a dual list, the
            // inner list of a sort list, or the list box itself.
            QListWidget *list = qobject_cast<TfrmDualList *>(control)
                                    ? qobject_cast<TfrmDualList *>(control)->lbSelected
                                : qobject_cast<TfrmSortList *>(control) ? qobject_cast<TfrmSortList *>(control)->lbItems
                                                                        : qobject_cast<QListWidget *>(control);
            // The window is passed as the element's parent. This lets the test count the live
            // elements among the window's children further down.
            SetItemElement(list->item(i),
                           new TScriptElement(std::make_unique<TXMLElement>(QStringLiteral("field")), Form.get()));
        }
    // Runs in order, starting from three items in each list. Deleting the last item moves the
    // selection to the new last one; deleting the only one leaves -1. Indexes outside the list and
    // the empty Available side change nothing. In ORDER the item behind the deleted one moves up,
    // so index 1 reads "o2".
    const struct
    {
        const char *Script;
        const char *Expected;
    } cases[] = {
        {"DeleteXMLElementFromListBox(FIELDS, 2); [FIELDS.SelectedCount, FIELDS.SelectedItemIndex]", "2,1"},
        {"DeleteXMLElementFromListBox(FIELDS, 5); DeleteXMLElementFromListBox(FIELDS, -1); FIELDS.SelectedCount", "2"},
        {"DeleteXMLElementFromListBox(FIELDS, 0, false); FIELDS.SelectedCount", "2"},
        // Freed first, then its item deleted: nothing is freed twice.
        {"var e = GetXMLElementFromListBox(FIELDS, 0); DeleteElement(e); "
         "[GetXMLElementFromListBox(FIELDS, 0), typeof e.Name]",
         "0,undefined"},
        {"DeleteXMLElementFromListBox(FIELDS, 0); [FIELDS.SelectedCount, FIELDS.SelectedItemIndex]", "1,0"},
        {"DeleteXMLElementFromListBox(FIELDS, 0); [FIELDS.SelectedCount, FIELDS.SelectedItemIndex]", "0,-1"},
        {"DeleteXMLElementFromListBox(ORDER, 1); [ORDER.ItemCount, ORDER.ItemIndex, ORDER.GetItem(1)]", "2,1,o2"},
        {"DeleteXMLElementFromListBox('plain', 2); [PLAIN.ItemCount, PLAIN.ItemIndex]", "2,1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.Expected)) << c.Script;
    // Nine elements were made. All three of FIELDS are gone and one each of ORDER and PLAIN, which
    // leaves four.
    EXPECT_EQ(Form->findChildren<TScriptElement *>().size(), 4);

    // An element freed by its script goes once; the window frees the rest.
    Eval(QStringLiteral("GetXMLElementFromListBox(ORDER, 0) === 0 ? 0 : 1"));
    auto *order = qobject_cast<TfrmSortList *>(Form->FindWizardControl(QStringLiteral("ORDER")));
    // Hands the element to the script as a global, so that the script still has a reference after
    // the element is gone.
    Form->psWizard.Engine().globalObject().setProperty(
        QStringLiteral("kept"), Form->psWizard.Engine().newQObject(ItemElement(order->lbItems->item(0))));
    Eval(QStringLiteral("kept.free()"));
    // Carries out any deletion that free() has only scheduled, before the item is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The item itself stays in the list but no longer points to an element, so nothing can follow
    // a dangling pointer from it.
    EXPECT_EQ(ItemElement(order->lbItems->item(0)), nullptr);
    EXPECT_EQ(Eval(QStringLiteral("typeof kept.Name")), QLatin1String("undefined"));
    EXPECT_EQ(Form->findChildren<TScriptElement *>().size(), 3);
    // Frees the three elements that are left. An element freed twice would show here.
    Form.reset();
}

TEST_F(ScriptLibrary, GetFileNameOffersTheFilterAndNamesTheFileByTheReport)
{
    // Kept is the filter in the wizards' own form and Offered is what the dialog lists. Blanks
    // around the filter and a closing bar are dropped, and the entry for all files is added when
    // asked for. For the dialog "*.png;*.gif" becomes "(*.png *.gif)", and "*.*" becomes "*".
    const struct
    {
        const char *Filter;
        bool AllFiles;
        const char *Kept;
        QStringList Offered;
    } filters[] = {
        {" Reports (*.qvr)|*.qvr ",
         true,
         "Reports (*.qvr)|*.qvr|All Files (*.*)|*.*",
         {QStringLiteral("Reports (*.qvr)"), QStringLiteral("All Files (*)")}},
        {"Reports (*.qvr)|*.qvr|",
         true,
         "Reports (*.qvr)|*.qvr|All Files (*.*)|*.*",
         {QStringLiteral("Reports (*.qvr)"), QStringLiteral("All Files (*)")}},
        {"", true, "All Files (*.*)|*.*", {QStringLiteral("All Files (*)")}},
        {"Pictures|*.png;*.gif", false, "Pictures|*.png;*.gif", {QStringLiteral("Pictures (*.png *.gif)")}},
    };
    QDir().mkpath(Folder + QStringLiteral("/sub"));
    // The canonical path keeps the comparisons exact even if the temporary folder is reached
    // through a link.
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    for (const char *name : {"/main.qvr", "/sub/part.qvr"}) {
        QFile file(folder + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList offered;
    QString chosen, startedAt;
    // Notes what the dialog offers and where it starts before choosing the file, because selecting
    // may move the dialog to another folder.
    Answer = [&](const TModalRequest &request) -> int {
        auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
        if (!dialog || chosen.isEmpty())
            return mrCancel;
        offered = dialog->nameFilters();
        startedAt = dialog->directory().absolutePath();
        dialog->selectFile(chosen);
        return mrOk;
    };
    // Set before the loop: with chosen empty the dialog would be cancelled and nothing recorded.
    chosen = folder + QStringLiteral("/sub/part.qvr");
    for (const auto &c : filters) {
        EXPECT_EQ(WizardFilter(QLatin1String(c.Filter), c.AllFiles), QLatin1String(c.Kept)) << c.Filter;
        EXPECT_EQ(Eval(QStringLiteral("GetFileName('%1/sub/old.qvr', '%2', %3)")
                           .arg(folder, QLatin1String(c.Filter),
                                c.AllFiles ? QStringLiteral("true") : QStringLiteral("false"))),
                  chosen)
            << c.Filter;
        EXPECT_EQ(offered, c.Offered) << c.Filter;
        // The filter is also left in the window's own open dialog settings, in the wizards' form.
        EXPECT_EQ(Form->odWizard.Filter, QLatin1String(c.Kept)) << c.Filter;
    }
    // The dialog starts in the folder of the name passed in, even though old.qvr itself does not
    // exist.
    EXPECT_EQ(startedAt, folder + QStringLiteral("/sub"));

    QWidget window;
    // Declared after its parent window so that it is deleted first, as the window would otherwise
    // delete it too.
    const auto owned = std::make_unique<TQVReport>(nullptr);
    owned->setParent(&window);
    owned->SetFileName(folder + QStringLiteral("/main.qvr"));
    SharedRegistry().OnGetActiveReport = [&owned] { return owned.get(); };
    // The fourth argument asks for a name relative to the active report, which turns the part file
    // into "sub/part.qvr". The fifth says whether the report's own file may be chosen: with false
    // the result is empty, with true it is "main.qvr". A cancelled dialog gives empty text.
    const struct
    {
        const char *Chosen;
        const char *Arguments;
        const char *Expected;
    } cases[] = {
        {"/sub/part.qvr", "'', '', true, true", "sub/part.qvr"},
        {"/sub/part.qvr", "'', '', true, false", "/sub/part.qvr"},
        {"/main.qvr", "'', '', true, true, false", ""},
        {"/main.qvr", "'', '', true, true, true", "main.qvr"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        chosen = *c.Chosen ? folder + QLatin1String(c.Chosen) : QString();
        // An expected name with a leading slash is absolute and gets the test's folder in front;
        // the others are compared as written.
        const QString expected = QLatin1String(c.Expected).startsWith(QLatin1Char('/'))
                                     ? folder + QLatin1String(c.Expected)
                                     : QString::fromLatin1(c.Expected);
        EXPECT_EQ(Eval(QStringLiteral("GetFileName(%1)").arg(QLatin1String(c.Arguments))), expected) << c.Arguments;
    }
}

namespace {

// A page with a 400 × 200 group for parameter rows and a delete button.
class ScriptParameters : public ScriptLibrary
{
protected:
    void SetUp() override
    {
        ScriptLibrary::SetUp();
        qv::test::LoadShippedSchema();
        Page(QStringLiteral("<GROUPBOX NAME=rows WIDTH=400 HEIGHT=200/><BUTTON NAME=remove/>"));
        Rows = Form->FindWizardControl(QStringLiteral("ROWS"));
        // Focus decides which row is current, and only a shown, active window hands out focus.
        Form->show();
        QApplication::setActiveWindow(Form.get());
    }
    void TearDown() override
    {
        // As with the elements, the window goes before the schema is cleared.
        Form.reset();
        ClearElementRegistry(DTDElementList());
        ScriptLibrary::TearDown();
    }

    // The rows' controls as "class@left,top,width" in their order.
    QStringList Layout() const
    {
        QStringList controls;
        // The scroll area exists only once rows have been added, so no area means no rows.
        const auto *scroll = Rows->findChild<QScrollArea *>();
        if (!scroll)
            return controls;
        // Direct children only: an editable combo box has a line edit inside, which would
        // otherwise be listed as a control of the row.
        for (const QWidget *control : scroll->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            controls
                << QStringLiteral("%1@%2,%3,%4")
                       .arg(QString::fromLatin1(control->metaObject()->className()).split(QStringLiteral("::")).last())
                       .arg(control->x())
                       .arg(control->y())
                       .arg(control->width());
        return controls;
    }

    QWidget *Rows = nullptr;
};

} // namespace

TEST_F(ScriptParameters, RowsAreAddedBelowEachOtherAndDeletedByTheCurrentOne)
{
    // Adds two rows, once through the control and once through its name. The columns start at 10,
    // 140 and 270, each 120 wide plus a gap of 10, and the second row lies 31 below the first.
    Eval(QStringLiteral("AddParameter(ROWS); AddParameter('rows')"));
    // (400 − 40) div 3 = 120 wide, 10 apart; the class combo 5 narrower.
    EXPECT_EQ(Layout(), (QStringList{"QLineEdit@10,10,120", "TBetterWideComboBox@140,10,120", "QComboBox@270,10,115",
                                     "QLineEdit@10,41,120", "TBetterWideComboBox@140,41,120", "QComboBox@270,41,115"}));
    // Each row has two combo boxes, the value and then the class. So 0 and 1 belong to the first
    // row, 2 and 3 to the second.
    const QList<QComboBox *> combos = Rows->findChildren<QComboBox *>();
    ASSERT_EQ(combos.size(), 4);
    QStringList classes;
    for (int i = 0; i < combos[1]->count(); ++i)
        classes << combos[1]->itemText(i);
    QStringList expected;
    // The class combo shows display names in the order of ParameterClassNames, so an index in one
    // is an index in the other. The binding test relies on this.
    for (const QString &name : ParameterClassNames())
        expected << DtdNameToDisplayName(name);
    EXPECT_EQ(classes, expected);
    EXPECT_EQ(combos[1]->currentText(), DtdNameToDisplayName(QStringLiteral("java.lang.String")));
    // A value may be typed freely, while the class must be one of the list.
    EXPECT_TRUE(combos[0]->isEditable());
    EXPECT_FALSE(combos[1]->isEditable());
    // The new row's name edit has the focus, which makes its row current.
    QWidget *area = Rows->findChild<QScrollArea *>()->widget();
    // Limited to direct children, since the editable value combos contain line edits of their own.
    const QList<QLineEdit *> names = area->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), names[1]);
    // The current row is remembered by its value combo, not by its name edit.
    EXPECT_EQ(Form->CurrentParameterRow, combos[2]);

    // Deleting the first row moves the second up; the focus goes to it,
    // which makes it current.
    names[0]->setFocus();
    EXPECT_EQ(Form->CurrentParameterRow, combos[0]);
    // The second row is moved up and not built anew, so names[1] and combos[2] still point to its
    // controls afterwards.
    Eval(QStringLiteral("DeleteParameter(REMOVE)"));
    EXPECT_EQ(Layout(), (QStringList{"QLineEdit@10,10,120", "TBetterWideComboBox@140,10,120", "QComboBox@270,10,115"}));
    EXPECT_EQ(QApplication::focusWidget(), names[1]);
    EXPECT_EQ(Form->CurrentParameterRow, combos[2]);
    EXPECT_TRUE(Form->FindWizardControl(QStringLiteral("REMOVE"))->isEnabled());
    // Deleting the only row leaves no row current and the button disabled.
    Eval(QStringLiteral("DeleteParameter(REMOVE)"));
    EXPECT_TRUE(Layout().isEmpty());
    EXPECT_EQ(Form->CurrentParameterRow, nullptr);
    EXPECT_FALSE(Form->FindWizardControl(QStringLiteral("REMOVE"))->isEnabled());
    // Without a current row nothing goes.
    Eval(QStringLiteral("AddParameter(ROWS)"));
    // Sets up by hand a state in which the button is enabled but no row is current. The call must
    // keep all three controls of the row and only disable the button again.
    Form->CurrentParameterRow = nullptr;
    Form->FindWizardControl(QStringLiteral("REMOVE"))->setEnabled(true);
    Eval(QStringLiteral("DeleteParameter(REMOVE)"));
    EXPECT_EQ(Layout().size(), 3);
    EXPECT_FALSE(Form->FindWizardControl(QStringLiteral("REMOVE"))->isEnabled());
}

TEST_F(ScriptParameters, ASubreportsParametersGiveRowsThatStayForTheSameFileOnly)
{
    const QString twoParameters = test::FixturesFolder() + QStringLiteral("/reports/parameter-names.xml");
    const QString oneParameter = test::FixturesFolder() + QStringLiteral("/reports/lists.qvr");
    // Writes each row as "name=value@tag", taking the parameter's name from the combo's tool tip
    // and its position from the tag.
    const auto values = [this] {
        QStringList shown;
        for (const QComboBox *combo : Rows->findChildren<QComboBox *>())
            shown << combo->toolTip() + QLatin1Char('=') + combo->currentText() + QLatin1Char('@') +
                         QString::number(combo->property("tag").toInt());
        return shown;
    };
    // These rows have two columns, (400 − 30) / 2 = 185 wide, so the combos start at 10 + 185 + 10
    // = 205. Rows lie 25 apart and each combo sits 2 above its label.
    EXPECT_EQ(Eval(QStringLiteral("ReportHasParameters('%1', ROWS)").arg(twoParameters)), QLatin1String("true"));
    EXPECT_EQ(Layout(), (QStringList{"QLabel@10,10,185", "TBetterWideComboBox@205,8,185", "QLabel@10,35,185",
                                     "TBetterWideComboBox@205,33,185"}));
    // The name has an apostrophe and must come through unchanged in the label.
    EXPECT_EQ(Rows->findChildren<QLabel *>().first()->text(), QLatin1String("O'Brien :"));
    // Typed by the user, as it were. It serves to tell kept rows from rebuilt ones, since a
    // rebuilt row would have lost the text.
    Rows->findChildren<QComboBox *>().first()->setCurrentText(QStringLiteral("typed"));

    // The same file keeps the rows and what was typed.
    EXPECT_EQ(Eval(QStringLiteral("ReportHasParameters('%1', ROWS)").arg(twoParameters)), QLatin1String("true"));
    EXPECT_EQ(values(), (QStringList{"O'Brien=typed@0", "Total#1=@1"}));
    // Another file rebuilds them.
    EXPECT_EQ(Eval(QStringLiteral("ReportHasParameters('%1', ROWS)").arg(oneParameter)), QLatin1String("true"));
    EXPECT_EQ(values(), (QStringList{"Year=@0"}));
    // A missing file, or one without parameters, leaves no rows to bind.
    EXPECT_EQ(Eval(QStringLiteral("ReportHasParameters('%1/none.qvr', ROWS)").arg(Folder)), QLatin1String("false"));
    EXPECT_TRUE(values().isEmpty());
    // The group's tool tip holds the full name of the file last asked for, even though that file
    // is missing.
    EXPECT_EQ(Rows->toolTip(), Folder + QStringLiteral("/none.qvr"));
    // An empty file name counts as true but gives no rows, unlike a file that is missing.
    EXPECT_EQ(Eval(QStringLiteral("ReportHasParameters('', ROWS)")), QLatin1String("true"));
    EXPECT_TRUE(values().isEmpty());
}

TEST_F(ScriptParameters, BindingGivesTheSubreportItsFileAndParametersInOneUndoableStep)
{
    // The master and its subreport side by side; the subreport is named
    // relative to the master, as GetFileName gives it.
    const QString master = Folder + QStringLiteral("/master.xml");
    // QFile::copy does not overwrite, so copies left by an earlier run have to go first.
    QFile::remove(master);
    QFile::remove(Folder + QStringLiteral("/orders.xml"));
    ASSERT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/reports/subreport-master.xml"), master));
    ASSERT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/reports/subreport-orders.xml"),
                            Folder + QStringLiteral("/orders.xml")));
    // Declared before the report that is read through it, so the document outlives the report.
    TXMLDocument document;
    const std::unique_ptr<TQVReport> report(OpenReportFile(document, master, nullptr, nullptr));
    SharedRegistry().OnGetActiveReport = [&report] { return report.get(); };
    auto *subreport = dynamic_cast<TReportSubReport *>(report->FindComponent(QStringLiteral("Sub1")));
    ASSERT_NE(subreport, nullptr);
    // The script functions find the subreport to bind through this global, which is cleared at the
    // end of the test.
    SharedRegistry().WizardSubreport = subreport;
    // The detail band as it would be written, with the subreport in it. Comparing the text catches
    // any change to the element, not only the expected ones.
    const auto elementXml = [&report] {
        QStringList lines;
        WriteBandXml(lines, report->GetStandardBand(sbDetail), 0);
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    const auto masterParameters = [&report] {
        QStringList shown;
        for (int i = 0; i < report->ReportElementCount(rkParameter); ++i) {
            const TXMLElement *parameter = report->GetReportElement(rkParameter, i);
            shown << OwnAttributeValue(parameter, QStringLiteral("name")) + QLatin1Char(':') +
                         OwnAttributeValue(parameter, QStringLiteral("class"));
        }
        return shown;
    };
    // The whole report as written: the master's parameters with the rest.
    const auto body = [&report] {
        QStringList lines;
        WriteReportBody(lines, report.get());
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    const std::string before = elementXml();
    const std::string bodyBefore = body();
    // A precondition: the subreport must start with an outdated parameter, or the test would not
    // show that binding removes it.
    ASSERT_NE(before.find("\"Stale\""), std::string::npos) << before;

    // The subreport's two parameters, and two rows of parameters for the
    // master: a new one, and one the master has under another letter case.
    EXPECT_EQ(Eval(QStringLiteral("ReportHasParameters('orders.xml', ROWS)")), QLatin1String("true"));
    QWidget *area = Rows->findChild<QScrollArea *>()->widget();
    // One value combo for each of the subreport's parameters. The rows added next bring two combos
    // each, which makes six when the list is read again.
    QList<QComboBox *> values = area->findChildren<QComboBox *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(values.size(), 2);
    values[0]->setCurrentText(QStringLiteral("param.customer"));
    values[1]->setCurrentText(QStringLiteral("param.From"));
    Eval(QStringLiteral("AddParameter(ROWS); AddParameter(ROWS)"));
    const QList<QLineEdit *> names = area->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
    values = area->findChildren<QComboBox *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(names.size(), 2);
    ASSERT_EQ(values.size(), 6);
    // The first added row: values[2] is its value and values[3] its class. The second row uses 4
    // and 5 in the same way.
    names[0]->setText(QStringLiteral("From"));
    values[2]->setCurrentText(QStringLiteral("\"2024-01-01\""));
    values[3]->setCurrentIndex(int(ParameterClassNames().indexOf(QStringLiteral("java.util.Date"))));
    // Differs from the master's existing "Customer" only in its first letter and also asks for
    // another class.
    names[1]->setText(QStringLiteral("customer"));
    values[4]->setCurrentText(QStringLiteral("7"));
    values[5]->setCurrentIndex(int(ParameterClassNames().indexOf(QStringLiteral("java.lang.Long"))));

    // The group is opened here, as a running wizard would have it open, so that all changes of the
    // binding are collected in one undo step. Its text is read before the group is closed.
    report->BeginUndoGroup(QStringLiteral("Subreport Wizard"));
    Eval(QStringLiteral("BindReportParameters('orders.xml', ROWS)"));
    const QString records = report->UndoGroupText();
    report->EndUndoGroup();

    // The name is stored as it was given, relative and inside quotes, because the element holds an
    // expression and not a bare path.
    EXPECT_EQ(FindElementByName(QStringLiteral("subreportExpression"), subreport->Element())->Text,
              QStringLiteral("\"orders.xml\""));
    // The subreport's own parameters come first and the added rows follow. A value is taken as an
    // expression, so the date keeps the quotes that were typed.
    EXPECT_EQ(test::SubreportParameterTexts(*subreport),
              (QStringList{"Customer=param.customer", "Since=param.From", "From=\"2024-01-01\"", "customer=7"}));
    // The old "Customer" of class Integer is replaced by "customer" of class Long, not kept beside
    // it.
    EXPECT_EQ(masterParameters(), (QStringList{"customer:java.lang.Long", "From:java.util.Date"}));
    // The subreport is also loaded from the full path, so its content is that of the new file.
    EXPECT_EQ(subreport->LoadedFileName(), Folder + QStringLiteral("/orders.xml"));
    EXPECT_EQ(records.count(QStringLiteral("<modify ")), 1) << records.toStdString();
    EXPECT_EQ(records.count(QStringLiteral("<SubReportInfoBefore")), 1) << records.toStdString();
    // The master's new parameter, and the one it had under another case.
    EXPECT_EQ(records.count(QStringLiteral("<add type=\"Auxiliary\"")), 2) << records.toStdString();
    EXPECT_EQ(records.count(QStringLiteral("<delete type=\"Auxiliary\"")), 1) << records.toStdString();
    const std::string bodyAfter = body();

    // A single Undo must bring back the subreport element and the master's parameters together.
    report->Undo();
    EXPECT_EQ(elementXml(), before);
    EXPECT_EQ(body(), bodyBefore);
    EXPECT_EQ(masterParameters(), QStringList{QStringLiteral("Customer:java.lang.Integer")});
    report->Redo();
    EXPECT_EQ(body(), bodyAfter);
    // Undone once more, so that the quoting cases start from the original report.
    report->Undo();

    // Any file name makes a valid string literal.
    const struct
    {
        const char *File;
        const char *Expression;
    } quoted[] = {{"a#b.qvr", "\"a##b.qvr\""}, {"say \"x\".qvr", "\"say \"\"x\"\".qvr\""}};
    for (const auto &c : quoted) {
        // Passed as a property of the global object, because a name with quotes in it could not be
        // placed in the script text without escaping.
        Form->psWizard.Engine().globalObject().setProperty(QStringLiteral("boundFile"), QString::fromUtf8(c.File));
        Eval(QStringLiteral("BindReportParameters(boundFile, ROWS)"));
        EXPECT_EQ(FindElementByName(QStringLiteral("subreportExpression"), subreport->Element())->Text,
                  QLatin1String(c.Expression));
    }
    // Cleared before the report goes, as the pointer would otherwise outlive the subreport.
    SharedRegistry().WizardSubreport = nullptr;
}

TEST_F(ScriptElements, FieldDefinitionsComeFromAReportFile)
{
    // The file closes when the lambda returns, so its text is on disk before a script opens it.
    const auto write = [this](const char *name, const char *text) {
        const QString path = Folder + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    };
    // Holds one parameter and three fields, each field for a different outcome: amount is new,
    // kept is already selected, and the last one has no name.
    const QString bare = write("bare.xml", "<jasperReport name=\"r\"><parameter name=\"Year\" "
                                           "class=\"java.lang.Integer\"/><field name=\"amount\" "
                                           "class=\"java.lang.Double\"/><field name=\"kept\" "
                                           "class=\"java.lang.String\"/><field class=\"java.lang.String\"/>"
                                           "</jasperReport>");
    // The report here sits inside a component file, and the query stands in a function beside it.
    const QString component =
        write("component.qvr", "<qvcomponent><qvfunction name=\"GetReportXML\"><qvsavecontent variable=\"xmlDocument\">"
                               "<jasperReport><field name=\"city\" class=\"java.lang.String\"/></jasperReport>"
                               "</qvsavecontent></qvfunction><qvfunction name=\"getqueryobject\"><sql>select 1</sql>"
                               "</qvfunction></qvcomponent>");
    const QString broken = write("broken.xml", "no report at all");
    auto *dual = qobject_cast<TfrmDualList *>(Form->FindWizardControl(QStringLiteral("FIELDS")));
    auto *query = qobject_cast<QPlainTextEdit *>(Form->FindWizardControl(QStringLiteral("QUERY")));
    ASSERT_TRUE(dual && query);
    query->setPlainText(QStringLiteral("old query"));
    // A field already selected keeps its element.
    auto *kept = new TScriptElement(std::make_unique<TXMLElement>(QStringLiteral("field")), Form.get());
    SetItemElement(dual->lbSelected->item(dual->AddSelectedItem(QStringLiteral("kept"))), kept);
    const auto selected = [dual] {
        QStringList names;
        for (int i = 0; i < dual->lbSelected->count(); ++i)
            names << dual->lbSelected->item(i)->text();
        return names.join(QLatin1Char(','));
    };

    // A broken file leaves the query as it was.
    Typed = broken;
    Eval(QStringLiteral("ImportFieldDefs(FIELDS, QUERY, PLAIN)"));
    // The file dialog's own request is recorded too, under its title, and is taken out so that
    // only messages are counted.
    Shown.removeAll(QStringLiteral("Open File"));
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith(QLatin1String("The following error occurred while trying to import the field "
                                                  "definitions:\n\n")))
        << Shown[0].toStdString();
    EXPECT_EQ(query->toPlainText(), QLatin1String("old query"));

    Shown.clear();
    Typed = bare;
    Eval(QStringLiteral("ImportFieldDefs(FIELDS, QUERY, PLAIN)"));
    // Only amount was added: kept was there before, and a field without a name is left out.
    EXPECT_EQ(selected(), QLatin1String("kept,amount"));
    EXPECT_EQ(ItemElement(dual->lbSelected->item(0)), kept);
    // The report's parameters went to the third control, the list box.
    EXPECT_EQ(Eval(QStringLiteral("[GetXMLElementFromListBox(FIELDS, 1).Name, PLAIN.GetItem(0), PLAIN.ItemCount]")),
              QLatin1String("field,Year,1"));
    // A report without a query leaves the author's query as it was.
    EXPECT_EQ(query->toPlainText(), QLatin1String("old query"));

    // The report's query takes the place of the author's once the author
    // agrees.
    Typed = component;
    // A copy of the usual answer is kept so that the special one can fall back to it. It is put
    // back before the next step, as the special answer refers to this local copy.
    const auto answer = Answer;
    Answer = [&answer](const TModalRequest &request) -> int {
        return request.Text.startsWith(QLatin1String("The report you import has a query of its own."))
                   ? int(mrYes)
                   : answer(request);
    };
    // The control for the parameters may be left out.
    Eval(QStringLiteral("ImportFieldDefs(FIELDS, QUERY)"));
    Answer = answer;
    EXPECT_EQ(selected(), QLatin1String("kept,amount,city"));
    // The query function is taken over as markup, with its sql tag, and not reduced to the bare
    // statement.
    EXPECT_TRUE(query->toPlainText().contains(QLatin1String("<sql>select 1</sql>")))
        << query->toPlainText().toStdString();
    Shown.removeAll(QStringLiteral("Open File"));
    ASSERT_EQ(Shown.size(), 1) << Shown.join('|').toStdString();
    EXPECT_TRUE(Shown[0].startsWith(QLatin1String("The report you import has a query of its own.")))
        << Shown[0].toStdString();
    Shown.clear();
    // The import must not leave the window's XML document open, or the next file would meet the
    // state of this one.
    EXPECT_FALSE(Form->WizardXML.Active());

    // A file too short to be a report is refused, not read as the file
    // imported before it.
    query->setPlainText(QStringLiteral("typed"));
    Typed = write("short.xml", "<jasperReport/>");
    Eval(QStringLiteral("ImportFieldDefs(FIELDS, QUERY)"));
    Shown.removeAll(QStringLiteral("Open File"));
    ASSERT_EQ(Shown.size(), 1);
    // The refusal names the reason at its end, and the query typed before stays.
    EXPECT_TRUE(Shown[0].endsWith(QLatin1String("The file is no report."))) << Shown[0].toStdString();
    EXPECT_EQ(query->toPlainText(), QLatin1String("typed"));
}

namespace {

// The query builder's window replaced by a fake that answers as Reply says
// and keeps what it was handed.
class ScriptQueryBuilder : public ScriptElements
{
protected:
    // ConfirmWithoutColumns stands for an author who accepts the query although its result columns
    // were never fetched.
    enum class TReply { Confirm, ConfirmWithoutColumns, Cancel, Raise };

    void SetUp() override
    {
        ScriptElements::SetUp();
        // A real report with one parameter, Year, becomes the active one. Its parameter is what
        // the builder gets while the wizard's own list is empty.
        Report = std::make_unique<TQVReport>(nullptr);
        TXMLElement *year = Report->GetReportElement(rkParameter, Report->AddReportElement(rkParameter));
        SetElementAttribute(year, QStringLiteral("name"), QStringLiteral("Year"));
        SharedRegistry().OnGetActiveReport = [this] { return Report.get(); };
        Fields = qobject_cast<TfrmDualList *>(Form->FindWizardControl(QStringLiteral("FIELDS")));
        Parameters = qobject_cast<QListWidget *>(Form->FindWizardControl(QStringLiteral("PLAIN")));
        Query = qobject_cast<QPlainTextEdit *>(Form->FindWizardControl(QStringLiteral("QUERY")));
        ASSERT_TRUE(Fields && Parameters && Query);
        // Replacing the function returns the one before, which TearDown puts back.
        m_previous = SetShowQueryBuilder([this](TQueryBuilderRequest &request) {
            Handed.clear();
            for (const std::unique_ptr<TXMLElement> &parameter : *request.Parameters) {
                Handed << OwnAttributeValue(parameter.get(), QStringLiteral("name"));
                // Once set it stays set for the whole test. Being handed the report's own element,
                // and not a copy, would let the rename below change the report itself.
                HandedReportOwn = HandedReportOwn || parameter.get() == Report->GetReportElement(rkParameter, 0);
            }
            // Read while the builder is open, when the window's buttons are expected to be
            // disabled.
            ButtonsMeanwhile = Buttons();
            // Raising and cancelling both leave before the request is touched, so any change seen
            // afterwards comes from the wizard's side.
            if (Reply == TReply::Raise)
                throw Exception(QStringLiteral("builder failed"));
            if (Reply == TReply::Cancel)
                return false;
            // The author renames the first parameter and adds one.
            SetElementAttribute(request.Parameters->front().get(), QStringLiteral("name"), QStringLiteral("Renamed"));
            std::unique_ptr<TXMLElement> extra = CreateElementInstance(ReportElementTag(rkParameter));
            SetElementAttribute(extra.get(), QStringLiteral("name"), QStringLiteral("Extra"));
            request.Parameters->push_back(std::move(extra));
            request.Values.Sql = QStringLiteral("select img, d, n from t");
            // Only a full confirmation brings columns. Each is written as name, a number and the
            // type, and the flag tells the caller that the list may be used.
            if (Reply == TReply::Confirm) {
                *request.FieldList = {QStringLiteral("img,0,byte[]"), QStringLiteral("d,0,java.sql.Date"),
                                      QStringLiteral("n,0,java.lang.Integer")};
                request.MetadataRetrieved = true;
            }
            return true;
        });
    }
    void TearDown() override
    {
        // Put back first, since the replacement refers to this fixture. The window goes next, in
        // the base class, and the report last.
        SetShowQueryBuilder(std::move(m_previous));
        ScriptElements::TearDown();
        Report.reset();
    }

    // Cancel, Finish, Next and Previous: "1" enabled, "0" disabled.
    QString Buttons() const
    {
        QString states;
        // The order here fixes the meaning of strings such as "1010": Cancel and Next enabled,
        // Finish and Previous disabled.
        for (const TDazurBitBtn *button :
             {Form->btnWizardNavCancel, Form->btnWizardNavOK, Form->btnWizardNavNext, Form->btnWizardNavPrevious})
            states += button->isEnabled() ? u'1' : u'0';
        return states;
    }

    // The list's items as "text:class of its element" ("-" without one).
    static std::string Items(const QListWidget *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            // An item whose element was freed gives null here and is written with "-".
            const TScriptElement *element = ItemElement(list->item(i));
            items << list->item(i)->text() + u':' +
                         (element ? OwnAttributeValue(element->Element(), QStringLiteral("class"))
                                  : QStringLiteral("-"));
        }
        return items.join(u',').toStdString();
    }

    // The element belongs to the window and the item to its list, which it joins on being created.
    void AddItem(QListWidget *list, const QString &name, const QString &className)
    {
        auto *element = new TScriptElement(CreateElementInstance(ReportElementTag(rkField)), Form.get());
        SetElementAttribute(element->Element(), QStringLiteral("name"), name);
        SetElementAttribute(element->Element(), QStringLiteral("class"), className);
        SetItemElement(new QListWidgetItem(name, list), element);
    }

    std::unique_ptr<TQVReport> Report;
    TfrmDualList *Fields = nullptr;
    QListWidget *Parameters = nullptr;
    QPlainTextEdit *Query = nullptr;
    TReply Reply = TReply::Confirm;
    QStringList Handed;
    bool HandedReportOwn = false;
    QString ButtonsMeanwhile;

private:
    TShowQueryBuilder m_previous;
};

} // namespace

TEST_F(ScriptQueryBuilder, TheResultColumnsBecomeFieldsAndTheParametersCopies)
{
    // A field the query keeps stays Available; one it drops goes.
    AddItem(Fields->lbAvailable, QStringLiteral("n"), QStringLiteral("java.lang.String"));
    AddItem(Fields->lbAvailable, QStringLiteral("gone"), QStringLiteral("java.lang.String"));
    AddItem(Fields->lbSelected, QStringLiteral("old"), QStringLiteral("java.lang.String"));

    // The builder reports the columns img, d and n. Since n was Available it stays there and takes
    // the new class Integer; img and d are new and go to Selected, while gone and old are dropped.
    // The column types are translated on the way: byte[] becomes java.io.InputStream and
    // java.sql.Date becomes java.util.Date.
    Eval(QStringLiteral("ExecuteQueryBuilder(QUERY, FIELDS, PLAIN)"));
    // The parameter list was empty, so the report's parameter was handed over, and the next check
    // makes sure it was a copy.
    EXPECT_EQ(Handed.join(u','), QLatin1String("Year"));
    EXPECT_FALSE(HandedReportOwn);
    EXPECT_EQ(Items(Fields->lbSelected), std::string("img:java.io.InputStream,d:java.util.Date"));
    EXPECT_EQ(Items(Fields->lbAvailable), std::string("n:java.lang.Integer"));
    EXPECT_EQ(Items(Parameters), std::string("Renamed:java.lang.String,Extra:java.lang.String"));
    EXPECT_TRUE(Query->toPlainText().contains(QLatin1String("select img, d, n from t")))
        << Query->toPlainText().toStdString();
    // The replaced elements are gone: two parameters and three fields remain.
    EXPECT_EQ(Form->findChildren<TScriptElement *>().size(), 5);

    // The second run hands the list's own parameters.
    Eval(QStringLiteral("ExecuteQueryBuilder(QUERY, FIELDS, PLAIN)"));
    // Now that the list has parameters of its own, these are handed over and the report's Year is
    // not mixed in.
    EXPECT_EQ(Handed.join(u','), QLatin1String("Renamed,Extra"));

    // The report's own parameter outlives the wizard as it was.
    Form.reset();
    ASSERT_EQ(Report->ReportElementCount(rkParameter), 1);
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkParameter, 0), QStringLiteral("name")),
              QLatin1String("Year"));
}

TEST_F(ScriptQueryBuilder, TheButtonsComeBackHoweverTheBuilderEnds)
{
    // One case for each way the builder can end. Cancelling and raising leave fields, parameters
    // and query alone; confirming without columns changes the parameters and the query but not the
    // fields.
    const struct
    {
        const char *Label;
        TReply Reply;
        const char *Selected;
        const char *Parameters;
        bool QueryChanged;
    } cases[] = {
        {"cancelled", TReply::Cancel, "old:java.lang.String", "p:java.lang.String", false},
        {"raised", TReply::Raise, "old:java.lang.String", "p:java.lang.String", false},
        // Without the result columns the fields stay as they were.
        {"confirmed without columns", TReply::ConfirmWithoutColumns, "old:java.lang.String",
         "Renamed:java.lang.String,Extra:java.lang.String", true},
        {"confirmed", TReply::Confirm, "img:java.io.InputStream,d:java.util.Date,n:java.lang.Integer",
         "Renamed:java.lang.String,Extra:java.lang.String", true},
    };
    for (const auto &c : cases) {
        // Each case starts from the same lists and an empty query, so the cases do not depend on
        // their order.
        Fields->lbSelected->clear();
        Parameters->clear();
        AddItem(Fields->lbSelected, QStringLiteral("old"), QStringLiteral("java.lang.String"));
        AddItem(Parameters, QStringLiteral("p"), QStringLiteral("java.lang.String"));
        Query->setPlainText(QString());
        // A mixed pattern, read as "1010". Merely enabling all buttons afterwards would not pass;
        // the earlier state of each has to come back.
        Form->btnWizardNavCancel->setEnabled(true);
        Form->btnWizardNavOK->setEnabled(false);
        Form->btnWizardNavNext->setEnabled(true);
        Form->btnWizardNavPrevious->setEnabled(false);
        Reply = c.Reply;
        // The script catches the builder's error and ends with e, so the value is the message or
        // empty text. Both scripts and buttons are thus checked after an exception has passed
        // through.
        const QString error = Eval(QStringLiteral("var e = ''; try { ExecuteQueryBuilder(QUERY, FIELDS, PLAIN) } "
                                                  "catch (x) { e = x.message } e"));
        EXPECT_EQ(error, c.Reply == TReply::Raise ? QLatin1String("builder failed") : QString()) << c.Label;
        EXPECT_EQ(ButtonsMeanwhile, QLatin1String("0000")) << c.Label;
        EXPECT_EQ(Buttons(), QLatin1String("1010")) << c.Label;
        EXPECT_EQ(Items(Fields->lbSelected), std::string(c.Selected)) << c.Label;
        EXPECT_EQ(Items(Parameters), std::string(c.Parameters)) << c.Label;
        EXPECT_EQ(!Query->toPlainText().isEmpty(), c.QueryChanged) << c.Label;
    }
}

TEST_F(ScriptQueryBuilder, AParameterFreedByTheScriptIsNeitherHandedNorFreedAgain)
{
    AddItem(Parameters, QStringLiteral("freed"), QStringLiteral("java.lang.String"));
    AddItem(Parameters, QStringLiteral("kept"), QStringLiteral("java.lang.String"));
    QJSEngine &engine = Form->psWizard.Engine();
    // The script needs the element as an object to free it, so the item's element is placed in a
    // global.
    engine.globalObject().setProperty(QStringLiteral("freed"), engine.newQObject(ItemElement(Parameters->item(0))));
    // Both calls stand in one script, so the builder runs right after the deletion with no return
    // to the event loop in between.
    Eval(QStringLiteral("DeleteElement(freed); ExecuteQueryBuilder(QUERY, FIELDS, PLAIN)"));
    // The freed parameter's item is still in the list at this point, but without an element it
    // must be passed over.
    EXPECT_EQ(Handed.join(u','), QLatin1String("kept"));
    EXPECT_EQ(Items(Parameters), std::string("Renamed:java.lang.String,Extra:java.lang.String"));
    // Deletes what the window still owns; a parameter freed a second time would show here at the
    // latest.
    Form.reset();
}
