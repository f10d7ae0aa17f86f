#include "playback/playback_messages.h"

#include "net/charset.h"

namespace btseeker::playback {

const std::string &lookupStatusText()
{
    static const std::string text = charset::gbk("读取网络资源中，请稍等......");
    return text;
}

const std::string &lookupFailureText()
{
    static const std::string text = charset::gbk("读取网络资源失败，请返回重试");
    return text;
}

const std::string &resolveStatusText()
{
    static const std::string text = charset::gbk("解析视频中，请稍等......");
    return text;
}

const std::string &resolveFailureText()
{
    static const std::string text = charset::gbk("解析失败：请重试或换个资源播放");
    return text;
}

const std::string &parseErrorCaption()
{
    static const std::string text = charset::gbk("解析错误");
    return text;
}

PlaybackFailure lookupFailure() { return {lookupFailureText(), parseErrorCaption()}; }

PlaybackFailure resolveFailure() { return {resolveFailureText(), parseErrorCaption()}; }

}  // namespace btseeker::playback
