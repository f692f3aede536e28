// Find in reports: the matcher, the results of one report, of the open
// reports and of a folder, the scope messages, and the double click that
// opens the editor of a hit.

#include "ReportEditingTest.h"
#include "u_DocumentWindows.h"
#include "u_FindCommands.h"
#include "u_PropertyInspector.h"
#include "u_ReportFiles.h"

#include "FormSearch.h"
#include "FormTextEdit.h"
#include "QvTestMain.h"
#include "u_ChartRenderer.h"
#include "u_FontUtils.h"
#include "u_QueryBuilderServices.h"
#include "u_ReportGroup.h"
#include "u_ReportReader.h"
#include "u_Search.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Texts as one line each, for readable failures.
std::string SearchLines(const QStringList &texts)
{
    // An empty list becomes the empty string, so comparing with "" is how the tests below state
    // that no message or dialog was shown.
    return texts.join(QLatin1Char('\n')).toStdString();
}

TEST(TextFinderTest, FindsEveryOccurrenceByLineAndColumn)
{
    using M = std::vector<TTextMatch>;
    constexpr int Case = TextFinder::MatchCase;
    constexpr int Word = TextFinder::WholeWord;
    // One row of the table. Options is 0 or one of the two flags above; 0 means that case is
    // ignored and that a hit may lie inside a longer word.
    struct TCase
    {
        const char *Pattern;
        bool Regex;
        int Options;
        QString Text;
        M Expected;
    };
    // Hits do not overlap: after "aa" is found at column 1 of "aaaa" the search goes on at column
    // 3, not 2. In the UTF-16 case the accented letter takes one position and the emoji two, which
    // puts "x" at column 4. With whole words, "a+" passes over "baa" and still finds "aa" at 5 and
    // "aaa" at 8.
    const TCase cases[] = {
        {"abc", false, 0, QStringLiteral("xABC abc"), M{{2, 1, 3}, {6, 1, 3}}},
        {"abc", false, Case, QStringLiteral("xABC abc"), M{{6, 1, 3}}},
        // Twice in one expression, each with its own column.
        {"query.a", false, 0, QStringLiteral("query.a + query.a"), M{{1, 1, 7}, {11, 1, 7}}},
        // The line of a text of several lines, whatever its line ends.
        {"bar", false, 0, QStringLiteral("x\r\ny\rfoo bar\nbar"), M{{5, 3, 3}, {1, 4, 3}}},
        // Whole words are bounded by anything but letters, digits and "_".
        {"ab", false, Word, QStringLiteral("ab abc cab ab_ (ab) 2ab"), M{{1, 1, 2}, {17, 1, 2}}},
        {"aa", false, 0, QStringLiteral("aaaa"), M{{1, 1, 2}, {3, 1, 2}}},
        // Columns count UTF-16 positions.
        {"x", false, 0, QStringLiteral(u"\u00e9\U0001F600x"), M{{4, 1, 1}}},
        {"f.o", true, 0, QStringLiteral("FOO fxo f.o"), M{{1, 1, 3}, {5, 1, 3}, {9, 1, 3}}},
        {"f.o", true, Case, QStringLiteral("FOO fxo"), M{{5, 1, 3}}},
        {"a+", true, Word, QStringLiteral("baa aa aaa"), M{{5, 1, 2}, {8, 1, 3}}},
        // A regular expression applies per line: "^" is each line's start.
        {"^b", true, 0, QStringLiteral("ab\nbc"), M{{1, 2, 1}}},
        // Empty matches are skipped.
        {"x*", true, 0, QStringLiteral("axxb"), M{{2, 1, 2}}},
        {"x*", true, 0, QStringLiteral("ab"), M{}},
        {"abc", false, 0, QString(), M{}},
    };
    for (const TCase &c : cases) {
        const TextFinder finder(QString::fromUtf8(c.Pattern), c.Regex, c.Options);
        // Checked before the matches, because a rejected pattern also finds nothing and would
        // otherwise pass the cases that expect an empty result.
        EXPECT_TRUE(finder.ErrorString().isEmpty()) << c.Pattern;
        EXPECT_EQ(finder.FindAll(c.Text), c.Expected) << c.Pattern << " in " << c.Text.toStdString();
    }
}

TEST(TextFinderTest, APatternThatCannotBeSearchedForSaysWhy)
{
    const TextFinder bad(QStringLiteral("(ab"), true, 0);
    EXPECT_TRUE(bad.ErrorString().contains(QLatin1String("(ab"))) << bad.ErrorString().toStdString();
    // The text holds the pattern literally, so an empty result shows that a broken regular
    // expression does not fall back to a plain search.
    EXPECT_TRUE(bad.FindAll(QStringLiteral("(ab")).empty());
    // An empty pattern is an error even as plain text, where there is no expression to compile.
    EXPECT_FALSE(TextFinder(QString(), false, 0).ErrorString().isEmpty());
    // The same text as plain text is fine.
    EXPECT_EQ(TextFinder(QStringLiteral("(ab"), false, 0).FindAll(QStringLiteral("x(ab")).size(), 1u);
}

// Every part an author writes holds "amount" once or more.
constexpr const char *kAmountReport = R"(<jasperReport name="Amounts">
<parameter name="amountMin" class="java.lang.String"/>
<field name="other" class="java.lang.String"/>
<variable name="totalAmount" class="java.lang.Double"><variableExpression><![CDATA[query.amount]]></variableExpression></variable>
<style name="amountStyle"/>
<group name="A"><groupExpression><![CDATA[query.id]]></groupExpression></group>
<group name="G"><groupExpression><![CDATA[query.region
+ query.amount]]></groupExpression></group>
<title><band height="40">
<image><reportElement key="Logo" x="4" y="2" width="30" height="30"/><imageExpression><![CDATA["none.png"]]></imageExpression></image>
</band></title>
<detail><band height="100">
<staticText><reportElement key="L1" x="10" y="20" width="100" height="20"/><text><![CDATA[Amount]]></text></staticText>
<textField><reportElement key="F1" x="120" y="20" width="100" height="20"/><textFieldExpression><![CDATA[query.amount + query.amount]]></textFieldExpression></textField>
<rectangle><reportElement key="R1" x="10" y="60" width="40" height="20"/></rectangle>
</band></detail>
</jasperReport>)";

// Holds what the search tests share: Find runs a search through the real action and dialog, Dump
// and RowAt read the results tree, and DoubleClick acts on one of its rows. Some tests skip the
// dialog by setting the tree's Finder and calling SearchReport themselves; both ways fill the same
// tree.
class FindTest : public test::TReportEditingTest
{
protected:
    void TearDown() override
    {
        // The search form goes before the base fixture takes down what it set up.
        FinaliseSearchForm();
        TReportEditingTest::TearDown();
    }

    TVTSearchTree &Tree() const { return Window->Areas().Find->SearchTree(); }

    // The results as indented lines: "Location" and, for hits, " | Text".
    QStringList Dump() const
    {
        QStringList lines;
        // GetNext walks the tree depth first, so each row comes right after its parent or after
        // the last row below its previous sibling. A file row has level 0 and no indent; a hit
        // below an item has level 3 and six spaces.
        for (PVirtualNode node = Tree().GetFirst(); node; node = Tree().GetNext(node)) {
            QString line = QString(Tree().GetNodeLevel(node) * 2, QLatin1Char(' ')) + Tree().CellText(node, 0);
            // Category and item rows have an empty second column and get no bar, which is how a
            // dump tells them from hits.
            if (const QString text = Tree().CellText(node, 1); !text.isEmpty())
                line += QStringLiteral(" | ") + text;
            lines << line;
        }
        return lines;
    }

    // The row reached by the "Location" texts from the top.
    PVirtualNode RowAt(const QStringList &path) const
    {
        // A null node stands for the invisible root, so the first text is looked up among the file
        // rows and each later one among the children of the row just found. Where siblings share a
        // text the first is taken. An empty path gives null, as does a text that is not found.
        PVirtualNode node = nullptr;
        for (const QString &text : path) {
            PVirtualNode child = node ? Tree().GetFirstChild(node) : Tree().GetFirst();
            while (child && Tree().CellText(child, 0) != text)
                child = Tree().GetNextSibling(child);
            if (!child)
                return nullptr;
            node = child;
        }
        return node;
    }

    // Edit > Find with the dialog answered: the text, the scope (0 active,
    // 1 open, 2 folder) and the folder. Gives the messages shown.
    QStringList Find(const QString &text, int scope, const QString &folder = QString(), bool subfolders = true)
    {
        QStringList messages;
        // Answers the dialogs that come up while the action runs. Anything that is not the search
        // dialog counts as a message: its text is kept and it is closed with OK.
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *dialog = qobject_cast<TfrmSearch *>(request.Dialog);
            if (!dialog) {
                messages << request.Text;
                return mrOk;
            }
            // The same dialog class also serves Ctrl+F inside an expression editor; here it has to
            // come up in its form for reports.
            EXPECT_FALSE(dialog->EditorSearch());
            dialog->cbFindText->setEditText(text);
            // The options are cleared for each search so that none carries over. One test ticks
            // regular expressions in its own answer and calls Find again afterwards.
            for (QCheckBox *option : {dialog->cbMatchCase, dialog->cbWholeWord, dialog->cbRegularExpressions})
                option->setChecked(false);
            (scope == 0   ? dialog->rbActiveFile
             : scope == 1 ? dialog->rbOpenFiles
                          : dialog->rbDirectory)
                ->setChecked(true);
            // Filled in for every scope; for the active and open scopes the callers leave it
            // empty.
            dialog->cbDirectory->setEditText(folder);
            dialog->cbSubDir->setChecked(subfolders);
            return mrOk;
        });
        // The dialog is answered inside this call, so the messages are complete when it returns.
        // The responder has to stay alive until then.
        Action("acFind")->trigger();
        return messages;
    }

    // Focuses the row and double-clicks it as the author does.
    void DoubleClick(PVirtualNode row)
    {
        // A fatal assertion leaves only this helper, so a caller goes on after it and meets the
        // failure again in its own checks.
        ASSERT_NE(row, nullptr);
        // The tree has the focus first, as after the author's first click.
        Tree().setFocus();
        Tree().SetFocusedNode(row);
        // A row outside the visible part has a rectangle outside the viewport, and a click there
        // would miss it. The row is scrolled in and pending events are handled before its position
        // is read.
        Tree().scrollTo(Tree().IndexOf(row));
        QApplication::processEvents();
        const QPoint point = Tree().visualRect(Tree().IndexOf(row)).center();
        // A real double click starts with a single click, so both are sent to the same point.
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, {}, point);
    }

    // The name a report gets when Open is called without one; it is also the text of that report's
    // top row in the tree.
    QString FileRow() const { return QStringLiteral("/t/report.qvr"); }
};

TEST_F(FindTest, AReportsHitsStandByCategoryItemAndPlace)
{
    Open(kAmountReport);
    Report->AddUserFunction(QStringLiteral("Total"), QStringLiteral("<qvset x=1>\n<qvset y=amount + 1>"));
    // The finder is set directly and the report searched without the dialog, so this test covers
    // the tree alone.
    Tree().Finder = TextFinder(QStringLiteral("amount"), false, 0);
    Tree().SearchReport(Report);
    // Brackets after a hit hold column and line; after an element they hold its x and y. In the
    // group's second line, "+ query.amount", the word starts at column 9, hence [9, 2]. "2 : G"
    // counts from 1 over all groups: group A has no hit and no row, yet G keeps the number 2. An
    // expression with two hits gets two rows with the same text, here at columns 7 and 22.
    EXPECT_EQ(SearchLines(Dump()), SearchLines({
                                       "/t/report.qvr",
                                       "  Report Properties",
                                       "    Name [1, 1] | Amounts",
                                       "  Calculated Fields",
                                       "    totalAmount",
                                       "      Variable Expression [7, 1] | query.amount",
                                       "      Name [6, 1] | totalAmount",
                                       "  Input Parameters",
                                       "    amountMin",
                                       "      Name [1, 1] | amountMin",
                                       "  Report Styles",
                                       "    amountStyle",
                                       "      Name [1, 1] | amountStyle",
                                       "  Detail",
                                       "    Label [10, 20]",
                                       "      Text [1, 1] | Amount",
                                       "    Field [120, 20]",
                                       "      Text Field Expression [7, 1] | query.amount + query.amount",
                                       "      Text Field Expression [22, 1] | query.amount + query.amount",
                                       "  Groups",
                                       "    2 : G",
                                       "      Group Expression [9, 2] | query.region\r\n+ query.amount",
                                       "  Report Functions",
                                       "    Total [10, 2] | <qvset y=amount + 1>",
                                   }));
}

TEST_F(FindTest, TheLocationColumnIsAsWideAsTheLocationsItShows)
{
    // The long path makes the file's row the widest one, so the column has to grow for it.
    Open(kAmountReport, "/t/a-folder-with-a-rather-long-name/and-one-inside-it-as-long/amounts-of-the-year.qvr");
    EXPECT_TRUE(Find(QStringLiteral("amount"), 0).isEmpty());
    QApplication::processEvents();
    ASSERT_TRUE(Tree().isVisible());
    // Taken as the base class because sizeHintForColumn is public there, while QTreeView overrides
    // it as protected.
    const QAbstractItemView &view = Tree();
    // Guards the test itself: with a narrow row the last check could hold without any resizing.
    ASSERT_GT(view.sizeHintForColumn(0), 250) << "the file's row is wider than the column at first";
    EXPECT_GE(Tree().header()->sectionSize(0), view.sizeHintForColumn(0));
}

// The word is found in the image's expression, one level below the image. The image's own row is
// therefore no hit, but it still carries the element's key and its expression, quotes included.
TEST_F(FindTest, TheRowsThatAreNoHitsTellWhatTheElementIs)
{
    Open(kAmountReport);
    Tree().Finder = TextFinder(QStringLiteral("none"), false, 0);
    Tree().SearchReport(Report);
    // The title band goes by the name "Report Header" in the tree, and the image is named by its
    // position, x 4 and y 2.
    const PVirtualNode image = RowAt({FileRow(), QStringLiteral("Report Header"), QStringLiteral("Image [4, 2]")});
    ASSERT_NE(image, nullptr) << Dump().join(QLatin1Char('\n')).toStdString();
    const TSearchNode *data = Tree().Node(image);
    EXPECT_TRUE(data->IsElement);
    EXPECT_EQ(data->ElementName, QStringLiteral("Logo"));
    EXPECT_EQ(data->ElementText, QStringLiteral("\"none.png\""));
    // A report without hits adds no row at all.
    Tree().Clear();
    Tree().Finder = TextFinder(QStringLiteral("nowhere"), false, 0);
    Tree().SearchReport(Report);
    // The total covers every level, so not even the row of the file was added.
    EXPECT_EQ(Tree().TotalCount(), 0);
}

// Both elements are looked up by their report key; the name comes from the kind of element, so
// "break" gives "Page Break".
TEST_F(FindTest, KindNamesOfElementsWithoutAFamiliarName)
{
    Open(R"(<jasperReport name="K"><detail><band height="60">
<break><reportElement key="B" x="0" y="10" width="100" height="1"/></break>
<ellipse><reportElement key="E" x="0" y="20" width="10" height="10"/></ellipse>
</band></detail></jasperReport>)");
    EXPECT_EQ(SearchElementKindName(Element("B")), QStringLiteral("Page Break"));
    EXPECT_EQ(SearchElementKindName(Element("E")), QStringLiteral("Ellipse"));
}

TEST_F(FindTest, TheResultsTreeIsMadeWhenItsPanelFirstShows)
{
    // The question goes through findChild and not through Tree(), so that asking cannot be what
    // brings the tree into being.
    EXPECT_EQ(Window->Areas().Find->dpFind->findChild<TVTSearchTree *>(), nullptr)
        << "the hidden panel has no tree yet";
    // As the panels menu shows it (the saved layout shows it the same way).
    Window->Areas().Find->dpFind->toggleViewAction()->trigger();
    const auto *tree = Window->Areas().Find->dpFind->findChild<TVTSearchTree *>();
    ASSERT_NE(tree, nullptr);
    // Showing the panel and asking for the tree have to lead to one object, or results could go to
    // a tree that nobody sees.
    EXPECT_EQ(tree, &Tree());
    EXPECT_TRUE(tree->isVisible());
    QFont interfaceFont;
    // Fills the font with the interface settings; family and size are then compared separately,
    // not the whole font.
    SetUIFont(interfaceFont, true);
    EXPECT_EQ(tree->font().family(), interfaceFont.family());
    EXPECT_EQ(tree->font().pointSize(), interfaceFont.pointSize());
}

TEST_F(FindTest, TheScopesAndTheirMessages)
{
    // Nothing open: the active and the open-files scopes refuse.
    EXPECT_EQ(SearchLines(Find(QStringLiteral("amount"), 0)),
              "You must have a file open before you can search inside of it.");
    EXPECT_EQ(SearchLines(Find(QStringLiteral("amount"), 1)),
              "There are no files open.  You must have an file open before you can search inside of them.");
    // Only the number of messages is checked for a missing folder, not the wording.
    EXPECT_EQ(Find(QStringLiteral("amount"), 2, test::TempFolder() + QStringLiteral("/missing")).size(), 1);
    // The three refused searches must not bring up the results panel.
    EXPECT_FALSE(Window->Areas().Find->dpFind->isVisible());
    // A pattern that cannot be searched for says so and leaves the results.
    const QStringList bad = [&] {
        QStringList messages;
        // Needs its own answer to the dialog, since Find unticks regular expressions and "(x" is a
        // valid plain text.
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *dialog = qobject_cast<TfrmSearch *>(request.Dialog)) {
                dialog->cbFindText->setEditText(QStringLiteral("(x"));
                dialog->cbRegularExpressions->setChecked(true);
                return mrOk;
            }
            messages << request.Text;
            return mrOk;
        });
        Action("acFind")->trigger();
        return messages;
    }();
    ASSERT_EQ(bad.size(), 1);
    EXPECT_TRUE(bad.first().contains(QLatin1String("(x")));

    // Two open reports give two file rows in tab order; the active scope
    // only the active one's.
    Open(kAmountReport, "/t/first.qvr");
    // This report has no bands; its name alone holds the word, which is enough for a file row.
    Open(R"(<jasperReport name="MoreAmounts"/>)", "/t/second.qvr");
    EXPECT_EQ(SearchLines(Find(QStringLiteral("amount"), 1)), "");
    QStringList files;
    // Stepping from sibling to sibling at the top level gives the file rows and leaves out the
    // hits below them.
    for (PVirtualNode node = Tree().GetFirst(); node; node = Tree().GetNextSibling(node))
        files << Tree().CellText(node, 0);
    EXPECT_EQ(SearchLines(files), "/t/first.qvr\n/t/second.qvr");
    EXPECT_TRUE(Window->Areas().Find->dpFind->isVisible());
    EXPECT_EQ(Tree().FocusedNode(), Tree().GetFirst());
    EXPECT_TRUE(Tree().Selected(Tree().GetFirst()));

    // A new search replaces the earlier results: two file rows become one. The second report was
    // opened last and is therefore the active one.
    EXPECT_EQ(SearchLines(Find(QStringLiteral("amount"), 0)), "");
    // A null node means the root, so this counts the file rows.
    ASSERT_EQ(Tree().ChildCount(nullptr), 1);
    EXPECT_EQ(Tree().CellText(Tree().GetFirst(), 0), QStringLiteral("/t/second.qvr"));
}

// Counts the pictures asked of the server.
class TCountingRenderer : public TChartRenderer
{
public:
    // Keeps a reference to the caller's counter, which has to outlive the renderer.
    explicit TCountingRenderer(int &count) : m_count(count) {}
    QImage RenderChart(QSize, const QString &, const TGraphSeriesList &) override
    {
        // The call is counted and a null image returned, so no server is needed.
        ++m_count;
        return QImage();
    }
    void SetServerName(const QString &) override {}

private:
    int &m_count;
};

// Creates the missing folders and replaces a file of that name. The file is closed when the
// function returns, so the bytes are on disk before a search starts.
void WriteSearchFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST_F(FindTest, AFolderSearchSkipsWhatIsNoReportAndEndsOnALinkLoop)
{
    const QString folder = test::TempFolder() + QStringLiteral("/reports");
    // This report holds a chart, so reading it would raise the counter if loading for a search
    // asked for pictures.
    WriteSearchFile(folder + QStringLiteral("/a.qvr"), R"(<jasperReport name="amountA"><detail><band height="90">
<chart><reportElement key="C" x="0" y="0" width="80" height="60"/><chartExpression><![CDATA[Report.GetChartData_0()]]></chartExpression></chart>
</band></detail></jasperReport>)");
    // Has the right extension and contains the word, but is no report; notes.txt is the reverse, a
    // report under the wrong extension. Neither may give a row. B.QVR shows that the case of the
    // extension does not matter.
    WriteSearchFile(folder + QStringLiteral("/garbage.qvr"), QByteArray(64, '\x07') + "amount");
    WriteSearchFile(folder + QStringLiteral("/notes.txt"), R"(<jasperReport name="amountTxt"/>)");
    WriteSearchFile(folder + QStringLiteral("/sub/B.QVR"), R"(<jasperReport name="amountB"><title/></jasperReport>)");
    // The link in "sub" points back to the folder above it. A search that followed it without end
    // would not return, and one that followed it once would list a.qvr twice.
    ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/sub/loop")));

    int renders = 0;
    TSharedRegistry &registry = SharedRegistry();
    auto previous = std::exchange(registry.ChartRendererFactory, [&renders]() -> std::unique_ptr<TChartRenderer> {
        return std::make_unique<TCountingRenderer>(renders);
    });
    // A renderer made earlier would go on being used, so it is dropped and the next request goes
    // to the counting factory.
    registry.SharedChartRenderer.reset();
    // Runs on every way out of the test, and before the counter it depends on is destroyed. The
    // counting renderer is released first, then the former factory is put back.
    const auto restore = qScopeGuard([&] {
        registry.SharedChartRenderer.reset();
        registry.ChartRendererFactory = std::move(previous);
    });

    const auto fileRows = [this] {
        QStringList files;
        // Paths are cleaned before comparing, so that a doubled separator or a "." in a row's text
        // makes no difference.
        for (PVirtualNode node = Tree().GetFirst(); node; node = Tree().GetNextSibling(node))
            files << QDir::cleanPath(Tree().CellText(node, 0));
        return files;
    };
    EXPECT_EQ(SearchLines(Find(QStringLiteral("amount"), 2, folder, true)), "");
    EXPECT_EQ(SearchLines(fileRows()),
              SearchLines({folder + QStringLiteral("/a.qvr"), folder + QStringLiteral("/sub/B.QVR")}));
    // Without subfolders B.QVR is gone and a.qvr stays, which also shows that the rows of the
    // search before were cleared.
    EXPECT_EQ(SearchLines(Find(QStringLiteral("amount"), 2, folder, false)), "");
    EXPECT_EQ(SearchLines(fileRows()), SearchLines({folder + QStringLiteral("/a.qvr")}));
    EXPECT_EQ(renders, 0);
    // No report window was made for them.
    EXPECT_FALSE(Window->HasDocumentWindows());
}

// Starts each test with a report already searched for "amount", so the rows exist before the test
// changes the report or double-clicks a hit.
class FindJumpTest : public FindTest
{
protected:
    void SetUp() override
    {
        FindTest::SetUp();
        Open(kAmountReport);
        Report->AddUserFunction(QStringLiteral("Total"), QStringLiteral("<qvset x=1>\n<qvset y=amount + 1>"));
        // Setting the handler returns the former one, which is kept for TearDown. The replacement
        // notes its arguments and returns false, so no function editor opens.
        m_previousFunctions =
            SetEditReportFunctions([this](TQVReport &, const QString &name, int column, int line, int selection) {
                FunctionEditorCalls << QStringLiteral("%1 %2 %3 %4").arg(name).arg(column).arg(line).arg(selection);
                return false;
            });
        ASSERT_EQ(SearchLines(Find(QStringLiteral("amount"), 0)), "");
    }
    void TearDown() override
    {
        // Put back before the rest is torn down, because the replacement handler captures this
        // fixture and must not outlive it.
        SetEditReportFunctions(std::move(m_previousFunctions));
        FindTest::TearDown();
    }

    // Double-clicks the row with the dialogs answered: the XML element
    // editor's "name" control text is noted and the editor cancelled.
    QStringList Jump(const QStringList &path)
    {
        QStringList shown;
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *editor = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog)) {
                // The control may be a line edit or a combo box. A missing or different control
                // fails both casts, and the dialog's own text is noted instead.
                const QWidget *name = editor->ControlFor(QStringLiteral("name"));
                shown << (qobject_cast<const QLineEdit *>(name)   ? qobject_cast<const QLineEdit *>(name)->text()
                          : qobject_cast<const QComboBox *>(name) ? qobject_cast<const QComboBox *>(name)->currentText()
                                                                  : request.Text);
            } else {
                shown << request.Text;
            }
            // Cancelling leaves the report as it was, so several jumps can follow one another on
            // the same results.
            return mrCancel;
        });
        const PVirtualNode row = RowAt(QStringList{FileRow()} + path);
        // A fatal assertion cannot be used in a function that returns a value, so a missing row is
        // reported here and the double click left out.
        EXPECT_NE(row, nullptr) << path.join(QLatin1Char('/')).toStdString();
        if (row)
            DoubleClick(row);
        return shown;
    }

    QStringList FunctionEditorCalls;

private:
    TEditReportFunctions m_previousFunctions;
};

TEST_F(FindJumpTest, EachKindOfHitOpensItsEditor)
{
    // Each path starts below the file's row and is paired with what the dialogs are expected to
    // show. An empty list means that no dialog may open.
    const std::pair<QStringList, QStringList> cases[] = {
        {{"Calculated Fields", "totalAmount", "Variable Expression [7, 1]"}, {"totalAmount"}},
        {{"Input Parameters", "amountMin", "Name [1, 1]"}, {"amountMin"}},
        {{"Report Properties", "Name [1, 1]"}, {"Report Properties"}},
        {{"Groups", "2 : G", "Group Expression [9, 2]"}, {"G"}},
        // A style's hit and the rows that are no hits only bring the report
        // to the front.
        {{"Report Styles", "amountStyle", "Name [1, 1]"}, {}},
        {{"Detail"}, {}},
        {{"Detail", "Field [120, 20]"}, {}},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(SearchLines(Jump(path)), SearchLines(expected)) << path.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(FunctionEditorCalls.isEmpty());
    EXPECT_EQ(SearchLines(Jump({"Report Functions", "Total [10, 2]"})), "");
    EXPECT_EQ(SearchLines(FunctionEditorCalls), "Total 10 2 6");
}

TEST_F(FindJumpTest, AGroupHitFollowsItsGroupByName)
{
    // The group numbered 2 is gone: the first group named G is taken.
    Report->DeleteGroup(0);
    // The tree is not searched again, so its row still says "2 : G" although G is now the first
    // group.
    EXPECT_EQ(SearchLines(Jump({"Groups", "2 : G", "Group Expression [9, 2]"})), "G");
    // With no group of that name left the report only comes to the front.
    Report->DeleteGroup(0);
    EXPECT_EQ(SearchLines(Jump({"Groups", "2 : G", "Group Expression [9, 2]"})), "");
}

TEST_F(FindJumpTest, ALabelHitIsEditedInOneUndoGroup)
{
    // Open points Report at the newest report, so the searched one is remembered here.
    TQVReport *first = Report;
    Open(R"(<jasperReport name="Other"/>)", "/t/other.qvr");
    ASSERT_EQ(ActiveReport(), Report);
    QStringList others;
    const test::TScopedResponder textEditor = test::AnswerTextEditor(
        [](QString &text) {
            text = QStringLiteral("Total amount");
            return true;
        },
        &others);
    // Taken just before the edit, so the later check counts only what the double click added.
    const int undo = first->UndoCount();
    const PVirtualNode row =
        RowAt({FileRow(), QStringLiteral("Detail"), QStringLiteral("Label [10, 20]"), QStringLiteral("Text [1, 1]")});
    ASSERT_NE(row, nullptr);
    DoubleClick(row);
    EXPECT_EQ(SearchLines(others), "");
    // The searched report came to the front and took the text.
    Report = first;
    // The other report was active before the double click, so this shows that the jump switched
    // windows.
    EXPECT_EQ(ActiveReport(), first);
    const TXMLElement *text = FindElementByName(QStringLiteral("text"), Element("L1")->Element());
    EXPECT_EQ(text->Text, QStringLiteral("Total amount"));
    // One step more means that a single undo takes the whole edit back, as the lines below
    // confirm.
    ASSERT_EQ(Report->UndoCount(), undo + 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Update Property"));
    Window->Areas().Surface->PerformUndoRedo(true);
    // The element is looked up afresh, so the check does not rest on a pointer taken before the
    // undo.
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), Element("L1")->Element())->Text, QStringLiteral("Amount"));
}

TEST_F(FindTest, AHitOfAnUntitledReportOpensThatReportAndNoNewOne)
{
    // A name without a folder stands for a report never saved. There is no file to open for it, so
    // the hit has to lead to the window already there.
    Open(kAmountReport, "NewQuavindrelReport");
    TQVReport *untitled = Report;
    Open(R"(<jasperReport name="Other"/>)", "/t/other.qvr");
    ASSERT_EQ(SearchLines(Find(QStringLiteral("amount"), 1)), "");
    // Opening the report a second time would raise this count.
    const qsizetype windows = Window->Areas().Documents->mdiArea->subWindowList().size();
    const test::TScopedResponder textEditor = test::AnswerTextEditor([](QString &text) {
        text = QStringLiteral("Sum");
        return true;
    });
    DoubleClick(RowAt({QStringLiteral("NewQuavindrelReport"), QStringLiteral("Detail"),
                       QStringLiteral("Label [10, 20]"), QStringLiteral("Text [1, 1]")}));
    EXPECT_EQ(Window->Areas().Documents->mdiArea->subWindowList().size(), windows);
    EXPECT_EQ(ActiveReport(), untitled);
    Report = untitled;
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), Element("L1")->Element())->Text, QStringLiteral("Sum"));
}

// The whole road in the program's own window: Edit > Find on a report file,
// a double click on the label's hit, a new text, Ctrl+S.
TEST_F(FindTest, EditingALabelFoundInAReportFileIsSaved)
{
    const QString fileName = test::TempFolder() + QStringLiteral("/elements.qvr");
    QFile::remove(fileName);
    ASSERT_NO_FATAL_FAILURE(
        test::CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/elements.qvr"), fileName));
    // The save at the end has to write to this copy, so owner read and write are set explicitly.
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
    {
        // Covers only the opening, where any dialog is answered with OK; the dialogs of the edit
        // get their own responder below.
        const test::TScopedResponder ok([](const TModalRequest &) -> std::optional<int> { return mrOk; });
        ASSERT_TRUE(Window->Areas().Files->OpenReportFile(fileName, false, true));
    }
    Window->activateWindow();
    // Key events and shortcuts depend on the active window, so the test does not go on without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));

    QMenu *edit = Window->findChild<QMenu *>(QStringLiteral("miEdit"));
    ASSERT_NE(edit, nullptr);
    // Find triggers the action directly; this ties that to the entry the Edit menu offers.
    ASSERT_TRUE(edit->actions().contains(Action("acFind")));
    ASSERT_EQ(SearchLines(Find(QStringLiteral("customer"), 0)), "");
    // The row is looked up by the name the report itself holds, which need not be spelled like the
    // path given to open it.
    const QString file = ActiveReport()->FileName();
    const PVirtualNode hit =
        RowAt({file, QStringLiteral("Detail"), QStringLiteral("Label [10, 5]"), QStringLiteral("Text [1, 1]")});
    ASSERT_NE(hit, nullptr) << Dump().join(QLatin1Char('\n')).toStdString();

    QStringList asked;
    {
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *editor = dynamic_cast<TfrmTextEdit *>(request.Dialog)) {
                editor->memoExpression->setPlainText(QStringLiteral("Client"));
                return mrOk;
            }
            asked << request.Text;
            return mrOk;
        });
        DoubleClick(hit);
        // The edit has arrived when the undo list holds its one step; saving earlier could write
        // the old text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveReport()->UndoCount() == 1; }, 5000));
        // Keys go to the focused widget, as when typing, or to the window when nothing has the
        // focus.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : Window.get();
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        // The modified mark goes once the save is done, so the file is not read back too early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ActiveReport()->IsModified(); }, 5000));
    }
    // A question or error during the edit or the save would be listed here, although it was
    // answered with OK.
    EXPECT_EQ(SearchLines(asked), "");

    TXMLDocument document;
    // Read again from disk into a new document, so the text in memory cannot stand in for what was
    // saved.
    ASSERT_TRUE(LoadReportDocument(document, fileName, false).Container);
    EXPECT_TRUE(document.Text().contains(QLatin1String("<![CDATA[Client]]>")));
    EXPECT_FALSE(document.Text().contains(QLatin1String("<![CDATA[Customer]]>")));
}

} // namespace
