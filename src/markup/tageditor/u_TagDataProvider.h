#pragma once
// Tag definitions: one file per tag of the server's markup, describing its
// attributes, the dialog that edits them, the templates that write the tag
// back and its help. The files lie in tag sets (folders) under
// "Extensions/TagDefs/" in the program folder; the provider finds the file
// for a tag name, reads it once and keeps the definition for the rest of
// the run.

#include "u_Tag.h"
#include "u_TagParser.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qv {

// One ATTRIB entry of a definition under its (tag-cased) name.
struct TTagDefAttribute
{
    QString Name;
    TTag *Attrib = nullptr;
};

// One parsed definition. The provider owns it, and it owns its root
// element; the section pointers point into the root's tree.
class TTagDef
{
public:
    bool BodyEditing = false;
    QString Path;
    std::unique_ptr<TTag> Root;
    TTag *Attributes = nullptr;
    TTag *TagEditor = nullptr;
    TTag *EditorLayout = nullptr;
    TTag *TagDescription = nullptr;
    TTag *TagImplementation = nullptr;
    TTag *AttribVersioning = nullptr;
    TTag *AttribCategories = nullptr;
    bool IsXML = false;

    // The root's NAME.
    QString GetName() const;
    // The ATTRIB entries by NAME, in the tag case, without empty names, the
    // four pseudo-attributes ("$$TAGBODY" ...) and repeats (ignoring case).
    // Built once; `refresh` builds it again.
    const std::vector<TTagDefAttribute> &GetAttributeList(bool refresh = false);
    // TYPE of the listed ATTRIB of that name (ignoring case); empty when
    // there is none.
    QString GetAttributeType(const QString &attributeName);
    // The TAGLAYOUT elements, in order: those of TAGEDITOR when there is
    // one, else those directly under the root.
    std::vector<TTag *> GetTagLayouts() const;

private:
    std::optional<std::vector<TTagDefAttribute>> m_attributeList;
};

class TTagDataProvider
{
public:
    // Scans the tag sets of `rootFolder`: every folder but IMAGES and DOCS,
    // upper-cased, sorted by name ignoring case, joins the precedence list.
    explicit TTagDataProvider(const QString &rootFolder);
    ~TTagDataProvider();
    TTagDataProvider(const TTagDataProvider &) = delete;
    TTagDataProvider &operator=(const TTagDataProvider &) = delete;

    // The root folder with a trailing "/".
    const QString &RootFolder() const { return m_root; }

    // Enabled order of the tag sets, sets that are skipped, sets whose
    // definitions describe XML tags, and the set searched first when it is
    // in the precedence list.
    QStringList TagDefPrecedenceList;
    QStringList TagDefDisabledList;
    QStringList TagDefXMLList;
    QString DefaultNameSpace;

    // The definition files to try for a tag name, in order: for a name
    // "prefix:name", "<root>/PREFIX/NAME.VTM" once, while a set is enabled;
    // for any other name "<root>/<SET>/<NAME>.VTM" for each enabled set;
    // last "<root>/<tag name>.VTM". Files are found ignoring letter case.
    QStringList GetCandidatePaths(const QString &tagName) const;
    // Some candidate file exists.
    bool HasTagDef(const QString &tagName) const;
    // The definition of the file at `path` when given, else of the tag
    // name's first existing candidate; null when there is none or the file
    // holds no TAG or TAGDEF element. On return `tagName` is the
    // definition's NAME and `path` its file. A file that does not parse is
    // shown in a message box and the TTagParseException raised again.
    TTagDef *GetTagDef(QString &tagName, QString &path);

private:
    // The first of `path` (when given) and the name's candidates that
    // exists, as it is on disk (symbolic links resolved); empty when none.
    QString FindDefinitionFile(const QString &tagName, const QString &path) const;
    // The last TAG or TAGDEF element at the top level of the file, or null.
    std::unique_ptr<TTag> ParseTagDefFile(const QString &file) const;
    std::unique_ptr<TTagDef> MakeTagDef(std::unique_ptr<TTag> root, const QString &tagName, const QString &file) const;
    // The existing file a candidate stands for ("*" and "?" removed,
    // letter case ignored), or empty.
    static QString ExistingFile(const QString &candidate);

    QString m_root;
    TTagParser m_parser;
    // Keyed by the definition's file as it is on disk, upper-cased.
    std::unordered_map<QString, std::unique_ptr<TTagDef>> m_cache;
};

// The provider of the program, over "Extensions/TagDefs/" in the program
// folder; made by InitialiseTagDataProvider.
TTagDataProvider &TagDataProvider();
void InitialiseTagDataProvider();
void FinaliseTagDataProvider();

} // namespace qv
