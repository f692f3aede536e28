/*
 * Works out the program's folders from environment variables with fixed fallbacks, and finds files
 * whose names differ only in letter case. The variables are read anew at each call, while the
 * executable's path is kept from the first one. ProgramFolder builds on that path when QVRB_HOME
 * is empty. StateFolder is the one function here that creates the folder it returns.
 */
#include "u_Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

QString EnvPath(const char *name)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(name));
}

QString StripTrailingSlash(QString path)
{
    // The size check keeps the root "/" from becoming an empty path.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString ExecutableFile()
{
    // Read once: a program file replaced while the program runs (by an
    // upgrade) leaves it no path to read later.
    static const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return own;
}

QString ExecutableFolder()
{
    // Leaves out the last section, the file name: /usr/bin/app gives /usr/bin.
    return ExecutableFile().section(QLatin1Char('/'), 0, -2);
}

QString ProgramFolder()
{
    const QString home = EnvPath("QVRB_HOME");
    if (!home.isEmpty())
        return StripTrailingSlash(home);
    const QString exeDir = ExecutableFolder();
    if (QFileInfo::exists(exeDir + QStringLiteral("/QVReport.dtd")))
        return exeDir;
    // cleanPath resolves the "..", so /usr/bin gives /usr/share/qvreportbuilder.
    return QDir::cleanPath(exeDir + QStringLiteral("/../share/qvreportbuilder"));
}

QString StateFolder()
{
    QString state = EnvPath("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = StripTrailingSlash(state) + QStringLiteral("/QVReportBuilder");
    // mkpath makes the parents with default permissions; only the last folder is made for the
    // owner alone. One that already exists keeps the permissions it has.
    if (!QFileInfo::exists(folder) && QDir().mkpath(QFileInfo(folder).path()))
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString ConfigFolder()
{
    const QString own = EnvPath("QVRB_CONFIG_DIR");
    if (!own.isEmpty())
        return StripTrailingSlash(own);
    QString config = EnvPath("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return StripTrailingSlash(config) + QStringLiteral("/QVReportBuilder");
}

QString ProgramFilesFolder()
{
    const QString own = EnvPath("QVRB_PROGRAM_FILES");
    return own.isEmpty() ? QStringLiteral("/opt") : StripTrailingSlash(own);
}

QString ToSlashes(const QString &path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString FindPathIgnoringCase(const QString &path)
{
    const QString wanted = ToSlashes(path);
    if (wanted.isEmpty())
        return QString();
    if (QFileInfo::exists(wanted))
        return wanted;
    const bool absolute = wanted.startsWith(QLatin1Char('/'));
    const QStringList parts = wanted.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // `current` is the path looked up on disk, `built` the one returned. For a relative a/b the
    // search starts at "./a", but the result stays relative without the "./".
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString built = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        QString match;
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            // The listing below leaves these two out, so they are taken as they stand.
            match = part;
        } else if (QFileInfo::exists(current + QLatin1Char('/') + part)) {
            match = part;
        } else {
            // Listed only when the exact name is missing; of several entries that differ in case,
            // the first in name order wins.
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
            }
            if (match.isEmpty())
                return QString();
        }
        current = (current == QLatin1String("/") ? QString() : current) + QLatin1Char('/') + match;
        built += (built.isEmpty() || built.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + match;
    }
    return built;
}

} // namespace qv
