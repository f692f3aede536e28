/*
 * Replaces references to entities declared in an XML text's own document type with their values,
 * ahead of parsing. One TEntityExpander serves one text: it reads the declarations into
 * m_entities, then copies the rest to m_out. During the copy, Content passes tags to Tag and
 * references to Reference, whose Expand runs an entity's value through Content or AttributeValue
 * again. Reading must be finished before copying starts, since the copy holds pointers into
 * m_entities. References to external or undeclared entities stay as written and their names are
 * collected. Recursion, nesting depth and growth are limited by exceptions.
 */
#include "u_XmlEntities.h"

#include "u_Exception.h"
#include "u_Localization.h"
#include "u_ModelLimits.h"
#include "u_Text.h"

#include <string_view>
#include <vector>

namespace qv {

namespace {

using TView = std::string_view;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameCharacter(char c)
{
    // Unsigned, because a plain char may be signed and would then never reach 0x80. Bytes from
    // 0x80 up belong to multi-byte UTF-8 characters, so a non-ASCII name stays whole without being
    // decoded.
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '-' || c == '.' || byte >= 0x80;
}

bool IsPredefined(TView name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// The position after the end mark from `from` on; the end of the text
// without one.
size_t After(TView text, size_t from, TView mark)
{
    const size_t found = text.find(mark, from);
    return found == TView::npos ? text.size() : found + mark.size();
}

// The position after the ">" that closes a declaration or tag, quoted
// values skipped.
size_t AfterClosingBracket(TView text, size_t from)
{
    // Holds the mark that opened the current value, so a ">" or the other kind of quote inside it
    // does not count: in "it's > 1"> the last character closes.
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return text.size();
}

size_t SkipBlanks(TView text, size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

TView NameAt(TView text, size_t at)
{
    size_t end = at;
    while (end < text.size() && IsNameCharacter(text[end]))
        ++end;
    return text.substr(at, end - at);
}

struct TEntity
{
    std::string Name;
    // The text between the quotes as declared; references in it are resolved each time the entity
    // is expanded. Empty for an external entity.
    std::string Value;
    bool External = false;
};

class TEntityExpander
{
public:
    // Keeps a view of the bytes, so the array must outlive the expander.
    explicit TEntityExpander(const QByteArray &text) : m_text(text.constData(), size_t(text.size())) {}

    TEntityExpansion Run(const QByteArray &original)
    {
        TEntityExpansion result;
        const size_t bodyStart = ReadDocumentType();
        // 0 cannot be a real end, as a document type takes up at least the nine characters of its
        // opening.
        if (bodyStart == 0) {
            result.Text = original;
            return result;
        }
        // The limit is on growth: the output may reach the size of the input plus
        // EntityMaxExpansion.
        m_limit = m_text.size() + size_t(EntityMaxExpansion);
        m_out.reserve(m_text.size());
        // The document type itself is copied unexpanded, so references inside its declarations
        // remain.
        m_out.append(m_text.substr(0, bodyStart));
        Content(m_text.substr(bodyStart), 0);
        // Without an expansion the copy would equal the input, so the original array is handed
        // back.
        result.Text = m_expanded ? QByteArray(m_out.data(), qsizetype(m_out.size())) : original;
        result.ExternalEntities = m_external;
        return result;
    }

private:
    // Reads the declarations of the document type and gives the position
    // after it; 0 when the text has none before its first element.
    size_t ReadDocumentType()
    {
        size_t at = 0;
        for (;;) {
            at = SkipBlanks(m_text, at);
            const TView rest = m_text.substr(at);
            if (rest.starts_with("<?"))
                at = After(m_text, at, "?>");
            else if (rest.starts_with("<!--"))
                at = After(m_text, at, "-->");
            else if (rest.starts_with("<!DOCTYPE"))
                break;
            else
                return 0;
        }
        char quote = 0;
        // 9 is the length of "<!DOCTYPE". Quoted identifiers are skipped since they may contain
        // "[" or ">". After an internal subset, at stands on its "]", which the loop's own step
        // passes.
        for (at += 9; at < m_text.size(); ++at) {
            const char c = m_text[at];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                at = ReadInternalSubset(at + 1);
            } else if (c == '>') {
                return at + 1;
            }
        }
        return m_text.size();
    }

    // Reads the declarations up to the "]" that ends them; the position of
    // that "]".
    size_t ReadInternalSubset(size_t at)
    {
        while (at < m_text.size()) {
            // Each branch below moves at forward, so the loop ends on malformed text too.
            // Declarations other than entities are skipped whole, and anything else, such as a
            // parameter entity reference, goes by one character at a time.
            at = SkipBlanks(m_text, at);
            const TView rest = m_text.substr(at);
            if (rest.starts_with("]"))
                return at;
            if (rest.starts_with("<!--"))
                at = After(m_text, at, "-->");
            else if (rest.starts_with("<?"))
                at = After(m_text, at, "?>");
            else if (rest.starts_with("<!ENTITY"))
                at = ReadEntity(at + 8);
            else if (rest.starts_with("<"))
                at = AfterClosingBracket(m_text, at + 1);
            else
                ++at;
        }
        return at;
    }

    // Starts behind "<!ENTITY" and gives the position after the closing ">". From n "12"> it
    // stores the name n with the value 12.
    size_t ReadEntity(size_t at)
    {
        at = SkipBlanks(m_text, at);
        const bool parameter = at < m_text.size() && m_text[at] == '%';
        if (parameter)
            at = SkipBlanks(m_text, at + 1);
        TEntity entity;
        entity.Name = std::string(NameAt(m_text, at));
        at = SkipBlanks(m_text, at + entity.Name.size());
        if (at < m_text.size() && (m_text[at] == '"' || m_text[at] == '\'')) {
            // The value runs to the next quote of the same kind and may contain the other kind.
            // Without one it takes the rest of the text; at then lies one past the end, which
            // AfterClosingBracket turns back into the text's size.
            const size_t end = m_text.find(m_text[at], at + 1);
            const size_t stop = end == TView::npos ? m_text.size() : end;
            entity.Value = std::string(m_text.substr(at + 1, stop - at - 1));
            at = stop + 1;
        } else {
            // No quoted value follows the name, as with SYSTEM or PUBLIC, so there is no text to
            // insert.
            entity.External = true;
        }
        at = AfterClosingBracket(m_text, at);
        // Parameter entities serve the declarations alone, which are not read.
        if (parameter) {
            // The "%" keeps a parameter entity apart from a general entity of the same name in the
            // list.
            if (entity.External)
                NoteExternal("%" + entity.Name);
        } else if (!entity.Name.empty() && !Find(entity.Name)) {
            // The first declaration of a name counts, as XML prescribes: with a declared as "1"
            // and later as "2", a stays 1, and the second is not noted even if external.
            if (entity.External)
                NoteExternal(entity.Name);
            // May move the stored entities, so pointers from Find must not be kept while
            // declarations are still being read.
            m_entities.push_back(std::move(entity));
        }
        return at;
    }

    const TEntity *Find(TView name) const
    {
        for (const TEntity &entity : m_entities)
            if (entity.Name == name)
                return &entity;
        return nullptr;
    }

    void NoteExternal(const std::string &name)
    {
        const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
        // An entity can be noted at its declaration and again at each use, but is listed once, in
        // order of first appearance.
        if (!m_external.contains(text))
            m_external << text;
    }

    // Copies element content, expanding references outside comments, CDATA
    // sections and processing instructions, and in attribute values.
    void Content(TView text, int depth)
    {
        size_t at = 0;
        while (at < text.size()) {
            const size_t next = text.find_first_of("<&", at);
            if (next == TView::npos) {
                m_out.append(text.substr(at));
                return;
            }
            m_out.append(text.substr(at, next - at));
            at = next;
            const TView rest = text.substr(at);
            // Reference and Tag write their own output and move at past end, so the copy below is
            // skipped for them. The other branches set end and have their section copied
            // unchanged. Comments and CDATA must be tested before the general "<!", which would
            // stop at the first ">" inside them.
            size_t end = at;
            if (rest.starts_with("&"))
                at = Reference(text, at, depth, false);
            else if (rest.starts_with("<!--"))
                end = After(text, at, "-->");
            else if (rest.starts_with("<![CDATA["))
                end = After(text, at, "]]>");
            else if (rest.starts_with("<?"))
                end = After(text, at, "?>");
            else if (rest.starts_with("<!"))
                end = AfterClosingBracket(text, at + 1);
            else
                at = Tag(text, at, depth);
            if (end > at) {
                m_out.append(text.substr(at, end - at));
                at = end;
            }
        }
    }

    // Copies a tag from its "<", expanding the references in its quoted values.
    size_t Tag(TView text, size_t at, int depth)
    {
        m_out.push_back(text[at++]);
        while (at < text.size()) {
            const char c = text[at];
            if (c == '"' || c == '\'') {
                m_out.push_back(c);
                const size_t end = text.find(c, at + 1);
                // An unclosed value runs to the end of the text and gets no closing quote, so the
                // parser still meets the error as it was written.
                const size_t stop = end == TView::npos ? text.size() : end;
                AttributeValue(text.substr(at + 1, stop - at - 1), depth, false);
                if (stop < text.size())
                    m_out.push_back(c);
                at = stop + 1;
                continue;
            }
            m_out.push_back(c);
            ++at;
            if (c == '>')
                break;
        }
        return at;
    }

    // Copies a value; the text of an entity (`escaped`) has the characters
    // that would end or break the value written as references.
    void AttributeValue(TView text, int depth, bool escaped)
    {
        // With escaped set, a"b becomes a&quot;b, so the entity's text cannot end the value it is
        // inserted into. A "&" is escaped just where it starts no reference; a complete one goes
        // through Reference.
        for (size_t at = 0; at < text.size();) {
            const char c = text[at];
            if (c == '&' && ReferenceEnd(text, at) != TView::npos) {
                at = Reference(text, at, depth, true);
                continue;
            }
            if (escaped && c == '&')
                m_out.append("&amp;");
            else if (escaped && c == '<')
                m_out.append("&lt;");
            else if (escaped && c == '"')
                m_out.append("&quot;");
            else if (escaped && c == '\'')
                m_out.append("&apos;");
            else
                m_out.push_back(c);
            ++at;
        }
    }

    // The position of the ";" that ends a reference at the "&"; npos for a
    // "&" that starts none.
    static size_t ReferenceEnd(TView text, size_t at)
    {
        // For "&#65;" at 0, end moves past the "#", the name is "65" and the result is 4. An "&"
        // followed by a blank or directly by ";" has no name and gives npos.
        size_t end = at + 1;
        if (end < text.size() && text[end] == '#')
            ++end;
        const size_t nameEnd = end + NameAt(text, end).size();
        return nameEnd > end && nameEnd < text.size() && text[nameEnd] == ';' ? nameEnd : TView::npos;
    }

    // Copies or expands the reference at the "&" and gives the position
    // after it.
    size_t Reference(TView text, size_t at, int depth, bool inValue)
    {
        const size_t end = ReferenceEnd(text, at);
        // Reached from Content alone, since AttributeValue checks ReferenceEnd before calling.
        if (end == TView::npos) {
            m_out.push_back('&');
            return at + 1;
        }
        const TView name = text.substr(at + 1, end - at - 1);
        // Character references and the five predefined names are never looked up, so they stay for
        // the parser even if the document declares such a name itself.
        const TEntity *entity = name.starts_with('#') || IsPredefined(name) ? nullptr : Find(name);
        if (!entity || entity->External) {
            // A name without a declaration is noted like an external one.
            if (!name.starts_with('#') && !IsPredefined(name))
                NoteExternal(std::string(name));
            m_out.append(text.substr(at, end + 1 - at));
            return end + 1;
        }
        Expand(*entity, depth + 1, inValue);
        return end + 1;
    }

    void Expand(const TEntity &entity, int depth, bool inValue)
    {
        const QString name = QString::fromUtf8(entity.Name.data(), qsizetype(entity.Name.size()));
        // m_open is the chain of entities being expanded, so a naming b and b naming a is caught
        // at the second a. Using an entity twice side by side is allowed, as it leaves the chain
        // after each use.
        for (const TEntity *open : m_open)
            if (open == &entity)
                throw Exception(
                    FormatText(TranslateText(QStringLiteral("The entity \"%s\" refers to itself.")), {name}));
        if (depth > EntityMaxDepth)
            throw Exception(
                FormatText(TranslateText(QStringLiteral("The entity \"%s\" nests deeper than %d entities.")),
                           {name, QString::number(EntityMaxDepth)}));
        // Set for an empty value too, because the reference still disappears from the text.
        m_expanded = true;
        m_open.push_back(&entity);
        if (inValue)
            AttributeValue(entity.Value, depth, true);
        else
            Content(entity.Value, depth);
        m_open.pop_back();
        // Checked as each expansion ends, inner ones first, so entities that multiply one another
        // stop soon after the limit is passed and not just when the outermost is complete.
        if (m_out.size() > m_limit)
            throw Exception(FormatText(
                TranslateText(QStringLiteral("The entity \"%s\" makes the text grow by more than %d bytes.")),
                {name, QString::number(EntityMaxExpansion)}));
    }

    const TView m_text;
    std::vector<TEntity> m_entities;
    QStringList m_external;
    std::vector<const TEntity *> m_open;
    std::string m_out;
    size_t m_limit = 0;
    bool m_expanded = false;
};

} // namespace

TEntityExpansion ExpandEntities(const QByteArray &text)
{
    // The text goes in twice: as the view to scan and as the array to return when nothing is
    // expanded.
    return TEntityExpander(text).Run(text);
}

} // namespace qv
