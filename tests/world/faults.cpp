#include "faults.h"

#include "services.h"
#include "site_pages.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <random>

namespace btseeker::world {
namespace {

void answerEmpty503(httplib::Response& res)
{
    res.status = 503;
    res.body.clear();
    res.set_header("Connection", "close");
}

std::string garbageBytes()
{
    static std::atomic<unsigned> counter{1};
    std::mt19937 random(counter.fetch_add(1));
    std::string bytes(8192, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

}  // namespace

httplib::Server::Handler withFault(World& world, const std::string& target,
                                   httplib::Server::Handler handler)
{
    world.addFaultTarget(target);
    return [&world, target, handler = std::move(handler)](const httplib::Request& req,
                                                          httplib::Response& res) {
        switch (world.fault(target)) {
        case FaultMode::Normal: break;
        case FaultMode::Slow:
            if (!world.pause(world.options().slowDelay)) return answerEmpty503(res);
            break;
        case FaultMode::Silent:
            world.pauseWhile(target, FaultMode::Silent, world.options().silentMaxWait);
            return answerEmpty503(res);
        case FaultMode::Refuse: return answerEmpty503(res);
        case FaultMode::Garbage:
            res.status = 200;
            res.set_content(garbageBytes(), kHtmlUtf8);
            return;
        }
        handler(req, res);
    };
}

// GET /_world/fault?source=TARGET&mode=MODE sets a fault; /_world/state shows all of them.
void registerFaults(httplib::Server& server, World& world)
{
    server.Get("/_world/fault", [&world](const httplib::Request& req, httplib::Response& res) {
        FaultMode mode;
        const std::string target = req.get_param_value("source");
        if (!parseFaultMode(req.get_param_value("mode"), mode) || !world.setFault(target, mode)) {
            res.status = 400;
            res.set_content("unknown source or mode\n", "text/plain");
            return;
        }
        res.set_content("ok\n", "text/plain");
    });
    server.Get("/_world/state", [&world](const httplib::Request&, httplib::Response& res) {
        nlohmann::json state;
        for (const auto& [target, mode] : world.faults())
            state["faults"][target] = faultModeName(mode);
        state["hostCount"] = world.hostCount();
        state["versionText"] = world.versionText();
        res.set_content(state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                        "application/json");
    });
}

}  // namespace btseeker::world
