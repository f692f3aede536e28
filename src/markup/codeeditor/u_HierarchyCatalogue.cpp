/*
 * Reads catalogue files into immutable tag lists shared through one table in the process, and
 * answers lookups on them. A miss in AcquireCatalogue runs ParseCatalogueFile, and later calls
 * with that key share the result. The lookups return raw TTag pointers into the parsed tree, so a
 * caller must hold the TCatalogue for as long as it uses them. File names found in the markup are
 * joined to the catalogue's folder and then resolved by ExistingCatalogueFile.
 */
#include "u_HierarchyCatalogue.h"

#include "OKDialog.h"
#include "u_FileSafety.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_TagParseException.h"
#include "u_TagParser.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace qv {

namespace {

QHash<QString, TCatalogue> &CatalogueCache()
{
    // Built on first use. Nothing locks it, so calls that reach it must not overlap on different
    // threads.
    static QHash<QString, TCatalogue> cache;
    return cache;
}

// The existing regular file the path stands for, or empty.
void AddCategoryElements(const TTag &category, TCatalogueElements &elements)
{
    // Nesting is walked with a list of pending categories, so that any depth
    // is safe.
    std::vector<const TTag *> pending{&category};
    while (!pending.empty()) {
        const TTag *current = pending.back();
        pending.pop_back();
        for (const TTag *element : current->GetChildTags(QStringLiteral("E")))
            elements.append(
                {element->GetAttributes().GetValueDef(QStringLiteral("CAPTION"), QStringLiteral("Unknown Element")),
                 element});
        // The flag is read per category: false cuts off the categories below this one, while its
        // own elements, added above, stay in the list.
        if (current->GetAttributes().GetBoolDef(QStringLiteral("SHOWSUBELEMENTS"), true)) {
            const std::vector<TTag *> children = current->GetChildTags(QStringLiteral("CAT"));
            // Pushed in reverse because the list is popped from its back: children A, B go in as
            // B, A, so A and its subtree come before B, as in the file.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
}

} // namespace

QString ExistingCatalogueFile(const QString &path)
{
    const QString found = path.isEmpty() ? QString() : FindPathIgnoringCase(path);
    // The search may also find a directory, which isFile turns into "not found".
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

TCatalogue ParseCatalogueFile(const QString &definitionFile)
{
    const QString file = ExistingCatalogueFile(definitionFile);
    if (file.isEmpty()) {
        ShowOkDialog(TranslateText(QStringLiteral("Could not locate definition file:")) + QLatin1Char(' ') +
                         definitionFile,
                     TranslateText(QStringLiteral("Error")));
        // Empty rather than null: AcquireCatalogue takes null as "not parsed yet" and would show
        // the error again on each call.
        return std::make_shared<const TTagList>();
    }
    TTagParser parser;
    parser.SetIgnoreErrors(true);
    parser.SetSkipText(false);
    parser.SetCommentDashes(3);
    parser.SetRecognizedTags({QStringLiteral("CAT"), QStringLiteral("E"), QLatin1String(kIncludeTagName)});
    try {
        return std::make_shared<const TTagList>(parser.ParseFile(file));
    } catch (const TTagParseException &error) {
        ShowOkDialog(error.GetTitle() + QStringLiteral("\r\n") + error.GetMessages().join(QStringLiteral("\r\n")));
        return std::make_shared<const TTagList>();
    }
}

TCatalogue AcquireCatalogue(const QString &cacheKey, const QString &definitionFile)
{
    // operator[] inserts a null entry for a new key, which the test below detects. For a known key
    // definitionFile is ignored until ForgetCatalogue drops the entry.
    TCatalogue &entry = CatalogueCache()[cacheKey];
    if (!entry)
        entry = ParseCatalogueFile(definitionFile);
    return entry;
}

void ForgetCatalogue(const QString &cacheKey)
{
    CatalogueCache().remove(cacheKey);
}

bool IsCatalogueCached(const QString &cacheKey)
{
    return CatalogueCache().contains(cacheKey);
}

std::vector<const TTag *> CatalogueCategories(const TTagList &items)
{
    std::vector<const TTag *> categories;
    for (const auto &item : items) {
        // Text pieces give null here and are passed over, as are top-level tags other than CAT.
        const TTag *tag = item->AsTag();
        if (tag && tag->GetName() == QLatin1String("CAT"))
            categories.push_back(tag);
    }
    return categories;
}

TCatalogueElements GetCategoryElements(const TTag &category)
{
    TCatalogueElements elements;
    AddCategoryElements(category, elements);
    // Stable, so captions that differ only in case, or not at all, keep the order in which the
    // walk met them.
    std::stable_sort(elements.begin(), elements.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    return elements;
}

TCatalogueElements CategoryElementRows(const TTag &category)
{
    TCatalogueElements rows;
    // Unlike the sort, this comparison heeds case: "Box", "Box", "box" gives the rows "Box" and
    // "box", the first one with the first element's tag.
    for (const auto &element : GetCategoryElements(category))
        if (rows.isEmpty() || rows.last().first != element.first)
            rows.append(element);
    return rows;
}

QString JoinCataloguePath(const QString &folder, const QString &relative)
{
    const QString path = ToSlashes(relative);
    if (folder.isEmpty())
        return path;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + path;
    return folder + QLatin1Char('/') + path;
}

TCatalogueIcon CategoryIcon(const TTag &category, const QString &catalogueFolder)
{
    const QString icon = category.GetAttributes().GetValueDef(QStringLiteral("ICON"), QStringLiteral("Folder"));
    if (icon.compare(QLatin1String("Folder"), Qt::CaseInsensitive) == 0)
        return {};
    if (icon.compare(QLatin1String("Elements"), Qt::CaseInsensitive) == 0)
        return {TCatalogueIcon::Elements, QString()};
    const QString file = ExistingCatalogueFile(JoinCataloguePath(catalogueFolder, icon));
    if (file.isEmpty())
        return {TCatalogueIcon::Missing, QString()};
    return {TCatalogueIcon::File, file};
}

TCatalogueHelp GetHelpText(const TTag &tag, const QString &catalogueFolder)
{
    TCatalogueHelp help;
    help.Description = tag.GetAttributes().GetValue(QStringLiteral("DESC"));
    QString path = JoinCataloguePath(catalogueFolder, tag.GetAttributes().GetValue(QStringLiteral("HELPFILE")));
    // "help.html#tables" becomes the path "help.html" and the anchor "#tables". The cut must
    // precede the file lookup, and the anchor is returned even when no file is found.
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        help.Anchor = path.mid(hash);
        path.truncate(hash);
    }
    const QString file = ExistingCatalogueFile(path);
    if (file.isEmpty())
        return help;
    help.HelpFile = file;
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(file, bytes, error) != TFileReadResult::Read) {
        // HelpFile is already set here, so an unreadable file is still named, with DESC alone as
        // the description.
        ShowOkDialog(TranslateText(QStringLiteral("Error Occured Loading Help File:")) + file);
        return help;
    }
    help.Description += QString::fromUtf8(bytes);
    return help;
}

TCataloguePathWalk WalkCataloguePath(const std::vector<const TTag *> &startCategories, const QString &path)
{
    TCataloguePathWalk walk;
    std::vector<const TTag *> children = startCategories;
    // Empty parts are skipped, so "\Forms\\Buttons\" gives just "Forms" and "Buttons".
    for (const QString &segment : ToSlashes(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const auto child = std::find_if(children.begin(), children.end(), [&](const TTag *category) {
            return category->GetAttributes()
                       .GetValueDef(QStringLiteral("CAPTION"), QStringLiteral("Unknown Category"))
                       .compare(segment, Qt::CaseInsensitive) == 0;
        });
        // A category wins over an element of the same caption, and the first of several equal
        // captions is taken. The walk then sees only that category's children and never backs up.
        if (child != children.end()) {
            const TTag *category = *child;
            walk.Categories.push_back(category);
            const std::vector<TTag *> next = category->GetChildTags(QStringLiteral("CAT"));
            children.assign(next.begin(), next.end());
            continue;
        }
        // With no category entered there are no rows to search, so the segment is skipped and the
        // next one is tried at the same level.
        if (walk.Categories.empty())
            continue;
        for (const auto &row : CategoryElementRows(*walk.Categories.back()))
            if (row.first.compare(segment, Qt::CaseInsensitive) == 0) {
                walk.Element = row.second;
                return walk;
            }
    }
    return walk;
}

} // namespace qv
