#include "swarm/failure_text.h"

#include <array>
#include <utility>

#include "base/number_between.h"

namespace btseeker::swarm {

namespace {

using Words = std::pair<std::string_view, std::string_view>;

constexpr std::array<Words, 8> kWhole{{
    {"not a magnet link with a BitTorrent info hash", "这不是带 BitTorrent 信息哈希的磁力链接"},
    {"cannot read the torrent", "无法读取种子"},
    {"the swarm session has ended", "节点会话已经结束"},
    {"the disk of the cache folder is full", "缓存文件夹所在的磁盘已满"},
    {"the cache gave a piece cut short", "缓存里的分块不完整"},
    {"bad read", "读取失败"},
    {"stopped", "已停止"},
    {"the torrent's files are not known yet", "还不知道种子里有哪些文件"},
}};

// A fixed beginning followed by a name or the system's text, kept as it is.
constexpr std::array<Words, 8> kPrefixes{{
    {"cannot add the torrent: ", "无法添加种子："},
    {"cannot make the cache folder ", "无法建立缓存文件夹 "},
    {"cannot read the torrent file ", "无法读取种子文件 "},
    {"cannot read the torrent: ", "无法读取种子："},
    {"cannot start the swarm session: ", "无法启动节点会话："},
    {"cannot open the stream's loopback port: ", "无法打开本机播放端口："},
    {"the cache folder fails: ", "缓存文件夹出错："},
    {"the torrent names a file outside its folder: ", "种子里的文件名指向它的文件夹之外："},
}};

}  // namespace

std::string swarmFailureText(std::string_view reason)
{
    for (const auto &[english, chinese] : kWhole) {
        if (reason == english)
            return std::string(chinese);
    }
    if (const std::string_view seconds =
            base::numberBetween(reason, "no metadata from the peers within ", " seconds");
        !seconds.empty())
        return std::string(seconds) + " 秒内没有节点发来种子信息";
    if (const std::string_view index = base::numberBetween(reason, "no file ", " in the torrent");
        !index.empty())
        return "种子里没有第 " + std::string(index) + " 个文件";
    for (const auto &[prefix, chinese] : kPrefixes) {
        if (reason.starts_with(prefix))
            return std::string(chinese) + std::string(reason.substr(prefix.size()));
    }
    return std::string(reason);
}

}  // namespace btseeker::swarm
