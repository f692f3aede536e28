// Saving a report: the container on disk, its header strings, the side
// file and what a failed save leaves behind.

#include "WriterTestSupport.h"
#include "u_Application.h"
#include "u_ReportComponentText.h"
#include "u_ReportContainer.h"
#include "u_ReportSave.h"
#include "u_UndoJournal.h"

#include <QDir>
#include <csignal>
#include <sys/resource.h>

namespace qv::test {
namespace {

// The tests save a small report to disk and check the bytes written, the report's state afterwards
// and the files left in the folder. The fixture gives each test a band with one static text and a
// path in a temporary folder, but saves nothing itself. Expected contents are computed from the
// same report after the save, so the comparisons hold only while nothing changes it in between.
// Failed saves are provoked by a limit on file size or by text that is not well formed.
class ReportSaveTest : public WriterFixture
{
protected:
    void SetUp() override
    {
        WriterFixture::SetUp();
        SetBandHeight(Band, 40);
        MakeOn<TReportStaticText>(Band, QStringLiteral("Caption"));
        Folder = TempFolder();
        FileName = Folder + QStringLiteral("/Sales.qvr");
    }
    void TearDown() override
    {
        // Drops the arguments that the side file test sets, so that they cannot reach the next
        // test.
        SetProgramArguments(std::nullopt);
        WriterFixture::TearDown();
    }

    // A recorded change that leaves the report's text as it is.
    void RecordChange()
    {
        Report->BeginUndoGroup(QStringLiteral("Update Property"));
        // The old and the new value are the same string, so the report counts as modified although
        // its content stays equal.
        WriteModifyRecord(Report.get(), QStringLiteral("name"), QStringLiteral("Sales"), QStringLiteral("Sales"), true,
                          true, true, nullptr);
        Report->EndUndoGroup();
        ASSERT_TRUE(Report->IsModified());
    }

    QString Folder;
    QString FileName;
};

TEST_F(ReportSaveTest, SavedFileIsTheContainerOfTheComponentText)
{
    SaveReportFile(Report.get(), FileName);
    const TDecodedReportContainer decoded = DecodeReportContainer(ReadFileBytes(FileName));
    EXPECT_EQ(decoded.FirstHeader, Report->HeaderString(0).toLatin1());
    EXPECT_EQ(decoded.SecondHeader, Report->HeaderString(1).toLatin1());
    const QByteArray text = ComponentTextBytes(WriteReportComponent(Report.get()));
    EXPECT_EQ(decoded.Payload.left(text.size()), text);
    // The payload may be longer than the text, but what follows may only be whitespace, which
    // trimmed() reduces to nothing.
    EXPECT_EQ(decoded.Payload.mid(text.size()).trimmed(), QByteArray());
    EXPECT_EQ(Report->FileName(), FileName);
    EXPECT_EQ(ReportDocumentWindow(Report.get())->windowTitle(), FileName);
    EXPECT_FALSE(QFile::exists(FileName + QStringLiteral(".xml")));
}

TEST_F(ReportSaveTest, HeaderStringsChangeOnlyWithARecordedChange)
{
    SaveReportFile(Report.get(), FileName);
    const QByteArray first = ReadFileBytes(FileName);
    SaveReportFile(Report.get(), FileName);
    EXPECT_EQ(ReadFileBytes(FileName), first);

    RecordChange();
    SaveReportFile(Report.get(), FileName);
    EXPECT_FALSE(Report->IsModified());
    const QByteArray changed = ReadFileBytes(FileName);
    // With equal sizes the offsets below mean the same place in both files: bytes 0 to 30 stay,
    // while bytes 31 to 38 and 39 to 46 must each differ.
    ASSERT_EQ(changed.size(), first.size());
    EXPECT_EQ(changed.left(31), first.left(31));
    EXPECT_NE(changed.mid(31, 8), first.mid(31, 8));
    EXPECT_NE(changed.mid(39, 8), first.mid(39, 8));
}

TEST_F(ReportSaveTest, SideFileOnlyWithTheFirstArgument)
{
    SetProgramArguments(QStringList{QStringLiteral("-plaintextsave")});
    SaveReportFile(Report.get(), FileName);
    EXPECT_EQ(ReadFileBytes(FileName + QStringLiteral(".xml")), ComponentTextBytes(WriteReportComponent(Report.get())));

    // The file of the first save has to go, or the check after the second save would find it.
    QFile::remove(FileName + QStringLiteral(".xml"));
    SetProgramArguments(QStringList{QStringLiteral("Sales.qvr"), QStringLiteral("-plaintextsave")});
    SaveReportFile(Report.get(), FileName);
    EXPECT_FALSE(QFile::exists(FileName + QStringLiteral(".xml")));
}

// Every write beyond `bytes` in any file fails, as on a full disk, while it
// is in force.
class TFileSizeLimit
{
public:
    // By default SIGXFSZ ends the process; when it is ignored, the write that crosses the limit
    // returns an error instead, which the save can report.
    explicit TFileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit()
    {
        // The limit is lifted before the signal handler returns, so no write can meet the limit
        // with the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_signal);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
    bool Set() const { return m_set; }

private:
    rlimit m_previous{};
    void (*m_signal)(int);
    bool m_set = false;
};

TEST_F(ReportSaveTest, SaveFailingMidwayLeavesTheOldFileAndTheReportUnsaved)
{
    SaveReportFile(Report.get(), FileName);
    const QByteArray before = ReadFileBytes(FileName);
    RecordChange();
    const QString other = Folder + QStringLiteral("/Other.qvr");
    {
        TFileSizeLimit limit(64);
        // Without the limit both saves would succeed and the test would prove nothing.
        ASSERT_TRUE(limit.Set());
        EXPECT_THROW(SaveReportFile(Report.get(), FileName), Exception);
        EXPECT_THROW(SaveReportFile(Report.get(), other), Exception);
    }
    EXPECT_EQ(ReadFileBytes(FileName), before);
    EXPECT_FALSE(QFile::exists(other));
    // The listing also shows leftovers under other names, such as a partly written temporary file.
    EXPECT_EQ(QDir(Folder).entryList(QDir::Files), QStringList{QStringLiteral("Sales.qvr")});
    EXPECT_TRUE(Report->IsModified());
    EXPECT_EQ(Report->FileName(), FileName);
}

TEST_F(ReportSaveTest, IllFormedTextIsRefusedBeforeAnythingIsWritten)
{
    // The element is opened and not closed, so the text is not well-formed XML.
    Report->SetQueryXml(QStringLiteral("<qvfunction name=\"GetQueryObject\">"));
    RecordChange();
    EXPECT_THROW(SaveReportFile(Report.get(), FileName), Exception);
    EXPECT_FALSE(QFile::exists(FileName));
    EXPECT_TRUE(Report->IsModified());
    // The name is taken over only by a save that succeeds.
    EXPECT_EQ(Report->FileName(), QString(UntitledReportName));
}

} // namespace
} // namespace qv::test
