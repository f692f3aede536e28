/*
 * Finds the markup tag at an editor's caret, has it edited in the tag editor and writes the result
 * back as one undo step. EditCurrentTag drives this: it takes a snapshot of the text, gets a plan
 * from PlanTagEdit, selects the planned range, shows the dialog and lets ReplaceTagTextAndShow
 * overwrite that selection. The search functions work on plain strings with character indexes,
 * while Scintilla counts bytes, so positions are converted wherever the two meet.
 */
#include "u_TagEditorHooks.h"

#include "FormTagEditor.h"
#include "u_EditorControlHooks.h"
#include "u_EditorText.h"
#include "u_Scintilla.h"
#include "u_TagParseException.h"
#include "u_TextUtils.h"

#include <QRegularExpression>

namespace qv {

namespace {

using Sci = QsciScintillaBase;

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The tag text from the "<" at `start`: up to its ">", or with tcUnfinished
// up to the next "<" or the end of the text.
std::optional<TFoundTag> TagFrom(const QString &text, int start, int flags)
{
    const int size = static_cast<int>(text.size());
    QChar quote;
    int end = -1;
    for (int i = start + 1; i < size && end < 0; ++i) {
        const QChar c = text[i];
        // Inside quotes only the same quote or a line break counts, so an unbalanced quote hides a
        // ">" no further than the end of its line.
        if (!quote.isNull()) {
            if (c == quote || IsLineBreak(c))
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            end = i + 1;
        } else if (c == QLatin1Char('<')) {
            if (!(flags & tcUnfinished))
                return std::nullopt;
            end = i;
        }
    }
    if (end < 0) {
        if (!(flags & tcUnfinished))
            return std::nullopt;
        end = size;
    }
    QString tag = text.mid(start, end - start);
    if ((flags & tcUnfinished) && !tag.endsWith(QLatin1Char('>')))
        while (!tag.isEmpty() && IsLineBreak(tag.back()))
            tag.chop(1);
    // Only the end can be trimmed: the text starts with "<".
    while (!tag.isEmpty() && tag.back().unicode() <= ' ')
        tag.chop(1);
    // The checks below read the second and the last but one character, so a lone "<" has to leave
    // here.
    if (tag.size() < 2)
        return std::nullopt;
    const QChar second = tag[1];
    const QChar beforeLast = tag[tag.size() - 2];
    const auto isScript = [](QChar c) { return c == QLatin1Char('%') || c == QLatin1Char('?'); };
    // Works in both directions: a "%" or "?" after the "<" needs its twin before the last
    // character, and one before the last character needs its twin after the "<".
    if ((isScript(second) || isScript(beforeLast)) && second != beforeLast)
        return std::nullopt;
    if ((flags & tcNoDeclarations) && second == QLatin1Char('!'))
        return std::nullopt;
    // End is counted from the trimmed text, so blanks and line breaks after an unfinished tag stay
    // outside the range that gets replaced.
    return TFoundTag{start, start + static_cast<int>(tag.size()), tag};
}

// "<name>" of a tag text: cut at its first ">" and its first blank.
QString TagForm(const QString &tagText)
{
    QString form = tagText;
    const qsizetype close = form.indexOf(QLatin1Char('>'));
    if (close >= 0)
        form.truncate(close);
    const qsizetype blank = form.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (blank >= 0)
        form.truncate(blank);
    return form.trimmed() + QLatin1Char('>');
}

// The text with every line break as the editor writes them.
QString WithEditorLineBreaks(const QString &text, const QsciScintilla &editor)
{
    // The pair comes first in the pattern, so CR LF is replaced as one break and not as two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QString eol = editor.eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
                        : editor.eolMode() == QsciScintilla::EolMac   ? QStringLiteral("\r")
                                                                      : QStringLiteral("\n");
    QString result = text;
    return result.replace(breaks, eol);
}

// Scintilla positions are byte offsets, so both character indexes go through the snapshot. The
// caret may lie before the anchor.
void SelectRange(QsciScintilla &editor, const TEditorText &snapshot, int anchor, int caret)
{
    editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(snapshot.BytePosition(anchor)),
                         static_cast<long>(snapshot.BytePosition(caret)));
}

// Scrolls so that the caret's line is in the middle of the editor.
void CentreCaret(QsciScintilla &editor)
{
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long visible = editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    const long onScreen = editor.SendScintilla(Sci::SCI_LINESONSCREEN);
    editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE,
                         static_cast<unsigned long>(std::max(0L, visible - onScreen / 2)));
    editor.SendScintilla(Sci::SCI_SCROLLCARET);
}

} // namespace

std::optional<TFoundTag> FindTagAtCaret(const QString &text, int caret, int flags)
{
    const int size = static_cast<int>(text.size());
    if (size == 0)
        return std::nullopt;
    // Index of the character before the caret; a caret at 0 looks at the first character instead.
    int k = std::clamp(caret, 1, size) - 1;
    // Stepping off a ">" makes a caret right after a tag count as inside it. In "ab <i> c" caret 6
    // gives k = 4 and finds the tag [3, 6); caret 7 gives k = 6, which End no longer exceeds, so
    // there is no tag.
    if (text[k] == QLatin1Char('>')) {
        if (caret <= 1)
            return std::nullopt;
        --k;
    }
    // The nearest "<" to the left; the caret is in its tag when the tag
    // reaches it. A ">" on the way may be quoted inside that tag.
    int start = k;
    while (start >= 0 && text[start] != QLatin1Char('<'))
        --start;
    if (start < 0)
        return std::nullopt;
    std::optional<TFoundTag> tag = TagFrom(text, start, flags);
    if (!tag || tag->End <= k)
        return std::nullopt;
    return tag;
}

// Only the space character ends a name, so tabs and line breaks must be turned into spaces
// beforehand, as PlanTagEdit does. For "%@ page x" the search starts at index 3, past the blank
// after "%@", and the result is "%@ page". Text that starts with a space gives an empty name.
QString GetTagName(const QString &inner)
{
    const qsizetype directive = inner.indexOf(QLatin1String("%@"));
    qsizetype end = -1;
    if (directive >= 0)
        end = inner.indexOf(QLatin1Char(' '), directive + 3);
    else
        end = inner.indexOf(QLatin1Char(' '));
    return (end < 0 ? inner : inner.left(end)).trimmed();
}

// Looks for the bare name, then checks that "<" or "</" stands before it and compares the whole
// name of the tag found there, so a search for "b" passes over "body". Depth starts at 1 for the
// given tag: a nested start tag raises it to 2, the nested end tag lowers it to 1, and the next
// end tag brings it to 0 and is returned. From an end tag the same count runs backwards.
std::optional<TFoundTag> FindMatchingEndTag(const QString &text, const TFoundTag &tag)
{
    const QString form = TagForm(tag.Text);
    const bool forward = !form.startsWith(QLatin1String("</"));
    const QString name = forward ? form.mid(1).chopped(1) : form.mid(2).chopped(1);
    if (name.isEmpty())
        return std::nullopt;
    const QString start = QLatin1Char('<') + name + QLatin1Char('>');
    const QString end = QStringLiteral("</") + name + QLatin1Char('>');
    const QString &counterpart = forward ? end : start;
    const QString &same = forward ? start : end;
    int depth = 1;
    qsizetype at = forward ? tag.End : tag.Start - 1;
    // The lower bound matters when searching backwards: lastIndexOf takes a negative start as
    // counted from the end of the text, so the search would begin again there.
    while (at >= 0 && at <= text.size()) {
        at = forward ? text.indexOf(name, at, Qt::CaseInsensitive) : text.lastIndexOf(name, at, Qt::CaseInsensitive);
        if (at < 0)
            return std::nullopt;
        qsizetype open = at - 1;
        if (open >= 0 && text[open] == QLatin1Char('/'))
            --open;
        std::optional<TFoundTag> found;
        if (open >= 0 && text[open] == QLatin1Char('<'))
            found = TagFrom(text, static_cast<int>(open), 0);
        at = forward ? at + name.size() : open - 1;
        // A self-closed tag neither opens nor closes a level.
        if (!found || found->Text.endsWith(QLatin1String("/>")))
            continue;
        const QString candidate = TagForm(found->Text);
        if (candidate.compare(counterpart, Qt::CaseInsensitive) == 0) {
            if (--depth == 0)
                return found;
        } else if (candidate.compare(same, Qt::CaseInsensitive) == 0) {
            ++depth;
        }
    }
    return std::nullopt;
}

std::optional<TTagEditPlan> PlanTagEdit(const QString &text, int caret)
{
    const std::optional<TFoundTag> found = FindTagAtCaret(text, caret, tcUnfinished | tcNoDeclarations);
    if (!found || found->Text.startsWith(QLatin1String("</")))
        return std::nullopt;
    QString tagText = found->Text;
    if (!tagText.endsWith(QLatin1Char('>')))
        tagText += QLatin1Char('>');
    // The name is read from the completed text, so an unfinished tag loses only the ">" added
    // above and not its own last character.
    QString inner = tagText.mid(1).chopped(1);
    TTagEditPlan plan;
    plan.Start = found->Start;
    plan.End = found->End;
    plan.TagText = RemoveClosingSlash(tagText);
    static const QRegularExpression whitespace(QStringLiteral("\t|\r\n|\r|\n"));
    plan.Name = RemoveClosingSlash(GetTagName(inner.replace(whitespace, QStringLiteral(" "))));
    if (plan.Name.isEmpty() || !TagDefExists(plan.Name))
        return std::nullopt;
    // A self-closed start tag has no body.
    if (!TagAllowsBodyEditing(plan.Name) || found->Text.endsWith(QLatin1String("/>")))
        return plan;
    const std::optional<TFoundTag> endTag = FindMatchingEndTag(text, *found);
    if (!endTag)
        return plan;
    plan.WithBody = true;
    // The range now covers start tag, body and end tag, since all three are written back together.
    plan.End = endTag->End;
    plan.EndTag = endTag->Text;
    // The body runs from where the start tag ends in the text.
    QString body = text.mid(found->End, endTag->Start - found->End);
    static const QRegularExpression leadingBreak(QStringLiteral("^(\r\n|\r|\n)"));
    // Takes off one break per pass, with CR LF counted once. A body of two CR LF pairs and "  x"
    // leaves "  x" and LeadingBreaks = 2; the indentation stays.
    for (QRegularExpressionMatch match = leadingBreak.match(body); match.hasMatch(); match = leadingBreak.match(body)) {
        body.remove(0, match.capturedLength());
        ++plan.LeadingBreaks;
    }
    plan.Body = body;
    return plan;
}

void ReplaceTagTextAndShow(QsciScintilla &editor, const QString &text, const QString &second)
{
    if (editor.isReadOnly())
        return;
    // Groups the replacement and the insertion, so that a single undo takes back both.
    editor.beginUndoAction();
    editor.replaceSelectedText(text);
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    if (!second.isEmpty())
        editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret), second.toUtf8().constData());
    // Going to the position noted before the insertion keeps the caret between the two texts and
    // leaves nothing selected.
    editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    editor.endUndoAction();
    CentreCaret(editor);
}

void EditCurrentTag(QsciScintilla &editor)
{
    // Kept because the tag is selected while the dialog is open; each way out without a result
    // puts this selection back.
    const long anchor = editor.SendScintilla(Sci::SCI_GETANCHOR);
    const long current = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const auto restore = [&] {
        editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), current);
        editor.setFocus();
    };
    if (editor.isReadOnly())
        return restore();
    const TEditorText snapshot = TEditorText::Of(editor);
    try {
        std::optional<TTagEditPlan> plan = PlanTagEdit(snapshot.Text(), snapshot.CharIndex(static_cast<int>(current)));
        if (!plan)
            return restore();
        // The selection is what ReplaceTagTextAndShow overwrites later, so it has to be made
        // before that call and must match the plan's range.
        SelectRange(editor, snapshot, plan->End, plan->Start);
        const QString indent = TagIndentString(snapshot.Text(), plan->Start);
        if (!ShowTagEditor(indent, plan->TagText, plan->Body, true, true, plan->EndTag))
            return restore();
        QString text = plan->TagText;
        QString second;
        if (plan->WithBody) {
            // Puts back the breaks PlanTagEdit took off, unless the body is now empty or the tag
            // suppresses them. They are written as CR LF here and converted to the editor's own
            // kind below.
            if (plan->LeadingBreaks > 0 && !plan->Body.isEmpty() && !TagBodySuppressesNewline(plan->Name))
                plan->Body.prepend(QStringLiteral("\r\n").repeated(plan->LeadingBreaks));
            text += plan->Body;
            // Passed separately so that the caret ends up between body and end tag; it stays empty
            // for a tag edited without its body.
            second = plan->EndTag;
        }
        ReplaceTagTextAndShow(editor, WithEditorLineBreaks(text, editor), WithEditorLineBreaks(second, editor));
        editor.setFocus();
    } catch (const TTagParseException &) {
        // The provider has shown why a definition could not be read.
        restore();
    }
}

void InitialiseTagEditorHooks()
{
    SetEditCurrentTagHandler(EditCurrentTag);
}

void FinaliseTagEditorHooks()
{
    // An empty handler takes the place of EditCurrentTag.
    SetEditCurrentTagHandler({});
}

} // namespace qv
