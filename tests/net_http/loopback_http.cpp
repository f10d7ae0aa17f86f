#include "loopback_http.h"

namespace {

constexpr long long kEndlessLimit = 1LL << 30;  // an "endless" body still ends somewhere

std::string kibibyteBody()
{
    std::string body(1024, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>('a' + i % 26);
    }
    return body;
}

}  // namespace

LoopbackHttp::LoopbackHttp()
{
    addRoutes();
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port > 0) {
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

LoopbackHttp::~LoopbackHttp()
{
    m_server.stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void LoopbackHttp::addRoutes()
{
    using httplib::Request;
    using httplib::Response;
    m_server.Get("/text", [](const Request &, Response &res) {
        res.set_content("hello", "text/plain");
    });
    m_server.Get("/kib", [](const Request &, Response &res) {
        res.set_content(kibibyteBody(), "application/octet-stream");
    });
    m_server.Post("/echo", [](const Request &req, Response &res) {
        res.set_content(req.method + " " + req.body, "text/plain");
    });
    m_server.Get("/sized", [](const Request &req, Response &res) {
        res.set_content(std::string(std::stoul(req.get_param_value("n")), 's'), "text/plain");
    });
    m_server.Get("/endless", [](const Request &, Response &res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink &sink) {
            static const std::string chunk(16384, 'e');
            return static_cast<long long>(offset) < kEndlessLimit &&
                   sink.write(chunk.data(), chunk.size());
        });
    });
    // /redirect?to=ADDRESS answers 302 with that Location.
    const auto redirect = [](const Request &req, Response &res) {
        res.set_redirect(req.get_param_value("to"));
        res.set_content("moved", "text/plain");
    };
    m_server.Get("/redirect", redirect);
    m_server.Post("/redirect", redirect);
    // Each c parameter becomes one Set-Cookie line, its name in lower case.
    m_server.Get(R"(/(cookies|store)/set)", [](const Request &req, Response &res) {
        for (std::size_t i = 0; i < req.get_param_value_count("c"); ++i) {
            res.set_header("set-cookie", req.get_param_value("c", i));
        }
        res.set_content("set", "text/plain");
    });
    m_server.Get(R"(/(cookies|store)/echo)", [](const Request &req, Response &res) {
        res.set_content(req.has_header("Cookie") ? req.get_header_value("Cookie") : "none",
                        "text/plain");
    });
}
