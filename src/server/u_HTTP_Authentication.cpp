#include "u_HTTP_Authentication.h"

#include "u_PVX_Constants.h"

#include <QLibrary>

#include <curl/curl.h>

#include <atomic>
#include <memory>

namespace qv {

namespace {

// libcurl is opened at the first post, not at start-up: with the two dozen
// libraries it brings (TLS, Kerberos, LDAP, SSH) it would add about a tenth
// to the designer's start, for a server that many sessions never reach.
struct TCurl
{
    QString Problem; // why it could not be opened; empty when it was
    CURL *(*EasyInit)() = nullptr;
    CURLcode (*EasySetopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*EasyPerform)(CURL *) = nullptr;
    CURLcode (*EasyGetinfo)(CURL *, CURLINFO, ...) = nullptr;
    void (*EasyCleanup)(CURL *) = nullptr;
    const char *(*EasyStrerror)(CURLcode) = nullptr;
    curl_slist *(*SlistAppend)(curl_slist *, const char *) = nullptr;
    void (*SlistFreeAll)(curl_slist *) = nullptr;
    CURLcode (*GlobalInit)(long) = nullptr;
    void (*GlobalCleanup)() = nullptr;
};

// Set once a post has opened the library.
std::atomic<bool> &CurlWasOpened()
{
    static std::atomic<bool> opened = false;
    return opened;
}

TCurl OpenCurl()
{
    TCurl curl;
    QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load()) {
        curl.Problem = QStringLiteral("The HTTP library (libcurl 4) could not be loaded: ") + library.errorString();
        return curl;
    }
    bool complete = true;
    const auto resolve = [&library, &complete](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        complete = complete && function;
    };
    resolve(curl.EasyInit, "curl_easy_init");
    resolve(curl.EasySetopt, "curl_easy_setopt");
    resolve(curl.EasyPerform, "curl_easy_perform");
    resolve(curl.EasyGetinfo, "curl_easy_getinfo");
    resolve(curl.EasyCleanup, "curl_easy_cleanup");
    resolve(curl.EasyStrerror, "curl_easy_strerror");
    resolve(curl.SlistAppend, "curl_slist_append");
    resolve(curl.SlistFreeAll, "curl_slist_free_all");
    resolve(curl.GlobalInit, "curl_global_init");
    resolve(curl.GlobalCleanup, "curl_global_cleanup");
    if (!complete)
        return {QStringLiteral("The HTTP library (libcurl 4) lacks functions this program calls.")};
    curl.GlobalInit(CURL_GLOBAL_DEFAULT);
    CurlWasOpened() = true;
    return curl;
}

// The library, opened by the first caller of any thread; its functions are
// null and Problem says why when it could not be opened.
const TCurl &Curl()
{
    static const TCurl curl = OpenCurl();
    return curl;
}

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
    void operator()(CURL *handle) const { Curl().EasyCleanup(handle); }
    void operator()(curl_slist *list) const { Curl().SlistFreeAll(list); }
};

} // namespace

TPostResult TPVXHTTP::Post(const QByteArray &url, const QByteArray &body) const
{
    TPostResult result;
    const TCurl &library = Curl();
    if (!library.Problem.isEmpty()) {
        result.Failure = TPostFailure::Other;
        result.Detail = library.Problem;
        return result;
    }
    const std::unique_ptr<CURL, TCurlFree> handle(library.EasyInit());
    if (!handle) {
        result.Failure = TPostFailure::Other;
        result.Detail = QString::fromLatin1(library.EasyStrerror(CURLE_FAILED_INIT));
        return result;
    }
    std::unique_ptr<curl_slist, TCurlFree> headers(
        library.SlistAppend(nullptr, "Content-Type: application/octet-stream"));
    headers.reset(library.SlistAppend(headers.release(), "Expect:"));
    char error[CURL_ERROR_SIZE] = {};

    CURL *curl = handle.get();
    // The option's value goes to libcurl's variadic call as the type the
    // option wants: long, curl_off_t, a pointer or a callback.
    const auto setopt = [&library, curl](CURLoption option, auto value) { library.EasySetopt(curl, option, value); };
    setopt(CURLOPT_URL, url.constData());
    setopt(CURLOPT_PROTOCOLS_STR, "http,https");
    setopt(CURLOPT_NOSIGNAL, 1L);
    setopt(CURLOPT_POST, 1L);
    setopt(CURLOPT_POSTFIELDS, body.constData());
    setopt(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    setopt(CURLOPT_HTTPHEADER, headers.get());
    setopt(CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    // A proxy from the environment never gets its credentials in the clear.
    setopt(CURLOPT_PROXYAUTH, CURLAUTH_ANY & ~CURLAUTH_BASIC);
    setopt(CURLOPT_USERNAME, PvxHttpUserName);
    setopt(CURLOPT_PASSWORD, PvxHttpPassword);
    setopt(CURLOPT_FOLLOWLOCATION, 0L);
    setopt(CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    setopt(CURLOPT_TIMEOUT, m_timeoutSeconds);
    setopt(CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(CURLOPT_SSL_VERIFYHOST, 2L);
    setopt(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxReplyBytes));
    setopt(CURLOPT_ERRORBUFFER, error);
    setopt(CURLOPT_WRITEFUNCTION, WriteBody);
    setopt(CURLOPT_WRITEDATA, &result);
    setopt(CURLOPT_HEADERFUNCTION, WriteHeader);
    setopt(CURLOPT_HEADERDATA, &result);

    const CURLcode code = library.EasyPerform(curl);
    library.EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &result.StatusCode);
    const char *redirect = nullptr;
    if (library.EasyGetinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        result.RedirectUrl = QString::fromUtf8(redirect);
    result.Failure = FailureOf(code);
    // A time-out after the connection was made is a server that is slow to
    // answer, not one that cannot be reached.
    curl_off_t connected = 0;
    if (code == CURLE_OPERATION_TIMEDOUT &&
        library.EasyGetinfo(curl, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK && connected > 0)
        result.Failure = TPostFailure::TimedOut;
    if (result.Failure == TPostFailure::TooLarge)
        result.Response.clear();
    if (result.Failure == TPostFailure::Other || result.Failure == TPostFailure::TimedOut)
        result.Detail = QString::fromUtf8(error[0] ? error : library.EasyStrerror(code));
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

void FinaliseHTTP()
{
    // Opened by a post only; a session without one has nothing to clean. A
    // post after this sets the library up again by itself.
    if (CurlWasOpened())
        Curl().GlobalCleanup();
}

} // namespace qv
