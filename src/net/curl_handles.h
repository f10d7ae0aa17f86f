#pragma once
// Owners of libcurl handles. curl_global_init runs once per process, before the
// first handle is made.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace btseeker::net::detail {

struct EasyDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM *handle) const { curl_multi_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using SlistHandle = std::unique_ptr<curl_slist, SlistDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// False when libcurl could not be initialised; no handle can be made then.
bool curlReady();

EasyHandle makeEasyHandle();
MultiHandle makeMultiHandle();

// Appends one line; false (list unchanged) when out of memory.
bool appendLine(SlistHandle &list, const std::string &line);

}  // namespace btseeker::net::detail
