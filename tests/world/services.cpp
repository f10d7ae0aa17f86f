#include "services.h"

namespace btseeker::world {

void registerAllServices(httplib::Server& server, World& world)
{
    registerMaker(server, world);
    registerSourceASite(server, world);
    registerSourceBSite(server, world);
    registerSourceCSite(server, world);
    registerSourceDSite(server, world);
    registerCatalogue(server, world);
    registerFaults(server, world);
    registerVodLists(server, world);
    registerAddressService(server, world);
    registerStream(server, world);
    registerTvPages(server, world);
    registerFetchRules(server, world);
    registerStallingStream(server, world);
}

}  // namespace btseeker::world
