/*
 * Checks a registry that is kept in text files in the Windows export format. Typical tests write
 * through one object, let it close or go out of scope so that its values reach the file, then read
 * through another object or look at the raw text. Batches hold closed keys back from the file
 * until the outermost one ends. The last tests fork a second process to show that concurrent
 * writers lose nothing and that a reader never meets a half-written value. Some tests count on
 * starting without a registry file.
 */
#include "QvTestMain.h"
#include "u_Registry.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;

namespace {

// Reads the file past the registry objects, so a test sees what is on disk and not what the
// process still holds. A file that cannot be opened gives an empty string.
QString FileText(THKey hive = HKEY_CURRENT_USER)
{
    QFile file(RegistryFilePath(hive));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(Registry, TypedValuesRoundTripThroughTheFile)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Test\\Values"), true));
        reg.WriteString(QStringLiteral("Text"), QStringLiteral("Grüße \"quoted\" back\\slash"));
        reg.WriteString(QStringLiteral("Lines"), QStringLiteral("one\r\ntwo\tthree"));
        reg.WriteString(QStringLiteral("Empty"), QString());
        reg.WriteInteger(QStringLiteral("Negative"), -42);
        reg.WriteBool(QStringLiteral("Flag"), true);
        // The length is given because the first byte is zero, where a plain C string would end.
        reg.WriteBinaryData(QStringLiteral("Bytes"), QByteArray("\x00\x01\xff", 3));
        reg.CloseKey();
    }
    TRegistry reg;
    // Keys and value names are found without regard to case.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\software\\TEST\\values")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("text")), QStringLiteral("Grüße \"quoted\" back\\slash"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Lines")), QStringLiteral("one\r\ntwo\tthree"));
    // An empty string and a missing value both read as an empty string, so only ValueExists tells
    // them apart.
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("Empty")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Empty")), QString());
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Negative")), -42);
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Flag")));
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Bytes")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
}

TEST(Registry, FileIsReadableRegistryExport)
{
    {
        // The key is not closed by hand: leaving the scope must be enough to write it.
        TRegistry reg;
        reg.OpenKey(QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8"), true);
        reg.WriteString(QStringLiteral("Name"), QStringLiteral("text"));
        reg.WriteInteger(QStringLiteral("GridX"), 10);
    }
    const QString text = FileText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Windows Registry Editor Version 5.00\r\n")));
    // Values follow in the order written, and an integer becomes eight hexadecimal digits, so 10
    // is 0000000a.
    EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Varnholt\\QVReportBuilder\\8]\r\n"
                                             "\"Name\"=\"text\"\r\n\"GridX\"=dword:0000000a\r\n")))
        << text.toStdString();
    EXPECT_TRUE(QFile::exists(RegistryFilePath(HKEY_CURRENT_USER)));
    // A hive that nothing was written to gets no file.
    EXPECT_FALSE(QFile::exists(RegistryFilePath(HKEY_LOCAL_MACHINE)));
}

// Values are not converted between types: the string "10" does not read as the integer 10, nor the
// other way round. A missing integer raises as well, whereas a missing string reads as empty.
TEST(Registry, ReadingTheWrongTypeRaises)
{
    TRegistry reg;
    reg.OpenKey(QStringLiteral("\\Software\\Types"), true);
    reg.WriteString(QStringLiteral("S"), QStringLiteral("10"));
    reg.WriteInteger(QStringLiteral("I"), 10);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("S")), ERegistryException);
    EXPECT_THROW(reg.ReadBool(QStringLiteral("S")), ERegistryException);
    EXPECT_THROW(reg.ReadString(QStringLiteral("I")), ERegistryException);
    EXPECT_THROW(reg.ReadBinaryData(QStringLiteral("I")), ERegistryException);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), ERegistryException);
}

TEST(Registry, NamesListInInsertionOrder)
{
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("\\Order"), true);
        for (const char *name : {"zeta", "Alpha", "mid"})
            reg.WriteInteger(QLatin1String(name), 1);
        reg.WriteInteger(QStringLiteral("ALPHA"), 2); // same value, name kept
        reg.CloseKey();
        for (const char *key : {"\\Order\\Z", "\\Order\\a", "\\Order\\M"}) {
            // Opening with creation is enough to make a key; these three stay listed although they
            // hold no values.
            reg.OpenKey(QLatin1String(key), true);
            reg.CloseKey();
        }
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Order"), false));
    // The names come back as inserted, not sorted, and the later write to "ALPHA" neither moved
    // nor renamed "Alpha".
    EXPECT_EQ(reg.GetValueNames(), QStringList({"zeta", "Alpha", "mid"}));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("alpha")), 2);
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Z", "a", "M"}));
    EXPECT_TRUE(reg.HasSubKeys());
}

TEST(Registry, DeleteKeyRemovesTheWholeSubtree)
{
    {
        TRegistry reg;
        // Creating a deep key also creates the keys above it, so \Tree\A exists and can be deleted
        // below.
        reg.OpenKey(QStringLiteral("\\Tree\\A\\B\\C"), true);
        reg.WriteString(QStringLiteral("v"), QStringLiteral("x"));
        reg.OpenKey(QStringLiteral("\\Tree\\Keep"), true);
        reg.WriteString(QStringLiteral("v"), QStringLiteral("y"));
    }
    TRegistry reg;
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\Tree\\A")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Tree\\A\\B\\C")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Tree\\A")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Tree\\Keep")));
    // A second delete finds nothing and says so by returning false.
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\Tree\\A")));
    // The object is still alive here, so the delete must have reached the file without waiting for
    // a close.
    EXPECT_FALSE(FileText().contains(QStringLiteral("Tree\\A")));
}

TEST(Registry, OpenKeyWithoutCreateFailsOnAMissingKey)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Nothing\\Here"), false));
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_FALSE(reg.OpenKeyReadOnly(QStringLiteral("\\Nothing")));
    // Failed opens must leave no trace, not even an empty file.
    EXPECT_FALSE(QFile::exists(RegistryFilePath(HKEY_CURRENT_USER)));
}

TEST(Registry, RelativeKeysAndReadOnlyAccess)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Base"), true));
    // Without a leading backslash the path is taken from the current key. The trailing backslash
    // is dropped, and the current path is reported without a leading one.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Child\\"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Base\\Child"));
    reg.WriteInteger(QStringLiteral("n"), 5);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Base\\Child")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("n")), 5);
    // On a key opened for reading, a write raises, while a delete only returns false and leaves
    // the value alone.
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("n"), 6), ERegistryException);
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("n")) == false);
}

TEST(Registry, TwoObjectsWritingTheSameFileLoseNothing)
{
    TRegistry first, second;
    first.OpenKey(QStringLiteral("\\Shared"), true);
    // Both objects open the key before either has written. If the second close wrote out its own
    // earlier view of the file, "One" would be lost; the changes have to be merged.
    second.OpenKey(QStringLiteral("\\Shared"), true);
    first.WriteString(QStringLiteral("One"), QStringLiteral("1"));
    second.WriteString(QStringLiteral("Two"), QStringLiteral("2"));
    first.CloseKey();
    second.CloseKey();
    TRegistry reader;
    ASSERT_TRUE(reader.OpenKey(QStringLiteral("\\Shared"), false));
    EXPECT_EQ(reader.ReadString(QStringLiteral("One")), QStringLiteral("1"));
    EXPECT_EQ(reader.ReadString(QStringLiteral("Two")), QStringLiteral("2"));
}

TEST(Registry, ABatchWritesEveryKeyClosedInItWhenTheOutermostBatchCommits)
{
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("\\Batch"), true);
        reg.WriteString(QStringLiteral("Gone"), QStringLiteral("soon"));
    }
    const QString before = FileText();
    {
        TRegistryBatch outer;
        {
            TRegistryBatch inner;
            TRegistry first;
            first.OpenKey(QStringLiteral("\\Batch\\First"), true);
            first.WriteInteger(QStringLiteral("One"), 1);
            // Opening another key leaves \Batch\First, so the batch must keep what was written
            // there although CloseKey was not called for it.
            first.OpenKey(QStringLiteral("\\Batch"), false);
            first.DeleteValue(QStringLiteral("Gone"));
            first.CloseKey();
            TRegistry second;
            second.OpenKey(QStringLiteral("\\Batch\\Second"), true);
            second.WriteString(QStringLiteral("Two"), QStringLiteral("2"));
            second.CloseKey();
            // With an outer batch still alive this writes nothing to the file, as the comparison
            // with the text taken before shows.
            inner.Commit();
        }
        // The process reads what the batch holds; the file waits.
        TRegistry reader;
        ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("\\Batch\\First")));
        EXPECT_EQ(reader.ReadInteger(QStringLiteral("One")), 1);
        ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("\\Batch\\Second")));
        EXPECT_EQ(reader.ReadString(QStringLiteral("Two")), QStringLiteral("2"));
        ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("\\Batch")));
        EXPECT_FALSE(reader.ValueExists(QStringLiteral("Gone")));
        EXPECT_EQ(FileText(), before);
        outer.Commit();
    }
    const QString after = FileText();
    EXPECT_TRUE(after.contains(QStringLiteral("[HKEY_CURRENT_USER\\Batch\\First]\r\n\"One\"=dword:00000001")))
        << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("[HKEY_CURRENT_USER\\Batch\\Second]\r\n\"Two\"=\"2\"")));
    EXPECT_FALSE(after.contains(QStringLiteral("Gone")));
}

TEST(Registry, ABatchEndedWithoutCommitKeepsWhatAnotherWriterWroteMeanwhile)
{
    {
        TRegistryBatch batch;
        TRegistry reg;
        reg.OpenKey(QStringLiteral("\\Mine"), true);
        reg.WriteString(QStringLiteral("Value"), QStringLiteral("mine"));
        reg.CloseKey();
        // Another program writes the file while the batch lives.
        QFile file(RegistryFilePath(HKEY_CURRENT_USER));
        // Truncates the file, as a program unaware of the batch would. Locals are destroyed in
        // reverse order, so this file is flushed and closed before the batch ends and writes; the
        // batch then has to add its key to the new content instead of putting back the old.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Theirs]\r\n"
                   "\"Value\"=\"theirs\"\r\n\r\n");
    }
    TRegistry reader;
    // The batch ended without a commit, yet the key closed inside it is kept.
    ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("\\Mine")));
    EXPECT_EQ(reader.ReadString(QStringLiteral("Value")), QStringLiteral("mine"));
    ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("\\Theirs")));
    EXPECT_EQ(reader.ReadString(QStringLiteral("Value")), QStringLiteral("theirs"));
    EXPECT_TRUE(FileText().contains(QStringLiteral("[HKEY_CURRENT_USER\\Mine]")));
}

TEST(Registry, TwoProcessesWritingTheSameFileLoseNothing)
{
    constexpr int kWrites = 40;
    // Both processes run the loop below, each with its own name prefix, so the values never
    // collide and a missing one means a lost write.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const char *who = child == 0 ? "Child" : "Parent";
    for (int i = 0; i < kWrites; ++i) {
        // A new object in each pass opens, writes and closes again, which gives the two processes
        // many chances to interleave.
        TRegistry reg;
        reg.OpenKey(QStringLiteral("\\Race"), true);
        reg.WriteInteger(QStringLiteral("%1%2").arg(QLatin1String(who)).arg(i), i);
    }
    // Leaves at once, without the exit handlers and static destructors, since the test run belongs
    // to the parent.
    if (child == 0)
        _exit(0);
    int status = 0;
    // The child has to finish before the count, or its last writes might not be in the file yet.
    waitpid(child, &status, 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Race"), false));
    EXPECT_EQ(reg.GetValueNames().size(), 2 * kWrites);
}

TEST(Registry, AnInterruptedWriterNeverLeavesHalfAFile)
{
    const QString big(20000, QLatin1Char('x'));
    {
        // The value is there before the fork, so the reader's first pass finds one even if the
        // child has not started writing.
        TRegistry reg;
        reg.OpenKey(QStringLiteral("\\Big"), true);
        reg.WriteString(QStringLiteral("Value"), big);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child has no end of its own; it writes until the parent kills it.
        for (int i = 0;; ++i) {
            TRegistry reg;
            reg.OpenKey(QStringLiteral("\\Big"), true);
            reg.WriteString(QStringLiteral("Value"), QString(20000, QChar(QLatin1Char('a' + i % 26))));
        }
    }
    for (int i = 0; i < 200; ++i) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Big")));
        const QString value = reg.ReadString(QStringLiteral("Value"));
        // Each write is 20000 copies of one letter. A shorter value would mean a cut file, and a
        // second letter would mean a mix of two writes.
        ASSERT_EQ(value.size(), 20000);
        ASSERT_EQ(value.count(value[0]), 20000);
        // The kill may land in the middle of a write. The 99 passes that follow read whatever the
        // child left behind.
        if (i == 100)
            kill(child, SIGKILL);
    }
    waitpid(child, nullptr, 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Big")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Value")).size(), 20000);
}
