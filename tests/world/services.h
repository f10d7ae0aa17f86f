// One function per service of the world; each registers its addresses on the server.
// A new service (video-on-demand lists, address service, stream, web pages) adds its own
// file with a registerXxx function and one line in registerAllServices.
#pragma once

namespace httplib {
class Server;
}

namespace btseeker::world {

class World;

void registerMaker(httplib::Server& server, World& world);
void registerSourceASite(httplib::Server& server, World& world);
void registerSourceBSite(httplib::Server& server, World& world);
void registerSourceCSite(httplib::Server& server, World& world);
void registerSourceDSite(httplib::Server& server, World& world);
void registerCatalogue(httplib::Server& server, World& world);
void registerFaults(httplib::Server& server, World& world);
void registerVodLists(httplib::Server& server, World& world);
void registerAddressService(httplib::Server& server, World& world);
void registerStream(httplib::Server& server, World& world);
void registerTvPages(httplib::Server& server, World& world);
void registerFetchRules(httplib::Server& server, World& world);
void registerStallingStream(httplib::Server& server, World& world);

void registerAllServices(httplib::Server& server, World& world);

}  // namespace btseeker::world
