/*
 * Collects the tags of one name from markup source, and tests, joins and resolves paths as text.
 * The scan goes from one "<" to the next and jumps over whole comments and script blocks, so tags
 * inside them are not seen. The path functions keep no state; a reference is resolved by cutting
 * the base's folder back and joining the rest of the reference to it.
 */
#include "u_TagUtils.h"

#include "u_FileUtils.h"

#include <QStringView>
#include <algorithm>

namespace qv {

bool FindTagsInText(const QString &tagName, const QString &text, QStringList &result, bool keepDuplicates, bool sorted)
{
    result.clear();
    QString wanted = tagName.toUpper();
    if (wanted.isEmpty())
        return false;
    // The name may come with or without its brackets: "br", "<br" and "<BR>" all become "<BR". It
    // is matched as a prefix, so "<B" also collects "<BODY>".
    if (!wanted.startsWith(QLatin1Char('<')))
        wanted.prepend(QLatin1Char('<'));
    if (wanted.endsWith(QLatin1Char('>')))
        wanted.chop(1);
    const bool skipComments = !wanted.contains(QLatin1String("<!--"));
    const bool skipScripts = !wanted.toLower().contains(QLatin1String("<script"));
    const QStringView all(text);

    qsizetype open = text.indexOf(QLatin1Char('<'));
    qsizetype close = -1; // the last ">" found; reused while it lies ahead
    while (open >= 0) {
        if (close < open)
            close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        const QStringView candidate = all.mid(open, close - open + 1);
        // The scan goes on right after this "<", not after the ">", so a "<" inside an unfinished
        // tag is a candidate too: "<a <b>" gives "<a <b>" for the name A and "<b>" for B, both
        // ending at the same ">".
        qsizetype resume = open + 1;
        if (skipComments && candidate.startsWith(QLatin1String("<!--"))) {
            // Starting after the four characters of "<!--" keeps the opening dashes from ending
            // the comment. If it is never closed the scan stops, and the tags found before it are
            // kept.
            const qsizetype end = text.indexOf(QLatin1String("->"), open + 4);
            if (end < 0)
                break;
            resume = end + 2;
        } else if (skipScripts && candidate.startsWith(QLatin1String("<SCRIPT"), Qt::CaseInsensitive)) {
            const qsizetype end = text.indexOf(QLatin1String("</script>"), close + 1, Qt::CaseInsensitive);
            if (end < 0)
                break;
            resume = end + 9;
        } else if (candidate.startsWith(wanted, Qt::CaseInsensitive)) {
            result.append(candidate.toString());
        }
        open = text.indexOf(QLatin1Char('<'), resume);
    }

    if (sorted) {
        // The unique step compares neighbours only and so depends on this sort. As the sort is
        // stable, the spelling that came first in the text is the one kept.
        std::stable_sort(result.begin(), result.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        if (!keepDuplicates)
            result.erase(
                std::unique(result.begin(), result.end(),
                            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                result.end());
    }
    return !result.isEmpty();
}

bool IsRelativePath(const QString &path)
{
    return !(path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//")) ||
             path.contains(QLatin1String(":\\")));
}

QString AppendPathSeparator(const QString &text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\')))
        return text;
    return text + QLatin1Char('\\');
}

QString BackslashPath(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

namespace {

bool IsSeparator(QChar ch)
{
    return ch == QLatin1Char('/') || ch == QLatin1Char('\\');
}

} // namespace

QString ResolveIncludeReference(const QString &base, const QString &reference)
{
    if (reference.isEmpty())
        return NormalizeSlashes(base);
    QString folder = ExtractUrlFolder(base);
    if (folder.isEmpty())
        return reference;
    // A colon marks a drive or a scheme, so the reference already stands on its own.
    if (reference.contains(QLatin1Char(':')))
        return reference;

    QString rest = reference;
    // A leading separator means the root of the drive or host: "\x.htm" against the folder
    // "C:\a\b\" gives "C:\x.htm". A folder with neither falls through, and the rest is joined to
    // it without that separator.
    if (IsSeparator(rest.front())) {
        rest.remove(0, 1);
        const qsizetype drive = folder.indexOf(QLatin1String(":\\"));
        if (drive >= 0)
            return NormalizeSlashes(folder.left(drive + 2) + rest);
        const qsizetype scheme = folder.indexOf(QLatin1String("://"));
        if (scheme >= 0) {
            const qsizetype hostEnd = folder.indexOf(QLatin1Char('/'), scheme + 3);
            return NormalizeSlashes((hostEnd < 0 ? folder : folder.left(hostEnd + 1)) + rest);
        }
    }

    // Each ".." climbs one folder: the separator that ends the folder goes,
    // then the folder is cut back to before its last separator that is not
    // part of a doubled one.
    for (qsizetype up = rest.indexOf(QLatin1String("..")); up >= 0; up = rest.indexOf(QLatin1String(".."))) {
        // The separator after ".." stays in the rest and joins the two parts later. With the
        // folder "C:\a\b\" and "..\x.htm", the rest becomes "\x.htm" and the folder "C:\a", giving
        // "C:\a\x.htm".
        rest.remove(0, up + 2);
        if (!folder.isEmpty() && IsSeparator(folder.back()))
            folder.chop(1);
        qsizetype cut = folder.size() - 1;
        while (cut >= 0 && !(IsSeparator(folder[cut]) && (cut + 1 >= folder.size() || !IsSeparator(folder[cut + 1]))))
            --cut;
        // When no separator is left to cut at, the folder becomes empty.
        folder.truncate(std::max<qsizetype>(cut, 0));
    }
    return NormalizeSlashes(folder + rest);
}

} // namespace qv
