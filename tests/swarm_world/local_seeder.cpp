#include "swarm_world/local_seeder.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/load_torrent.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/session_params.hpp>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace btseeker::testing {

namespace {

// Waits (bounded) for the first alert of type A the session posts.
template <typename A>
void awaitAlert(lt::session &session, const char *what)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<lt::alert *> alerts;
    while (std::chrono::steady_clock::now() < deadline) {
        session.wait_for_alert(std::chrono::seconds(1));
        session.pop_alerts(&alerts);
        for (lt::alert *alert : alerts) {
            if (lt::alert_cast<A>(alert))
                return;
        }
    }
    throw std::runtime_error(std::string("the local seeder did not see ") + what);
}

}  // namespace

LocalSeeder::LocalSeeder(int port)
{
    lt::settings_pack pack;
    pack.set_str(lt::settings_pack::listen_interfaces, "127.0.0.1:" + std::to_string(port));
    pack.set_bool(lt::settings_pack::enable_dht, false);
    pack.set_bool(lt::settings_pack::enable_lsd, false);
    pack.set_bool(lt::settings_pack::enable_upnp, false);
    pack.set_bool(lt::settings_pack::enable_natpmp, false);
    pack.set_bool(lt::settings_pack::allow_multiple_connections_per_ip, true);
    pack.set_int(lt::settings_pack::stop_tracker_timeout, 0);
    pack.set_int(lt::settings_pack::alert_mask,
                 static_cast<int>(static_cast<std::uint32_t>(lt::alert_category::status
                                                             | lt::alert_category::error)));
    m_session = std::make_unique<lt::session>(lt::session_params(pack));
    awaitAlert<lt::listen_succeeded_alert>(*m_session, "its listen socket open");
    m_port = m_session->listen_port();
}

LocalSeeder::~LocalSeeder()
{
    lt::session_proxy ending = m_session->abort();
    m_session.reset();
}

void LocalSeeder::seed(const std::string &torrentFile, const std::string &contentFolder,
                       bool trusted)
{
    lt::add_torrent_params params = lt::load_torrent_file(torrentFile);
    params.save_path = contentFolder;
    params.flags &= ~(lt::torrent_flags::paused | lt::torrent_flags::auto_managed);
    if (trusted)
        params.flags |= lt::torrent_flags::seed_mode;
    m_session->add_torrent(std::move(params));
    if (!trusted)
        awaitAlert<lt::torrent_checked_alert>(*m_session, "its files checked");
}

void LocalSeeder::connectTo(int port)
{
    for (const lt::torrent_handle &handle : m_session->get_torrents())
        handle.connect_peer({boost::asio::ip::make_address("127.0.0.1"),
                             static_cast<unsigned short>(port)});
}

}  // namespace btseeker::testing
