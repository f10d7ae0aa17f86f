// btseeker-cli peer-fetch LINK --file N --out PATH: downloads one file of a torrent
// from the swarm in piece order. The output appears only once every byte of it is
// written and verified; until then it is a temporary file beside it.

#include "cli/command.h"
#include "cli/peer_link.h"
#include "swarm/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

namespace btseeker::cli {

namespace {

int usageError(const std::string &message)
{
    std::cerr << "btseeker-cli peer-fetch: " << message
              << "\nusage: btseeker-cli peer-fetch LINK --file N --out PATH\n";
    return kExitUsage;
}

std::string writeFailure(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return "the disk of the output is full";
    return std::string("cannot write the output: ") + std::strerror(error);
}

bool writeAll(int fd, const char *bytes, std::size_t size, std::string &reason)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            reason = writeFailure(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The stream's bytes into fd, telling the progress in steps of 5 percent.
bool copyStream(swarm::FileStream &stream, int fd, std::string &reason)
{
    std::vector<char> buffer(1024 * 1024);
    long long done = 0;
    int told = -1;
    while (done < stream.size()) {
        const swarm::StreamRead read = stream.read(done, buffer.data(), buffer.size());
        if (read.outcome != swarm::StreamRead::Outcome::Data) {
            reason = read.reason.empty() ? "the download was stopped" : read.reason;
            return false;
        }
        if (!writeAll(fd, buffer.data(), read.bytes, reason))
            return false;
        done += static_cast<long long>(read.bytes);
        const int percent = static_cast<int>(done * 100 / stream.size());
        if (percent / 5 != told / 5) {
            std::cerr << "btseeker-cli peer-fetch: " << percent << "% (" << done << " of "
                      << stream.size() << " bytes)\n";
            told = percent;
        }
    }
    if (::fsync(fd) != 0) {
        reason = writeFailure(errno);
        return false;
    }
    return true;
}

int runPeerFetch(CommandContext &context)
{
    std::string linkText;
    std::string out;
    int index = -1;
    const std::vector<std::string> &args = context.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--file" || args[i] == "--out") && i + 1 >= args.size())
            return usageError(args[i] + " needs a value");
        if (args[i] == "--file") {
            const std::string &value = args[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
            if (error != std::errc() || end != value.data() + value.size() || index < 0)
                return usageError("--file takes a file's index, 0 or more");
        } else if (args[i] == "--out") {
            out = args[++i];
        } else if (args[i].size() > 1 && args[i].front() == '-') {
            return usageError("unknown option " + args[i]);
        } else if (linkText.empty()) {
            linkText = args[i];
        } else {
            return usageError("one LINK only");
        }
    }
    if (linkText.empty() || index < 0 || out.empty())
        return usageError("LINK, --file and --out are needed");

    PeerLink link("peer-fetch", context.settings.settings);
    if (!link.open(linkText, [index](const swarm::SwarmListing &) { return index; }))
        return kExitFailure;
    std::string reason;
    const auto stream = link.torrent().openFile(index, reason);
    if (!stream) {
        link.fail(reason);
        return kExitFailure;
    }
    std::string temporary = out + ".part-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        link.fail("cannot make " + temporary + ": " + std::strerror(errno));
        return kExitFailure;
    }
    const bool copied = copyStream(*stream, fd, reason);
    const bool closed = ::close(fd) == 0;
    if (copied && !closed)
        reason = writeFailure(errno);
    if (!copied || !closed || ::rename(temporary.c_str(), out.c_str()) != 0) {
        if (copied && closed)
            reason = std::string("cannot name the output ") + out + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        link.fail(reason);
        return kExitFailure;
    }
    // mkstemp makes the file for its owner only; the output gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(out.c_str(), 0666 & ~mask);
    return kExitOk;
}

const bool registered = registerCommand(
    {"peer-fetch", "LINK --file N --out PATH",
     "download file N of a magnet link or .torrent file from the swarm into PATH", runPeerFetch});

}  // namespace

}  // namespace btseeker::cli
