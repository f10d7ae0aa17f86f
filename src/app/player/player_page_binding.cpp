#include "app/player/player_page_binding.h"

#include "app/online/swarm_play.h"
#include "app/opening/local_open.h"
#include "app/player/player_keys.h"
#include "app/player/player_tracks.h"

PlayerBinding bindPlayer(MainWindow &window, SearchPage *searchPage, PlayerOptions options,
                         OnlinePlay::FetchFactory fetchFactory)
{
    PlayerBinding binding;
    binding.playerPage = new PlayerPage(window, std::move(options));
    binding.onlinePlay =
        new OnlinePlay(window, *binding.playerPage, searchPage, std::move(fetchFactory));
    binding.swarmPlay =
        new SwarmPlay(window, *binding.playerPage, *binding.onlinePlay, searchPage);
    binding.tracks = new PlayerTracks(window, *binding.playerPage);
    binding.localOpen =
        new LocalOpen(window, *binding.playerPage, *binding.onlinePlay, *binding.tracks);
    binding.keys = new PlayerKeys(window, *binding.playerPage);
    return binding;
}
