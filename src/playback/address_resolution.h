#pragma once
// Turning a play-list row into something the engine can open. Online rows are resolved
// by the video-address service: the request carries the info hash RC4-encrypted with the
// shared pass phrase; the answer carries the stream server's cookie and the stream URL,
// encrypted the same way:
//
//   GET /app/20.php?url=HEX(RC4(hash + "&kltvv=kltvv"))&u=INDEX
//   -> ... "cookie&" COOKIE "&curl&" HEX(RC4(URL in UTF-8)) "&kltvv" ...
//
// Typical use from the UI:
//   if (beginPlayEntry(state, row, firstColumn, secondColumn) == PlayEntryStep::Resolve) {
//       r = resolveAddress(state.lookupHash, state.entryIndexText, settings, fetch);  // worker
//       if (!finishPlayEntry(state, r)) { show r.failure; return; }  // UI thread
//   }
//   EngineOpen open = engineOpen(state, settings);  // SetConfig 3, SetConfig 1105, Open

#include "config/settings.h"
#include "playback/page_fetch.h"
#include "playback/playback_messages.h"
#include "playback/playback_state.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace btseeker::playback {

// Engine configuration items set before an open.
inline constexpr int kEngineGuidItem = 3;
inline constexpr int kStreamCookieItem = 1105;

// The row's index: the first-column text before its first space (all of it when the
// row has no space).
std::string entryIndexOfRow(std::string_view rowText);

// Upper-case hex of RC4(passPhrase, lookupHash + "&kltvv=kltvv").
std::string addressRequestCode(std::string_view lookupHash, std::string_view passPhrase);

// "http://" + host + "/app/20.php?url=" + code + "&u=" + index; empty without a host.
std::string addressRequestUrl(std::string_view host, std::string_view code,
                              std::string_view entryIndex);

// Two hex digits per byte (either letter case); an odd last digit is ignored. Digits
// outside 0-9 and A-F are not rejected: they give wrong bytes, as the service's
// counterpart does.
std::string decodeAddressHex(std::string_view hex);

struct AddressAnswer {
    std::string cookie;   // empty when the answer has no usable cookie
    std::string address;  // the stream URL in GBK; empty unless ok
    bool ok = false;
};

// Reads an answer of the address service. ok needs a non-empty cookie of plain cookie
// characters (it is sent on in a header) and an http:// or https:// address without
// spaces or control characters (the engine opens it). The answer ends at its first NUL.
AddressAnswer parseAddressAnswer(std::string_view answer, std::string_view passPhrase);

struct Resolution {
    std::string cookie;
    std::string address;
    bool ok = false;
    bool cancelled = false;
    std::optional<PlaybackFailure> failure;  // set when not ok and not cancelled
};

// Worker body: one request to settings.addressHost with settings.addressPassPhrase.
// Touches no shared state.
Resolution resolveAddress(std::string_view lookupHash, std::string_view entryIndex,
                          const config::Settings &settings, const PageFetch &fetch,
                          const std::atomic<bool> *cancel = nullptr);

enum class PlayEntryStep {
    OpenLocal,  // the row names a local file: playAddress is set, open it now
    Resolve,    // an online row: run resolveAddress, then finishPlayEntry
};

// UI thread, for the selected row: sets openPending and currentEntryRow; a row whose
// second column holds a path sets playAddress to it; an online row sets lookupBusy and
// entryIndexText (show resolveStatusText() meanwhile).
PlayEntryStep beginPlayEntry(PlaybackState &state, int selectedRow, std::string_view firstColumn,
                             std::string_view secondColumn);

// UI thread, with the resolution: on success stores the cookie and the address and gives
// true (open now). On failure streamCookie is emptied, the open ends as failed (nothing
// pending, lookupBusy holding the failure text), playAddress keeps its value and the
// result is false: the open step is skipped, so no stale address is played. A cancelled resolution changes nothing and gives false.
bool finishPlayEntry(PlaybackState &state, const Resolution &resolution);

// What openPlayAddress hands the engine, in this order: item 3, item 1105, Open.
struct EngineOpen {
    std::string guidConfig;    // value of kEngineGuidItem: settings.engineGuid
    std::string cookieConfig;  // value of kStreamCookieItem: "FTN5K=" + streamCookie
    std::string address;       // playAddress
};

EngineOpen engineOpen(const PlaybackState &state, const config::Settings &settings);

}  // namespace btseeker::playback
