#pragma once
// Shared pieces of the search-page tests: the local world, a main window bound to
// it, and recorders for message boxes and for addresses sent to the browser.

#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/search/search_page.h"
#include "app/search/search_page_binding.h"
#include "support/stub_programs.h"
#include "tools/desktop_tools.h"
#include "world/world_launcher.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace searchtest {

// The world for one test executable; the program aborts when it cannot start.
btseeker::world::WorldProcess &world();

btseeker::config::Settings worldSettings();

// Records every box and answers from a queue (OK, or No for questions, when empty).
struct BoxRecorder {
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    std::vector<MessageBoxRequest> boxes;
    std::deque<QMessageBox::StandardButton> answers;
};

// Receives the http and https addresses the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// A main window for the world's settings with the search page bound, shown, its
// source hosts loaded.
struct BoundWindow {
    explicit BoundWindow(btseeker::config::Settings settings = worldSettings());
    std::unique_ptr<MainWindow> window;
    SearchPageBinding binding;
};

// Types the keyword into 搜索框 and presses Enter; true once the search ended.
bool searchWithEnter(BoundWindow &bound, const QString &keyword);
// Runs action and waits (bounded) for the search it starts to end.
bool waitForSearch(BoundWindow &bound, const std::function<void()> &action);

// A source-A result page (UTF-8) with one hit; fileItems are its <li> elements.
std::string sourceAPage(const std::string &title, const std::string &link,
                        const std::string &fileItems);

// A main window whose search page gets `page` from source A and nothing from the other
// sources, after its search for "x" has ended. The page is a child of the window.
struct CannedSearch {
    std::unique_ptr<MainWindow> window;
    SearchPage *page = nullptr;
};
CannedSearch cannedSearch(const std::string &page);

QString fromGbk(const std::string &gbk);

// Tools that are stubs in `stubs`: xdg-mime names the handler "stubmagnet" (the prefix
// set here), xdg-open and the player record their arguments.
btseeker::tools::ToolCommands stubTools(const btseeker::testing::StubFolder &stubs);
// Every argument the recorder `program` got, once it has run (bounded wait).
QStringList recordedArguments(const btseeker::testing::StubFolder &stubs, const QString &program);
// For "nothing was started": starts a recorder of its own ("later") and waits until it
// has run, so that a program the app would have started before it has had its chance.
bool laterProgramHasRun(const btseeker::testing::StubFolder &stubs);

}  // namespace searchtest
