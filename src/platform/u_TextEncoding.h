#pragma once
// Text encodings of the files this program reads and writes: strict UTF-8,
// the Windows-1252 code page that stands in for the "system code page", and
// the byte-order marks of text files.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qv {

// UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no truncated sequences.
bool IsValidUtf8(QByteArrayView bytes);

QString DecodeWindows1252(QByteArrayView bytes);
// Characters the code page lacks become '?'.
QByteArray EncodeWindows1252(const QString &text);

// Bytes that may be UTF-8 or 8-bit text: UTF-8 when valid, else Windows-1252.
// A leading UTF-8 byte-order mark is dropped.
QString DecodeUtf8Or1252(QByteArrayView bytes);

// A text file's bytes: a byte-order mark selects UTF-8, UTF-16 LE or BE;
// without one, as DecodeUtf8Or1252.
QString DecodeFileText(QByteArrayView bytes);

enum class TTextBom { None, Utf8, Utf16LE, Utf16BE };
TTextBom DetectBom(QByteArrayView bytes);

} // namespace qv
