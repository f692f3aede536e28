#pragma once
// The error log: one block per exception that reached the event loop, with
// the stack captured where it was thrown. Its unit makes writing the log the
// application-wide exception handler until the main window installs its own.

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <exception>

namespace qv {

struct TDateTimeSeparators
{
    QChar Date = QLatin1Char('/');
    QChar Time = QLatin1Char(':');
};

// The date and time separators of a locale's short formats; "/" and ":"
// where a format shows none.
TDateTimeSeparators LocaleDateTimeSeparators(const QLocale &locale);

// One block of the log: the local date and time in ISO 8601 with its offset
// from UTC ("2004-03-24T14:05:09+01:00"), a blank and the message; one line
// per trace entry; an empty line; CR LF line ends.
QString FormatExceptionLogBlock(const QDateTime &when, const QString &message, const QStringList &trace);

// "QVReportBuilderErrorLog.log" in the user's state folder (StateFolder).
QString ExceptionLogFileName();

// Appends the exception's block (UTF-8) to the file, creating it when
// missing, and gives whether it did. The trace is the stack an Exception
// captured; other exceptions have none. Never raises: a log that cannot be
// written is skipped.
bool WriteExceptionLog(const QString &fileName, const std::exception &error);

void InitialiseExceptionLog();
void FinaliseExceptionLog();

} // namespace qv
