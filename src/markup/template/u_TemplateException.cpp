/*
 * Joins a failure's title, message lines and template name into one text, and fills translated
 * message formats.
 */
#include "u_TemplateException.h"

#include "u_Localization.h"
#include "u_Text.h"

namespace qv {

TTemplateException::TTemplateException(const QString &title, const QString &message)
    : m_title(title), m_messages{message}
{
}

TTemplateException::TTemplateException(const QString &title, const QString &message, NoStackTag tag)
    : Exception(QString(), tag), m_title(title), m_messages{message}
{
}

QString TTemplateException::GetFullMessage() const
{
    const QString paragraph = QStringLiteral("\r\n\r\n");
    QString text = m_title + paragraph;
    // An empty message still adds its paragraph break, so the full text of a loop exit is two
    // breaks.
    for (const QString &line : m_messages)
        text += line + paragraph;
    // The translation is trimmed, so the blank after the label is added here.
    if (!m_templateName.isEmpty())
        text += TranslateText(QStringLiteral("Template:")) + QLatin1Char(' ') + m_templateName + paragraph;
    return text;
}

QString MarkupMessage(const char *format, const QStringList &values)
{
    // The lookup gets the fixed format; a text already filled with values would differ from call
    // to call.
    return FormatText(TranslateText(QString::fromLatin1(format)), values);
}

} // namespace qv
