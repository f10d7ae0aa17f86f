#pragma once
// The update check: the maker publishes a free-form announcement (GBK) holding
// "下载", the product name followed by "v" and the version, and one or more
// "http://" addresses, the last of which is the download address.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::web {

// GET http://<makerHost>/soft/btseeker/bbxx.txt, body as text. The text when it
// is version information (holds "下载"); empty otherwise, including a failed
// request, in which case the caller keeps its previous versionInfo. Setting cancel
// ends the request early (empty result).
std::string fetchVersionInfo(const std::string &makerHost,
                             const std::atomic<bool> *cancel = nullptr);

bool isVersionInfo(std::string_view text);

// The 3 bytes after the first productName + "v" (letter case ignored); empty when
// the marker is missing.
std::string announcedVersion(std::string_view versionInfo, std::string_view productName);

// The decimal number a version text starts with (after spaces), single
// precision; 0 when it does not start with one.
float versionNumber(std::string_view versionText);

// From the last "http://" (letter case ignored) to the end, trailing white space
// removed; empty when the text holds no "http://".
std::string downloadAddress(std::string_view versionInfo);

enum class UpdateOutcome {
    Nothing,          // not newer, automatic check: show nothing
    UpdateAvailable,  // question: Yes and No buttons, information icon
    UpToDate,         // message: OK button, information icon (manual check)
};

struct UpdateDecision {
    UpdateOutcome outcome = UpdateOutcome::Nothing;
    std::string text;     // GBK, shown as plain text
    std::string caption;  // GBK
    std::string downloadAddress;
    // For Yes to the question, in this order: the maker's home page, then the
    // download address; empty ones are left out.
    std::vector<std::string> pagesOnYes;
};

// checkForUpdate without the boxes. productName and productVersion are GBK
// ("2.6"); manualCheck: started from a menu item.
UpdateDecision checkForUpdate(std::string_view versionInfo, std::string_view productName,
                              std::string_view productVersion, std::string_view makerHomePage,
                              bool manualCheck);

}  // namespace btseeker::web
