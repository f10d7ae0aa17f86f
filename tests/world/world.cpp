/*
 * Holds the state that request handlers share: two catalogues built once, of which a per-thread
 * flag picks one, and, behind a single mutex, the fault modes, version text, host count and tally
 * of held requests. Handlers block in pause or pauseWhile on one condition variable; requestStop
 * releases both early, setFault can release pauseWhile, and each new arrival wakes waitHeld.
 */
#include "world.h"

#include <algorithm>
#include <utility>

namespace btseeker::world {
namespace {

// Read in both directions, by parseFaultMode and faultModeName. A mode without a row here can't be
// parsed and is reported as "normal".
const std::pair<FaultMode, const char*> kModeNames[] = {
    {FaultMode::Normal, "normal"},   {FaultMode::Slow, "slow"},
    {FaultMode::Silent, "silent"},   {FaultMode::Refuse, "refuse"},
    {FaultMode::Garbage, "garbage"}, {FaultMode::Reset, "reset"},
    {FaultMode::Trickle, "trickle"}, {FaultMode::Endless, "endless"},
    {FaultMode::BadUtf8, "badutf8"}, {FaultMode::NotFound, "notfound"},
};

thread_local bool t_badText = false;

// A cut-off three-byte sequence, a byte UTF-8 never uses, an emoji and a CJK Extension B
// character (neither of the last two is in GBK).
const char* const kBadText = "\xE4\xB8\xFF\xF0\x9F\x98\x80\xF0\xA0\x80\x80";

void spoilTexts(CatalogueEntry& entry)
{
    entry.name = kBadText + entry.name;
    entry.size += kBadText;
    for (auto& file : entry.files) file.name = kBadText + file.name;
}

}  // namespace

bool parseFaultMode(const std::string& text, FaultMode& mode)
{
    for (const auto& [value, name] : kModeNames) {
        if (text == name) {
            mode = value;
            return true;
        }
    }
    return false;
}

const char* faultModeName(FaultMode mode)
{
    for (const auto& [value, name] : kModeNames)
        if (value == mode) return name;
    return "normal";
}

// The spoiled copy is made from m_catalogue because the parameter has been moved from by then.
// This needs m_catalogue to be declared before m_badTextCatalogue, as members are initialised in
// declaration order.
World::World(WorldOptions options, Catalogue catalogue)
    : m_options(std::move(options)),
      m_catalogue(std::move(catalogue)),
      m_badTextCatalogue(m_catalogue.changed(spoilTexts))
{
}

const Catalogue& World::catalogue() const
{
    return t_badText ? m_badTextCatalogue : m_catalogue;
}

// Scopes don't nest: an inner one clears the flag for the outer one when it ends.
World::BadTextScope::BadTextScope() { t_badText = true; }
World::BadTextScope::~BadTextScope() { t_badText = false; }

std::string World::hostPort() const
{
    const bool ipv6 = m_options.host.find(':') != std::string::npos;
    return (ipv6 ? "[" + m_options.host + "]" : m_options.host) + ":" + std::to_string(m_port);
}

void World::addFaultTarget(const std::string& target)
{
    std::lock_guard lock(m_mutex);
    // emplace leaves a known target as it is, so registering a name again doesn't reset its fault.
    m_faults.emplace(target, FaultMode::Normal);
}

bool World::setFault(const std::string& target, FaultMode mode)
{
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_faults.find(target);
        if (it == m_faults.end()) return false;
        it->second = mode;
    }
    m_changed.notify_all();
    return true;
}

FaultMode World::fault(const std::string& target) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_faults.find(target);
    return it == m_faults.end() ? FaultMode::Normal : it->second;
}

std::map<std::string, FaultMode> World::faults() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

void World::setVersionText(std::string utf8)
{
    std::lock_guard lock(m_mutex);
    m_versionText = std::move(utf8);
}

std::string World::versionText() const
{
    std::lock_guard lock(m_mutex);
    return m_versionText;
}

void World::setHostCount(int count)
{
    std::lock_guard lock(m_mutex);
    m_hostCount = std::clamp(count, 0, 4);
}

int World::hostCount() const
{
    std::lock_guard lock(m_mutex);
    return m_hostCount;
}

namespace {

// Counts a held request for as long as it is held, under the world's lock.
class HeldRequest {
public:
    HeldRequest(int& held, std::condition_variable& changed) : m_held(held)
    {
        ++m_held;
        changed.notify_all();
    }
    ~HeldRequest() { --m_held; }
    HeldRequest(const HeldRequest&) = delete;
    HeldRequest& operator=(const HeldRequest&) = delete;

private:
    int& m_held;
};

}  // namespace

bool World::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    // Declared after the lock and so destroyed before it: the count drops while the mutex is still
    // held. The drop notifies nobody, since waitHeld only waits for the count to rise.
    const HeldRequest held(m_held, m_changed);
    m_changed.wait_for(lock, duration, [&] { return m_stopping; });
    return !m_stopping;
}

bool World::pauseWhile(const std::string& target, FaultMode mode,
                       std::chrono::milliseconds longest)
{
    std::unique_lock lock(m_mutex);
    const HeldRequest held(m_held, m_changed);
    // The target is looked up afresh on each wake-up, as setFault may have changed it while the
    // wait had released the mutex. The result is true both when the mode changed and when time ran
    // out; a caller that cares must ask fault().
    m_changed.wait_for(lock, longest, [&] {
        const auto it = m_faults.find(target);
        return m_stopping || it == m_faults.end() || it->second != mode;
    });
    return !m_stopping;
}

int World::heldRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

bool World::waitHeld(int count, std::chrono::milliseconds longest)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, longest, [&] { return m_stopping || m_held >= count; }) &&
           !m_stopping;
}

bool World::stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

void World::requestStop()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that a waiter can't miss it between testing its condition and
        // going to sleep.
        m_stopping = true;
    }
    m_changed.notify_all();
}

std::string defaultVersionText(const std::string& version, const std::string& baseUrl)
{
    // baseUrl must come without a trailing slash, because the paths added to it start with one.
    return "岚星全能搜v" + version +
           " 正式版发布啦！\r\n\r\n"
           "本次更新：\r\n"
           "1. 搜索速度大幅提升，结果更准确；\r\n"
           "2. 在线播放更流畅，缓冲更快；\r\n"
           "3. 修正若干已知问题。\r\n\r\n"
           "官方网站：" +
           baseUrl +
           "/soft/btseeker/\r\n"
           "立即下载：" +
           baseUrl + "/soft/btseeker/download.html";
}

}  // namespace btseeker::world
