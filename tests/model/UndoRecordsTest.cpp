// Records written into a report's journal and the undo state shown through
// the main window's published controls.

#include "ReportTestSupport.h"
#include "u_PropertySync.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QStringListModel>
#include <QTabBar>

namespace qv::test {
namespace {

// Checks the exact text of the modify records that edits leave in a report's journal, the replay
// of such records on the XML, and the way the journal's state reaches the caption, the tab and the
// commands. Records go into the group that is open on the report; with none open, or while
// suspended, they are refused. A second fixture publishes its own actions, tab bar and list models
// through the shared registry, where RefreshUndoState finds them. Filing a group does not refresh
// these controls, so the tests ask for it, whereas undo, redo and saving refresh them on their
// own.
class UndoRecordsTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        Text = Make<TReportStaticText>();
        // Records address an element by its name, so the expected texts below depend on this one.
        Text->SetName(QStringLiteral("StaticText0"));
        StoreElementProperties(Text, false, false);
    }

    // The message is fixed, so a test that compares with this text has to open its group as
    // "Update Property".
    QString Group(const QString &records) const
    {
        return QStringLiteral("<undogroup message=\"Update Property\">") + records + QStringLiteral("</undogroup>");
    }

    TReportStaticText *Text = nullptr;
};

TEST_F(UndoRecordsTest, AColourSetThroughThePropertyIsOneModifyRecord)
{
    // The inspector's commit: one record with the row's old text, then the
    // value applied to the element.
    const int mapping = MappingIndexOf(QStringLiteral("forecolor"));
    Report->BeginUndoGroup(QStringLiteral("Update Property"));
    // The old text is read before the value is applied. XmlValue gives an empty text here, hence
    // oldvalue="" in the record.
    ASSERT_TRUE(WriteModifyRecord(Text, QStringLiteral("forecolor"), XmlValue(Text, "forecolor"),
                                  QStringLiteral("#FF0000"), false, true, true, Report.get()));
    bool objectRecord = false;
    // The sixth argument tells the setter whether to write a record itself. It is false because
    // the group already has one; the loop below passes true.
    ASSERT_TRUE(SetElementProperty(Text, 14, QStringLiteral("#FF0000"), mapping, objectRecord, false, false));
    Report->EndUndoGroup();
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(Report->UndoList().first().toStdString(),
              Group(QStringLiteral("<object type=\"Component\" name=\"StaticText0\"><modify "
                                   "attrib=\"forecolor\" oldvalue=\"\" newvalue=\"#FF0000\"/></object>"))
                  .toStdString());

    // The setter's own record carries the colour with exactly one "#".
    for (const QString &text : {QStringLiteral("#00FF00"), QStringLiteral("0000FF")}) {
        Report->BeginUndoGroup(QStringLiteral("Update Property"));
        objectRecord = false;
        ASSERT_TRUE(SetElementProperty(Text, 14, text, mapping, objectRecord, true, false));
        // True means that the setter has opened an object record and left it open. The caller must
        // close it with EndObjectRecord, or the group would lack its </object>.
        ASSERT_TRUE(objectRecord);
        EndObjectRecord(Text, nullptr);
        Report->EndUndoGroup();
        const QString group = Report->UndoList().first();
        // right(6) strips a leading "#", so "#00FF00" and "0000FF" are both expected with a single
        // one. A doubled "#" would not match.
        EXPECT_TRUE(group.contains(QLatin1String("newvalue=\"#") + text.right(6) + QLatin1String("\"/></object>")))
            << group.toStdString();
    }
}

TEST_F(UndoRecordsTest, RefusedModifyRecordsWriteNothing)
{
    struct Case
    {
        const char *what;
        bool nullTarget;
        const char *oldValue;
        const char *newValue;
        bool openGroup;
        bool suspend;
    };
    // Each row breaks one condition and keeps the others as a successful call has them, so a
    // refusal can be put down to that condition.
    const Case cases[] = {
        {"equal values", false, "a", "a", true, false},
        {"missing target", true, "a", "b", true, false},
        {"not recording", false, "a", "b", false, false},
        {"suspended", false, "a", "b", true, true},
    };
    for (const Case &c : cases) {
        if (c.openGroup)
            Report->BeginUndoGroup(QStringLiteral("Refused"));
        // The group is opened first, so the suspended row tests the writing and not the opening.
        // For the other rows this is a release without a suspension, which the journal ignores.
        Report->SuspendUndo(c.suspend);
        const QString before = Report->UndoGroupText();
        EXPECT_FALSE(WriteModifyRecord(c.nullTarget ? nullptr : Text, QStringLiteral("x"),
                                       QString::fromLatin1(c.oldValue), QString::fromLatin1(c.newValue), false, true,
                                       true, Report.get()))
            << c.what;
        EXPECT_EQ(Report->UndoGroupText(), before) << c.what;
        if (c.suspend)
            Report->SuspendUndo(false);
        if (c.openGroup)
            Report->EndUndoGroup();
        // Rows that opened a group add nothing either, since a group without records is not filed.
        EXPECT_EQ(Report->UndoCount(), 0) << c.what;
    }
}

TEST_F(UndoRecordsTest, ModifyRecordsOfEveryTargetKind)
{
    Report->AddReportElement(rkParameter);
    Report->BeginUndoGroup(QStringLiteral("Update Property"));
    // The fifth argument true lets a record through although old and new value are equal. The
    // journal argument is null, and the record still lands in this report.
    EXPECT_TRUE(WriteModifyRecord(Text, QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"), true, true, true,
                                  nullptr));
    EXPECT_TRUE(WriteModifyRecord(Report.get(), QStringLiteral("columnCount"), QStringLiteral("1"), QStringLiteral("2"),
                                  false, true, true, nullptr));
    // The last argument false leaves the object record open, which is why EndObjectRecord follows.
    // Text is passed there only to lead to the journal; the record being closed is the
    // parameter's.
    EXPECT_TRUE(WriteModifyRecord(Report.get(), rkParameter, 0, QStringLiteral("name"), QStringLiteral("a<b"),
                                  QStringLiteral("c"), false, true, false));
    EndObjectRecord(Text, nullptr);
    // There is one parameter, so index 1 names nothing and the record is refused, without a trace
    // in the group.
    EXPECT_FALSE(WriteModifyRecord(Report.get(), rkParameter, 1, QStringLiteral("name"), QStringLiteral("a"),
                                   QStringLiteral("b"), false, true, true));
    Report->EndUndoGroup();
    // An auxiliary part has no element name; the number after the bar is its index. The value a<b
    // is stored in its escaped form.
    EXPECT_EQ(
        Report->UndoList().first(),
        Group(QStringLiteral("<object type=\"Component\" name=\"StaticText0\"><modify attrib=\"x\" oldvalue=\"1\" "
                             "newvalue=\"1\"/></object>"
                             "<object type=\"Report\" name=\"\"><modify attrib=\"columnCount\" oldvalue=\"1\" "
                             "newvalue=\"2\"/></object>"
                             "<object type=\"Auxiliary\" name=\"0|0\"><modify attrib=\"name\" "
                             "oldvalue=\"aQVRLessThanb\" newvalue=\"c\"/></object>")));
}

TEST_F(UndoRecordsTest, ReplayedObjectRecordsSetXmlValuesBothWays)
{
    Report->AddReportElement(rkParameter);
    TXMLElement *parameter = Report->GetReportElement(rkParameter, 0);
    SetElementAttribute(parameter, QStringLiteral("name"), QStringLiteral("Old"));
    Report->BeginUndoGroup(QStringLiteral("Update Property"));
    WriteModifyRecord(Report.get(), rkParameter, 0, QStringLiteral("name"), QStringLiteral("Old"),
                      QStringLiteral("New \"1\""), false, true, true);
    // The text in the XML is not set to "x" by hand. Undo writes the recorded old value and redo
    // the new one, whatever is there at the time. The line break must survive the trip through an
    // attribute.
    WriteModifyRecord(Text, QStringLiteral("text"), QStringLiteral("line 1\r\nline 2"), QStringLiteral("x"), false,
                      true, true, nullptr);
    Report->EndUndoGroup();
    // Writing a record changes nothing in the XML, so the edit itself is made separately.
    SetElementAttribute(parameter, QStringLiteral("name"), QStringLiteral("New \"1\""));

    Report->Undo();
    EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), parameter)->Value, QStringLiteral("Old"));
    // The name is an attribute and the text a child element; the same kind of modify record has to
    // reach both.
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), Text->Element())->Text, QStringLiteral("line 1\r\nline 2"));
    Report->Redo();
    EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), parameter)->Value, QStringLiteral("New \"1\""));
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), Text->Element())->Text, QStringLiteral("x"));
}

class UndoStateTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        Window = std::make_unique<QWidget>();
        Window->setWindowTitle(QStringLiteral("A&B"));
        // The window becomes the report's parent, and its title is the caption that the refresh
        // changes.
        Report->setParent(Window.get());
        Report->SetFileName(QStringLiteral("/reports/A&B.qvr"));
        Tabs.addTab(QStringLiteral("other"));
        // A tab bar reads a single "&" as a shortcut mark, so the tab needs "&&" where the title
        // has one. The blanks around the text have to survive the refresh too.
        Tabs.addTab(QStringLiteral(" A&&B  "));
        // Ties this tab to the window. The first tab has no such data and must keep its text.
        Tabs.setTabData(1, QVariant::fromValue<QObject *>(Window.get()));
        TSharedRegistry &registry = SharedRegistry();
        registry.UndoAction = &Undo;
        registry.RedoAction = &Redo;
        registry.SaveAction = &Save;
        registry.MDITabSet = &Tabs;
        registry.UndoListStrings = &UndoStrings;
        registry.RedoListStrings = &RedoStrings;
    }
    void TearDown() override
    {
        // A QObject deletes its children. The report belongs to the fixture, so it must leave the
        // window before the window goes, or it would be deleted twice.
        Report->setParent(nullptr);
        ReportFixture::TearDown();
        Window.reset();
    }

    void Change(const QString &message)
    {
        Report->BeginUndoGroup(message);
        Report->AppendUndoText(QStringLiteral("<x/>"));
        Report->EndUndoGroup();
    }

    std::unique_ptr<QWidget> Window;
    QTabBar Tabs;
    QAction Undo, Redo, Save;
    QStringListModel UndoStrings, RedoStrings;
};

TEST_F(UndoStateTest, CaptionTabAndCommandsFollowTheModifiedState)
{
    Change(QStringLiteral("One"));
    RefreshUndoState(Report.get(), false);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("A&B *"));
    // The star goes in before the trailing blanks, not at the very end.
    EXPECT_EQ(Tabs.tabText(1), QStringLiteral(" A&&B *  "));
    EXPECT_EQ(Tabs.tabText(0), QStringLiteral("other"));
    EXPECT_TRUE(Undo.isEnabled());
    EXPECT_FALSE(Redo.isEnabled());
    EXPECT_EQ(UndoStrings.stringList(), QStringList{QStringLiteral("One")});

    Report->Undo(); // refreshes through the report
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("A&B"));
    EXPECT_EQ(Tabs.tabText(1), QStringLiteral(" A&&B  "));
    EXPECT_FALSE(Undo.isEnabled());
    EXPECT_TRUE(Redo.isEnabled());
    EXPECT_EQ(UndoStrings.stringList(), QStringList());
    EXPECT_EQ(RedoStrings.stringList(), QStringList{QStringLiteral("One")});

    Report->Redo();
    // The redo has left a change that could be undone, but undo is not offered while Save is
    // disabled.
    Save.setEnabled(false);
    RefreshUndoState(Report.get(), false);
    EXPECT_FALSE(Undo.isEnabled());
    Save.setEnabled(true);
    RefreshUndoState(Report.get(), true);
    EXPECT_FALSE(Undo.isEnabled());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("A&B *")); // kept under the disable flag
    // No explicit refresh is needed here: saving takes the star away by itself.
    Report->MarkSaved();
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("A&B"));
    EXPECT_FALSE(Undo.isEnabled());
    EXPECT_EQ(SharedRegistry().LastUndoStateReport, Report.get());
}

TEST_F(UndoStateTest, TheListsShowTheNewestTenMessages)
{
    for (int i = 0; i < 11; ++i)
        Change(QStringLiteral("Change %1").arg(i));
    Change(QString());
    Change(QStringLiteral("Size \"A\" & <B>"));
    RefreshUndoState(Report.get(), false);
    // Thirteen changes were filed and ten are shown, newest first. An empty message gets a
    // substitute text. From entry 2 on, entry i is Change 12 - i, so entry 9 is Change 3 and
    // Changes 0 to 2 are left out.
    const QStringList entries = UndoStrings.stringList();
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(entries[0], QStringLiteral("Size \"A\" & <B>"));
    EXPECT_EQ(entries[1], QStringLiteral("Unknown Undo Item"));
    EXPECT_EQ(entries[2], QStringLiteral("Change 10"));
    EXPECT_EQ(entries[9], QStringLiteral("Change 3"));
}

TEST_F(UndoStateTest, AbsentControlsAndReportsAreSkipped)
{
    TSharedRegistry &registry = SharedRegistry();
    registry.UndoAction = nullptr;
    registry.SaveAction = nullptr;
    registry.MDITabSet = nullptr;
    registry.UndoListStrings = nullptr;
    Change(QStringLiteral("One"));
    RefreshUndoState(Report.get(), false);
    // The controls taken out of the registry are passed over one by one, and the caption is still
    // updated.
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("A&B *"));
    // Redo was disabled already, so it is enabled by hand to show that a refresh without a report
    // switches it off.
    Redo.setEnabled(true);
    RefreshUndoState(nullptr, false); // no active report
    EXPECT_FALSE(Redo.isEnabled());
}

} // namespace
} // namespace qv::test
