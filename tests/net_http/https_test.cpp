// HTTPS for real, against the world's TLS listeners (their certificates are made when the
// world starts): what comes back is what HTTP gives; a certificate that is expired, for
// another host or from an authority nobody trusts fails with a reason naming that; the
// redirect rules across schemes, and the redirect limit counted by the server.

#include "fetch_limits_guard.h"
#include "net/http_fetch.h"
#include "support/temp_folder.h"
#include "world/world_launcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace net = btseeker::net;
using btseeker::world::WorldProcess;

class HttpsFetch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<btseeker::testing::TempFolder>();
        s_world = std::make_unique<std::optional<WorldProcess>>(
            WorldProcess::start({"--tls", s_folder->path().string()}));
        ASSERT_TRUE(*s_world);
        std::ifstream ports(s_folder->str("ports"));
        std::string kind;
        for (int port = 0; ports >> kind >> port;)
            s_ports[kind] = port;
        ASSERT_EQ(s_ports.size(), 4u);
    }
    static void TearDownTestSuite()
    {
        s_world.reset();
        s_folder.reset();
    }

    static std::string https(const std::string &kind, const std::string &path)
    {
        return "https://127.0.0.1:" + std::to_string(s_ports[kind]) + path;
    }
    static std::string http(const std::string &path) { return (*s_world)->baseUrl() + path; }
    static std::string caFile() { return s_folder->str("ca.pem"); }
    static long redirectsServed()
    {
        return std::stol((*s_world)->get("/_world/redirects").value_or("-1"));
    }

    struct Fetched {
        std::string body;
        std::string headers;
        net::FetchReport report;
    };
    static Fetched fetch(const std::string &url, net::FetchOptions options = {})
    {
        Fetched fetched;
        options.responseHeaders = &fetched.headers;
        options.report = &fetched.report;
        fetched.body = net::httpFetch(url, options);
        return fetched;
    }

    static std::unique_ptr<btseeker::testing::TempFolder> s_folder;
    static std::unique_ptr<std::optional<WorldProcess>> s_world;
    static std::map<std::string, int> s_ports;
};

std::unique_ptr<btseeker::testing::TempFolder> HttpsFetch::s_folder;
std::unique_ptr<std::optional<WorldProcess>> HttpsFetch::s_world;
std::map<std::string, int> HttpsFetch::s_ports;

TEST_F(HttpsFetch, GetAndPostGiveWhatHttpGives)
{
    ScopedFetchLimits limits({.caFile = caFile()});
    for (const int method : {net::Get, net::Post}) {
        SCOPED_TRACE(method);
        net::FetchOptions options;
        options.method = method;
        options.postText = "a=1&b=%E4%B8%AD";
        const Fetched plain = fetch(http("/echo"), options);
        const Fetched secure = fetch(https("trusted", "/echo"), options);
        EXPECT_EQ(secure.report.reason, "");
        EXPECT_EQ(secure.report.httpStatus, 200);
        EXPECT_EQ(secure.body, plain.body);
        EXPECT_EQ(secure.body, method == net::Post ? options.postText : "");
        EXPECT_EQ(secure.headers, plain.headers);
        EXPECT_NE(secure.headers.find(method == net::Post ? "X-Echo-Method: POST\r\n"
                                                          : "X-Echo-Method: GET\r\n"),
                  std::string::npos)
            << secure.headers;
    }
}

TEST_F(HttpsFetch, CertificatesThatFailSayWhy)
{
    const std::string notTrusted = "TLS error: the certificate's authority is not trusted";
    const struct {
        const char *kind;
        bool withCaFile;  // else the system's authorities, which know nothing of the world's
        std::string reason;
    } cases[] = {
        {"trusted", true, ""},
        {"trusted", false, notTrusted},
        {"untrusted", true, notTrusted},
        {"expired", true, "TLS error: the certificate has expired"},
        {"otherhost", true, "TLS error: the certificate is for another host"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.withCaFile ? " with the CA file" : ""));
        ScopedFetchLimits limits({.caFile = c.withCaFile ? caFile() : ""});
        const Fetched fetched = fetch(https(c.kind, "/redirect/chain/0"));
        EXPECT_EQ(fetched.report.reason, c.reason);
        EXPECT_EQ(fetched.body, c.reason.empty() ? "end of the chain" : "");
    }
    ScopedFetchLimits missing({.caFile = s_folder->str("no such file.pem")});
    EXPECT_EQ(fetch(https("trusted", "/redirect/chain/0")).report.reason,
              "TLS error: the CA file cannot be read");
}

TEST_F(HttpsFetch, RedirectsNeverLeaveHttpsForHttp)
{
    ScopedFetchLimits limits({.caFile = caFile()});
    // Each target is one more redirect away from its end, so the count shows whether
    // the client asked for it.
    long before = redirectsServed();
    const Fetched down = fetch(https("trusted", "/redirect/to?url=" + http("/redirect/chain/1")));
    EXPECT_EQ(down.report.reason, "redirect refused");
    EXPECT_EQ(down.body, "");
    EXPECT_EQ(redirectsServed(), before + 1);

    before = redirectsServed();
    const Fetched up = fetch(http("/redirect/to?url=" + https("trusted", "/redirect/chain/1")));
    EXPECT_EQ(up.report.reason, "");
    EXPECT_EQ(up.body, "end of the chain");
    EXPECT_EQ(redirectsServed(), before + 2);
}

TEST_F(HttpsFetch, TwentyRedirectsAreFollowedAndATwentyFirstIsRefused)
{
    ScopedFetchLimits limits({.caFile = caFile()});
    for (const std::string &base : {http(""), https("trusted", "")}) {
        SCOPED_TRACE(base);
        long before = redirectsServed();
        const Fetched under = fetch(base + "/redirect/chain/20");
        EXPECT_EQ(under.report.reason, "");
        EXPECT_EQ(under.body, "end of the chain");
        EXPECT_EQ(redirectsServed(), before + 20);

        before = redirectsServed();
        const Fetched over = fetch(base + "/redirect/chain/21");
        EXPECT_EQ(over.report.reason, "redirect refused");
        EXPECT_EQ(over.body, "");
        EXPECT_EQ(redirectsServed(), before + 21);  // and not one request more
    }
}

}  // namespace
