// The expression builder on the shipped catalogue with a report of two
// fields: editing, opening and accepting, the report-derived lists, and the
// completion and parameter hints it answers for every code editor.

#include "CodeEditorFixture.h"
#include "Handles.h"
#include "ReportTestSupport.h"
#include "u_BetterWideComboBox.h"
#include "u_EditorCompletion.h"
#include "u_ExpBuilder.h"
#include "u_Modal.h"
#include "u_PropertySync.h"
#include "u_ReportItemUtils.h"
#include "u_TagHelpWindow.h"
#include "u_UndoJournal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

namespace qv::test {
namespace {

// Gives each test a report with the fields Amount and Name, reached by the builder through the
// registry's callback. The builder is one shared window, so text and selections set by a test stay
// in it until they are set again or the fixture releases it.
class ExpBuilderTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        for (const char *name : {"Amount", "Name"}) {
            // AddReportElement returns the index of the new field, which GetReportElement turns
            // into the element to name.
            TXMLElement *field = Report->GetReportElement(rkField, Report->AddReportElement(rkField));
            SetElementAttribute(field, QStringLiteral("name"), QLatin1String(name));
        }
        // The callback captures the fixture, so it must not outlive it; TearDown resets it.
        SharedRegistry().OnGetActiveReport = [this] { return Report.get(); };
        InitialiseExpBuilder();
    }
    void TearDown() override
    {
        // The builder goes first, then the editor hook objects, then the callback. The report
        // itself is left to the base fixture, so it still exists while the others are being
        // released.
        FinaliseExpBuilder();
        FreeEditorHookObjects();
        SharedRegistry().OnGetActiveReport = nullptr;
        ReportFixture::TearDown();
    }

    static TfrmExpBuilder &Builder() { return ExpBuilder(); }
    static QsciScintilla &Editor() { return *Builder().memoExpression; }

    // Replaces the text and selects selLength characters from selStart on. SCI_SETSEL takes two
    // positions, not a length, and puts the caret at the second. A length of 0 only places the
    // caret. Scintilla counts bytes, which equal characters in the plain ASCII texts used here.
    static void SetText(const QString &text, int selStart, int selLength)
    {
        Editor().setText(text);
        Editor().SendScintilla(QsciScintilla::SCI_SETSEL, selStart, long(selStart + selLength));
    }
    static long Caret() { return Editor().SendScintilla(QsciScintilla::SCI_GETCURRENTPOS); }

    // A negative count gives the texts of all items, otherwise at most the first count ones.
    static QStringList Inserts(const TCompletionItems &items, int count = -1)
    {
        QStringList inserts;
        for (const TCompletionItem &item : items)
            inserts << item.Insert;
        return count < 0 ? inserts : inserts.mid(0, count);
    }

    static QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < Builder().lstElements->count(); ++i)
            rows << Builder().lstElements->item(i)->text();
        return rows;
    }

    // Searches all levels of the tree for an exact caption and gives null if there is none.
    static QTreeWidgetItem *Category(const char *caption)
    {
        const auto found =
            Builder().treeCategories->findItems(QLatin1String(caption), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(ExpBuilderTest, CompletionListsScopesFromTheReportAndTheCatalogue)
{
    TCodeCatalogue *catalogue = CodeCatalogue();
    ASSERT_NE(catalogue, nullptr);
    const TCompletionItems query = catalogue->FillCompletionList(QStringLiteral("query"), QStringLiteral("query"));
    // The report's own fields come first, followed by the members that every query has.
    EXPECT_EQ(Inserts(query),
              QStringList({"Amount", "Name", "CurrentRow", "ColumnList", "RecordCount", "ExecutionTime"}));
    // The display text carries the kind, a column mark and the name in bold; what is inserted is
    // the bare name.
    EXPECT_EQ(query.at(0).Display, "query\\column{}\\style{+B}Amount\\style{-B}");

    // Scope names match whatever their case, as in "SERVER". An unknown scope gives an empty list.
    const struct
    {
        const char *Scope;
        const char *Path;
        QStringList First;
    } cases[] = {
        {"OS", "server.os", {"AdditionalInformation", "BuildNumber", "Name", "Version"}},
        {"SERVER", "Server", {"Quavindrel", "OS"}},
        {"session", "session", {"QVID", "QVToken", "sessionid", "URLToken"}},
        {"x", "x", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Inserts(catalogue->FillCompletionList(QLatin1String(c.Scope), QLatin1String(c.Path))), c.First)
            << c.Path;

    const TCompletionItems plain = catalogue->FillCompletionList(QString(InternalSelfScope), QString());
    EXPECT_EQ(Inserts(plain, 7), QStringList({"calc", "cgi", "client", "query", "param", "server", "session"}));
    // Makes sure that at least one function follows the seven scopes; otherwise the loop below
    // would check nothing and still pass.
    ASSERT_GT(plain.size(), 7);
    for (qsizetype i = 7; i < plain.size(); ++i) {
        EXPECT_TRUE(plain.at(i).Display.startsWith("func\\column{}")) << plain.at(i).Display.toStdString();
        EXPECT_TRUE(plain.at(i).Insert.endsWith("()")) << plain.at(i).Insert.toStdString();
    }

    // CGI variables go in as their names, not as calls.
    const TCompletionItems cgi = catalogue->FillCompletionList(QStringLiteral("cgi"), QStringLiteral("cgi"));
    EXPECT_TRUE(Inserts(cgi).contains("SERVER_NAME"));
    for (const TCompletionItem &item : cgi)
        EXPECT_FALSE(item.Insert.endsWith("()")) << item.Insert.toStdString();

    // Without an active report the report's kinds add nothing.
    SharedRegistry().OnGetActiveReport = nullptr;
    // The two field names are gone, while the four fixed members stay.
    EXPECT_EQ(Inserts(catalogue->FillCompletionList(QStringLiteral("query"), QStringLiteral("query"))),
              QStringList({"CurrentRow", "ColumnList", "RecordCount", "ExecutionTime"}));
}

TEST_F(ExpBuilderTest, FunctionParametersComeFromTheCatalogueValues)
{
    // Names match whatever their case. A function without parameters and an unknown name both give
    // an empty text, so the result alone cannot tell them apart.
    const std::pair<const char *, const char *> cases[] = {
        {"Mid", "string, start, count"}, {"MID", "string, start, count"}, {"Now", ""}, {"NoSuchThing", ""}};
    for (const auto &[name, params] : cases)
        EXPECT_EQ(CodeCatalogue()->GetFunctionParams(QLatin1String(name)), QLatin1String(params)) << name;
}

TEST_F(ExpBuilderTest, CodeEditorsCompleteAndHintWithTheShippedCatalogue)
{
    // This editor is built here by hand, so it needs its own lexer, text and size, and is shown
    // before it is hooked.
    auto editor = std::make_unique<QsciScintilla>();
    editor->setLexer(new QsciLexerJavaScript(editor.get()));
    editor->setText(QStringLiteral("x = "));
    editor->resize(400, 200);
    editor->show();
    HookCodeEditor(editor.get(), nullptr, true);
    // The keys have to go in behind "x = ", so the caret is moved to the end of the text.
    editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    TEditorCompletion &completion = EditorHooks()->Completion();
    QTest::keyClicks(editor.get(), QStringLiteral("cgi."));
    // The list opens after the trigger delay. Typing on before that would cancel it.
    ASSERT_TRUE(WaitUntil([&] { return completion.List().isVisible(); }));
    QTest::keyClicks(editor.get(), QStringLiteral("SERVER_NA"));
    QTest::keyClick(editor.get(), Qt::Key_Return);
    EXPECT_EQ(editor->text(), "x = cgi.SERVER_NAME");

    editor->setText(QStringLiteral("y = "));
    // Replacing the text does not leave the caret at its end, so it is moved there again before
    // the call is typed.
    editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClicks(editor.get(), QStringLiteral("Mid("));
    ASSERT_TRUE(WaitUntil([&] { return completion.HintVisible(); }));
    EXPECT_EQ(completion.ShownHint().Text, "string, start, count");
}

TEST_F(ExpBuilderTest, OperatorsReplaceOrWrapTheSelection)
{
    // Paired marks go around the selection, while "=" and "<>" replace it with " IS " and " IS NOT
    // ". In "a b" the blank is selected, so it gives way to eight characters and the caret ends at
    // 1 + 8 = 9. For the paired marks the caret differs with the length: with none or one
    // character selected it ends behind the opening mark, as in "a(b)c" at 2, and with two it ends
    // behind the closing one, as in "a(bc)" at 5.
    const struct
    {
        const char *Text;
        int Start;
        int Length;
        const char *Operator;
        const char *Result;
        long Caret;
    } cases[] = {
        {"abc", 1, 1, "( .. )", "a(b)c", 2}, {"abc", 1, 2, "( .. )", "a(bc)", 5}, {"a", 1, 0, "=", "a IS ", 5},
        {"ab", 0, 2, "\"..\"", "\"ab\"", 4}, {"d", 0, 1, "#..#", "#d#", 1},       {"a b", 1, 1, "<>", "a IS NOT b", 9},
        {"", 0, 0, "[ .. ]", "[]", 1},
    };
    for (const auto &c : cases) {
        SetText(QLatin1String(c.Text), c.Start, c.Length);
        Builder().OperatorClicked(QLatin1String(c.Operator));
        EXPECT_EQ(Editor().text(), QLatin1String(c.Result)) << c.Operator;
        EXPECT_EQ(Caret(), c.Caret) << c.Operator;
        // The selection is dropped in each case, so the next key adds to the text instead of
        // replacing it.
        EXPECT_FALSE(Editor().hasSelectedText()) << c.Operator;
    }
}

TEST_F(ExpBuilderTest, InsertingACallSelectsItsFirstParameterOrPutsTheSelectionThere)
{
    // Start and Length give the place of the first parameter. In "Mid(string, start)" it begins at
    // 4 and is 6 long. A semicolon ends a parameter as a comma does, leading blanks are skipped,
    // and a call without parameters gives 0 and 0.
    const struct
    {
        const char *Text;
        int Start;
        int Length;
        QString Param;
    } params[] = {{"Mid(string, start)", 4, 6, {}}, {"Now()", 0, 0, {}}, {"f(a;b)", 2, 1, {}}, {"f( -x)", 3, 2, {}}};
    for (const auto &c : params)
        EXPECT_EQ(FindFirstParam(QLatin1String(c.Text)), std::make_pair(c.Start, c.Length)) << c.Text;

    SetText(QStringLiteral("x = q"), 4, 1);
    Builder().InsertText(QStringLiteral("Mid(string, start, count)"), false);
    // The selected "q" takes the place of the placeholder "string", and the other placeholders
    // stay to be filled in.
    EXPECT_EQ(Editor().text(), "x = Mid(q, start, count)");
    EXPECT_EQ(Editor().selectedText(), "q");

    SetText(QStringLiteral(""), 0, 0);
    Builder().InsertText(QStringLiteral("Left(string, count)"), false);
    // With nothing selected the first placeholder stays and is selected, ready to be typed over.
    EXPECT_EQ(Editor().selectedText(), "string");
}

TEST_F(ExpBuilderTest, ApplyPutsTheSelectionIntoTheQuickFormat)
{
    TfrmExpBuilder &builder = Builder();
    // A row's text is the sample, a TAB and the function, and the whole of it has to match.
    const int row = builder.QuickFormatBox->findText(QStringLiteral("Mar\tDateFormat(\"mmm\")"));
    ASSERT_GE(row, 0);
    // Another row is made current first. Choosing the row that is already current would be no
    // change, and the flag would not be set.
    builder.QuickFormatBox->setCurrentIndex(row + 1);
    builder.QuickFormatChangedFlag = false;
    builder.QuickFormatBox->setCurrentIndex(row);
    EXPECT_TRUE(builder.QuickFormatChangedFlag);
    // Nothing is selected here, so Apply takes the whole text. It becomes the first parameter, in
    // front of the format: DateFormat("mmm") turns into DateFormat(query.d, "mmm").
    SetText(QStringLiteral("query.d"), 0, 0);
    builder.Apply();
    EXPECT_EQ(Editor().text(), "DateFormat(query.d, \"mmm\")");
    EXPECT_EQ(Editor().selectedText(), "query.d");
    // Applying settles the change, so OK has no reason to ask about it afterwards.
    EXPECT_FALSE(builder.QuickFormatChangedFlag);
}

TEST_F(ExpBuilderTest, ReportCategoriesListTheReportsItemsAndInsertThemScoped)
{
    TfrmExpBuilder &builder = Builder();
    EXPECT_EQ(builder.treeCategories->topLevelItem(0)->text(0), "Functions");
    builder.treeCategories->setCurrentItem(Category("Query Fields"));
    // The rows match what completion offers after "query.", in the same order.
    EXPECT_EQ(Rows(), QStringList({"Amount", "Name", "CurrentRow", "ColumnList", "RecordCount", "ExecutionTime"}));
    builder.lstElements->setCurrentRow(0);
    SetText(QString(), 0, 0);
    builder.InsertSelectedElement();
    // The row shows the bare name, but the insertion puts its scope in front and leaves the whole
    // of it selected.
    EXPECT_EQ(Editor().text(), "query.Amount");
    EXPECT_EQ(Editor().selectedText(), "query.Amount");

    builder.treeCategories->setCurrentItem(Category("Report Data"));
    // This category mixes scopes, so its rows already carry them.
    EXPECT_EQ(Rows().mid(0, 2), QStringList({"query.Amount", "query.Name"}));
    EXPECT_TRUE(Rows().contains("calc.PAGE_NUMBER"));
}

TEST_F(ExpBuilderTest, ThePropertyDecidesTheControlsAndTheExpectedType)
{
    TfrmExpBuilder &builder = Builder();
    const struct
    {
        const char *Property;
        const char *Line; // empty: hidden
    } lines[] = {{"printWhenExpression", "Boolean"}, {"textFieldExpression", "String"}, {"", ""}};
    for (const auto &c : lines) {
        builder.PrepareFor(nullptr, QLatin1String(c.Property), false);
        // isVisibleTo asks whether the label would show if the builder did. Plain isVisible would
        // be false throughout, as the window is not open here.
        EXPECT_EQ(builder.lblExpressionResult->isVisibleTo(&builder), *c.Line != 0) << c.Property;
        if (*c.Line) {
            EXPECT_TRUE(builder.lblExpressionResult->text().contains(QLatin1String(c.Line))) << c.Property;
        }
        EXPECT_TRUE(builder.btnBrowse->isHidden());
        EXPECT_FALSE(builder.QuickFormatBox->isHidden());
    }

    // An image read as a stream comes from the data and not from a file. It selects the second
    // image type, which leaves Browse disabled; the first type enables it again. The quick formats
    // are hidden for images.
    TXMLAttribute blob(QStringLiteral("class"), QStringLiteral("java.io.InputStream"));
    builder.PrepareFor(&blob, QString(), false);
    EXPECT_EQ(builder.cbImageType->count(), 2);
    EXPECT_EQ(builder.cbImageType->currentIndex(), 1);
    EXPECT_FALSE(builder.btnBrowse->isEnabled());
    EXPECT_TRUE(builder.QuickFormatBox->isHidden());
    builder.cbImageType->setCurrentIndex(0);
    EXPECT_TRUE(builder.btnBrowse->isEnabled());

    // A subreport has no image attribute. The flag alone brings up its label and enables Browse.
    builder.PrepareFor(nullptr, QStringLiteral("subreportExpression"), true);
    EXPECT_FALSE(builder.lblSubreport->isHidden());
    EXPECT_TRUE(builder.btnBrowse->isEnabled());
}

TEST_F(ExpBuilderTest, OkAcceptsTheTextAndCancelKeepsTheCallersExpression)
{
    for (const bool ok : {true, false}) {
        // The responder plays the user while the builder is modal: it changes the text, clicks a
        // button and gives the result code that belongs to it.
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &builder = dynamic_cast<TfrmExpBuilder &>(*request.Dialog);
            builder.memoExpression->setText(QStringLiteral("query.Name"));
            (ok ? builder.btnInsert : builder.btnCancel)->click();
            return ok ? mrOk : mrCancel;
        });
        // The expression goes in and out through the same variable. It must be written on OK only,
        // so after Cancel the caller still holds "query.Amount".
        QString expression = QStringLiteral("query.Amount");
        EXPECT_EQ(ShowExpressionBuilder(expression, nullptr, QString(), false), ok);
        EXPECT_EQ(expression, ok ? "query.Name" : "query.Amount");
    }
}

TEST_F(ExpBuilderTest, EnterInTheEditorStartsANewLine)
{
    TfrmExpBuilder &builder = Builder();
    builder.show();
    SetText(QStringLiteral("ab"), 1, 0);
    QTest::keyClick(&Editor(), Qt::Key_Return);
    // Return belongs to the editor here. If a default button took it, the builder would close.
    EXPECT_TRUE(builder.isVisible());
    EXPECT_EQ(Editor().text().count(QLatin1Char('\n')), 1);
    builder.hide();
}

TEST_F(ExpBuilderTest, TheEditorsCommandKeysWorkOnceTheBuilderShows)
{
    // Ctrl and each key, and the text after it; the opening text is selected.
    const std::pair<Qt::Key, const char *> keys[] = {{Qt::Key_X, ""},
                                                     {Qt::Key_V, "query.Amount"},
                                                     {Qt::Key_V, "query.Amountquery.Amount"},
                                                     {Qt::Key_Z, "query.Amount"}};
    // The text after each key is only collected inside the responder and compared once the builder
    // has closed.
    QStringList texts;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &builder = dynamic_cast<TfrmExpBuilder &>(*request.Dialog);
        builder.show();
        // The keys are sent once the window is on screen. If it doesn't appear in time, the
        // builder is cancelled and the assertion on its result fails.
        if (!QTest::qWaitForWindowExposed(&builder))
            return mrCancel;
        // The opening text is selected, so the cut empties the editor. Two pastes then give the
        // text once and twice, and undo takes back only the second paste. The rows depend on each
        // other and must stay in this order.
        for (const auto &[key, text] : keys) {
            QTest::keyClick(builder.memoExpression, key, Qt::ControlModifier);
            texts << builder.memoExpression->text();
        }
        builder.btnInsert->click();
        return mrOk;
    });
    QString expression = QStringLiteral("query.Amount");
    ASSERT_TRUE(ShowExpressionBuilder(expression, nullptr, QStringLiteral("textFieldExpression"), false));
    // value() gives an empty string for an entry that is not there, so a short list leads to a
    // failed comparison and not to a crash.
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(texts.value(qsizetype(i)), QLatin1String(keys[i].second)) << i;
}

TEST_F(ExpBuilderTest, TheImageClassChangesAlsoWithoutAnActiveReport)
{
    const auto acceptBlob = [](const TModalRequest &request) -> std::optional<int> {
        auto &builder = dynamic_cast<TfrmExpBuilder &>(*request.Dialog);
        // The second image type stands for the stream class, java.io.InputStream.
        builder.cbImageType->setCurrentIndex(1);
        builder.btnInsert->click();
        return mrOk;
    };
    TScopedResponder responder(acceptBlob);
    // Without a report there is nowhere to record an undo step, yet the attribute must still get
    // its new value.
    SharedRegistry().OnGetActiveReport = nullptr;
    TXMLAttribute imageClass(QStringLiteral("class"), QStringLiteral("java.lang.String"));
    QString expression = QStringLiteral("query.Picture");
    EXPECT_TRUE(ShowExpressionBuilder(expression, &imageClass, QStringLiteral("imageExpression"), false));
    EXPECT_EQ(imageClass.Value, "java.io.InputStream");

    // With a report, an unchanged class opens and closes a group that
    // records nothing.
    SharedRegistry().OnGetActiveReport = [this] { return Report.get(); };
    EXPECT_TRUE(ShowExpressionBuilder(expression, &imageClass, QStringLiteral("imageExpression"), false));
    EXPECT_EQ(imageClass.Value, "java.io.InputStream");
    // A group left open would swallow the changes that come after it.
    EXPECT_TRUE(Report->UndoGroupClosed());
}

TEST_F(ExpBuilderTest, AChangedImageClassIsRecordedOnTheImageItBelongsTo)
{
    // The handle lives on the stack and holds the report's selection. Its elements are detached at
    // the end, before it goes out of scope.
    TStretchHandle handle(nullptr);
    handle.SetParent(Report.get());
    Report->StretchHandle = &handle;
    // Gives the attribute inside the image's imageExpression element itself, not a copy, so that
    // tests can write through it.
    const auto classOf = [](TReportComponent *image) {
        return FindElementAttribute(QStringLiteral("class"),
                                    FindElementByName(QStringLiteral("imageExpression"), image->Element()));
    };
    // The edited image, an image whose class is already the new one, and a
    // text field, all selected.
    TReportComponent *edited = Make<TReportImage>();
    TReportComponent *other = Make<TReportImage>();
    ASSERT_TRUE(classOf(edited) && classOf(other));
    // The two images start with different classes, so that one really changes and the other
    // already has the value chosen below.
    classOf(edited)->Value = QStringLiteral("java.lang.String");
    classOf(other)->Value = QStringLiteral("java.io.InputStream");
    for (TReportComponent *element : {edited, other, static_cast<TReportComponent *>(Make<TReportTextField>())})
        handle.Attach(element);

    TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
        auto &builder = dynamic_cast<TfrmExpBuilder &>(*request.Dialog);
        builder.cbImageType->setCurrentIndex(1);
        builder.btnInsert->click();
        return mrOk;
    });
    QString expression = QStringLiteral("query.Picture");
    // The builder gets only the attribute. The image it belongs to has to be found from that for
    // the undo record.
    ASSERT_TRUE(ShowExpressionBuilder(expression, classOf(edited), QStringLiteral("imageExpression"), false));
    // The whole change is a single undo step.
    ASSERT_EQ(Report->UndoCount(), 1);
    const QString group = Report->UndoList().first();
    EXPECT_EQ(UndoGroupMessage(group), "Update Property");
    // Exactly one object is recorded although three are selected.
    EXPECT_EQ(group.count(QStringLiteral("<object ")), 1) << group.toStdString();
    EXPECT_TRUE(group.contains(QStringLiteral("name=\"") + edited->Name() +
                               QStringLiteral("\"><modify attrib=\"class\" oldvalue=\"java.lang.String\" "
                                              "newvalue=\"java.io.InputStream\"/>")))
        << group.toStdString();

    // Undo gives the edited image its class back and leaves the other alone.
    Report->Undo();
    EXPECT_EQ(classOf(edited)->Value, "java.lang.String");
    EXPECT_EQ(classOf(other)->Value, "java.io.InputStream");
    // Redo sets the new class on the edited image again, and the other image keeps its value
    // through both steps.
    Report->Redo();
    EXPECT_EQ(classOf(edited)->Value, "java.io.InputStream");
    EXPECT_EQ(classOf(other)->Value, "java.io.InputStream");
    handle.DetachAll();
}

TEST_F(ExpBuilderTest, OkOffersAChangedQuickFormatForTheSelectedText)
{
    // The question comes only if the format changed and something is selected. Just the selected
    // part is wrapped: with 5 of the 7 characters of "query.d" selected, the result is
    // DateFormat(query, "mmm").d.
    const struct
    {
        const char *Label;
        bool Changed;
        int Selected; // characters of "query.d" selected from its start
        int Answer;
        bool Asked;
        const char *Result;
    } cases[] = {
        {"changed, selection, yes", true, 7, mrYes, true, "DateFormat(query.d, \"mmm\")"},
        {"changed, selection, no", true, 7, mrNo, true, "query.d"},
        {"changed, part selected, yes", true, 5, mrYes, true, "DateFormat(query, \"mmm\").d"},
        {"changed, no selection", true, 0, mrYes, false, "query.d"},
        {"unchanged", false, 7, mrYes, false, "query.d"},
    };
    TfrmExpBuilder &builder = Builder();
    const int row = builder.QuickFormatBox->findText(QStringLiteral("Mar\tDateFormat(\"mmm\")"));
    ASSERT_GE(row, 0);
    for (const auto &c : cases) {
        QStringList asked;
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            asked << request.Text;
            return c.Answer;
        });
        builder.QuickFormatBox->setCurrentIndex(row);
        // Set after the row is chosen, because choosing a row can raise the flag by itself.
        builder.QuickFormatChangedFlag = c.Changed;
        SetText(QStringLiteral("query.d"), 0, c.Selected);
        builder.btnInsert->click();
        EXPECT_EQ(asked, c.Asked ? QStringList({"The quick format selection changed, do you want to apply it?"})
                                 : QStringList())
            << c.Label;
        EXPECT_EQ(builder.GetResult(), QLatin1String(c.Result)) << c.Label;
        // OK closes the builder as accepted in each row, also when the question is answered with
        // No, which only leaves the text as it is.
        EXPECT_EQ(builder.result(), int(mrOk)) << c.Label;
    }
}

TEST_F(ExpBuilderTest, AnEmptyImageFileNameGoesStraightToTheFileDialog)
{
    const QString folder = TempFolder() + QStringLiteral("/Pictures");
    QDir().mkpath(folder);
    // An empty file is enough, since the dialog only needs something that exists to select.
    QFile picture(folder + QStringLiteral("/a.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    // The report lies in the same folder as the picture, so the stored path is just the quoted
    // name "a.png".
    Report->SetFileName(folder + QStringLiteral("/r.qvr"));
    // The file dialog comes first only if there is an image property of the file kind and no
    // expression yet. A picked file is then the result, without the builder opening at all. If the
    // file dialog is cancelled, the builder opens in its place, and cancelling that too leaves the
    // expression empty.
    const struct
    {
        const char *Label;
        const char *ImageClass; // none: no image property
        const char *Expression;
        bool Pick;         // the file dialog's answer
        const char *Shown; // the modals in order
        bool Accepted;
        const char *Result;
    } cases[] = {
        {"a file picked", "java.lang.String", "", true, "file", true, "\"a.png\""},
        {"the dialog cancelled", "java.lang.String", "", false, "file builder", false, ""},
        {"a picture held in the data", "java.io.InputStream", "", true, "builder", false, ""},
        {"a file name already", "java.lang.String", "\"b.png\"", true, "builder", false, "\"b.png\""},
        {"no image", nullptr, "", true, "builder", false, ""},
    };
    for (const auto &c : cases) {
        QStringList shown;
        // The order in which the modals arrive is recorded, since it is what the rows differ in.
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *dialog = qobject_cast<QFileDialog *>(request.Dialog)) {
                shown << QStringLiteral("file");
                if (!c.Pick)
                    return mrCancel;
                dialog->selectFile(folder + QStringLiteral("/a.png"));
                return mrOk;
            }
            auto &builder = dynamic_cast<TfrmExpBuilder &>(*request.Dialog);
            shown << QStringLiteral("builder");
            builder.btnCancel->click();
            return mrCancel;
        });
        TXMLAttribute imageClass(QStringLiteral("class"), QLatin1String(c.ImageClass));
        QString expression = QLatin1String(c.Expression);
        // A null attribute tells the builder that the property is no image, even though the
        // property name passed is the same in each row.
        EXPECT_EQ(ShowExpressionBuilder(expression, c.ImageClass ? &imageClass : nullptr,
                                        QStringLiteral("imageExpression"), false),
                  c.Accepted)
            << c.Label;
        EXPECT_EQ(shown.join(QLatin1Char(' ')), QLatin1String(c.Shown)) << c.Label;
        EXPECT_EQ(expression, QLatin1String(c.Result)) << c.Label;
    }
}

TEST_F(ExpBuilderTest, BrowseStoresQuotedPathsRelativeToTheReport)
{
    const QString folder = TempFolder() + QStringLiteral("/Reports");
    QDir().mkpath(folder + QStringLiteral("/img"));
    for (const char *name : {"/img/a.png", "/img/b.png", "/c.png"}) {
        QFile file(folder + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Stored paths are relative to the folder of this report file.
    Report->SetFileName(folder + QStringLiteral("/r.qvr"));
    // The dialog opens in the folder of the current path. The backslash in "img\old.png" counts as
    // a separator, so that row starts in img, and the stored path has forward slashes. An empty
    // text starts in the report's own folder, and an absolute path is used as it is.
    const struct
    {
        const char *Current;
        const char *StartFolder; // relative to the report's folder, or absolute
        const char *Chosen;      // relative to the report's folder
        const char *Stored;
    } cases[] = {
        {"", "", "img/a.png", "\"img/a.png\""},
        {"\"img\\old.png\"", "img", "img/b.png", "\"img/b.png\""},
        {"\"/tmp/x.png\"", "/tmp", "c.png", "\"c.png\""},
    };
    for (const auto &c : cases) {
        QString startFolder;
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &dialog = dynamic_cast<QFileDialog &>(*request.Dialog);
            // The start folder is read before a file is selected, as selecting one can move the
            // dialog to another folder.
            startFolder = dialog.directory().absolutePath();
            dialog.selectFile(folder + QLatin1Char('/') + QLatin1String(c.Chosen));
            return mrOk;
        });
        TXMLAttribute imageClass(QStringLiteral("class"), QStringLiteral("java.lang.String"));
        Builder().PrepareFor(&imageClass, QString(), false);
        // Nothing is selected, yet the chosen path replaces the whole text instead of being added
        // to it.
        SetText(QLatin1String(c.Current), 0, 0);
        Builder().Browse();
        EXPECT_EQ(Editor().text(), QLatin1String(c.Stored)) << c.Current;
        // An empty StartFolder would leave a slash at the end of the joined path; cleanPath
        // removes it, so the two strings can be compared.
        const QString expected = QLatin1String(c.StartFolder).startsWith(QLatin1Char('/'))
                                     ? QLatin1String(c.StartFolder)
                                     : QDir::cleanPath(folder + QLatin1Char('/') + QLatin1String(c.StartFolder));
        EXPECT_EQ(startFolder, expected) << c.Current;
    }
}

TEST_F(ExpBuilderTest, F1HelpLooksUpTheWordAtTheCaret)
{
    QStringList shown;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        return mrOk;
    });
    // Position 5 is inside "Mid", which begins at 4.
    SetText(QStringLiteral("x = Mid(a, 1, 2)"), 5, 0);
    Builder().HelpForWordAtCaret();
    EXPECT_TRUE(TagHelpWindow().isVisible());
    EXPECT_EQ(TagHelpWindow().windowTitle(), "Expression Builder Help");
    // A word that is found opens the help window without any message.
    EXPECT_TRUE(shown.isEmpty());

    SetText(QStringLiteral("zzz"), 1, 0);
    Builder().HelpForWordAtCaret();
    // The message names the word around the caret, not only the part behind it.
    EXPECT_EQ(shown, QStringList({"Unable to find help for \"zzz\"."}));
}

// The width a combo box needs to show each of its items whole when closed
// (a quick-format row shows its sample, the text before the TAB).
int ComboBoxNeed(const QComboBox &box)
{
    int widest = 0;
    for (int i = 0; i < box.count(); ++i)
        widest =
            std::max(widest, box.fontMetrics().boundingRect(box.itemText(i).section(QLatin1Char('\t'), 0, 0)).width());
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // The style adds the frame and the arrow to the text's size, so the result can be compared
    // with the control's full width.
    return box.style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, box.fontMetrics().height()), &box)
        .width();
}

// The names of the window's visible labels, buttons and combo boxes that are
// cut off: narrower (or, wrapped, lower) than their text needs.
std::string ClippedControls(const QWidget &window)
{
    QStringList clipped;
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        // Controls hidden in the current mode have no useful size and are passed over.
        if (!control->isVisibleTo(&window))
            continue;
        const auto *label = qobject_cast<const QLabel *>(control);
        const auto *box = qobject_cast<const QComboBox *>(control);
        bool cut = false;
        // A wrapped label can always become narrower by using more lines, so its height for the
        // present width is what counts.
        if (label && label->wordWrap())
            cut = control->height() < control->heightForWidth(control->width());
        else if (box)
            cut = control->width() < std::max(ComboBoxNeed(*box), box->minimumSizeHint().width());
        else if (label || qobject_cast<const QAbstractButton *>(control))
            cut = control->width() < control->minimumSizeHint().width();
        if (cut)
            clipped << control->objectName();
    }
    return clipped.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ExpBuilderTest, EveryModeShowsItsControlsWholeDownToTheMinimumSize)
{
    TfrmExpBuilder &builder = Builder();
    TXMLAttribute image(QStringLiteral("class"), QStringLiteral("java.lang.String"));
    const struct
    {
        const char *Mode;
        TXMLAttribute *Image;
        const char *Property;
        bool Subreport;
    } modes[] = {{"quick format", nullptr, "printWhenExpression", false},
                 {"image", &image, "imageExpression", false},
                 {"subreport", nullptr, "subreportExpression", true}};
    // The window is shown so that its layout really runs after each change of mode or size.
    builder.show();
    for (const auto &mode : modes) {
        builder.PrepareFor(mode.Image, QLatin1String(mode.Property), mode.Subreport);
        for (const bool help : {false, true}) {
            // Toggles only if the pane is not yet in the wanted state: hidden while help is
            // wanted, or showing while it is not. The state carries over from one mode to the
            // next.
            if (builder.htmlDescription->isHidden() == help)
                builder.ToggleHelp();
            for (const QSize size : {QSize(750, 546), builder.minimumSize()}) {
                // A resize reaches the controls through events, so these are handled before
                // anything is measured.
                builder.resize(size);
                QApplication::processEvents();
                // An empty text means that no control is cut off; otherwise the failure lists
                // their names.
                EXPECT_EQ(ClippedControls(builder), "")
                    << mode.Mode << (help ? " with help " : " ") << size.width() << "x" << size.height();
            }
        }
    }

    // At the usual size every operator has its button on the toolbar.
    builder.resize(750, 546);
    QApplication::processEvents();
    for (QAction *action : builder.tbButtons->actions()) {
        if (!action->isSeparator()) {
            // A button that finds no room on a toolbar is hidden and moves to the extension menu,
            // so being visible shows that it fits.
            EXPECT_TRUE(builder.tbButtons->widgetForAction(action)->isVisible()) << action->text().toStdString();
        }
    }
    builder.hide();
}

TEST_F(ExpBuilderTest, TogglingTheDescriptionResizesTheWindowAndKeepsTheLists)
{
    TfrmExpBuilder &builder = Builder();
    builder.resize(750, 546);
    builder.show();
    ASSERT_TRUE(builder.htmlDescription->isHidden());
    QApplication::processEvents();
    // Taken after the first layout, since sizes read before it would not be the final ones.
    const int height = builder.height();
    const int lists = builder.lstElements->height();

    builder.ToggleHelp();
    QApplication::processEvents();
    const int pane = builder.htmlDescription->height();
    EXPECT_GE(pane, 25);
    // The window grows by exactly the height of the pane. That is why the lists keep their size;
    // with a fixed window height the pane would have to take its room from them.
    EXPECT_EQ(builder.height(), height + pane);
    EXPECT_EQ(builder.lstElements->height(), lists);

    builder.ToggleHelp();
    QApplication::processEvents();
    // Closing the pane must give back just what opening it took, or the window would grow with
    // each toggle.
    EXPECT_EQ(builder.height(), height);
    EXPECT_EQ(builder.lstElements->height(), lists);
    builder.hide();
}

TEST_F(ExpBuilderTest, QuickFormatRowsAreOneTextHighWithTwoColumnsWhenOpen)
{
    TBetterWideComboBox &box = *Builder().QuickFormatBox;
    QAbstractItemView &list = *box.view();
    // The font's line height plus 4 pixels. A row that showed its TAB text on two lines would be
    // higher.
    const int rowHeight = box.fontMetrics().height() + 4;
    // The first and the last row stand for the rest.
    for (const int row : {0, box.count() - 1})
        EXPECT_EQ(list.sizeHintForRow(row), rowHeight) << row;
    // Closed, the box is wide enough for the widest sample; open, for the
    // sample and the function side by side.
    const QFontMetrics &metrics = box.fontMetrics();
    EXPECT_GT(box.sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("Wed, March 24, 2004")));
    // The open list needs at least the width of the longest sample plus that of its function, as
    // both columns stand next to each other in it.
    EXPECT_GE(list.sizeHintForColumn(0),
              metrics.horizontalAdvance(QStringLiteral("Wed, March 24, 2004")) +
                  metrics.horizontalAdvance(QStringLiteral("DateFormat(\"ddd, mmmm dd, yyyy\")")));
}

} // namespace
} // namespace qv::test
