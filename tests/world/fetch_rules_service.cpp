// Addresses for the fetch client's rules, served alike over HTTP and HTTPS:
//   /echo                   GET or POST: the request body back, with its content type
//   /redirect/chain/N       302 to /redirect/chain/N-1; /redirect/chain/0 is the end
//   /redirect/to?url=U      302 to U
//   /_world/redirects       how many redirects the world has answered so far
#include "services.h"

#include <httplib.h>

#include <atomic>
#include <string>

namespace btseeker::world {

namespace {

std::atomic<long> g_redirects{0};

void redirectTo(httplib::Response& res, const std::string& location)
{
    ++g_redirects;
    res.status = 302;
    res.set_header("Location", location);
    res.set_content("", "text/plain");
}

}  // namespace

void registerFetchRules(httplib::Server& server, World&)
{
    const auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Echo-Method", req.method);
        const std::string type = req.get_header_value("Content-Type");
        res.set_content(req.body, type.empty() ? "text/plain" : type.c_str());
    };
    server.Get("/echo", echo);
    server.Post("/echo", echo);
    server.Get(R"(/redirect/chain/(\d{1,4}))",
               [](const httplib::Request& req, httplib::Response& res) {
                   const int left = std::stoi(req.matches[1].str());
                   if (left == 0) {
                       res.set_content("end of the chain", "text/plain");
                       return;
                   }
                   redirectTo(res, "/redirect/chain/" + std::to_string(left - 1));
               });
    server.Get("/redirect/to", [](const httplib::Request& req, httplib::Response& res) {
        redirectTo(res, req.get_param_value("url"));
    });
    server.Get("/_world/redirects", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::to_string(g_redirects.load()), "text/plain");
    });
}

}  // namespace btseeker::world
