// The clipboard commands of the main window: the private format's bytes,
// copy and paste of elements with their chart data and dynamic areas, the
// paste offsets, Duplicate, Cut, the refusals and the text controls'
// own selections.

#include "FormMain.h"
#include "Handles.h"
#include "QvTestMain.h"
#include "ReportEditingTest.h"
#include "SurfaceInput.h"
#include "u_Beep.h"
#include "u_MeasurementUnit.h"
#include "u_Modal.h"
#include "u_PropertyEditing.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportClipboard.h"
#include "u_ReportControls.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Title: label A; an empty Page Header; Detail: labels B and C, chart G and
// dynamic area D; an empty Summary.
const char *const kClipboardReport = R"(<jasperReport name="Clip">
<title><band height="60">
<staticText><reportElement key="A" x="100" y="10" width="99" height="20"/><text><![CDATA[Title]]></text></staticText>
</band></title>
<pageHeader><band height="30"/></pageHeader>
<detail><band height="200">
<staticText><reportElement key="B" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<staticText><reportElement key="C" x="10" y="40" width="100" height="20"/><text><![CDATA[City]]></text></staticText>
<chart><reportElement key="G" x="300" y="60" width="150" height="80"/><chartExpression><![CDATA[Report.GetChartData_0(query, calc, param)]]></chartExpression></chart>
<qvloop list="#columnList#" index="columnName"><qvset MaxWidth="240"/><qvset StartLeft="20"/><qvoutput><textField isBlankWhenNull="true"><reportElement key="D" x="#adhocLeft#" y="150" width="#itemWidth#" height="20"/><textFieldExpression><![CDATA[query.Amount]]></textFieldExpression></textField></qvoutput></qvloop>
</band></detail>
<summary><band height="40"/></summary>
</jasperReport>)";

// Each test starts with a cleared clipboard and kClipboardReport open in the window. Select() puts
// named elements under the selection handle, the actions or TReportClipboard run, and Selected()
// reads back what the command left selected. A paste or duplicate is therefore checked through the
// new selection, without knowing the names given to the copies.
class ReportClipboardTest : public test::TReportEditingTest
{
protected:
    ReportClipboardTest() : TReportEditingTest(true) {}

    void SetUp() override
    {
        // The base fixture goes first because it prepares what Open() works with. The clipboard is
        // shared by the whole process and outlives a test, so without the clear a block copied by
        // an earlier test would still be there to paste.
        TReportEditingTest::SetUp();
        QApplication::clipboard()->clear();
        Open(kClipboardReport, "/t/clip.qvr");
    }

    // Selects as a click and Shift-clicks do, the handle focused.
    void Select(std::initializer_list<const char *> names)
    {
        // Detaching first makes a call replace the selection instead of extending it. Focus
        // matters as much as the selection: Cut, Copy and Paste serve a focused text control's own
        // text, so the handle must hold the focus for the elements to be meant.
        Handle()->DetachAll();
        for (const char *name : names)
            Handle()->Attach(Element(name), true);
        Handle()->setFocus();
    }
    std::vector<TReportComponent *> Selected() const
    {
        // The elements come in the order of the handle's children, which lets a test match results
        // with the order it selected. A child that is not a TReportComponent would stay in the
        // result as a null entry and still count in its size.
        std::vector<TReportComponent *> elements;
        for (TControl *child : Handle()->Children())
            elements.push_back(dynamic_cast<TReportComponent *>(child));
        return elements;
    }
    static QString Value(const TReportComponent *element, const char *attribute)
    {
        // Reads the attribute from the element's XML, not the widget's geometry, so expected
        // values are those of the report text. A missing attribute and an empty one both give an
        // empty string.
        const TXMLAttribute *found = FindElementAttribute(QLatin1String(attribute), element->Element());
        return found ? found->Value : QString();
    }
    static QByteArray PrivateBytes()
    {
        // An empty result stands for no clipboard data as well as for data without the private
        // format, since QMimeData::data() returns an empty array for a format it lacks.
        const QMimeData *data = QApplication::clipboard()->mimeData();
        return data ? data->data(QString(ReportClipboardFormat)) : QByteArray();
    }
    static void PutPrivateBytes(const QByteArray &bytes)
    {
        // The clipboard takes ownership of the object, so it is not deleted here. Setting it
        // replaces the whole content, leaving the private format alone on the clipboard.
        auto *data = new QMimeData;
        data->setData(QString(ReportClipboardFormat), bytes);
        QApplication::clipboard()->setMimeData(data);
    }
};

// Counts the inspector's fills while it lives; the inspector installed
// before does the work.
struct TFillCount
{
    // TCounting merely stores the reference, so it can be created before Inner is set. Its
    // overrides need Inner, which holds the previous inspector once the swap returns.
    TFillCount() : Inner(SetPropertyEditing(std::make_unique<TCounting>(*this))) {}
    // Puts the previous inspector back while this object still exists; an installed TCounting left
    // behind would refer to a dead counter. Nested counters must end in reverse order.
    ~TFillCount() { SetPropertyEditing(std::move(Inner)); }

    // Forwards the five calls to the replaced inspector, so the window behaves as usual while
    // fills are counted.
    class TCounting : public TPropertyEditing
    {
    public:
        explicit TCounting(TFillCount &count) : m_count(count) {}
        void RefreshEditorText() override { m_count.Inner->RefreshEditorText(); }
        void FillPropertyTree(TStretchHandle *handle, TReportBand *band, TQVReport *report) override
        {
            // Counted before forwarding and whatever the arguments are, so a fill for an empty
            // selection or one started from within another fill counts too.
            ++m_count.Fills;
            m_count.Inner->FillPropertyTree(handle, band, report);
        }
        void SyncFormattingControl(TReportComponent *element, int number, TXMLAttribute *attribute,
                                   bool disable) override
        {
            m_count.Inner->SyncFormattingControl(element, number, attribute, disable);
        }
        void ResetFormattingToolbar() override { m_count.Inner->ResetFormattingToolbar(); }
        void EnableFormattingActions(TReportComponent *element) override
        {
            m_count.Inner->EnableFormattingActions(element);
        }

    private:
        TFillCount &m_count;
    };

    // Dies with the counter, so a test copies it out before the scope closes.
    int Fills = 0;
    std::unique_ptr<TPropertyEditing> Inner;
};

// Answers modal requests with OK while it lives and keeps their texts, so a refusal can be checked
// without a dialog waiting for a user. Texts is declared before Responder because the responder's
// lambda writes to it: it is built earlier and destroyed later.
struct TModalLog
{
    QStringList Texts;
    test::TScopedResponder Responder{[this](const TModalRequest &request) -> std::optional<int> {
        Texts << request.Text;
        return mrOk;
    }};
};

TEST_F(ReportClipboardTest, ACopiedLabelIsItsXmlInLittleEndianUtf16EndingInANul)
{
    Select({"B"});
    Action("acCopy")->trigger();
    const QByteArray bytes = PrivateBytes();
    // Four bytes are the least for one UTF-16 unit and the closing NUL, and they keep the length
    // computed below from going negative.
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.size() % 2, 0);
    EXPECT_TRUE(bytes.endsWith(QByteArray(2, '\0')));
    // The last unit is the NUL and is left out: a block of 8 bytes has 4 units, of which 3 are
    // text.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2 - 1);
    // The block starts with the element itself, with no XML declaration or enclosing root. Another
    // test relies on this when it joins two elements by appending one text to the other.
    EXPECT_TRUE(text.startsWith(QStringLiteral("<staticText"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')));
    EXPECT_TRUE(Action("acPaste")->isEnabled());
    EXPECT_TRUE(Action("acPasteOnBand")->isEnabled());
}

TEST_F(ReportClipboardTest, TheBlockIsReadUpToItsFirstNulOrItsLastWholeUnit)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        QString Text;
    };
    // The sizes are given because a plain C string would end at the first zero byte. The 8 bytes
    // are the units a, b, NUL, z, so reading stops at the third and z is dropped. The 5 bytes hold
    // two whole units and a stray c, which is dropped as well.
    const TCase cases[] = {
        {"with its NUL", QByteArray("a\0b\0\0\0z\0", 8), QStringLiteral("ab")},
        {"without a NUL", QByteArray("a\0b\0", 4), QStringLiteral("ab")},
        {"odd-sized without a NUL", QByteArray("a\0b\0c", 5), QStringLiteral("ab")},
        {"empty", QByteArray(), QString()},
    };
    for (const TCase &test : cases)
        EXPECT_EQ(DecodeReportClipboardText(test.Bytes), test.Text) << test.Name;
    // Cyrillic letters need both bytes of a unit, so this round trip would fail if the high byte
    // were lost, which the Latin cases above cannot show.
    EXPECT_EQ(DecodeReportClipboardText(EncodeReportClipboardText(QStringLiteral("Жук"))), QStringLiteral("Жук"));
}

TEST_F(ReportClipboardTest, TwoPastesLandTenAndTwentyPointsOffInOneGroupEach)
{
    Select({"B"});
    Action("acCopy")->trigger();
    TReportBand *detail = Band(sbDetail);
    for (int step = 1; step <= 2; ++step) {
        const int undoBefore = Report->UndoCount();
        // B is selected again before each paste, so the second one does not start from the first
        // copy. The growing offset must come from the repeated paste of the same block: x is 10 in
        // the block, 20 after step 1 and 30 after step 2.
        Select({"B"});
        Action("acPaste")->trigger();
        const std::vector<TReportComponent *> pasted = Selected();
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_NE(pasted[0], Element("B"));
        EXPECT_EQ(pasted[0]->parentWidget(), detail);
        EXPECT_EQ(Value(pasted[0], "x").toInt(), 10 + 10 * step);
        EXPECT_EQ(Value(pasted[0], "y").toInt(), 10 + 10 * step);
        EXPECT_EQ(Report->UndoCount(), undoBefore + 1);
        EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Paste"));
    }
    // Undo takes the paste back whole, redo brings it where it landed.
    const QString name = Selected()[0]->Name();
    // True undoes and false redoes. The element is looked up by name each time, because the
    // pointer held before the undo need not be valid after it.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Report->FindComponent(name), nullptr);
    Window->Areas().Surface->PerformUndoRedo(false);
    auto *again = dynamic_cast<TReportComponent *>(Report->FindComponent(name));
    ASSERT_NE(again, nullptr);
    // The undone step was the second paste, hence 10 + 2 * 10.
    EXPECT_EQ(Value(again, "x"), QStringLiteral("30"));

    // Paste on a band puts the copy where the band's menu was opened.
    Window->Areas().Clipboard->PasteIntoBand({50, 5}, Band(sbSummary));
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Selected()[0]->parentWidget(), Band(sbSummary));
    // A given point is used as it is: two pastes of the same block came before, yet no offset is
    // added to 50 and 5.
    EXPECT_EQ(Value(Selected()[0], "x"), QStringLiteral("50"));
    EXPECT_EQ(Value(Selected()[0], "y"), QStringLiteral("5"));
}

TEST_F(ReportClipboardTest, AChartBringsItsDataAndADynamicAreaStaysOne)
{
    auto *chart = qobject_cast<TReportGraph *>(Element("G"));
    ASSERT_NE(chart, nullptr);
    // The report text gives the chart just its expression, so the series is filled in by hand to
    // have data that the copy can lose or keep.
    auto series = std::make_unique<TGraphSeriesObject>();
    series->DisplayName = QStringLiteral("Sales");
    series->Attributes = QStringLiteral("serieslabel=Sales");
    series->Values = QStringLiteral("Jan=4;Feb=7");
    // A braced list is evaluated left to right, so the display name is copied before the pointer
    // is moved away.
    chart->Series.push_back({series->DisplayName, std::move(series)});
    chart->ChartType = QStringLiteral("Bar");
    ASSERT_NE(qobject_cast<TReportDynamicArea *>(Element("D")), nullptr);

    Select({"G", "D"});
    Action("acCopy")->trigger();
    const QString text = GetClipboardText(ReportClipboardFormat);
    EXPECT_TRUE(text.contains(QStringLiteral("getchartdata_0"), Qt::CaseInsensitive)) << text.toStdString();
    Window->Areas().Clipboard->PasteIntoBand({-1, -1}, Band(sbSummary));
    const std::vector<TReportComponent *> pasted = Selected();
    // G was selected before D, and the paste keeps that order, so index 0 is the chart and index 1
    // the dynamic area.
    ASSERT_EQ(pasted.size(), 2u);
    auto *copy = qobject_cast<TReportGraph *>(pasted[0]);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Series.size(), 1u);
    EXPECT_EQ(copy->Series[0].Series->DisplayName, QStringLiteral("Sales"));
    EXPECT_EQ(copy->Series[0].Series->Values, QStringLiteral("Jan=4;Feb=7"));
    EXPECT_EQ(copy->ChartType, QStringLiteral("Bar"));
    auto *area = qobject_cast<TReportDynamicArea *>(pasted[1]);
    ASSERT_NE(area, nullptr);
    // Compared with the original as loaded, not with literals, so the test does not depend on how
    // loading stores the values.
    EXPECT_EQ(Value(area, "adHocStyle"), Value(Element("D"), "adHocStyle"));
    EXPECT_EQ(Value(area, "width"), Value(Element("D"), "width"));
    EXPECT_EQ(pasted[0]->parentWidget(), Band(sbSummary));
}

TEST_F(ReportClipboardTest, DuplicateKeepsEachCopyOnItsOwnBandInOneGroup)
{
    Select({"A", "B"});
    const int undoBefore = Report->UndoCount();
    // Nothing was copied and SetUp() cleared the clipboard, so Duplicate has to work from the
    // selection itself.
    Action("acDuplicate")->trigger();
    const std::vector<TReportComponent *> copies = Selected();
    ASSERT_EQ(copies.size(), 2u);
    QSet<QWidget *> bands;
    for (const TReportComponent *copy : copies)
        bands << copy->parentWidget();
    // A set ignores the order of the copies. Had both landed on the same band, it would hold one
    // entry and differ from the expected two.
    EXPECT_EQ(bands, (QSet<QWidget *>{Band(sbTitle), Band(sbDetail)}));
    EXPECT_EQ(Report->UndoCount(), undoBefore + 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Duplicate"));
    for (const TReportComponent *copy : copies)
        EXPECT_TRUE(copy->Caption() == QStringLiteral("Title") || copy->Caption() == QStringLiteral("Name"));
}

TEST_F(ReportClipboardTest, CutIsOneStepAndUndoBringsTheNamesBack)
{
    Select({"B", "C"});
    Action("acCut")->trigger();
    EXPECT_EQ(Element("B"), nullptr);
    EXPECT_EQ(Element("C"), nullptr);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Cut"));
    EXPECT_FALSE(PrivateBytes().isEmpty());
    // One undo must bring back both labels, which shows that the two removals were recorded in a
    // single group.
    Window->Areas().Surface->PerformUndoRedo(true);
    ASSERT_NE(Element("B"), nullptr);
    ASSERT_NE(Element("C"), nullptr);
    EXPECT_EQ(Element("B")->Caption(), QStringLiteral("Name"));
}

TEST_F(ReportClipboardTest, PasteRefusesWithoutABandWithoutTheFormatAndBadText)
{
    // The counter runs on across the whole process, so the difference is tested and not the value.
    const int beeps = MessageBeepCount();
    Select({"B"});
    // QAction::trigger() does nothing on a disabled action. Enabling it by hand lets the command
    // run with no private block on the clipboard and reach its own refusal, the beep.
    Action("acPaste")->setEnabled(true);
    Action("acPaste")->trigger();
    EXPECT_EQ(MessageBeepCount(), beeps + 1);

    Select({"B"});
    Action("acCopy")->trigger();
    Handle()->DetachAll();
    // With no band passed, a paste looks to the selection and then to the band chosen in the
    // element list. Both are emptied here so that no target is left.
    Window->Areas().Inspector->ElementList()->clear();
    {
        const TModalLog modals;
        Window->Areas().Clipboard->PasteIntoBand({-1, -1}, nullptr);
        EXPECT_EQ(modals.Texts, QStringList{QStringLiteral(
                                    "An object is on the clipboard that requires a Report Band be selected in order "
                                    "to paste it.")});
    }
    const size_t before = Band(sbDetail)->Elements().size();
    // The text breaks off inside the reportElement tag, so it decodes properly but is not
    // well-formed XML.
    PutPrivateBytes(EncodeReportClipboardText(QStringLiteral("<staticText><reportElement")));
    {
        const TModalLog modals;
        Window->Areas().Clipboard->PasteIntoBand({-1, -1}, Band(sbDetail));
        ASSERT_EQ(modals.Texts.size(), 1);
        EXPECT_TRUE(modals.Texts[0].startsWith(QStringLiteral("Clipboard paste operation failed.")));
        // The message must be longer than its fixed opening sentence, so some detail about the
        // failure has to follow it.
        EXPECT_GT(modals.Texts[0].size(), QStringLiteral("Clipboard paste operation failed.").size());
    }
    EXPECT_EQ(Band(sbDetail)->Elements().size(), before);
}

TEST_F(ReportClipboardTest, ARefusedPageBreakBuildsNothingAndAnOddBlockPastesSafely)
{
    Select({"B"});
    Action("acCopy")->trigger();
    const QString label = GetClipboardText(ReportClipboardFormat);
    const QString pageBreak =
        QStringLiteral("<break><reportElement x=\"0\" y=\"5\" width=\"535\" height=\"1\"/></break>");
    // The valid label comes first on purpose. If elements were built one by one until the page
    // break was met, the label would already be on the header; the empty band and unchanged undo
    // count show that the refusal covers the whole block.
    PutPrivateBytes(EncodeReportClipboardText(label + pageBreak));
    TReportBand *header = Band(sbPageHeader);
    const int undoBefore = Report->UndoCount();
    {
        const TModalLog modals;
        Window->Areas().Clipboard->PasteIntoBand({-1, -1}, header);
        EXPECT_EQ(modals.Texts, QStringList{QStringLiteral(
                                    "Page breaks are not allowed on the Page Header or Column Header bands.")});
    }
    EXPECT_TRUE(header->Elements().empty());
    EXPECT_EQ(Report->UndoCount(), undoBefore);

    // Another program's block: an odd size and no NUL.
    QByteArray odd = EncodeReportClipboardText(label);
    // Dropping the two NUL bytes and adding one byte turns an even size of 2n into 2n - 1. The
    // decoder ignores the half unit, so the label's text comes through whole.
    odd.chop(2);
    odd.append('x');
    PutPrivateBytes(odd);
    Window->Areas().Clipboard->PasteIntoBand({-1, -1}, header);
    ASSERT_EQ(header->Elements().size(), 1u);
    EXPECT_EQ(header->Elements()[0]->Caption(), QStringLiteral("Name"));
}

TEST_F(ReportClipboardTest, AnEditBoxCopiesAndPastesItsSelectionAndCopyPutsTheElementsBeside)
{
    // The window is the parent and deletes the edit box.
    auto *edit = new QLineEdit(Window.get());
    edit->show();
    edit->setText(QStringLiteral("abcdef"));
    edit->setFocus();
    QApplication::processEvents();
    // The test rests on the edit box having the focus, so it stops here if the platform did not
    // grant it.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // Attached directly, since Select() would move the focus to the handle and the edit box would
    // no longer be the one to copy from.
    Handle()->Attach(Element("B"), true);
    // Start 2 and length 2 in "abcdef" select "cd".
    edit->setSelection(2, 2);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("cd"));
    // The elements went along in the same data.
    EXPECT_FALSE(PrivateBytes().isEmpty());

    // Setting text replaces everything on the clipboard, the private block included, so Paste is
    // enabled by hand below and has just text to work with.
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    edit->setSelection(2, 2);
    Action("acPaste")->setEnabled(true);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("abXYef"));

    edit->setText(QStringLiteral("Жук"));
    edit->selectAll();
    // Goes through the action this time instead of the key, with letters outside Latin-1, to show
    // that the plain text format keeps them.
    Action("acCopy")->trigger();
    EXPECT_EQ(GetClipboardText(PlainTextFormat), QStringLiteral("Жук"));
}

TEST_F(ReportClipboardTest, PasteWithNothingSelectedGoesToTheBandChosenInTheElementList)
{
    Select({"B"});
    Action("acCopy")->trigger();
    Handle()->DetachAll();
    // The band is chosen in the list, which keeps the focus.
    QComboBox *list = Window->Areas().Inspector->ElementList();
    Window->Areas().Inspector->RefillElementList();
    list->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    // The bands are stored in the list as QObject pointers, so the value searched for is wrapped
    // as the same type; a band that is not found gives -1 and clears the choice.
    list->setCurrentIndex(list->findData(QVariant::fromValue<QObject *>(Band(sbSummary))));
    // Called directly because setCurrentIndex() does not emit activated() as a user's choice does.
    Window->Areas().Inspector->ElementListClick();
    // Choosing a band must leave the handle empty, otherwise the paste could take its band from a
    // selected element and the list would go untested.
    ASSERT_FALSE(Handle()->HasChildren());

    Action("acPaste")->trigger();
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Selected()[0]->parentWidget(), Band(sbSummary));
    EXPECT_EQ(Selected()[0]->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Paste"));
}

TEST_F(ReportClipboardTest, CutInAnEditableComboBoxTakesItsSelectedText)
{
    auto *combo = new QComboBox(Window.get());
    combo->setEditable(true);
    combo->addItems({QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    combo->setCurrentIndex(1);
    combo->show();
    combo->setFocus();
    QApplication::processEvents();
    // An editable combo box may pass its focus on to its inner line edit, so either widget is
    // accepted.
    ASSERT_TRUE(QApplication::focusWidget() == combo || QApplication::focusWidget() == combo->lineEdit());
    // The first four letters of "Helvetica" go to the clipboard as "Helv" and leave "etica".
    combo->lineEdit()->setSelection(0, 4);
    Action("acCut")->setEnabled(true);
    Action("acCut")->trigger();
    EXPECT_EQ(combo->currentText(), QStringLiteral("etica"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Helv"));
}

TEST_F(ReportClipboardTest, AnAltDragMovesTheOriginalsAndLeavesCopiesBehind)
{
    Handle()->DetachAll();
    QTest::mouseClick(Element("B"), Qt::LeftButton, Qt::NoModifier, {5, 5});
    // Runs the double-click timer's handler at once instead of waiting for it, so that the press
    // starting the drag follows a finished click.
    Window->Areas().Surface->timerDoubleClickTimer();
    const size_t before = Band(sbDetail)->Elements().size();
    // The dragged widget stays the original: B goes from x 10 to 10 + 30 = 40, while the copy is
    // added at the end of the band's elements with the old x of 10.
    test::DragWidget(Element("B"), {30, 0}, Qt::AltModifier);
    ASSERT_EQ(Band(sbDetail)->Elements().size(), before + 1);
    EXPECT_EQ(Value(Element("B"), "x"), QStringLiteral("40"));
    const TReportComponent *copy = Band(sbDetail)->Elements().back();
    EXPECT_EQ(copy->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(Value(copy, "x"), QStringLiteral("10"));
}

// Building, placing and recording the new elements ask for the inspector
// once per element; each command fills it once, for the new selection, and
// is one undo step.
TEST_F(ReportClipboardTest, PasteAndDuplicateFillTheInspectorOnceForTheNewSelection)
{
    // Selected is the number of elements the command should create and leave selected.
    struct TCase
    {
        const char *Name;
        std::function<void()> Run;
        size_t Selected;
    };
    TReportClipboard *clipboard = Window->Areas().Clipboard;
    const auto paste = [clipboard] { clipboard->PasteIntoBand({-1, -1}, nullptr); };
    const auto pasteOnBand = [this, clipboard] { clipboard->PasteIntoBand({50, 5}, Band(sbSummary)); };
    const auto duplicate = [this] { Action("acDuplicate")->trigger(); };
    const TCase cases[] = {{"paste", paste, 2}, {"paste on a band", pasteOnBand, 2}, {"duplicate", duplicate, 3}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Select({"B", "C"});
        Action("acCopy")->trigger();
        // Two elements are on the clipboard and three are selected, so the expected counts tell
        // the sources apart: the pastes create 2 from the block, Duplicate creates 3 from the
        // selection.
        Select({"A", "B", "C"});
        const int undoBefore = Report->UndoCount();
        int fills = 0;
        {
            // The counter covers the command alone. Selecting and copying before it may fill the
            // inspector too and must not be counted.
            const TFillCount count;
            c.Run();
            fills = count.Fills;
        }
        const std::vector<TReportComponent *> created = Selected();
        ASSERT_EQ(created.size(), c.Selected);
        EXPECT_EQ(fills, 1);
        EXPECT_EQ(HeldPropertyComponent(), created.front());
        EXPECT_EQ(Report->UndoCount(), undoBefore + 1);
        // The names are taken before the undo, which removes the elements, so the pointers in
        // created are not followed afterwards.
        QStringList names;
        for (const TReportComponent *element : created)
            names << element->Name();
        Window->Areas().Surface->PerformUndoRedo(true);
        for (const QString &name : names)
            EXPECT_EQ(Report->FindComponent(name), nullptr) << name.toStdString();
    }
}

TEST_F(ReportClipboardTest, ThePastedElementsAreTheSelectionForTheCommandsAndTheDeleteKey)
{
    // A click on B and Ctrl+C, then Ctrl+V: the handle had the focus.
    QTest::mouseClick(Element("B"), Qt::LeftButton, Qt::NoModifier, Element("B")->rect().center());
    Window->Areas().Surface->timerDoubleClickTimer();
    Action("acCopy")->trigger();
    Action("acPaste")->trigger();
    ASSERT_EQ(Selected().size(), 1u);
    const QString name = Selected()[0]->Name();
    EXPECT_NE(name, QStringLiteral("B"));
    for (const char *command :
         {"acCut", "acCopy", "acDeleteObject", "acDuplicate", "acBringToFront", "acSendToBack", "acLockUnlock"})
        EXPECT_TRUE(Action(command)->isEnabled()) << command;
    EXPECT_TRUE(Window->findChild<QWidget *>(QStringLiteral("lblPosition"))->isEnabled());

    // The author's next key reaches the pasted selection.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The key goes to whichever widget has the focus, not to the handle by name. If the paste left
    // the focus elsewhere, the copy would survive and the next check would fail.
    QTest::keyClick(focused, Qt::Key_Delete);
    EXPECT_EQ(Report->FindComponent(name), nullptr);
    // Delete must take the pasted copy alone; the label it was copied from stays.
    EXPECT_NE(Element("B"), nullptr);
}

} // namespace
