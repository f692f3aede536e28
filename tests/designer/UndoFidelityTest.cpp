// Every editing command, undone and redone through the main window: the
// report's component text before the command, after it, after Undo and
// after Redo. Undo gives back the text before exactly, and the saved state
// with it; Redo gives the text after exactly.

#include "ReportEditingTest.h"
#include "u_AlignmentCommands.h"
#include "u_DocumentWindows.h"

#include "DazurButton.h"
#include "FormAdjustZOrder.h"
#include "FormHyperlinkDialog.h"
#include "FormInputBox.h"
#include "FormSubReportParams.h"
#include "FormTextEdit.h"
#include "QvTestMain.h"
#include "SurfaceInput.h"
#include "u_FormattingCommands.h"
#include "u_PropertyInspector.h"
#include "u_QueryBuilderServices.h"
#include "u_ReportBand.h"
#include "u_ReportContainer.h"
#include "u_ReportFiles.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPanels.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"
#include "u_WizardLaunch.h"
#include "u_ZQColorPicker.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A style "Big"; Title: label A; Detail: labels B and C, text fields F and
// G (sizes 10 and 14, G bold), rectangle R; an empty Summary.
const char *const kFidelityReport = R"(<jasperReport name="Fidelity">
<style name="Big" fontSize="20" isBold="false"/>
<field name="name" class="java.lang.String"/>
<field name="city" class="java.lang.String"/>
<title><band height="60">
<staticText><reportElement key="A" x="100" y="10" width="99" height="20"/><text><![CDATA[Title]]></text></staticText>
</band></title>
<detail><band height="200">
<staticText><reportElement key="B" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<staticText><reportElement key="C" x="10" y="40" width="100" height="20"/><text><![CDATA[City]]></text></staticText>
<textField><reportElement key="F" x="150" y="10" width="100" height="20"/><textElement><font size="10"/></textElement><textFieldExpression><![CDATA[query.name]]></textFieldExpression></textField>
<textField><reportElement key="G" x="150" y="40" width="100" height="20"/><textElement><font size="14" isBold="true"/></textElement><textFieldExpression><![CDATA[query.city]]></textFieldExpression></textField>
<rectangle><reportElement key="R" x="480" y="10" width="50" height="50"/></rectangle>
<textField hyperlinkType="None"><reportElement key="H" x="10" y="100" width="100" height="20"/><textFieldExpression><![CDATA[query.name]]></textFieldExpression><anchorNameExpression/><hyperlinkReferenceExpression/><hyperlinkAnchorExpression/><hyperlinkPageExpression/></textField>
</band></detail>
<summary><band height="40"/></summary>
</jasperReport>)";

// A landscape page whose rectangle lies beyond a portrait page's width.
const char *const kLandscapeReport =
    R"(<jasperReport name="Wide" orientation="Landscape" pageWidth="842" pageHeight="595" columnWidth="770" leftMargin="36" rightMargin="36">
<detail><band height="100">
<rectangle><reportElement key="W" x="700" y="10" width="50" height="50"/></rectangle>
</band></detail>
</jasperReport>)";

// A subreport S passing three parameters.
const char *const kSubreportReport = R"(<jasperReport name="Master">
<detail><band height="200">
<subreport><reportElement key="S" x="10" y="10" width="300" height="100"/>
<subreportParameter name="A"><subreportParameterExpression><![CDATA[1]]></subreportParameterExpression></subreportParameter>
<subreportParameter name="B"><subreportParameterExpression><![CDATA[query.b]]></subreportParameterExpression></subreportParameter>
<subreportParameter name="C"><subreportParameterExpression><![CDATA["c"]]></subreportParameterExpression></subreportParameter>
<subreportExpression><![CDATA["sub.qvr"]]></subreportExpression></subreport>
</band></detail>
</jasperReport>)";

// Labels B and C bound in one element group.
const char *const kGroupedReport = R"(<jasperReport name="Grouped">
<detail><band height="100">
<elementGroup>
<staticText><reportElement key="B" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<staticText><reportElement key="C" x="10" y="40" width="100" height="20"/><text><![CDATA[City]]></text></staticText>
</elementGroup>
</band></detail>
</jasperReport>)";

// A detail of 60 points whose label Y reaches past it once it is as high
// as X.
const char *const kGrowingReport = R"(<jasperReport name="Grow">
<detail><band height="60">
<rectangle><reportElement key="X" x="0" y="0" width="50" height="50"/></rectangle>
<staticText><reportElement key="Y" x="100" y="30" width="50" height="10"/><text><![CDATA[Y]]></text></staticText>
</band></detail>
</jasperReport>)";

// One report-level item of each kind; text fields F and G use the style Big.
const char *const kPanelsReport = R"(<jasperReport name="Panels">
<style name="Big" fontSize="20" isBold="false"/>
<parameter name="region" class="java.lang.String"/>
<field name="name" class="java.lang.String"/>
<variable name="Total" class="java.lang.Integer" calculation="Count"><variableExpression><![CDATA[query.name]]></variableExpression></variable>
<detail><band height="100">
<textField><reportElement key="F" style="Big" x="10" y="10" width="100" height="20"/><textFieldExpression><![CDATA[query.name]]></textFieldExpression></textField>
<textField><reportElement key="G" style="Big" x="10" y="40" width="100" height="20"/><textElement><font size="14"/></textElement><textFieldExpression><![CDATA[query.name]]></textFieldExpression></textField>
</band></detail>
</jasperReport>)";

// A default style that colours and centres but leaves the size
// alone; a style "Big" no element uses yet. D takes all from the default
// style; F has its own colour.
const char *const kStyleChoiceReport = R"(<jasperReport name="Choice">
<style name="Plain" isDefault="true" forecolor="#008000" hAlign="Center"/>
<style name="Big" fontSize="20" isBold="true"/>
<detail><band height="100">
<staticText><reportElement key="D" x="10" y="10" width="100" height="20"/><text><![CDATA[Plain]]></text></staticText>
<staticText><reportElement key="F" forecolor="#0000FF" x="10" y="70" width="100" height="20"/><text><![CDATA[Big]]></text></staticText>
</band></detail>
</jasperReport>)";

// The lists fixture as its file holds it: a parameter, two fields and a
// stored visual query.
const char *ListsReport()
{
    // The file is read on the first call and kept in a static, because rows hold a bare pointer
    // into this buffer for as long as the table is in use. If the file can't be opened the text is
    // empty but the pointer isn't null, so the row doesn't fall back to the table's report.
    static const QByteArray text = [] {
        QFile file(test::FixturesFolder() + QStringLiteral("/reports/lists.qvr"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return text.constData();
}

// Adds nothing to the base fixture; it names the suite and is the type through which the commands
// of the table reach the window, the report and the inspector.
class UndoFidelityTest : public test::TReportEditingTest
{
};

// One command of the table: what is selected, what runs, and the name of
// the undo group it leaves.
struct TFidelityRow
{
    // Put into the failure trace by the loop, since the rows share one test and a failure would
    // not tell otherwise which command it belongs to.
    const char *Name;
    // Keys of the elements as the report's XML holds them; empty for a command that works on the
    // report, a band or a panel.
    QStringList Selection;
    // Has to change the component text and leave exactly one undo group, or the loop reports the
    // row. A handler it replaces must be put back before it returns, because the rows after it run
    // in the same process.
    std::function<void(UndoFidelityTest &)> Command;
    // Compared with the message of the group after the command, so a change of wording in the
    // program has to be followed here.
    const char *GroupName;
    // The report text before the command; the table's report when none.
    const char *Report = nullptr;
    // An edit made since the report was opened, saved before the command.
    std::function<void(UndoFidelityTest &)> Edited = nullptr;
};

// Answers the text editor by typing `typed` at the end of its text.
test::TScopedResponder TypeIntoTextEditor(const QString &typed)
{
    // The caller must hold the returned responder while the dialog can appear. The lambda copies
    // the text, as it runs after this function has returned. A dialog of another type is
    // cancelled, which leaves the report unchanged and so fails the row.
    return test::TScopedResponder([typed](const TModalRequest &request) -> std::optional<int> {
        auto *form = dynamic_cast<TfrmTextEdit *>(request.Dialog);
        if (!form)
            return mrCancel;
        // Without the move to the end, the typed text could land before or inside what the editor
        // shows. With label B, "Name" becomes "Name and Surname".
        form->memoExpression->moveCursor(QTextCursor::End);
        QTest::keyClicks(form->memoExpression, typed);
        return mrOk;
    });
}

// Types into the inspector row of that name.
std::function<void(UndoFidelityTest &)> Typed(const char *row, const char *text)
{
    // The two pointers are kept, not their text, and are read when the command runs; callers must
    // pass string literals or something that lives as long as the table.
    return [row, text](UndoFidelityTest &test) { test.TypeInRow(QLatin1String(row), QString::fromUtf8(text)); };
}
// Picks the entry in the inspector's combo row of that name.
std::function<void(UndoFidelityTest &)> Picked(const char *row, const char *entry)
{
    return [row, entry](UndoFidelityTest &test) { test.PickInRow(QLatin1String(row), QString::fromUtf8(entry)); };
}

// Runs the Alignment menu's item of the operation, with Align to Band
// switched on for it when asked.
std::function<void(UndoFidelityTest &)> Aligned(int operation, bool toBand = false)
{
    return [operation, toBand](UndoFidelityTest &test) {
        // The switch is triggered once before the command and once after it, so it returns to its
        // earlier state. Left on, it would change the alignment rows that follow, since they run
        // in the same fixture.
        QAction *stage = test.Window->Action(QStringLiteral("acAlignToStage"));
        if (toBand)
            stage->trigger();
        // The menu item is found by its object name, built from the number: operation 5 looks for
        // "miAlignment5". The numbers in the table must therefore match the names in the menu.
        test.Window->Areas()
            .Alignment->groupAlignment->findChild<QAction *>(QStringLiteral("miAlignment%1").arg(operation))
            ->trigger();
        if (toBand)
            stage->trigger();
    };
}

// Runs a command of the report panels on the first item of the fields
// panel's group (query fields 0, calculated fields 1, parameters 2), or of
// the styles list without group, its dialogs confirmed.
std::function<void(UndoFidelityTest &)> PanelCommand(const char *action, std::optional<int> group = std::nullopt)
{
    return [action, group](UndoFidelityTest &test) {
        // The two trees differ in depth: in the fields panel the top rows are groups with the
        // items below them, while the styles list has its items at the top.
        TStringTree *tree = group ? static_cast<TStringTree *>(test.Window->Areas().Panels->vstAllFields)
                                  : test.Window->Areas().Panels->vstFonts;
        PVirtualNode row = tree->GetFirstChild(nullptr);
        // Steps along the top rows to the group. For group 2 it starts at group 0 and moves on
        // twice; with no group the condition fails at once and the first style stays chosen.
        for (int i = 0; group && i < *group; ++i)
            row = tree->GetNextSibling(row);
        // Goes down from the group to its first item. In the panels report, group 2 leads to the
        // parameter "region" this way.
        if (group)
            row = tree->GetFirstChild(row);
        tree->SetFocusedNode(row);
        // ConfirmItemDialog is asked first. Where it has no answer, the reply is Yes, so that a
        // plain question raised by the command doesn't stop it.
        const test::TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
            return test::ConfirmItemDialog(request).value_or(mrYes);
        });
        test.Window->Action(QLatin1String(action))->trigger();
    };
}

// Imports a style sheet of that text through Import Styles.
std::function<void(UndoFidelityTest &)> ImportedSheet(const char *sheet)
{
    // Goes the way a user would: the sheet is written to a real file, and the file dialog that the
    // action opens is answered with its name. Rows reuse the same file, which opening for writing
    // empties first.
    return [sheet](UndoFidelityTest &test) {
        const QString file = test::TempFolder() + QStringLiteral("/sheet.css");
        QFile css(file);
        // A failed assertion leaves just this lambda, not the test. The loop goes on with an
        // unchanged report and reports the row a second time, for its missing change of text.
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write(sheet);
        // Closing writes out what is still buffered; the import opens the file by its name and
        // would otherwise risk reading a shorter sheet.
        css.close();
        const test::TScopedResponder responder([file](const TModalRequest &request) -> std::optional<int> {
            // The responder sees whatever dialog the command shows. One that is no file dialog is
            // cancelled, because there is nothing to select in it.
            auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
            if (!dialog)
                return mrCancel;
            dialog->selectFile(file);
            return mrOk;
        });
        test.Window->Action(QStringLiteral("acImportStyle"))->trigger();
    };
}

// Builds the table afresh on each call. A row without a report runs on kFidelityReport, and the
// reports that rows do name are literals or the static text of ListsReport, so their pointers stay
// valid. A new command gets a row here and needs no test of its own, as long as it leaves one undo
// group.
std::vector<TFidelityRow> FidelityRows()
{
    // For actions that need no preparation. The name is copied into the inner lambda, which runs
    // long after this one has returned.
    const auto toggle = [](const char *name) {
        return [name](UndoFidelityTest &test) { test.Window->Action(QLatin1String(name))->trigger(); };
    };
    // A selection command, its state following the selection first.
    const auto selectionCommand = [](const char *name) {
        // Triggering a disabled QAction does nothing. The actions are therefore brought up to date
        // with the selection first, or the command might be skipped and the row would fail for
        // want of a change.
        return [name](UndoFidelityTest &test) {
            test.Window->Areas().Surface->UpdateZOrderActions();
            test.Window->Areas().Surface->UpdateGroupActions();
            test.Window->Action(QLatin1String(name))->trigger();
        };
    };
    return {
        {"page break after the report header", {}, toggle("acPageBreakHeader"), "Update Property"},
        {"page break before the report footer", {}, toggle("acPageBreakFooter"), "Update Property"},
        {"label text through the text editor",
         {QStringLiteral("B")},
         [](UndoFidelityTest &test) {
             // Has to exist before the double-click, as the handler opens the editor and waits for
             // its answer. The handler is called directly, so no mouse event or position is
             // involved.
             const test::TScopedResponder responder = TypeIntoTextEditor(QStringLiteral(" and Surname"));
             test.Window->Areas().Surface->shReportDblClick(test.Element("B"));
         },
         "Modify Text"},
        {"label text typed", {QStringLiteral("B")}, Typed("text", "Surname"), "Update Property"},
        {"font size of two text fields",
         {QStringLiteral("F"), QStringLiteral("G")},
         Typed("size", "12"),
         "Update Property"},
        {"colour by name", {QStringLiteral("R")}, Typed("forecolor", "red"), "Update Property"},
        {"line width of a side of a label's box", {QStringLiteral("B")}, Typed("lineWidth", "0"), "Update Property"},
        {"combo value", {QStringLiteral("B")}, Picked("textAlignment", "Center"), "Update Property"},
        {"style over local overrides",
         {QStringLiteral("G")},
         [](UndoFidelityTest &test) {
             // The report styles panel lists the report's styles in the toolbar.
             test.Window->Areas().Panels->cbReportFont->addItems({QString(), QStringLiteral("Big")});
             // G has size 14 and bold of its own, while Big says 20 and not bold. Undo has to
             // bring back these own values as well as the missing style name.
             test.PickInRow(QStringLiteral("style"), QStringLiteral("Big"));
         },
         "Update Property"},
        {"element key", {QStringLiteral("B")}, Typed("key", "Renamed"), "Update Property"},
        {"text field expression picked",
         {QStringLiteral("F")},
         Picked("textFieldExpression", "query.city"),
         "Update Property"},
        {"orientation with elements pushed in", {}, Picked("orientation", "Landscape"), "Update Property"},
        {"column count", {}, Typed("columnCount", "2"), "Update Property"},
        {"orientation back with elements pushed in",
         {},
         Picked("orientation", "Portrait"),
         "Update Property",
         kLandscapeReport},
        {"band height",
         {},
         [](UndoFidelityTest &test) {
             // No element is selected, so the band is made current and shown in the inspector by
             // hand. The height row then belongs to the Summary when the value is typed.
             TReportBand *band = test.Report->GetStandardBand(sbSummary);
             test.Window->Areas().Surface->CurrentBand = band;
             test.Window->Areas().Inspector->ShowInInspector(nullptr, test.Window->Areas().Surface->shReport, false,
                                                             test.Report, band);
             test.TypeInRow(QStringLiteral("height"), QStringLiteral("2"));
         },
         "Update Property"},
        {"text field expression through the builder",
         {QStringLiteral("F")},
         [](UndoFidelityTest &test) {
             // Replaces the expression builder by a function that shows no dialog and hands back
             // query.city. F holds query.name before, so the text is bound to differ.
             const TShowExpressionBuilder previous =
                 SetShowExpressionBuilder([](QString &expression, TXMLAttribute *, const QString &, bool) {
                     expression = QStringLiteral("query.city");
                     return true;
                 });
             test.ClickRowButton(QStringLiteral("textFieldExpression"));
             // The handler is set for the whole program, so the earlier one is put back; otherwise
             // later rows would get query.city from the builder too.
             SetShowExpressionBuilder(previous);
         },
         "Update Property"},
        {"preview address",
         {},
         [](UndoFidelityTest &test) {
             // The button opens an input box, whose text is filled in before it is accepted.
             // Another dialog would be cancelled, leaving the address as it was.
             const test::TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
                 auto *box = dynamic_cast<TfrmInputBox *>(request.Dialog);
                 if (!box)
                     return mrCancel;
                 box->edText->setText(QStringLiteral("http://localhost/preview"));
                 return mrOk;
             });
             test.ClickRowButton(QStringLiteral("previewURL"));
         },
         "Update Property"},
        {"hyperlink through its dialog",
         {QStringLiteral("H")},
         [](UndoFidelityTest &test) {
             // Fills the form the way a user would, from the tab through the kind of link to its
             // address and page. Element H starts with the link type None and empty link
             // expressions, so Undo has several values to restore at once.
             const test::TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
                 auto *form = dynamic_cast<TfrmHyperlinkDialog *>(request.Dialog);
                 if (!form)
                     return mrCancel;
                 form->pcHyperlink->setCurrentWidget(form->tsHyperlink);
                 form->rbURL->setChecked(true);
                 // Checking a radio button by code emits toggled but not clicked, so the form's
                 // click handler is called by hand after the choice and before the fields are
                 // filled.
                 form->LocationClick();
                 form->rbPageNumber->setChecked(true);
                 form->edURL->setText(QStringLiteral("http://x"));
                 form->edPage->setText(QStringLiteral("3"));
                 form->btnOKClick();
                 // The result comes from the form after its own OK handler has run, not from a
                 // fixed mrOk. Should the handler refuse the input, the inspector sees that too.
                 return form->result();
             });
             QString value;
             // Starts as true so that the check below proves that the handler itself has cleared
             // it.
             bool accept = true;
             test.Window->Areas().Inspector->vstPropertiesExtendedButtonClick(test.Row(QStringLiteral("hyperlinkType")),
                                                                              value, accept);
             EXPECT_FALSE(accept) << "the summary is no value to record";
             EXPECT_EQ(value, QStringLiteral("Remote Page: \"http://x\"#3"));
         },
         "Update Property"},
        {"subreport parameters through their dialog",
         {QStringLiteral("S")},
         [](UndoFidelityTest &test) {
             // Of the parameters A, B and C the first is deleted, which leaves B and C; then the
             // second of these, C, is moved up, giving C, B. Undo thus has both a removal and a
             // change of order to take back in one step.
             const test::TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
                 auto *form = dynamic_cast<TfrmSubReportParams *>(request.Dialog);
                 if (!form)
                     return mrCancel;
                 QTreeWidget *rows = form->lvNameValuePairs;
                 rows->setCurrentItem(rows->topLevelItem(0));
                 form->btnDeleteClick();
                 // The index counts after the deletion: row 1 is now C, where before it was B.
                 rows->setCurrentItem(rows->topLevelItem(1));
                 form->btnUpClick();
                 return mrOk;
             });
             QString value;
             bool accept = true;
             test.Window->Areas().Inspector->vstPropertiesExtendedButtonClick(
                 test.Row(QStringLiteral("subreportParameter")), value, accept);
             EXPECT_FALSE(accept) << "the list is recorded by the window, not as a typed value";
         },
         "Subreport Parameters",
         kSubreportReport},
        {"align left edges", {QStringLiteral("F"), QStringLiteral("B")}, Aligned(0), "Apply Alignment"},
        {"align vertical centers", {QStringLiteral("F"), QStringLiteral("B")}, Aligned(1), "Apply Alignment"},
        {"align right edges", {QStringLiteral("R"), QStringLiteral("B")}, Aligned(2), "Apply Alignment"},
        {"align top edges", {QStringLiteral("C"), QStringLiteral("B")}, Aligned(3), "Apply Alignment"},
        {"align horizontal centers", {QStringLiteral("R"), QStringLiteral("B")}, Aligned(4), "Apply Alignment"},
        {"align bottom edges", {QStringLiteral("R"), QStringLiteral("B")}, Aligned(5), "Apply Alignment"},
        {"align bottom edges to the band", {QStringLiteral("B")}, Aligned(5, true), "Apply Alignment"},
        {"same widths", {QStringLiteral("R"), QStringLiteral("B")}, Aligned(6), "Apply Alignment"},
        {"same heights", {QStringLiteral("R"), QStringLiteral("B")}, Aligned(7), "Apply Alignment"},
        {"same heights and widths", {QStringLiteral("R"), QStringLiteral("B")}, Aligned(8), "Apply Alignment"},
        {"same heights growing the band",
         {QStringLiteral("X"), QStringLiteral("Y")},
         Aligned(7),
         "Apply Alignment",
         kGrowingReport},
        {"space equally, vertically",
         {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("H")},
         Aligned(9),
         "Apply Alignment"},
        {"space equally, horizontally",
         {QStringLiteral("B"), QStringLiteral("F"), QStringLiteral("R")},
         Aligned(10),
         "Apply Alignment"},
        {"bring to front", {QStringLiteral("B")}, selectionCommand("acBringToFront"), "Bring To Front"},
        {"send to back", {QStringLiteral("R")}, selectionCommand("acSendToBack"), "Send To Back"},
        {"bring forward", {QStringLiteral("B")}, selectionCommand("acBringForward1"), "Bring Forward"},
        {"send backward", {QStringLiteral("R")}, selectionCommand("acSendBack1"), "Send Backward"},
        {"stacking dialog sorted by X",
         {},
         [](UndoFidelityTest &test) {
             // In the XML the detail's elements B, C, F, G, R and H have the x values 10, 10, 150,
             // 150, 480 and 10. That is sorted neither upwards nor downwards, so sorting by X must
             // change their order and with it the text.
             const test::TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
                 auto *form = dynamic_cast<TfrmAdjustZOrder *>(request.Dialog);
                 if (!form)
                     return mrCancel;
                 form->btnSortX->click();
                 return mrOk;
             });
             // Nothing is selected in this row, so the detail is made the current band for the
             // dialog to work on. The actions are updated after that, because a disabled one would
             // ignore the trigger.
             test.Window->Areas().Surface->CurrentBand = test.Report->GetStandardBand(sbDetail);
             test.Window->Areas().Surface->UpdateGroupActions();
             test.Window->Action(QStringLiteral("acZOrder"))->trigger();
         },
         "Adjust Z-Order"},
        {"group", {QStringLiteral("B"), QStringLiteral("C")}, selectionCommand("acGroup"), "Group"},
        {"ungroup",
         {QStringLiteral("B"), QStringLiteral("C")},
         selectionCommand("acUngroup"),
         "Ungroup",
         kGroupedReport},
        {"bold", {QStringLiteral("B"), QStringLiteral("C")}, toggle("acFontBold"), "Change Formatting"},
        {"bold off", {QStringLiteral("G")}, toggle("acFontBold"), "Change Formatting"},
        {"italic", {QStringLiteral("F"), QStringLiteral("G")}, toggle("acFontItalic"), "Change Formatting"},
        {"underline", {QStringLiteral("B")}, toggle("acFontUnderline"), "Change Formatting"},
        {"strike-through", {QStringLiteral("F")}, toggle("acFontStrikethrough"), "Change Formatting"},
        {"transparency", {QStringLiteral("R")}, toggle("acTransparent"), "Change Formatting"},
        {"left justify", {QStringLiteral("G")}, toggle("acJustifyLeft"), "Change Text Alignment"},
        {"centre", {QStringLiteral("B"), QStringLiteral("F")}, toggle("acJustifyCenter"), "Change Text Alignment"},
        {"right justify", {QStringLiteral("C")}, toggle("acJustifyRight"), "Change Text Alignment"},
        {"justify", {QStringLiteral("F")}, toggle("acJustifyFull"), "Change Text Alignment"},
        {"font size typed",
         {QStringLiteral("F"), QStringLiteral("G")},
         [](UndoFidelityTest &test) {
             QLineEdit *edit = test.Window->Areas().Formatting->cbFontSize->lineEdit();
             // Selecting first makes the typed key replace the size shown instead of being added
             // to it. Return then ends the input, as a user would.
             edit->selectAll();
             QTest::keyClicks(edit, QStringLiteral("0"));
             QTest::keyClick(edit, Qt::Key_Return);
         },
         "Change Font"},
        {"font name picked",
         {QStringLiteral("B")},
         [](UndoFidelityTest &test) {
             // The signal is emitted directly, since setting a combo box's index by code doesn't
             // emit activated, which stands for a user's choice. The last entry is taken, so the
             // row needs no font name that a given machine might lack.
             test.Window->Areas().Formatting->cbFontName->activated(
                 test.Window->Areas().Formatting->cbFontName->count() - 1);
         },
         "Change Font"},
        {"text colour",
         {QStringLiteral("R")},
         [](UndoFidelityTest &test) { test.Window->Areas().Formatting->ForeColorPicker->SetColor(clRed); },
         "Change Color"},
        {"background colour",
         {QStringLiteral("R"), QStringLiteral("B")},
         [](UndoFidelityTest &test) { test.Window->Areas().Formatting->BackColorPicker->SetColor(clYellow); },
         "Change Color"},
        {"default text colour",
         {QStringLiteral("E")},
         [](UndoFidelityTest &test) { test.Window->findChild<QAction *>(QStringLiteral("ciFontDefault"))->trigger(); },
         "Change Color",
         test::kDefaultStyleReport},
        {"more colours",
         {QStringLiteral("R")},
         [](UndoFidelityTest &test) {
             const test::TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
                 // The colour is set in the dialog before it is accepted, with three different
                 // parts, so that a swap of red, green and blue would show in the text.
                 auto *dialog = dynamic_cast<QColorDialog *>(request.Dialog);
                 if (!dialog)
                     return mrCancel;
                 dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
                 return mrOk;
             });
             test.Window->findChild<QAction *>(QStringLiteral("ciFontMore"))->trigger();
         },
         "Change Color"},
        {"report style through the toolbar",
         {QStringLiteral("G")},
         [](UndoFidelityTest &test) {
             // The entries are added by hand, with the empty one standing for no style. If the box
             // holds them already, findText still finds the first match, so adding them again in a
             // later row does no harm to the choice.
             test.Window->Areas().Panels->cbReportFont->addItems({QString(), QStringLiteral("Big")});
             test.Window->Areas().Panels->cbReportFont->activated(
                 test.Window->Areas().Panels->cbReportFont->findText(QStringLiteral("Big")));
         },
         "Change Report Style"},
        {"no report style through the toolbar",
         {QStringLiteral("G")},
         [](UndoFidelityTest &test) {
             // G names no style to begin with, yet the loop asks for a changed text. Choosing the
             // empty entry therefore has to do more than remove a style name, and Undo has to
             // restore what it took away.
             test.Window->Areas().Panels->cbReportFont->addItems({QString(), QStringLiteral("Big")});
             test.Window->Areas().Panels->cbReportFont->activated(
                 test.Window->Areas().Panels->cbReportFont->findText(QString()));
         },
         "Change Report Style"},
        {"report style through the toolbar over the default style",
         {QStringLiteral("D"), QStringLiteral("F")},
         [](UndoFidelityTest &test) {
             // D and F are both given size 14 before the command, by the row's last entry. That
             // size differs from Big's 20 and is missing from the default style, so a value
             // restored from the wrong place would show.
             test.Window->Areas().Panels->cbReportFont->addItems({QString(), QStringLiteral("Big")});
             test.Window->Areas().Panels->cbReportFont->activated(
                 test.Window->Areas().Panels->cbReportFont->findText(QStringLiteral("Big")));
         },
         "Change Report Style",
         kStyleChoiceReport,
         Typed("size", "14")},
        {"report style in the inspector over the default style",
         {QStringLiteral("F")},
         [](UndoFidelityTest &test) {
             // The same choice as in the toolbar row before, made through the inspector and for F
             // alone, which has its own colour besides the typed size. It is recorded under the
             // inspector's group name.
             test.Window->Areas().Panels->cbReportFont->addItems({QString(), QStringLiteral("Big")});
             test.PickInRow(QStringLiteral("style"), QStringLiteral("Big"));
         },
         "Update Property",
         kStyleChoiceReport,
         Typed("size", "14")},
        {"bold with nothing selected", {}, toggle("acFontBold"), "Change Formatting", test::kDefaultStyleReport},
        {"add a parameter", {}, PanelCommand("acParameterAdd", 2), "Add Input Parameter", kPanelsReport},
        {"add a query field", {}, PanelCommand("acFieldAdd", 0), "Add Data Field", kPanelsReport},
        {"add a calculated field", {}, PanelCommand("acVariableAdd", 1), "Add Calculated Field", kPanelsReport},
        {"add a report style", {}, PanelCommand("acFontsAdd"), "Add Report Style", kPanelsReport},
        {"delete a parameter", {}, PanelCommand("acParameterDelete", 2), "Delete Input Parameter", kPanelsReport},
        {"delete a query field", {}, PanelCommand("acFieldDelete", 0), "Delete Data Field", kPanelsReport},
        {"delete a calculated field",
         {},
         PanelCommand("acVariableDelete", 1),
         "Delete Calculated Field",
         kPanelsReport},
        {"delete a report style two text fields use",
         {},
         PanelCommand("acFontsDelete"),
         "Delete Report Style",
         kPanelsReport},
        {"import a style sheet over a style two text fields use",
         {},
         ImportedSheet("Big\r\n{\r\n\t\tcolor:Red;\r\n\t\tfont-size:12pt;\r\n}\r\n"),
         "Import Report Style",
         kPanelsReport},
        {"import a style sheet with a new style",
         {},
         ImportedSheet("Small\r\n{\r\n\t\tfont-size:8pt\r\n}\r\n"),
         "Import Report Style",
         kPanelsReport},
        {"report query with new parameters and fields",
         {},
         [](UndoFidelityTest &test) {
             // Undo has a stored query to give back.
             EXPECT_TRUE(test.Report->QueryXml().contains(QStringLiteral("SELECT name, amount")));
             // Stands in for the query builder and changes three things in one go: the SQL, the
             // parameters and the fields. They must still end up in one undo group, as one command
             // gave rise to them.
             const TShowQueryBuilder previous = SetShowQueryBuilder([](TQueryBuilderRequest &request) {
                 request.Values.Sql = QStringLiteral("SELECT total, name FROM orders");
                 // The new parameter is built as an element, named, then moved into the request.
                 // After the move the request's list owns it and the local variable must not be
                 // used.
                 auto year = CreateElementInstance(QStringLiteral("parameter"));
                 SetElementAttribute(year.get(), QStringLiteral("name"), QStringLiteral("year"));
                 request.Parameters->push_back(std::move(year));
                 *request.FieldList = {QStringLiteral("total,x,java.math.BigDecimal"),
                                       QStringLiteral("name,x,java.lang.String")};
                 request.MetadataRetrieved = true;
                 return true;
             });
             test.Window->Action(QStringLiteral("acReportQuery"))->trigger();
             SetShowQueryBuilder(previous);
         },
         "SQL Statement Modified",
         ListsReport()},
        {"report functions",
         {},
         [](UndoFidelityTest &test) {
             // The function given here alters the report itself and returns true in place of an
             // editor. The group's message says that it can't be undone, but this row passes
             // through the same loop, which asks Undo for the text before.
             const TEditReportFunctions previous =
                 SetEditReportFunctions([](TQVReport &report, const QString &, int, int, int) {
                     report.AddUserFunction(QStringLiteral("Total"),
                                            QStringLiteral("<qvset total=\"1\">\r\n\t<qvreturn total>"));
                     return true;
                 });
             test.Window->Action(QStringLiteral("acReportFunctions"))->trigger();
             SetEditReportFunctions(previous);
         },
         "Report Functions Modified (can't be undone)"},
    };
}

// Takes three texts per row: before the command, after it, and again after Undo and Redo, which
// must equal the first two. The modified flag is checked at each stop along with them. Rows share
// one window, so each pass ends by closing its document.
TEST_F(UndoFidelityTest, UndoGivesBackTheTextBeforeAndRedoTheTextAfter)
{
    for (const TFidelityRow &row : FidelityRows()) {
        // Holds until the end of the pass and adds the row's name to whatever fails in it,
        // including failures inside the command.
        SCOPED_TRACE(row.Name);
        Open(row.Report ? row.Report : kFidelityReport);
        // Ends the whole test, not just the row, because everything below works through this
        // pointer.
        ASSERT_NE(Report, nullptr);
        Select(row.Selection);
        // The earlier edit is part of the starting point. Its undo step is dropped, or the count
        // after the command would be 2 instead of 1 and a second Undo could go back beyond the
        // text before.
        if (row.Edited) {
            row.Edited(*this);
            Report->ClearUndoList(TUndoJournal::ulUndo);
        }
        // Must come after the earlier edit and before the command: the saved state is then the
        // very text taken as "before", and Undo is expected to clear the modified flag.
        Report->MarkSaved();
        const std::string before = ComponentText().toStdString();
        row.Command(*this);
        const std::string after = ComponentText().toStdString();
        // Guards the row against passing for nothing. If the command had no effect, the
        // comparisons after Undo and Redo would hold without testing anything.
        EXPECT_NE(after, before);
        // A command on several elements counts as one step, so that a single Undo takes it back
        // entirely.
        EXPECT_EQ(Report->UndoCount(), 1);
        // Taking the first of an empty list is not allowed. A command that left no group has
        // failed above already, and the pass goes on to its cleanup.
        if (Report->UndoCount() > 0) {
            EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()).toStdString(), row.GroupName);
            EXPECT_TRUE(Report->IsModified());

            Window->Areas().Surface->PerformUndoRedo(true);
            EXPECT_EQ(ComponentText().toStdString(), before);
            // Undo has to lead back to the saved state and not merely to an equal text that still
            // counts as changed.
            EXPECT_FALSE(Report->IsModified());
            Window->Areas().Surface->PerformUndoRedo(false);
            EXPECT_EQ(ComponentText().toStdString(), after);
            EXPECT_TRUE(Report->IsModified());
        }

        // The report is modified again after Redo, so closing it may ask whether to save. The
        // answer No drops the change and lets the window close without waiting.
        const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window->Areas().Documents->CloseAllDocumentWindows();
        // Lets events that closing has queued run before the next report is opened in the same
        // window.
        QApplication::processEvents();
        // The document has been closed, so the pointer is dropped. This also lets the check after
        // the next Open notice a report that failed to open.
        Report = nullptr;
    }
}

// Undoing a style choice gives the element back the look of what its XML
// holds, not that of the default style it falls back to.
TEST_F(UndoFidelityTest, AnUndoneStyleChoiceShowsTheElementsOwnValues)
{
    Open(kStyleChoiceReport);
    Select({QStringLiteral("D")});
    // Gives D one value of its own, next to the colour and centring it takes from the default
    // style. The steps below then tell an own value from one that is taken over.
    TypeInRow(QStringLiteral("size"), QStringLiteral("14"));
    Window->Areas().Panels->cbReportFont->addItems({QString(), QStringLiteral("Big")});
    Window->Areas().Panels->cbReportFont->activated(
        Window->Areas().Panels->cbReportFont->findText(QStringLiteral("Big")));
    TReportComponent *element = Element("D");
    // Big sets fontSize 20 and isBold true. The 20 shows that the chosen style wins over the 14
    // typed before it.
    EXPECT_EQ(GetElementProperty(element, 13), QStringLiteral("20"));
    EXPECT_EQ(GetElementProperty(element, 8), QStringLiteral("true"));

    // One Undo takes back the style choice alone; the size typed before it is a step of its own
    // and has to stay.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(element->GetStyleName(), QString());
    EXPECT_EQ(GetElementProperty(element, 13), QStringLiteral("14"));
    // Neither D nor the style Plain says anything about bold, so Big's true must be gone.
    EXPECT_EQ(GetElementProperty(element, 8), QStringLiteral("false"));
    // D has no colour of its own; this one comes from Plain, which shows that the default style
    // applies again where the element is silent.
    EXPECT_EQ(GetElementProperty(element, 14), QStringLiteral("#008000"));
}

// ---------------------------------------------------------------------------
// Commands that make a band grow

// Detail: label B and rectangle R flush with its bottom edge; Summary, the
// last band: label S flush with its bottom edge; the page header has no
// height.
const char *const kBandGrowthReport = R"(<jasperReport name="Growth">
<detail><band height="100">
<staticText><reportElement key="B" x="10" y="80" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<rectangle><reportElement key="R" x="200" y="70" width="50" height="30"/></rectangle>
</band></detail>
<summary><band height="40">
<staticText><reportElement key="S" x="10" y="20" width="100" height="20"/><text><![CDATA[Sum]]></text></staticText>
</band></summary>
</jasperReport>)";

// Pixels are points: snapping off.
class BandGrowthUndoTest : public test::TReportEditingTest
{
protected:
    BandGrowthUndoTest() : TReportEditingTest(true) {}

    // The base has to set up first, since the line below needs the window. The replaced wizard
    // runner starts nothing and returns false, so inserting a subreport or chart doesn't wait for
    // a wizard.
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        // The subreport and chart wizards a new element's double-click
        // would start.
        Window->Areas().Wizards->WizardRunner = [](const QString &) { return false; };
    }

public:
    // The component text as a save writes it; text, so that a difference
    // reads as one.
    std::string Text() const { return ComponentTextBytes(WriteReportComponent(Report)).toStdString(); }
    // Lists the bands in the report's own order. Comparing whole lists notices growth in whichever
    // band it happens, and a band that is left too high after Undo.
    std::vector<int> BandHeights() const
    {
        std::vector<int> heights;
        for (int i = 0; i < Report->BandCount(); ++i)
            heights.push_back(Report->GetBand(i)->BandHeight());
        return heights;
    }
    // Places the next insert or paste on the band at that point, in points
    // (none: -1, -1).
    void PointAt(TStandardBand band, QPoint point)
    {
        Window->Areas().Surface->CurrentBand = Band(band);
        // Points are turned into pixels: {300, 100} at zoom 2 becomes {600, 200}. The mark for no
        // point is passed on as it is, because scaling would make it (-2, -2), which is no longer
        // that mark.
        Window->Areas().Surface->ContextPoint = point == QPoint(-1, -1) ? point : point * Zoom;
    }

    // Opens and saves the report, runs the command on the selection, undoes
    // every step it left and redoes them.
    void CheckGrowingCommand(const std::vector<QString> &selection,
                             const std::function<void(BandGrowthUndoTest &)> &command)
    {
        // The saved file serves as the reference: its payload is compared with the text after the
        // undo steps. Assertions here leave just this method, so the caller still closes the
        // document and goes on with the next row.
        const QString fileName = test::TempFolder() + QStringLiteral("/growth.qvr");
        Open(kBandGrowthReport, fileName.toUtf8().constData(), Zoom);
        ASSERT_TRUE(Window->Areas().Files->SaveReportToFile(fileName, Report));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray payload = DecodeReportContainer(file.readAll()).Payload;
        // Less the blanks that pad the payload.
        while (payload.endsWith(' '))
            payload.chop(1);
        const std::string saved = payload.toStdString();
        // Makes sure that Text gives the same bytes as a real save does. Without this the
        // comparisons with the saved text further down would mean nothing.
        ASSERT_EQ(Text(), saved);
        ASSERT_FALSE(Report->IsModified());
        const std::vector<int> heights = BandHeights();
        Select(QStringList(selection.begin(), selection.end()));
        {
            // Dialogs that the command opens are cancelled. The block ends the responder before
            // the checks begin, so it doesn't reach into later steps.
            const test::TScopedResponder cancel([](const TModalRequest &) -> std::optional<int> { return mrCancel; });
            command(*this);
        }
        const std::string after = Text();
        // A command that leaves the heights alone would not test what this method is for, so such
        // a row fails here instead of passing quietly.
        ASSERT_NE(BandHeights(), heights) << "the command grows a band";
        // More than one step is allowed, unlike in the table above: at zoom 2 a key is pressed
        // twice, for example, which may leave two steps.
        ASSERT_GE(Report->UndoCount(), 1);
        EXPECT_TRUE(Report->IsModified());

        int steps = 0;
        // Counts the steps while taking them back, as the number isn't known beforehand; the redo
        // loop needs it.
        while (ReportCanUndo(Report)) {
            Window->Areas().Surface->PerformUndoRedo(true);
            ++steps;
            // Checked after each step, not just the last. A step that took back the move but left
            // the band higher would differ from the saved text, and the flag has to say so.
            EXPECT_EQ(Report->IsModified(), Text() != saved) << "after undo " << steps;
        }
        EXPECT_EQ(Text(), saved);
        EXPECT_EQ(BandHeights(), heights);
        EXPECT_FALSE(Report->IsModified());

        // Redoes as many steps as were undone, which must lead to the grown report again, then
        // undoes them once more. The second round shows that redone steps can be taken back as
        // well.
        for (int i = 0; i < steps; ++i)
            Window->Areas().Surface->PerformUndoRedo(false);
        EXPECT_EQ(Text(), after);
        EXPECT_TRUE(Report->IsModified());
        for (int i = 0; i < steps; ++i)
            Window->Areas().Surface->PerformUndoRedo(true);
        EXPECT_EQ(Text(), saved);
        EXPECT_FALSE(Report->IsModified());
    }

    // Pixels per point. The commands read it when they run, so the test must set it before the row
    // and the report is opened with the same value.
    int Zoom = 1;
};

// One command that makes a band grow. There is no report or group name here, as the rows share
// kBandGrowthReport and may leave several steps.
struct TGrowthRow
{
    const char *Name;
    std::vector<QString> Selection;
    std::function<void(BandGrowthUndoTest &)> Command;
};

std::vector<TGrowthRow> GrowthRows()
{
    // The Insert menu's item, on the bottom edge of the detail.
    const auto inserted = [](const char *action) {
        // The detail is 100 points high, so y 100 is its bottom edge and a new element placed
        // there with some height reaches past it.
        return [action](BandGrowthUndoTest &test) {
            test.PointAt(sbDetail, {300, 100});
            test.Window->Action(QLatin1String(action))->trigger();
        };
    };
    // The key pressed once for each pixel of a point: without snapping a
    // step is a pixel.
    const auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // At zoom 2 a point is two pixels, so the key is pressed twice. B ends at 80 + 20 = 100,
        // the detail's height, so that one point further down needs a higher band.
        return [key, modifiers](BandGrowthUndoTest &test) {
            for (int i = 0; i < test.Zoom; ++i)
                QTest::keyClick(test.Handle(), key, modifiers);
        };
    };
    const QString b = QStringLiteral("B");
    const QString r = QStringLiteral("R");
    std::vector<TGrowthRow> rows;
    // The action's name serves as the row's name too, so a failure tells directly which menu item
    // caused it.
    for (const char *action : {"acInsertImage", "acInsertRectangle", "acInsertLabel", "acInsertElipse", "acInsertField",
                               "acInsertLine", "acInsertSubReport", "acInsertGraph", "acInsertPageBreak"})
        rows.push_back({action, {}, inserted(action)});
    // The report defines no page header content, and the band has no height, so even an element at
    // its top must make it grow.
    rows.push_back({"a subreport inserted in the page header", {}, [](BandGrowthUndoTest &test) {
                        test.PointAt(sbPageHeader, {-1, -1});
                        test.Window->Action(QStringLiteral("acInsertSubReport"))->trigger();
                    }});
    rows.push_back({"a label made with its tool at the bottom edge", {}, [](BandGrowthUndoTest &test) {
                        test.Window->Action(QStringLiteral("acToolStaticText"))->trigger();
                        // Clicks 5 points above the detail's bottom edge, with the position scaled
                        // to pixels. A label made there reaches past the edge as soon as it is
                        // higher than 5 points.
                        QTest::mouseClick(test.Band(sbDetail), Qt::LeftButton, Qt::NoModifier,
                                          QPoint(300, 95) * test.Zoom);
                    }});
    rows.push_back({"nudged down", {b}, key(Qt::Key_Down)});
    rows.push_back({"nudged down by a pixel", {b}, key(Qt::Key_Down, Qt::ControlModifier)});
    // Both end at the bottom edge, B at 80 + 20 and R at 70 + 30, so two elements ask for the same
    // growth in one command.
    rows.push_back({"two nudged down", {b, r}, key(Qt::Key_Down)});
    rows.push_back({"sized down by a key", {b}, key(Qt::Key_Down, Qt::ShiftModifier)});
    rows.push_back({"dragged down in the last band", {QStringLiteral("S")}, [](BandGrowthUndoTest &test) {
                        // S ends at 20 + 20 = 40, the Summary's full height. Moved by 30 points it
                        // would end at 70, and there is no band below that could take it.
                        test::DragWidget(test.Element("S"), QPoint(0, 30) * test.Zoom);
                    }});
    rows.push_back({"pasted", {b}, [](BandGrowthUndoTest &test) {
                        test.Window->Action(QStringLiteral("acCopy"))->trigger();
                        test.Window->Action(QStringLiteral("acPaste"))->trigger();
                    }});
    rows.push_back({"pasted on the bottom edge", {b}, [](BandGrowthUndoTest &test) {
                        test.Window->Action(QStringLiteral("acCopy"))->trigger();
                        // The point is set after copying and before pasting. B is 20 points high,
                        // so a copy placed at y 95 would reach to about 115 in a band of 100.
                        test.PointAt(sbDetail, {300, 95});
                        test.Window->Action(QStringLiteral("acPasteOnBand"))->trigger();
                    }});
    // Duplicates two elements at once, so the copies and the growth they cause have to be taken
    // back together.
    rows.push_back({"duplicated", {b, r}, [](BandGrowthUndoTest &test) {
                        test.Window->Action(QStringLiteral("acDuplicate"))->trigger();
                    }});
    return rows;
}

// Each command grows a band; undoing every step it left gives back the
// saved component text byte for byte, the report counts as unmodified
// exactly when its text is the saved one, and redo gives the grown report
// again.
TEST_F(BandGrowthUndoTest, UndoTakesBackTheGrowthWithTheCommandThatCausedIt)
{
    for (const bool snapping : {false, true}) {
        // Set before the report is opened, and written again for the second round, so both rounds
        // state their own value and don't rely on the fixture's.
        SetSetting(siSnapToGrid, snapping);
        for (const int zoom : {1, 2}) {
            Zoom = zoom;
            for (const TGrowthRow &row : GrowthRows()) {
                // The same row runs four times, with and without snapping at two zooms, so the
                // trace names the combination along with the command.
                SCOPED_TRACE(testing::Message() << row.Name << " at zoom " << zoom << (snapping ? ", snapping" : ""));
                CheckGrowingCommand(row.Selection, row.Command);
                // A row that stops early at a failed assertion may leave the report modified.
                // Answering No to the question about saving lets the window close, and the next
                // row starts without it.
                const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
                Window->Areas().Documents->CloseAllDocumentWindows();
                QApplication::processEvents();
                // The closed document must not be reached through the fixture any more; the next
                // row opens its own report.
                Report = nullptr;
            }
        }
    }
}

} // namespace
