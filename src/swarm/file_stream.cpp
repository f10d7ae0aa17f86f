#include "swarm/file_stream.h"

#include "swarm/torrent_core.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace btseeker::swarm {

namespace {

// Pieces ahead of the read position that get deadlines: at least this many bytes,
// at least four pieces; the first is due at once, each next one kStepMs later.
constexpr long long kWindowBytes = 8LL * 1024 * 1024;
constexpr int kMinWindowPieces = 4;
constexpr int kStepMs = 100;

}  // namespace

FileStream::FileStream(std::shared_ptr<TorrentCore> core, long long fileOffset, long long size)
    : m_core(std::move(core)), m_fileOffset(fileOffset), m_size(size)
{
}

FileStream::~FileStream() { cancel(); }

void FileStream::cancel()
{
    {
        const std::lock_guard lock(m_core->mutex);
        m_cancelled = true;
    }
    m_core->changed.notify_all();
}

void FileStream::steer(int piece)
{
    lt::torrent_handle handle;
    int pieceLength = 0;
    int lastPiece = 0;
    {
        const std::lock_guard lock(m_core->mutex);
        handle = m_core->handle;
        pieceLength = m_core->info->piece_length();
        lastPiece = static_cast<int>((m_fileOffset + std::max(m_size, 1LL) - 1) / pieceLength);
    }
    const int window = std::max<int>(kMinWindowPieces, static_cast<int>(kWindowBytes / pieceLength));
    const std::lock_guard lock(m_mutex);
    if (piece == m_windowStart)
        return;
    try {
        // A read outside the window is a seek: the old deadlines would compete with
        // the pieces wanted now.
        const bool seek = piece < m_windowStart || piece > m_windowEnd;
        if (seek) {
            handle.clear_piece_deadlines();
            m_windowEnd = piece;
        }
        const int end = std::min(lastPiece + 1, piece + window);
        for (int p = std::max(piece, m_windowEnd); p < end; ++p)
            handle.set_piece_deadline(lt::piece_index_t(p), (p - piece) * kStepMs);
        m_windowStart = piece;
        m_windowEnd = std::max(m_windowEnd, end);
    } catch (const std::exception &) {
        // The torrent is gone; the read below sees it stopped.
    }
}

StreamRead FileStream::read(long long offset, char *buffer, std::size_t size)
{
    StreamRead result;
    if (offset < 0 || size == 0) {
        result.reason = "bad read";
        return result;
    }
    if (offset >= m_size) {
        result.outcome = StreamRead::Outcome::End;
        return result;
    }
    const long long at = m_fileOffset + offset;
    long long pieceLength = 0;
    {
        const std::lock_guard lock(m_core->mutex);
        pieceLength = m_core->info->piece_length();
    }
    const int piece = static_cast<int>(at / pieceLength);
    steer(piece);

    // The bytes come back through the session, not from the file: a piece that
    // crosses into a file not asked for keeps that part in libtorrent's part file.
    std::unique_lock lock(m_core->mutex);
    const auto ready = [&] { return m_core->pieces.count(piece) > 0; };
    const auto verified = [&] { return m_core->verified[static_cast<std::size_t>(piece)]; };
    for (;;) {
        m_core->changed.wait(lock, [&] { return m_cancelled || m_core->ended() || verified(); });
        if (m_cancelled || m_core->stopped) {
            result.outcome = StreamRead::Outcome::Cancelled;
            return result;
        }
        if (!m_core->failure.empty()) {
            result.reason = m_core->failure;
            return result;
        }
        if (ready())
            break;
        if (m_core->piecesAsked.insert(piece).second) {
            try {
                m_core->handle.read_piece(lt::piece_index_t(piece));
            } catch (const std::exception &) {
                result.outcome = StreamRead::Outcome::Cancelled;
                return result;
            }
        }
        m_core->changed.wait(lock, [&] { return m_cancelled || m_core->ended() || ready(); });
        if (ready())
            break;
    }
    const TorrentCore::PieceBytes &bytes = m_core->pieces.at(piece);
    const long long inPiece = at - static_cast<long long>(piece) * pieceLength;
    const auto count = static_cast<std::size_t>(
        std::min({static_cast<long long>(size), bytes.size - inPiece, m_size - offset}));
    if (inPiece >= bytes.size) {
        result.reason = "the cache gave a piece cut short";
        return result;
    }
    std::memcpy(buffer, bytes.bytes.get() + inPiece, count);
    result.outcome = StreamRead::Outcome::Data;
    result.bytes = count;
    return result;
}

int FileStream::bufferedPercent() const
{
    int start = 0;
    int end = 0;
    {
        const std::lock_guard lock(m_mutex);
        start = m_windowStart;
        end = m_windowEnd;
    }
    const std::lock_guard lock(m_core->mutex);
    if (!m_core->info)
        return 0;
    if (start < 0) {
        const int pieceLength = m_core->info->piece_length();
        start = static_cast<int>(m_fileOffset / pieceLength);
        end = std::min(m_core->info->num_pieces(),
                       start + std::max<int>(kMinWindowPieces,
                                             static_cast<int>(kWindowBytes / pieceLength)));
    }
    if (end <= start)
        return 100;
    int ready = 0;
    for (int p = start; p < end; ++p)
        ready += m_core->verified[static_cast<std::size_t>(p)] ? 1 : 0;
    return ready * 100 / (end - start);
}

}  // namespace btseeker::swarm
