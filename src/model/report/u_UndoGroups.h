#pragma once
// The undo journal of each report. Every change is recorded as XML text in
// an undo group, "<undogroup message=...>" with records inside, while the
// outermost BeginUndoGroup/EndUndoGroup pair is open. Finished groups go to
// the undo list, undone ones to the redo list (newest first in both); Undo
// and Redo move the newest group across and replay it.
//
// Modified state by change serial: every group that enters the undo list as
// a new change gets the journal's next serial, never reused. A list's state
// is its newest group's serial, or for an empty list the serial of the group
// nearest to the current state that was discarded from it (0 when none).
// MarkSaved keeps both states; the report is modified while the undo side's
// state differs from the saved one. A saved state whose group was discarded
// never comes back.
//
// Both lists hold at most UndoLimit (preference 13, at least 1) groups; the
// groups farthest from the current state are discarded first.

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace qv {

class TUndoJournal
{
public:
    enum TUndoList { ulUndo, ulRedo };

    TUndoJournal() = default;
    virtual ~TUndoJournal() = default;
    TUndoJournal(const TUndoJournal &) = delete;
    TUndoJournal &operator=(const TUndoJournal &) = delete;

    void IncUndoDepth() { ++m_depth; }
    void DecUndoDepth() { m_depth = std::max(0, m_depth - 1); }
    int UndoDepth() const { return m_depth; }
    bool UndoGroupClosed() const { return m_depth < 1; }

    // Raises (on) or lowers (off, never below 0) the suspend counter.
    void SuspendUndo(bool on);
    bool UndoSuspended() const { return m_suspendCount > 0; }
    // Whether record writers write: a group is open and nothing suspends.
    bool UndoRecording() const { return m_recording && m_suspendCount == 0; }

    // Appends to the open group's text unless recording is suspended.
    void AppendUndoText(const QString &text);
    void AppendUndoRecord(const QString &record) { AppendUndoText(record); }
    // The open group's text; it is emptied.
    QString TakeUndoText();
    QString UndoGroupText() const { return m_groupText; }

    // The groups' texts, newest first.
    QStringList UndoList() const { return Texts(m_lists[ulUndo]); }
    QStringList RedoList() const { return Texts(m_lists[ulRedo]); }
    int UndoCount() const { return int(m_lists[ulUndo].size()); }
    int RedoCount() const { return int(m_lists[ulRedo].size()); }
    // The change serial of the newest undo group; 0 while the list is empty.
    // A group an edit pushed shows as a serial that was not there before.
    quint64 NewestUndoSerial() const { return m_lists[ulUndo].isEmpty() ? 0 : m_lists[ulUndo].first().Serial; }
    // Forgets the newest redo group, as if it had never been undone.
    void DropNewestRedo();

    // The current state becomes the saved one.
    void MarkSaved();
    // No state of either list is the saved one any more: after a change that
    // undo does not take back, the report stays modified whichever way undo
    // and redo go, until it is saved.
    void ForgetSavedState();
    // Empties one list; what it held is the saved state of that side.
    void ClearUndoList(TUndoList which);

    bool IsModified() const;
    bool CanUndo() const;
    bool IsRedoChanged() const;

    // Undo replays the newest group of the undo list backwards and moves it
    // to the redo list; Redo the mirror image. Recording is suspended
    // meanwhile; a replay that raises still restores the depth, resumes
    // recording and refreshes the state before the exception passes on.
    void Undo();
    void Redo();

    // Opens a group at depth 0 unless recording is suspended: its text
    // starts with the opening tag carrying the translated message (escaped),
    // or, for a collect-only group, empty, so that its caller takes the text
    // or cancels it. The depth is raised in every case.
    void BeginUndoGroup(const QString &message, bool collectOnly = false);
    // Closes the outermost group: a group that recorded something goes on
    // top of the undo list and clears the redo list. The depth is lowered.
    void EndUndoGroup();
    // Drops the outermost group's text. The depth is lowered.
    void CancelUndoGroup();

protected:
    // Replays one group; backwards for undo.
    virtual void ReplayUndoGroup(const QString &text, bool backwards) = 0;
    // The lists or the saved state changed.
    virtual void UndoStateChanged() = 0;

private:
    struct TGroup
    {
        QString Text;
        quint64 Serial = 0;
    };
    using TGroupList = QList<TGroup>;

    static QStringList Texts(const TGroupList &list);
    quint64 State(TUndoList which) const;
    // Puts the group on top of the list and discards beyond the limit.
    void Push(TUndoList which, TGroup group);
    void Discard(TUndoList which, qsizetype from);
    void Move(TUndoList from, bool backwards);

    TGroupList m_lists[2];
    quint64 m_discarded[2] = {0, 0};
    quint64 m_saved[2] = {0, 0};
    quint64 m_lastSerial = 0;
    QString m_groupText;
    QString m_openingText;
    int m_depth = 0;
    bool m_recording = false;
    int m_suspendCount = 0;
};

bool ReportCanUndo(const TUndoJournal *journal);

// The message of a group's opening tag, decoded; empty when there is none.
QString UndoGroupMessage(const QString &groupText);

} // namespace qv
