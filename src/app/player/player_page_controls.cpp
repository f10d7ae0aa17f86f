#include "app/player/player_page_controls.h"

#include "app/frame/roster_look.h"

#include <QLabel>
#include <QTimer>

using namespace btseeker::app;

PlayerPageControls::PlayerPageControls(QWidget *window, QWidget *page)
{
    播放标签 = makeLabel(page, QStringLiteral("播放标签"), {0, 1, 1000, 594},
                         QStringLiteral("视频拼命加载中，请稍候..."));
    播放标签->setFont(rosterFont(QStringLiteral("宋体"), 21, Bold));
    播放标签->setAlignment(Qt::AlignCenter);
    setBackground(播放标签, rgb(0x000000));
    setTextColour(播放标签, rgb(0x808080));
    播放遮挡标签 = makeTransparentLabel(page, QStringLiteral("播放遮挡标签"), {0, 1, 1000, 594}, {},
                                        rgb(0xD8D800));
    播放遮挡标签->setFont(rosterFont(QStringLiteral("黑体"), 48, Bold));
    播放遮挡标签->setAlignment(Qt::AlignCenter);
    隐藏鼠标时钟 = makeTimer(window, QStringLiteral("隐藏鼠标时钟"), 0);
}

void PlayerPageControls::applyGeometry(const FirstActivationLayout &layout)
{
    播放标签->setGeometry(layout.playLabel);
    播放遮挡标签->setGeometry(layout.playOverlay);
}

void PlayerPageControls::stopPointerWatch() { 隐藏鼠标时钟->stop(); }
