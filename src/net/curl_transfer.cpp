#include "net/curl_transfer.h"

#include "net/curl_cookie_store.h"
#include "net/curl_handles.h"
#include "net/text.h"

#include <openssl/x509.h>  // the verdicts of libcurl's TLS library on a certificate

#include <chrono>
#include <initializer_list>

namespace btseeker::net::detail {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 20;
constexpr int kPollMilliseconds = 50;                     // how often the cancel flag is seen
constexpr auto kDeadlineGrace = std::chrono::seconds(1);  // libcurl ends it first

bool startsWithNoCase(std::string_view whole, std::string_view prefix)
{
    return text::toLower(whole.substr(0, prefix.size())) == text::toLower(prefix);
}

// Body and header block of the response being received; a redirect starts anew.
class ResponseSink {
public:
    ResponseSink(long long maxBodyBytes, std::size_t maxHeaderBytes)
        : m_maxBodyBytes(maxBodyBytes), m_maxHeaderBytes(maxHeaderBytes)
    {
    }

    void startHop()
    {
        m_body.clear();
        m_overCap = false;
        startResponse();
    }

    std::string takeBody() { return std::move(m_body); }
    std::string headers() const { return m_headersTooLong ? std::string() : m_headers; }
    const std::string &location() const { return m_location; }
    bool headersEnded() const { return m_headersEnded; }
    bool overCap() const { return m_overCap; }
    std::size_t bodyBytes() const { return m_body.size(); }

    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        return static_cast<ResponseSink *>(self)->addBody(data, size * count);
    }
    static size_t onHeader(char *data, size_t size, size_t count, void *self)
    {
        static_cast<ResponseSink *>(self)->addHeaderLine(std::string_view(data, size * count));
        return size * count;
    }

private:
    void startResponse()
    {
        m_headers.clear();
        m_location.clear();
        m_headersEnded = false;
        m_headersTooLong = false;
    }

    // Past the cap the first maxBodyBytes bytes stay and the transfer ends.
    size_t addBody(const char *data, size_t length)
    {
        const auto room = static_cast<std::size_t>(m_maxBodyBytes) - m_body.size();
        if (length > room) {
            m_body.append(data, room);
            m_overCap = true;
            return 0;  // ends the transfer with a write error
        }
        m_body.append(data, length);
        return length;
    }

    void addHeaderLine(std::string_view line)
    {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with("HTTP/")) {
            startResponse();  // an interim (1xx) response or the next hop
        } else if (m_headersEnded) {
            return;  // trailers
        }
        if (isHeaderLine(line, "Location")) {
            std::string_view value = line.substr(9);
            const auto first = value.find_first_not_of(" \t");
            value = first == std::string_view::npos ? std::string_view() : value.substr(first);
            m_location = std::string(value.substr(0, value.find_last_not_of(" \t") + 1));
        }
        if (m_headersTooLong) {
            m_headersEnded = line.empty();
            return;
        }
        if (m_headers.size() + line.size() + 2 > m_maxHeaderBytes) {
            m_headersTooLong = true;
            m_headers.clear();
            m_headersEnded = line.empty();
            return;
        }
        m_headers.append(line).append("\r\n");
        m_headersEnded = line.empty();
    }

    std::string m_body;
    std::string m_headers;
    std::string m_location;
    long long m_maxBodyBytes;
    std::size_t m_maxHeaderBytes;
    bool m_headersEnded = false;
    bool m_headersTooLong = false;
    bool m_overCap = false;
};

// libcurl adds its own Accept and Content-Type lines when the block lacks them
// and an Expect line for large bodies; an empty "Name:" entry suppresses each.
SlistHandle headerList(const std::vector<std::string> &lines, bool dropCredentials)
{
    SlistHandle list;
    for (const std::string &line : lines) {
        if (dropCredentials
            && (isHeaderLine(line, "Cookie") || isHeaderLine(line, "Authorization"))) {
            continue;
        }
        if (!appendLine(list, line)) {
            return {};
        }
    }
    for (const char *suppressed : {"Accept:", "Content-Type:", "Expect:"}) {
        if (!appendLine(list, suppressed)) {
            return {};
        }
    }
    return list;
}

std::string urlPart(CURLU *url, CURLUPart part, unsigned flags = 0)
{
    char *value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK) {
        return {};
    }
    std::string result(value);
    curl_free(value);
    return result;
}

// "scheme://host:port" of an absolute URL, empty when it does not parse.
std::string originOf(const std::string &address)
{
    UrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    return text::toLower(urlPart(url.get(), CURLUPART_SCHEME) + "://"
                         + urlPart(url.get(), CURLUPART_HOST) + ":"
                         + urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT));
}

// A HEAD goes out without a body: libcurl cannot send one and still read the
// response as bodiless.
void applyMethod(CURL *easy, int method, const std::string &body)
{
    if (method == Post) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    } else if (method == Head) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
}

void setCommonOptions(CURL *easy, const TransferRequest &request, ResponseSink &sink)
{
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
    // An empty proxy text also keeps libcurl from taking one from the environment.
    curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.limits.connectTimeoutSeconds * 1000));
    if (!request.limits.caFile.empty()) {
        // Instead of the system's authorities, not besides them.
        curl_easy_setopt(easy, CURLOPT_CAINFO, request.limits.caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ResponseSink::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ResponseSink::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &sink);
    if (request.useCookieStore) {
        if (CURLSH *store = processCookieStore()) {
            curl_easy_setopt(easy, CURLOPT_SHARE, store);
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookie engine on, no file
        }
    }
}

CURLcode finishedResult(CURLM *multi)
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            return message->data.result;
        }
    }
    return CURLE_GOT_NOTHING;
}

// Drives one request to its end; wakes at least every kPollMilliseconds to see
// the cancel flag, and gives up on its own shortly after the deadline.
CURLcode runRequest(CURLM *multi, CURL *easy, Clock::time_point deadline,
                    const std::atomic<bool> *cancel)
{
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_OK;
    for (;;) {
        if (cancel && cancel->load()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (Clock::now() > deadline + kDeadlineGrace) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            result = finishedResult(multi);
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

long long curlInfoSeconds(CURL *easy, CURLINFO info)
{
    curl_off_t value = 0;
    return curl_easy_getinfo(easy, info, &value) == CURLE_OK ? value : 0;
}

// Why the server's certificate was refused, from OpenSSL's verdict on its chain.
// libcurl checks the host name itself once the chain has passed, and then leaves the
// verdict at OK or at the "not checked" it starts from (1).
std::string certificateReason(long verifyResult)
{
    switch (verifyResult) {
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return "TLS error: the certificate is for another host";
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "TLS error: the certificate has expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "TLS error: the certificate is not valid yet";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return "TLS error: the certificate's authority is not trusted";
    default:
        return "TLS error: the certificate was refused (" + std::to_string(verifyResult) + ")";
    }
}

// Plain words for a failed exchange (time-outs and the body cap are told apart
// by the caller, which knows the limits).
std::string failureReason(CURLcode code, long verifyResult, bool bodyStarted,
                          std::size_t bodyBytes)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
        return certificateReason(verifyResult);
    case CURLE_SSL_CACERT_BADFILE:
        return "TLS error: the CA file cannot be read";
    case CURLE_COULDNT_CONNECT:
        return "refused";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "host not found";
    case CURLE_ABORTED_BY_CALLBACK:
        return "cancelled";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return "TLS error";
    case CURLE_TOO_MANY_REDIRECTS:
        return "redirect refused";
    default:
        break;
    }
    if (bodyStarted) {
        return "cut short after " + std::to_string(bodyBytes) + " bytes";
    }
    if (code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR) {
        return "closed without an answer";
    }
    return curl_easy_strerror(code);
}

struct Redirect {
    std::string url;  // empty: the response is final
    long status = 0;
    bool allowed = true;
};

bool isRedirectStatus(long s) { return (s >= 301 && s <= 303) || s == 307 || s == 308; }

// Where a 301, 302, 303, 307 or 308 response sends the client: its Location made
// into a valid address (as a browser does) and resolved against the current one.
// A secure request is never redirected to plain HTTP.
Redirect redirectOf(CURL *easy, const std::string &current, const std::string &location,
                    bool secure)
{
    Redirect redirect;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &redirect.status);
    if (!isRedirectStatus(redirect.status) || location.empty()) {
        return redirect;
    }
    UrlHandle url(curl_url());
    const std::string encoded = encodeUrlBytes(location);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, current.c_str(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_URL, encoded.c_str(), 0) != CURLUE_OK) {
        redirect.url = location;
        redirect.allowed = false;
        return redirect;
    }
    redirect.url = urlPart(url.get(), CURLUPART_URL);
    redirect.allowed = startsWithNoCase(redirect.url, "https://")
                       || (!secure && startsWithNoCase(redirect.url, "http://"));
    return redirect;
}

}  // namespace

std::string encodeUrlBytes(std::string_view url)
{
    static const std::string_view allowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
        "-._~:/?#[]@!$&'()*+,;=%";
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (const char c : url) {
        if (allowed.find(c) != std::string_view::npos) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

bool isHeaderLine(std::string_view line, std::string_view name)
{
    return startsWithNoCase(line, name) && line.size() > name.size() && line[name.size()] == ':';
}

std::string checkedOrigin(bool secure, const std::string &host, int port, const std::string &target)
{
    if (port < 0 || port > 65535) {
        return {};
    }
    std::string origin = std::string(secure ? "https://" : "http://") + host;
    if (port != 0 && port != (secure ? 443 : 80)) {
        origin += ":" + std::to_string(port);
    }
    UrlHandle url(curlReady() ? curl_url() : nullptr);
    const std::string address = origin + target;
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    return urlPart(url.get(), CURLUPART_HOST) == host ? origin : std::string();
}

TransferResult performTransfer(const TransferRequest &request)
{
    TransferResult result;
    EasyHandle easy = makeEasyHandle();
    MultiHandle multi = makeMultiHandle();
    SlistHandle headers = headerList(request.headerLines, false);
    if (!easy || !multi || !headers) {
        result.reason = "out of memory";
        return result;
    }
    ResponseSink sink(request.limits.maxBodyBytes, request.maxHeaderBytes);
    setCommonOptions(easy.get(), request, sink);
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());

    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(request.limits.requestTimeoutSeconds);
    const bool secure = startsWithNoCase(request.url, "https://");
    std::string url = request.url;
    const std::string firstOrigin = originOf(url);
    std::string target = request.target;
    int method = request.method;
    bool credentialsDropped = false;
    const auto timedOut = [&] {
        const bool connected = curlInfoSeconds(easy.get(), CURLINFO_CONNECT_TIME_T) > 0;
        const bool whole =
            connected
            || Clock::now() - start >= std::chrono::seconds(request.limits.requestTimeoutSeconds);
        return "time-out after "
               + std::to_string(whole ? request.limits.requestTimeoutSeconds
                                      : request.limits.connectTimeoutSeconds)
               + " s";
    };

    for (int hop = 0;; ++hop) {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) {
            result.reason = timedOut();
            return result;
        }
        curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_REQUEST_TARGET,
                         target.empty() ? nullptr : target.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
        applyMethod(easy.get(), method, request.body);
        sink.startHop();
        const CURLcode code = runRequest(multi.get(), easy.get(), deadline, request.cancel);
        result.headers = sink.headers();
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
        if (code != CURLE_OK) {
            // Part of a final body is still a body: keep what arrived.
            const bool bodyStarted =
                sink.headersEnded()
                && (!request.followRedirects || !isRedirectStatus(result.status));
            if (code != CURLE_ABORTED_BY_CALLBACK && bodyStarted) {
                result.body = sink.takeBody();
            }
            if (sink.overCap()) {
                result.reason = "over the body cap";
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                result.reason = timedOut();
            } else {
                long verifyResult = X509_V_OK;
                curl_easy_getinfo(easy.get(), CURLINFO_SSL_VERIFYRESULT, &verifyResult);
                result.reason =
                    failureReason(code, verifyResult, bodyStarted, result.body.size());
            }
            return result;
        }
        if (!sink.headersEnded()) {
            result.reason = "cut short in the response head";
            return result;  // libcurl takes a head that stops mid-line for a whole answer
        }
        if (!request.followRedirects) {
            break;
        }
        Redirect redirect = redirectOf(easy.get(), url, sink.location(), secure);
        if (redirect.url.empty()) {
            break;
        }
        if (!redirect.allowed || hop == kMaxRedirects) {
            result.reason = "redirect refused";
            return result;
        }
        if (method == Post && redirect.status != 307 && redirect.status != 308) {
            method = Get;  // as browsers do
        }
        // Like libcurl's own redirects: credentials go to the first origin only.
        if (!credentialsDropped && originOf(redirect.url) != firstOrigin) {
            headers = headerList(request.headerLines, true);
            if (!headers) {
                result.reason = "out of memory";
                return result;
            }
            curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
            credentialsDropped = true;
        }
        url = std::move(redirect.url);
        target.clear();  // later hops use the path of their URL
    }
    result.complete = true;
    result.body = sink.takeBody();
    return result;
}

}  // namespace btseeker::net::detail
