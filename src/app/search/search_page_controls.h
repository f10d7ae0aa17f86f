#pragma once
// The controls of the search page, page 0 of 高级选择夹1, created as children of that
// page with the roster's names. The main window creates them with its roster and hands
// them out; only the search page's own classes (search_page*, result_actions) change
// them, and everyone else reads. Not a QObject: the object tree holds the controls alone.

#include "app/windowing/window_layout.h"
#include "config/settings.h"

class FlatButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class SearchPageControls {
public:
    SearchPageControls(QWidget *page, const btseeker::config::Settings &settings);
    SearchPageControls(const SearchPageControls &) = delete;
    SearchPageControls &operator=(const SearchPageControls &) = delete;

    // 宋体 11 points for 搜索框 once the window exists.
    void setSearchBoxFont();
    void focusSearchBox();

    // The page's part of the first-activation layout.
    void readGeometry(btseeker::app::SearchPageGeometry &current) const;
    void applyGeometry(const btseeker::app::FirstActivationLayout &layout);

    QLabel *标题标签;
    QLineEdit *搜索框;
    QPushButton *搜索按钮;
    FlatButton *上一页按钮;
    FlatButton *下一页按钮;
    QComboBox *组合框1;
    QListWidget *超级列表框1;  // icon per item from MainWindow::resultIcon(kind)
    QLabel *欢迎标签;
    QLabel *欢迎LOGO图片框;
    QLabel *透明标签1;
    QLabel *信息标签;
    QLabel *官网透明标签;
};
