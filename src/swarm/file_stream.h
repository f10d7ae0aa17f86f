#pragma once
// A reader of one file of a torrent while it downloads.
//
// Reads are positional and may come from several threads (a player opens a second
// connection to seek). Each read asks the torrent for the pieces from its offset on,
// with deadlines rising from the read position; a read away from the current window
// drops the old deadlines and sets them around the new offset. A read blocks until
// the piece holding its offset is verified, and only verified bytes are ever given.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace btseeker::swarm {

struct TorrentCore;

struct StreamRead {
    enum class Outcome { Data, End, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::size_t bytes = 0;  // with Data: at least 1, at most the size asked for
    std::string reason;     // with Failed
};

class FileStream {
public:
    FileStream(std::shared_ptr<TorrentCore> core, long long fileOffset, long long size);
    ~FileStream();  // cancel()
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;

    long long size() const { return m_size; }

    // Bytes from offset on, at most size; End at or past the end of the file.
    StreamRead read(long long offset, char *buffer, std::size_t size);

    // Every read, waiting or to come, returns Cancelled.
    void cancel();

    // Of the pieces the window ahead of the last read position holds, the percent
    // already verified.
    int bufferedPercent() const;

private:
    void steer(int piece);

    std::shared_ptr<TorrentCore> m_core;
    const long long m_fileOffset;  // where the file starts in the torrent's byte stream
    const long long m_size;
    std::atomic<bool> m_cancelled{false};

    mutable std::mutex m_mutex;  // the window
    int m_windowStart = -1;      // pieces with deadlines: [m_windowStart, m_windowEnd)
    int m_windowEnd = -1;
};

}  // namespace btseeker::swarm
