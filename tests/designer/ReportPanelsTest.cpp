// The "Fields and Parameters" and "Report Styles" panels over an open
// report: their rows, images and commands, the dialogs they open answered
// through the modal seam, and rows whose elements go away underneath them.

#include "QvTestMain.h"
#include "ReportEditingTest.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_Localization.h"
#include "u_PropertyEditing.h"
#include "u_PropertyInspector.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPanels.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Two styles (Body the default), a parameter, two fields, two calculated
// fields, and text fields F and G that use the style Big.
const char *const kListsReport = R"(<jasperReport name="Lists">
<style name="Body" isDefault="true" pdfFontName="Helvetica" fontSize="10"/>
<style name="Big" fontSize="20" isBold="false"/>
<parameter name="region" class="java.lang.String"/>
<field name="name" class="java.lang.String"/>
<field name="amount" class="java.math.BigDecimal"/>
<variable name="Total" class="java.math.BigDecimal" calculation="Sum"><variableExpression><![CDATA[query.amount]]></variableExpression></variable>
<variable name="Copy" class="java.lang.String" calculation="Nothing"><variableExpression><![CDATA[query.name]]></variableExpression></variable>
<detail><band height="100">
<textField><reportElement key="F" style="Big" x="10" y="10" width="100" height="20"/><textFieldExpression><![CDATA[query.name]]></textFieldExpression></textField>
<textField><reportElement key="G" style="Big" x="10" y="40" width="100" height="20"/><textElement><font size="14"/></textElement><textFieldExpression><![CDATA[query.amount]]></textFieldExpression></textField>
</band></detail>
</jasperReport>)";

// Confirms the item's dialog (the name typed first when given); any other
// dialog is cancelled.
test::TScopedResponder ConfirmItem(const QString &name = QString())
{
    // The name is captured by value because the responder keeps the lambda after this call has
    // returned, when the caller's temporary string is gone.
    return test::TScopedResponder([name](const TModalRequest &request) -> std::optional<int> {
        // An empty result, which stands for a dialog other than the item's, becomes mrCancel, so
        // the responder gives an answer to whatever opens.
        return test::ConfirmItemDialog(request, name).value_or(mrCancel);
    });
}

// Records the group management dialog's proposal.
class TRecordingPropertyEditing : public TPropertyEditing
{
public:
    explicit TRecordingPropertyEditing(QString *proposed) : m_proposed(proposed) {}
    // Stands in for the real dialog: nothing is shown. The expression is stored only for a
    // proposal, so a call without one leaves the recorded string as it was.
    bool ShowGroupManagement(TQVReport *, const QString &expression, bool propose, const QString &, int) override
    {
        if (propose)
            *m_proposed = expression;
        return false;
    }

private:
    // Not owned. The string has to outlive this object, so a test declares it before installing
    // the recorder.
    QString *m_proposed;
};

// Fixture that opens kListsReport before each test. Its helpers walk the live trees on every call
// and keep no rows, so they can be used again after an edit or a refill has changed the lists.
class ReportPanelsTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Open(kListsReport);
    }

    TReportPanels &Panels() const { return *Window->Areas().Panels; }
    TVirtualVCLDragTree *Fields() const { return Panels().vstAllFields; }
    // Walks the top-level rows: 0 is Query Fields, 1 Calculated Fields, 2 Input Parameters. An
    // index past the end gives null, which GetFirstChild takes as the root, so Texts(3) would list
    // the group captions instead of nothing.
    PVirtualNode Group(int index) const
    {
        PVirtualNode row = Fields()->GetFirstChild(nullptr);
        for (int i = 0; i < index && row; ++i)
            row = Fields()->GetNextSibling(row);
        return row;
    }
    // The texts of a group's rows.
    QStringList Texts(int group) const
    {
        QStringList texts;
        for (PVirtualNode row = Fields()->GetFirstChild(Group(group)); row; row = Fields()->GetNextSibling(row))
            texts << Fields()->GetText(row, 0);
        return texts;
    }
    // Column 0 holds the style's name and column 1 its font and size.
    QStringList StyleTexts(int column) const
    {
        QStringList texts;
        for (PVirtualNode row = Panels().vstFonts->GetFirstChild(nullptr); row;
             row = Panels().vstFonts->GetNextSibling(row))
            texts << Panels().vstFonts->GetText(row, column);
        return texts;
    }
    QStringList ComboTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Panels().cbReportFont->count(); ++i)
            texts << Panels().cbReportFont->itemText(i);
        return texts;
    }
    // Focus and selection are separate states of the tree, so both are set, as a click on the row
    // would do.
    void Focus(PVirtualNode row) const
    {
        Fields()->SetFocusedNode(row);
        Fields()->SetSelected(row, true);
    }
    // Counts rows from 0 within the group, giving null when the group has too few. Item(0, 1) is
    // the field amount in the fixture's report.
    PVirtualNode Item(int group, int index) const
    {
        PVirtualNode row = Fields()->GetFirstChild(Group(group));
        for (int i = 0; i < index && row; ++i)
            row = Fields()->GetNextSibling(row);
        return row;
    }
    // Starts from -1 so that a handler which sets no image shows up as -1 and can't pass for a
    // real index.
    int ImageOf(PVirtualNode row) const
    {
        int image = -1;
        Fields()->OnGetImageIndex(row, 0, image);
        return image;
    }
    QAction *Act(const char *name) const { return Window->Action(QLatin1String(name)); }
};

TEST_F(ReportPanelsTest, TheListsShowTheReportsItemsByKindWithTheirDetails)
{
    EXPECT_EQ(Fields()->ChildCount(nullptr), 3);
    const QStringList groups{Fields()->GetText(Group(0), 0), Fields()->GetText(Group(1), 0),
                             Fields()->GetText(Group(2), 0)};
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Query Fields"), QStringLiteral("Calculated Fields"),
                                   QStringLiteral("Input Parameters")}));
    // The row shortens the class: java.math.BigDecimal is shown as "Big Decimal" and
    // java.lang.String as "String".
    EXPECT_EQ(Texts(0), (QStringList{QStringLiteral("name(String)"), QStringLiteral("amount(Big Decimal)")}));
    // A calculated field shows its calculation before the expression, but "Nothing" is left out,
    // so Copy has only query.name in its brackets.
    EXPECT_EQ(Texts(1), (QStringList{QStringLiteral("Total(Sum: query.amount)"), QStringLiteral("Copy(query.name)")}));
    EXPECT_EQ(Texts(2), QStringList{QStringLiteral("region(String)")});

    // Images follow the group's kind.
    const struct
    {
        int Group;
        int GroupImage;
        int ItemImage;
    } images[] = {{0, 3, 11}, {1, 5, 12}, {2, 1, 13}};
    for (const auto &row : images) {
        SCOPED_TRACE(row.Group);
        EXPECT_EQ(ImageOf(Group(row.Group)), row.GroupImage);
        EXPECT_EQ(ImageOf(Item(row.Group, 0)), row.ItemImage);
    }

    EXPECT_EQ(StyleTexts(0), (QStringList{QStringLiteral("Body"), QStringLiteral("Big")}));
    // Big names no font of its own, so the part before the colon is empty and only its size, 20,
    // follows.
    EXPECT_EQ(StyleTexts(1), (QStringList{QStringLiteral("Helvetica: 10"), QStringLiteral(": 20")}));
    EXPECT_EQ(ComboTexts(), (QStringList{QString(), QStringLiteral("Body"), QStringLiteral("Big")}));
    // The combo's items keep their styles.
    const auto item = Panels().cbReportFont->itemData(2).value<TReportElementRef>();
    // The combo starts with a blank entry, so its indexes run one ahead of the report's: entry 2
    // is style 1, Big.
    EXPECT_EQ(item.Get(), Report->GetReportElement(rkStyle, 1));

    // Only the default style is drawn bold.
    bool bold[2] = {};
    // Advances once per style row, so the bold array needs one slot for each style in kListsReport
    // and has to grow with it.
    int i = 0;
    for (PVirtualNode row = Panels().vstFonts->GetFirstChild(nullptr); row;
         row = Panels().vstFonts->GetNextSibling(row))
        Panels().vstFonts->OnIsNodeModified(*Panels().vstFonts, row, bold[i++]);
    EXPECT_TRUE(bold[0]);
    EXPECT_FALSE(bold[1]);
}

TEST_F(ReportPanelsTest, TheCommandsFollowTheFocusedRowAndTheReport)
{
    Focus(Group(2));
    EXPECT_EQ(Panels().btnAdd->defaultAction(), Act("acParameterAdd"));
    EXPECT_EQ(Panels().btnDelete->defaultAction(), Act("acParameterDelete"));
    // The Add button's tag carries the kind of the focused group along with its action.
    EXPECT_EQ(Panels().btnAdd->property("tag").toInt(), rkParameter);
    // Adding needs no item row, so all three Add commands are enabled whichever group has the
    // focus.
    for (const char *name : {"acFieldAdd", "acVariableAdd", "acParameterAdd"})
        EXPECT_TRUE(Act(name)->isEnabled()) << name;
    for (const char *name : {"acFieldEdit", "acVariableDelete", "acParameterDelete"})
        EXPECT_FALSE(Act(name)->isEnabled()) << name << " on a group row";

    Focus(Item(1, 0));
    EXPECT_EQ(Panels().btnEdit->defaultAction(), Act("acVariableEdit"));
    // Enabling depends on the row being an item, not on its kind: the field and parameter commands
    // are enabled too, although a calculated field has the focus.
    for (const char *name : {"acFieldEdit", "acVariableDelete", "acParameterDelete"})
        EXPECT_TRUE(Act(name)->isEnabled()) << name << " on an item row";
    // The popup handler is run by hand after each change of focus, since the state of the grouping
    // command is checked as the menu would show it.
    Panels().pmFieldParamsPopup();
    EXPECT_TRUE(Act("acGroupOnThisField")->isEnabled());
    Focus(Group(1));
    Panels().pmFieldParamsPopup();
    EXPECT_FALSE(Act("acGroupOnThisField")->isEnabled());

    for (const char *name : {"acFontsAdd", "acFontsEdit", "acFontsDelete", "acImportStyle", "acExportStyle"})
        EXPECT_TRUE(Act(name)->isEnabled()) << name;
    // A report without styles can take one, not edit or export any.
    Open("<jasperReport name=\"Bare\"><detail><band height=\"20\"/></detail></jasperReport>", "/t/bare.qvr");
    EXPECT_TRUE(Act("acFontsAdd")->isEnabled());
    EXPECT_TRUE(Act("acImportStyle")->isEnabled());
    for (const char *name : {"acFontsEdit", "acFontsDelete", "acExportStyle"})
        EXPECT_FALSE(Act(name)->isEnabled()) << name;
    // Only the blank entry is left, so the combo is never wholly empty while a report is open.
    EXPECT_EQ(ComboTexts(), QStringList{QString()});
}

TEST_F(ReportPanelsTest, AnAddedItemIsNamedNewAndOneUndoStepOnlyWhenConfirmed)
{
    {
        // Each responder lives in its own block, so it is gone before the next one is set up and
        // before the results are checked.
        const test::TScopedResponder cancel([](const TModalRequest &) { return mrCancel; });
        Act("acParameterAdd")->trigger();
    }
    EXPECT_EQ(Report->ReportElementCount(rkParameter), 1);
    EXPECT_EQ(Texts(2).size(), 1);
    EXPECT_EQ(Report->UndoCount(), 0);

    // Read just before the confirmed add, because the new name carries the counter's value at this
    // moment: a counter of 2 gives Newparameter2. Reading it here also keeps the check independent
    // of what the cancelled add did to the counter.
    const int counter = Report->NameCounter(TQVReport::TNameKind::ReportItem);
    {
        const test::TScopedResponder confirm = ConfirmItem();
        Act("acParameterAdd")->trigger();
    }
    // An assertion that stops the test, since the next check fetches the element at index 1.
    ASSERT_EQ(Report->ReportElementCount(rkParameter), 2);
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkParameter, 1), QStringLiteral("name")),
              QStringLiteral("Newparameter%1").arg(counter));
    EXPECT_EQ(Texts(2).size(), 2);
    EXPECT_EQ(Fields()->FocusedNode(), Item(2, 1));
    // A count of one shows both that creating and naming the item form a single step and that the
    // cancelled attempt added none.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Add Input Parameter"));
    EXPECT_TRUE(Report->IsModified());
}

TEST_F(ReportPanelsTest, DoubleClickingAnEmptyGroupAddsToItAndAnItemEditsIt)
{
    Open(
        R"(<jasperReport name="Empty"><field name="f" class="java.lang.String"/><detail><band height="20"/></detail></jasperReport>)",
        "/t/empty.qvr");
    QStringList shown;
    {
        const test::TScopedResponder record([&shown](const TModalRequest &request) -> std::optional<int> {
            shown << request.Title;
            return mrCancel;
        });
        // The handler gets the row directly. Group 1 is empty because the report declares no
        // variable, so this opens the add dialog, and the item row below opens the edit dialog.
        // The titles are recorded in that order.
        Panels().vstAllFieldsDblClick(Group(1));
        Focus(Item(0, 0));
        Panels().vstAllFieldsDblClick(Item(0, 0));
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("Add"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QLatin1String("Edit"))) << shown[1].toStdString();
    // The group is left expanded even though the add was cancelled.
    EXPECT_TRUE(Fields()->Expanded(Group(1)));
    EXPECT_EQ(Report->ReportElementCount(rkVariable), 0) << "the cancelled add left nothing behind";
}

TEST_F(ReportPanelsTest, DeletingAsksFirstAndMovesTheFocusToTheNextRow)
{
    Focus(Item(0, 0));
    QString asked;
    {
        const test::TScopedResponder no([&asked](const TModalRequest &request) {
            asked = request.Text;
            return mrNo;
        });
        Act("acFieldDelete")->trigger();
    }
    // The question uses the item's plain name, not the row's text "name(String)".
    EXPECT_EQ(asked, QStringLiteral("Are you sure you want to delete name?"));
    EXPECT_EQ(Report->ReportElementCount(rkField), 2);
    EXPECT_EQ(Report->UndoCount(), 0);
    {
        const test::TScopedResponder yes([](const TModalRequest &) { return mrYes; });
        Act("acFieldDelete")->trigger();
    }
    EXPECT_EQ(Report->ReportElementCount(rkField), 1);
    EXPECT_EQ(Texts(0), QStringList{QStringLiteral("amount(Big Decimal)")});
    // With name gone, amount moves up to index 0, so the next row is now the first one and holds
    // the focus.
    EXPECT_EQ(Fields()->FocusedNode(), Item(0, 0));
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Delete Data Field"));
}

TEST_F(ReportPanelsTest, ADeletedStyleLeavesItsUsersWithTheirLookInOneUndoStep)
{
    // The report's text before the deletion, compared in full after the undo to show that every
    // changed element is restored.
    const QString before = ComponentText();
    // The first row is Body, so its next sibling is Big, the style that both F and G use.
    Panels().vstFonts->SetFocusedNode(Panels().vstFonts->GetNextSibling(Panels().vstFonts->GetFirstChild(nullptr)));
    {
        const test::TScopedResponder yes([](const TModalRequest &) { return mrYes; });
        Act("acFontsDelete")->trigger();
    }
    EXPECT_EQ(StyleTexts(0), QStringList{QStringLiteral("Body")});
    EXPECT_EQ(ComboTexts(), (QStringList{QString(), QStringLiteral("Body")}));
    for (const char *name : {"F", "G"}) {
        EXPECT_TRUE(Element(name)->GetStyleName().isEmpty()) << name;
        EXPECT_EQ(Value(name, "style"), QString()) << name;
    }
    // F declares no size and took 20 from Big, so the value must now be written on F itself. G has
    // its own size of 14 and would not show this.
    EXPECT_EQ(Value("F", "size"), QStringLiteral("20")) << "the style's size stays as the element's own";
    // Removing the style and rewriting both text fields count as one step, so a single undo brings
    // all of it back.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Delete Report Style"));

    // True selects undo. Going through the surface also brings the panel up to date, so the style
    // list can be checked straight away without waiting for a timer.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(ComponentText().toStdString(), before.toStdString());
    EXPECT_EQ(Element("F")->GetStyleName(), QStringLiteral("Big"));
    EXPECT_EQ(Element("G")->GetStyleName(), QStringLiteral("Big"));
    EXPECT_EQ(StyleTexts(0), (QStringList{QStringLiteral("Body"), QStringLiteral("Big")}));
}

TEST_F(ReportPanelsTest, GroupingOnAFieldProposesItsExpressionByKindInAnyLanguage)
{
    QString proposed;
    // The object installed before is handed back here and has to be kept, as it is put back when
    // the test ends.
    std::unique_ptr<TPropertyEditing> previous =
        SetPropertyEditing(std::make_unique<TRecordingPropertyEditing>(&proposed));
    // A guard restores it on every way out. Being declared after the string, it runs first, so the
    // recorder is gone before the string it points to.
    const auto restore = qScopeGuard([&previous] { SetPropertyEditing(std::move(previous)); });
    const struct
    {
        int Group;
        const char *Expression;
    } rows[] = {{0, "query.amount"}, {1, "calc.Total"}, {2, "param.region"}};
    // In this mode the captions come out as "foo", so an expression prefix worked out from the
    // caption text would be wrong. Only the group's kind can give query, calc or param.
    SetTranslationDumpMode(true);
    const auto english = qScopeGuard([] { SetTranslationDumpMode(false); });
    for (const auto &row : rows) {
        // Group 0 uses its second item, amount, and the others their first, which matches the
        // expressions in the table.
        Focus(Item(row.Group, row.Group == 0 ? 1 : 0));
        // Run before the trigger because it enables the grouping command for an item row, and
        // triggering a disabled action does nothing.
        Panels().pmFieldParamsPopup();
        Act("acGroupOnThisField")->trigger();
        // The string is not cleared between rounds, but each round expects a different value, so
        // one left over from the round before would fail.
        EXPECT_EQ(proposed, QLatin1String(row.Expression));
        EXPECT_EQ(Fields()->GetText(Group(row.Group), 0), QStringLiteral("foo")) << "the captions are translated";
    }
}

TEST_F(ReportPanelsTest, ARowWhoseElementAnUndoFreedWaitsForTheRefill)
{
    {
        const test::TScopedResponder confirm = ConfirmItem(QStringLiteral("extra"));
        Act("acFieldAdd")->trigger();
    }
    ASSERT_EQ(Texts(0).size(), 3);
    // The undo frees the field without going through the window.
    Report->Undo();
    EXPECT_EQ(Report->ReportElementCount(rkField), 2);
    // The row is still in the tree at index 2 though its field is gone, and it shows a placeholder
    // instead of reading the element. Using value(2) yields an empty string if the row is missing.
    EXPECT_EQ(Texts(0).value(2), QStringLiteral("refresh in progress..."));
    EXPECT_TRUE(Panels().timerFieldRefresh->isActive());
    // Nothing of the row's element is dragged any more.
    Focus(Item(0, 2));
    QMimeData data;
    Fields()->OnGetMimeData(Fields(), Item(0, 2), data);
    // A kind of -1 means that no report item could be read from the data.
    EXPECT_EQ(ReadReportItemMimeData(&data).Kind, -1);

    // The timer refills the lists.
    QTest::qWait(200);
    // The wait runs the event loop so that the timer can fire. It has to stay longer than the
    // timer's interval.
    EXPECT_FALSE(Panels().timerFieldRefresh->isActive());
    EXPECT_EQ(Texts(0), (QStringList{QStringLiteral("name(String)"), QStringLiteral("amount(Big Decimal)")}));
}

TEST_F(ReportPanelsTest, AFieldRowsDragCarriesTheField)
{
    QMimeData data;
    Fields()->OnGetMimeData(Fields(), Item(0, 1), data);
    const TReportItemDrag drag = ReadReportItemMimeData(&data);
    EXPECT_EQ(drag.Kind, rkField);
    EXPECT_EQ(drag.Info.Name, QStringLiteral("amount"));
    // The drag carries the full class name, not the shortened "Big Decimal" that the row displays.
    EXPECT_EQ(drag.Info.ClassName, QStringLiteral("java.math.BigDecimal"));
    QMimeData none;
    Fields()->OnGetMimeData(Fields(), Group(0), none);
    EXPECT_FALSE(none.hasFormat(ReportItemMimeType)) << "a group row carries no item";
}

TEST_F(ReportPanelsTest, ClosingTheLastReportEmptiesTheStylesPanel)
{
    // Proves the list was filled to begin with, otherwise the empty list at the end would show
    // nothing.
    ASSERT_EQ(StyleTexts(0), (QStringList{QStringLiteral("Body"), QStringLiteral("Big")}));
    const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
    Window->Areas().Documents->CloseAllDocumentWindows();
    // Deferred deletions wait for the event loop, which a test body doesn't return to, so they are
    // delivered here before the state is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Window->ActiveDocumentReport(), nullptr);
    EXPECT_EQ(StyleTexts(0), QStringList());
}

TEST_F(ReportPanelsTest, TheInspectorsStyleRowOffersTheStylesTheStyleBoxLists)
{
    Select({QStringLiteral("F")});
    const PVirtualNode row = Row(QStringLiteral("style"));
    // Stops the test when the inspector has no style row, since the row is passed to the tree's
    // handler next.
    ASSERT_NE(row, nullptr);
    QStringList offered;
    Window->Areas().Inspector->PropertyTree()->OnGetComboValue(row, offered);
    EXPECT_EQ(offered, ComboTexts());
    // The literal list is checked as well, because two empty lists would also be equal to each
    // other.
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("Body"), QStringLiteral("Big")}));
}

TEST_F(ReportPanelsTest, SelectingAToolWindowShowsRaisesAndFocusesIt)
{
    // Hidden first, so the command has to show the panel and not merely raise it.
    Panels().dpReportFonts->hide();
    Act("acSelectTextStyles")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Panels().dpReportFonts->isVisible());
    // A dock behind another tab can still report itself visible, so a non-empty visible region is
    // what proves it is in front.
    EXPECT_FALSE(Panels().dpReportFonts->visibleRegion().isEmpty()) << "its tab is the one shown";
    EXPECT_TRUE(Panels().vstFonts->hasFocus());
    Act("acSelectFieldsAndParams")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Panels().vstAllFields->hasFocus());
    // The two panels share a tab group, so bringing the fields panel forward leaves nothing of the
    // styles panel on show.
    EXPECT_TRUE(Panels().dpReportFonts->visibleRegion().isEmpty());
}

} // namespace
