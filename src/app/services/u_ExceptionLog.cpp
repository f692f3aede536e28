/*
 * Formats exceptions as text blocks and appends them to the error log. InitialiseExceptionLog
 * installs LogToFile as the handler, which passes each exception to WriteExceptionLog; that
 * collects the trace, has the block formatted and appends it. LocaleDateTimeSeparators stands
 * apart from this path.
 */
#include "u_ExceptionLog.h"

#include "u_Application.h"
#include "u_Exception.h"
#include "u_FileSafety.h"
#include "u_Paths.h"

#include <QLocale>

namespace qv {

namespace {

// The first character of a date or time format that is neither a field
// letter, a blank nor quoted text.
QChar FormatSeparator(const QString &format, QChar fallback)
{
    bool quoted = false;
    // Quotes toggle the state, so punctuation inside literal text is passed over; "dd.MM.yyyy"
    // gives ".".
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

void LogToFile(QObject *, const std::exception &error)
{
    WriteExceptionLog(ExceptionLogFileName(), error);
}

} // namespace

TDateTimeSeparators LocaleDateTimeSeparators(const QLocale &locale)
{
    TDateTimeSeparators separators;
    // The member's default goes in as the fallback and so survives a format without a separator.
    separators.Date = FormatSeparator(locale.dateFormat(QLocale::ShortFormat), separators.Date);
    separators.Time = FormatSeparator(locale.timeFormat(QLocale::ShortFormat), separators.Time);
    return separators;
}

QString FormatExceptionLogBlock(const QDateTime &when, const QString &message, const QStringList &trace)
{
    // A plain local time prints in ISO form without its offset, hence the conversion to a fixed
    // offset first.
    QString block = when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate) + QLatin1Char(' ') + message +
                    QStringLiteral("\r\n");
    for (const QString &line : trace)
        block += line + QStringLiteral("\r\n");
    return block + QStringLiteral("\r\n");
}

QString ExceptionLogFileName()
{
    return StateFolder() + QStringLiteral("/QVReportBuilderErrorLog.log");
}

bool WriteExceptionLog(const QString &fileName, const std::exception &error)
{
    try {
        const auto *own = dynamic_cast<const Exception *>(&error);
        const QStringList trace = own ? own->StackTrace() : QStringList();
        const QString block = FormatExceptionLogBlock(QDateTime::currentDateTime(), ExceptionMessage(error), trace);
        // AppendFileContents answers with an error text, so empty means written.
        return AppendFileContents(fileName, block.toUtf8()).isEmpty();
    } catch (...) {
        // The log is a help, never a new failure.
        return false;
    }
}

void InitialiseExceptionLog()
{
    SetExceptionHandler(LogToFile);
}

void FinaliseExceptionLog()
{
    // Clears the handler whichever one is installed by then, not just LogToFile.
    SetExceptionHandler({});
}

} // namespace qv
