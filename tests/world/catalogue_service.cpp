// GET /_world/catalogue[?source=N&keyword=K]: the entries a site's search finds, in that
// site's order, as JSON, so that tests can tell what a search of the world should give.
#include "services.h"
#include "world.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace btseeker::world {
namespace {

nlohmann::json entryJson(const CatalogueEntry& entry, int source)
{
    std::string pageHash = entry.hash;
    if (source == 1) std::transform(pageHash.begin(), pageHash.end(), pageHash.begin(), ::toupper);
    nlohmann::json files = nlohmann::json::array();
    for (const auto& file : entry.files)
        files.push_back({{"name", file.name}, {"size", file.size}});
    return {{"name", entry.name},       {"hash", entry.hash},
            {"pageHash", pageHash},     {"size", entry.size},
            {"created", entry.created}, {"lastSeen", entry.lastSeen},
            {"heat", entry.heat},       {"files", files}};
}

}  // namespace

void registerCatalogue(httplib::Server& server, World& world)
{
    server.Get("/_world/catalogue", [&world](const httplib::Request& req, httplib::Response& res) {
        const auto& catalogue = world.catalogue();
        nlohmann::json out;
        nlohmann::json list = nlohmann::json::array();
        if (req.has_param("source")) {
            const std::string text = req.get_param_value("source");
            const int source = text.size() == 1 ? text[0] - '0' : 0;
            if (source < 1 || source > 4) {
                res.status = 400;
                res.set_content("source must be 1 to 4\n", "text/plain");
                return;
            }
            out["source"] = source;
            out["perPage"] = catalogue.perPage(source);
            for (const auto* entry : catalogue.search(source, req.get_param_value("keyword")))
                list.push_back(entryJson(*entry, source));
        } else {
            for (const auto& entry : catalogue.entries()) list.push_back(entryJson(entry, 0));
        }
        out["entries"] = list;
        res.set_content(out.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                        "application/json; charset=utf-8");
    });
}

}  // namespace btseeker::world
