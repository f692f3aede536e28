// The designer driven as a user drives it: the program's own start function,
// keys and clicks, and the modal seam typing into its dialogs; three starts
// on one store, judged from the files they leave.

#include "CorbentCompound.h"
#include "DazurButton.h"
#include "DesignerTest.h"
#include "FormAddEditToolbar.h"
#include "FormCommandEditor.h"
#include "FormFunctionEditor.h"
#include "FormMain.h"
#include "FormNew.h"
#include "FormPreferences.h"
#include "FormTagEditor.h"
#include "FormWizardTemplate.h"
#include "Handles.h"
#include "ProgramRunTest.h"
#include "QvTestMain.h"
#include "ReportEditingTest.h"
#include "Ruler.h"
#include "SubreportTestSupport.h"
#include "SurfaceInput.h"
#include "u_AlignmentCommands.h"
#include "u_Application.h"
#include "u_ColorCombo.h"
#include "u_CommandCustomizing.h"
#include "u_DTDParser.h"
#include "u_MeasurementUnit.h"
#include "u_Paths.h"
#include "u_ProgramStart.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportPanels.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_ReportWriter.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_TagDataProvider.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <utility>

using namespace qv;
using namespace qv::test;

namespace {

// A file that can't be opened gives the same empty array as an empty file, so two missing files
// would compare equal. The blank report's first save is therefore asserted non-empty before it is
// compared.
QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The report text of a file, deciphered.
QString ReportText(const QString &fileName)
{
    // The document is local to the call, so a file read here can't disturb a report that another
    // document is holding.
    TXMLDocument document;
    LoadReportDocument(document, fileName, false);
    return document.Text();
}

} // namespace

using RoadTest = TProgramRunTest;

// The three starts depend on each other's files: the first run writes first.qvr, the second opens
// and saves it again, and the third works on the fixture. Reordering them would leave the second
// without its file.
TEST_F(RoadTest, ABlankReportAndACopyOfAFixtureSurviveThreeStarts)
{
    const QString first = Folder + QStringLiteral("/first.qvr");
    const QString copy = Folder + QStringLiteral("/copy.qvr");
    const QString fixture = test::FixturesFolder() + QStringLiteral("/reports/elements.qvr");

    // A blank report from the gallery, saved under a name, closed.
    TRun blank;
    // The gallery answers by its own buttons: the radio button has to be chosen before OK, because
    // OK closes the dialog with whatever is chosen then.
    blank.Gallery = [](TfrmNew &gallery) {
        gallery.show();
        Click(gallery.rbBlankReport);
        Click(gallery.btnOK);
    };
    // The name is given without an extension, while the checks read first.qvr, so the run also
    // shows that saving adds ".qvr" to a bare name.
    blank.Files = {Folder + QStringLiteral("/first")};
    // A label inserted on the Detail band goes into the file.
    blank.Steps = {[](TfrmQVReportBuilder &) {
                       // The press makes Detail the current band, and the insert command in the
                       // next step puts its label there. The position of <staticText in the saved
                       // text is checked for just this.
                       QTest::mouseClick(ActiveReport()->GetStandardBand(sbDetail), Qt::LeftButton, Qt::NoModifier,
                                         QPoint(100, 20));
                   },
                   [](TfrmQVReportBuilder &w) {
                       ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miInsert")),
                                     w.Action(QStringLiteral("acInsertLabel")));
                   },
                   [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); },
                   [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_W, Qt::ControlModifier); }, Exit};
    // No file is passed, so the program asks with the gallery first. A start that is given a file,
    // as in the second run, shows no dialog at all.
    EXPECT_EQ(Start({}, blank), 0);
    // The inserted label opened its text editor, which was confirmed as it stood.
    EXPECT_EQ(blank.Shown,
              (QStringList{QStringLiteral("[gallery]"), QStringLiteral("Edit Label Text"), QStringLiteral("[file]")}));
    // The closed file went first into the recent files.
    {
        // The block ends the registry reader's life before the next start works on the same store.
        TRegistry registry(HKEY_CURRENT_USER);
        ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\RecentFiles")));
        EXPECT_EQ(registry.ReadString(QStringLiteral("Recent00")), first);
    }
    const QByteArray firstSave = FileBytes(first);
    const QString firstText = ReportText(first);
    ASSERT_FALSE(firstSave.isEmpty());
    // The search for the label starts at <detail>, so a static text in an earlier band can't be
    // taken for it. A missing <detail> gives -1, and the assertion on it ends the test before the
    // label's place is judged. A missing closing tag also gives -1 and fails the upper bound.
    const qsizetype detail = firstText.indexOf(QStringLiteral("<detail>"));
    const qsizetype label = firstText.indexOf(QStringLiteral("<staticText"), detail);
    ASSERT_GE(detail, 0);
    EXPECT_GT(label, detail);
    EXPECT_LT(label, firstText.indexOf(QStringLiteral("</detail>")));
    EXPECT_TRUE(firstText.contains(QStringLiteral("New Label")));

    // Started with that file: saved again as it is.
    TRun again;
    // Nothing is edited before the save, so any difference in the file comes from reading and
    // writing alone.
    again.Steps = {[](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); }, Exit};
    EXPECT_EQ(Start({first}, again), 0);
    EXPECT_TRUE(again.Shown.isEmpty()) << again.Shown.join(QLatin1Char('|')).toStdString();
    // The text is compared before the bytes because it shows what changed in the report. Equal
    // bytes ask for more: the same text must also be enciphered to the same file twice.
    EXPECT_EQ(ReportText(first), firstText);
    EXPECT_EQ(FileBytes(first), firstSave);

    // A fixture opened through "More...", saved as a copy, closed, reopened
    // from the recent files and saved again.
    TRun fixtureRun;
    fixtureRun.Gallery = [](TfrmNew &gallery) {
        gallery.show();
        Click(gallery.rbExisting);
        // The click goes to the viewport, since that is the widget of an item view that receives
        // mouse events, and visualItemRect is in the viewport's coordinates. Row 0 is the
        // "More..." entry, which leads to the file dialog.
        QTest::mouseClick(gallery.lbRecentFiles->viewport(), Qt::LeftButton, Qt::NoModifier,
                          gallery.lbRecentFiles->visualItemRect(gallery.lbRecentFiles->item(0)).center());
        Click(gallery.btnOK);
    };
    // The names are handed out in the order the file dialogs appear: the fixture for "More...",
    // then the copy for Ctrl+Shift+S. Reopening from the recent files and the last Ctrl+S ask for
    // no name, hence two "[file]" entries in Shown and not more.
    fixtureRun.Files = {fixture, copy};
    QByteArray copySave;
    fixtureRun.Steps = {[](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                        [&copySave, copy](TfrmQVReportBuilder &w) {
                            // The bytes are taken after the first save and before the file is
                            // closed and saved again, so they can later prove that the second save
                            // changed nothing. The variable is captured by reference because the
                            // step runs inside Start, long after this list is built.
                            copySave = FileBytes(copy);
                            Keys(w, Qt::Key_W, Qt::ControlModifier);
                        },
                        [](TfrmQVReportBuilder &w) {
                            // The menu lists the files as it opens.
                            w.Areas().Files->groupRecentFiles->popup(QPoint(0, 0));
                            // The file just closed stands first in the list, as the first run
                            // showed in the registry, so entry 0 is the copy. value(0) yields null
                            // on an empty list where indexing would go out of range.
                            ClickMenuItem(w.Areas().Files->groupRecentFiles,
                                          w.Areas().Files->groupRecentFiles->actions().value(0));
                        },
                        [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); }, Exit};
    EXPECT_EQ(Start({}, fixtureRun), 0);
    EXPECT_EQ(fixtureRun.Shown,
              (QStringList{QStringLiteral("[gallery]"), QStringLiteral("[file]"), QStringLiteral("[file]")}));

    // From the files alone, read with the schema the program's close let go:
    // the blank report has the standard bands.
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    // The schema and the property mappings are loaded again before a report is opened outside the
    // program. The other tests that open their saved file do the same after Start has returned.
    LoadComponentPropertyMappings();
    TXMLDocument document;
    // The document is declared before the reports read with it. Locals are destroyed in reverse
    // order, so no report here outlives it.
    const std::unique_ptr<TQVReport> blankReport(OpenReportFile(document, first, nullptr, nullptr));
    EXPECT_EQ(blankReport->BandCount(), 8);
    EXPECT_EQ(blankReport->GroupCount(), 0);
    EXPECT_EQ(blankReport->GetStandardBand(sbTitle)->BandHeight(), 50);
    // The page numbers checked next belong together: 595 wide less 36 on both sides leaves the
    // column 523. They are matched as one string, so the order of the attributes and the single
    // spaces between them count too.
    EXPECT_EQ(blankReport->GetStandardBand(sbDetail)->BandHeight(), 50);
    // Its column fills the page between the margins.
    EXPECT_TRUE(firstText.contains(QStringLiteral("pageWidth=\"595\" pageHeight=\"842\" columnWidth=\"523\" "
                                                  "leftMargin=\"36\" rightMargin=\"36\"")));

    // The copy is what the model makes of the fixture, and saves the same
    // twice.
    const std::unique_ptr<TQVReport> model(OpenReportFile(document, fixture, nullptr, nullptr));
    // The model's copy is made by opening and saving with no window involved. If the two texts
    // agree, the designer's opening, Save As, closing and reopening have neither added nor lost
    // anything.
    const QString modelCopy = Folder + QStringLiteral("/model.qvr");
    SaveReportFile(model.get(), modelCopy);
    EXPECT_EQ(ReportText(copy), ReportText(modelCopy));
    EXPECT_EQ(FileBytes(copy), copySave);
    // The elements are also counted over all bands, and the count must be above zero. Otherwise a
    // reader that dropped the elements of both files would pass with 0 equal to 0.
    int elements = 0;
    for (int band = 0; band < model->BandCount(); ++band)
        elements += int(model->GetBand(band)->Elements().size());
    EXPECT_GT(elements, 0);
    const std::unique_ptr<TQVReport> copied(OpenReportFile(document, copy, nullptr, nullptr));
    int copiedElements = 0;
    for (int band = 0; band < copied->BandCount(); ++band)
        copiedElements += int(copied->GetBand(band)->Elements().size());
    EXPECT_EQ(copiedElements, elements);
}

// Both edits are made with the mouse and keyboard in one run and judged from the reopened file: a
// moved label must have its new place, and a deleted field must be gone while the other eight
// elements stay.
TEST_F(RoadTest, ALabelDraggedAndAnElementDeletedAreWhatTheSavedFileHolds)
{
    const QString file = Folder + QStringLiteral("/edited.qvr");
    ASSERT_NO_FATAL_FAILURE(CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/elements.qvr"), file));
    // Points are what the drag is judged by, not the grid.
    SetSetting(siSnapToGrid, false);
    // The lookup is repeated at each use because the active report exists only while Start runs.
    // The cast gives null both for a missing name and for a component that is no report element.
    const auto element = [](const char *name) {
        return dynamic_cast<TReportComponent *>(ActiveReport()->FindComponent(QLatin1String(name)));
    };

    TRun run;
    run.Steps = {[&element](TfrmQVReportBuilder &) {
                     // A failed ASSERT inside a step leaves that step's function, not the test.
                     // The remaining steps, the save and the exit among them, are separate
                     // functions, so each one has to check what it uses.
                     ASSERT_NE(element("Label1"), nullptr);
                     // Label1 starts at x 10 in the fixture, so 30 to the right gives 40, and y
                     // stays 5: the "40,5" expected below. 40 is no multiple of the 7.2 grid that
                     // is in force with snapping on, so a snapped drag would show.
                     test::DragWidget(element("Label1"), {30, 0});
                 },
                 [&element](TfrmQVReportBuilder &w) {
                     ASSERT_NE(element("Field1"), nullptr);
                     QTest::mouseClick(element("Field1"), Qt::LeftButton);
                     // The key is sent straight to shReport, which holds the selection that the
                     // click on Field1 has just made. Without that click the key would act on
                     // whatever the drag left selected.
                     QTest::keyClick(w.Areas().Surface->shReport, Qt::Key_Delete);
                 },
                 [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); }, Exit};
    EXPECT_EQ(Start({file}, run), 0);
    // An empty list shows that neither the deletion nor the save over the open file asked
    // anything. The list is printed on failure to tell which dialog came up.
    EXPECT_TRUE(run.Shown.isEmpty()) << run.Shown.join(QLatin1Char('|')).toStdString();

    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    TXMLDocument document;
    const std::unique_ptr<TQVReport> saved(OpenReportFile(document, file, nullptr, nullptr));
    // Names are collected over all bands and sorted, so the check is about which elements exist,
    // not about their order in the file.
    QStringList names;
    QString labelPlace;
    for (int band = 0; band < saved->BandCount(); ++band)
        for (TReportComponent *each : saved->GetBand(band)->Elements()) {
            names << each->Name();
            if (each->Name() == QLatin1String("Label1"))
                labelPlace = FindElementAttribute(QStringLiteral("x"), each->Element())->Value + QLatin1Char(',') +
                             FindElementAttribute(QStringLiteral("y"), each->Element())->Value;
        }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Box1"), QStringLiteral("Break1"), QStringLiteral("Chart1"),
                                  QStringLiteral("Image1"), QStringLiteral("Label1"), QStringLiteral("Line1"),
                                  QStringLiteral("Oval1"), QStringLiteral("Sub1")}));
    EXPECT_EQ(labelPlace, QStringLiteral("40,5"));
}

// One typed value must reach both selected elements and survive an undo and a redo. The file is
// compared as a whole with one where the same attribute was set by hand, so a side effect on any
// other element or attribute would show as well.
TEST_F(RoadTest, ASizeTypedForTwoElementsIsWhatTheSavedFileHolds)
{
    const QString file = Folder + QStringLiteral("/sized.qvr");
    const QString fixture = test::FixturesFolder() + QStringLiteral("/reports/elements.qvr");
    ASSERT_NO_FATAL_FAILURE(CopyAsReportFile(fixture, file));
    const auto element = [](const char *name) {
        return dynamic_cast<TReportComponent *>(ActiveReport()->FindComponent(QLatin1String(name)));
    };

    TRun run;
    run.Steps = {
        [&element](TfrmQVReportBuilder &) {
            ASSERT_NE(element("Label1"), nullptr);
            ASSERT_NE(element("Field1"), nullptr);
            // A plain click starts a new selection and the Shift click in the next step adds to
            // it. The count of 2 is asserted before typing, since with one element selected the
            // size would reach that one alone.
            QTest::mouseClick(element("Field1"), Qt::LeftButton);
        },
        [&element](TfrmQVReportBuilder &) { QTest::mouseClick(element("Label1"), Qt::LeftButton, Qt::ShiftModifier); },
        [](TfrmQVReportBuilder &w) {
            ASSERT_EQ(w.Areas().Surface->shReport->GetChildCount(), 2);
            // The value is typed once in the property row named "size", and the row passes it on
            // to all that is selected. Typing it for each element would not test the shared edit.
            test::TypeInPropertyRow(w, QStringLiteral("size"), QStringLiteral("12"));
        },
        [](TfrmQVReportBuilder &w) { w.Areas().Surface->PerformUndoRedo(true); },
        [](TfrmQVReportBuilder &w) { w.Areas().Surface->PerformUndoRedo(false); },
        [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); },
        Exit};
    EXPECT_EQ(Start({file}, run), 0);
    EXPECT_TRUE(run.Shown.isEmpty()) << run.Shown.join(QLatin1Char('|')).toStdString();

    // The model's own save of the fixture with size 12 on both elements.
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    TXMLDocument document;
    const std::unique_ptr<TQVReport> model(OpenReportFile(document, fixture, nullptr, nullptr));
    for (const char *name : {"Label1", "Field1"}) {
        auto *each = dynamic_cast<TReportComponent *>(model->FindComponent(QLatin1String(name)));
        ASSERT_NE(each, nullptr);
        // The finder returns a pointer to const, but the attribute belongs to the model made just
        // above, which is not const itself. Writing Value directly goes round the property row and
        // the undo journal, so the expected file doesn't depend on the code under test.
        auto *size = const_cast<TXMLAttribute *>(
            test::TReportEditingTest::FindAttributeIn(QStringLiteral("size"), each->Element()));
        ASSERT_NE(size, nullptr);
        size->Value = QStringLiteral("12");
    }
    const QString modelCopy = Folder + QStringLiteral("/model.qvr");
    SaveReportFile(model.get(), modelCopy);
    // The strings are turned into std::string so that a failure prints readable text. The saved
    // file holds the redone state: had the redo done nothing, the old sizes would stand in it and
    // the texts would differ.
    EXPECT_EQ(ReportText(file).toStdString(), ReportText(modelCopy).toStdString());
}

// Four commands work on the same selection one after another: align, group, and Bold twice. The
// test checks their results in the file and also that each left one entry in the undo list.
TEST_F(RoadTest, ABandsElementsAlignedGroupedAndMadeBoldAreWhatTheSavedFileHolds)
{
    const QString file = Folder + QStringLiteral("/arranged.qvr");
    ASSERT_NO_FATAL_FAILURE(CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/elements.qvr"), file));
    QStringList undoGroups;
    // The bold state of the two text elements.
    const auto boldness = [](const TQVReport &report) {
        QStringList values;
        for (const char *name : {"Label1", "Field1"}) {
            const auto *element = dynamic_cast<TReportComponent *>(report.FindComponent(QLatin1String(name)));
            const TXMLAttribute *bold =
                element ? test::TReportEditingTest::FindAttributeIn(QStringLiteral("isBold"), element->Element())
                        : nullptr;
            values << QLatin1String(name) + QLatin1Char('=') + (bold ? bold->Value : QStringLiteral("none"));
        }
        return values.join(QLatin1Char(' ')).toStdString();
    };
    std::string firstBold;

    TRun run;
    run.Steps = {// A press on a free spot of the Detail band makes it the current band.
                 [](TfrmQVReportBuilder &) {
                     QTest::mouseClick(ActiveReport()->GetStandardBand(sbDetail), Qt::LeftButton, Qt::NoModifier,
                                       QPoint(450, 60));
                 },
                 [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_A, Qt::ControlModifier); },
                 [](TfrmQVReportBuilder &w) {
                     // The nine are all the elements of the fixture's Detail band. The commands
                     // that follow work on the selection, so a smaller one would weaken every
                     // later check.
                     ASSERT_EQ(w.Areas().Surface->shReport->GetChildCount(), 9);
                     // The Modify menu's own Alignment item (the selection's
                     // context menu opens the same submenu from another).
                     QMenu *modify = w.menuBar()->findChild<QMenu *>(QStringLiteral("miModify"));
                     ASSERT_NE(modify, nullptr);
                     const QList<QAction *> items = modify->actions();
                     // The item is found by the submenu it opens, not by its caption. The action
                     // list is kept in a local, so both iterators and the end that the result is
                     // compared with come from the same list.
                     const auto alignment = std::find_if(items.begin(), items.end(), [&w](const QAction *item) {
                         return item->menu() == w.Areas().Alignment->groupAlignment;
                     });
                     ASSERT_NE(alignment, items.end());
                     ClickMenuItem(modify, *alignment);
                 },
                 [](TfrmQVReportBuilder &w) {
                     // A submenu opens a moment after its item is pressed.
                     ASSERT_TRUE(QTest::qWaitFor([&w] { return w.Areas().Alignment->groupAlignment->isVisible(); }));
                     // miAlignment0 aligns left edges: the saved file has every x at 10, the place
                     // of Label1, and 10 is where Label1 stood before.
                     ClickMenuItem(w.Areas().Alignment->groupAlignment,
                                   w.Areas().Alignment->groupAlignment->findChild<QAction *>(
                                       QStringLiteral("miAlignment0"), Qt::FindDirectChildrenOnly));
                 },
                 [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_G, Qt::ControlModifier); },
                 // Label1, the first selected, is bold already: the first
                 // Bold clears it on both, the second sets it on both.
                 [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_B, Qt::ControlModifier); },
                 [&firstBold, &boldness](TfrmQVReportBuilder &w) {
                     // The state after the first Bold has to be read before the second press
                     // overwrites it. It is the one moment when both elements show false.
                     firstBold = boldness(*ActiveReport());
                     Keys(w, Qt::Key_B, Qt::ControlModifier);
                 },
                 [&undoGroups](TfrmQVReportBuilder &w) {
                     // The list runs from newest to oldest, so the expected text names the
                     // commands backwards: two formatting changes, Group, then Apply Alignment. It
                     // also shows that aligning nine elements makes one entry, not nine.
                     for (const QString &group : ActiveReport()->UndoList())
                         undoGroups << UndoGroupMessage(group);
                     Keys(w, Qt::Key_S, Qt::ControlModifier);
                 },
                 Exit};
    EXPECT_EQ(Start({file}, run), 0);
    EXPECT_TRUE(run.Shown.isEmpty()) << run.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(undoGroups.join(QLatin1Char('|')).toStdString(),
              "Change Formatting|Change Formatting|Group|Apply Alignment");
    EXPECT_EQ(firstBold, "Label1=false Field1=false");

    // All nine elements stand at the first selected one's left edge, inside
    // one group, and both text elements are bold.
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    TXMLDocument document;
    const std::unique_ptr<TQVReport> saved(OpenReportFile(document, file, nullptr, nullptr));
    // Each entry pairs a name with its x, so an element that stayed behind is named in the
    // failure. Sorting takes the stacking order out of the comparison.
    QStringList places;
    for (TReportComponent *each : saved->GetStandardBand(sbDetail)->Elements())
        places << each->Name() + QLatin1Char('=') + FindElementAttribute(QStringLiteral("x"), each->Element())->Value;
    places.sort();
    EXPECT_EQ(places.join(QLatin1Char(' ')).toStdString(),
              "Box1=10 Break1=10 Chart1=10 Field1=10 Image1=10 Label1=10 Line1=10 Oval1=10 Sub1=10");
    EXPECT_EQ(boldness(*saved), "Label1=true Field1=true");
    const QString text = ReportText(file);
    // One opening tag, with all nine keys between it and the closing tag, means one group holding
    // everything. The quotes around the key keep "Sub1" from matching a longer name that starts
    // the same way.
    EXPECT_EQ(text.count(QStringLiteral("<elementGroup>")), 1);
    const qsizetype groupStart = text.indexOf(QStringLiteral("<elementGroup>"));
    const qsizetype groupEnd = text.indexOf(QStringLiteral("</elementGroup>"));
    for (const char *key : {"Label1", "Field1", "Image1", "Box1", "Line1", "Oval1", "Sub1", "Chart1", "Break1"}) {
        const qsizetype at = text.indexOf(QStringLiteral("key=\"%1\"").arg(QLatin1String(key)));
        EXPECT_GT(at, groupStart) << key;
        EXPECT_LT(at, groupEnd) << key;
    }
}

// The first start changes two preferences through the dialog and the second must find them again.
// Both are read in two ways: from the settings and from what the open report does with them.
TEST_F(RoadTest, UnitsAndSnappingChosenInThePreferencesHoldInTheNextStart)
{
    const QString file = Folder + QStringLiteral("/units.qvr");
    ASSERT_NO_FATAL_FAILURE(CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/elements.qvr"), file));
    // The dialog's box is clicked, which toggles it. Snapping therefore has to be on at the start,
    // or the click would turn it on and the later checks would fail for the wrong reason.
    ASSERT_TRUE(GetSetting(siSnapToGrid).toBool());
    // Rulers in pixels per unit and the handle's grid, as the open report shows them.
    const auto surface = [](TfrmQVReportBuilder &w) {
        return std::pair{ActiveReport()->HorizontalRuler()->UnitSize(), w.Areas().Surface->shReport->GridX()};
    };
    std::pair<double, double> before, after, next;

    TRun first;
    // Any dialog other than the preferences is cancelled, and its title would then turn up in
    // Shown. The form's own result is returned, so the program sees what the click on OK set.
    first.Answer = [](const TModalRequest &request) {
        auto *form = dynamic_cast<TfrmPreferences *>(request.Dialog);
        if (!form)
            return int(mrCancel);
        form->show();
        // The combo box lists its units in the order of the enumeration, so the enumerator serves
        // as the row index.
        form->cbMeasurementUnits->setCurrentIndex(muMetric);
        Click(form->cbSnapToGrid);
        Click(form->btnOK);
        return form->result();
    };
    first.Steps = {[&](TfrmQVReportBuilder &w) {
                       // The values before the change are read in the same step, ahead of the
                       // click that opens the dialog. The new ones are read one step later, when
                       // the dialog has been answered.
                       before = surface(w);
                       ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miEdit")),
                                     w.Action(QStringLiteral("acPreferences")));
                   },
                   [&](TfrmQVReportBuilder &w) { after = surface(w); }, Exit};
    EXPECT_EQ(Start({file}, first), 0);
    EXPECT_EQ(first.Shown, QStringList{QStringLiteral("Preferences")});
    EXPECT_DOUBLE_EQ(before.first, 72.0);
    // With inches the grid is a tenth of the ruler's unit, 72 / 10 = 7.2. After the change it is
    // 1.0, not the 2.8 that a tenth of 28 would give, so the two choices can be told apart: 28
    // shows the unit and 1.0 shows snapping switched off.
    EXPECT_DOUBLE_EQ(before.second, 7.2);
    // The open report follows at once.
    EXPECT_DOUBLE_EQ(after.first, 28.0);
    EXPECT_DOUBLE_EQ(after.second, 1.0);

    // Only the store carries the choices over.
    GlobalMeasurementUnit = muInches;
    // Both values in memory are set to the opposite of what was chosen. If the second start didn't
    // read the store, it would show 72.0 and 7.2 again.
    SetSetting(siSnapToGrid, true);
    TRun second;
    second.Steps = {[&](TfrmQVReportBuilder &w) { next = surface(w); }, Exit};
    EXPECT_EQ(Start({file}, second), 0);
    EXPECT_TRUE(second.Shown.isEmpty()) << second.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(GlobalMeasurementUnit, muMetric);
    EXPECT_FALSE(GetSetting(siSnapToGrid).toBool());
    EXPECT_DOUBLE_EQ(next.first, 28.0);
    EXPECT_DOUBLE_EQ(next.second, 1.0);
    // The unit is a global that outlives the test, so it is put back to inches for the tests that
    // follow in the same process. The checks above are all EXPECTs, so this line is reached even
    // when one of them fails.
    GlobalMeasurementUnit = muInches;
}

// The wizard runs from choosing a file to filling in its parameters. The test then asks three
// things of the result: it can be undone and redone as one step, it is saved, and the file is
// named by a path relative to the master.
TEST_F(RoadTest, TheSubreportWizardBindsAFileAndItsParametersThatSaveAndUndo)
{
    // The master's subreport names no file yet; the subreport lies in a
    // folder below the master's.
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    const QString master = folder + QStringLiteral("/master.qvr");
    const QString orders = folder + QStringLiteral("/sub/orders.qvr");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    ASSERT_NO_FATAL_FAILURE(
        CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/subreport-master.xml"), master));
    // This fixture is copied byte for byte, while the master goes through CopyAsReportFile. The
    // wizard has to read it too: its two parameters are where the rows of the second page come
    // from.
    ASSERT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/reports/subreport-orders.xml"), orders));
    ASSERT_TRUE(QDir().mkpath(test::HomeFolder() + QStringLiteral("/Wizards")));
    // The fixture wizard stands in for the shipped one.
    QFile::remove(test::HomeFolder() + QStringLiteral("/Wizards/SubReports.crw"));
    ASSERT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/wizards/SubReports.crw"),
                            test::HomeFolder() + QStringLiteral("/Wizards/SubReports.crw")));
    const auto subreport = [] {
        return dynamic_cast<TReportSubReport *>(ActiveReport()->FindComponent(QStringLiteral("Sub1")));
    };
    // The band is written out as XML so that its whole content can be compared as one string,
    // before the wizard, after it, after the undo and after the redo.
    const auto elementXml = [] {
        QStringList lines;
        WriteBandXml(lines, ActiveReport()->GetStandardBand(sbDetail), 0);
        return lines.join(QLatin1Char('\n')).toStdString();
    };

    TRun run;
    run.Files = {orders};
    QString chosen;
    run.Answer = [&chosen](const TModalRequest &request) {
        auto *found = dynamic_cast<TfrmWizardTemplate *>(request.Dialog);
        if (!found)
            return int(mrCancel);
        TfrmWizardTemplate &wizard = *found;
        wizard.show();
        // Browse opens a file dialog while this one is still being answered, and that dialog takes
        // the name in run.Files. So "Subreport file" comes before "[file]" in Shown, and the text
        // field can be read in the next line.
        Click(qobject_cast<QAbstractButton *>(wizard.FindWizardControl(QStringLiteral("BROWSE"))));
        chosen = qobject_cast<QLineEdit *>(wizard.FindWizardControl(QStringLiteral("REPORTFILE")))->text();
        QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);
        const QList<QComboBox *> values = wizard.FindWizardControl(QStringLiteral("ROWS"))->findChildren<QComboBox *>();
        EXPECT_EQ(values.size(), 2);
        for (QComboBox *value : values) {
            // Existing text is cleared first, as typed characters would be added to it. The tool
            // tip carries the parameter's name, so the row for Customer gets "param.Customer",
            // which the last check finds again as "Customer=param.Customer".
            value->lineEdit()->clear();
            QTest::keyClicks(value->lineEdit(), QStringLiteral("param.") + value->toolTip());
        }
        QTest::mouseClick(wizard.btnWizardNavOK, Qt::LeftButton);
        return wizard.result();
    };
    std::string before, after;
    run.Steps = {[&subreport, &before, &elementXml](TfrmQVReportBuilder &w) {
                     ASSERT_NE(subreport(), nullptr);
                     before = elementXml();
                     // The click selects the subreport that the command works on. The band's XML
                     // is taken before it, so the comparison covers all that the wizard did.
                     QTest::mouseClick(subreport(), Qt::LeftButton);
                     w.Action(QStringLiteral("acPopupSubReport"))->trigger();
                 },
                 [&before, &after, &elementXml](TfrmQVReportBuilder &w) {
                     const TQVReport *report = ActiveReport();
                     // The file and both parameters make a single entry, so one undo takes the
                     // whole wizard back. The count is asserted because constFirst needs a list
                     // that isn't empty.
                     ASSERT_EQ(report->UndoCount(), 1);
                     EXPECT_EQ(UndoGroupMessage(report->UndoList().constFirst()), QStringLiteral("Subreport Wizard"));
                     after = elementXml();
                     w.Areas().Surface->PerformUndoRedo(true);
                     EXPECT_EQ(elementXml(), before);
                     w.Areas().Surface->PerformUndoRedo(false);
                     EXPECT_EQ(elementXml(), after);
                 },
                 [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); }, Exit};
    EXPECT_EQ(Start({master}, run), 0);
    EXPECT_EQ(run.Shown, (QStringList{QStringLiteral("Subreport file"), QStringLiteral("[file]")}));
    EXPECT_EQ(chosen, QStringLiteral("sub/orders.qvr"));
    // Without this, a wizard that changed nothing would pass the undo and redo checks, since all
    // the strings would be the same.
    EXPECT_NE(after, before);

    // Reopened, the subreport names its file relative to the master and
    // passes the two parameters.
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    TXMLDocument document;
    const std::unique_ptr<TQVReport> saved(OpenReportFile(document, master, nullptr, nullptr));
    auto *bound = dynamic_cast<TReportSubReport *>(saved->FindComponent(QStringLiteral("Sub1")));
    ASSERT_NE(bound, nullptr);
    // The quotes belong to the expected text: the file name is stored as a string literal in an
    // expression, not as a bare path.
    EXPECT_EQ(FindElementByName(QStringLiteral("subreportExpression"), bound->Element())->Text,
              QStringLiteral("\"sub/orders.qvr\""));
    EXPECT_EQ(test::SubreportParameterTexts(*bound), (QStringList{"Customer=param.Customer", "Since=param.Since"}));
}

// Two visits to the customizer, one for a shortcut and one for a toolbar, are made in the first
// start. The second start touches no dialog and must find both in place.
TEST_F(RoadTest, AKeyAndAnOwnToolbarGivenInTheCustomizerHoldInTheNextStart)
{
    const QString file = Folder + QStringLiteral("/keys.qvr");
    ASSERT_NO_FATAL_FAILURE(CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/elements.qvr"), file));
    auto customize = [](TfrmQVReportBuilder &w) {
        ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miEdit")),
                      w.Action(QStringLiteral("acCustomize")));
    };

    TRun first;
    int customizations = 0;
    // This function is entered again while it is still running: the click on the add button opens
    // the toolbar's name dialog inside the answer to the customizer. The name dialog is tested for
    // first and doesn't touch the counter, which tells the first customizer visit from the second.
    first.Answer = [&customizations](const TModalRequest &request) {
        if (auto *name = dynamic_cast<TfrmAddEditToolbar *>(request.Dialog)) {
            name->edToolbarName->setText(QStringLiteral("Mine"));
            return int(mrOk);
        }
        auto *form = dynamic_cast<TfrmCommandEditor *>(request.Dialog);
        if (!form)
            return int(mrCancel);
        form->show();
        if (customizations++ == 0) {
            // Commands page, category File, command Save: Ctrl+O.
            form->pcEditor->setCurrentWidget(form->tsCommands);
            for (int row = 0; row < form->lbCategory->count(); ++row)
                if (form->lbCategory->item(row)->text() == QLatin1String("File"))
                    form->lbCategory->setCurrentRow(row);
            // The match is exact, so a command whose caption merely contains "Save" isn't found.
            // Anything but one hit cancels the dialog, the key isn't assigned, and the second
            // start's checks fail.
            const QList<QTreeWidgetItem *> save = form->lvCommand->findItems(QStringLiteral("Save"), Qt::MatchExactly);
            if (save.size() != 1)
                return int(mrCancel);
            form->lvCommand->setCurrentItem(save.first());
            // The control takes the key combination as it is pressed, so Ctrl+O is pressed in it
            // and not typed as text.
            form->hkShortCut->setFocus();
            QTest::keyClick(form->hkShortCut, Qt::Key_O, Qt::ControlModifier);
        } else {
            Click(form->btnAddToollbar);
        }
        Click(form->btnOK);
        return form->result();
    };
    first.Steps = {customize, customize, Exit};
    EXPECT_EQ(Start({file}, first), 0);
    EXPECT_EQ(first.Shown, (QStringList{QStringLiteral("Toolbar & Command Editor"),
                                        QStringLiteral("Toolbar & Command Editor"), QStringLiteral("Add Toolbar")}));

    TRun second;
    int saves = 0;
    // The starting values are the opposite of what is expected, so a second start whose step never
    // ran would fail and not pass by default.
    bool openHasKey = true;
    QString ownCaption;
    bool ownInMenu = false;
    second.Steps = {[&](TfrmQVReportBuilder &w) {
                        openHasKey = !w.Action(QStringLiteral("acOpen"))->shortcut().isEmpty();
                        if (auto *own = w.findChild<QToolBar *>(QStringLiteral("tbPersonal_0")))
                            ownCaption = own->windowTitle();
                        // The toolbar must be more than a window: its name also has to stand in
                        // the menu that lists the toolbars.
                        for (const QAction *item : w.Areas().Customizing->groupToolbars->actions())
                            ownInMenu = ownInMenu || item->text() == QLatin1String("Mine");
                        // The counter is connected before the key is pressed. One save and an
                        // empty Shown together mean that Ctrl+O now saves, once, and no longer
                        // brings up the file dialog of Open.
                        QObject::connect(w.Action(QStringLiteral("acSave")), &QAction::triggered,
                                         [&saves] { ++saves; });
                        Keys(w, Qt::Key_O, Qt::ControlModifier);
                    },
                    Exit};
    EXPECT_EQ(Start({file}, second), 0);
    EXPECT_TRUE(second.Shown.isEmpty()) << second.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(openHasKey);
    EXPECT_EQ(ownCaption, QStringLiteral("Mine"));
    EXPECT_TRUE(ownInMenu);
}

TEST_F(RoadTest, AParameterAddedAndAFieldDroppedFromTheFieldsPanelAreWhatTheSavedFileHolds)
{
    const QString file = Folder + QStringLiteral("/lists.qvr");
    ASSERT_NO_FATAL_FAILURE(CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/lists.qvr"), file));

    TRun run;
    // The helper fills in the item dialog with the name Region and has no value for a dialog of
    // another kind, which is then simply confirmed.
    run.Answer = [](const TModalRequest &request) {
        return test::ConfirmItemDialog(request, QStringLiteral("Region")).value_or(mrOk);
    };
    run.Steps = {[](TfrmQVReportBuilder &w) {
                     TVirtualVCLDragTree *tree = w.Areas().Panels->vstAllFields;
                     // A null parent stands for the tree's root, so this is the last top-level
                     // node, the parameters. Focusing and selecting it is what turns the Add
                     // button into "add a parameter", which the assertion checks before the click.
                     const PVirtualNode parameters = tree->GetLastChild(nullptr);
                     tree->SetFocusedNode(parameters);
                     tree->SetSelected(parameters, true);
                     ASSERT_EQ(w.Areas().Panels->btnAdd->defaultAction(), w.Action(QStringLiteral("acParameterAdd")));
                     Click(w.Areas().Panels->btnAdd);
                 },
                 [](TfrmQVReportBuilder &w) {
                     w.Action(QStringLiteral("acDragField"))->trigger();
                     TVirtualVCLDragTree *tree = w.Areas().Panels->vstAllFields;
                     const PVirtualNode fields = tree->GetFirstChild(nullptr);
                     tree->SetExpanded(fields, true);
                     // The field wanted is the second child of the first top-level node. Its
                     // parent is expanded first, because a row in a collapsed branch has no place
                     // on the screen to point at.
                     const PVirtualNode amount = tree->GetNextSibling(tree->GetFirstChild(fields));
                     ASSERT_NE(amount, nullptr);
                     // The row is scrolled into view before its rectangle is read, so that the
                     // centre lies inside the viewport. The rectangle is in viewport coordinates
                     // and the cursor needs global ones, hence the mapping.
                     tree->scrollTo(tree->IndexOf(amount));
                     QCursor::setPos(tree->viewport()->mapToGlobal(tree->GetDisplayRect(amount, 0).center()));
                     const std::unique_ptr<QMimeData> data = tree->DragMimeData();
                     TReportBand *detail = ActiveReport()->GetStandardBand(sbDetail);
                     // The events are sent directly, with no drag loop of the system, so the enter
                     // that comes before a drop has to be made by hand. Both events hold plain
                     // pointers to the data, which the unique_ptr keeps alive until the step ends.
                     QDragEnterEvent enter(QPoint(200, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                     QApplication::sendEvent(detail, &enter);
                     QDropEvent drop(QPointF(200, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                     QApplication::sendEvent(detail, &drop);
                 },
                 [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); }, Exit};
    EXPECT_EQ(Start({file}, run), 0);

    const QString text = ReportText(file);
    EXPECT_TRUE(text.contains(QLatin1String("<parameter name=\"Region\""))) << text.toStdString();
    const qsizetype detail = text.indexOf(QLatin1String("<detail>"));
    // The search is limited to the text from <detail> up to its closing tag. "query.amount" could
    // also occur elsewhere in the report and would say nothing about where the field was dropped.
    const QString detailText = text.mid(detail, text.indexOf(QLatin1String("</detail>")) - detail);
    EXPECT_TRUE(detailText.contains(QLatin1String("<textField")) && detailText.contains(QLatin1String("query.amount")))
        << detailText.toStdString();
}

// Dialogs nest three deep here: the function editor, the tag editor it opens on Ctrl+F4, and the
// colour or file dialog opened from that. One answer function serves them all by looking at the
// dialog's type.
TEST_F(RoadTest, TwoTagsEditedWithCtrlF4InTheReportFunctionsAreWhatTheSavedFileHolds)
{
    // The shipped tag definitions and one of a tag with a colour and a file.
    QDir().mkpath(ProgramFolder() + QStringLiteral("/Extensions/TagDefs/FIX"));
    QFile::copy(test::FixturesFolder() + QStringLiteral("/tagdefs/FIX/qvswatch.vtm"),
                ProgramFolder() + QStringLiteral("/Extensions/TagDefs/FIX/qvswatch.vtm"));
    // The provider is shut down and started again so that it reads the definitions with the one
    // just copied. Done before the copy, the second tag would have no definition to edit by.
    FinaliseTagDataProvider();
    InitialiseTagDataProvider();
    const QString report = Folder + QStringLiteral("/tags.qvr");
    ASSERT_NO_FATAL_FAILURE(
        CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/tag-editing.qvr"), report));
    // The test never creates this file. Its path is what the file dialog returns and what the
    // saved tag must hold.
    const QString picture = Folder + QStringLiteral("/new.png");

    // Ctrl+F4 with the caret after the text's first occurrence of `at`.
    const auto editTag = [](TfrmFunctionEditor &editor, const QString &at) {
        const QString text = editor.seFunction->text();
        // Scintilla counts positions in bytes of UTF-8, while QString counts UTF-16 units, so the
        // text up to the caret is converted and measured. With "é" in front of "<qvq" the caret
        // stands after 5 characters but at byte 6. The text is read afresh on each call because
        // the first edit changes it, and `at` must occur in it.
        const long position = text.left(text.indexOf(at) + at.size()).toUtf8().size();
        editor.seFunction->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
        QTest::keyClick(editor.seFunction, Qt::Key_F4, Qt::ControlModifier);
    };
    TRun run;
    run.Files = {picture};
    int undoEntries = -1;
    // The return type is spelled out because the branches return both mrOk and the result of a
    // dialog.
    run.Answer = [&](const TModalRequest &request) -> int {
        if (auto *color = qobject_cast<QColorDialog *>(request.Dialog)) {
            color->setCurrentColor(QColor(0x12, 0x34, 0x56));
            return mrOk;
        }
        if (auto *tags = dynamic_cast<TfrmTagEditor *>(request.Dialog)) {
            // Both tags come through this branch, and the controls found tell them apart: the
            // query has a NAME, the swatch a COLOR and a FILE. A control that isn't there is
            // skipped.
            if (TCorbentControl *name = tags->FindControl(QStringLiteral("NAME")))
                name->SetValue(QStringLiteral("NewOrders"));
            if (auto *swatch = dynamic_cast<TCorbentColorPicker *>(tags->FindControl(QStringLiteral("COLOR")))) {
                swatch->ColorCombo()->setCurrentIndex(TdxColorCombo::CustomRow);
                // Setting the index from code doesn't emit activated, which Qt keeps for a choice
                // by the user. The signal is sent by hand so that the custom row asks for a
                // colour, and the answer 0x12, 0x34, 0x56 becomes "#123456" in the tag.
                Q_EMIT swatch->ColorCombo()->activated(TdxColorCombo::CustomRow);
                dynamic_cast<TCorbentFileBrowserControl *>(tags->FindControl(QStringLiteral("FILE")))->Browse();
            }
            tags->btnApply->click();
            return tags->result();
        }
        if (auto *functions = dynamic_cast<TfrmFunctionEditor *>(request.Dialog)) {
            functions->show();
            functions->activateWindow();
            // Key presses need an active window to reach the editor and its shortcuts, and
            // activation is only a request that takes effect later, so the test waits for it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(functions));
            // The opening letters are enough, since they put the caret inside the tag's name. Each
            // call returns once its tag editor has been answered, so the second works on the text
            // the first one left.
            editTag(*functions, QStringLiteral("<qvq"));
            editTag(*functions, QStringLiteral("<qvsw"));
            functions->OkClicked();
            return functions->result();
        }
        return mrOk;
    };
    run.Steps = {[](TfrmQVReportBuilder &w) { w.Action(QStringLiteral("acReportFunctions"))->trigger(); },
                 [&undoEntries](TfrmQVReportBuilder &w) {
                     // The count is read before the save. Both tag edits happen inside one
                     // function editor, and its OK makes them a single entry for the report.
                     undoEntries = ActiveReport()->UndoCount();
                     Keys(w, Qt::Key_S, Qt::ControlModifier);
                 },
                 Exit};
    EXPECT_EQ(Start({report}, run), 0);
    EXPECT_EQ(undoEntries, 1);
    // One file dialog means that the tag's picture was asked for and that the save over the open
    // file asked for no name.
    EXPECT_EQ(run.Shown.filter(QStringLiteral("[file]")).size(), 1) << run.Shown.join(u'|').toStdString();

    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    TXMLDocument document;
    const std::unique_ptr<TQVReport> saved(OpenReportFile(document, report, nullptr, nullptr));
    ASSERT_EQ(saved->UserFunctionCount(), 1);
    // The query's body as it was, both tags as the dialog wrote them.
    const QString expected =
        QStringLiteral("<qvquery name=\"NewOrders\" datasource=\"Sales\">\r\n"
                       "\tSELECT * FROM Orders\r\n</qvquery>\r\n<qvswatch color=\"#123456\" file=\"") +
        picture + QStringLiteral("\">");
    // The lines are joined with the same line ends as the expected text. The datasource and the
    // query's body must come through untouched: just the name, the colour and the file were set in
    // the dialogs.
    EXPECT_EQ(saved->GetUserFunction(0).join(QStringLiteral("\r\n")).toStdString(), expected.toStdString());
}
