#include "app/player_page_binding.h"

#include "app/local_open.h"

PlayerBinding bindPlayer(MainWindow &window, SearchPage *searchPage, PlayerOptions options,
                         OnlinePlay::FetchFactory fetchFactory)
{
    PlayerBinding binding;
    binding.playerPage = new PlayerPage(window, std::move(options));
    binding.onlinePlay =
        new OnlinePlay(window, *binding.playerPage, searchPage, std::move(fetchFactory));
    binding.localOpen = new LocalOpen(window, *binding.playerPage, *binding.onlinePlay);
    return binding;
}
