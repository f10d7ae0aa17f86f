// What the online-play services share: finding a torrent by its hash, the files' sizes
// in bytes, the stream address of a file, the stream cookie, and the address service's
// RC4 (written here again rather than borrowed from the application, so that the world
// checks the application instead of agreeing with it).
#pragma once

#include "catalogue.h"

#include <memory>
#include <optional>
#include <string>

namespace btseeker::world {

// The stream server's cookie value; the address service hands it out.
extern const char* const kStreamCookie;

// The entry with this 40-digit hash, letter case ignored; null when there is none.
const CatalogueEntry* findByHash(const Catalogue& catalogue, const std::string& hash);

// "612 MB", "1.37 GB", "2 KB" (units up to TB, 1024 apart) in bytes; 0 when unreadable.
long long sizeInBytes(const std::string& sizeText);

// "/stream/HASH/INDEX" for a file of the entry.
std::string streamPath(const CatalogueEntry& entry, size_t index);

// The bytes of a sample video made at build time; null when there is none.
std::shared_ptr<const std::string> loadSampleVideo(const char* path);

// A file the player can play (video or audio, by its name's ending).
bool isPlayableName(const std::string& name);

std::string rc4Cipher(const std::string& key, const std::string& data);
std::string upperHex(const std::string& bytes);
// Nothing when the text is not an even number of hex digits.
std::optional<std::string> decodeHex(const std::string& hex);

}  // namespace btseeker::world
