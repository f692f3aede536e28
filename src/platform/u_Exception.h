#pragma once
// The base of every failure this program raises: a message and the call stack
// captured where it was thrown, for the error log.

#include <QString>
#include <QStringList>
#include <exception>
#include <vector>

namespace qv {

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message = QString());
    ~Exception() override;

    // The message shown to the user; derived classes may compose it on demand.
    virtual QString Message() const { return m_message; }
    void SetMessage(const QString &message) { m_message = message; }

    const char *what() const noexcept override;

    // Demangled frames, innermost first, without the frames of the capture.
    QStringList StackTrace() const;

protected:
    // For exceptions used as control flow, which must not pay for a capture.
    struct NoStackTag
    {
    };
    Exception(const QString &message, NoStackTag);

private:
    QString m_message;
    std::vector<void *> m_frames;
    mutable QByteArray m_what;
};

// The message of any exception: ours by Message(), others by what() read as
// UTF-8.
QString ExceptionMessage(const std::exception &error);

// Demangled frames of the current call stack, innermost first, without the
// given number of leading frames.
QStringList CurrentStackTrace(int skipFrames = 0);

} // namespace qv
