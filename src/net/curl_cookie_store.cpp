#include "net/curl_cookie_store.h"

#include "net/curl_handles.h"

#include <array>
#include <mutex>

namespace btseeker::net::detail {
namespace {

struct CookieStore {
    CURLSH *share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

std::mutex *lockFor(curl_lock_data data, void *userData)
{
    auto *store = static_cast<CookieStore *>(userData);
    if (data < 0 || data >= CURL_LOCK_DATA_LAST) {
        return nullptr;
    }
    return &store->locks[static_cast<std::size_t>(data)];
}

void lockData(CURL *, curl_lock_data data, curl_lock_access, void *userData)
{
    if (std::mutex *mutex = lockFor(data, userData)) {
        mutex->lock();
    }
}

void unlockData(CURL *, curl_lock_data data, void *userData)
{
    if (std::mutex *mutex = lockFor(data, userData)) {
        mutex->unlock();
    }
}

CookieStore *makeStore()
{
    if (!curlReady()) {
        return nullptr;
    }
    CURLSH *share = curl_share_init();
    if (!share) {
        return nullptr;
    }
    auto *store = new CookieStore;
    store->share = share;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lockData);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlockData);
    curl_share_setopt(share, CURLSHOPT_USERDATA, store);
    if (curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
        curl_share_cleanup(share);
        delete store;
        return nullptr;
    }
    return store;
}

}  // namespace

CURLSH *processCookieStore()
{
    // Lives until the process ends and is never freed: a fetch on a worker
    // thread may still hold it while static objects are destroyed.
    static CookieStore *store = makeStore();
    return store ? store->share : nullptr;
}

}  // namespace btseeker::net::detail
