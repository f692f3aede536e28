#include "u_HTTP_Authentication.h"

#include "u_PVX_Constants.h"

#include <curl/curl.h>

#include <memory>

namespace qv {

namespace {

std::unique_ptr<TPVXHTTP> &SharedClient()
{
    static std::unique_ptr<TPVXHTTP> client;
    return client;
}

TPostFailure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return TPostFailure::None;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return TPostFailure::Unreachable;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return TPostFailure::SSL;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR: // only the body's size makes WriteBody refuse
        return TPostFailure::TooLarge;
    default:
        return TPostFailure::Other;
    }
}

// Taking less than the whole piece makes the client fail the post.
size_t WriteBody(char *data, size_t size, size_t count, void *result)
{
    QByteArray &response = static_cast<TPostResult *>(result)->Response;
    const size_t length = size * count;
    if (length > size_t(kMaxReplyBytes - response.size()))
        return 0;
    response.append(data, qsizetype(length));
    return length;
}

// Keeps the status line of the last response: after a demand for
// authentication that the client met, that of the second.
size_t WriteHeader(char *data, size_t size, size_t count, void *result)
{
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/"))
        static_cast<TPostResult *>(result)->StatusLine = QString::fromLatin1(line);
    return size * count;
}

struct TCurlFree
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

TPostResult TPVXHTTP::Post(const QByteArray &url, const QByteArray &body) const
{
    TPostResult result;
    const std::unique_ptr<CURL, TCurlFree> handle(curl_easy_init());
    if (!handle) {
        result.Failure = TPostFailure::Other;
        result.Detail = QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT));
        return result;
    }
    std::unique_ptr<curl_slist, TCurlFree> headers(
        curl_slist_append(nullptr, "Content-Type: application/octet-stream"));
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    char error[CURL_ERROR_SIZE] = {};

    CURL *curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    // A proxy from the environment never gets its credentials in the clear.
    curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY & ~CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, PvxHttpUserName);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, PvxHttpPassword);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxReplyBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.StatusCode);
    const char *redirect = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        result.RedirectUrl = QString::fromUtf8(redirect);
    result.Failure = FailureOf(code);
    // A time-out after the connection was made is a server that is slow to
    // answer, not one that cannot be reached.
    curl_off_t connected = 0;
    if (code == CURLE_OPERATION_TIMEDOUT && curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK &&
        connected > 0)
        result.Failure = TPostFailure::TimedOut;
    if (result.Failure == TPostFailure::TooLarge)
        result.Response.clear();
    if (result.Failure == TPostFailure::Other || result.Failure == TPostFailure::TimedOut)
        result.Detail = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
    return result;
}

TPVXHTTP &SharedPVXHTTP()
{
    if (!SharedClient())
        SharedClient() = std::make_unique<TPVXHTTP>();
    return *SharedClient();
}

void FreeSharedPVXHTTP()
{
    SharedClient().reset();
}

void InitialiseHTTP()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

void FinaliseHTTP()
{
    curl_global_cleanup();
}

} // namespace qv
