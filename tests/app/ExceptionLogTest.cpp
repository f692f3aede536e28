/*
 * Pins down the text format of the exception log and the ways a block gets into it. One test calls
 * FormatExceptionLogBlock with fixed times, others let WriteExceptionLog append to a file and
 * split the result at CR LF, and the last lets an exception escape from a timer into the event
 * loop. A block is a header line, one line for each trace entry and a blank line. Expected line
 * counts therefore include the empty string that split yields after the final CR LF.
 */
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_Exception.h"
#include "u_ExceptionLog.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qv;

namespace {

// Must stay a real call: inlined, it would have no frame of its own, and the trace test looks for
// its name.
[[gnu::noinline]] void FailDeepInsideTheLogTest()
{
    throw Exception(QStringLiteral("deep failure"));
}

// Gives an empty array when the file can't be opened, so a log that was not written fails in the
// caller's checks on its lines.
QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The header line of a block: the local date and time in ISO 8601 with the
// offset from UTC, a blank and the message.
QRegularExpression HeaderPattern(const QString &message)
{
    // The offset is either Z for UTC or a signed hh:mm. The message is escaped because it may hold
    // characters that mean something in a pattern.
    return QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d) %1$")
                                  .arg(QRegularExpression::escape(message)));
}

} // namespace

TEST(ExceptionLog, ABlockStartsWithTheDateAndTimeInIso8601)
{
    struct TCase
    {
        QDateTime When;
        const char *Block;
    };
    // The zones are fixed offsets in seconds, so the result doesn't depend on the machine: 3600
    // gives +01:00, -5 * 3600 gives -05:00 and UTC gives Z.
    const TCase cases[] = {
        {QDateTime(QDate(2004, 3, 24), QTime(14, 5, 9), QTimeZone(3600)),
         "2004-03-24T14:05:09+01:00 boom\r\ninner\r\nouter\r\n\r\n"},
        {QDateTime(QDate(2004, 12, 1), QTime(9, 0, 0), QTimeZone(-5 * 3600)),
         "2004-12-01T09:00:00-05:00 boom\r\ninner\r\nouter\r\n\r\n"},
        {QDateTime(QDate(2004, 3, 24), QTime(23, 59, 59), QTimeZone::utc()),
         "2004-03-24T23:59:59Z boom\r\ninner\r\nouter\r\n\r\n"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FormatExceptionLogBlock(c.When, QStringLiteral("boom"), {"inner", "outer"}).toStdString(), c.Block);
    // Without a trace the blank line follows the header directly.
    EXPECT_EQ(FormatExceptionLogBlock(cases[0].When, QStringLiteral("x"), {}),
              QStringLiteral("2004-03-24T14:05:09+01:00 x\r\n\r\n"));
    // The local time of the moment, whatever the machine's zone.
    const QDateTime now = QDateTime::currentDateTime();
    const QString header = FormatExceptionLogBlock(now, QStringLiteral("now"), {}).section(QLatin1Char(' '), 0, 0);
    // The header holds whole seconds, so the milliseconds are taken off before comparing:
    // 14:05:09.250 is expected back as 14:05:09.
    EXPECT_EQ(QDateTime::fromString(header, Qt::ISODate), now.addMSecs(-now.time().msec())) << header.toStdString();
    EXPECT_TRUE(HeaderPattern(QStringLiteral("now")).match(header + QStringLiteral(" now")).hasMatch());
}

TEST(ExceptionLog, TwoCallsAppendTwoBlocksInOrder)
{
    const QString log = test::TempFolder() + QStringLiteral("/QVReportBuilderErrorLog.log");
    {
        // A line that is already there shows that the log is appended to and not replaced.
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("X\r\n");
    }
    EXPECT_TRUE(WriteExceptionLog(log, std::runtime_error("first")));
    EXPECT_TRUE(WriteExceptionLog(log, std::runtime_error("second \xC3\xA9")));
    const QStringList lines = QString::fromUtf8(ReadAll(log)).split(QStringLiteral("\r\n"));
    // X, then header and blank line for each of two blocks, then the empty rest after the last CR
    // LF: 1 + 2 + 2 + 1 = 6. A std::runtime_error brings no trace lines.
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("X"));
    EXPECT_TRUE(HeaderPattern(QStringLiteral("first")).match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(HeaderPattern(QString::fromUtf8("second \xC3\xA9")).match(lines[3]).hasMatch())
        << lines[3].toStdString();
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], QString()); // after the final CR LF
}

TEST(ExceptionLog, OurExceptionsCarryTheirTrace)
{
    const QString log = test::TempFolder() + QStringLiteral("/new.log");
    try {
        FailDeepInsideTheLogTest();
    } catch (const Exception &error) {
        WriteExceptionLog(log, error);
    }
    const QStringList lines = QString::fromUtf8(ReadAll(log)).split(QStringLiteral("\r\n"));
    // The least is a header, one trace line, the blank line and the empty rest.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(HeaderPattern(QStringLiteral("deep failure")).match(lines[0]).hasMatch()) << lines[0].toStdString();
    // The trace begins at the function that threw; the exception's own constructor is left out of
    // it.
    EXPECT_TRUE(lines[1].contains(QLatin1String("FailDeepInsideTheLogTest"))) << lines[1].toStdString();
    EXPECT_FALSE(lines.mid(1).filter(QStringLiteral("qv::Exception::Exception")).size() > 0);
    EXPECT_EQ(lines[lines.size() - 2], QString());
}

TEST(ExceptionLog, AnUnwritableLogIsSkippedQuietly)
{
    // A folder with the log's name can't be opened for writing, whatever rights the user has.
    const QString folder = test::TempFolder() + QStringLiteral("/QVReportBuilderErrorLog.log");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Starts as true, so the false checked below must come from the call.
    bool written = true;
    EXPECT_NO_THROW(written = WriteExceptionLog(folder, std::runtime_error("lost")));
    EXPECT_FALSE(written);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ExceptionLog, TheDefaultHandlerLogsWhatReachesTheEventLoop)
{
    // An earlier log would put its own header in lines[0].
    QFile::remove(ExceptionLogFileName());
    QEventLoop loop;
    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("thrown in a timer")); });
    // exec() returns normally only if the exception is caught inside the loop. This second timer
    // then ends it.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    const QStringList lines = QString::fromUtf8(ReadAll(ExceptionLogFileName())).split(QStringLiteral("\r\n"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(HeaderPattern(QStringLiteral("thrown in a timer")).match(lines[0]).hasMatch())
        << lines[0].toStdString();
}
