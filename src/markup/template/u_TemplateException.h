#pragma once
// The failures of the markup reader and the template language: a title, the
// message lines and the name of the template being processed.

#include "u_Exception.h"

#include <QString>
#include <QStringList>

namespace qv {

class TTemplateException : public Exception
{
public:
    TTemplateException(const QString &title, const QString &message);

    void AddMessage(const QString &line) { m_messages.append(line); }
    void SetTemplateName(const QString &name) { m_templateName = name; }

    const QString &GetTitle() const { return m_title; }
    const QStringList &GetMessages() const { return m_messages; }
    const QString &GetTemplateName() const { return m_templateName; }
    // The title, then each message line, each followed by CR LF CR LF; with a
    // template name, the translated "Template: " and the name, then CR LF CR LF.
    QString GetFullMessage() const;

    // What the error log and what() show: the full message as it is now.
    QString Message() const override { return GetFullMessage(); }

protected:
    // For the loop exits, which are raised on every pass.
    TTemplateException(const QString &title, const QString &message, NoStackTag);

private:
    QString m_title;
    QStringList m_messages;
    QString m_templateName;
};

// A variable that cannot be set or read.
class TSymbolTableException : public TTemplateException
{
public:
    using TTemplateException::TTemplateException;
};

// A function called with the wrong arguments, or failing itself.
class TFunctionCallException : public TTemplateException
{
public:
    using TTemplateException::TTemplateException;
};

// An expression that cannot be read or computed.
class TExpressionException : public TTemplateException
{
public:
    using TTemplateException::TTemplateException;
};

// The tag editor could not be opened for a tag.
class TTagEditorException : public TTemplateException
{
public:
    using TTemplateException::TTemplateException;
};

// BREAK and CONTINUE leave the running elements of a loop through these; they
// carry an empty title and message and no stack trace.
class TLoopBreakException : public TTemplateException
{
public:
    TLoopBreakException() : TTemplateException(QString(), QString(), NoStackTag{}) {}
};

class TLoopContinueException : public TTemplateException
{
public:
    TLoopContinueException() : TTemplateException(QString(), QString(), NoStackTag{}) {}
};

// A message text of this library: translated, then filled with the values.
QString MarkupMessage(const char *format, const QStringList &values = {});

} // namespace qv
