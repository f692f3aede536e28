/*
 * Looks up page sizes and reference patterns in fixed tables, and rewrites the references in a
 * text when an item is renamed. The functions keep no state: ReplaceReportItemReferences changes
 * the caller's string in place, and ReportItemReference fills the caller's structure.
 */
#include "u_ReportItemText.h"

#include "u_Text.h"

namespace qv {

namespace {

bool IsIdentifierPart(char32_t codePoint)
{
    return codePoint == U'_' || IsLetterOrDigit(codePoint);
}

} // namespace

QSize PageSizeByName(const QString &name)
{
    struct TPageSize
    {
        const char *Name;
        int Width;
        int Height;
    };
    static constexpr TPageSize kPageSizes[] = {
        {"A4", 595, 842}, {"A5", 420, 595}, {"B4", 706, 999}, {"B5", 500, 706}, {"Letter", 612, 792},
    };
    for (const TPageSize &size : kPageSizes) {
        if (name == QLatin1String(size.Name))
            return QSize(size.Width, size.Height);
    }
    // Also reached by a name that differs only in case, such as "a4".
    return QSize(612, 1008);
}

bool ReportItemReference(int kind, TReportItemReference &reference)
{
    struct TKindReference
    {
        int Kind;
        const char *Pattern;
        const char *DesignPattern;
        const char *AttributeWord;
    };
    static constexpr TKindReference kReferences[] = {
        {0, "param.%s", "$P{%s}", "Expression"},
        {7, "param.%s", "$P{%s}", "Expression"},
        {2, "query.%s", "$F{%s}", "Expression"},
        {3, "calc.%s", "$V{%s}", "Expression"},
        {6, "calc.%s", "$V{%s}", "Expression"},
        {5, "%s", "%s", "Group"},
        {9, "%s", "%s", "style"},
    };
    for (const TKindReference &entry : kReferences) {
        if (entry.Kind == kind) {
            reference = {QLatin1String(entry.Pattern), QLatin1String(entry.DesignPattern),
                         QLatin1String(entry.AttributeWord)};
            return true;
        }
    }
    // The caller's structure keeps its earlier content here, so the result must be checked before
    // it is used.
    return false;
}

int ReplaceReportItemReferences(QString &text, const QString &oldText, const QString &newText, bool plainName)
{
    if (oldText.isEmpty())
        return 0;
    const bool braced = oldText.endsWith(QLatin1Char('}'));
    int count = 0;
    for (qsizetype at = text.indexOf(oldText); at >= 0;) {
        const qsizetype end = at + oldText.size();
        // A search for "query.Name" in "query.NameList" meets a following "L", so that match is
        // left alone; "$F{Name}" needs no such test.
        bool whole = braced || end == text.size() || !IsIdentifierPart(CodePointAt(text, end));
        if (whole && plainName && at > 0) {
            const char32_t before = CodePointBefore(text, at);
            // In "query.Region + Region" the plain name "Region" is refused at position 6 because
            // of the dot and replaced at 15, so the count is 1.
            whole = before != U'.' && !IsIdentifierPart(before);
        }
        if (whole) {
            text.replace(at, oldText.size(), newText);
            ++count;
            // Searching on behind the new text keeps the loop finite: renaming "Title" to
            // "Title-2" would otherwise match its own result again and again.
            at = text.indexOf(oldText, at + newText.size());
        } else {
            at = text.indexOf(oldText, at + 1);
        }
    }
    return count;
}

} // namespace qv
