#pragma once
// Info dictionaries of small sample torrents, with their info hashes as
// sha1sum gives them over exactly these bytes.

#include <string>

namespace btseeker::testing {

// Piece hashes are raw bytes: zeros and bencode delimiters among them.
inline const std::string kSamplePieces(
    "\x00\x01\x02\x00\xff" "ed:\x00\x00\x09\x08\x07\x06\x05\x04\x03\x02\x01\x00", 20);

inline const std::string kSingleFileInfo =
    "d6:lengthi1048576e4:name9:movie.mkv12:piece lengthi262144e6:pieces20:" + kSamplePieces +
    "e";
inline const std::string kSingleFileHash = "8BFABC2F7CC84F553EF3743E7CD8FF54EE74BAA5";

// The second file is larger than 4 GiB: its length does not fit 32 bits.
inline const std::string kMultiFileInfo =
    "d5:filesld6:lengthi1e4:pathl5:a.txteed6:lengthi5000000000e4:pathl3:sub5:b.mkveee"
    "4:name3:dir12:piece lengthi16384e6:pieces20:" +
    kSamplePieces + "e";
inline const std::string kMultiFileHash = "EDC47ADE24596FBE352C07ED23BCE004E4C0E840";

}  // namespace btseeker::testing
