#pragma once
// A PageFetch over canned answers that records what was asked.

#include "playback/page_fetch.h"

#include <map>
#include <string>
#include <vector>

namespace btseeker::playback {

struct FakeFetch {
    std::map<std::string, std::string> answers;  // URL -> body; any other URL gets ""
    std::vector<std::string> asked;

    PageFetch fetch()
    {
        return [this](const std::string &url) {
            asked.push_back(url);
            const auto found = answers.find(url);
            return found == answers.end() ? std::string() : found->second;
        };
    }
};

}  // namespace btseeker::playback
