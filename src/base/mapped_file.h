#pragma once
// A regular file from outside mapped read-only, within a size limit.
//
// Opened and checked as readCappedFile does (O_NONBLOCK, then fstat: regular files
// only), so a FIFO or a device never blocks or gets mapped. The pages come from the
// page cache without a copy, which is what makes it cheaper than reading for a large
// file that is read once. The price: a file cut short by another program while it
// is mapped raises SIGBUS on the next access to the lost pages; a caller that maps
// decides what that signal does (see guardMappedReads).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace btseeker::base {

class MappedFile {
public:
    // The mapping of path, or null with the reason in words.
    static std::unique_ptr<MappedFile> open(const std::string &path, std::size_t maxBytes,
                                            std::string &reason);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    std::string_view bytes() const { return {m_data, m_size}; }

private:
    MappedFile(const char *data, std::size_t size) : m_data(data), m_size(size) {}
    const char *m_data;
    std::size_t m_size;
};

// For a process that maps files it did not write: a SIGBUS from a mapping (the file
// was cut short meanwhile) ends the process with status 1 and the message on
// standard error, instead of a crash. The message is copied (up to 255 bytes).
void guardMappedReads(std::string_view message);

}  // namespace btseeker::base
