// What the store, the ini files and whole-file writes do when the disk fails,
// a file is hostile or another writer died: nothing is lost, nothing hangs,
// and the message names the system's reason.

#include "FaultInjection.h"
#include "QvTestMain.h"
#include "Unprivileged.h"
#include "u_FileSafety.h"
#include "u_IniFiles.h"
#include "u_PlatformLimits.h"
#include "u_Registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace qv;
using namespace qv::test;

namespace {

QByteArray Bytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives a file another modification time, as another writer would.
void Touch(const QString &fileName, int secondsAgo = 0)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QStringList TemporaryFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + QLatin1String(TemporaryFileInfix) + QStringLiteral("*")},
                                  QDir::Files);
}

// The file's extended attributes as "name=value", by name.
QByteArrayList ExtendedAttributes(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    QByteArray names(4096, '\0');
    const ssize_t size = ::listxattr(path.constData(), names.data(), size_t(names.size()));
    if (size < 0)
        return {};
    QByteArrayList attributes;
    for (const QByteArray &name : names.left(size).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(4096, '\0');
        const ssize_t length = ::getxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        attributes << name + '=' + value.left(std::max<ssize_t>(length, 0));
    }
    std::sort(attributes.begin(), attributes.end());
    return attributes;
}

// An access list in the kernel's form (system.posix_acl_access): read and
// write for the owner, the user `uid` and the mask, read for the group,
// nothing for others.
QByteArray AccessList(uid_t uid)
{
    QByteArray bytes;
    const auto add = [&bytes](quint16 tag, quint16 permissions, quint32 id) {
        char entry[8];
        qToLittleEndian<quint16>(tag, entry);
        qToLittleEndian<quint16>(permissions, entry + 2);
        qToLittleEndian<quint32>(id, entry + 4);
        bytes.append(entry, 8);
    };
    char version[4];
    qToLittleEndian<quint32>(2, version);
    bytes.append(version, 4);
    constexpr quint32 kNoId = 0xFFFFFFFF;
    add(0x01, 6, kNoId); // the owner
    add(0x02, 6, quint32(uid));
    add(0x04, 4, kNoId); // the owning group
    add(0x10, 6, kNoId); // the mask
    add(0x20, 0, kNoId); // others
    return bytes;
}

// Every test gets a store folder of its own.
class FileFailures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = qgetenv("QVRB_CONFIG_DIR");
        m_folder = TempFolder();
        qputenv("QVRB_CONFIG_DIR", QFile::encodeName(m_folder));
    }
    void TearDown() override { qputenv("QVRB_CONFIG_DIR", m_previous); }

    static void WriteValues(const QString &key, int count)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        for (int i = 0; i < count; ++i)
            reg.WriteInteger(QStringLiteral("Value%1").arg(i), i);
    }
    static int ValueCount(const QString &key)
    {
        TRegistry reg;
        return reg.OpenKeyReadOnly(key) ? int(reg.GetValueNames().size()) : -1;
    }

    QString StoreFile() const { return m_folder + QStringLiteral("/user.reg"); }

    QString m_folder;
    QByteArray m_previous;
};

} // namespace

TEST_F(FileFailures, AStoreThatCannotBeReadIsNeverReplaced)
{
    const QString key = QStringLiteral("\\Software\\Test\\Fifty");
    WriteValues(key, 50);
    const QByteArray before = Bytes(StoreFile());
    // An I/O error, or a process out of file handles.
    for (const int error : {EIO, EMFILE}) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, false));
        reg.WriteString(QStringLiteral("Extra"), QStringLiteral("x"));
        Touch(StoreFile()); // the file changed since it was read
        {
            const TInjectedFault fault(TFaultCall::Read, "/user.reg", error);
            try {
                reg.CloseKey();
                ADD_FAILURE() << "a write after a failed read succeeded";
            } catch (const ERegistryException &failure) {
                EXPECT_TRUE(failure.Message().contains(SystemText(error))) << failure.Message().toStdString();
            }
        }
        EXPECT_EQ(Bytes(StoreFile()), before);
        EXPECT_EQ(ValueCount(key), 50);
    }
}

TEST_F(FileFailures, FailedSyncsAndWritesKeepTheOldFileAndName)
{
    const QString key = QStringLiteral("\\Software\\Test\\Sync");
    WriteValues(key, 3);
    const QByteArray before = Bytes(StoreFile());
    const struct
    {
        TFaultCall Call;
        int Error;
    } cases[] = {{TFaultCall::DataSync, EIO}, {TFaultCall::Write, ENOSPC}, {TFaultCall::Write, EFBIG}};
    for (const auto &c : cases) {
        const QString reason = SystemText(c.Error);
        {
            const TInjectedFault fault(c.Call, TemporaryFileInfix, c.Error);
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(key, false));
            reg.WriteInteger(QStringLiteral("Value0"), 99);
            try {
                reg.CloseKey();
                ADD_FAILURE() << reason.toStdString() << ": reported as saved";
            } catch (const ERegistryException &failure) {
                EXPECT_TRUE(failure.Message().contains(reason)) << failure.Message().toStdString();
            }

            TIniFile ini(m_folder + QStringLiteral("/options.ini"));
            ini.WriteString(QStringLiteral("Section"), QStringLiteral("Key"), QStringLiteral("value"));
            EXPECT_FALSE(ini.UpdateFile()) << reason.toStdString();

            EXPECT_EQ(ReplaceFileContents(m_folder + QStringLiteral("/report.qvr"), "bytes"), reason);
        }
        EXPECT_EQ(Bytes(StoreFile()), before) << reason.toStdString();
        EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/options.ini")));
        EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/report.qvr")));
        EXPECT_TRUE(TemporaryFiles(m_folder).isEmpty()) << TemporaryFiles(m_folder).join(' ').toStdString();
    }
}

TEST_F(FileFailures, ReplacingKeepsPermissionsAndLinksAndClearsTemporaryFilesNoOneHolds)
{
    const QString report = m_folder + QStringLiteral("/report.qvr");
    WriteBytes(report, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(report).constData(), 0640), 0);

    // Left by saves killed long ago and a moment ago, whatever their clocks
    // said; held by a save still running, however old; and files that only
    // look alike.
    const QString old = report + QLatin1String(TemporaryFileInfix) + QStringLiteral("Ab12Cd");
    const QString recent = report + QLatin1String(TemporaryFileInfix) + QStringLiteral("Mn78Op");
    const QString future = report + QLatin1String(TemporaryFileInfix) + QStringLiteral("Qr90St");
    const QString running = report + QLatin1String(TemporaryFileInfix) + QStringLiteral("Ef34Gh");
    const QString longer = report + QLatin1String(TemporaryFileInfix) + QStringLiteral("Ij56Kl7");
    const QString other = m_folder + QStringLiteral("/report.qvr.bak");
    for (const QString &name : {old, recent, future, running, longer, other})
        WriteBytes(name, "x");
    for (const QString &name : {old, running, longer, other})
        Touch(name, 24 * 3600);
    Touch(future, -3600);
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const QString link = m_folder + QStringLiteral("/link.qvr");
    ASSERT_TRUE(QFile::link(report, link));
    EXPECT_EQ(ReplaceFileContents(link, "new"), QString());
    EXPECT_EQ(Bytes(report), "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(report).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    for (const QString &name : {old, recent, future})
        EXPECT_FALSE(QFile::exists(name)) << name.toStdString();
    for (const QString &name : {running, longer, other})
        EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
    ::close(held);
}

// A save by the superuser of another user's file keeps what the file was:
// owner, group, mode (set-group-id bit too, which a change of owner clears),
// access list and other extended attributes, and, with a second name, the
// file itself (written in place), so that both names show the new bytes.
TEST_F(FileFailures, ASaveKeepsOwnerGroupModeAttributesAndLinks)
{
    if (!CanActAsAnotherUser())
        GTEST_SKIP() << "only the superuser can make a file of another user";
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "two names" : "one name");
        const QString name = m_folder + QStringLiteral("/theirs.qvr");
        const QString second = m_folder + QStringLiteral("/second.qvr");
        QFile::remove(name);
        QFile::remove(second);
        WriteBytes(name, "old");
        const QByteArray path = QFile::encodeName(name);
        ASSERT_EQ(::chown(path.constData(), UnprivilegedUid(), UnprivilegedGid()), 0);
        ASSERT_EQ(::chmod(path.constData(), 02640), 0);
        ASSERT_EQ(::setxattr(path.constData(), "user.origin", "theirs", 6, 0), 0) << std::strerror(errno);
        const QByteArray access = AccessList(UnprivilegedUid());
        if (::setxattr(path.constData(), "system.posix_acl_access", access.constData(), size_t(access.size()), 0) !=
            0) {
            EXPECT_EQ(errno, EOPNOTSUPP) << std::strerror(errno);
        }
        if (linked) {
            ASSERT_EQ(::link(path.constData(), QFile::encodeName(second).constData()), 0);
        }
        struct stat before;
        ASSERT_EQ(::stat(path.constData(), &before), 0);
        const QByteArrayList attributes = ExtendedAttributes(name);
        ASSERT_TRUE(attributes.contains("user.origin=theirs"));

        EXPECT_EQ(ReplaceFileContents(name, "new"), QString());
        struct stat after;
        ASSERT_EQ(::stat(path.constData(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(ExtendedAttributes(name), attributes);
        EXPECT_EQ(Bytes(name), "new");
        if (linked) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_EQ(Bytes(second), "new");
        }
        EXPECT_TRUE(TemporaryFiles(m_folder).isEmpty()) << TemporaryFiles(m_folder).join(' ').toStdString();
    }
}

// A user who may not give a new file the owner of the old one replaces it
// only when allowed, and then it is theirs; UnkeptOwnership tells so first.
// A file with a second name is written in place and keeps its owner.
TEST_F(FileFailures, AnOwnerThatCannotBeKeptIsGivenUpOnlyWhenAllowed)
{
    if (!CanActAsAnotherUser())
        GTEST_SKIP() << "only the superuser can make a file of another user";
    const QString folder = UnprivilegedFolder();
    const QString single = folder + QStringLiteral("/single.qvr");
    const QString linked = folder + QStringLiteral("/linked.qvr");
    const QString second = folder + QStringLiteral("/second.qvr");
    for (const QString &name : {single, linked}) {
        WriteBytes(name, "root's");
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0666), 0);
    }
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(second).constData()), 0);
    const QString owner = QStringLiteral("root:") + QString::fromLocal8Bit(::getgrgid(0)->gr_name);
    RunUnprivileged([&] {
        EXPECT_EQ(UnkeptOwnership(single), owner);
        EXPECT_EQ(UnkeptOwnership(linked), QString());
        const QString refusal = ReplaceFileContents(single, "mine");
        EXPECT_TRUE(refusal.contains(owner)) << refusal.toStdString();
        EXPECT_EQ(Bytes(single), "root's");
        EXPECT_EQ(ReplaceFileContents(single, "mine", {}, TOwnerChange::Allow), QString());
        EXPECT_EQ(Bytes(single), "mine");
        EXPECT_EQ(ReplaceFileContents(linked, "mine"), QString());
        EXPECT_EQ(Bytes(second), "mine");
    });
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(single).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, UnprivilegedUid());
    ASSERT_EQ(::stat(QFile::encodeName(linked).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
}

// A save killed at any of its steps leaves the old contents or the new ones
// whole: in the file, or, for a file written in place, the old ones beside
// it. Every name of the file shows the same bytes, and the next save mends
// what the cut one left.
TEST_F(FileFailures, ASaveKilledAtAnyStepLeavesTheOldOrTheNewContentsWhole)
{
    // More than the copy of the old contents moves at a time.
    const QByteArray old(150000, 'o');
    const QByteArray fresh(90000, 'n');
    const QByteArray next(120000, 'x');
    const QString name = m_folder + QStringLiteral("/shared.qvr");
    const QString second = m_folder + QStringLiteral("/second.qvr");
    const QString kept = name + QLatin1String(KeptContentsSuffix);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "two names" : "one name");
        int steps = 0;
        for (int call = 1; call < 100; ++call) {
            SCOPED_TRACE(call);
            for (const QString &file : {name, second, kept})
                QFile::remove(file);
            WriteBytes(name, old);
            if (linked) {
                ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(second).constData()), 0);
            }
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                KillAtCall(call, "shared.qvr");
                _exit(ReplaceFileContents(name, fresh).isEmpty() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (WIFEXITED(status)) { // no step was left to kill
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_EQ(Bytes(name), fresh);
                break;
            }
            ASSERT_TRUE(WIFSIGNALED(status));
            ++steps;
            const QByteArray left = Bytes(name);
            EXPECT_TRUE(left == old || left == fresh || (QFile::exists(kept) && Bytes(kept) == old))
                << left.size() << " bytes left";
            if (linked) {
                EXPECT_EQ(Bytes(second), left);
            }

            EXPECT_EQ(ReplaceFileContents(name, next), QString());
            EXPECT_EQ(Bytes(name), next);
            if (linked) {
                EXPECT_EQ(Bytes(second), next);
            }
            EXPECT_TRUE(TemporaryFiles(m_folder).isEmpty()) << TemporaryFiles(m_folder).join(' ').toStdString();
        }
        EXPECT_GE(steps, linked ? 10 : 3);
    }
}

// Two writers that save into one folder over and over, each clearing what it
// takes for leftovers, never take each other's file away.
TEST_F(FileFailures, WritersInOneFolderNeverRemoveEachOthersTemporaryFiles)
{
    constexpr int kWriters = 4;
    constexpr int kSaves = 150;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const QString name = m_folder + QStringLiteral("/report%1.qvr").arg(writer);
            for (int save = 0; save < kSaves; ++save)
                if (!ReplaceFileContents(name, QByteArray(4096, char('a' + save % 26))).isEmpty())
                    _exit(1);
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_TRUE(TemporaryFiles(m_folder).isEmpty());
}

TEST_F(FileFailures, AFileIsReadOnlyByItsOwnerBitOrWhenItCannotBeWritten)
{
    struct TCase
    {
        const char *Name;
        mode_t Mode;
        bool ReadOnly;
    };
    // 0444 is read-only even for the superuser, who could still write it;
    // 0244 is writable by its owner alone.
    const TCase cases[] = {
        {"plain.qvr", 0644, false}, {"locked.qvr", 0444, true}, {"owner.qvr", 0244, false}, {"group.qvr", 0464, true}};
    for (const TCase &c : cases) {
        const QString name = m_folder + QLatin1Char('/') + QString::fromLatin1(c.Name);
        WriteBytes(name, "x");
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), c.Mode), 0);
        EXPECT_EQ(IsReadOnlyFile(name), c.ReadOnly) << c.Name;
        ::chmod(QFile::encodeName(name).constData(), 0644);
    }
    EXPECT_FALSE(IsReadOnlyFile(m_folder + QStringLiteral("/missing.qvr")));
}

// The one rule of every writer: a target the user may not write is refused
// with the system's reason before any temporary file is made, whoever runs
// the program (a file whose owner's write permission is off stops the
// superuser too, and so does a folder in a file's place).
TEST_F(FileFailures, ATargetTheUserMayNotWriteIsRefusedBeforeAnyTemporaryFile)
{
    struct TCase
    {
        const char *Name;
        std::function<void(const QString &)> Make;
        int Error;
    };
    const TCase cases[] = {
        {"read-only file",
         [](const QString &name) {
             WriteBytes(name, "old");
             ::chmod(QFile::encodeName(name).constData(), 0444);
         },
         EACCES},
        {"folder", [](const QString &name) { QDir().mkpath(name); }, EISDIR},
    };
    for (const TCase &c : cases) {
        const QString name = m_folder + QLatin1Char('/') + QString::fromLatin1(c.Name);
        c.Make(name);
        const QByteArray before = Bytes(name);
        const QString reason = SystemText(c.Error);
        EXPECT_EQ(WriteRefusal(name), reason) << c.Name;
        EXPECT_EQ(ReplaceFileContents(name, "new"), reason) << c.Name;
        EXPECT_EQ(AppendFileContents(name, "new"), reason) << c.Name;
        TIniFile ini(name);
        ini.WriteString(QStringLiteral("Section"), QStringLiteral("Key"), QStringLiteral("value"));
        EXPECT_FALSE(ini.UpdateFile()) << c.Name;
        EXPECT_EQ(Bytes(name), before) << c.Name;
        EXPECT_TRUE(TemporaryFiles(m_folder).isEmpty()) << c.Name;
    }
}

// A reader takes only what a regular file of sound size gives it, at once:
// a file over the limit is refused with its size, before it is read, and a
// file that reads without end (the page map of a process is a "regular" file
// of size 0) stops at the limit.
TEST_F(FileFailures, ReadsStopAtTheSizeLimit)
{
    const QString large = m_folder + QStringLiteral("/large.qvr");
    WriteSparseFile(large, qint64(200) * 1024 * 1024);
    QByteArray bytes;
    QString error;
    EXPECT_EQ(ReadWholeFile(large, bytes, error), TFileReadResult::Failed);
    EXPECT_TRUE(error.contains(QLatin1String("200 MB"))) << error.toStdString();
    EXPECT_TRUE(bytes.isEmpty());

    EXPECT_EQ(ReadWholeFile(QStringLiteral("/proc/self/pagemap"), bytes, error, 1024 * 1024), TFileReadResult::Failed);
    EXPECT_TRUE(error.contains(QLatin1String("more than the 1 MB"))) << error.toStdString();
    EXPECT_TRUE(bytes.isEmpty());

    // A file of exactly the limit is read.
    const QString exact = m_folder + QStringLiteral("/exact.qvr");
    WriteBytes(exact, QByteArray(1000, 'x'));
    EXPECT_EQ(ReadWholeFile(exact, bytes, error, 1000), TFileReadResult::Read);
    EXPECT_EQ(bytes.size(), 1000);
    EXPECT_EQ(ReadWholeFile(exact, bytes, error, 999), TFileReadResult::Failed);
}

TEST_F(FileFailures, PipesAndFoldersAreNeverOpenedAsFiles)
{
    const QString pipe = m_folder + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QByteArray bytes;
    QString error;
    EXPECT_EQ(ReadWholeFile(pipe, bytes, error), TFileReadResult::Failed);
    EXPECT_EQ(ReadWholeFile(m_folder, bytes, error), TFileReadResult::Failed);
    EXPECT_EQ(ReadWholeFile(m_folder + QStringLiteral("/none"), bytes, error), TFileReadResult::Missing);
    EXPECT_FALSE(ReplaceFileContents(pipe, "x").isEmpty());

    // An ini file that is a pipe reads as empty rather than waiting forever.
    EXPECT_TRUE(TIniFile(pipe).ReadSections().isEmpty());
}

TEST_F(FileFailures, UnreadableStoreLinesAreKeptAsideBeforeAWrite)
{
    const QByteArray header = "Windows Registry Editor Version 5.00\r\n";
    const QByteArray body = "\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n\"Kept\"=\"yes\"\r\n";
    QByteArray utf16Line;
    for (const char c : QByteArray("\"Wide\"=\"text\""))
        utf16Line += QByteArray(1, c) + '\0';
    const struct
    {
        const char *Name;
        QByteArray Lines;
    } cases[] = {
        {"binary junk", "\x01\x02\xff\xfe garbage \x80\r\n"},
        {"UTF-16 line", utf16Line + "\r\n"},
        {"another hive", "[HKEY_LOCAL_MACHINE\\Software]\r\n\"Other\"=\"x\"\r\n"},
        {"value before any key", "\"Loose\"=\"x\"\r\n"},
        {"key too deep",
         "[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(RegistryMaxKeyDepth + 1) + "]\r\n\"Deep\"=dword:1\r\n"},
    };
    for (const auto &c : cases) {
        const QByteArray original = header + c.Lines + body;
        WriteBytes(StoreFile(), original);
        QFile::remove(StoreFile() + QStringLiteral(".bad"));
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Test"), false)) << c.Name;
            EXPECT_EQ(reg.ReadString(QStringLiteral("Kept")), QStringLiteral("yes")) << c.Name;
            reg.WriteString(QStringLiteral("New"), QStringLiteral("value"));
        }
        EXPECT_EQ(Bytes(StoreFile() + QStringLiteral(".bad")), original) << c.Name;
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Test"))) << c.Name;
        EXPECT_EQ(reg.GetValueNames(), QStringList({QStringLiteral("Kept"), QStringLiteral("New")})) << c.Name;
    }

    // A store read in full gets no copy.
    QFile::remove(StoreFile() + QStringLiteral(".bad"));
    WriteValues(QStringLiteral("\\Software\\Test"), 1);
    EXPECT_FALSE(QFile::exists(StoreFile() + QStringLiteral(".bad")));
}

TEST_F(FileFailures, DeepKeyPathsReadWithoutCrashAndAreRefused)
{
    // Far deeper than any stack would hold as recursion.
    QByteArray file = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER" +
                      QByteArray("\\a").repeated(300000) + "]\r\n\"Deep\"=\"x\"\r\n";
    WriteBytes(StoreFile(), file);
    {
        TRegistry reg;
        EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\a")));
    }

    const QString deepest = QStringLiteral("\\k").repeated(RegistryMaxKeyDepth);
    WriteValues(deepest, 1);
    EXPECT_EQ(ValueCount(deepest), 1);
    TRegistry reg;
    EXPECT_THROW(reg.OpenKey(deepest + QStringLiteral("\\k"), true), ERegistryException);
}

// A lock file left by a writer that is gone is taken at once, whatever it
// holds: nothing (a writer killed as it made the file), the number of a
// process that lives (a number used again, here this process's), of one
// killed and not yet reaped, or of one long gone; and so is the lock of a
// writer killed in the middle of its write.
TEST_F(FileFailures, ALockLeftByAWriterThatIsGoneIsTakenAtOnce)
{
    const QString key = QStringLiteral("\\Software\\Test\\Lock");
    const QString lockName = StoreFile() + QStringLiteral(".lock");
    const auto lockInfo = [](qint64 pid) -> QByteArray {
        return QByteArray::number(pid) + "\nqv_platform_tests\n" + QSysInfo::machineHostName().toUtf8() + "\n" +
               QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId() + "\n";
    };
    const pid_t reaped = fork();
    ASSERT_GE(reaped, 0);
    if (reaped == 0)
        _exit(0);
    waitpid(reaped, nullptr, 0);
    const pid_t zombie = fork();
    ASSERT_GE(zombie, 0);
    if (zombie == 0)
        _exit(0);
    while (QFile(QStringLiteral("/proc/%1/stat").arg(zombie)).open(QIODevice::ReadOnly) &&
           !Bytes(QStringLiteral("/proc/%1/stat").arg(zombie)).contains(") Z "))
        usleep(1000);

    const struct
    {
        const char *Name;
        QByteArray Lock;
    } cases[] = {
        {"killed as it made the file", ""},
        {"its number a live process's", lockInfo(getpid())},
        {"killed, not yet reaped", lockInfo(zombie)},
        {"killed and reaped", lockInfo(reaped)},
    };
    for (const auto &c : cases) {
        WriteBytes(lockName, c.Lock);
        QElapsedTimer watchdog;
        watchdog.start();
        WriteValues(key, 2);
        EXPECT_LT(watchdog.elapsed(), RegistryLockWaitMs / 10) << c.Name;
        EXPECT_EQ(ValueCount(key), 2) << c.Name;
        EXPECT_FALSE(QFile::exists(lockName)) << c.Name;
    }
    waitpid(zombie, nullptr, 0);

    const QString cutKey = QStringLiteral("\\Software\\Test\\Cut");
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        KillAtCall(1, QByteArray("/user.reg") + TemporaryFileInfix);
        WriteValues(cutKey, 3);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFile::exists(lockName));
    QElapsedTimer watchdog;
    watchdog.start();
    WriteValues(cutKey, 1);
    EXPECT_LT(watchdog.elapsed(), RegistryLockWaitMs / 10);
    EXPECT_EQ(ValueCount(cutKey), 1);
    EXPECT_EQ(ValueCount(key), 2);
}

// A write waits while another writer holds the lock, and then takes it.
TEST_F(FileFailures, AWriteWaitsForALiveWriter)
{
    const QByteArray lockName = QFile::encodeName(StoreFile() + QStringLiteral(".lock"));
    const QString done = m_folder + QStringLiteral("/done");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TLockFile held;
        if (held.Lock(AT_FDCWD, lockName, std::chrono::milliseconds(0)) != TLockFile::Locked)
            _exit(1);
        if (::write(ready[1], "x", 1) != 1)
            _exit(1);
        usleep(300000);
        QFile(done).open(QIODevice::WriteOnly);
        // The process ends holding the lock: the system lets go of it.
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    WriteValues(QStringLiteral("\\Software\\Test\\Wait"), 1);
    EXPECT_TRUE(QFile::exists(done));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(lockName)));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ValueCount(QStringLiteral("\\Software\\Test\\Wait")), 1);
    ::close(ready[0]);
    ::close(ready[1]);
}

namespace {

// The problems the store tells while it lives.
class TProblemRecorder
{
public:
    TProblemRecorder()
    {
        SetRegistryProblemHandler([this](const TRegistryProblem &problem) { Problems.push_back(problem); });
    }
    ~TProblemRecorder() { SetRegistryProblemHandler({}); }
    TProblemRecorder(const TProblemRecorder &) = delete;
    TProblemRecorder &operator=(const TProblemRecorder &) = delete;

    std::vector<TRegistryProblem> Problems;
};

} // namespace

// A store that cannot be read (a folder in its place) or that the user may
// not write (its owner's write permission off) starts the session in memory:
// nothing raises, the changes read back, the file is never touched, nothing
// is made beside it, and the problem is told once with the system's reason.
TEST_F(FileFailures, AStoreThatCannotBeReadOrWrittenIsKeptInMemoryAndToldOnce)
{
    const QString key = QStringLiteral("\\Software\\Test\\Session");
    struct TCase
    {
        const char *Name;
        std::function<void(const QString &)> Make;
        bool Unreadable;
        int Error;
        int ValuesBefore;
    };
    const TCase cases[] = {
        {"folder", [](const QString &store) { QDir().mkpath(store + QStringLiteral("/inside")); }, true, EISDIR, -1},
        {"read-only",
         [](const QString &store) {
             WriteValues(QStringLiteral("\\Software\\Test\\Session"), 2);
             ::chmod(QFile::encodeName(store).constData(), 0444);
         },
         false, EACCES, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        m_folder = TempFolder();
        qputenv("QVRB_CONFIG_DIR", QFile::encodeName(m_folder));
        c.Make(StoreFile());
        const QStringList entries = QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QByteArray before = Bytes(StoreFile());
        TProblemRecorder recorder;
        EXPECT_EQ(ValueCount(key), c.ValuesBefore);
        for (int round = 0; round < 2; ++round) {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(key, true));
            reg.WriteInteger(QStringLiteral("Round%1").arg(round), round);
            EXPECT_NO_THROW(reg.CloseKey());
        }
        EXPECT_EQ(ValueCount(key), std::max(c.ValuesBefore, 0) + 2);
        EXPECT_EQ(Bytes(StoreFile()), before);
        EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
        ASSERT_EQ(recorder.Problems.size(), 1u);
        EXPECT_EQ(recorder.Problems[0].FileName, StoreFile());
        EXPECT_EQ(recorder.Problems[0].Unreadable, c.Unreadable);
        EXPECT_EQ(recorder.Problems[0].Reason, SystemText(c.Error));
    }
}

// The store of an author that a run as the superuser left owned by root:
// unreadable to the author (0600) or only readable (0644). The author's
// session goes on in memory and root's file stays as it was.
TEST_F(FileFailures, AStoreOfAnotherUserIsNeverReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a file of another user";
    const QString key = QStringLiteral("\\Software\\Test\\Other");
    for (const mode_t mode : {mode_t(0600), mode_t(0644)}) {
        SCOPED_TRACE(mode);
        m_folder = UnprivilegedFolder();
        qputenv("QVRB_CONFIG_DIR", QFile::encodeName(m_folder));
        WriteValues(key, 2);
        ASSERT_EQ(::chmod(QFile::encodeName(StoreFile()).constData(), mode), 0);
        const QByteArray before = Bytes(StoreFile());
        RunUnprivileged([&] {
            TProblemRecorder recorder;
            WriteValues(key, 3);
            EXPECT_EQ(ValueCount(key), 3);
            ASSERT_EQ(recorder.Problems.size(), 1u);
            EXPECT_EQ(recorder.Problems[0].Unreadable, mode == 0600);
            EXPECT_EQ(recorder.Problems[0].Reason, SystemText(EACCES));
        });
        EXPECT_EQ(Bytes(StoreFile()), before);
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(StoreFile()).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("user.reg")});
    }
}
