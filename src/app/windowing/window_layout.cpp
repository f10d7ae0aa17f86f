#include "app/windowing/window_layout.h"

namespace btseeker::app {

namespace {

int truncated(double value) { return static_cast<int>(value); }

}  // namespace

QPoint searchButtonAgainst(const QRect &searchBox)
{
    return {searchBox.left() + searchBox.width() - 1, searchBox.top() + 1};
}

std::optional<QRect> searchBoxForOutcome(search::SearchOutcome outcome, int boxHeight)
{
    constexpr int left = 298;
    constexpr int top = 10;
    switch (outcome) {
    case search::SearchOutcome::NotSearched:
        return std::nullopt;
    case search::SearchOutcome::Searching:
    case search::SearchOutcome::WithResults:
        return QRect(left, top, 301, boxHeight);
    case search::SearchOutcome::WithoutResults:
    case search::SearchOutcome::ConnectionFailed:
        return QRect(left, top, 363, boxHeight);
    }
    return std::nullopt;
}

FirstActivationLayout firstActivationLayout(const SearchPageGeometry &c)
{
    FirstActivationLayout l;
    const int W = c.window.width();
    const int H = c.window.height();

    l.tab = QRect(c.tab.left(), c.tab.top(), W + 2, H - 46);

    const int listWidth = l.tab.width() - 2;
    const int listHeight = H - l.tab.top() - c.list.top() - c.infoLabel.height() + 1;
    l.list = QRect(c.list.left(), c.list.top(), listWidth, listHeight);
    l.welcome = QRect(c.welcome.left(), c.welcome.top(), listWidth, listHeight);

    const int boxWidth = 363;
    const int boxHeight = c.searchBox.height();
    const int buttonWidth = c.searchButton.width();
    const int boxTop = truncated(l.list.top() + listHeight / 2.0 - boxHeight / 2.0 + 3);
    const int boxLeft = truncated(l.welcome.width() / 2.0 - (boxWidth + buttonWidth - 1) / 2.0);
    l.searchBox = QRect(boxLeft, boxTop, boxWidth, boxHeight);
    l.searchButton = QRect(searchButtonAgainst(l.searchBox), c.searchButton.size());

    const int logoLeft = truncated(l.welcome.width() / 2.0 - c.logo.width() / 2.0);
    l.logo = QRect(logoLeft, boxTop - 100, c.logo.width(), c.logo.height());
    l.transparentLabel = l.logo.topLeft();

    l.infoLabel = QRect(c.infoLabel.left(), l.list.top() + listHeight - 1, listWidth - 2,
                        c.infoLabel.height());
    l.siteLabel =
        QRect(l.infoLabel.left(), l.infoLabel.top(), l.infoLabel.width(), c.siteLabel.height());

    l.playLabel = QRect(c.playLabel.left(), c.playLabel.top(), l.tab.width(), l.tab.height() - 2);
    l.playOverlay = l.playLabel;
    return l;
}

CompanionGeometry companionsAfterMove(const QRect &main, int tabTop, const QRect &playLabel,
                                      const CompanionGeometry &c)
{
    CompanionGeometry g = c;
    const int playAreaTop = main.top() + tabTop + playLabel.top();
    g.playList.moveTo(main.left() + main.width() - c.playList.width(), main.top() + tabTop);
    g.control.moveTo(main.left(), main.top() + main.height() - c.control.height());
    g.playPause.moveTo(
        truncated(main.left() + main.width() / 2.0 - c.playPause.width() / 2.0),
        truncated(playAreaTop + playLabel.height() / 2.0 - c.playPause.height() / 2.0));
    g.openMedia.moveTo(main.left(), playAreaTop);
    return g;
}

CompanionGeometry companionsAtFirstActivation(const QRect &main, int tabTop, const QRect &playLabel,
                                              const CompanionGeometry &current)
{
    CompanionGeometry sized = current;
    sized.playList.setHeight(playLabel.height() - current.control.height());
    sized.openMedia.setSize(QSize(main.width(), playLabel.height()));
    sized.control.setWidth(playLabel.width() - 2);
    return companionsAfterMove(main, tabTop, playLabel, sized);
}

bool companionsFollowMove(const QPoint &mainTopLeft)
{
    return mainTopLeft.x() != 0 || mainTopLeft.y() != 0;
}

}  // namespace btseeker::app
