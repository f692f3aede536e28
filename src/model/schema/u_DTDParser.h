#pragma once
// The report schema: the element and attribute definitions read from the
// document type definition "QVReport.dtd", and the element trees of every
// report made from them. The same two classes hold a definition (in the
// process-wide DTDElementList) and an instance (in a report's XML tree).
//
// The reader understands the subset of DTD syntax the shipped file uses:
// ELEMENT declarations with one level of groups, ATTLIST declarations with
// one-word defaults, and the default keyword "#FINAL <value>". An element
// declared with content ANY is one the designer keeps as written: it gets no
// instances, and a file's node of it stays in its parent as TKeptParts.

#include "u_Exception.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

class EDTDException : public Exception
{
public:
    using Exception::Exception;
};

// How often a child may stand in its parent, from the content model's suffix.
inline constexpr int OccursOnce = 1;     // no suffix (also any unknown one)
inline constexpr int OccursOptional = 2; // "?"
inline constexpr int OccursAny = 3;      // "*"

// An attribute's value, with its name and what its definition says (the
// default and the allowed values), which the definition and every instance
// made from it share: an instance holds only its value, which keeps the many
// instances of a report small. An element holds its attributes by value.
class TXMLAttribute
{
public:
    TXMLAttribute(const QString &name, const QString &defaultValue)
        : Value(defaultValue), m_definition(new TDefinition{{}, name, defaultValue, {}})
    {
    }

    const QString &Name() const { return m_definition->Name; }
    // Empty for "#REQUIRED" and "#IMPLIED".
    const QString &DefaultValue() const { return m_definition->DefaultValue; }
    // The values of an enumerated type, in declaration order.
    const QStringList &AllowedValues() const { return m_definition->AllowedValues; }
    void AddAllowedValue(const QString &value)
    {
        m_definition.detach();
        m_definition->AllowedValues << value;
    }
    // Declared "#REQUIRED", and declared "#FINAL <value>".
    bool Required() const { return m_definition->Required; }
    bool Final() const { return m_definition->Final; }
    void SetDeclared(bool required, bool final)
    {
        m_definition.detach();
        m_definition->Required = required;
        m_definition->Final = final;
    }

    QString Value;
    // The value was read from a file, which gave it explicitly: it is kept
    // even where the element's style gives the same.
    bool Given = false;

private:
    struct TDefinition : QSharedData
    {
        QString Name;
        QString DefaultValue;
        QStringList AllowedValues;
        bool Required = false;
        bool Final = false;
    };
    QExplicitlySharedDataPointer<TDefinition> m_definition;
};

class TXMLElement;

// One entry of an element's content model.
struct TXMLChild
{
    QString Name;
    int Code = OccursOnce;
    // The child instance; none in a definition and for names that have no
    // definition of their own.
    std::unique_ptr<TXMLElement> Element;
};

// What a file gave an element instance that its definition has no place
// for, kept as written so that a save writes it back where it stood: the
// attributes in their order, and each node as the writer's lines (one tab
// deeper per level, the node itself at none) after the child it followed.
struct TKeptParts
{
    struct TAttribute
    {
        QString Name;
        QString Value;
    };
    struct TNode
    {
        QString Name;
        // The child the node followed, by name and which one of that name
        // (from 0); an empty name for a node before every child, and an
        // occurrence of -1 for one after every child.
        QString AfterName;
        int AfterOccurrence = 0;
        QStringList Lines;
    };
    std::vector<TAttribute> Attributes;
    std::vector<TNode> Nodes;
};

// An element frees its attributes and its whole child tree.
class TXMLElement
{
public:
    TXMLElement() = default;
    // A light record with only a name, as the fields panel uses for its nodes.
    explicit TXMLElement(const QString &name) : Name(name) {}
    TXMLElement(const TXMLElement &) = delete;
    TXMLElement &operator=(const TXMLElement &) = delete;

    // None for a position outside the list (-1 included).
    TXMLAttribute *GetAttribute(int index) const;
    // Looked up without regard to case, as the platform's string lists do.
    int IndexOfAttribute(const QString &name) const;
    int IndexOfAttribute(QLatin1StringView name) const;
    int IndexOfChild(const QString &name) const;

    // The names of its attributes declared required, and final, in
    // declaration order. An instance's attributes share their declaration,
    // so that an element holds no lists of its own.
    QStringList RequiredAttributes() const;
    QStringList FinalAttributes() const;

    std::vector<TXMLAttribute> Attributes;
    std::vector<TXMLChild> Children;
    // None unless a file gave the instance something its definition lacks.
    std::unique_ptr<TKeptParts> Kept;
    bool HasText = false;
    // Declared with content ANY: a part the designer keeps as written
    // wherever it stands, never read into instances.
    bool KeptAsWritten = false;
    QString Text;
    QString Name;
    int Occurrence = OccursOnce;
};

// Definitions by element name, in the order the reader made them.
using TDTDElementList = std::vector<std::unique_ptr<TXMLElement>>;

// The first definition of that name (without regard to case), or none.
TXMLElement *FindElementDefinition(const TDTDElementList &registry, const QString &name);

// The process-wide definitions; empty until the main window parses the file.
TDTDElementList &DTDElementList();
// The schema the program ships, which the main window parses.
QString ProgramDtdFileName();

// Reads the file into the registry, replacing what it held. A missing file
// raises "File not found: <path>" and leaves the registry as it was; an
// unreadable file or one that ends inside a declaration raises and leaves it
// empty.
void ParseDtdFile(const QString &fileName, TDTDElementList &registry);
void ClearElementRegistry(TDTDElementList &registry);

// A new instance tree of the named definition of DTDElementList, without the
// children named in skipNames at any depth; none for an unknown name.
std::unique_ptr<TXMLElement> CreateElementInstance(const QString &elementName, const QStringList &skipNames = {});

// A copy of the element without the children named in skipNames. Child
// instances are always copied, never shared: a deep clone also leaves out
// the skipped names below the first level, a shallow one copies the
// children's trees as they stand.
std::unique_ptr<TXMLElement> CloneElement(const TXMLElement *source, const QStringList &skipNames, bool deep);

// Gives every child name that has a definition its own instance, recursively,
// except those kept as written.
// A child whose name is already on the path from the top is left as it is,
// so that a content model that contains itself ends. A definition that would
// make more than DtdMaxInstances elements or nest deeper than DtdMaxDepth
// raises EDTDException.
void ExpandElementChildren(TXMLElement *element, const TDTDElementList &registry, const QStringList &skipNames = {});

// The element itself when its name is that name, else the first match among
// its children, depth first; none for no element.
TXMLElement *FindElementByName(const QString &name, TXMLElement *element);

// The first attribute of exactly that name: the element's own, then each
// child's tree in child order.
TXMLAttribute *FindElementAttribute(const QString &attributeName, const TXMLElement *element);
// The element's own attribute of exactly that name (none without an element),
// and its value (empty without one).
TXMLAttribute *OwnAttribute(const TXMLElement *element, const QString &name);
QString OwnAttributeValue(const TXMLElement *element, const QString &name);
void SetElementAttribute(TXMLElement *element, const QString &attributeName, const QString &value);

// True when the element's name is exactly that name, or the element or a
// descendant has an attribute of that name (without regard to case), or a
// descendant has that name.
bool ElementContainsName(const TXMLElement *element, const QString &name);

// Copies attribute values, text, kept parts and children's values by
// position between trees of the same element name. The first position the
// target lacks ends the whole copy; what was copied until then stays.
void CopyElementValues(const TXMLElement *source, TXMLElement *target);

void ClearElementChildren(TXMLElement *element);

// Position in java.lang.Byte, Integer, Long, Short, Double, Float and
// java.math.BigDecimal (without regard to case), or -1.
int IsNumericJavaClass(const QString &className);

void InitialiseDTDParser();
void FinaliseDTDParser();

} // namespace qv
