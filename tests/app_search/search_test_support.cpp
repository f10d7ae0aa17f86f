#include "search_test_support.h"

#include "app/search/search_page.h"
#include "app/web/web_pages.h"
#include "net/charset.h"
#include "tools/child_process.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace searchtest {

namespace {

constexpr int kSearchTimeoutMs = 30000;

// Chinese text arrives from an input method as one committed string; other text is
// typed key by key.
void typeText(QWidget *widget, const QString &text)
{
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin) {
        QTest::keyClicks(widget, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

}  // namespace

btseeker::world::WorldProcess &world()
{
    static std::optional<btseeker::world::WorldProcess> process =
        btseeker::world::WorldProcess::start();
    if (!process)
        qFatal("the local world did not start");
    return *process;
}

btseeker::config::Settings worldSettings()
{
    btseeker::config::Settings settings;
    settings.makerHost = world().hostPort();
    settings.makerHomePage = world().baseUrl() + "/soft/btseeker/";
    settings.thunderDownloadPage = world().baseUrl() + "/thunder/download.html";
    settings.thunderPlayerDownloadPage = world().baseUrl() + "/thunder/player.html";
    settings.connectTimeoutSeconds = 5;
    settings.requestTimeoutSeconds = 10;
    return settings;
}

BoxRecorder::BoxRecorder()
{
    MessageBoxes::setHook([this](const MessageBoxRequest &request) {
        boxes.push_back(request);
        if (!answers.empty()) {
            const QMessageBox::StandardButton answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    });
}

BoxRecorder::~BoxRecorder() { MessageBoxes::setHook({}); }

UrlRecorder::UrlRecorder()
{
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

BoundWindow::BoundWindow(btseeker::config::Settings settings)
    : window(std::make_unique<MainWindow>(std::move(settings))),
      binding(bindSearchPage(*window))
{
    bindWebPages(*window, binding.searchPage);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(window->sourceHostsReady(), 10000);
}

bool waitForSearch(BoundWindow &bound, const std::function<void()> &action)
{
    QSignalSpy finished(bound.binding.searchPage, &SearchPage::searchFinished);
    action();
    return finished.wait(kSearchTimeoutMs);
}

bool searchWithEnter(BoundWindow &bound, const QString &keyword)
{
    QLineEdit *box = bound.window->searchControls().搜索框;
    return waitForSearch(bound, [box, &keyword] {
        box->clear();
        box->setFocus();
        typeText(box, keyword);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

std::string sourceAPage(const std::string &title, const std::string &link,
                        const std::string &fileItems)
{
    return "<html><head><title>磁力搜索</title></head><body><span>共找到 1 条关于 x</span>"
           "<a title=\"" + title + "\" href=\"" + link + "&dn=x\">x</a><ul>" + fileItems +
           "</ul>创建时间：<b>2016-01-01</b> 文件大小：<b>1 MB</b> 下载热度：<b>5</b> "
           "最近下载：<b>2016-01-02</b></body></html>";
}

CannedSearch cannedSearch(const std::string &page)
{
    CannedSearch canned;
    canned.window = std::make_unique<MainWindow>(worldSettings());
    if (!QTest::qWaitFor([&] { return canned.window->sourceHostsReady(); }, 10000))
        qWarning("the source host list did not arrive");
    canned.page = new SearchPage(
        *canned.window, [page](const std::string &url, const std::atomic<bool> *, btseeker::net::FetchReport *) {
            return url.find("/cili/") != std::string::npos ? page : std::string();
        });
    QSignalSpy finished(canned.page, &SearchPage::searchFinished);
    canned.window->searchControls().搜索框->setText(QStringLiteral("x"));
    canned.page->startSearch();
    if (!finished.wait(kSearchTimeoutMs))
        qWarning("the canned search did not end");
    return canned;
}

QString fromGbk(const std::string &gbk)
{
    return QString::fromStdString(btseeker::charset::gbkToUtf8(gbk));
}

btseeker::tools::ToolCommands stubTools(const btseeker::testing::StubFolder &stubs)
{
    btseeker::tools::ToolCommands commands;
    commands.xdgMime = stubs.writeScript("xdg-mime", "echo stubmagnet.desktop");
    commands.xdgOpen = stubs.writeRecorder("xdg-open");
    commands.playerCommand = stubs.writeRecorder("player");
    commands.magnetHandlerPrefix = "stubmagnet";
    return commands;
}

QStringList recordedArguments(const btseeker::testing::StubFolder &stubs, const QString &program)
{
    const std::string name = program.toStdString();
    if (!QTest::qWaitFor([&] { return stubs.recorded(name); }, 10000))
        return {QStringLiteral("(nothing recorded)")};
    QStringList arguments;
    for (const std::string &argument : stubs.arguments(name).value_or(std::vector<std::string>{}))
        arguments << QString::fromStdString(argument);
    return arguments;
}

bool laterProgramHasRun(const btseeker::testing::StubFolder &stubs)
{
    if (!btseeker::tools::startDetached({stubs.writeRecorder("later")}))
        return false;
    return QTest::qWaitFor([&] { return stubs.recorded("later"); }, 10000);
}

}  // namespace searchtest
