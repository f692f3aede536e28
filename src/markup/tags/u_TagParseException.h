#pragma once
// A reading error of the markup reader. Each one raised adds one line to the
// log file "Neatcomb.log" in the user's state folder once it has been dealt
// with.

#include "u_TemplateException.h"

#include <memory>

namespace qv {

class TTagParseException : public TTemplateException
{
public:
    // A line of 0 means none.
    TTagParseException(const QString &title, const QString &message, int line = 0);
    TTagParseException(const TTagParseException &) = default;
    TTagParseException(TTagParseException &&) = default;
    TTagParseException &operator=(const TTagParseException &) = default;
    TTagParseException &operator=(TTagParseException &&) = default;
    // The last of the copies C++ makes while the exception travels writes the
    // log line, so each raised error is logged exactly once.
    ~TTagParseException() override;

    int GetLine() const { return m_line; }

private:
    // Appends the message lines, as one line, to the log in UTF-16LE without
    // byte-order mark. Never throws; a log that cannot be written is skipped.
    void WriteLog() const noexcept;

    int m_line = 0;
    std::shared_ptr<const bool> m_logOnce = std::make_shared<const bool>(true);
};

// The log: "Neatcomb.log" in the user's state folder (StateFolder).
QString TagParserLogFileName();

} // namespace qv
