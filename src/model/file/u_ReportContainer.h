#pragma once
// The enciphered container of a saved report file: a 26-byte header text,
// the byte 0x1A, the payload length L (32-bit little-endian, a multiple of
// 8), two 4-byte header strings and L enciphered bytes. The payload is the
// component text as UTF-8 with a byte-order mark, padded with blanks to a
// multiple of 8. The key is the second header string, the program's fixed
// key piece and the first header string.

#include "u_Exception.h"
#include "u_FileSafety.h"

#include <QByteArray>
#include <QStringList>

namespace qv {

// A file that claims to be a container but cannot be one.
class EInvalidReportContainer : public Exception
{
public:
    using Exception::Exception;
};

// The header text at the start of every container.
inline constexpr char ReportContainerHeader[] = "Quavindrel Report Template";
inline constexpr int ReportContainerHeaderSize = 26;
// Header text, 0x1A, L and the two header strings.
inline constexpr int ReportContainerPrefixSize = 39;
inline constexpr int ReportHeaderStringSize = 4;

// Whether the writer takes the header string: four bytes, each in 1..254.
// The reader takes others too (up to a zero byte), as other writers made
// them.
bool IsReportHeaderString(const QByteArray &header);

// The lines, each followed by CR LF, as UTF-8 with a byte-order mark: the
// side file's bytes and the payload before padding.
QByteArray ComponentTextBytes(const QStringList &lines);

// The container of the component text. Each header string has four bytes
// in 1..254; anything else raises EInvalidReportContainer.
QByteArray EncodeReportContainer(const QStringList &lines, const QByteArray &firstHeader,
                                 const QByteArray &secondHeader);

struct TDecodedReportContainer
{
    QByteArray FirstHeader;  // up to its first zero byte
    QByteArray SecondHeader; // up to its first zero byte
    QByteArray Payload;      // deciphered, byte-order mark and padding included
};

// Whether the program's arguments (without the program's name) ask for the
// plain-text side file: the first one is exactly "-plaintextsave".
bool PlainTextSaveRequested(const QStringList &arguments);

// Saves the container under the file name and, with plainTextSide, the
// component text (UTF-8 with a byte-order mark) under the name plus ".xml".
// Each file is replaced whole or not at all; the side file is written first,
// so a failure leaves the report file as it was. `ownerChange` tells whether
// the report file may become this user's when its owner cannot be kept.
// Failures raise.
void SaveReportContainerFile(const QString &fileName, const QStringList &lines, const QByteArray &firstHeader,
                             const QByteArray &secondHeader, bool plainTextSide);
// The same for the component text already as its bytes (ComponentTextBytes).
void SaveReportContainerFile(const QString &fileName, const QByteArray &text, const QByteArray &firstHeader,
                             const QByteArray &secondHeader, bool plainTextSide,
                             TOwnerChange ownerChange = TOwnerChange::Refuse);

// Reads a whole container file. Raises EInvalidReportContainer when it does
// not start with the header text, is shorter than the fixed prefix, or its
// length is negative, not a multiple of 8 or not the number of bytes that
// follow.
TDecodedReportContainer DecodeReportContainer(const QByteArray &file);

} // namespace qv
