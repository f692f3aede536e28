/*
 * Handles document references as pure text, and files through the file system. ResolveRelativePath
 * joins a reference to its document's folder and passes its joined results through
 * NormalizeSlashes, which picks the separator by asking IsUrl. Reading goes through ReadWholeFile:
 * ReadFileBytes turns a failure into an exception, whereas ReadImageFile and LoadTextFile report
 * it by a null image or false. The ini helpers split reading from section lookup, so one reading
 * can serve several sections.
 */
#include "u_FileUtils.h"

#include "u_Exception.h"
#include "u_FileSafety.h"
#include "u_IniFiles.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

namespace qv {

namespace {

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QStringList SplitSegments(const QString &path, Qt::SplitBehavior behavior)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators, behavior);
}

// The part of a folder that ".." never climbs out of: scheme and host of a
// URL, the drive, or the leading separators.
QString FolderRoot(const QString &folder)
{
    const qsizetype scheme = folder.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const qsizetype slash = folder.indexOf(QLatin1Char('/'), scheme + 3);
        return slash < 0 ? folder : folder.left(slash + 1);
    }
    const qsizetype drive = folder.indexOf(QLatin1String(":\\"));
    if (drive >= 0)
        return folder.left(drive + 2);
    qsizetype n = 0;
    while (n < folder.size() && IsSeparator(folder[n]))
        ++n;
    return folder.left(n);
}

QString ChildPath(const QString &folder, const QString &name)
{
    // The file system root already ends in "/", and a second one would make the path differ from
    // its usual spelling.
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// Lists a folder's own matches before descending. The caller passes the same `found` and `seen`
// for every mask, so a file matching two masks keeps the place the first one gave it.
void SearchFolder(const QString &folder, const QString &mask, QStringList &found, QSet<QString> &seen)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({mask}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        const QString path = ChildPath(folder, name);
        if (!seen.contains(path)) {
            seen.insert(path);
            found << path;
        }
    }
    // Linked folders are left out because a link to a parent folder would make the recursion
    // endless.
    const QStringList subfolders =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : subfolders)
        SearchFolder(ChildPath(folder, name), mask, found, seen);
}

// Whether a web or markup file's own declaration names UTF-8: the XML
// declaration's encoding or the HTML meta tag's charset.
bool DeclaresUtf8(const QByteArray &bytes)
{
    // Latin-1 maps every byte to a character, so the search for ASCII keywords works before the
    // encoding is known.
    const QString upper = QString::fromLatin1(bytes).toUpper();
    // Looks at no more than 21 characters from the first occurrence of the attribute, cut after
    // the end mark, so that "UTF-8" further on in the file does not count. Any of the other
    // encoding names in that stretch rules UTF-8 out. The attribute must occur in the text, which
    // both callers check first.
    const auto examine = [&upper](const QString &attribute, const QString &end, const QStringList &others) {
        QString part = upper.mid(upper.indexOf(attribute), 21);
        const qsizetype cut = part.indexOf(end);
        if (cut >= 0)
            part = part.left(cut + end.size());
        for (const QString &other : others)
            if (part.contains(other))
                return false;
        return part.contains(QLatin1String("UTF-8"));
    };
    const bool xml = upper.contains(QLatin1String("?XML")) && upper.contains(QLatin1String("ENCODING="));
    if (xml && examine(QStringLiteral("ENCODING="), QStringLiteral("?>"), {"ISO10646", "UNICODE", "UTF-16"}))
        return true;
    const bool html = upper.contains(QLatin1String("<META HTTP-EQUIV=")) && upper.contains(QLatin1String("CHARSET=")) &&
                      upper.contains(QLatin1String("CONTENT="));
    return html && examine(QStringLiteral("CHARSET="), QStringLiteral(">"), {"ISO10646", "UNICODE", "SCSU", "UTF-16"});
}

} // namespace

bool IsUrl(const QString &text)
{
    // The second form is "://" with its slashes turned to backslashes, so "http:\\host" still
    // counts as a URL and NormalizeSlashes can restore it.
    return (text.contains(QLatin1String("://")) || text.contains(QLatin1String(":\\\\"))) &&
           !text.contains(QLatin1String("file:"));
}

QString NormalizeSlashes(const QString &text)
{
    QString result = text;
    if (IsUrl(text))
        result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    else
        result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

QString IncludeTrailingSeparator(const QString &text)
{
    if (text.isEmpty() || IsSeparator(text.back()))
        return text;
    return text + (IsUrl(text) ? QLatin1Char('/') : QLatin1Char('\\'));
}

QString ExtractUrlFolder(const QString &text)
{
    // Without any separator both searches give -1, and left(0) is empty.
    const qsizetype at = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.left(at + 1);
}

QString SplitUrlAnchor(QString &text)
{
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return QString();
    // The anchor must be copied before the text is cut: "page.htm#top" returns "#top" and leaves
    // "page.htm".
    const QString anchor = text.mid(hash);
    text.truncate(hash);
    return anchor;
}

QString ResolveRelativePath(const QString &base, const QString &reference)
{
    if (reference.isEmpty())
        return NormalizeSlashes(base);
    // Everything after the base's last separator is taken as the document's name, so a base that
    // is itself a folder must end in a separator or its last folder is lost.
    const QString folder = ExtractUrlFolder(base);
    if (folder.isEmpty() || reference.contains(QLatin1Char(':')))
        return NormalizeSlashes(reference);
    // A rooted reference replaces the whole path below the drive or host: "\img\x.png" in
    // "C:\docs\a.htm" gives "C:\img\x.png". mid(1) drops its leading separator because the kept
    // root already ends in one.
    if (IsSeparator(reference.front())) {
        const qsizetype drive = folder.indexOf(QLatin1String(":\\"));
        if (drive >= 0)
            return NormalizeSlashes(folder.left(drive + 2) + reference.mid(1));
        const qsizetype scheme = folder.indexOf(QLatin1String("://"));
        const qsizetype host = scheme < 0 ? -1 : folder.indexOf(QLatin1Char('/'), scheme + 3);
        if (host >= 0)
            return NormalizeSlashes(folder.left(host + 1) + reference.mid(1));
        return reference;
    }
    const QStringList steps = SplitSegments(reference, Qt::KeepEmptyParts);
    // Without ".." the two are simply joined, so "." steps and doubled separators stay as they
    // are.
    if (!steps.contains(QLatin1String("..")))
        return NormalizeSlashes(folder + reference);
    // The root is split off first so that no step can remove it. From "C:\a\b\doc.htm",
    // "..\..\..\x.png" drops b, then a, then nothing, and gives "C:\x.png".
    const QString root = FolderRoot(folder);
    // One path of the base's folders and the reference's steps: ".." takes
    // back the step before it, and at the root there is nothing to take.
    QStringList kept = SplitSegments(folder.mid(root.size()), Qt::SkipEmptyParts);
    // Empty steps from doubled separators are dropped, but an empty last one is kept so that the
    // join ends in a separator: "../img/" from "C:\a\doc.htm" gives "C:\img\".
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        if (step == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!step.isEmpty() || i == steps.size() - 1) {
            kept << step;
        }
    }
    return NormalizeSlashes(root + kept.join(QLatin1Char('/')));
}

QString ExtractFileBaseName(const QString &path)
{
    qsizetype start = 0;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsSeparator(path[i]) || path[i] == QLatin1Char(':')) {
            start = i + 1;
            break;
        }
    }
    const QString name = path.mid(start);
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString CanonicalizeFilePath(const QString &path)
{
    const QString cleaned = ToSlashes(Trim(path));
    if (cleaned.isEmpty())
        return cleaned;
    // A relative path is completed from the process's current folder, so the result depends on
    // when this is called.
    return QDir::cleanPath(QFileInfo(cleaned).absoluteFilePath());
}

QString GetProgramFilesFolder()
{
    return ProgramFilesFolder();
}

QString GetTempDirectory()
{
    return QDir::tempPath() + QLatin1Char('/');
}

QString MakeTempFileName(const QString &folder, const QString &prefix, const QString &newExtension)
{
    QString extension = newExtension.isEmpty() ? QStringLiteral(".tmp") : newExtension;
    if (!extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    const QString dir = folder.isEmpty() ? QDir::tempPath() : ToSlashes(folder);
    QTemporaryFile file(ChildPath(dir, prefix + QStringLiteral("XXXXXX") + extension));
    // QTemporaryFile would otherwise delete the file when it goes out of scope here, and the
    // returned name would be free again.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    // The X's are replaced only when the file is opened, so the name is read after that.
    return file.fileName();
}

QString GetEnvVar(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(name))
        return environment.value(name);
    // Where names may differ only in case, the exact match above has already had its chance; this
    // takes the first key that fits.
    const QStringList keys = environment.keys();
    for (const QString &key : keys)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    return QString();
}

QStringList FindFilesRecursive(const QString &folder, const QString &masks)
{
    QString root = folder.isEmpty() ? QDir::currentPath() : ToSlashes(folder);
    // Trailing slashes go so that the listed paths do not contain doubled ones; the length test
    // keeps "/" itself.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    QStringList found;
    QSet<QString> seen;
    const QStringList maskList = masks.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &mask : maskList) {
        // "*.*" means every file, with or without an extension.
        SearchFolder(root, mask == QLatin1String("*.*") ? QStringLiteral("*") : mask, found, seen);
    }
    return found;
}

QString ReadUrlShortcut(const QString &fileName)
{
    return TIniFile(fileName).ReadString(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), QString());
}

QByteArray ReadFileBytes(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read)
        throw Exception(FormatText(TranslateText(QStringLiteral("Cannot open file \"%s\": %s")), {fileName, error}));
    return bytes;
}

void WriteFileBytes(const QString &fileName, const QByteArray &bytes, TOwnerChange ownerChange)
{
    // An empty error text means success.
    const QString error = ReplaceFileContents(fileName, bytes, {}, ownerChange);
    if (!error.isEmpty())
        throw Exception(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, error));
}

QStringList ReadIniLines(const QString &fileName)
{
    // Only a file missing at this test gives no lines; one that disappears before the read still
    // raises.
    return QFileInfo::exists(fileName) ? SplitLines(DecodeFileText(ReadFileBytes(fileName))) : QStringList();
}

QStringList IniSectionLines(const QStringList &fileLines, const QString &section)
{
    const QString header = QLatin1Char('[') + section.toUpper() + QLatin1Char(']');
    qsizetype start = -1;
    // The search stops at the first matching header, so a later section of the same name is not
    // seen. The "[" must stand in the first column, while blanks after the "]" are trimmed off.
    for (qsizetype i = 0; i < fileLines.size() && start < 0; ++i)
        if (fileLines[i].startsWith(QLatin1Char('[')) && Trim(fileLines[i]).toUpper() == header)
            start = i;
    if (start < 0)
        return {};
    qsizetype end = start + 1;
    while (end < fileLines.size() && !fileLines[end].startsWith(QLatin1Char('[')))
        ++end;
    return fileLines.mid(start + 1, end - start - 1);
}

void ReadIniSectionLines(const QString &fileName, const QString &section, QStringList &lines, bool loadFirst)
{
    // Without loadFirst `lines` must hold the whole file on entry. It is overwritten with the
    // section, so it cannot serve for a second lookup.
    if (loadFirst)
        lines = ReadIniLines(fileName);
    lines = IniSectionLines(lines, section);
}

QImage ReadImageFile(const QString &fileName, qint64 maxPixels)
{
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read)
        return QImage();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, QFileInfo(fileName).suffix().toLatin1());
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The size is checked before the pixels are decoded, so an oversized picture is turned away
    // early. The product is taken in 64 bits because 100000 by 100000 would overflow an int.
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    return reader.read();
}

bool LoadTextFile(const QString &fileName, QString &text)
{
    QByteArray bytes;
    QString error;
    // The caller's text is left untouched on failure.
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read)
        return false;
    const TTextBom bom = DetectBom(bytes);
    if (bom == TTextBom::Utf16LE || bom == TTextBom::Utf16BE) {
        text = DecodeFileText(bytes);
    } else {
        static const QStringList declaring = {"htm", "html", "qvm", "qvml", "js", "css"};
        // Tag definition files without a byte-order mark are 8-bit text.
        static const QStringList eightBit = {"vtm", "vtmx", "vtw"};
        const QString extension = QFileInfo(fileName).suffix().toLower();
        // The tests run from mark to declaration to valid bytes, each only if the one before said
        // no. A declaration can only switch UTF-8 on: a web file without one still gets the byte
        // test, and one declaring UTF-8 is decoded so even if its bytes are not valid.
        bool utf8 = bom == TTextBom::Utf8;
        if (!utf8 && declaring.contains(extension))
            utf8 = DeclaresUtf8(bytes);
        if (!utf8 && !eightBit.contains(extension))
            utf8 = IsValidUtf8(bytes);
        // The mark's three bytes are cut off so that they do not become part of the text.
        if (utf8)
            text = QString::fromUtf8(bom == TTextBom::Utf8 ? bytes.mid(3) : bytes);
        else
            text = DecodeWindows1252(bytes);
    }
    text.replace(QChar(0), QLatin1Char(' '));
    return true;
}

} // namespace qv
