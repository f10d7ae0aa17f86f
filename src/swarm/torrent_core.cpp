#include "swarm/torrent_core.h"

#include "swarm/cache_folder.h"
#include "swarm/swarm.h"

#include <libtorrent/file_storage.hpp>

namespace btseeker::swarm {

bool TorrentCore::takeMetadata(std::shared_ptr<const lt::torrent_info> metadata)
{
    if (!metadata || !metadata->is_valid()) {
        failure = "the torrent's metadata cannot be read";
        return false;
    }
    // libtorrent already cleans names of "..", roots and control bytes; this is the
    // last word on it, for file paths and link targets alike.
    const lt::file_storage &files = metadata->files();
    std::vector<lt::file_index_t> real;
    for (const lt::file_index_t index : files.file_range()) {
        const auto flags = files.file_flags(index);
        if (flags & lt::file_storage::flag_pad_file)
            continue;
        bool inside = staysInside(savePath, files.file_path(index));
        if (inside && (flags & lt::file_storage::flag_symlink))
            inside = staysInside(savePath, files.symlink(index));
        if (!inside) {
            failure = "the torrent names a file outside its folder: " + files.file_path(index);
            return false;
        }
        real.push_back(index);
    }
    info = std::move(metadata);
    realFiles = std::move(real);
    verified.assign(static_cast<std::size_t>(info->num_pieces()), false);
    return true;
}

void TorrentCore::keepPiece(int piece, PieceBytes bytes)
{
    piecesAsked.erase(piece);
    if (!pieces.emplace(piece, std::move(bytes)).second)
        return;
    pieceOrder.push_back(piece);
    const long long pieceLength = info ? info->piece_length() : 0;
    while (pieceOrder.size() > 2
           && static_cast<long long>(pieceOrder.size()) * pieceLength > kKeptPieceBytes) {
        pieces.erase(pieceOrder.front());
        pieceOrder.pop_front();
    }
}

SwarmListing TorrentCore::listing() const
{
    SwarmListing listing;
    listing.infoHash = infoHash;
    listing.name = info->name();
    const lt::file_storage &files = info->files();
    for (std::size_t i = 0; i < realFiles.size(); ++i) {
        const lt::file_index_t index = realFiles[i];
        listing.files.push_back({static_cast<int>(i), files.file_path(index), files.file_size(index)});
    }
    return listing;
}

std::vector<lt::download_priority_t> TorrentCore::chosenPriorities() const
{
    std::vector<lt::download_priority_t> priorities(static_cast<std::size_t>(info->num_files()),
                                                    lt::dont_download);
    const int chosen = chooser(listing());
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < realFiles.size())
        priorities[static_cast<std::size_t>(static_cast<int>(realFiles[static_cast<std::size_t>(chosen)]))] =
            lt::default_priority;
    return priorities;
}

}  // namespace btseeker::swarm
