/*
 * Turns pugixml trees back into XML text and converts the parser's UTF-8 strings to QString.
 * NodeXmlText walks a node and its children through AppendNode, which picks the escaping by the
 * kind of node: element text and attribute values go through EscapeCharacters with a table for
 * each, CDATA through EscapeCData. The two constant tables are all the functions share, so a
 * result depends on the arguments alone.
 */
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

// Tab, CR and LF are written as references because an XML parser turns these characters into
// spaces when they stand bare in an attribute value.
constexpr TCharacterEscape kAttributeEscapes[] = {
    {u'&', QLatin1StringView("&amp;")},  {u'<', QLatin1StringView("&lt;")},    {u'>', QLatin1StringView("&gt;")},
    {u'"', QLatin1StringView("&quot;")}, {u'\'', QLatin1StringView("&apos;")}, {u'\t', QLatin1StringView("&#9;")},
    {u'\r', QLatin1StringView("&#13;")}, {u'\n', QLatin1StringView("&#10;")},
};

void AppendNode(QString &out, const pugi::xml_node &node)
{
    switch (node.type()) {
    case pugi::node_document:
        for (const pugi::xml_node &child : node.children())
            AppendNode(out, child);
        break;
    case pugi::node_element: {
        const QString name = XmlString(node.name());
        out += u'<' + name;
        for (const pugi::xml_attribute &attribute : node.attributes())
            out += u' ' + XmlString(attribute.name()) + QLatin1StringView("=\"") +
                   EscapeXmlAttribute(XmlString(attribute.value())) + u'"';
        // An element without children takes the short form, so one that was read with a start and
        // an end tag is written as a single tag.
        if (!node.first_child()) {
            out += QLatin1StringView("/>");
            break;
        }
        out += u'>';
        for (const pugi::xml_node &child : node.children())
            AppendNode(out, child);
        out += QLatin1StringView("</") + name + u'>';
        break;
    }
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

} // namespace

QString XmlString(const char *text)
{
    return QString::fromUtf8(text);
}

QString NodeName(const pugi::xml_node &node)
{
    return XmlString(node.name());
}

// A missing attribute reads as an empty string, the same as one that is there but empty; pugixml's
// empty attribute handle allows the call without a test.
QString NodeAttribute(const pugi::xml_node &node, const char *name)
{
    return XmlString(node.attribute(name).value());
}

// Works in a single pass over the source text, so the ampersand that a replacement brings in is
// not escaped a second time.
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
        // An ampersand has code 38, so shifting the mask right by 38 brings its bit to the bottom.
        // The test against 64 must come first: shifting a 64-bit value by 64 or more is undefined.
        return code < 64 ? ((below64 >> code) & 1) != 0 : higher && escapeOf(c) != escapes.end();
    };
    // Most texts have nothing to escape and are handed back as they are.
    const auto first = std::find_if(text.begin(), text.end(), escaped);
    if (first == text.end())
        return text;
    QString result;
    result.reserve(text.size() + 16);
    // The stretch before the first hit is copied in one go, and the loop starts at the hit.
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

// A CDATA section cannot hold its own end mark, so the mark is split over two sections: the first
// ends after the two brackets and the second begins with the greater-than sign. Read together they
// give the text unchanged.
QString EscapeCData(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1StringView("]]>"), QLatin1StringView("]]]]><![CDATA[>"));
}

// Doubles the two characters and leaves the rest alone: a#b becomes a##b.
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

} // namespace qv
