#pragma once
// The fixed texts the online-play steps show (GBK), and the shape of a failure the UI
// reports: a message box owned by the main window with the error icon, after which the
// player panel's label shows the same text.

#include <string>

namespace btseeker::playback {

struct PlaybackFailure {
    std::string text;     // message box text and label caption
    std::string caption;  // message box caption
};

const std::string &lookupStatusText();    // "读取网络资源中，请稍等......"
const std::string &lookupFailureText();   // "读取网络资源失败，请返回重试"
const std::string &resolveStatusText();   // "解析视频中，请稍等......"
const std::string &resolveFailureText();  // "解析失败：请重试或换个资源播放"
const std::string &parseErrorCaption();   // "解析错误"

PlaybackFailure lookupFailure();
PlaybackFailure resolveFailure();

}  // namespace btseeker::playback
