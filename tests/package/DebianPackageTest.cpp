// The designer's Debian package as tools/make_deb.sh makes it from this
// build: what it depends on and only recommends, the files Debian asks of
// every package, and an install and purge with dpkg that leave nothing
// behind. Lintian's verdict is the test package_lintian beside these.

#include "PackageTools.h"
#include "QvTestMain.h"
#include "u_PreviewBrowser.h"
#include "u_SingleInstance.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <chrono>

using namespace qv;
using namespace qv::test;

namespace {

QString PackageFile()
{
    const QStringList debs = QDir(QStringLiteral(QV_DEB_FOLDER)).entryList({QStringLiteral("*.deb")}, QDir::Files);
    EXPECT_EQ(debs.size(), 1) << "tools/make_deb.sh made " << debs.size() << " packages";
    return debs.size() == 1 ? QStringLiteral(QV_DEB_FOLDER "/") + debs.first() : QString();
}

QString ControlField(const QString &package, const char *field)
{
    const TRun run = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, QLatin1String(field)});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    return run.Output.simplified();
}

// The package names of a relation field ("a (>= 1), b | c" gives a, b, c).
QStringList PackageNames(const QString &field)
{
    QStringList names;
    for (const QString &alternatives : field.split(QLatin1Char(','), Qt::SkipEmptyParts))
        for (const QString &relation : alternatives.split(QLatin1Char('|')))
            names << relation.trimmed().section(QLatin1Char(' '), 0, 0);
    return names;
}

// The files of a folder tree, relative to it, with the links.
QStringList TreeFiles(const QString &folder)
{
    QStringList files;
    QDirIterator all(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext())
        files << all.next().mid(folder.size());
    files.sort();
    return files;
}

} // namespace

TEST(DebianPackage, RecommendsTheBrowserAndDependsOnTheRest)
{
    const QString package = PackageFile();
    ASSERT_FALSE(package.isEmpty());
    EXPECT_EQ(ControlField(package, "Package"), QStringLiteral("qvreportbuilder"));
    EXPECT_EQ(ControlField(package, "Version"), QStringLiteral(QV_PROJECT_VERSION));

    // The designer runs without Qt WebEngine; its preview then names the
    // package, which the package recommends.
    const QStringList depends = PackageNames(ControlField(package, "Depends"));
    const QStringList recommends = PackageNames(ControlField(package, "Recommends"));
    EXPECT_TRUE(depends.filter(QStringLiteral("webengine"), Qt::CaseInsensitive).isEmpty())
        << depends.join(QLatin1String(", ")).toStdString();
    EXPECT_TRUE(recommends.contains(QStringLiteral(QV_PREVIEW_BROWSER_PACKAGE)))
        << recommends.join(QLatin1String(", ")).toStdString();
    // What the program and its script engine link, and what they open at run
    // time, are needed.
    for (const char *needed : {"libc6", "libqt6core6", "libqt6widgets6", "libqt6qml6", "libqscintilla2-qt6-15",
                               "libpugixml1v5", "libcurl4", "qt6-qpa-plugins"})
        EXPECT_TRUE(depends.contains(QLatin1String(needed))) << needed;
}

TEST(DebianPackage, HoldsItsCopyrightChangelogAndManualPage)
{
    const QString package = PackageFile();
    ASSERT_FALSE(package.isEmpty());
    const TRun contents = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package});
    ASSERT_EQ(contents.ExitCode, 0) << contents.Errors.toStdString();
    for (const char *file :
         {"./usr/share/doc/qvreportbuilder/copyright", "./usr/share/doc/qvreportbuilder/changelog.gz",
          "./usr/share/man/man1/qvreportbuilder.1.gz", "./usr/bin/qvreportbuilder -> "})
        EXPECT_TRUE(contents.Output.contains(QLatin1String(file))) << file;
}

// The manual page tells every option the program's help lists.
TEST(DebianPackage, TheManualPageTellsEveryOptionOfTheHelp)
{
    const QString page = QString::fromUtf8(
        FileBytes(QStringLiteral(QV_INSTALLED_PREFIX "/" QV_INSTALL_DATADIR "/man/man1/qvreportbuilder.1")));
    ASSERT_FALSE(page.isEmpty());
    const TRun help = RunTool(QStringLiteral(QV_INSTALLED_PREFIX "/" QV_INSTALL_BINDIR "/qvreportbuilder"),
                              {QStringLiteral("--help")}, ProgramEnvironment(false));
    ASSERT_EQ(help.ExitCode, 0) << help.Errors.toStdString();
    const QRegularExpression option(QStringLiteral("^  (-[-A-Za-z]+)"), QRegularExpression::MultilineOption);
    int options = 0;
    for (QRegularExpressionMatchIterator it = option.globalMatch(help.Output); it.hasNext(); ++options) {
        const QString name = it.next().captured(1);
        EXPECT_TRUE(
            page.contains(QStringLiteral(".B ") + QString(name).replace(QLatin1Char('-'), QLatin1String("\\-"))))
            << name.toStdString();
    }
    EXPECT_GE(options, 3);
}

// Installed with dpkg into a root of its own, started, and purged: the root
// holds nothing but dpkg's own records afterwards.
TEST(DebianPackage, APurgeLeavesNothingBehind)
{
    const QString package = PackageFile();
    ASSERT_FALSE(package.isEmpty());
    const QString root = TempFolder() + QStringLiteral("/root");
    const QString records = root + QStringLiteral("/var/lib/dpkg");
    for (const char *folder : {"info", "updates", "triggers"})
        ASSERT_TRUE(QDir().mkpath(records + QLatin1Char('/') + QLatin1String(folder)));
    for (const char *file : {"status", "available"}) {
        QFile empty(records + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    // The package's dependencies are the machine's, not the root's; a user
    // that is not root installs without changing owners.
    const QStringList dpkg = {QStringLiteral("--root=") + root, QStringLiteral("--force-depends"),
                              QStringLiteral("--force-not-root")};
    const TRun install = RunTool(QStringLiteral("dpkg"), dpkg + QStringList{QStringLiteral("--install"), package});
    ASSERT_EQ(install.ExitCode, 0) << install.Output.toStdString() << install.Errors.toStdString();
    ASSERT_TRUE(QFileInfo(root + QStringLiteral("/usr/bin/qvreportbuilder")).isSymLink());

    // A designer started from the installed package with a report.
    const QString report = FixturesFolder() + QStringLiteral("/reports/groups.qvr");
    QProcess designer;
    designer.setProcessEnvironment(ProgramEnvironment(true));
    designer.start(root + QStringLiteral("/usr/bin/qvreportbuilder"), {report});
    ASSERT_TRUE(designer.waitForStarted(30000));
    EXPECT_EQ(SendToServingInstance({report}, std::chrono::seconds(60)), THandOver::HandedOver);
    designer.kill();
    designer.waitForFinished();
    QFile::remove(SingleInstanceSocketPath());

    const TRun purge = RunTool(QStringLiteral("dpkg"),
                               dpkg + QStringList{QStringLiteral("--purge"), QStringLiteral("qvreportbuilder")});
    ASSERT_EQ(purge.ExitCode, 0) << purge.Output.toStdString() << purge.Errors.toStdString();
    const QString said = purge.Output + purge.Errors;
    EXPECT_FALSE(said.contains(QLatin1String("not empty"))) << said.toStdString();
    QStringList left;
    for (const QString &file : TreeFiles(root))
        if (!file.startsWith(QLatin1String("/var/lib/dpkg/")))
            left << file;
    EXPECT_EQ(left.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("var")});
}
