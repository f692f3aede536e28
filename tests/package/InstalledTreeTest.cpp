// The designer as `cmake --install` put it into a temporary root: the
// program's folder and the link that starts it, the desktop entry, icons,
// report file type and AppStream description under the desktop's own
// validators, and the installed program run through its link.

#include "PackageTools.h"
#include "QvTestMain.h"
#include "u_Paths.h"
#include "u_PreviewBrowser.h"
#include "u_Registry.h"
#include "u_ReportContainer.h"
#include "u_SingleInstance.h"
#include "u_WizardScriptEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QMimeDatabase>
#include <QPluginLoader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <filesystem>

using namespace qv;
using namespace qv::test;

namespace {

// The link, the program's folder and the executable inside it all carry this one name, so the
// three have to be renamed together.
const QString kProgramName = QStringLiteral("qvreportbuilder");
const QString kReportType = QStringLiteral("application/x-quavindrel-report");

// The prefix is a string literal set at build time and the slash is added here, so the relative
// path must begin without one.
QString InstalledPath(const QString &relative)
{
    return QStringLiteral(QV_INSTALLED_PREFIX "/") + relative;
}

// The path of the link itself, not of its target. The tests start the program through it, as a
// user would, so the program also has to find its files from there.
QString ProgramLink()
{
    return InstalledPath(QStringLiteral(QV_INSTALL_BINDIR "/") + kProgramName);
}

QString InstalledProgramFolder()
{
    return InstalledPath(QStringLiteral(QV_INSTALL_LIBDIR "/") + kProgramName);
}

QString DataPath(const QString &relative)
{
    return InstalledPath(QStringLiteral(QV_INSTALL_DATADIR "/") + relative);
}

// The one file of the folder that matches the pattern; empty (and a
// failure) when there is none or more than one.
QString TheOnlyFile(const QString &folder, const QString &pattern)
{
    const QStringList names = QDir(folder).entryList({pattern}, QDir::Files);
    // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and so works only in
    // void functions. Callers therefore go on with an empty path and must cope with it.
    EXPECT_EQ(names.size(), 1) << folder.toStdString() << "/" << pattern.toStdString();
    return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QString DesktopEntryFile()
{
    return TheOnlyFile(DataPath(QStringLiteral("applications")), QStringLiteral("*.desktop"));
}

QString MetainfoFile()
{
    return TheOnlyFile(DataPath(QStringLiteral("metainfo")), QStringLiteral("*.metainfo.xml"));
}

QString MimePackageFile()
{
    return TheOnlyFile(DataPath(QStringLiteral("mime/packages")), QStringLiteral("*.xml"));
}

// The keys of the group "[Desktop Entry]".
QMap<QString, QString> DesktopEntryKeys(const QString &path)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &line : FileBytes(path).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        // Each group header switches the flag, so a key such as Name in a later action group can't
        // overwrite the main one. Only the first equals sign divides a line: "Exec=a --b=c" gives
        // the key "Exec" and the value "a --b=c".
        if (text.startsWith(QLatin1Char('[')))
            inGroup = text == QLatin1String("[Desktop Entry]");
        else if (inGroup && text.contains(QLatin1Char('=')))
            keys.insert(text.section(QLatin1Char('='), 0, 0), text.section(QLatin1Char('='), 1));
    }
    return keys;
}

// The items of a semicolon list, as a set, so order and repeats do not count in comparisons.
// "Office;Qt;" gives Office and Qt; the closing semicolon adds no empty item.
QSet<QString> ListValue(const QString &value)
{
    QSet<QString> items;
    for (const QString &item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        items.insert(item);
    return items;
}

QSet<QString> MimePackageTypes()
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(QFile::encodeName(MimePackageFile()).constData()));
    QSet<QString> types;
    // If the file did not load, child() gives a null node without children, so the result is an
    // empty set beside the failure recorded above.
    for (const pugi::xml_node &type : document.child("mime-info").children("mime-type"))
        types.insert(QString::fromUtf8(type.attribute("type").value()));
    return types;
}

// Must run before the designer is started, so that the flag is already in the store this test
// shares with it. The ASSERT leaves only this helper: the calling test goes on, marked as failed.
void MarkFirstRunDone()
{
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\"), true));
    registry.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
    registry.CloseKey();
}

} // namespace

TEST(InstalledTree, HoldsTheProgramWithItsFilesBehindARelativeLink)
{
    const QString program = InstalledProgramFolder() + QLatin1Char('/') + kProgramName;
    // Stops the test here, because a missing program and a dangling link both have an empty
    // canonical path and would compare as equal below.
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    const QFileInfo link(ProgramLink());
    ASSERT_TRUE(link.isSymLink()) << ProgramLink().toStdString();
    // Relative, so that the tree works wherever it is unpacked.
    EXPECT_FALSE(std::filesystem::read_symlink(QFile::encodeName(ProgramLink()).toStdString()).is_absolute());
    // Both sides are resolved, so a link somewhere in the prefix itself makes no difference.
    EXPECT_EQ(link.canonicalFilePath(), QFileInfo(program).canonicalFilePath());

    // Every file the program reads beside itself, as shipped.
    const QString data = QStringLiteral(QV_SOURCE_DIR "/data");
    int shipped = 0;
    QDirIterator files(data, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        if (files.fileName().startsWith(QLatin1String("README")))
            continue;
        // Cutting off the data folder's length keeps the slash that follows it:
        // "/src/data/a/b.txt" becomes "/a/b.txt", which is then appended to the program's folder.
        const QString target = InstalledProgramFolder() + source.mid(data.size());
        // FileBytes gives no bytes for a missing file, the same as for an empty one, so existence
        // is asked for separately.
        EXPECT_TRUE(QFileInfo::exists(target) && FileBytes(target) == FileBytes(source)) << target.toStdString();
        ++shipped;
    }
    // An empty or misplaced data folder would let the loop pass without comparing anything.
    EXPECT_GT(shipped, 0);

    // The program is the only thing to run: no test, benchmark or fixture.
    QStringList executables;
    QDirIterator all(QStringLiteral(QV_INSTALLED_PREFIX), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QFileInfo file(all.next());
        // isExecutable() looks at a link's target, so without the first condition the program
        // would be counted a second time through its link.
        if (!file.isSymLink() && file.isExecutable())
            executables << file.filePath();
    }
    // Compared as text, so that a failure prints every extra path. This works because both sides
    // are built from the same prefix literal.
    EXPECT_EQ(executables.join(QLatin1Char('\n')).toStdString(), program.toStdString());
}

TEST(InstalledTree, HoldsThePluginsBesideTheProgram)
{
    // The interface identifiers come from the headers that declare them, so a changed identifier
    // is expected here without an edit, and a plug-in still carrying the old one fails.
    const struct
    {
        const char *File;
        const char *Interface;
    } plugins[] = {{"qvpreviewbrowser.so", QV_PREVIEW_BROWSER_IID}, {"qvscriptengine.so", QV_WIZARD_SCRIPT_ENGINE_IID}};
    for (const auto &c : plugins) {
        // Read, not loaded: the metadata names the plug-in's interface.
        const QString plugin = InstalledProgramFolder() + QLatin1Char('/') + QLatin1String(c.File);
        EXPECT_TRUE(QFileInfo(plugin).isFile()) << plugin.toStdString();
        // A file that is missing or is no Qt plug-in has empty metadata, so its identifier is an
        // empty string and the comparison fails.
        EXPECT_EQ(QPluginLoader(plugin).metaData().value(QLatin1String("IID")).toString(), QLatin1String(c.Interface))
            << plugin.toStdString();
    }
}

TEST(DesktopFiles, PassTheDesktopsOwnValidators)
{
    struct TCase
    {
        const char *Tool;
        QStringList Arguments;
        QString File;
    };
    // The three files are looked up while the table is built. A failed look-up has then already
    // been recorded, and the loop stops at its empty path before a tool is run on it.
    const TCase cases[] = {
        {"desktop-file-validate", {}, DesktopEntryFile()},
        {"appstreamcli",
         {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--strict")},
         MetainfoFile()},
        {"xmllint", {QStringLiteral("--noout")}, MimePackageFile()},
    };
    for (const TCase &c : cases) {
        ASSERT_FALSE(c.File.isEmpty()) << c.Tool;
        const TRun run = RunTool(QLatin1String(c.Tool), c.Arguments + QStringList{c.File});
        const QString said = run.Output + run.Errors;
        // A tool that is not installed counts as a failure, not as a skip: RunTool then leaves the
        // exit code at -1 and puts the reason into Errors.
        EXPECT_EQ(run.ExitCode, 0) << c.Tool << ": " << said.toStdString();
        // Not even a hint (such as one for more than one main category).
        EXPECT_FALSE(said.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
                     said.contains(QLatin1String("warning"), Qt::CaseInsensitive) ||
                     said.contains(QLatin1String("hint"), Qt::CaseInsensitive))
            << c.Tool << ": " << said.toStdString();
    }
}

TEST(DesktopFiles, NameTheProgramItsIconsAndTheReportType)
{
    const QString entryFile = DesktopEntryFile();
    ASSERT_FALSE(entryFile.isEmpty());
    const QMap<QString, QString> entry = DesktopEntryKeys(entryFile);

    // The first word must be the bare name of the link, which the desktop finds through PATH. "%F"
    // has to be a word of its own, since the list is searched for whole items.
    const QStringList command = entry.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
    EXPECT_EQ(command.value(0), QFileInfo(ProgramLink()).fileName());
    EXPECT_TRUE(command.contains(QLatin1String("%F"))) << "files are passed on";

    const QString icon = entry.value(QStringLiteral("Icon"));
    ASSERT_FALSE(icon.isEmpty());
    for (const int size : {48, 256}) {
        // The first arg() fills both places of %1 and the second fills %2, so size 48 gives
        // "48x48/apps/" and then the icon's name.
        const QString png = DataPath(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon));
        // The size is asked of the reader without decoding the whole image. A missing or
        // unreadable file gives an invalid size, which equals neither of the two.
        EXPECT_EQ(QImageReader(png).size(), QSize(size, size)) << png.toStdString();
    }
    pugi::xml_document svg;
    const QString svgFile = DataPath(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(icon));
    EXPECT_TRUE(svg.load_file(QFile::encodeName(svgFile).constData()) && svg.child("svg")) << svgFile.toStdString();

    const QSet<QString> types = MimePackageTypes();
    // Exactly one type may be declared. The desktop entry must then claim the same set, so a type
    // added to one file has to be added to the other.
    EXPECT_EQ(types, QSet<QString>{kReportType});
    EXPECT_EQ(ListValue(entry.value(QStringLiteral("MimeType"))), types);

    pugi::xml_document metainfo;
    ASSERT_TRUE(metainfo.load_file(QFile::encodeName(MetainfoFile()).constData()));
    // In pugixml a missing element gives a null node with empty text, so an absent entry fails its
    // comparison below instead of crashing.
    const pugi::xml_node component = metainfo.child("component");
    EXPECT_EQ(QString::fromUtf8(component.child_value("launchable")), QFileInfo(entryFile).fileName());
    EXPECT_EQ(QString::fromUtf8(component.child("provides").child_value("binary")), kProgramName);
    EXPECT_EQ(QString::fromUtf8(component.child("provides").child_value("mediatype")), kReportType);
    // Only the first release element is read, so the entry for a new version has to stand at the
    // top of the list.
    EXPECT_STREQ(component.child("releases").child("release").attribute("version").value(), QV_PROJECT_VERSION);
}

// One main category of the desktop's menus (additional ones may follow), the
// same in the AppStream description; a licence named; and no address that
// leads nowhere: a homepage, screenshot or other address is a real one or
// there is none.
TEST(DesktopFiles, NameOneMainCategoryTheLicenceAndNoPlaceholderAddress)
{
    const QStringList mainCategories = {
        QStringLiteral("AudioVideo"),  QStringLiteral("Audio"),     QStringLiteral("Video"),
        QStringLiteral("Development"), QStringLiteral("Education"), QStringLiteral("Game"),
        QStringLiteral("Graphics"),    QStringLiteral("Network"),   QStringLiteral("Office"),
        QStringLiteral("Science"),     QStringLiteral("Settings"),  QStringLiteral("System"),
        QStringLiteral("Utility")};
    const QSet<QString> categories =
        ListValue(DesktopEntryKeys(DesktopEntryFile()).value(QStringLiteral("Categories")));
    QStringList main;
    for (const QString &category : categories)
        if (mainCategories.contains(category))
            main << category;
    // The comparison below relies on there being one: the set has no fixed order, so two main
    // categories could come out either way round.
    ASSERT_EQ(main.size(), 1) << main.join(QLatin1Char(';')).toStdString();

    pugi::xml_document metainfo;
    ASSERT_TRUE(metainfo.load_file(QFile::encodeName(MetainfoFile()).constData()));
    const pugi::xml_node component = metainfo.child("component");
    QStringList listed;
    for (const pugi::xml_node &category : component.child("categories").children("category"))
        listed << QString::fromUtf8(category.child_value());
    // The description may list the main category and nothing else. With "Development;Qt;" in the
    // desktop entry, main holds Development alone, and Qt listed in the description would fail.
    EXPECT_EQ(listed, main);
    EXPECT_FALSE(QString::fromUtf8(component.child_value("project_license")).trimmed().isEmpty());

    const QRegularExpression address(QStringLiteral("[a-z]+://([^/\"<>\\s]+)"));
    const QString text =
        QString::fromUtf8(FileBytes(MetainfoFile())) + QString::fromUtf8(FileBytes(DesktopEntryFile()));
    for (QRegularExpressionMatchIterator it = address.globalMatch(text); it.hasNext();) {
        const QString host = it.next().captured(1).toLower();
        for (const char *placeholder :
             {".example", "example.com", "example.org", "example.net", ".invalid", ".test", "localhost"})
            EXPECT_FALSE(host.endsWith(QLatin1String(placeholder)) || host == QLatin1String(placeholder).mid(1))
                << host.toStdString();
    }
}

TEST(ReportFileType, IsKnownByItsNameAndAContainerByItsContent)
{
    // The file type database of the installed types alone, made as the
    // package's installation makes it, without a complaint.
    const QString share = test::TempFolder();
    // Works on a copy, because update-mime-database writes its generated files into the folder it
    // is given and the installed tree must stay as it was.
    test::CopyTree(DataPath(QStringLiteral("mime")), share + QStringLiteral("/mime"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), share);
    // A folder that is not created here, so that the types of the user running the test stay out
    // of the look-up.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), share + QStringLiteral("/none"));
    const TRun update = RunTool(QStringLiteral("update-mime-database"), {share + QStringLiteral("/mime")}, environment);
    ASSERT_EQ(update.ExitCode, 0) << update.Errors.toStdString();
    EXPECT_EQ(update.Output + update.Errors, QString());
    // Looked up with that database (and Qt's built-in one), set before the
    // first look-up.
    for (const char *name : {"XDG_DATA_DIRS", "XDG_DATA_HOME"})
        qputenv(name, QFile::encodeName(environment.value(QLatin1String(name))));

    const QByteArray plain = FileBytes(test::FixturesFolder() + QStringLiteral("/reports/groups.qvr"));
    ASSERT_FALSE(plain.isEmpty());
    const QByteArray container = EncodeReportContainer(QString::fromUtf8(plain).split(QStringLiteral("\r\n")),
                                                       QByteArrayLiteral("QVRB"), QByteArrayLiteral("1234"));
    struct TCase
    {
        const char *Name;
        // A reference, not a copy: the failure message below tells text from container by
        // comparing addresses.
        const QByteArray &Bytes;
        bool IsReport;
    };
    // The name alone decides for the first two, in either case of letters. The container is known
    // even without an extension, while plain text without one must not be taken for a report.
    const TCase cases[] = {
        {"report.qvr", plain, true}, {"REPORT.QVR", plain, true}, {"report.qvr", container, true},
        {"report", container, true}, {"report", plain, false},
    };
    const QString folder = test::TempFolder();
    QMimeDatabase types;
    for (const TCase &c : cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.Name);
        // The names "report.qvr" and "report" each occur twice in the table, so the bytes of the
        // earlier case have to be cut off.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Bytes);
        // Closed before the look-up, which reads the file from disk; bytes still in the buffer
        // would be missed.
        file.close();
        EXPECT_EQ(types.mimeTypeForFile(path).name() == kReportType, c.IsReport)
            << c.Name << (&c.Bytes == &container ? " (container)" : " (text)") << ": "
            << types.mimeTypeForFile(path).name().toStdString();
    }
}

TEST(InstalledProgram, AnswersVersionAndHelpWithoutADisplay)
{
    struct TCase
    {
        QStringList Arguments;
        const char *Starts;
    };
    const QString report = test::FixturesFolder() + QStringLiteral("/reports/groups.qvr");
    // The second case puts a report before the option: the version must still be printed and the
    // program must end, not open the file.
    const TCase cases[] = {
        {{QStringLiteral("--version")}, "Quavindrel 10 Report Builder " QV_PROJECT_VERSION "\n"},
        {{report, QStringLiteral("--version")}, "Quavindrel 10 Report Builder " QV_PROJECT_VERSION "\n"},
        {{QStringLiteral("--help")}, "Usage: qvreportbuilder "},
    };
    for (const TCase &c : cases) {
        const TRun run = RunTool(ProgramLink(), c.Arguments, ProgramEnvironment(false));
        const std::string arguments = c.Arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.ExitCode, 0) << arguments << ": " << run.Errors.toStdString();
        EXPECT_TRUE(run.Output.startsWith(QLatin1String(c.Starts))) << arguments << ": " << run.Output.toStdString();
        EXPECT_EQ(run.Errors, QString()) << arguments;
    }
    // An option the program does not know is named with the usage on
    // standard error, with exit status 2.
    const TRun unknown = RunTool(ProgramLink(), {QStringLiteral("--no-such-option")}, ProgramEnvironment(false));
    EXPECT_EQ(unknown.ExitCode, 2) << unknown.Errors.toStdString();
    // Standard output stays empty, so the usage appears there only when --help asks for it.
    EXPECT_EQ(unknown.Output, QString());
    EXPECT_TRUE(unknown.Errors.startsWith(QLatin1String("qvreportbuilder: unknown option \"--no-such-option\"")))
        << unknown.Errors.toStdString();
    EXPECT_TRUE(unknown.Errors.contains(QLatin1String("Usage: qvreportbuilder "))) << unknown.Errors.toStdString();
    // Nothing started: not even the single-instance channel's lock.
    EXPECT_TRUE(QDir(ConfigFolder()).isEmpty());
}

TEST(InstalledProgram, StartsThroughItsLinkWithAReportAndTakesALaterStartsFiles)
{
    MarkFirstRunDone();
    const QString report = test::FixturesFolder() + QStringLiteral("/reports/groups.qvr");
    QProcess designer;
    designer.setProcessEnvironment(ProgramEnvironment(true));
    designer.start(ProgramLink(), {report});
    ASSERT_TRUE(designer.waitForStarted(30000));

    // The first message reaches the designer once it serves; the second is
    // read only after the first, from its event loop, when its main window
    // stands or when it shows why it has none.
    const std::chrono::seconds wait(60);
    EXPECT_EQ(SendToServingInstance({report}, wait), THandOver::HandedOver);
    EXPECT_EQ(SendToServingInstance({report}, wait), THandOver::HandedOver);
    // A later start of the installed program hands its file over and ends.
    const TRun later = RunTool(ProgramLink(), {report}, ProgramEnvironment(true));
    // A later start that became a designer of its own would not end; RunTool would kill it after
    // 60 seconds and leave the exit code at -1.
    EXPECT_EQ(later.ExitCode, 0) << later.Errors.toStdString();

    EXPECT_EQ(designer.state(), QProcess::Running) << designer.readAllStandardError().toStdString();
    // A designer that found no files beside itself (no document type
    // definition) logs the failure before it shows it.
    const QString stateFolder = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/QVReportBuilder");
    // The log is looked for both beside the program and in the state folder. The designer inherits
    // XDG_STATE_HOME from this process, so both mean the same folder.
    for (const QString &folder : {InstalledProgramFolder(), stateFolder}) {
        const QString log = folder + QStringLiteral("/QVReportBuilderErrorLog.log");
        EXPECT_FALSE(QFileInfo::exists(log)) << FileBytes(log).toStdString();
    }
    designer.kill();
    // Waits until the process is gone, so that the socket file is removed after its owner and
    // QProcess is not destroyed while running.
    designer.waitForFinished();
    // What a killed designer leaves behind outside the test's folders.
    QFile::remove(SingleInstanceSocketPath());
}
