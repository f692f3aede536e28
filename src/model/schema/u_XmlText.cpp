#include "u_XmlText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

// Element text: the markup characters as entities, CR and LF as character
// references, so that a text's line breaks survive both the parser's
// line-end handling and a writer that makes every line end CR LF.
constexpr TCharacterEscape kTextEscapes[] = {
    {u'&', QLatin1StringView("&amp;")},  {u'<', QLatin1StringView("&lt;")},   {u'>', QLatin1StringView("&gt;")},
    {u'\r', QLatin1StringView("&#13;")}, {u'\n', QLatin1StringView("&#10;")},
};

constexpr TCharacterEscape kAttributeEscapes[] = {
    {u'&', QLatin1StringView("&amp;")},  {u'<', QLatin1StringView("&lt;")},    {u'>', QLatin1StringView("&gt;")},
    {u'"', QLatin1StringView("&quot;")}, {u'\'', QLatin1StringView("&apos;")}, {u'\t', QLatin1StringView("&#9;")},
    {u'\r', QLatin1StringView("&#13;")}, {u'\n', QLatin1StringView("&#10;")},
};

// "<name" and the element's attributes in document order.
void AppendStartTag(QString &out, const pugi::xml_node &node)
{
    out += u'<' + XmlString(node.name());
    for (const pugi::xml_attribute &attribute : node.attributes())
        out += u' ' + XmlString(attribute.name()) + QLatin1StringView("=\"") +
               EscapeXmlAttribute(XmlString(attribute.value())) + u'"';
}

void AppendEndTag(QString &out, const pugi::xml_node &node)
{
    out += QLatin1StringView("</") + XmlString(node.name()) + u'>';
}

// The text of a node that is not an element: written as it stands.
void AppendLeaf(QString &out, const pugi::xml_node &node)
{
    switch (node.type()) {
    case pugi::node_pcdata:
        out += EscapeCharacters(XmlString(node.value()), kTextEscapes);
        break;
    case pugi::node_cdata:
        out += QLatin1StringView("<![CDATA[") + EscapeCData(XmlString(node.value())) + QLatin1StringView("]]>");
        break;
    case pugi::node_comment:
        out += QLatin1StringView("<!--") + XmlString(node.value()) + QLatin1StringView("-->");
        break;
    case pugi::node_pi:
        out += QLatin1StringView("<?") + XmlString(node.name());
        if (*node.value())
            out += u' ' + XmlString(node.value());
        out += QLatin1StringView("?>");
        break;
    default: // declarations and document types belong to the document, not to an element
        break;
    }
}

// From the node, the next node of a depth-first walk of `top`'s tree
// without going into the node's children; `leave` is told each element the
// walk climbs out of. None at the end of the tree.
template <class TLeave> pugi::xml_node NextOutside(pugi::xml_node node, const pugi::xml_node &top, TLeave leave)
{
    while (node != top && !node.next_sibling()) {
        node = node.parent();
        leave(node);
    }
    return node == top ? pugi::xml_node() : node.next_sibling();
}

// The node and its tree, depth first without deepening the calls: a file's
// nodes may nest as deep as it likes.
void AppendNode(QString &out, const pugi::xml_node &top)
{
    const auto close = [&out](const pugi::xml_node &element) {
        if (element.type() == pugi::node_element)
            AppendEndTag(out, element);
    };
    for (pugi::xml_node node = top; node;) {
        if (node.type() == pugi::node_element) {
            AppendStartTag(out, node);
            out += node.first_child() ? QLatin1StringView(">") : QLatin1StringView("/>");
        } else {
            AppendLeaf(out, node);
        }
        const bool inside =
            (node.type() == pugi::node_element || node.type() == pugi::node_document) && node.first_child();
        node = inside ? node.first_child() : NextOutside(node, top, close);
    }
}

bool IsText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// An element whose content holds elements and no text stands on lines of
// its own.
bool HasOwnLines(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element && node.first_child() && std::none_of(node.begin(), node.end(), IsText);
}

void AppendNodeLines(QStringList &lines, const pugi::xml_node &top)
{
    // Below this depth a node stands on one line: its indentation would grow
    // with the square of a deep file's depth.
    constexpr int indentedDepth = 32;
    int depth = 0;
    const auto close = [&lines, &depth](const pugi::xml_node &element) {
        QString line(--depth, u'\t');
        AppendEndTag(line, element);
        lines << line;
    };
    for (pugi::xml_node node = top; node;) {
        QString line(depth, u'\t');
        if (depth < indentedDepth && HasOwnLines(node)) {
            AppendStartTag(line, node);
            lines << line + u'>';
            ++depth;
            node = node.first_child();
            continue;
        }
        AppendNode(line, node);
        lines << line;
        node = NextOutside(node, top, close);
    }
}

} // namespace

QString XmlString(const char *text)
{
    return QString::fromUtf8(text);
}

QString NodeName(const pugi::xml_node &node)
{
    return XmlString(node.name());
}

QString NodeAttribute(const pugi::xml_node &node, const char *name)
{
    return XmlString(node.attribute(name).value());
}

QString EscapeCharacters(const QString &text, std::span<const TCharacterEscape> escapes)
{
    const auto escapeOf = [escapes](QChar c) {
        return std::find_if(escapes.begin(), escapes.end(),
                            [c](const TCharacterEscape &e) { return e.Character == c.unicode(); });
    };
    // The escaped characters are control and markup characters below 64: a
    // bit mask of them tells most characters apart without a search.
    std::uint64_t below64 = 0;
    bool higher = false;
    for (const TCharacterEscape &escape : escapes) {
        if (escape.Character < 64)
            below64 |= std::uint64_t(1) << escape.Character;
        else
            higher = true;
    }
    const auto escaped = [&](QChar c) {
        const char16_t code = c.unicode();
        return code < 64 ? ((below64 >> code) & 1) != 0 : higher && escapeOf(c) != escapes.end();
    };
    // Most texts have nothing to escape and are handed back as they are.
    const auto first = std::find_if(text.begin(), text.end(), escaped);
    if (first == text.end())
        return text;
    QString result;
    result.reserve(text.size() + 16);
    result.append(text.constData(), first - text.begin());
    for (auto c = first; c != text.end(); ++c) {
        const auto escape = escapeOf(*c);
        if (escape == escapes.end())
            result += *c;
        else
            result += escape->Replacement;
    }
    return result;
}

QString EscapeXmlAttribute(const QString &text)
{
    return EscapeCharacters(text, kAttributeEscapes);
}

QString EscapeCData(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1StringView("]]>"), QLatin1StringView("]]]]><![CDATA[>"));
}

QString DoubleHashesAndQuotes(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        result += c;
        if (c == u'#' || c == u'"')
            result += c;
    }
    return result;
}

QString NodeXmlText(const pugi::xml_node &node)
{
    QString out;
    AppendNode(out, node);
    return out;
}

QStringList NodeXmlLines(const pugi::xml_node &node)
{
    QStringList lines;
    AppendNodeLines(lines, node);
    return lines;
}

} // namespace qv
