#pragma once
// Sets the process-wide fetch limits for one test and puts the old ones back.

#include "net/http_fetch.h"

class ScopedFetchLimits {
public:
    explicit ScopedFetchLimits(const btseeker::net::FetchLimits &limits)
        : m_saved(btseeker::net::fetchLimits())
    {
        btseeker::net::setFetchLimits(limits);
    }
    ~ScopedFetchLimits() { btseeker::net::setFetchLimits(m_saved); }
    ScopedFetchLimits(const ScopedFetchLimits &) = delete;
    ScopedFetchLimits &operator=(const ScopedFetchLimits &) = delete;

private:
    btseeker::net::FetchLimits m_saved;
};
