#include "fake_sources.h"

#include <string_view>

namespace btseeker::search::testing {

namespace {

std::string title(const std::string &prefix, int n)
{
    return prefix + " " + std::to_string(n) + ".mkv";
}

std::string hash(const std::string &prefix, int n) { return prefix + "HASH" + std::to_string(n); }

}  // namespace

std::string pageA(int count, int hits, const std::string &prefix)
{
    std::string page = "<html><head><title>磁力搜索</title></head><body>";
    if (count >= 0)
        page += "<div><span>共找到 " + std::to_string(count) + " 条关于</span></div>";
    for (int n = 1; n <= hits; ++n) {
        const std::string link = "magnet:?xt=urn:btih:" + hash(prefix, n) + "&dn=x";
        page += "<div><a title=\"" + title(prefix, n) + "\" href=\"" + link + "\">t</a>"
                "<ul><li>file.mkv</li></ul>"
                "<p>创建时间：<b>2016-01-01</b>文件大小：<b>1 GB</b>"
                "下载热度：<b>7</b>最近下载：<b>2017-01-01</b></p>"
                "<a href=\"" + link + "\">磁力链接</a></div>";
    }
    return page + "</body></html>";
}

std::string pageB(int count, int hits, const std::string &prefix)
{
    std::string page = "<html><head><title>磁力链接</title></head><body>";
    if (count >= 0)
        page += "<div><span>大约 " + std::to_string(count) + " 条结果，</span></div>";
    for (int n = 1; n <= hits; ++n) {
        page += "<div><a href=\"/wiki/" + hash(prefix, n) + ".html\">"
                "<script type=\"text/javascript\">document.write(decodeURIComponent(\"" +
                charset::percentEncodeAll(title(prefix, n)) + "\"));</script></a>"
                "<ul><li>file.mkv</li></ul>"
                "<p>创建时间：<b>2016-01-01</b>文件大小：<b>1 GB</b>"
                "下载热度：<b>7</b>最近下载：<b>2017-01-01</b></p></div>";
    }
    return page + "</body></html>";
}

std::string pageC(int hits, const std::string &prefix)
{
    std::string page = "<html><body>";
    for (int n = 1; n <= hits; ++n) {
        page += "<div><h3><a href=\"/" + hash(prefix, n) + ".html\">" + title(prefix, n) +
                "</a></h3><p>创建日期：<b>2016-01-01</b>文件大小：<b>1 GB</b>"
                "访问热度：<b>7</b></p></div>";
    }
    return page + "</body></html>";
}

std::string pageD(int hits, const std::string &prefix)
{
    std::string page = "<html><body>";
    for (int n = 1; n <= hits; ++n) {
        page += "<div><a href=\"/detail/" + hash(prefix, n) + "\">" + title(prefix, n) +
                "</a><p>收录时间：<b>2016-01-01</b>活跃热度：<b>7</b>"
                "最后活跃：<b>2017-01-01</b>文件大小：<b>1 GB</b></p></div>";
    }
    return page + "</body></html>";
}

int sourceOfUrl(const std::string &url)
{
    const std::vector<std::string> &hosts = fakeHosts();
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (url.rfind("http://" + hosts[i] + "/", 0) == 0)
            return int(i) + 1;
    }
    return 0;
}

FetchFunction FakeWeb::fetch()
{
    return [this](const std::string &url, const std::atomic<bool> *, net::FetchReport *) {
        std::lock_guard lock(m_mutex);
        m_fetched.push_back(url);
        const int source = sourceOfUrl(url);
        return source == 0 ? std::string() : m_pages[source - 1];
    };
}

std::vector<std::string> FakeWeb::fetched() const
{
    std::lock_guard lock(m_mutex);
    return m_fetched;
}

void FakeWeb::setPages(std::array<std::string, 4> newPages)
{
    std::lock_guard lock(m_mutex);
    m_pages = std::move(newPages);
    m_fetched.clear();
}

void RecordingFrontEnd::statusChanged(const std::string &caption, const std::string &titleLabel)
{
    std::lock_guard lock(m_mutex);
    m_events.captions.push_back(caption);
    m_events.titleLabels.push_back(titleLabel);
}

void RecordingFrontEnd::resultsCleared()
{
    std::lock_guard lock(m_mutex);
    ++m_events.cleared;
    m_store.clearResults();
}

void RecordingFrontEnd::resultAdded(const SearchResult &result, int index)
{
    std::lock_guard lock(m_mutex);
    (void)index;
    m_events.addedTitles.push_back(result.title);
    m_store.addResult(result);
}

void RecordingFrontEnd::layoutChanged(const SearchLayout &layout)
{
    std::lock_guard lock(m_mutex);
    m_events.layouts.push_back(layout);
}

void RecordingFrontEnd::showMessage(const SearchMessage &message)
{
    std::lock_guard lock(m_mutex);
    m_events.messages.push_back(message);
}

void RecordingFrontEnd::welcomeVisibleChanged(bool visible)
{
    std::lock_guard lock(m_mutex);
    m_events.welcome.push_back(visible);
}

void RecordingFrontEnd::searchFinished(const SearchState &)
{
    std::lock_guard lock(m_mutex);
    ++m_events.finished;
}

RecordedEvents RecordingFrontEnd::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

void RecordingFrontEnd::reset()
{
    std::lock_guard lock(m_mutex);
    m_events = {};
}

}  // namespace btseeker::search::testing
