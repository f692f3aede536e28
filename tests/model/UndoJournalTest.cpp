// The journal's groups, lists and modified state, on a journal of its own.

#include "u_Exception.h"
#include "u_Settings.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Runs a bare journal through groups, undo, redo, suspension, saving and the size limit, and
// checks its lists and its modified state. The journal under test notes what it is asked to replay
// instead of applying it, and can be told to fail, so replay is seen from the journal's side
// alone. The fixture files one-record changes on a journal that is new for each test, so counts
// start at zero. The test at the end needs no journal: it takes values through the escape and
// back.
class TRecordingJournal : public TUndoJournal
{
public:
    std::vector<std::pair<QString, bool>> Replayed; // text, backwards
    int Refreshes = 0;
    bool FailReplay = false;

protected:
    void ReplayUndoGroup(const QString &text, bool backwards) override
    {
        // Noted before the throw, so a failing replay still shows up in Replayed.
        Replayed.emplace_back(text, backwards);
        if (FailReplay)
            throw Exception(QStringLiteral("replay failed"));
    }
    void UndoStateChanged() override { ++Refreshes; }
};

class UndoJournalTest : public ::testing::Test
{
protected:
    // The limit lives in the settings, outside the journal, and a value left behind would trim the
    // lists of later tests.
    void TearDown() override { SetSetting(siUndoLimit, GetSettingDefault(siUndoLimit)); }

    // One finished change of one record.
    void Change(const QString &record = QStringLiteral("<x/>"))
    {
        Journal.BeginUndoGroup(QStringLiteral("Change"));
        Journal.AppendUndoText(record);
        Journal.EndUndoGroup();
    }
    void Changes(int count)
    {
        // The n attribute tells the groups apart: Changes(5) files n="0" to n="4", oldest first.
        for (int i = 0; i < count; ++i)
            Change(QStringLiteral("<x n=\"%1\"/>").arg(i));
    }

    TRecordingJournal Journal;
};

TEST_F(UndoJournalTest, NestedGroupsRecordIntoTheOutermostOne)
{
    // The depth runs 1, 2, 1, 0. The inner end files nothing, and the end that reaches 0 files one
    // group under the outer message, with both records in call order.
    Journal.BeginUndoGroup(QStringLiteral("Outer"));
    Journal.AppendUndoText(QStringLiteral("<a/>"));
    Journal.BeginUndoGroup(QStringLiteral("Inner"));
    Journal.AppendUndoRecord(QStringLiteral("<b/>"));
    Journal.EndUndoGroup();
    EXPECT_EQ(Journal.UndoCount(), 0);
    EXPECT_FALSE(Journal.UndoGroupClosed());
    Journal.EndUndoGroup();
    EXPECT_EQ(Journal.UndoList(), QStringList{QStringLiteral("<undogroup message=\"Outer\"><a/><b/></undogroup>")});
    EXPECT_TRUE(Journal.UndoGroupClosed());
    Journal.EndUndoGroup(); // an unmatched end keeps the depth at 0
    EXPECT_EQ(Journal.UndoDepth(), 0);
}

TEST_F(UndoJournalTest, AGroupThatRecordedNothingLeavesBothListsAlone)
{
    // Two changes and one undo leave one group on each list. An empty group must not clear the
    // redo list as a real change does.
    Changes(2);
    Journal.Undo();
    Journal.BeginUndoGroup(QStringLiteral("Nothing"));
    Journal.EndUndoGroup();
    EXPECT_EQ(Journal.UndoCount(), 1);
    EXPECT_EQ(Journal.RedoCount(), 1);
    // A new change clears the redo list.
    Change();
    EXPECT_EQ(Journal.UndoCount(), 2);
    EXPECT_EQ(Journal.RedoCount(), 0);
}

TEST_F(UndoJournalTest, CollectOnlyGroupsAreTakenOrCancelled)
{
    // With true the text is meant for the caller: TakeUndoText hands it over while the group is
    // still open, and the end that follows adds nothing to the undo list.
    Journal.BeginUndoGroup(QStringLiteral("Collect"), true);
    Journal.AppendUndoText(QStringLiteral("<a/>"));
    EXPECT_EQ(Journal.TakeUndoText(), QStringLiteral("<a/>"));
    Journal.EndUndoGroup();

    Journal.BeginUndoGroup(QStringLiteral("Collect"), true);
    Journal.AppendUndoText(QStringLiteral("<b/>"));
    // Cancelling takes the place of the end: it drops the text and brings the depth back to 0 by
    // itself.
    Journal.CancelUndoGroup();
    EXPECT_EQ(Journal.UndoGroupText(), QString());

    EXPECT_EQ(Journal.UndoCount(), 0);
    EXPECT_EQ(Journal.UndoDepth(), 0);
}

TEST_F(UndoJournalTest, SuspensionStopsOpeningAndAppending)
{
    Journal.SuspendUndo(true);
    // Begin and end still come as a pair while suspended. They must leave the depth balanced, or
    // the group opened further down would not be filed by its own end.
    Journal.BeginUndoGroup(QStringLiteral("Suspended"));
    EXPECT_FALSE(Journal.UndoRecording());
    Journal.AppendUndoText(QStringLiteral("<a/>"));
    Journal.EndUndoGroup();
    EXPECT_EQ(Journal.UndoCount(), 0);

    Journal.SuspendUndo(false);
    Journal.SuspendUndo(false); // never below zero
    Journal.BeginUndoGroup(QStringLiteral("Open"));
    EXPECT_TRUE(Journal.UndoRecording());
    // Suspension is counted. Had the extra release above brought the count to -1, this call would
    // only raise it to 0 and recording would go on.
    Journal.SuspendUndo(true);
    EXPECT_FALSE(Journal.UndoRecording());
    Journal.AppendUndoText(QStringLiteral("<skipped/>"));
    // The group stayed open during the suspension, so recording resumes in it and only the text
    // appended in between is lost.
    Journal.SuspendUndo(false);
    Journal.AppendUndoText(QStringLiteral("<kept/>"));
    Journal.EndUndoGroup();
    EXPECT_EQ(Journal.UndoList(), QStringList{QStringLiteral("<undogroup message=\"Open\"><kept/></undogroup>")});
}

TEST_F(UndoJournalTest, UndoAndRedoMoveTheNewestGroupAndReplayIt)
{
    Change(QStringLiteral("<a/>"));
    Change(QStringLiteral("<b/>"));
    // The lists hold the newest group first, so this is the one with <b/>.
    const QString b = Journal.UndoList().first();
    Journal.Undo();
    ASSERT_EQ(Journal.Replayed.size(), 1u);
    EXPECT_EQ(Journal.Replayed[0], std::make_pair(b, true));
    EXPECT_EQ(Journal.RedoList(), QStringList{b});
    Journal.Redo();
    EXPECT_EQ(Journal.Replayed[1], std::make_pair(b, false));
    EXPECT_EQ(Journal.UndoList().first(), b);
    EXPECT_EQ(Journal.RedoCount(), 0);
    // One refresh for the undo and one for the redo; filing the two changes caused none.
    EXPECT_EQ(Journal.Refreshes, 2);

    Journal.Redo(); // nothing to redo
    EXPECT_EQ(Journal.Replayed.size(), 2u);
}

TEST_F(UndoJournalTest, AReplayThatRaisesStillRestoresTheJournal)
{
    Change();
    Journal.FailReplay = true;
    // The exception reaches the caller, but only after depth, suspension and display have been put
    // right. The group has changed lists by then, although its replay failed.
    EXPECT_THROW(Journal.Undo(), Exception);
    EXPECT_EQ(Journal.UndoDepth(), 0);
    EXPECT_FALSE(Journal.UndoSuspended());
    EXPECT_EQ(Journal.Refreshes, 1);
    EXPECT_EQ(Journal.UndoCount(), 0);
    EXPECT_EQ(Journal.RedoCount(), 1);
    Journal.FailReplay = false;
    // A leftover suspension or depth would keep this change off the undo list.
    Change();
    EXPECT_EQ(Journal.UndoCount(), 1);
}

TEST_F(UndoJournalTest, ModifiedStateFollowsTheSavedChange)
{
    Changes(3);
    Journal.MarkSaved();
    EXPECT_EQ(Journal.Refreshes, 1);
    EXPECT_FALSE(Journal.IsModified());
    // Three groups are on the undo list, yet undo is not offered: what counts is a change since
    // the save, not the length of the list.
    EXPECT_FALSE(ReportCanUndo(&Journal));
    EXPECT_FALSE(Journal.IsRedoChanged());

    Change();
    EXPECT_TRUE(Journal.IsModified());
    EXPECT_TRUE(ReportCanUndo(&Journal));

    Journal.Undo();
    EXPECT_FALSE(Journal.IsModified());
    EXPECT_FALSE(ReportCanUndo(&Journal));
    EXPECT_TRUE(Journal.IsRedoChanged());

    // Undoing past the save and making as many new changes is not the
    // saved state again.
    Journal.MarkSaved();
    Changes(2);
    for (int i = 0; i < 3; ++i)
        Journal.Undo();
    EXPECT_TRUE(Journal.IsModified());
    // The save was made at 3 changes; the count then went to 5, down to 2 and up to 5 again. The
    // third change was on the redo list when the first new one cleared it, so the saved state is
    // out of reach.
    Changes(3);
    EXPECT_EQ(Journal.UndoCount(), 5);
    EXPECT_TRUE(Journal.IsModified());
    EXPECT_TRUE(ReportCanUndo(&Journal));
}

TEST_F(UndoJournalTest, AForgottenSavedStateKeepsTheReportModifiedUntilSaved)
{
    Journal.MarkSaved();
    Change();
    Journal.ForgetSavedState();
    // This undo returns to the very state that was saved, but with the mark forgotten neither
    // direction may report it as unmodified.
    Journal.Undo();
    EXPECT_TRUE(Journal.IsModified());
    Journal.Redo();
    EXPECT_TRUE(Journal.IsModified());
    Journal.MarkSaved();
    EXPECT_FALSE(Journal.IsModified());
    Change();
    Journal.Undo();
    EXPECT_FALSE(Journal.IsModified());
}

TEST_F(UndoJournalTest, RightAfterASaveNeitherUndoNorRedoIsOffered)
{
    Changes(2);
    Journal.Undo();
    ASSERT_TRUE(Journal.IsRedoChanged());
    Journal.MarkSaved();
    EXPECT_FALSE(ReportCanUndo(&Journal));
    // The redo list still holds its group; the save only withdraws the offer.
    EXPECT_FALSE(Journal.IsRedoChanged());
    EXPECT_EQ(Journal.RedoCount(), 1);
}

TEST_F(UndoJournalTest, UndoingEverythingAfterASaveIsModified)
{
    Journal.MarkSaved();
    Changes(1);
    Journal.MarkSaved();
    // The list is empty again, as at the first save, but the second save replaced that mark. There
    // is a modification and nothing to undo.
    Journal.Undo();
    EXPECT_TRUE(Journal.IsModified());
    EXPECT_FALSE(ReportCanUndo(&Journal));
    Journal.Redo();
    EXPECT_FALSE(Journal.IsModified());
}

TEST_F(UndoJournalTest, UndoLimitKeepsTheNewestGroups)
{
    SetSetting(siUndoLimit, 3);
    Journal.MarkSaved();
    Changes(5);
    const QStringList undo = Journal.UndoList();
    // Groups 0 and 1 have dropped off the old end, leaving 4, 3 and 2 in that order.
    ASSERT_EQ(undo.size(), 3);
    EXPECT_TRUE(undo[0].contains(QStringLiteral("n=\"4\"")));
    EXPECT_TRUE(undo[2].contains(QStringLiteral("n=\"2\"")));
    for (int i = 0; i < 3; ++i)
        Journal.Undo();
    EXPECT_EQ(Journal.RedoCount(), 3);
    EXPECT_TRUE(Journal.IsModified()); // two changes of the five remain applied

    SetSetting(siUndoLimit, 0); // counts as 1
    Journal.Redo();
    EXPECT_EQ(Journal.UndoCount(), 1);
    // The limit cuts the redo list too: three groups less one redone plus this one would make
    // three, and one is kept.
    Journal.Undo();
    EXPECT_EQ(Journal.RedoCount(), 1);
}

TEST_F(UndoJournalTest, ClearingAListMakesItsStateTheSavedOne)
{
    Changes(2);
    Journal.Undo();
    Journal.ClearUndoList(TUndoJournal::ulUndo);
    EXPECT_EQ(Journal.UndoCount(), 0);
    EXPECT_FALSE(Journal.IsModified());
    EXPECT_TRUE(Journal.IsRedoChanged());
    Journal.ClearUndoList(TUndoJournal::ulRedo);
    EXPECT_FALSE(Journal.IsRedoChanged());
    EXPECT_EQ(Journal.UndoDepth(), 0);
    // The state at the clearing is now the base, so one change and its undo lead back to
    // unmodified.
    Change();
    EXPECT_TRUE(Journal.IsModified());
    Journal.Undo();
    EXPECT_FALSE(Journal.IsModified());
}

TEST_F(UndoJournalTest, TheMessageIsEscapedInTheOpeningTag)
{
    Journal.BeginUndoGroup(QStringLiteral("Size \"A\" & <B>"));
    Journal.AppendUndoText(QStringLiteral("<x/>"));
    Journal.EndUndoGroup();
    // Two readers must agree on the message: UndoGroupMessage, which works on the group's text,
    // and a real XML parser.
    const QString group = Journal.UndoList().first();
    EXPECT_EQ(UndoGroupMessage(group), QStringLiteral("Size \"A\" & <B>"));
    TXMLDocument document;
    document.SetText(group);
    ASSERT_NO_THROW(document.Activate());
    EXPECT_STREQ(document.DocumentElement().attribute("message").value(), "Size \"A\" & <B>");
    EXPECT_EQ(UndoGroupMessage(QStringLiteral("<undogroup>")), QString());
}

TEST(UndoValueEscapeTest, ProtectsEveryCharacterARecordCannotHold)
{
    // The pair "\r\n" has a word of its own, apart from those for a lone "\r" or "\n". The words
    // have no end mark, so the next letter follows directly, as in QVRTabe.
    EXPECT_EQ(EscapeUndoValue(QStringLiteral("a\"b<c&d\te\r\nf")),
              QStringLiteral("aQVRQuotebQVRLessThancQVRAmpersanddQVRTabeQVRCarriageLineFeedf"));
    EXPECT_EQ(EscapeUndoValue(QStringLiteral("x>y\rz\n")),
              QStringLiteral("xQVRGreaterThanyQVRCarriageReturnzQVRLineFeed"));
    // Text that already looks like an escape must come back as text, not as a tab. "\r\r\n\n"
    // hides a pair between two single characters, and "QV" is a cut-off prefix.
    const QString values[] = {QStringLiteral("\r"),        QStringLiteral("\n"),       QString(),
                              QStringLiteral("QVRTab"),    QStringLiteral("QVRQVR"),   QStringLiteral("\n\r"),
                              QStringLiteral("aQVR\tQVR"), QStringLiteral("\r\r\n\n"), QStringLiteral("QV")};
    for (const QString &value : values) {
        const QString escaped = EscapeUndoValue(value);
        // An XML parser turns raw tabs and line breaks in an attribute value into blanks, so none
        // may be left in the record.
        EXPECT_FALSE(escaped.contains(QLatin1Char('\r')) || escaped.contains(QLatin1Char('\n')) ||
                     escaped.contains(QLatin1Char('\t')));
        EXPECT_EQ(UnescapeUndoValue(escaped), value) << escaped.toStdString();
    }
    // A word that no escape made stays as it is.
    EXPECT_EQ(UnescapeUndoValue(QStringLiteral("QVRNothing")), QStringLiteral("QVRNothing"));
}

} // namespace
} // namespace qv::test
