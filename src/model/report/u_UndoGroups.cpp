/*
 * Keeps a report's changes as text groups in an undo and a redo list, and tells from serial
 * numbers whether the report differs from its saved state. AppendUndoText extends the text
 * BeginUndoGroup starts, and the outermost EndUndoGroup puts it on the undo list under a new
 * serial and empties the redo list. Undo and Redo share Move, which shifts the newest group across
 * with its serial unchanged and has it replayed while recording is suspended.
 */
#include "u_UndoGroups.h"

#include "u_Localization.h"
#include "u_Settings.h"

#include <utility>

namespace qv {

namespace {

// A setting of zero, or one that is no number and so reads as 0, gives 1; otherwise Push would
// discard the group it had just added.
int UndoLimit()
{
    return std::max(1, GetSetting(siUndoLimit).toInt());
}

// The entities toHtmlEscaped writes, back to their characters.
QString DecodeAttribute(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand comes last: "&amp;lt;" stands for the text "&lt;", and decoding it first would
    // end in "<".
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

} // namespace

void TUndoJournal::SuspendUndo(bool on)
{
    m_suspendCount = on ? m_suspendCount + 1 : std::max(0, m_suspendCount - 1);
}

void TUndoJournal::AppendUndoText(const QString &text)
{
    if (m_suspendCount <= 0)
        m_groupText += text;
}

QString TUndoJournal::TakeUndoText()
{
    return std::exchange(m_groupText, QString());
}

QStringList TUndoJournal::Texts(const TGroupList &list)
{
    QStringList texts;
    texts.reserve(list.size());
    for (const TGroup &group : list)
        texts.append(group.Text);
    return texts;
}

quint64 TUndoJournal::State(TUndoList which) const
{
    return m_lists[which].isEmpty() ? m_discarded[which] : m_lists[which].first().Serial;
}

void TUndoJournal::Discard(TUndoList which, qsizetype from)
{
    TGroupList &list = m_lists[which];
    if (from >= list.size())
        return;
    // With a limit of 3 and serials 5, 4, 3, 2, group 2 goes and its serial is kept here. Undoing
    // the other three then leads to state 2, which still matches a save made there.
    m_discarded[which] = list[from].Serial;
    list.remove(from, list.size() - from);
}

void TUndoJournal::Push(TUndoList which, TGroup group)
{
    m_lists[which].prepend(std::move(group));
    Discard(which, UndoLimit());
}

void TUndoJournal::MarkSaved()
{
    m_saved[ulUndo] = State(ulUndo);
    m_saved[ulRedo] = State(ulRedo);
    UndoStateChanged();
}

void TUndoJournal::ClearUndoList(TUndoList which)
{
    IncUndoDepth();
    Discard(which, 0);
    m_saved[which] = State(which);
    DecUndoDepth();
}

void TUndoJournal::DropNewestRedo()
{
    if (m_lists[ulRedo].isEmpty())
        return;
    m_lists[ulRedo].removeFirst();
    UndoStateChanged();
}

void TUndoJournal::ForgetSavedState()
{
    // A serial no group will ever carry.
    m_saved[ulUndo] = m_saved[ulRedo] = ++m_lastSerial;
    UndoStateChanged();
}

bool TUndoJournal::IsModified() const
{
    return State(ulUndo) != m_saved[ulUndo];
}

bool TUndoJournal::CanUndo() const
{
    return !m_lists[ulUndo].isEmpty() && IsModified();
}

bool TUndoJournal::IsRedoChanged() const
{
    return !m_lists[ulRedo].isEmpty() && State(ulRedo) != m_saved[ulRedo];
}

void TUndoJournal::Move(TUndoList from, bool backwards)
{
    if (m_lists[from].isEmpty())
        return;
    IncUndoDepth();
    SuspendUndo(true);
    auto finish = [this] {
        DecUndoDepth();
        UndoStateChanged();
        SuspendUndo(false);
    };
    const TGroup group = m_lists[from].takeFirst();
    // The group changes lists before the replay, so it stays moved even when the replay throws.
    Push(from == ulUndo ? ulRedo : ulUndo, group);
    try {
        ReplayUndoGroup(group.Text, backwards);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TUndoJournal::Undo()
{
    Move(ulUndo, true);
}

void TUndoJournal::Redo()
{
    Move(ulRedo, false);
}

void TUndoJournal::BeginUndoGroup(const QString &message, bool collectOnly)
{
    const QString openingText = collectOnly ? QString()
                                            : QLatin1String("<undogroup message=\"") +
                                                  TranslateText(message).toHtmlEscaped() + QLatin1String("\">");
    // A nested begin, or one made while recording is suspended, only adds depth: its message is
    // dropped and its own end pushes nothing.
    if (m_depth == 0 && m_suspendCount <= 0) {
        m_groupText = openingText;
        m_openingText = openingText;
        m_recording = true;
        m_suspendCount = 0;
    }
    IncUndoDepth();
}

void TUndoJournal::EndUndoGroup()
{
    if (m_depth == 1 && m_recording) {
        // A group that recorded nothing is dropped here, so the redo groups survive it.
        if (m_groupText != m_openingText) {
            m_groupText += QLatin1String("</undogroup>");
            Push(ulUndo, {std::move(m_groupText), ++m_lastSerial});
            Discard(ulRedo, 0);
        }
        m_groupText.clear();
        m_recording = false;
    }
    DecUndoDepth();
}

void TUndoJournal::CancelUndoGroup()
{
    if (m_depth == 1 && m_recording) {
        m_recording = false;
        m_groupText.clear();
    }
    DecUndoDepth();
}

bool ReportCanUndo(const TUndoJournal *journal)
{
    return journal && journal->CanUndo();
}

QString UndoGroupMessage(const QString &groupText)
{
    static const QLatin1StringView key("message=\"");
    const qsizetype start = groupText.indexOf(key);
    if (start < 0)
        return QString();
    const qsizetype from = start + key.size();
    const qsizetype end = groupText.indexOf(QLatin1Char('"'), from);
    // Quotes inside the message were escaped, so the next plain quote ends it; without one, length
    // -1 takes the rest.
    return DecodeAttribute(groupText.mid(from, end < 0 ? -1 : end - from));
}

} // namespace qv
