/*
 * Prepares one process for many fuzz inputs: a Qt application without a screen, its folders under
 * one temporary directory, and helpers that turn raw input into bytes, text or a file.
 * StartFuzzing comes first, because it creates the folders that ConfigFolder and ScratchFolder
 * merely name. They all go through RunFolder, whose directory is made on first use and removed at
 * a normal exit.
 */
#include "FuzzSupport.h"

#include "SanitizerDefaults.h"
#include "u_AppUnits.h"
#include "u_Application.h"
#include "u_Modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace qv::fuzz {

namespace {

QTemporaryDir &RunFolder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

void StartFuzzing(std::initializer_list<TUnitList> more)
{
    // Static because a Qt application keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "qv_fuzz";
    static char *argv[] = {name, nullptr};
    // The environment has to be set before the application is constructed, as Qt picks its
    // platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = RunFolder().path();
    for (const char *folder : {"/config", "/home", "/scratch", "/state", "/programfiles"})
        QDir().mkpath(root + QLatin1String(folder));
    qputenv("QVRB_CONFIG_DIR", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("QVRB_HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    qputenv("QVRB_PROGRAM_FILES", QFile::encodeName(root + QStringLiteral("/programfiles")));
    QDir::setCurrent(ScratchFolder());
    // No one is there to answer a message box.
    SetModalResponder([](const TModalRequest &) -> std::optional<int> { return mrCancel; });
    // Never deleted, so it lasts until the process ends.
    static auto *application = new TApplication(argc, argv);
    Q_UNUSED(application);
    TUnitList units = AppUnits();
    for (const TUnitList &list : more)
        units.insert(units.end(), list.begin(), list.end());
    InitialiseUnits(units);
}

QString ConfigFolder()
{
    return RunFolder().path() + QStringLiteral("/config");
}

QString ScratchFolder()
{
    return RunFolder().path() + QStringLiteral("/scratch");
}

QByteArray InputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString InputText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString WriteInputFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    // If the file cannot be opened nothing is written, and the path is returned all the same.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

void LinkFolderEntries(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // A name already present in the target folder keeps its entry, since making a link does not
    // replace it.
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QFile::link(entry.absoluteFilePath(), to + QLatin1Char('/') + entry.fileName());
}

} // namespace qv::fuzz
