// What another tool wrote and the designer keeps as written, in the main
// window: the box of a kept part is selected, moved, copied, pasted,
// deleted and undone as a whole; opening a file names what it keeps; a
// report of the newest form of the vocabulary is refused.

#include "FormMain.h"
#include "QvTestMain.h"
#include "ReportEditingTest.h"
#include "SurfaceInput.h"
#include "u_DocumentWindows.h"
#include "u_ReportFiles.h"
#include "u_ReportReader.h"
#include "u_ReportWriter.h"
#include "u_SurfaceEditing.h"
#include "u_UndoGroups.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QString XmlValue(const TReportComponent *element, const char *name)
{
    const TXMLAttribute *attribute = FindElementAttribute(QLatin1String(name), element->Element());
    return attribute ? attribute->Value : QString();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Detail: label B beside a crosstab another tool wrote, with a cell of its
// own that is no element of the band.
const char *const kKeptReport = R"(<jasperReport name="Kept">
<detail><band height="200">
<staticText><reportElement key="B" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<crosstab columnBreakOffset="20"><reportElement key="Matrix" x="150" y="20" width="200" height="80"/>
<rowGroup name="region" width="50"><bucket><bucketExpression class="java.lang.String"><![CDATA[$F{region}]]></bucketExpression></bucket></rowGroup>
<crosstabCell width="50" height="20"><cellContents><textField><reportElement key="Cell" x="0" y="0" width="50" height="20"/><textFieldExpression><![CDATA[$V{total}]]></textFieldExpression></textField></cellContents></crosstabCell>
</crosstab>
</band></detail>
</jasperReport>)";

class KeptPartsEditingTest : public test::TReportEditingTest
{
protected:
    KeptPartsEditingTest() : TReportEditingTest(true) {}

    void SetUp() override
    {
        TReportEditingTest::SetUp();
        QApplication::clipboard()->clear();
    }

    std::vector<TReportKeptElement *> Boxes() const
    {
        std::vector<TReportKeptElement *> boxes;
        for (TReportComponent *element : Band(sbDetail)->Elements())
            if (auto *box = dynamic_cast<TReportKeptElement *>(element))
                boxes.push_back(box);
        return boxes;
    }

    // The crosstab's own content, from its first setting to its last cell.
    static QString CrosstabContent(const QString &text)
    {
        const qsizetype start = text.indexOf(QStringLiteral("<rowGroup"));
        const qsizetype end = text.indexOf(QStringLiteral("</crosstab>"));
        return start < 0 || end < start ? QString() : text.mid(start, end - start);
    }

    QString Body() const
    {
        QStringList lines;
        WriteReportBody(lines, Report);
        return JoinWriterLines(lines);
    }

    // A click on the element as the author gives it; the double-click time
    // then runs out.
    void Click(TReportComponent *element)
    {
        Handle()->DetachAll();
        QTest::mouseClick(element, Qt::LeftButton, Qt::NoModifier, element->rect().center());
        Window->Areas().Surface->timerDoubleClickTimer();
    }
};

// The box stands where the crosstab stands, named by its kind; a click
// selects it, and the inspector shows its place and size only.
TEST_F(KeptPartsEditingTest, TheBoxIsSelectedAsAWholeAndShowsOnlyItsPlace)
{
    Open(kKeptReport, "/t/kept.qvr");
    ASSERT_EQ(Boxes().size(), 1u);
    TReportKeptElement *box = Boxes().front();
    EXPECT_EQ(box->Caption(), QStringLiteral("crosstab"));
    EXPECT_EQ(box->geometry(), QRect(150, 20, 200, 80));
    EXPECT_EQ(Report->FindComponent(QStringLiteral("Cell")), nullptr);
    EXPECT_TRUE(box->isVisible());

    Click(box);
    EXPECT_EQ(Selection(), QStringList{box->Name()});
    for (const char *row : {"x", "y", "width", "height"})
        EXPECT_NE(Row(QLatin1String(row)), nullptr) << row;
    for (const char *row : {"key", "text", "columnBreakOffset", "mode"})
        EXPECT_EQ(Row(QLatin1String(row)), nullptr) << row;
}

// Dragged, the box moves in one undoable group and keeps its content;
// copied and pasted it makes a second box with the same content; deleted
// it goes whole, and undo brings it back whole.
TEST_F(KeptPartsEditingTest, TheBoxMovesCopiesDeletesAndUndoesAsAWhole)
{
    Open(kKeptReport, "/t/kept.qvr");
    const QString content = CrosstabContent(Body());
    ASSERT_FALSE(content.isEmpty()) << Body().toStdString();
    TReportKeptElement *box = Boxes().front();
    const QString name = box->Name();

    Click(box);
    test::DragWidget(box, {30, 10});
    EXPECT_EQ(XmlValue(box, "x"), QStringLiteral("180"));
    EXPECT_EQ(XmlValue(box, "y"), QStringLiteral("30"));
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Move Component"));
    EXPECT_EQ(CrosstabContent(Body()), content);
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(XmlValue(box, "x"), QStringLiteral("150"));

    Click(box);
    Action("acCopy")->trigger();
    Action("acPaste")->trigger();
    ASSERT_EQ(Boxes().size(), 2u);
    TReportKeptElement *pasted = Boxes().back();
    EXPECT_NE(pasted, box);
    EXPECT_EQ(Selection(), QStringList{pasted->Name()});
    EXPECT_EQ(pasted->Caption(), QStringLiteral("crosstab"));
    EXPECT_EQ(XmlValue(pasted, "x"), QStringLiteral("160"));
    const QString body = Body();
    EXPECT_EQ(body.count(content), 2) << body.toStdString();
    Window->Areas().Surface->PerformUndoRedo(true);
    ASSERT_EQ(Boxes().size(), 1u);

    Click(Boxes().front());
    QTest::keyClick(Handle(), Qt::Key_Delete);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Body().contains(QStringLiteral("<crosstab")));
    Window->Areas().Surface->PerformUndoRedo(true);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes().front()->Name(), name);
    EXPECT_EQ(Boxes().front()->Caption(), QStringLiteral("crosstab"));
    EXPECT_EQ(CrosstabContent(Body()), content);
    EXPECT_TRUE(Body().contains(QStringLiteral("<crosstab columnBreakOffset=\"20\">")));
}

class KeptPartsOpeningTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Folder = test::TempFolder();
    }

    // Opens the file as File > Open does; the texts of the modals shown.
    QStringList OpenFile(const QString &path, bool &opened)
    {
        test::TShownTexts shown;
        opened = Window->Areas().Files->OpenReportFile(path, false, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown.Texts;
    }

    QString Folder;
};

// Opening a report that holds parts the designer keeps as written tells the
// author which, once; a report of the newest form of the vocabulary opens
// no window, says why, and writes nothing.
TEST_F(KeptPartsOpeningTest, KeptPartsAreNamedAndTheNewestFormIsRefused)
{
    const QString kept = Folder + QStringLiteral("/components.xml");
    QFile::copy(test::FixturesFolder() + QStringLiteral("/reports/components.xml"), kept);
    bool opened = false;
    EXPECT_EQ(OpenFile(kept, opened),
              QStringList{QStringLiteral("kept as written, not editable here: 1 sub-dataset, 2 barcodes, "
                                         "1 list component, 1 table component")});
    EXPECT_TRUE(opened);
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 1);

    const QString newest = Folder + QStringLiteral("/newest.xml");
    QFile::copy(test::FixturesFolder() + QStringLiteral("/reports/refused/newest-form.xml"), newest);
    const QStringList before = QDir(Folder).entryList(QDir::Files);
    const QStringList shown = OpenFile(newest, opened);
    EXPECT_FALSE(opened);
    EXPECT_EQ(shown,
              QStringList{
                  QStringLiteral("The file \"%1\" is an invalid file format.\n\n%2").arg(newest, NewestFormMessage())});
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 1);
    EXPECT_EQ(QDir(Folder).entryList(QDir::Files), before);
    EXPECT_EQ(FileBytes(newest),
              FileBytes(test::FixturesFolder() + QStringLiteral("/reports/refused/newest-form.xml")));
}

} // namespace
