#pragma once
// The XML document object through which report texts are read, checked and
// replayed: the main window keeps one and publishes it as ReportXMLDocument.
// It holds a text; activating it parses the text into a DOM (pugixml), and
// deactivating it drops the DOM. An empty text activates to a document
// without root element.

#include "u_Exception.h"

#include <QString>
#include <QStringList>
#include <pugixml.hpp>

namespace qv {

class TXMLDocument
{
public:
    TXMLDocument() = default;
    TXMLDocument(const TXMLDocument &) = delete;
    TXMLDocument &operator=(const TXMLDocument &) = delete;

    // The text to parse (none once parsed); setting it deactivates the
    // document.
    QString Text() const { return QString::fromUtf8(m_text); }
    void SetText(const QString &text);
    // Sets the text from a file's bytes: a byte-order mark (UTF-8, UTF-16)
    // or else the XML declaration's encoding (UTF-8, UTF-16, US-ASCII,
    // ISO-8859-1, windows-1252) decides; without either, UTF-8 or, for bytes
    // that are not UTF-8, Windows-1252. Another declared encoding raises.
    // Nothing outside the text (document types, external entities) is ever
    // fetched.
    void LoadFromBytes(const QByteArray &bytes);

    // The file the text came from; empty when it came from memory.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }

    bool Active() const { return m_active; }
    // Parses the text, which the parse uses up: an active document, and one
    // deactivated after, holds no text. Line breaks inside texts are kept as
    // written, and the internal entities its document type declares are
    // expanded (ExpandEntities). A text that is no well-formed XML raises the
    // parser's message with its line and column and leaves the document
    // inactive with its text.
    void Activate();
    // The external entities the text declares or uses, which are not read;
    // as of the last activation.
    const QStringList &ExternalEntities() const { return m_externalEntities; }
    void Deactivate();

    // The root element of the active document; a null node while inactive
    // and for an empty text.
    pugi::xml_node DocumentElement() const;
    pugi::xml_document &Document() { return m_document; }

private:
    // The text as UTF-8, as the parser takes it: the bytes of a UTF-8 file
    // are kept as they are, with no wider copy beside them.
    QByteArray m_text;
    QString m_fileName;
    QStringList m_externalEntities;
    bool m_active = false;
    pugi::xml_document m_document;
};

} // namespace qv
