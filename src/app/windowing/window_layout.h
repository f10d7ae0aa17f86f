#pragma once
// Geometry rules of the main window: the layout done at first activation for the
// window's actual size, and the places of the owned player windows. Fractions are
// computed in floating point and truncated.

#include "search/search_front_end.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace btseeker::app {

// The search button sits against the search box: its left edge on the box's last
// column, one pixel lower.
QPoint searchButtonAgainst(const QRect &searchBox);

// Where a search's outcome puts the search box: the top bar (left 298, top 10), 301
// wide while searching and with results, 363 wide without results or connection.
// Nothing before the first search (the box stays where the first activation put it).
std::optional<QRect> searchBoxForOutcome(search::SearchOutcome outcome, int boxHeight);

// Controls as created; positions are relative to their parents (page controls to
// the page of 高级选择夹1).
struct SearchPageGeometry {
    QSize window;        // 主窗口
    QRect tab;           // 高级选择夹1
    QRect list;          // 超级列表框1
    QRect welcome;       // 欢迎标签
    QRect searchBox;     // 搜索框
    QRect searchButton;  // 搜索按钮
    QRect logo;          // 欢迎LOGO图片框
    QRect infoLabel;     // 信息标签
    QRect siteLabel;     // 官网透明标签
    QRect playLabel;     // 播放标签
};

struct FirstActivationLayout {
    QRect tab;
    QRect list;
    QRect welcome;
    QRect searchBox;
    QRect searchButton;
    QRect logo;
    QPoint transparentLabel;  // 透明标签1 takes the logo's left and top
    QRect infoLabel;
    QRect siteLabel;
    QRect playLabel;
    QRect playOverlay;  // 播放遮挡标签
};

FirstActivationLayout firstActivationLayout(const SearchPageGeometry &current);

// Screen rectangles of the four owned player windows.
struct CompanionGeometry {
    QRect playPause;  // 播放暂停窗口
    QRect playList;   // 播放列表窗口
    QRect openMedia;  // 打开媒体窗口
    QRect control;    // 播放控件窗口
};

// At first activation: sizes from the play label, places over the main window.
// main is the main window's screen rectangle, tabTop the top of 高级选择夹1 and
// playLabel 播放标签 inside its page.
CompanionGeometry companionsAtFirstActivation(const QRect &main, int tabTop, const QRect &playLabel,
                                              const CompanionGeometry &current);

// After a move of the main window: sizes kept, places follow the window.
CompanionGeometry companionsAfterMove(const QRect &main, int tabTop, const QRect &playLabel,
                                      const CompanionGeometry &current);

// The moved event places the companions unless the window sits exactly at (0, 0).
bool companionsFollowMove(const QPoint &mainTopLeft);

}  // namespace btseeker::app
