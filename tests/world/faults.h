// Fault modes applied in front of a service's handler.
//   normal  - the handler answers
//   slow    - the handler answers after the slow delay (--slow-ms, 3 s by default)
//   silent  - the request is accepted and never answered while the mode stays silent, at
//             most --silent-max-sec (120 s); then HTTP 503 with an empty body
//   refuse  - HTTP 503 with an empty body and "Connection: close", at once
//   garbage - HTTP 200 with 8 KiB of random bytes that hold none of the sites' markers and
//             no "*" (the host list's separator)
//   reset   - the handler's headers (with the full Content-Length) and the first half of
//             its body, then the connection is reset (RST)
//   trickle - the handler's answer, one byte a second, for at most --silent-max-sec
//   endless - HTTP 200, chunked: the first half of the handler's body, then filler without
//             end until the client goes away, --silent-max-sec passes or 512 MiB are sent
//   badutf8 - the handler's answer made from a catalogue whose names, file names and sizes
//             hold invalid UTF-8, an emoji and a CJK Extension B character
#pragma once

#include "world.h"

#include <httplib.h>

#include <string>

namespace btseeker::world {

// Registers the target as a fault target and wraps the handler with its fault mode.
httplib::Server::Handler withFault(World& world, const std::string& target,
                                   httplib::Server::Handler handler);

}  // namespace btseeker::world
