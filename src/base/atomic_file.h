#pragma once
// Replacing a file's contents so that a reader sees either the old file or the
// new one, never a part: the bytes go to a temporary file in the same folder
// (mkstemp), are flushed to the disk, and the temporary file is renamed over
// the old one. A link is followed: its target is replaced, the link stays. The
// old file's permissions are kept; a new file gets 0666 less the umask.

#include <atomic>
#include <string>
#include <string_view>

namespace btseeker::base {

// The failure in words, empty on success. The folder must exist.
std::string replaceFileAtomically(const std::string &path, std::string_view bytes);

// A copy of the regular file source made the same way, except that a link at path is
// replaced by the copy rather than followed: nothing is written outside path's folder.
// cancel, when given, stops the copy ("cancelled"); nothing is left behind then.
std::string copyFileAtomically(const std::string &source, const std::string &path,
                               const std::atomic<bool> *cancel = nullptr);

}  // namespace btseeker::base
