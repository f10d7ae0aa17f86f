#pragma once
// Changing a settings file as a person would: one key's value at a time, every
// other byte (comments, blank lines, unknown keys, the order of the keys, the
// line endings) kept as it was.

#include <string>
#include <string_view>

namespace btseeker::config {

class SettingsEditor {
public:
    explicit SettingsEditor(std::string iniText = {});

    // Sets the key's value and returns an empty text, or refuses the value with
    // the reason the loader would give for it and leaves the text alone.
    // The last "name =" line of the section is the one the loader uses, so that
    // is the one changed; a missing key goes after the section's last key (or
    // after a commented-out line of its own, ";name = ..."), a missing section
    // at the end.
    std::string set(std::string_view section, std::string_view name, std::string_view value);

    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

// Writes text as the file at path, making its folder when missing: the file is
// replaced at once, never seen half-written. The failure in words, empty on success.
std::string saveSettingsFile(const std::string &path, const std::string &text);

}  // namespace btseeker::config
