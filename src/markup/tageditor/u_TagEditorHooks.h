#pragma once
// "Edit Current Tag": finds the markup tag around a code editor's caret,
// with the body and end tag when its definition lets the tag editor edit
// the body, opens the tag editor on them and writes the result back in one
// undo step. Finding works on a snapshot of the text and a caret index
// (UTF-16 characters); only selecting and replacing touch the editor.

#include <QString>

#include <optional>

class QsciScintilla;

namespace qv {

// Flags of FindTagAtCaret, combinable.
enum TTagAtCaretFlag : int {
    // Accept an unfinished tag: one that reaches the end of the text or the
    // start of another tag.
    tcUnfinished = 4,
    // Refuse tags that begin with "<!".
    tcNoDeclarations = 16,
};

// A tag in a text: its characters [Start, End) and its text.
struct TFoundTag
{
    int Start = 0;
    int End = 0;
    QString Text;
};

// The tag the caret (the number of characters before it) is in or right
// after. A quoted stretch (only the same quote ends it, or a line break)
// hides "<" and ">". The text of a tag whose inner text begins with "%" or
// "?" must end with the same character before its ">".
std::optional<TFoundTag> FindTagAtCaret(const QString &text, int caret, int flags = 0);

// The tag name of a tag's inner text: up to its first blank; "%@" keeps the
// word after it ("%@ page").
QString GetTagName(const QString &inner);

// The end tag that closes the start tag (or the start tag that the end tag
// closes), counting nested tags of the same name; none when there is none.
std::optional<TFoundTag> FindMatchingEndTag(const QString &text, const TFoundTag &tag);

// What "Edit Current Tag" hands the tag editor and which characters its
// result replaces.
struct TTagEditPlan
{
    int Start = 0;
    int End = 0;
    QString TagText;
    QString Body;
    QString EndTag;
    QString Name;
    // The body and end tag were found (the definition allows editing the
    // body and the start tag has a matching end tag).
    bool WithBody = false;
    // The line breaks taken off the body's start.
    int LeadingBreaks = 0;
};

// The plan for the caret's tag; none for no tag, an end tag, a "<!" tag
// and a tag without definition.
std::optional<TTagEditPlan> PlanTagEdit(const QString &text, int caret);

// Unless the editor is read-only, replaces its selection by `text`,
// inserts `second` after it and puts the caret between them, in one undo
// step, and scrolls the caret into view.
void ReplaceTagTextAndShow(QsciScintilla &editor, const QString &text, const QString &second);

// Opens the tag editor on the tag at the caret and writes the result back;
// a read-only editor, or a caret at no editable tag, changes nothing.
void EditCurrentTag(QsciScintilla &editor);

// Installs EditCurrentTag as the code editors' "Edit Current Tag".
void InitialiseTagEditorHooks();
void FinaliseTagEditorHooks();

} // namespace qv
