#pragma once
// The HTTP client of the remote development service. It holds the settings
// of a post (the answer to the web server's own authentication, content
// type, time-outs, certificate checks); every post makes its own connection
// handle, so posts share nothing and may run on any thread at once.

#include <QByteArray>
#include <QString>

namespace qv {

// How a post failed, in the terms the request loop reports.
enum class TPostFailure {
    None,
    Unreachable, // connect, resolve, connect time-out, send or receive
    TimedOut,    // connected, but the answer did not come in time; Detail holds the client's message
    SSL,         // the TLS layer
    TooLarge,    // the reply is longer than kMaxReplyBytes
    Other,       // any other failure; Detail holds the client's message
};

// Replies longer than this fail the post.
inline constexpr qsizetype kMaxReplyBytes = 64 * 1024 * 1024;

struct TPostResult
{
    TPostFailure Failure = TPostFailure::None;
    QString Detail;
    long StatusCode = 0;
    QString StatusLine;  // of the last response, without its line end
    QString RedirectUrl; // where a redirect of the last response points, or empty
    QByteArray Response;
};

class TPVXHTTP
{
public:
    static constexpr long ConnectTimeoutSeconds = 15;
    static constexpr long TimeoutSeconds = 120;

    // One POST of the body to the URL. Redirects are not followed; a demand
    // for HTTP authentication is answered with the service's fixed user name
    // and dummy password.
    TPostResult Post(const QByteArray &url, const QByteArray &body) const;

    // How long a whole post may take; TimeoutSeconds unless set.
    long Timeout() const { return m_timeoutSeconds; }
    void SetTimeout(long seconds) { m_timeoutSeconds = seconds; }

private:
    long m_timeoutSeconds = TimeoutSeconds;
};

// The shared client, made on first use.
TPVXHTTP &SharedPVXHTTP();
void FreeSharedPVXHTTP();

// The HTTP library's process-wide tear-down; its set-up comes with the
// first post.
void FinaliseHTTP();

} // namespace qv
