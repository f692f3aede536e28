/*
 * Reads a report schema file into element definitions and builds the element trees of reports from
 * them. ParseDtdFile reduces the text to its declarations, turns each ELEMENT into a definition
 * with its child entries, and adds the attributes of each ATTLIST to the definition it names.
 * CreateElementInstance expands a named definition into a full tree once, keeps that tree as a
 * template and hands out deep copies of it. Definitions and templates live in one process-wide
 * state, which InitialiseDTDParser must create before either is used. The remaining functions
 * search, copy and change trees that the caller owns.
 */
#include "u_DTDParser.h"

#include "u_CommaText.h"
#include "u_FileSafety.h"
#include "u_Localization.h"
#include "u_ModelLimits.h"
#include "u_Paths.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace qv {

namespace {

struct TDTDParserState
{
    // Owns the definitions. A template or instance owns its elements but shares the
    // reference-counted declaration records of its attributes, so it can outlive the definition it
    // was copied from.
    TDTDElementList Definitions;
    // Expanded instance trees of Definitions by element name and skipped
    // names; each new instance is a copy of one. Emptied whenever the
    // definitions are read or cleared.
    QHash<QString, std::shared_ptr<const TXMLElement>> Templates;
};

std::optional<TDTDParserState> &State()
{
    // Built on the first call, and empty until InitialiseDTDParser fills it, so that "not
    // initialised" can be told apart from "no definitions read".
    static std::optional<TDTDParserState> state;
    return state;
}

TDTDParserState &RequireState()
{
    // A precondition, not a recoverable error: the assertion is checked only in builds that keep
    // Qt's assertions, and the next line needs a filled state.
    Q_ASSERT_X(State(), "u_DTDParser", "unit not initialised");
    return *State();
}

// Case-insensitive comparison folds one code unit at a time, so names of
// different lengths never match: checking that first spares the comparison
// on nearly every name of a list. ASCII letters fold to their lower case,
// other ASCII to itself; from the first code unit outside ASCII on, Qt's
// comparison decides. Names are ASCII nearly always, and most differ early.
template <class TName> bool SameNameIgnoringCase(const QString &a, const TName &b)
{
    // Equal lengths also keep b[i] in range in the loop below, which counts by a alone.
    if (a.size() != b.size())
        return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = QChar(b[i]).unicode();
        // One character outside ASCII on either side is enough to hand over, because such a
        // character can fold to an ASCII letter: the Kelvin sign U+212A folds to "k". The whole
        // strings are compared again, which is correct since the part already passed was equal.
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

bool ContainsName(const QStringList &names, const QString &name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &entry) { return SameNameIgnoringCase(entry, name); });
}

// ---- Reading the file ------------------------------------------------------

constexpr QLatin1StringView kElementKeyword("<!ELEMENT");
constexpr QLatin1StringView kAttlistKeyword("<!ATTLIST");

// Tabs become blanks and runs of blanks one blank.
QString NormalizeBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Remembers whether the last character written was a blank, so that only the first of a run is
    // kept: "a", tab, blank, "b" becomes "a b". The tab has to be turned into a blank before this
    // test, or a mixed run would leave two.
    bool afterBlank = false;
    for (QChar ch : text) {
        if (ch == QLatin1Char('\t'))
            ch = QLatin1Char(' ');
        if (ch == QLatin1Char(' ') && afterBlank)
            continue;
        afterBlank = ch == QLatin1Char(' ');
        result += ch;
    }
    return result;
}

// The file's lines, split at every line break and trimmed.
QStringList SplitLineAtBreaks(const QString &text)
{
    QStringList lines = SplitLines(text);
    for (QString &line : lines)
        line = Trim(line);
    return lines;
}

// Keeps only the ELEMENT and ATTLIST declarations, one per line. Each
// declaration runs from the start of its (trimmed) line, or from the end of
// the declaration before it on that line, to its first terminator, joining
// the lines it spans with blanks. Comments, processing instructions, ENTITY
// and NOTATION declarations, and lines without a declaration are dropped.
// One pass over the text, however the declarations are spread over lines.
void KeepDeclarations(QStringList &lines, const QString &fileName)
{
    QStringList kept;
    QString text;
    // The state of the scan: text is the line in hand, pos the first character of it not yet used,
    // and next the index of the line to fetch after it. A declaration that spans lines advances
    // next itself, so no line is read twice.
    qsizetype pos = 0;
    qsizetype next = 0;
    for (;;) {
        while (pos < text.size() && text[pos].unicode() <= 0x20)
            ++pos;
        if (pos >= text.size()) {
            if (next >= lines.size())
                break;
            text = lines[next++];
            pos = 0;
            continue;
        }
        const qsizetype instruction = text.indexOf(QLatin1String("<?"), pos);
        const qsizetype declaration = text.indexOf(QLatin1String("<!"), pos);
        if (instruction < 0 && declaration < 0) {
            pos = text.size();
            continue;
        }
        // Whichever opening comes first decides the terminator. A processing instruction ends at
        // "?>", so a lone ">" inside it does not end it. For a line holding <?xml
        // version="1.0"?><!ELEMENT a (b)> the first round drops the instruction and the second
        // keeps the declaration.
        const bool isInstruction = instruction >= 0 && (declaration < 0 || instruction < declaration);
        const QLatin1StringView terminator(isInstruction ? "?>" : ">");
        qsizetype end = text.indexOf(terminator, pos);
        if (end < 0) {
            // Cuts off what was already used on this line and keeps the unfinished opening by
            // itself, since the error message quotes it without the lines joined on later.
            const QString opening = text.mid(pos);
            text = opening;
            pos = 0;
            while (end < 0) {
                if (next >= lines.size())
                    throw EDTDException(FormatText(TranslateText(QStringLiteral("The document type definition %s "
                                                                                "ends inside the declaration \"%s\".")),
                                                   {fileName, opening}));
                // Only the newly joined line is searched, as everything before it is known to hold
                // no terminator. The joining blank stands between the two parts, so a "?>" can
                // never be formed across a line break.
                const qsizetype searchFrom = text.size();
                text += QLatin1Char(' ') + lines[next++];
                end = text.indexOf(terminator, searchFrom);
            }
        }
        end += terminator.size();
        const QString found = NormalizeBlanks(text.mid(pos, end - pos));
        if (!isInstruction && (found.startsWith(kElementKeyword) || found.startsWith(kAttlistKeyword)))
            kept << found;
        // Goes on behind the terminator in the same line, so several declarations on one line are
        // each found in turn.
        pos = end;
    }
    lines = kept;
}

struct TDeclarationHead
{
    QString Name;
    QString Rest;
};

// "<!KEYWORD name rest>" into its name and the text after it.
TDeclarationHead SplitDeclarationHead(const QString &declaration, QLatin1StringView keyword)
{
    // Relies on KeepDeclarations: the text ends with ">", and tabs and line breaks are already
    // single blanks, so searching for a blank is enough. "<!ELEMENT band (a, b*)>" gives the name
    // "band" and the rest "(a, b*)"; "<!ELEMENT band>" gives an empty rest.
    QString text = Trim(declaration.mid(keyword.size()));
    text.chop(1); // the ">"
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {Trim(text), QString()};
    return {Trim(text.left(blank)), Trim(text.mid(blank + 1))};
}

// Rewrites each group "(a | b)*" as "a*, b*". Only groups without nesting
// are understood.
QString ExpandInnerGroups(QString model)
{
    // Each round replaces the first group and removes its pair of parentheses, until no pair is
    // left. "x, (a | b)*, y" has the suffix "*" and the items "a" and "b", and becomes "x, a*, b*,
    // y".
    for (;;) {
        const qsizetype open = model.indexOf(QLatin1Char('('));
        const qsizetype close = model.indexOf(QLatin1Char(')'));
        if (open < 0 || close < 0 || close < open)
            return model;
        // This is whatever single character follows the group, which may also be the comma before
        // the next item, or nothing at the end of the model. A comma is then added to each item,
        // and the empty names that can result are skipped by ReadContentModel.
        const QString suffix = model.mid(close + 1, 1);
        QString group = model.mid(open + 1, close - open - 1);
        group.remove(QLatin1Char('|'));
        QStringList items = SplitCommaText(group);
        for (QString &item : items)
            item += suffix;
        model = model.left(open) + items.join(QLatin1String(", ")) + model.mid(close + 1 + suffix.size());
    }
}

void ReadContentModel(TXMLElement &element, const QString &contentModel)
{
    // ANY and EMPTY both leave the element without child entries; only ANY marks it, and
    // ExpandOnPath then makes no instance of it.
    if (contentModel == QLatin1String("ANY"))
        element.KeptAsWritten = true;
    if (contentModel == QLatin1String("EMPTY") || element.KeptAsWritten)
        return;
    // Takes off the outer parentheses first, so that ExpandInnerGroups sees only the groups inside
    // them.
    const QString model = Trim(contentModel.mid(1, contentModel.size() - 2));
    if (model == QLatin1String("#PCDATA")) {
        element.HasText = true;
        return;
    }
    for (const QString &raw : SplitCommaText(ExpandInnerGroups(model))) {
        QString name = Trim(raw);
        if (name.isEmpty())
            continue;
        if (name == QLatin1String("#PCDATA")) {
            element.HasText = true;
            continue;
        }
        // The suffix becomes the code and is cut from the name, so that the name can be matched to
        // a definition: "b?" is stored as "b" with OccursOptional, and a plain "b" keeps
        // OccursOnce. The entry gets no instance here; that is left to the expansion.
        int code = OccursOnce;
        if (name.endsWith(QLatin1Char('?')))
            code = OccursOptional;
        else if (name.endsWith(QLatin1Char('*')))
            code = OccursAny;
        if (code != OccursOnce)
            name.chop(1);
        element.Children.push_back({name, code, nullptr});
    }
}

void AddDtdAttribute(TXMLElement &element, const QString &name, const QString &type, const QString &defaultText)
{
    const QString finalPrefix = QStringLiteral("#FINAL ");
    QString value = defaultText;
    // The "#FINAL " keyword has to go before the quotes are looked at, as the opening quote only
    // then stands first: #FINAL "x" becomes "x" in quotes and then the bare x.
    if (value == QLatin1String("#REQUIRED"))
        value.clear();
    else if (value.startsWith(finalPrefix))
        value = value.mid(finalPrefix.size());
    // The two quotes are taken off separately, each only if present, so an empty default written
    // as two quotes ends as an empty string.
    if (value.startsWith(QLatin1Char('"')))
        value.remove(0, 1);
    if (value.endsWith(QLatin1Char('"')))
        value.chop(1);
    if (value == QLatin1String("#IMPLIED"))
        value.clear();

    TXMLAttribute attribute(name, value);
    // Only a type that is one whole parenthesised list is an enumeration: its first ")" must be
    // its last character. "(a | b)" gives the allowed values "a" and "b"; a type such as CDATA
    // adds none.
    if (type.startsWith(QLatin1Char('(')) && type.indexOf(QLatin1Char(')')) == type.size() - 1)
        for (const QString &piece : type.mid(1, type.size() - 2).split(QLatin1Char('|')))
            attribute.AddAllowedValue(Trim(piece));
    // Judged from defaultText, because value has lost its keywords by now. The declaration is
    // completed before the element is ever cloned, so all copies share the finished record.
    attribute.SetDeclared(defaultText == QLatin1String("#REQUIRED"), defaultText.startsWith(QLatin1String("#FINAL")));
    element.Attributes.push_back(std::move(attribute));
}

// Takes the text up to the first blank (all of it when there is none) off
// the front of `text`.
QString TakeWord(QString &text)
{
    qsizetype end = text.indexOf(QLatin1Char(' '));
    if (end < 0)
        end = text.size();
    const QString word = Trim(text.left(end));
    text = Trim(text.mid(end));
    return word;
}

// "name type default" triples until the text is used up or yields no name.
void ReadAttributeList(TXMLElement &element, QString text)
{
    while (!text.isEmpty()) {
        // A single word left over cannot make a triple and is dropped.
        if (!text.contains(QLatin1Char(' ')))
            return;
        const QString name = TakeWord(text);
        if (name.isEmpty())
            return;
        QString type;
        // An enumerated type may hold blanks, so it is read up to its ")" instead of as one word.
        // In kind (a | b) "a" the name is kind, the type "(a | b)" and the default the quoted a.
        // Without a closing parenthesis the rest of the text becomes the type.
        if (text.startsWith(QLatin1Char('('))) {
            const qsizetype close = text.indexOf(QLatin1Char(')'));
            const qsizetype end = close < 0 ? text.size() : close + 1;
            type = Trim(text.left(end));
            text = Trim(text.mid(end));
        } else {
            type = TakeWord(text);
        }
        QString defaultText = TakeWord(text);
        // "#FINAL" is followed by its value, which is joined on as the second word so that
        // AddDtdAttribute finds its "#FINAL " prefix.
        if (defaultText == QLatin1String("#FINAL"))
            defaultText += QLatin1Char(' ') + TakeWord(text);
        AddDtdAttribute(element, name, type, defaultText);
    }
}

// ---- Trees -----------------------------------------------------------------

// One expansion of an element: the names on the path from its top and the
// instances made so far, both bounded so that a hostile definition (children
// that repeat at every level multiply) fails rather than exhausts the memory
// or the stack.
struct TExpansion
{
    const TDTDElementList &Registry;
    const QStringList &SkipNames;
    QStringList Path;
    int Instances = 0;
};

// Fills in the children of one element and calls itself for each instance made, with the shared
// expansion carrying the path and the count. Skipped names are removed at every level on entry,
// which is why the clones below are made without a skip list. After an exception the path is not
// unwound, so an expansion must not be used again.
void ExpandOnPath(TXMLElement &element, TExpansion &expansion)
{
    if (!expansion.SkipNames.isEmpty())
        std::erase_if(element.Children,
                      [&](const TXMLChild &child) { return ContainsName(expansion.SkipNames, child.Name); });
    // Tested before the name is added, so the path never holds more than DtdMaxDepth names. The
    // message names the top of the path, or this element while the path is still empty.
    if (expansion.Path.size() >= DtdMaxDepth)
        throw EDTDException(
            FormatText(TranslateText(QStringLiteral("The definition of \"%s\" nests deeper than %s levels.")),
                       {expansion.Path.value(0, element.Name), QString::number(DtdMaxDepth)}));
    expansion.Path << element.Name;
    for (TXMLChild &child : element.Children) {
        const TXMLElement *definition = FindElementDefinition(expansion.Registry, child.Name);
        // The entry itself stays, with its name and code but no instance. If a contains b and b
        // contains a, the path is a, b when the inner a is met, and expansion stops there. Only
        // the current path counts, so the same name may be expanded again in a sibling branch.
        if (!definition || definition->KeptAsWritten || ContainsName(expansion.Path, child.Name))
            continue;
        // Counts every instance below the top across all branches; the top element itself is not
        // counted.
        if (++expansion.Instances > DtdMaxInstances)
            throw EDTDException(
                FormatText(TranslateText(QStringLiteral("The definition of \"%s\" makes more than %s elements.")),
                           {expansion.Path.first(), QString::number(DtdMaxInstances)}));
        child.Element = CloneElement(definition, {}, false);
        // The definition does not know how often it may stand in this parent; the parent's entry
        // does, so its code is passed on to the instance.
        child.Element->Occurrence = child.Code;
        ExpandOnPath(*child.Element, expansion);
    }
    expansion.Path.removeLast();
}

// False on the first position the target lacks, which ends the whole copy.
bool CopyValuesByPosition(const TXMLElement &source, TXMLElement &target)
{
    // A differing name skips only this pair and its subtree. True lets the caller go on with the
    // next sibling, whereas false is passed up through every level and stops the copy.
    if (source.Name != target.Name)
        return true;
    for (size_t i = 0; i < source.Attributes.size(); ++i) {
        if (i >= target.Attributes.size())
            return false;
        target.Attributes[i].Value = source.Attributes[i].Value;
    }
    target.Text = source.Text;
    // The target's own kept parts are replaced even when the source has none. The copy is
    // separate, so later changes to one tree do not reach the other.
    target.Kept = source.Kept ? std::make_unique<TKeptParts>(*source.Kept) : nullptr;
    for (size_t i = 0; i < source.Children.size(); ++i) {
        if (i >= target.Children.size() || !source.Children[i].Element || !target.Children[i].Element)
            return false;
        if (!CopyValuesByPosition(*source.Children[i].Element, *target.Children[i].Element))
            return false;
    }
    return true;
}

} // namespace

// ---- TXMLElement -------------------------------------------------------------

namespace {

// The names of the attributes the declaration marks so, in order.
QStringList DeclaredNames(const std::vector<TXMLAttribute> &attributes, bool (TXMLAttribute::*marked)() const)
{
    QStringList names;
    for (const TXMLAttribute &attribute : attributes)
        if ((attribute.*marked)())
            names << attribute.Name();
    return names;
}

} // namespace

QStringList TXMLElement::RequiredAttributes() const
{
    return DeclaredNames(Attributes, &TXMLAttribute::Required);
}

QStringList TXMLElement::FinalAttributes() const
{
    return DeclaredNames(Attributes, &TXMLAttribute::Final);
}

TXMLAttribute *TXMLElement::GetAttribute(int index) const
{
    // The negative test must come first, as -1 converted to size_t would be a huge number.
    // Returning none for -1 lets the result of IndexOfAttribute be passed in unchecked, as
    // OwnAttribute does. The pointer returned is valid only until the attribute list changes.
    if (index < 0 || size_t(index) >= Attributes.size())
        return nullptr;
    // The element's constness is shallow, as it is for its children.
    return const_cast<TXMLAttribute *>(&Attributes[size_t(index)]);
}

namespace {

template <class TName> int IndexOfAttributeNamed(const TXMLElement &element, const TName &name)
{
    for (size_t i = 0; i < element.Attributes.size(); ++i)
        if (SameNameIgnoringCase(element.Attributes[i].Name(), name))
            return int(i);
    return -1;
}

} // namespace

int TXMLElement::IndexOfAttribute(const QString &name) const
{
    return IndexOfAttributeNamed(*this, name);
}

int TXMLElement::IndexOfAttribute(QLatin1StringView name) const
{
    return IndexOfAttributeNamed(*this, name);
}

int TXMLElement::IndexOfChild(const QString &name) const
{
    for (size_t i = 0; i < Children.size(); ++i)
        if (SameNameIgnoringCase(Children[i].Name, name))
            return int(i);
    return -1;
}

// ---- Registry and reader -----------------------------------------------------

TXMLElement *FindElementDefinition(const TDTDElementList &registry, const QString &name)
{
    // A linear search in the reader's order, so the first of several definitions with the same
    // name wins. The registry keeps ownership, and the pointer ends with the definition.
    for (const auto &definition : registry)
        if (SameNameIgnoringCase(definition->Name, name))
            return definition.get();
    return nullptr;
}

QString ProgramDtdFileName()
{
    return ProgramFolder() + QStringLiteral("/QVReport.dtd");
}

TDTDElementList &DTDElementList()
{
    // The list can be changed through this reference, but only ClearElementRegistry drops the
    // templates. Templates already made do not follow a change made here directly.
    return RequireState().Definitions;
}

void ClearElementRegistry(TDTDElementList &registry)
{
    // Tested rather than required, so a caller's own registry can be cleared without the
    // process-wide state. The templates go whichever registry is cleared; at worst they are built
    // again.
    if (State())
        State()->Templates.clear();
    registry.clear();
}

namespace {

// The definitions of a schema file that exists; raises when it cannot be
// read or ends inside a declaration.
TDTDElementList ReadDtdDefinitions(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read)
        throw EDTDException(
            FormatText(TranslateText(QStringLiteral("Cannot read the file %s: %s")), {fileName, error}));
    QStringList lines = SplitLineAtBreaks(DecodeFileText(bytes));

    KeepDeclarations(lines, fileName);

    // Sorted, every attribute list comes before every element, so the
    // backward walk defines each element before its attributes are read.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    TDTDElementList definitions;
    // Saves a search through the list for every attribute list. The pointers stay valid while
    // definitions grows, since the vector moves only its owning pointers and not the elements.
    // Keeping the first entry of a name agrees with FindElementDefinition, so the attributes go to
    // the definition it will return.
    QHash<QString, TXMLElement *> byName; // case-folded name -> the first definition
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString &declaration = lines[i];
        if (declaration.startsWith(kElementKeyword)) {
            const TDeclarationHead head = SplitDeclarationHead(declaration, kElementKeyword);
            auto element = std::make_unique<TXMLElement>(head.Name);
            ReadContentModel(*element, head.Rest);
            if (!byName.contains(head.Name.toCaseFolded()))
                byName.insert(head.Name.toCaseFolded(), element.get());
            definitions.push_back(std::move(element));
        } else if (declaration.startsWith(kAttlistKeyword)) {
            const TDeclarationHead head = SplitDeclarationHead(declaration, kAttlistKeyword);
            if (head.Rest.isEmpty())
                continue;
            // An attribute list for an element that was not declared finds none here and is
            // ignored.
            if (TXMLElement *element = byName.value(head.Name.toCaseFolded()))
                ReadAttributeList(*element, head.Rest);
        }
    }
    return definitions;
}

} // namespace

void ParseDtdFile(const QString &fileName, TDTDElementList &registry)
{
    if (!QFileInfo(fileName).isFile())
        throw EDTDException(FormatText(TranslateText(QStringLiteral("File not found: %s")), {fileName}));
    // The order matters: the registry is emptied after the check for a missing file, which leaves
    // it untouched, and before the reading, so an error there leaves it empty and not half filled.
    ClearElementRegistry(registry);
    registry = ReadDtdDefinitions(fileName);
}

// ---- Trees -------------------------------------------------------------------

std::unique_ptr<TXMLElement> CreateElementInstance(const QString &elementName, const QStringList &skipNames)
{
    QHash<QString, std::shared_ptr<const TXMLElement>> &templates = RequireState().Templates;
    // No name holds a line break: the bare name keys the instances that skip
    // nothing, without making a string for each.
    const QString key =
        skipNames.isEmpty() ? elementName : elementName + QLatin1Char('\n') + skipNames.join(QLatin1Char('\n'));
    // Indexing adds an empty entry for a new key, so each failing path below removes it again and
    // then leaves at once, as the reference is no longer valid. The expansion must not add
    // templates of its own, because an insertion could move this entry.
    std::shared_ptr<const TXMLElement> &instanceTemplate = templates[key];
    if (!instanceTemplate) {
        const TXMLElement *definition = FindElementDefinition(DTDElementList(), elementName);
        if (!definition) {
            templates.remove(key);
            return nullptr;
        }
        std::unique_ptr<TXMLElement> instance = CloneElement(definition, skipNames, false);
        try {
            ExpandElementChildren(instance.get(), DTDElementList(), skipNames);
        } catch (...) {
            // Without this, definitions that are too deep or too large would leave an empty entry
            // behind; with it, the next call tries again and raises again.
            templates.remove(key);
            throw;
        }
        instanceTemplate = std::move(instance);
    }
    // The caller gets its own copy and may change it freely without altering the template.
    return CloneElement(instanceTemplate.get(), {}, true);
}

std::unique_ptr<TXMLElement> CloneElement(const TXMLElement *source, const QStringList &skipNames, bool deep)
{
    if (!source)
        return nullptr;
    // The top element's Occurrence is not copied and starts as OccursOnce, since it depends on the
    // parent the clone is put into.
    auto clone = std::make_unique<TXMLElement>(source->Name);
    clone->HasText = source->HasText;
    clone->KeptAsWritten = source->KeptAsWritten;
    clone->Text = source->Text;
    if (source->Kept)
        clone->Kept = std::make_unique<TKeptParts>(*source->Kept);
    clone->Attributes = source->Attributes;
    clone->Children.reserve(source->Children.size());
    for (const TXMLChild &child : source->Children) {
        if (ContainsName(skipNames, child.Name))
            continue;
        TXMLChild copy{child.Name, child.Code, nullptr};
        if (child.Element) {
            // The recursion is always deep, so the flag only decides whether the skip list goes
            // along. An empty list makes a shallow clone copy the subtrees whole. The child's
            // Occurrence is restored afterwards, because the inner call leaves it at its default.
            copy.Element = CloneElement(child.Element.get(), deep ? skipNames : QStringList(), true);
            copy.Element->Occurrence = child.Element->Occurrence;
        }
        clone->Children.push_back(std::move(copy));
    }
    return clone;
}

void ExpandElementChildren(TXMLElement *element, const TDTDElementList &registry, const QStringList &skipNames)
{
    if (!element)
        return;
    TExpansion expansion{registry, skipNames, {}};
    ExpandOnPath(*element, expansion);
}

TXMLAttribute *OwnAttribute(const TXMLElement *element, const QString &name)
{
    return element ? element->GetAttribute(element->IndexOfAttribute(name)) : nullptr;
}

QString OwnAttributeValue(const TXMLElement *element, const QString &name)
{
    const TXMLAttribute *attribute = OwnAttribute(element, name);
    // An empty result can mean either a missing attribute or an empty value; OwnAttribute tells
    // them apart.
    return attribute ? attribute->Value : QString();
}

TXMLElement *FindElementByName(const QString &name, TXMLElement *element)
{
    if (!element)
        return nullptr;
    if (element->Name == name)
        return element;
    for (const TXMLChild &child : element->Children)
        if (TXMLElement *found = FindElementByName(name, child.Element.get()))
            return found;
    return nullptr;
}

TXMLAttribute *FindElementAttribute(const QString &attributeName, const TXMLElement *element)
{
    if (!element)
        return nullptr;
    // The element's own attributes are all tried before any child's, and case counts here, unlike
    // in IndexOfAttribute. Child entries without an instance end at the null test above.
    for (const TXMLAttribute &attribute : element->Attributes)
        if (attribute.Name() == attributeName)
            return const_cast<TXMLAttribute *>(&attribute);
    for (const TXMLChild &child : element->Children)
        if (TXMLAttribute *found = FindElementAttribute(attributeName, child.Element.get()))
            return found;
    return nullptr;
}

void SetElementAttribute(TXMLElement *element, const QString &attributeName, const QString &value)
{
    // Changes the first match in the whole tree, which may belong to a descendant, and does
    // nothing when there is none.
    if (TXMLAttribute *attribute = FindElementAttribute(attributeName, element))
        attribute->Value = value;
}

bool ElementContainsName(const TXMLElement *element, const QString &name)
{
    if (!element)
        return false;
    if (element->Name == name || element->IndexOfAttribute(name) >= 0)
        return true;
    return std::any_of(element->Children.begin(), element->Children.end(),
                       [&](const TXMLChild &child) { return ElementContainsName(child.Element.get(), name); });
}

void CopyElementValues(const TXMLElement *source, TXMLElement *target)
{
    // Whether the walk reached the end is not reported, so a caller cannot tell a partial copy
    // from a full one.
    if (source && target)
        CopyValuesByPosition(*source, *target);
}

void ClearElementChildren(TXMLElement *element)
{
    if (element)
        element->Children.clear();
}

int IsNumericJavaClass(const QString &className)
{
    // The position is the result, so reordering the list changes what callers receive.
    // java.lang.Byte gives 0, so a match has to be tested as >= 0 and not as true.
    static const std::array<QLatin1StringView, 7> numericClasses = {
        QLatin1StringView("java.lang.Byte"),      QLatin1StringView("java.lang.Integer"),
        QLatin1StringView("java.lang.Long"),      QLatin1StringView("java.lang.Short"),
        QLatin1StringView("java.lang.Double"),    QLatin1StringView("java.lang.Float"),
        QLatin1StringView("java.math.BigDecimal")};
    for (size_t i = 0; i < numericClasses.size(); ++i)
        if (className.compare(numericClasses[i], Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void InitialiseDTDParser()
{
    // Calling it again replaces the state, which discards the definitions and templates held until
    // then.
    State().emplace();
}

void FinaliseDTDParser()
{
    // Frees the definitions and templates, and a reference from DTDElementList must not be used
    // afterwards. Trees already handed out remain whole, since they own their elements.
    State().reset();
}

} // namespace qv
