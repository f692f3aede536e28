/*
 * Carries a reading error and logs it when its last copy is destroyed. Copies share m_logOnce, and
 * a moved-from object has lost it, so a count of one marks the last holder.
 */
#include "u_TagParseException.h"

#include "u_FileSafety.h"
#include "u_Paths.h"

namespace qv {

TTagParseException::TTagParseException(const QString &title, const QString &message, int line)
    : TTemplateException(title, message), m_line(line)
{
}

TTagParseException::~TTagParseException()
{
    if (m_logOnce && m_logOnce.use_count() == 1)
        WriteLog();
}

void TTagParseException::WriteLog() const noexcept
{
    // Runs inside a destructor, where an escaping exception would end the program.
    try {
        QString line;
        for (const QString &message : GetMessages())
            line += message + QStringLiteral("\r\n");
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        line += QStringLiteral("\r\n");

        QByteArray bytes(line.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t unit = line[i].unicode();
            // The low byte goes first: U+0041 is stored as 41 00 in hexadecimal.
            bytes[2 * i] = char(unit & 0xFF);
            bytes[2 * i + 1] = char(unit >> 8);
        }
        AppendFileContents(TagParserLogFileName(), bytes);
    } catch (...) {
    }
}

QString TagParserLogFileName()
{
    return StateFolder() + QStringLiteral("/Neatcomb.log");
}

} // namespace qv
