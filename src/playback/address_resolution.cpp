#include "playback/address_resolution.h"

#include "net/charset.h"
#include "net/text.h"
#include "playback/rc4.h"
#include "torrent/digest.h"

namespace btseeker::playback {

namespace {

// The bytes from start up to (not including) end; empty when either was not found.
std::string between(std::string_view text, int start, int end)
{
    return end < 0 ? std::string() : text::middle(text, start, end - start);
}

// RFC 6265 cookie-octet: no control characters, spaces, quotes, commas, semicolons or
// backslashes, so the value cannot end or extend the header it is sent in.
bool isCookieValue(std::string_view value)
{
    if (value.empty())
        return false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || byte == '"' || byte == ',' || byte == ';'
            || byte == '\\')
            return false;
    }
    return true;
}

// Only web streams come from this service; a local path or another engine protocol
// in an outside answer is not opened.
bool isStreamAddress(std::string_view address)
{
    const std::string lower = text::toLower(address.substr(0, 8));
    if (!lower.starts_with("http://") && !lower.starts_with("https://"))
        return false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

int hexDigitPosition(char c)
{
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const std::size_t at = kDigits.find(upper);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

}  // namespace

std::string entryIndexOfRow(std::string_view rowText)
{
    const std::size_t space = rowText.find(' ');
    return std::string(rowText.substr(0, space));
}

std::string addressRequestCode(std::string_view lookupHash, std::string_view passPhrase)
{
    std::string plain(lookupHash);
    plain += "&kltvv=kltvv";
    return torrent::bytesToHex(rc4(passPhrase, plain));
}

std::string addressRequestUrl(std::string_view host, std::string_view code,
                              std::string_view entryIndex)
{
    return serviceUrl(host, "/app/20.php?url=" + urlValue(code) + "&u=" + urlValue(entryIndex));
}

std::string decodeAddressHex(std::string_view hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int value = (hexDigitPosition(hex[i]) - 1) * 16 + (hexDigitPosition(hex[i + 1]) - 1);
        bytes.push_back(static_cast<char>(value & 0xFF));
    }
    return bytes;
}

AddressAnswer parseAddressAnswer(std::string_view answerBytes, std::string_view passPhrase)
{
    // The answer is read as text, and a text ends at its first NUL.
    const std::string_view answer = answerBytes.substr(0, answerBytes.find('\0'));
    AddressAnswer parsed;
    const int cookieAt = text::findInPage(answer, "cookie&", 1);
    if (cookieAt != -1) {
        const int start = cookieAt + 7;
        parsed.cookie = between(answer, start, text::findInPage(answer, "&cur", start));
    }
    if (!isCookieValue(parsed.cookie)) {
        parsed.cookie.clear();
        return parsed;
    }

    const int urlAt = text::findInPage(answer, "curl&", 1);
    std::string hex;
    if (urlAt != -1) {
        const int start = urlAt + 5;
        hex = between(answer, start, text::findInPage(answer, "&kltvv", start));
    }
    const std::string address = charset::utf8ToGbk(rc4(passPhrase, decodeAddressHex(hex)));
    if (!isStreamAddress(address))
        return parsed;
    parsed.address = address;
    parsed.ok = true;
    return parsed;
}

Resolution resolveAddress(std::string_view lookupHash, std::string_view entryIndex,
                          const config::Settings &settings, const PageFetch &fetch,
                          const std::atomic<bool> *cancel)
{
    const auto isCancelled = [cancel] { return cancel && cancel->load(); };
    Resolution resolution;
    const std::string url =
        addressRequestUrl(settings.addressHost,
                          addressRequestCode(lookupHash, settings.addressPassPhrase), entryIndex);
    const std::string answer = url.empty() || isCancelled() ? std::string() : fetch(url);
    if (isCancelled()) {
        resolution.cancelled = true;
        return resolution;
    }
    const AddressAnswer parsed = parseAddressAnswer(answer, settings.addressPassPhrase);
    resolution.cookie = parsed.cookie;
    resolution.address = parsed.address;
    resolution.ok = parsed.ok;
    if (!parsed.ok)
        resolution.failure = resolveFailure();
    return resolution;
}

PlayEntryStep beginPlayEntry(PlaybackState &state, int selectedRow, std::string_view firstColumn,
                             std::string_view secondColumn)
{
    state.openPending = true;
    state.currentEntryRow = selectedRow;
    if (!secondColumn.empty()) {
        state.playAddress = std::string(secondColumn);
        return PlayEntryStep::OpenLocal;
    }
    state.lookupBusy = true;
    state.entryIndexText = entryIndexOfRow(firstColumn);
    return PlayEntryStep::Resolve;
}

bool finishPlayEntry(PlaybackState &state, const Resolution &resolution)
{
    if (resolution.cancelled)
        return false;
    if (!resolution.ok) {
        state.streamCookie.clear();
        finishOpen(state, OpenEnd::Failed);
        return false;
    }
    state.streamCookie = resolution.cookie;
    state.playAddress = resolution.address;
    return true;
}

EngineOpen engineOpen(const PlaybackState &state, const config::Settings &settings)
{
    return {settings.engineGuid, "FTN5K=" + state.streamCookie, state.playAddress};
}

}  // namespace btseeker::playback
