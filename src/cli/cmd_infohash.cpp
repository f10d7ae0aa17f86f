// btseeker-cli infohash FILE: the info hash of a .torrent file.

#include "cli/command.h"
#include "cli/json_output.h"
#include "torrent/torrent_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace btseeker::cli {

namespace {

constexpr long long kMaxTorrentBytes = 256LL * 1024 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The whole file, or false with the reason.
bool readTorrentBytes(const std::string &path, std::string &bytes, std::string &reason)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    if (status.st_size > kMaxTorrentBytes) {
        reason = "larger than 256 MiB";
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<long long>(bytes.size()) > kMaxTorrentBytes) {
            reason = "larger than 256 MiB";
            return false;
        }
    }
}

int usageError(const std::string &message)
{
    std::cerr << "btseeker-cli infohash: " << message << "\nusage: btseeker-cli infohash FILE\n";
    return kExitUsage;
}

int runInfohash(CommandContext &context)
{
    std::vector<std::string> args = context.args;
    if (!args.empty() && args.front() == "--")
        args.erase(args.begin());
    else if (!args.empty() && args.front().size() > 1 && args.front().front() == '-')
        return usageError("unknown option " + args.front());
    if (args.size() != 1)
        return usageError(args.empty() ? "no file given" : "one file only");
    const std::string &path = args.front();

    std::string bytes;
    std::string reason;
    if (!readTorrentBytes(path, bytes, reason)) {
        std::cerr << "btseeker-cli infohash: cannot read " << path << ": " << reason << '\n';
        return kExitFailure;
    }
    torrent::TorrentFile file;
    file.load(bytes);
    const std::string hash = file.infoHash();
    if (hash.empty()) {
        std::cerr << "btseeker-cli infohash: " << path << ": no readable info dictionary\n";
        return kExitFailure;
    }
    if (context.json)
        printJson({{"infoHash", hash}});
    else
        std::cout << hash << '\n';
    return kExitOk;
}

const bool registered = registerCommand(
    {"infohash", "FILE", "print the info hash of a .torrent file (40 upper-case hex digits)",
     runInfohash});

}  // namespace

}  // namespace btseeker::cli
