#pragma once
// The result list's right-click menus and the two result actions that stay in the
// search page: the details text and copying the download link.

#include <QObject>
#include <QPoint>

class MainWindow;
class SearchPage;

class ResultActions : public QObject {
    Q_OBJECT
public:
    ResultActions(MainWindow &window, SearchPage &page);

public slots:
    // Right click in 超级列表框1 (screen position): the result menu while a result is
    // selected, the main menu otherwise, wherever the click was.
    void popUpMenuFor(const QPoint &screenPos);
    // "查看文件详情": the details text in full, as plain text, in an unowned box.
    void showResultDetails();
    // "复制下载地址": the link on the clipboard, then the outcome message.
    void copyResultLink();

private:
    MainWindow &m_window;
    SearchPage &m_page;
};
