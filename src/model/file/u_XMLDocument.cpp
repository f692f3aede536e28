#include "u_XMLDocument.h"

#include "u_Localization.h"
#include "u_Text.h"
#include "u_TextEncoding.h"
#include "u_XmlEntities.h"

#include <QRegularExpression>
#include <QStringDecoder>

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

QString DecodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
    return decoder.decode(bytes);
}

// The encoding named by the XML declaration at the start of the bytes;
// empty without one.
QString DeclaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return QString();
    const qsizetype end = bytes.indexOf("?>");
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(bytes.left(end < 0 ? 0 : end)));
    return match.hasMatch() ? match.captured(1) : QString();
}

// Whether the declaration, if any, names UTF-8.
bool NamesUtf8(const QString &key)
{
    return key.isEmpty() || key == QLatin1String("utf-8") || key == QLatin1String("utf8");
}

QString DecodeDeclared(const QByteArray &bytes)
{
    const QString name = DeclaredEncoding(bytes);
    const QString key = name.toLower();
    if (key.isEmpty())
        return DecodeUtf8Or1252(bytes);
    if (NamesUtf8(key))
        return QString::fromUtf8(bytes);
    if (key == QLatin1String("us-ascii") || key == QLatin1String("ascii") || key == QLatin1String("iso-8859-1") ||
        key == QLatin1String("latin1") || key == QLatin1String("iso_8859-1"))
        return QString::fromLatin1(bytes);
    if (key == QLatin1String("windows-1252") || key == QLatin1String("cp1252"))
        return DecodeWindows1252(bytes);
    throw Exception(FormatText(TranslateText(QStringLiteral("The encoding \"%s\" is not supported.")), {name}));
}

} // namespace

void TXMLDocument::LoadFromBytes(const QByteArray &bytes)
{
    switch (DetectBom(bytes)) {
    case TTextBom::Utf8: {
        const QByteArray body = bytes.sliced(3);
        if (!IsValidUtf8(body))
            return SetText(QString::fromUtf8(body));
        Deactivate();
        m_text = body;
        return;
    }
    case TTextBom::Utf16LE:
        return SetText(DecodeUtf16(QByteArrayView(bytes).sliced(2), false));
    case TTextBom::Utf16BE:
        return SetText(DecodeUtf16(QByteArrayView(bytes).sliced(2), true));
    case TTextBom::None:
        break;
    }
    // UTF-16 without a mark, recognised by its declaration's first characters.
    if (bytes.startsWith(QByteArrayView("<\0?\0", 4)))
        return SetText(DecodeUtf16(bytes, false));
    if (bytes.startsWith(QByteArrayView("\0<\0?", 4)))
        return SetText(DecodeUtf16(bytes, true));
    if (NamesUtf8(DeclaredEncoding(bytes).toLower()) && IsValidUtf8(bytes)) {
        Deactivate();
        m_text = bytes;
        return;
    }
    SetText(DecodeDeclared(bytes));
}

void TXMLDocument::SetText(const QString &text)
{
    Deactivate();
    m_text = text.toUtf8();
}

void TXMLDocument::Activate()
{
    Deactivate();
    const TEntityExpansion expansion = ExpandEntities(m_text);
    m_externalEntities = expansion.ExternalEntities;
    const QByteArray &text = expansion.Text;
    const pugi::xml_parse_result result = m_document.load_buffer(
        text.constData(), size_t(text.size()), pugi::parse_full & ~pugi::parse_eol, pugi::encoding_utf8);
    // An empty text is an empty document, not a failure.
    if (!result && !(result.status == pugi::status_no_document_element && Text().trimmed().isEmpty())) {
        m_document.reset();
        const auto [line, column] = TextPosition(text, qsizetype(result.offset));
        throw Exception(
            FormatText(TranslateText(QStringLiteral("%s (line %d, column %d)")),
                       {QString::fromUtf8(result.description()), QString::number(line), QString::number(column)}));
    }
    // The parser keeps its own copy: the text goes, so that a large report is
    // not held twice over while it is built from the document.
    m_text = QByteArray();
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
