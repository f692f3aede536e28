/*
 * Drives the designer's main window through its document windows and checks what the user would
 * see: layout, tab captions and menus, panels, the inspector, commands, undo and painting. The
 * fixture opens the main window, and its helpers bring reports in through the SharedRegistry
 * callbacks, either from a fixture file or blank, and make one undoable edit. The tests then act
 * through tabs, MDI windows, actions or synthetic mouse events and read the state back from
 * Window->Areas(). Creating a report and attaching it to the designer are separate steps, and
 * creation comes first. Closed windows go away through deferred deletion, so tests deliver those
 * events before they count what is left.
 */
#include "DesignerTest.h"
#include "FormMain.h"
#include "Gpshape.h"
#include "Handles.h"
#include "QvTestMain.h"
#include "Ruler.h"
#include "u_DocumentWindows.h"
#include "u_ElementInsertion.h"
#include "u_Exception.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportComponentText.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_ReportPanels.h"
#include "u_ReportPropertyEditors.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace qv;

namespace {

// The fixture's helpers split by how far they take a report: Open creates and attaches it, while
// OpenBlank only creates it, so a test that needs a blank report attached does that itself. Edit
// supplies the modified state and the single undo entry that several tests count on.
class DocumentWindowsTest : public test::TDesignerTest
{
protected:
    // The base set-up runs before the main window is opened, so test bodies can use Window from
    // their first line.
    void SetUp() override
    {
        TDesignerTest::SetUp();
        OpenMainWindow();
    }

    // Opens a report file into a new document window the way the file
    // commands do: read, build, attach.
    TQVReport *Open(const QString &fileName)
    {
        // The document is a local, gone when Open returns, so whatever the report needs from it
        // must be taken while the two registry calls below run.
        TXMLDocument document;
        if (!LoadReportDocument(document, fileName, false).Loaded)
            return nullptr;
        // A failed Activate does not end the load: the error text goes to LoadXmlWithoutDoctype,
        // which works on the same document, and the report is then built from it. An exception
        // thrown by that second attempt leaves Open and fails the test.
        try {
            document.Activate();
        } catch (const std::exception &error) {
            LoadXmlWithoutDoctype(document, QString::fromUtf8(error.what()));
        }
        TQVReport *report = SharedRegistry().OnCreateReportWindow(&document, fileName, nullptr);
        // A null report is returned without being attached, so callers check the result before
        // they use it.
        if (report)
            SharedRegistry().OnAttachReportToDesigner(report);
        return report;
    }

    // A blank report of that name in a new document window.
    static TQVReport *OpenBlank(const QString &fileName)
    {
        // The null document is what makes the report blank. The file name need not exist on disk,
        // as nothing is read here; it supplies the caption and the active file name that tests
        // compare.
        return SharedRegistry().OnCreateReportWindow(nullptr, fileName, nullptr);
    }

    // A real edit: the detail band grows inside an undo group.
    static void Edit(TQVReport *report)
    {
        // BandHeight is multiplied by the zoom before it goes back into SetBandHeight, so the
        // growth is 10 units at any zoom. A height of 40 at zoom 2 passes (40 + 10) * 2 = 100.
        TReportBand *band = report->GetStandardBand(sbDetail);
        report->BeginUndoGroup(QStringLiteral("Band Size Changed"));
        band->SetBandHeight((band->BandHeight() + 10) * report->Zoom());
        // The properties are stored while the group is still open, so the height change and its
        // stored values form one undo entry. The undo test depends on this when it expects
        // UndoCount to be 1 after one Edit.
        StoreElementProperties(band, true, true);
        report->EndUndoGroup();
        // The refresh comes after the group is closed, so that the undo state is read with the new
        // entry in place.
        RefreshUndoState(report);
    }

    // The text comes back as the action holds it, so an ampersand meant to be seen is still
    // doubled.
    QString ActionText(const char *name) const { return Window->Action(QLatin1String(name))->text(); }
};

// The control's rectangle in the report's coordinates.
QRect RectIn(const QWidget *report, const QWidget *control)
{
    // mapTo needs the report to be an ancestor of the control. The size is the control's full
    // size, even where a parent hides part of it.
    return QRect(control->mapTo(report, QPoint(0, 0)), control->size());
}

// The part of the control that shows: clipped by every parent up to the report.
QRect ShownRectIn(const QWidget *report, const QWidget *control)
{
    // Starts from the full rectangle and intersects it with one parent after another, stopping
    // before the report itself. A control 100 wide in a parent that shows 60 of it comes out 60
    // wide, and one scrolled out of sight comes out empty. Comparing this with RectIn therefore
    // tells whether something is cut off.
    QRect shown = RectIn(report, control);
    for (const QWidget *parent = control->parentWidget(); parent && parent != report; parent = parent->parentWidget())
        shown &= RectIn(report, parent);
    return shown;
}

TEST_F(DocumentWindowsTest, AReportOfManyBandsLaysOutItsRulersCaptionsAndElementsBesideEachBand)
{
    // The window leaves the maximised state first so that the size set next is the one that holds.
    // It has to be large enough for zoom 2, since the end of the loop expects no scroll bars.
    Window->showNormal();
    Window->resize(1900, 1300);
    const QString fileName = test::FixturesFolder() + QStringLiteral("/reports/layout.qvr");
    TQVReport *report = Open(fileName);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->GroupCount(), 1);

    // Both zooms run on the same open report, so the second pass also checks the change from 1 to
    // 2. Zoom items count from zero: zoom 1 clicks item 0 and zoom 2 clicks item 1.
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        // The report's own zoom item, as the author clicks it.
        report->ZoomItemClick(report->ZoomItem(zoom - 1));
        EXPECT_EQ(Window->Areas().Surface->shReport->Zoom(), zoom) << "the sizing handle follows the zoom";
        // Pending layout and resize events are delivered before the picture is taken and any
        // rectangle is read; otherwise the geometry could still be that of the previous zoom.
        QApplication::processEvents();
        // The picture to look at, in the test's working folder (build/tests/designer under ctest).
        const QString artifact = QDir::currentPath() + QStringLiteral("/document-layout-zoom%1.png").arg(zoom);
        ASSERT_TRUE(Window->grab().save(artifact));

        // Only the bands that have a height show; the watermark has none.
        std::vector<TReportBand *> bands;
        for (int i = 0; i < report->BandCount(); ++i)
            if (report->GetBand(i)->BandHeight() > 0)
                bands.push_back(report->GetBand(i));
        // The count is asserted, not merely expected, because bands.front() below needs a band to
        // be there.
        ASSERT_EQ(bands.size(), 7u);

        const QRect ruler = ShownRectIn(report, report->HorizontalRuler());
        const QRect first = ShownRectIn(report, bands.front());
        // QRect::bottom is the last row inside the rectangle, so this comparison lets the ruler
        // and the first band share one row at most.
        EXPECT_LE(ruler.bottom(), first.top()) << "the horizontal ruler runs above the bands";
        EXPECT_EQ(ruler.left(), first.left()) << "the ruler's origin is the bands' left edge";
        EXPECT_GE(ruler.right(), first.right());

        // Starting at -1 lets the first band begin at row 0. As bottom() is inclusive, the strict
        // comparison in the loop means no overlap: after a band on rows 0 to 99 the next may start
        // at 100 or lower down.
        int previousBottom = -1;
        for (TReportBand *band : bands) {
            SCOPED_TRACE(band->BandCaption().toStdString());
            const QRect area = RectIn(report, band);
            const QRect shown = ShownRectIn(report, band);
            EXPECT_EQ(shown, area) << "a band is not cut off";
            // That is 555 pixels at zoom 1 and 1110 at zoom 2.
            EXPECT_EQ(area.width(), (595 - 20 - 20) * zoom) << "a band is as wide as the page within its margins";
            EXPECT_GT(area.top(), previousBottom);
            previousBottom = area.bottom();

            // The band's own ruler and caption stand at its left, as high as it is.
            const QRect bandRuler = ShownRectIn(report, band->Ruler());
            EXPECT_NEAR(bandRuler.top(), area.top(), 1) << "the ruler column's bevel may push it down by one";
            // The 5 units left free at the foot scale with the zoom: a band 100 high has a ruler
            // of 95 at zoom 1, and one 200 high has a ruler of 190 at zoom 2.
            EXPECT_EQ(bandRuler.height(), area.height() - 5 * zoom) << "the ruler stops at the splitter";
            EXPECT_LE(bandRuler.right(), area.left());
            EXPECT_GE(bandRuler.width(), 10);
            const QRect caption = ShownRectIn(report, band->CaptionShape());
            EXPECT_EQ(caption.top(), area.top());
            EXPECT_EQ(caption.height(), area.height());
            // From left to right the order is caption, ruler, band. The caption must end strictly
            // before the ruler begins, and the ruler may at most touch the band's first column.
            EXPECT_LT(caption.right(), bandRuler.left());
            EXPECT_GE(caption.left(), 0);

            for (TReportComponent *element : band->Elements()) {
                SCOPED_TRACE(element->Name().toStdString());
                // A line's control is wider and higher than the line by its pen.
                const int pen = dynamic_cast<TReportLine *>(element) ? element->OutlineWidth() : 0;
                // Only the right and bottom edges are drawn in by the pen. A line control 103 wide
                // with a pen of 3 is tested as 100 wide, while other elements have a pen of 0 and
                // must fit whole.
                EXPECT_TRUE(area.contains(RectIn(report, element).adjusted(0, 0, -pen, -pen)));
            }

            // The grey right of the page starts where the band ends.
            const QRect grey = ShownRectIn(report, report->SurfaceRightBevel());
            // right() is the last column inside the band, so a band on columns 30 to 584 needs the
            // grey to start at 585, with neither gap nor overlap.
            EXPECT_EQ(grey.left(), area.right() + 1);
        }
        // No scroll bar lies over the report: the window is large enough for all of it.
        EXPECT_FALSE(report->ScrollBox()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(report->ScrollBox()->verticalScrollBar()->isVisible());
    }
}

TEST_F(DocumentWindowsTest, TheTabMenuNamesTheFileOfItsTabAndClosesByIt)
{
    // The file name itself ends in " *", the same mark a modified report gets in its caption. A
    // menu that found the name by cutting the mark off the caption would go wrong here.
    TQVReport *marked = OpenBlank(QStringLiteral("/t/a *.qvr"));
    ASSERT_NE(OpenBlank(QStringLiteral("/t/b&c.qvr")), nullptr);
    Edit(marked);
    // The first star belongs to the file name and the second is the mark of the edit. The report
    // was opened first, so it has tab 0 although the other window is the active one.
    ASSERT_EQ(Window->Areas().Documents->tsMDITabs->tabText(0), QStringLiteral(" a * *  "));

    // Over no tab nothing opens.
    Window->Areas().Documents->tsMDITabsContextPopup(QPoint(-5, -5));
    EXPECT_FALSE(Window->Areas().Documents->pmTabs->isVisible());

    // What one tab's menu must say. The first three are action texts, where "&&" stands for a
    // visible ampersand because a single one marks the shortcut letter; the hint is a tooltip and
    // keeps the single "&".
    struct Case
    {
        int tab;
        QString close, reload, except, hint;
    };
    const Case cases[] = {
        // The name is the file's, not the caption less its " *".
        {0, QStringLiteral("Close \"a *\""), QStringLiteral("Reload \"a *\" from disk"),
         QStringLiteral("Close All Files except for \"a *\""), QStringLiteral("Close \"a *\"")},
        {1, QStringLiteral("Close \"b&&c\""), QStringLiteral("Reload \"b&&c\" from disk"),
         QStringLiteral("Close All Files except for \"b&&c\""), QStringLiteral("Close \"b&c\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        // The handler is called with the centre of the tab, as a right click there would do. The
        // menu is hidden again before the texts are read, which also shows that the tab index and
        // the texts outlast the menu.
        Window->Areas().Documents->tsMDITabsContextPopup(Window->Areas().Documents->tsMDITabs->tabRect(c.tab).center());
        EXPECT_TRUE(Window->Areas().Documents->pmTabs->isVisible());
        Window->Areas().Documents->pmTabs->hide();
        EXPECT_EQ(Window->Areas().Documents->TabContextIndex, c.tab);
        EXPECT_EQ(ActionText("acFileTabCloseFile"), c.close);
        EXPECT_EQ(ActionText("acRevertToSaved"), c.reload);
        EXPECT_EQ(ActionText("acCloseAllExcept"), c.except);
        EXPECT_EQ(Window->Action(QStringLiteral("acFileTabCloseFile"))->toolTip(), c.hint);
        // With two tabs open there is another file to close, so the command is on; the case with
        // one tab follows further down.
        EXPECT_TRUE(Window->Action(QStringLiteral("acCloseAllExcept"))->isEnabled());
    }

    // All but "b&c": the modified one asks, No lets it go.
    QStringList asked;
    {
        // The responder answers the modal prompts inside this block and notes their texts, so the
        // number of questions can be checked once it has gone.
        test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            asked << request.Text;
            return mrNo;
        });
        Window->Action(QStringLiteral("acCloseAllExcept"))->trigger();
        // Objects handed to deleteLater live until this event is delivered. Sending it here lets
        // the closed windows go before the tabs are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Two windows were open but just one question came: the file that stays is not asked about,
    // and the other was the modified one.
    EXPECT_EQ(asked.size(), 1);
    ASSERT_EQ(Window->Areas().Documents->tsMDITabs->count(), 1);
    EXPECT_EQ(Window->ActiveFileName, QStringLiteral("/t/b&c.qvr"));
    // The menu is opened once more so that its commands are set for the one tab that is left. With
    // no other file to close, the command must now be off.
    Window->Areas().Documents->tsMDITabsContextPopup(Window->Areas().Documents->tsMDITabs->tabRect(0).center());
    Window->Areas().Documents->pmTabs->hide();
    EXPECT_FALSE(Window->Action(QStringLiteral("acCloseAllExcept"))->isEnabled());

    // Closing the last window leaves the report commands off and the inspector empty.
    Window->Action(QStringLiteral("acFileTabCloseFile"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 0);
    EXPECT_FALSE(Window->Areas().Documents->pnlTabs->isVisible());
    for (const char *name : {"acSave", "acSaveAs", "acClose", "acCloseAll", "acPreview", "acReportQuery",
                             "acReportProperties", "acPageBreakHeader"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Window->Action(QLatin1String(name))->isEnabled());
    }
    EXPECT_EQ(Window->Areas().Inspector->PropertyTree()->TotalCount(), 0);
}

TEST_F(DocumentWindowsTest, TheRestoreButtonHidesTheTabsUntilAWindowIsMaximisedAgain)
{
    ASSERT_NE(OpenBlank(QStringLiteral("/t/a.qvr")), nullptr);
    ASSERT_NE(OpenBlank(QStringLiteral("/t/b.qvr")), nullptr);
    // The window opened last is the active one, so this is the window of b.qvr.
    QMdiSubWindow *second = Window->Areas().Documents->mdiArea->activeSubWindow();
    ASSERT_TRUE(second->isMaximized());

    // Choosing tabs keeps the windows maximised under the tab strip.
    Window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    Window->Areas().Documents->tsMDITabs->setCurrentIndex(1);
    EXPECT_TRUE(Window->Areas().Documents->pnlTabs->isVisible());
    // TabsMode is 2 while the tab strip shows over maximised windows, and 0 once a window has been
    // restored or minimised.
    EXPECT_EQ(Window->Areas().Documents->TabsMode, 2);

    second->showNormal();
    EXPECT_FALSE(Window->Areas().Documents->pnlTabs->isVisible());
    EXPECT_EQ(Window->Areas().Documents->TabsMode, 0);
    // A new window takes over the current state: c.qvr opens unmaximised because b.qvr was
    // restored, and d.qvr opens maximised further down, after c.qvr has been maximised.
    ASSERT_NE(OpenBlank(QStringLiteral("/t/c.qvr")), nullptr);
    QMdiSubWindow *third = Window->Areas().Documents->mdiArea->activeSubWindow();
    EXPECT_FALSE(third->isMaximized());
    EXPECT_FALSE(Window->Areas().Documents->pnlTabs->isVisible());

    third->showMaximized();
    EXPECT_TRUE(Window->Areas().Documents->pnlTabs->isVisible());
    EXPECT_EQ(Window->Areas().Documents->TabsMode, 2);
    ASSERT_NE(OpenBlank(QStringLiteral("/t/d.qvr")), nullptr);
    QMdiSubWindow *fourth = Window->Areas().Documents->mdiArea->activeSubWindow();
    EXPECT_TRUE(fourth->isMaximized());

    // Minimising drops the tab strip just as restoring does, so both ways out of the maximised
    // state are covered.
    fourth->showMinimized();
    EXPECT_FALSE(Window->Areas().Documents->pnlTabs->isVisible());
    EXPECT_EQ(Window->Areas().Documents->TabsMode, 0);
}

TEST_F(DocumentWindowsTest, AnAttachedReportNamesItsItemsInThePlainFormWithoutBecomingModified)
{
    // Each report holds report-design references in one place only.
    struct TCase
    {
        const char *Name;
        const char *Body;
        const char *Plain;
    };
    // Plain is a substring of the written report. The last two rows include the CDATA marks, which
    // also pins that these expressions are still written as CDATA; the first row looks for the
    // bare expression.
    const TCase cases[] = {
        {"an element's expression",
         "<detail><band height=\"20\"><textField><reportElement key=\"Sum\" x=\"0\" y=\"0\" width=\"300\" "
         "height=\"20\"/><textFieldExpression><![CDATA[$F{Amount} + $V{Total} + $P{Region} + $V{PAGE_NUMBER}]]>"
         "</textFieldExpression></textField></band></detail>",
         "query.Amount + calc.Total + param.Region + calc.PAGE_NUMBER"},
        {"a group's expression",
         "<group name=\"ByRegion\"><groupExpression><![CDATA[$P{Region}]]></groupExpression></group>"
         "<detail><band height=\"20\"/></detail>",
         "<![CDATA[param.Region]]>"},
        {"a variable's expression",
         "<variable name=\"Sum\"><variableExpression><![CDATA[$F{Amount}*2]]></variableExpression></variable>"
         "<detail><band height=\"20\"/></detail>",
         "<![CDATA[query.Amount*2]]>"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TXMLDocument document;
        // The declarations are shared by the three cases. PAGE_NUMBER is used in the first case
        // without being declared, and it must still come out with the "calc." prefix.
        document.SetText(
            QStringLiteral("<jasperReport name=\"Forms\">"
                           "<parameter name=\"Region\"/><field name=\"Amount\"/><variable name=\"Total\"/>") +
            QString::fromUtf8(c.Body) + QStringLiteral("</jasperReport>"));
        document.Activate();
        TQVReport *report = SharedRegistry().OnCreateReportWindow(&document, QStringLiteral("/t/forms.qvr"), nullptr);
        ASSERT_NE(report, nullptr);
        SharedRegistry().OnAttachReportToDesigner(report);
        // The text is taken after the report was attached, so it shows the expressions as they
        // stand once the designer has the report.
        const QString text = WriteReportComponent(report).join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Plain))) << text.toStdString();
        // Finding the plain form is not enough, as one converted expression could stand beside one
        // that was missed. None of the three openings may be left anywhere in the text.
        for (const char *form : {"$F{", "$V{", "$P{"})
            EXPECT_FALSE(text.contains(QLatin1String(form))) << form;
        EXPECT_FALSE(report->IsModified());
        // The cases use the same file name, so the window of one is closed and deleted before the
        // next is opened.
        Window->Areas().Documents->CloseAllDocumentWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DocumentWindowsTest, TheTextOfAnOpenReportIsFoundByItsExactFileName)
{
    TQVReport *open = OpenBlank(QStringLiteral("/t/sub.qvr"));
    ASSERT_NE(open, nullptr);
    // The edit makes the live report differ from a fresh one, so the text found must follow the
    // open report's present state.
    Edit(open);
    const auto &text = SharedRegistry().OpenReportComponentText;
    ASSERT_TRUE(text);
    const std::optional<QString> found = text(QStringLiteral("/t/sub.qvr"));
    ASSERT_TRUE(found.has_value());
    // The text found joins the lines with CRLF, and the comparison has to do the same to match.
    EXPECT_EQ(*found, WriteReportComponent(open).join(QLatin1StringView("\r\n")));
    // A change of case or a trailing blank makes it another file, and the answer is then no value
    // instead of an empty text.
    EXPECT_FALSE(text(QStringLiteral("/t/Sub.qvr")).has_value());
    EXPECT_FALSE(text(QStringLiteral("/t/sub.qvr ")).has_value());
}

TEST_F(DocumentWindowsTest, AnOpenedReportPutsTheStoredExpansionBackOnTheFieldsGroups)
{
    TVirtualVCLDragTree *tree = Window->Areas().Panels->vstAllFields;
    std::vector<PVirtualNode> rows;
    for (PVirtualNode row = tree->GetFirstChild(nullptr); row; row = tree->GetNextSibling(row))
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u);
    // The tree's own handler is kept and called from the replacement, so collapsing works as
    // before while the test notes whether the restoring flag was up at that moment.
    const auto collapsed = tree->OnCollapsed;
    bool recordedWhileRestoring = false;
    tree->OnCollapsed = [&](PVirtualNode node) {
        recordedWhileRestoring |= Window->Areas().Panels->RestoringFieldsExpansion;
        collapsed(node);
    };
    // The second group is opened before its stored state is set to collapsed. Restoring then has a
    // real change to make, and OnCollapsed fires; on a group already closed there would be nothing
    // to observe.
    tree->SetExpanded(rows[1], true);
    SetTreeExpandedState(tree, QStringLiteral("Query Fields"), true);
    SetTreeExpandedState(tree, QStringLiteral("Calculated Fields"), false);

    ASSERT_NE(Open(test::FixturesFolder() + QStringLiteral("/reports/lists.qvr")), nullptr);
    EXPECT_TRUE(tree->Expanded(rows[0]));
    EXPECT_FALSE(tree->Expanded(rows[1]));
    EXPECT_FALSE(tree->Expanded(rows[2])) << "a group without a stored state is collapsed";
    EXPECT_TRUE(recordedWhileRestoring);
    EXPECT_FALSE(Window->Areas().Panels->RestoringFieldsExpansion);
    // The replacement refers to locals of this test, so the tree gets its own handler back before
    // they go out of scope.
    tree->OnCollapsed = collapsed;
}

// A style "Warm" and the labels W, which uses it, and P.
const char *const kStyledReport = R"(<jasperReport name="Warm">
<style name="Warm" fontSize="12"/>
<detail><band height="100">
<staticText><reportElement key="W" style="Warm" x="10" y="10" width="100" height="20"/><text><![CDATA[Welcome]]></text></staticText>
<staticText><reportElement key="P" x="10" y="40" width="100" height="20"/><text><![CDATA[Plain]]></text></staticText>
</band></detail>
</jasperReport>)";

TEST_F(DocumentWindowsTest, AnOpenedChosenOrClosedReportLeavesNoTraceOfTheReportShownBefore)
{
    // The test clicks on real widgets, so the window must be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    TXMLDocument document;
    document.SetText(QString::fromUtf8(kStyledReport));
    document.Activate();
    TQVReport *styled = SharedRegistry().OnCreateReportWindow(&document, QStringLiteral("/t/warm.qvr"), nullptr);
    ASSERT_NE(styled, nullptr);
    SharedRegistry().OnAttachReportToDesigner(styled);
    QStatusBar *status = Window->statusBar();
    // The author clicks W and rests the pointer on P.
    const auto pointAtW = [&] {
        // An ASSERT leaves just the function it stands in, here the lambda. That is why the calls
        // to it are wrapped in ASSERT_NO_FATAL_FAILURE: without it the test would go on after a
        // failed set-up.
        auto *label = dynamic_cast<TReportComponent *>(styled->FindComponent(QStringLiteral("W")));
        auto *plain = dynamic_cast<TReportComponent *>(styled->FindComponent(QStringLiteral("P")));
        ASSERT_TRUE(label && plain);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        // The timer's handler is called directly, which finishes the click without waiting for the
        // double-click interval to pass.
        Window->Areas().Surface->timerDoubleClickTimer();
        const QPoint over = plain->rect().center();
        // The move is built by hand and sent straight to the label, so the result does not depend
        // on where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(over), plain->mapToGlobal(QPointF(over)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plain, &move);
        // Two separate traces are now in place: the status bar has the text of the element under
        // the pointer, and the font box has the style of the selected one. They come from
        // different elements, so clearing one does not hide that the other stayed.
        ASSERT_EQ(status->currentMessage(), QStringLiteral("Plain"));
        ASSERT_EQ(Window->Areas().Panels->cbReportFont->currentText(), QStringLiteral("Warm"));
    };
    const auto expectNoTrace = [&](const char *when) {
        EXPECT_EQ(status->currentMessage(), QString()) << when;
        EXPECT_EQ(Window->Areas().Panels->cbReportFont->currentText(), QString()) << when;
    };
    ASSERT_NO_FATAL_FAILURE(pointAtW());
    TQVReport *blank = OpenBlank(QStringLiteral("/t/blank.qvr"));
    ASSERT_NE(blank, nullptr);
    SharedRegistry().OnAttachReportToDesigner(blank);
    expectNoTrace("another report opened");

    // The styled report was opened first and has tab 0. Going back to it lets pointAtW leave its
    // traces again, so that the next way of leaving starts from the same state.
    Window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    ASSERT_NO_FATAL_FAILURE(pointAtW());
    Window->Areas().Documents->tsMDITabs->setCurrentIndex(1);
    expectNoTrace("the other tab chosen");

    Window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    ASSERT_NO_FATAL_FAILURE(pointAtW());
    // This responder stands until the test ends and answers any question about unsaved changes
    // with No, so that closing cannot wait for a user.
    const test::TScopedResponder no([](const TModalRequest &) -> std::optional<int> { return mrNo; });
    Window->Areas().Documents->CloseAllDocumentWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Window->Areas().Documents->tsMDITabs->count(), 0);
    expectNoTrace("every report closed");
    // The element list must lose both its entries and its shown text; a combo box can show a text
    // that is not in its list.
    EXPECT_EQ(Window->Areas().Inspector->ElementList()->count(), 0);
    EXPECT_EQ(Window->Areas().Inspector->ElementList()->currentText(), QString());
    // With no report left these commands have nothing to act on, and the toolbox and alignment
    // widgets named after them go off too.
    for (const char *name :
         {"acLockUnlock", "acAlignToStage", "acSelectAll", "acCut", "acCopy", "acDeleteObject", "acDuplicate",
          "acBringToFront", "acGroup", "acUngroup", "acZoomIn", "acUndo", "acRedo", "acSave", "acFontBold"})
        EXPECT_FALSE(Window->Action(QLatin1String(name))->isEnabled()) << name;
    for (const char *name : {"lblControls", "palToolbox", "lblAlignToBand", "lblPosition", "lblAlignment"})
        EXPECT_FALSE(Window->findChild<QWidget *>(QLatin1String(name))->isEnabled()) << name;
}

} // namespace

// The unnamed namespace has ended, but its fixture and helpers stay visible down to the end of
// this source file.
TEST_F(DocumentWindowsTest, AnAttachedReportGivesItsBandsTheMenuAndAsksTheWindowAboutPressesAndCursors)
{
    TQVReport *report = Open(test::FixturesFolder() + QStringLiteral("/reports/layout.qvr"));
    ASSERT_NE(report, nullptr);
    // The comparison in the loop would also hold for a menu without entries, so that case is ruled
    // out first.
    ASSERT_FALSE(Window->Areas().Surface->pmBandPopup->actions().isEmpty());
    for (int i = 0; i < report->BandCount(); ++i)
        EXPECT_EQ(report->GetBand(i)->PopupMenu(), Window->Areas().Surface->pmBandPopup) << i;

    // Presses and moves on an element are put to the window first.
    QList<int> phases;
    // The hook notes the phase and leaves the bool as the caller set it. The single move sent
    // below must arrive as phase 1, exactly once.
    Window->Areas().Inspector->AllowElementMouseEvent = [&phases](int phase, bool &) { phases << phase; };
    const QList<TReportComponent *> elements = report->findChildren<TReportComponent *>();
    ASSERT_FALSE(elements.isEmpty());
    TReportComponent *element = elements.constFirst();
    const QPoint inside(2, 2);
    QMouseEvent move(QEvent::MouseMove, inside, element->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(element, &move);
    EXPECT_EQ(phases, QList<int>{1});

    // An empty band under the selection tool shows the designer's band cursor.
    Window->Action(QStringLiteral("acToolSelection"))->setChecked(true);
    TReportBand *band = report->GetStandardBand(sbDetail);
    // The cursor to expect is asked from CheckCursor itself, not written down. It must differ from
    // crArrow, because the band is then reset to crArrow and only a real change by the move can
    // make the last check pass.
    TCursor expected = crArrow;
    Window->Areas().Surface->CheckCursor(band, nullptr, expected);
    ASSERT_NE(expected, crArrow);
    band->SetCursor(crArrow);
    QMouseEvent overBand(QEvent::MouseMove, inside, band->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(band, &overBand);
    EXPECT_EQ(band->Cursor(), expected);
}

TEST_F(DocumentWindowsTest, UndoAndRedoRefreshThePanelsWithoutRecordingAndKeepTheListedElement)
{
    TQVReport *report = Open(test::FixturesFolder() + QStringLiteral("/reports/layout.qvr"));
    ASSERT_NE(report, nullptr);
    const QList<TReportComponent *> elements = report->findChildren<TReportComponent *>();
    // The second element is the one kept in the list, so a refill that fell back to the first
    // entry would be noticed.
    ASSERT_GE(elements.size(), 2);
    QComboBox *list = Window->Areas().Inspector->ElementList();
    struct Seen
    {
        // The report's state at the moment the panels are replayed: whether recording is
        // suspended, and whether the undo depth is above zero. It has to be sampled in the slot,
        // since both are back to rest when PerformUndoRedo returns.
        bool suspended, deeper;
    };
    QList<Seen> seen;
    // The connection ends with this object. It is declared after the list the slot writes to, so
    // it is destroyed before that list.
    QObject observer;
    QObject::connect(Window->Areas().Surface, &TSurfaceEditing::panelsReplayed, &observer, [&seen, report] {
        seen << Seen{report->UndoSuspended(), report->UndoDepth() > 0};
    });
    Window->Areas().Inspector->RefillElementList();
    // Entries are found by their QObject pointer, so the element is converted to that type to
    // match. If it is not found the index becomes -1, and the next assertion stops the test.
    list->setCurrentIndex(list->findData(QVariant::fromValue<QObject *>(elements[1])));
    ASSERT_EQ(list->currentData().value<QObject *>(), elements[1]);
    Edit(report);
    ASSERT_EQ(report->UndoCount(), 1);

    // Undo has to come first, as redo needs its result. The undo and redo counts go from 1 and 0
    // to 0 and 1, then back to 1 and 0.
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo);
        seen.clear();
        Window->Areas().Surface->PerformUndoRedo(undo);
        EXPECT_EQ(report->UndoCount(), undo ? 0 : 1);
        EXPECT_EQ(report->RedoCount(), undo ? 1 : 0);
        // One step replays the panels exactly once. This is asserted because seen[0] is read next.
        ASSERT_EQ(seen.size(), 1);
        EXPECT_TRUE(seen[0].suspended);
        EXPECT_TRUE(seen[0].deeper);
        EXPECT_EQ(list->currentData().value<QObject *>(), elements[1]);
        // Everything held is given back.
        EXPECT_FALSE(report->UndoSuspended());
        EXPECT_EQ(report->UndoDepth(), 0);
        // A count of zero means that each BeginUpdate on the property tree was matched, so the
        // tree repaints normally again.
        EXPECT_EQ(Window->Areas().Inspector->PropertyTree()->UpdateCount(), 0);
    }
}

TEST_F(DocumentWindowsTest, ChoosingATabEmptiesTheReportPanelsAndFillsThemForItsReport)
{
    TQVReport *first = OpenBlank(QStringLiteral("/t/a.qvr"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(OpenBlank(QStringLiteral("/t/b.qvr")), nullptr);
    QList<bool> calls;
    TQVReport *filledFor = nullptr;
    QObject observer;
    QObject::connect(Window->Areas().Documents, &TDocumentWindows::panelsRefreshRequested, &observer,
                     [this, &calls, &filledFor](bool clearOnly) {
                         // The order matters as much as the number: true asks for the panels to be
                         // cleared, and false then asks for them to be filled. The active report
                         // is read during the second call, so it must already be the new one by
                         // then.
                         calls << clearOnly;
                         if (!clearOnly)
                             filledFor = Window->ActiveDocumentReport();
                     });

    Window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    EXPECT_EQ(calls, (QList<bool>{true, false}));
    EXPECT_EQ(filledFor, first);
    // Activating the window whose tab is already chosen leaves the panels alone.
    calls.clear();
    // The call repeats the activation of the window that tab 0 already shows, so the list must
    // stay empty.
    Window->Areas().Documents->ChildActivate(Window->Areas().Documents->DocumentWindow(0));
    EXPECT_TRUE(calls.isEmpty());
}

// However a report is chosen, by its tab or by its window, the designer
// shows that report: nothing of the other report stays selected, the
// inspector holds the report itself, and the commands follow its selection
// and its undo list.
TEST_F(DocumentWindowsTest, ChoosingAReportShowsItInTheInspectorWithTheCommandsOfItsOwnSelection)
{
    // One way of choosing a report. The same checks run for both ways, so the tab path and the
    // window path must end in the same state.
    struct TCase
    {
        const char *Name;
        std::function<void(TfrmQVReportBuilder &window, int tab)> Choose;
    };
    const TCase cases[] = {
        {"its tab",
         [](TfrmQVReportBuilder &window, int tab) { window.Areas().Documents->tsMDITabs->setCurrentIndex(tab); }},
        {"its window, cascaded",
         [](TfrmQVReportBuilder &window, int tab) {
             // The windows are taken out of the maximised state first, so this path chooses a
             // report while they stand side by side.
             window.Areas().Documents->ArrangeDocumentWindows(0);
             window.Areas().Documents->mdiArea->setActiveSubWindow(window.Areas().Documents->DocumentWindow(tab));
         }},
    };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    auto enabled = [this](const char *name) { return Window->Action(QLatin1String(name))->isEnabled(); };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TQVReport *layout = Open(test::FixturesFolder() + QStringLiteral("/reports/layout.qvr"));
        ASSERT_NE(layout, nullptr);
        // The edit gives this report an undo entry while the blank one has none, so acUndo tells
        // which report the commands follow.
        Edit(layout);
        TQVReport *blank = OpenBlank(QStringLiteral("/t/blank.qvr"));
        ASSERT_NE(blank, nullptr);
        SharedRegistry().OnAttachReportToDesigner(blank);
        ASSERT_EQ(Window->Areas().Documents->tsMDITabs->currentIndex(), 1);

        c.Choose(*Window, 0);
        EXPECT_EQ(Window->Areas().Documents->tsMDITabs->currentIndex(), 0);
        EXPECT_EQ(Window->ActiveFileName, layout->FileName());
        // After a switch the inspector holds the report itself, not an element that was selected
        // in it earlier.
        EXPECT_EQ(HeldPropertyComponent(), layout);
        EXPECT_TRUE(enabled("acUndo"));
        // Two elements of the detail band, as the author picks them.
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (const char *name : {"Customer", "AmountBox"}) {
            auto *element = dynamic_cast<TReportComponent *>(layout->FindComponent(QLatin1String(name)));
            ASSERT_NE(element, nullptr) << name;
            QTest::mouseClick(element, Qt::LeftButton, modifiers, element->rect().center());
            // The first click goes without a key and selects the element alone; the second has
            // Shift and adds to it. The sizing handle then counts two children, and two is also
            // what makes acGroup available.
            modifiers = Qt::ShiftModifier;
        }
        Window->Areas().Surface->timerDoubleClickTimer();
        ASSERT_EQ(Window->Areas().Surface->shReport->GetChildCount(), 2);
        for (const char *name : {"acGroup", "acElementProperties", "acCut", "acCopy", "acDeleteObject"})
            EXPECT_TRUE(enabled(name)) << name;

        c.Choose(*Window, 1);
        EXPECT_EQ(Window->Areas().Documents->tsMDITabs->currentIndex(), 1);
        EXPECT_EQ(Window->ActiveFileName, QStringLiteral("/t/blank.qvr"));
        // The two elements chosen in the other report must have been dropped from the handle, or
        // the commands below would still act on them.
        EXPECT_EQ(Window->Areas().Surface->shReport->GetChildCount(), 0);
        EXPECT_EQ(HeldPropertyComponent(), blank);
        EXPECT_GT(Window->Areas().Inspector->PropertyTree()->TotalCount(), 0);
        EXPECT_TRUE(Window->Areas().Surface->CurrentBand.isNull());
        for (const char *name :
             {"acGroup", "acUngroup", "acElementProperties", "acCut", "acCopy", "acDeleteObject", "acUndo"})
            EXPECT_FALSE(enabled(name)) << name;
        EXPECT_TRUE(enabled("acSave"));

        // Going back brings the undo list with it but not the selection: acUndo is on again, while
        // acGroup stays off.
        c.Choose(*Window, 0);
        EXPECT_EQ(HeldPropertyComponent(), layout);
        EXPECT_EQ(Window->Areas().Surface->shReport->GetChildCount(), 0);
        EXPECT_TRUE(enabled("acUndo"));
        EXPECT_FALSE(enabled("acGroup"));

        // The first report is modified, so closing may ask about it; No closes it without saving.
        // The second pass then starts from no open windows.
        const test::TScopedResponder no([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window->Areas().Documents->CloseAllDocumentWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Window->Areas().Documents->tsMDITabs->count(), 0);
    }
}

// The report commands follow a report as it is attached and as its window is
// chosen, before its tab shows it; the last close switches them off.
TEST_F(DocumentWindowsTest, TheReportCommandsFollowTheChosenReportAndGoOffWithTheLastWindow)
{
    struct TCall
    {
        bool Clear;
        TQVReport *Report;
        int Tab; // the tab chosen at the time
        // The defaulted comparison is what lets whole lists of calls be compared at once, so order
        // and number are checked along with the values.
        bool operator==(const TCall &) const = default;
    };
    QList<TCall> calls;
    QObject::connect(Window->Areas().Documents, &TDocumentWindows::designedReportChanged, Window.get(),
                     [this, &calls](TQVReport *report, bool noneLeft) {
                         calls << TCall{noneLeft, report, Window->Areas().Documents->tsMDITabs->currentIndex()};
                     });
    TQVReport *first = OpenBlank(QStringLiteral("/t/a.qvr"));
    ASSERT_NE(first, nullptr);
    SharedRegistry().OnAttachReportToDesigner(first);
    TQVReport *second = OpenBlank(QStringLiteral("/t/b.qvr"));
    ASSERT_NE(second, nullptr);
    SharedRegistry().OnAttachReportToDesigner(second);
    // One call for each report over creating and attaching together, with its own tab already
    // chosen.
    EXPECT_EQ(calls, (QList<TCall>{{false, first, 0}, {false, second, 1}}));

    calls.clear();
    Window->Areas().Documents->mdiArea->setActiveSubWindow(Window->Areas().Documents->DocumentWindow(0));
    // The recorded tab is still 1 although the first report is announced: the signal comes before
    // the tab bar moves, and the next line finds it at 0.
    EXPECT_EQ(calls, (QList<TCall>{{false, first, 1}}));
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->currentIndex(), 0);
    // The window whose tab is chosen already changes nothing.
    calls.clear();
    Window->Areas().Documents->ChildActivate(Window->Areas().Documents->DocumentWindow(0));
    EXPECT_TRUE(calls.isEmpty());

    Window->Areas().Documents->CloseAllDocumentWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing two windows gives one call, not two. There is no report to name, and -1 is the tab
    // bar's index when it has no tabs.
    EXPECT_EQ(calls, (QList<TCall>{{true, nullptr, -1}}));
}

// A tab change paints once, at its end, and a step that fails leaves the
// window painting and the tabs working.
TEST_F(DocumentWindowsTest, ATabChangeHoldsThePaintingUntilItEndsAlsoWhenAStepFails)
{
    TQVReport *first = OpenBlank(QStringLiteral("/t/a.qvr"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(OpenBlank(QStringLiteral("/t/b.qvr")), nullptr);
    ASSERT_EQ(Window->Areas().Documents->tsMDITabs->currentIndex(), 1);
    QList<bool> painting;
    bool fail = true;
    QObject observer;
    QObject::connect(Window->Areas().Documents, &TDocumentWindows::panelsRefreshRequested, &observer,
                     [this, &painting, &fail](bool) {
                         // The state is noted before the throw, so a failing step leaves its entry
                         // as well.
                         painting << Window->updatesEnabled();
                         if (fail)
                             throw Exception(QStringLiteral("panel failed"));
                     });

    // The window's activation, which the switch sets off, reports its own
    // failing step as the application's; the switch then fails on its step.
    QStringList shown;
    {
        test::TScopedResponder responder([&shown](const TModalRequest &request) -> std::optional<int> {
            shown << request.Text;
            return mrOk;
        });
        // The handler is called directly, not through the tab bar, so that its exception arrives
        // here and can be checked.
        EXPECT_ANY_THROW(Window->Areas().Documents->tsMDITabsChange(0));
    }
    // Two entries, one from the activation and one from the switch's own step, both made while
    // painting was held back.
    EXPECT_EQ(painting, (QList<bool>{false, false}));
    // Just one of the two failures is shown as a message; the other is the exception caught above.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("panel failed"))) << qPrintable(shown[0]);
    // Both the painting and the guard must be released on the way out of the failed switch. With
    // either left set, the window would stay frozen or the next tab change would be ignored.
    EXPECT_TRUE(Window->updatesEnabled());
    EXPECT_FALSE(Window->Areas().Documents->TabChangeGuard);

    fail = false;
    painting.clear();
    // The same switch now runs through the tab bar. The two entries are the clearing and the
    // filling of the panels, again with painting held until the end.
    Window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    EXPECT_EQ(painting, (QList<bool>{false, false}));
    EXPECT_TRUE(Window->updatesEnabled());
    EXPECT_EQ(Window->ActiveDocumentReport(), first);
    EXPECT_EQ(HeldPropertyComponent(), first);
}
