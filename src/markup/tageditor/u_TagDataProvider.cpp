/*
 * Finds, parses and caches tag definition files. A tag name becomes an ordered list of candidate
 * paths; the first that exists is turned into a canonical path, which keys the cache, and on a
 * miss the file is parsed and wrapped in a TTagDef with pointers into its element tree. GetTagDef
 * hands out plain pointers while the cache keeps ownership. The shared provider exists only
 * between InitialiseTagDataProvider and FinaliseTagDataProvider, so TagDataProvider must be called
 * between the two.
 */
#include "u_TagDataProvider.h"

#include "OKDialog.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_TagCase.h"
#include "u_TagParseException.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qv {

namespace {

// The element names of a definition file; any other markup stays text.
const QStringList &DefinitionElementNames()
{
    static const QStringList names = {
        QStringLiteral("TAG"),
        QStringLiteral("TAGDEF"),
        QStringLiteral("TAGEDITOR"),
        QStringLiteral("EDITORLAYOUT"),
        QStringLiteral("CONTROL"),
        QStringLiteral("CONTAINER"),
        QStringLiteral("ITEM"),
        QStringLiteral("ATTRIBUTES"),
        QStringLiteral("ATTRIB"),
        QStringLiteral("TAGLAYOUT"),
        QStringLiteral("TAGDESCRIPTION"),
        QStringLiteral("ATTRIBCATEGORIES"),
        QStringLiteral("ATTRIBVERSIONING"),
        QStringLiteral("TAGIMPLEMENTATION"),
        QStringLiteral("ATTRIBOPTION"),
        QStringLiteral("EVENT"),
        QStringLiteral("VERSIONGROUP"),
        QStringLiteral("ATTRIBGROUP"),
        QStringLiteral("OUTLINEPROFILE"),
        QStringLiteral("RECOGNIZEDTAGS"),
        QStringLiteral("RECOGNIZEDTAG"),
        QStringLiteral("VTINCLUDE"),
    };
    return names;
}

// Attribute names that stand for parts of the edited text.
bool IsPseudoAttribute(const QString &name)
{
    const QString upper = name.toUpper();
    return upper == QLatin1String("$$TAGBODY") || upper == QLatin1String("$$TAGSTRING") ||
           upper == QLatin1String("$$WHOLETAGSTRING") || upper == QLatin1String("$$EMBEDDEDCODESTRING");
}

QString WithoutWildcards(QString path)
{
    // A candidate such as "HTML/H*.VTM" is looked up as "HTML/H.VTM".
    path.remove(QLatin1Char('*'));
    path.remove(QLatin1Char('?'));
    return path;
}

// The tag sets of a root folder: every folder but IMAGES and DOCS,
// upper-cased, once each, in name order ignoring case.
QStringList ScanTagSets(const QString &root)
{
    // A root that does not exist gives an empty list, not an error.
    const QString folder = FindPathIgnoringCase(root);
    if (folder.isEmpty())
        return {};
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    QStringList sets;
    for (const QString &name : names) {
        const QString upper = name.toUpper();
        // Where the file system tells letter case apart, folders "Html" and "HTML" both become
        // "HTML" and are listed once.
        if (upper != QLatin1String("IMAGES") && upper != QLatin1String("DOCS") && !sets.contains(upper))
            sets << upper;
    }
    return sets;
}

std::unique_ptr<TTagDataProvider> &SharedProvider()
{
    static std::unique_ptr<TTagDataProvider> provider;
    return provider;
}

} // namespace

// ---------------------------------------------------------------------------

QString TTagDef::GetName() const
{
    return Root->GetAttributes().GetValue(QStringLiteral("NAME"));
}

// The list is built on the first call and kept. A refresh drops it, so a reference from an earlier
// call must not be used after one. The entries point into the tree owned by Root and are valid
// only as long as that is.
const std::vector<TTagDefAttribute> &TTagDef::GetAttributeList(bool refresh)
{
    if (refresh)
        m_attributeList.reset();
    if (m_attributeList)
        return *m_attributeList;
    std::vector<TTagDefAttribute> list;
    if (Attributes) {
        for (TTag *attrib : Attributes->GetChildTags(QStringLiteral("ATTRIB"))) {
            const QString name = ApplyTagCaseToName(attrib->GetAttributes().GetValue(QStringLiteral("NAME")));
            if (name.isEmpty() || IsPseudoAttribute(name))
                continue;
            // Of several ATTRIB elements whose names differ only in case, the first one counts.
            const bool listed = std::any_of(list.begin(), list.end(), [&](const TTagDefAttribute &entry) {
                return entry.Name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!listed)
                list.push_back({name, attrib});
        }
    }
    // Stored even when empty, so a definition without ATTRIBUTES is not scanned again on each
    // call.
    m_attributeList = std::move(list);
    return *m_attributeList;
}

// Searches the filtered list, so a pseudo attribute gives an empty type just as an unknown name
// does.
QString TTagDef::GetAttributeType(const QString &attributeName)
{
    for (const TTagDefAttribute &entry : GetAttributeList())
        if (entry.Name.compare(attributeName, Qt::CaseInsensitive) == 0)
            return entry.Attrib->GetAttributes().GetValue(QStringLiteral("TYPE"));
    return QString();
}

std::vector<TTag *> TTagDef::GetTagLayouts() const
{
    // Layouts are read from TAGEDITOR when there is one, otherwise from directly under the root
    // element.
    return (TagEditor ? TagEditor : Root.get())->GetChildTags(QStringLiteral("TAGLAYOUT"));
}

// ---------------------------------------------------------------------------

TTagDataProvider::TTagDataProvider(const QString &rootFolder)
    : m_root(rootFolder.endsWith(QLatin1Char('/')) ? rootFolder : rootFolder + QLatin1Char('/'))
{
    TagDefPrecedenceList = ScanTagSets(m_root);
    m_parser.SetSkipText(false);
    m_parser.SetHandleComments(true);
    m_parser.SetCommentDashes(3);
    m_parser.SetRecognizedTags(DefinitionElementNames());
}

TTagDataProvider::~TTagDataProvider() = default;

QString TTagDataProvider::ExistingFile(const QString &candidate)
{
    return FindMarkupFile(WithoutWildcards(candidate));
}

// The order is the precedence. With the sets CFML and HTML, DefaultNameSpace "HTML" and the tag
// "B", the result is HTML/B.VTM, CFML/B.VTM and B.VTM, each under the root folder.
QStringList TTagDataProvider::GetCandidatePaths(const QString &tagName) const
{
    QStringList sets = TagDefPrecedenceList;
    // The comparison is exact and scanned sets are upper-cased, so the name space, like the
    // entries of TagDefDisabledList, has to be in upper case to match them.
    if (!DefaultNameSpace.isEmpty() && sets.contains(DefaultNameSpace)) {
        sets.removeAll(DefaultNameSpace);
        sets.prepend(DefaultNameSpace);
    }
    const QString prefix = TagNamePrefix(tagName);
    QStringList candidates;
    for (const QString &set : sets) {
        if (TagDefDisabledList.contains(set))
            continue;
        if (!prefix.isEmpty()) {
            // The prefix names the set; it is looked for once.
            candidates << m_root + prefix + QLatin1Char('/') + TagLocalName(tagName) + QStringLiteral(".VTM");
            break;
        }
        candidates << m_root + set + QLatin1Char('/') + tagName + QStringLiteral(".VTM");
    }
    // The last resort is a file directly under the root folder, named by the whole tag name,
    // prefix included.
    candidates << m_root + tagName + QStringLiteral(".VTM");
    return candidates;
}

// Only looks for a file and parses nothing, so GetTagDef can still return null for a tag reported
// here.
bool TTagDataProvider::HasTagDef(const QString &tagName) const
{
    const QStringList candidates = GetCandidatePaths(tagName);
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const QString &candidate) { return !ExistingFile(candidate).isEmpty(); });
}

QString TTagDataProvider::FindDefinitionFile(const QString &tagName, const QString &path) const
{
    QStringList candidates = GetCandidatePaths(tagName);
    // An explicit path goes ahead of the candidates; when it does not exist, the search by name
    // still follows.
    if (!path.isEmpty())
        candidates.prepend(path);
    for (const QString &candidate : candidates) {
        const QString file = ExistingFile(candidate);
        // The canonical form resolves links and dot segments, so one file reached in different
        // ways gets one cache entry.
        if (!file.isEmpty())
            return QFileInfo(file).canonicalFilePath();
    }
    return QString();
}

// Both arguments are also results: on success they become the definition's own name and file, on
// null they stay as they were. The pointer belongs to the cache and must not be deleted. A parse
// error leaves as an exception.
TTagDef *TTagDataProvider::GetTagDef(QString &tagName, QString &path)
{
    const QString file = FindDefinitionFile(tagName, path);
    if (file.isEmpty())
        return nullptr;
    // On a hit the given tag name plays no part; the definition keeps the name it got when first
    // loaded.
    auto cached = m_cache.find(file.toUpper());
    if (cached == m_cache.end()) {
        std::unique_ptr<TTag> root = ParseTagDefFile(file);
        // Neither this case nor an exception leaves a cache entry, so the file is parsed again on
        // the next request.
        if (!root)
            return nullptr;
        cached = m_cache.emplace(file.toUpper(), MakeTagDef(std::move(root), tagName, file)).first;
    }
    tagName = cached->second->GetName();
    path = cached->second->Path;
    return cached->second.get();
}

std::unique_ptr<TTag> TTagDataProvider::ParseTagDefFile(const QString &file) const
{
    TTagList items;
    try {
        items = m_parser.ParseFile(file);
    } catch (const TTagParseException &error) {
        // The user sees the message first, then the exception travels on to the caller of
        // GetTagDef.
        MessageDlg(error.GetTitle() + QStringLiteral("\r\n") + error.GetMessages().join(QStringLiteral("\r\n")) +
                       QStringLiteral("\r\n") + file + QStringLiteral("\r\n") +
                       TranslateText(QStringLiteral("Line Number:")) + QLatin1Char(' ') +
                       QString::number(error.GetLine()),
                   mtCustom, {mbOK});
        throw;
    }
    // The last TAG or TAGDEF at the top level is the definition.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        const TTag *tag = (*item)->AsTag();
        // Ownership leaves the list here, so the element outlives it while the other items are
        // freed. The cast holds because AsTag has just shown the item to be a TTag.
        if (tag && (tag->GetName() == QLatin1String("TAG") || tag->GetName() == QLatin1String("TAGDEF")))
            return std::unique_ptr<TTag>(static_cast<TTag *>(item->release()));
    }
    return nullptr;
}

std::unique_ptr<TTagDef> TTagDataProvider::MakeTagDef(std::unique_ptr<TTag> root, const QString &tagName,
                                                      const QString &file) const
{
    auto def = std::make_unique<TTagDef>();
    // The reference stays valid after the move below, which hands over the pointer and leaves the
    // element in place.
    TTag &tag = *root;
    def->Root = std::move(root);
    def->Path = file;
    def->BodyEditing = tag.GetAttributes().GetBoolDef(QStringLiteral("BODYEDITING"), false);
    // These pointers refer to children inside Root's tree and own nothing; one is null when its
    // element is absent, so check before use.
    def->Attributes = tag.FindChild(QStringLiteral("ATTRIBUTES"));
    def->TagEditor = tag.FindChild(QStringLiteral("TAGEDITOR"));
    def->EditorLayout = (def->TagEditor ? def->TagEditor : &tag)->FindChild(QStringLiteral("EDITORLAYOUT"));
    def->TagDescription = tag.FindChild(QStringLiteral("TAGDESCRIPTION"));
    def->TagImplementation = tag.FindChild(QStringLiteral("TAGIMPLEMENTATION"));
    def->AttribVersioning = tag.FindChild(QStringLiteral("ATTRIBVERSIONING"));
    def->AttribCategories = tag.FindChild(QStringLiteral("ATTRIBCATEGORIES"));

    // Gives a nameless definition a NAME, so that GetTagDef has one to return: the requested tag
    // name, or without one the file's, "Table.vtm" giving "TABLE".
    if (def->GetName().isEmpty())
        tag.SetAttribute(QStringLiteral("NAME"),
                         tagName.isEmpty() ? QFileInfo(file).completeBaseName().toUpper() : tagName);
    // The set a definition comes from is its root's prefix.
    const QString set = QFileInfo(file).dir().dirName().toUpper();
    // The set is the name of the containing folder: ".../HTML/B.VTM" gives "HTML". For a file
    // directly under the root folder it is that folder's own name.
    tag.SetDefaultPrefix(set);
    // Decided once at load; a later change to TagDefXMLList does not reach definitions already
    // cached.
    def->IsXML = TagDefXMLList.contains(set);
    return def;
}

// ---------------------------------------------------------------------------

TTagDataProvider &TagDataProvider()
{
    return *SharedProvider();
}

void InitialiseTagDataProvider()
{
    // A repeated call replaces the provider and its cache, so definitions obtained from the
    // earlier one must no longer be used.
    SharedProvider() = std::make_unique<TTagDataProvider>(ProgramFolder() + QStringLiteral("/Extensions/TagDefs/"));
}

void FinaliseTagDataProvider()
{
    // Frees the cached definitions too; pointers from GetTagDef end here.
    SharedProvider().reset();
}

} // namespace qv
