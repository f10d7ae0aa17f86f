#pragma once
// Everything the player does, bound to a main window in one step: the engine and the
// player page, online play from the search page's results, and the local openings.
// The objects are children of the window and live as long as it.

#include "app/online/online_play.h"
#include "app/player/player_page.h"

class LocalOpen;
class MainWindow;
class PlayerKeys;
class PlayerTracks;
class SearchPage;
class SwarmPlay;

struct PlayerBinding {
    PlayerPage *playerPage = nullptr;
    OnlinePlay *onlinePlay = nullptr;
    LocalOpen *localOpen = nullptr;
    PlayerKeys *keys = nullptr;
    PlayerTracks *tracks = nullptr;
    SwarmPlay *swarmPlay = nullptr;
};

// Call once, after the window has been created and before it is shown (the engine
// check runs at its first activation). searchPage may be null (no result activation).
PlayerBinding bindPlayer(MainWindow &window, SearchPage *searchPage, PlayerOptions options = {},
                         OnlinePlay::FetchFactory fetchFactory = {});
