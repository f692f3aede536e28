#pragma once
// The text forms the report writer gives values and parsed elements: every
// value it puts in an attribute or a CDATA section stays well-formed and
// parses back to itself.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <span>

namespace pugi {
class xml_node;
}

namespace qv {

// One character and the text that stands for it.
struct TCharacterEscape
{
    char16_t Character;
    QLatin1StringView Replacement;
};

// The text with every character of the table replaced by its text.
QString EscapeCharacters(const QString &text, std::span<const TCharacterEscape> escapes);

// An attribute value for double quotes: "&", "<", ">", double and single
// quote as entity references, TAB, CR and LF as character references (the
// parser would turn them into blanks).
QString EscapeXmlAttribute(const QString &text);
// A text for a CDATA section: every "]]>" split over two sections.
QString EscapeCData(const QString &text);
// Every "#" and every double quote doubled.
QString DoubleHashesAndQuotes(const QString &text);

// Line ends of the texts the report files carry.
inline constexpr QLatin1StringView kCrLf("\r\n");

// The parser's UTF-8 texts as strings: a text, a node's name and the value of
// one of its attributes (empty when it has none).
QString XmlString(const char *text);
QString NodeName(const pugi::xml_node &node);
QString NodeAttribute(const pugi::xml_node &node, const char *name);

// The node as the parser gives it, in the writer's form: elements as
// <a b="v"/> or <a b="v">...</a>, attributes in document order, text and
// attribute values escaped as above, CDATA sections, comments and
// processing instructions verbatim; nothing indented.
QString NodeXmlText(const pugi::xml_node &node);
// The node in the same form as the writer's lines, the node itself without
// indentation: an element whose content holds no text opens and closes on
// lines of its own, each child one tab deeper; any other node, and any node
// 32 levels down, stands on one line. No line starts with text, so that
// joining the lines without their indentation gives NodeXmlText.
QStringList NodeXmlLines(const pugi::xml_node &node);

} // namespace qv
