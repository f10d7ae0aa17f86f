// What the player says when playing from the swarm fails: each reason the swarm gives,
// in Chinese, with its number, name or the system's text kept.

#include "swarm/failure_text.h"

#include <gtest/gtest.h>

namespace btseeker::swarm {
namespace {

TEST(SwarmFailureText, EachReasonInChineseWithWhatItNamesKept)
{
    const struct {
        const char *reason;
        const char *text;
    } cases[] = {
        {"no metadata from the peers within 60 seconds", "60 秒内没有节点发来种子信息"},
        {"no file 3 in the torrent", "种子里没有第 3 个文件"},
        {"the disk of the cache folder is full", "缓存文件夹所在的磁盘已满"},
        {"not a magnet link with a BitTorrent info hash", "这不是带 BitTorrent 信息哈希的磁力链接"},
        {"cannot read the torrent", "无法读取种子"},
        {"cannot read the torrent: invalid bencoding", "无法读取种子：invalid bencoding"},
        {"cannot read the torrent file /tmp/a.torrent", "无法读取种子文件 /tmp/a.torrent"},
        {"cannot read the torrent file /tmp/a.torrent: No such file",
         "无法读取种子文件 /tmp/a.torrent: No such file"},
        {"the cache folder fails: Permission denied", "缓存文件夹出错：Permission denied"},
        {"the torrent names a file outside its folder: ../x", "种子里的文件名指向它的文件夹之外：../x"},
        {"the swarm session has ended", "节点会话已经结束"},
        {"stopped", "已停止"},
        // Not made as the swarm makes its reasons: kept as given.
        {"no metadata from the peers within a minute", "no metadata from the peers within a minute"},
        {"no file -1 in the torrent", "no file -1 in the torrent"},
        {"something new", "something new"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(swarmFailureText(c.reason), c.text);
    }
}

}  // namespace
}  // namespace btseeker::swarm
