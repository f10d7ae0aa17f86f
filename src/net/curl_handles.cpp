#include "net/curl_handles.h"

#include <mutex>

namespace btseeker::net::detail {

bool curlReady()
{
    // Never paired with curl_global_cleanup: worker threads may still be
    // fetching while the process ends.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

EasyHandle makeEasyHandle() { return EasyHandle(curlReady() ? curl_easy_init() : nullptr); }

MultiHandle makeMultiHandle() { return MultiHandle(curlReady() ? curl_multi_init() : nullptr); }

bool appendLine(SlistHandle &list, const std::string &line)
{
    curl_slist *head = curl_slist_append(list.get(), line.c_str());
    if (!head) {
        return false;
    }
    list.release();
    list.reset(head);
    return true;
}

}  // namespace btseeker::net::detail
