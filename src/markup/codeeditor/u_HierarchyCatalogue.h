#pragma once
// The catalogue behind the catalogue browser: a tag markup file of
// categories ("CAT", which may nest) and their elements ("E"), read once per
// cache key and shared while a browser holds it, and the lookups the browser
// makes on it, none of which needs a window.

#include "u_Tag.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

// A parsed catalogue: its top-level items (tags and text pieces).
using TCatalogue = std::shared_ptr<const TTagList>;

// Reads a catalogue file: errors ignored, text kept, comments opened by "<!"
// and three dashes, and only CAT, E and VTINCLUDE read as tags. A missing
// file or a parse error is shown and gives an empty catalogue.
TCatalogue ParseCatalogueFile(const QString &definitionFile);

// The catalogue cached under the key, parsed from the file when the key has
// none yet.
TCatalogue AcquireCatalogue(const QString &cacheKey, const QString &definitionFile);
// Drops the key's entry; a browser still holding the parse keeps it.
void ForgetCatalogue(const QString &cacheKey);
// Whether the key has an entry.
bool IsCatalogueCached(const QString &cacheKey);

// The top-level categories of a catalogue.
std::vector<const TTag *> CatalogueCategories(const TTagList &items);

// A category's element captions with their E tags, sorted ignoring case:
// its own elements and, unless SHOWSUBELEMENTS is false, those of every
// sub-category, recursively.
using TCatalogueElements = QList<std::pair<QString, const TTag *>>;
TCatalogueElements GetCategoryElements(const TTag &category);
// The same without an entry whose caption equals the one before it: the
// rows of the element list.
TCatalogueElements CategoryElementRows(const TTag &category);

// The path of the regular file the path names, found ignoring letter case;
// empty when there is none.
QString ExistingCatalogueFile(const QString &path);

// "relative" (in which "\" counts as "/") inside the folder; an empty folder
// gives the relative path alone.
QString JoinCataloguePath(const QString &folder, const QString &relative);

// How a category's ICON shows it.
struct TCatalogueIcon
{
    enum TKind { Folder, Elements, File, Missing };
    TKind Kind = Folder;
    QString Path; // the bitmap file (Kind File)
};
TCatalogueIcon CategoryIcon(const TTag &category, const QString &catalogueFolder);

// The description of a category or element: its DESC, followed by the text
// of its HELPFILE when that names an existing file in the catalogue's folder
// (optionally followed by "#" and an anchor, which is returned with its
// "#"). The help file is empty when there is none.
struct TCatalogueHelp
{
    QString Description;
    QString HelpFile;
    QString Anchor;
};
TCatalogueHelp GetHelpText(const TTag &tag, const QString &catalogueFolder);

// Where a "\"-separated path leads from a node whose child categories are
// given: each segment names a child category (ignoring case), which is
// entered; a segment that names none is looked up among the current
// category's element rows, and when one matches the walk ends on it.
struct TCataloguePathWalk
{
    std::vector<const TTag *> Categories; // the categories entered, in order
    const TTag *Element = nullptr;        // the element the walk ended on
};
TCataloguePathWalk WalkCataloguePath(const std::vector<const TTag *> &startCategories, const QString &path);

} // namespace qv
