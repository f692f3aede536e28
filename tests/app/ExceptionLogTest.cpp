#include "QvTestMain.h"
#include "u_Application.h"
#include "u_Exception.h"
#include "u_ExceptionLog.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qv;

namespace {

[[gnu::noinline]] void FailDeepInsideTheLogTest()
{
    throw Exception(QStringLiteral("deep failure"));
}

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The header line of a block: the date and time with the user's separators.
QRegularExpression HeaderPattern(const QString &message)
{
    const TDateTimeSeparators s = SystemDateTimeSeparators();
    const QString date = QRegularExpression::escape(s.Date);
    const QString time = QRegularExpression::escape(s.Time);
    return QRegularExpression(QStringLiteral("^\\d\\d%1\\d\\d%1\\d{4} \\d\\d%2\\d\\d%2\\d\\d %3$")
                                  .arg(date, time, QRegularExpression::escape(message)));
}

} // namespace

TEST(ExceptionLog, BlockLayoutUsesTheGivenSeparators)
{
    const QDateTime when(QDate(2004, 3, 24), QTime(14, 5, 9));
    EXPECT_EQ(
        FormatExceptionLogBlock(when, QStringLiteral("boom"), {"inner", "outer"}, {QLatin1Char('.'), QLatin1Char(':')}),
        QStringLiteral("03.24.2004 14:05:09 boom\r\ninner\r\nouter\r\n\r\n"));
    EXPECT_EQ(FormatExceptionLogBlock(when, QStringLiteral("x"), {}, TDateTimeSeparators()),
              QStringLiteral("03/24/2004 14:05:09 x\r\n\r\n"));
}

TEST(ExceptionLog, TwoCallsAppendTwoBlocksInOrder)
{
    const QString log = test::TempFolder() + QStringLiteral("/QVReportBuilderErrorLog.log");
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("X\r\n");
    }
    WriteExceptionLog(log, std::runtime_error("first"));
    WriteExceptionLog(log, std::runtime_error("second \xC3\xA9"));
    const QStringList lines = QString::fromUtf8(ReadAll(log)).split(QStringLiteral("\r\n"));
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
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(HeaderPattern(QStringLiteral("deep failure")).match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("FailDeepInsideTheLogTest"))) << lines[1].toStdString();
    EXPECT_FALSE(lines.mid(1).filter(QStringLiteral("qv::Exception::Exception")).size() > 0);
    EXPECT_EQ(lines[lines.size() - 2], QString());
}

TEST(ExceptionLog, AnUnwritableLogIsSkippedQuietly)
{
    const QString folder = test::TempFolder() + QStringLiteral("/QVReportBuilderErrorLog.log");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_NO_THROW(WriteExceptionLog(folder, std::runtime_error("lost")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ExceptionLog, TheDefaultHandlerLogsWhatReachesTheEventLoop)
{
    QFile::remove(ExceptionLogFileName());
    QEventLoop loop;
    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("thrown in a timer")); });
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    const QStringList lines = QString::fromUtf8(ReadAll(ExceptionLogFileName())).split(QStringLiteral("\r\n"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(HeaderPattern(QStringLiteral("thrown in a timer")).match(lines[0]).hasMatch())
        << lines[0].toStdString();
}
