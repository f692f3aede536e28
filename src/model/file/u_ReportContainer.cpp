/*
 * Turns the text lines of a report into an enciphered container file and reads such a file back.
 * Encoding and both ways of saving end in one helper, which checks the header strings, pads and
 * enciphers the bytes and puts the fixed prefix before them. Decoding tests the prefix and the
 * length before it deciphers anything. The two header strings stand unenciphered in the prefix and
 * are also part of the key, so a reader can rebuild the key from the file and the program's own
 * key piece.
 */
#include "u_ReportContainer.h"

#include "u_FileUtils.h"
#include "u_TemplateCipher.h"

#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>

namespace qv {

namespace {

constexpr char kEndOfHeader = 0x1A;
// With a 26-byte header the marker is byte 26, the length takes bytes 27 to 30, the header strings
// start at 31 and 35, and the payload at 39, which must stay equal to ReportContainerPrefixSize.
constexpr int kLengthOffset = ReportContainerHeaderSize + 1;
constexpr int kHeaderStringsOffset = kLengthOffset + 4;

// The second string comes first in the key, though the file stores it last. Writer and reader both
// build the key here, so a change of order would make existing files undecipherable.
QByteArray ContainerKey(const QByteArray &firstHeader, const QByteArray &secondHeader)
{
    return secondHeader + TemplateCipherKeyPart() + firstHeader;
}

void CheckHeaderString(const QByteArray &header)
{
    if (!IsReportHeaderString(header))
        throw EInvalidReportContainer(QStringLiteral("A report header string must be four bytes from 1 to 254."));
}

// A zero in the first byte gives an empty string; without a zero all bytes stay.
QByteArray UpToZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

[[noreturn]] void Invalid(const QString &reason)
{
    throw EInvalidReportContainer(QStringLiteral("The file is not a valid report file: %1").arg(reason));
}

// The container of component text bytes (see ComponentTextBytes). The
// padded text is enciphered in place.
QByteArray EncodeComponentText(QByteArray payload, const QByteArray &firstHeader, const QByteArray &secondHeader)
{
    CheckHeaderString(firstHeader);
    CheckHeaderString(secondHeader);
    // 13 bytes get 3 blanks. The outer remainder keeps 16 bytes at 16, where 8 - 0 would add a
    // needless block.
    payload.append((8 - payload.size() % 8) % 8, ' ');
    const QByteArray enciphered = EncipherTemplateText(std::move(payload), ContainerKey(firstHeader, secondHeader));

    QByteArray file;
    file.reserve(ReportContainerPrefixSize + enciphered.size());
    file.append(ReportContainerHeader, ReportContainerHeaderSize);
    file.append(kEndOfHeader);
    char length[4];
    // Counts the padding too, since the reader compares it with all the bytes after the prefix.
    qToLittleEndian<qint32>(qint32(enciphered.size()), length);
    file.append(length, 4);
    file += firstHeader;
    file += secondHeader;
    file += enciphered;
    return file;
}

} // namespace

bool IsReportHeaderString(const QByteArray &header)
{
    return header.size() == ReportHeaderStringSize && std::all_of(header.begin(), header.end(), [](char c) {
               // Where char is signed, a byte such as 200 would compare as -56 and be refused.
               const auto b = static_cast<unsigned char>(c);
               return b >= 1 && b <= 254;
           });
}

QByteArray ComponentTextBytes(const QStringList &lines)
{
    // Three bytes for the byte-order mark, then two per line for CR LF.
    qsizetype size = 3;
    qsizetype longest = 0;
    for (const QString &line : lines) {
        size += line.size() + 2;
        longest = std::max(longest, line.size());
    }
    // Each line is encoded straight into the buffer, which has room for the
    // widest encoding of the longest line: ASCII text never moves.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes;
    bytes.reserve(size + toUtf8.requiredSpace(longest));
    bytes += "\xEF\xBB\xBF";
    for (const QString &line : lines) {
        const qsizetype start = bytes.size();
        bytes.resize(start + toUtf8.requiredSpace(line.size()) + 2);
        char *end = toUtf8.appendToBuffer(bytes.data() + start, line);
        // Half a surrogate pair is a '?', as QString::toUtf8 writes it, not
        // the encoder's replacement character.
        if (toUtf8.hasError()) {
            // The error state would otherwise last, and each later line would be encoded twice.
            toUtf8.resetState();
            const QByteArray encoded = line.toUtf8();
            end = std::copy(encoded.begin(), encoded.end(), bytes.data() + start);
        }
        *end++ = '\r';
        *end++ = '\n';
        // Cuts the unused worst-case room, so the next line starts right after this CR LF.
        bytes.truncate(end - bytes.constData());
    }
    return bytes;
}

QByteArray EncodeReportContainer(const QStringList &lines, const QByteArray &firstHeader,
                                 const QByteArray &secondHeader)
{
    return EncodeComponentText(ComponentTextBytes(lines), firstHeader, secondHeader);
}

bool PlainTextSaveRequested(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1StringView("-plaintextsave");
}

// Leaves the owner change at its default, Refuse.
void SaveReportContainerFile(const QString &fileName, const QStringList &lines, const QByteArray &firstHeader,
                             const QByteArray &secondHeader, bool plainTextSide)
{
    SaveReportContainerFile(fileName, ComponentTextBytes(lines), firstHeader, secondHeader, plainTextSide);
}

void SaveReportContainerFile(const QString &fileName, const QByteArray &text, const QByteArray &firstHeader,
                             const QByteArray &secondHeader, bool plainTextSide, TOwnerChange ownerChange)
{
    // Built before either file is written, so a bad header string raises with the disk untouched.
    const QByteArray container = EncodeComponentText(text, firstHeader, secondHeader);
    if (plainTextSide)
        WriteFileBytes(fileName + QStringLiteral(".xml"), text);
    WriteFileBytes(fileName, container, ownerChange);
}

TDecodedReportContainer DecodeReportContainer(const QByteArray &file)
{
    if (!file.startsWith(QByteArrayView(ReportContainerHeader, ReportContainerHeaderSize)))
        Invalid(QStringLiteral("the header is missing."));
    // Must come before the length is read, as the header alone does not prove that bytes 27 to 30
    // exist.
    if (file.size() < ReportContainerPrefixSize)
        Invalid(QStringLiteral("it is too short."));
    const qint32 length = qFromLittleEndian<qint32>(file.constData() + kLengthOffset);
    // The sign needs its own test, because -8 % 8 is 0 as well.
    if (length < 0 || length % 8 != 0)
        Invalid(QStringLiteral("the length %1 is damaged.").arg(length));
    // A length that does not match the data would open a cut or empty
    // report, and saving it would overwrite the real content.
    if (length != file.size() - ReportContainerPrefixSize)
        Invalid(QStringLiteral("the length %1 does not match the %2 bytes of data that follow.")
                    .arg(length)
                    .arg(file.size() - ReportContainerPrefixSize));

    TDecodedReportContainer result;
    // Cut before the key is built from them. Strings this writer accepts hold no zero byte, so
    // they come through whole and give the key used for enciphering.
    result.FirstHeader = UpToZero(file.mid(kHeaderStringsOffset, ReportHeaderStringSize));
    result.SecondHeader = UpToZero(file.mid(kHeaderStringsOffset + ReportHeaderStringSize, ReportHeaderStringSize));
    result.Payload = DecipherTemplateText(file.mid(ReportContainerPrefixSize, length),
                                          ContainerKey(result.FirstHeader, result.SecondHeader));
    return result;
}

} // namespace qv
