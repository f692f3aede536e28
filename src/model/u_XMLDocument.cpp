/*
 * Holds XML text and parses it only on request. SetText stores the text and drops the old tree,
 * Activate builds the new one, and until then DocumentElement gives a null node. Deactivate frees
 * the tree, after which nodes taken from it must not be used.
 */
#include "u_XMLDocument.h"

#include "u_Localization.h"
#include "u_Text.h"

namespace qv {

namespace {

// Line and column (both from 1) of a byte offset into UTF-8 text.
std::pair<int, int> TextPosition(const QByteArray &utf8, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, utf8.size());
    const QByteArray before = utf8.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return {int(before.count('\n')) + 1, int(QString::fromUtf8(before.mid(lineStart)).size()) + 1};
}

} // namespace

void TXMLDocument::SetText(const QString &text)
{
    Deactivate();
    m_text = text;
}

void TXMLDocument::Activate()
{
    Deactivate();
    const QByteArray utf8 = m_text.toUtf8();
    const pugi::xml_parse_result result =
        m_document.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_full, pugi::encoding_utf8);
    // An empty text is an empty document, not a failure.
    if (!result && !(result.status == pugi::status_no_document_element && m_text.trimmed().isEmpty())) {
        // Deactivate skips an inactive document, so whatever the failed parse left has to be
        // dropped here.
        m_document.reset();
        const auto [line, column] = TextPosition(utf8, qsizetype(result.offset));
        throw Exception(
            FormatText(TranslateText(QStringLiteral("%s (line %d, column %d)")),
                       {QString::fromUtf8(result.description()), QString::number(line), QString::number(column)}));
    }
    m_active = true;
}

void TXMLDocument::Deactivate()
{
    if (m_active)
        m_document.reset();
    m_active = false;
}

pugi::xml_node TXMLDocument::DocumentElement() const
{
    return m_active ? m_document.document_element() : pugi::xml_node();
}

} // namespace qv
