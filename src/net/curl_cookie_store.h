#pragma once
// The process's one in-memory cookie store, used by every fetch that leaves the
// cookies to the platform. Shared between threads through a libcurl share
// handle with its own locks.

#include <curl/curl.h>

namespace btseeker::net::detail {

// Null when the store could not be made; such fetches then keep no cookies.
CURLSH *processCookieStore();

}  // namespace btseeker::net::detail
