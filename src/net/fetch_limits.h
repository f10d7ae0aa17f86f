#pragma once
// The limits of every fetch, with their defaults: the [net] settings start from these.

#include <string>

namespace btseeker::net {

// Time-outs and the body cap apply to every call; past them the call ends instead
// of hanging or growing without bound (a body over the cap keeps its first
// maxBodyBytes bytes).
struct FetchLimits {
    long connectTimeoutSeconds = 10;
    long requestTimeoutSeconds = 30;
    long long maxBodyBytes = 64LL * 1024 * 1024;
    // The authorities HTTPS servers are checked against: a PEM file trusted instead of
    // the system's (for a network whose proxy inspects TLS); empty: the system's.
    std::string caFile = {};
};

}  // namespace btseeker::net
