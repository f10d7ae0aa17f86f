// The search page against the local world: a search typed into 搜索框 and run with
// Enter, the status texts, paging with the buttons and the page selector, the two
// failed outcomes with their boxes, and scraped markup shown as plain text.

#include "app/widgets/flat_button.h"
#include "app/search/search_page.h"
#include "app/search/search_page_binding.h"
#include "net/charset.h"
#include "search_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using searchtest::BoundWindow;
using searchtest::BoxRecorder;
using searchtest::fromGbk;

namespace {

QStringList listTitles(const QListWidget *list)
{
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->item(i)->text();
    return titles;
}

// What a double click delivers: press and release, then the double-click press and
// its release.
void doubleClick(QWidget *widget, QPoint pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// The final status of a page, from the figures the driver ended with.
QString finishedStatus(const btseeker::search::SearchState &state)
{
    return QStringLiteral("搜索完成，共%1页，%2个结果 - 第%3页 %4")
        .arg(state.pageCount)
        .arg(state.totalResults)
        .arg(fromGbk(state.currentPage), fromGbk(state.statusSuffix));
}

}  // namespace

class SearchPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(searchtest::world().port() > 0); }
    void cleanup()
    {
        for (int source = 1; source <= 4; ++source)
            searchtest::world().setFault(source, "normal");
    }

    void enterInSearchBoxFillsListAndStatus();
    void pagingWithButtonsAndSelector();
    void failedOutcomesShowTheirBoxes_data();
    void failedOutcomesShowTheirBoxes();
    void scrapedMarkupIsShownLiterally();
    void activationNeedsASelection();
};

void SearchPageTest::enterInSearchBoxFillsListAndStatus()
{
    BoxRecorder boxes;
    BoundWindow bound;
    MainWindow &w = *bound.window;
    QVERIFY(w.searchControls().欢迎标签->isVisible());

    QVERIFY(searchtest::searchWithEnter(bound, QStringLiteral("地球")));

    const auto state = bound.binding.searchPage->driver().state();
    QCOMPARE(state.currentPage, std::string("1"));
    QVERIFY(boxes.boxes.empty());
    // The three Earth titles of the catalogue, each found by several sources.
    QVERIFY(w.searchControls().超级列表框1->count() >= 3);
    const QStringList titles = listTitles(w.searchControls().超级列表框1);
    QVERIFY2(titles.filter(QStringLiteral("流浪地球")).size() >= 2, qPrintable(titles.join('|')));
    for (int i = 0; i < w.searchControls().超级列表框1->count(); ++i) {
        QVERIFY(!w.searchControls().超级列表框1->item(i)->icon().pixmap(80, 80).isNull());
        QCOMPARE(bound.binding.searchPage->resultAt(i)->title,
                 btseeker::charset::utf8ToGbk(titles[i].toStdString()));
    }
    // A title ending in .mkv is a video: icon kind 3.
    const int mkv = titles.indexOf(QStringLiteral("流浪地球 The Wandering Earth 2019 1080p.mkv"));
    QVERIFY(mkv >= 0);
    QCOMPARE(bound.binding.searchPage->resultAt(mkv)->iconKind, 3);

    const QString status = finishedStatus(state);
    QCOMPARE(w.searchControls().标题标签->text(), status);
    QCOMPARE(w.windowTitle(), w.titlePrefix() + QStringLiteral(" --- ") + status);

    QVERIFY(!w.searchControls().欢迎标签->isVisible());
    QVERIFY(!w.searchControls().欢迎LOGO图片框->isVisible());
    QVERIFY(w.searchControls().下一页按钮->isVisible());
    QVERIFY(!w.searchControls().上一页按钮->isVisible());
    QVERIFY(w.searchControls().组合框1->isVisible());
    QCOMPARE(w.searchControls().组合框1->count(), state.pageCount);
    QCOMPARE(w.searchControls().组合框1->currentIndex(), 0);
    QCOMPARE(w.searchControls().组合框1->itemText(state.pageCount - 1),
             QString::number(state.pageCount));
    // Few hits make a single page, whose next button offers the forced search.
    QCOMPARE(state.pageCount, 1);
    QCOMPARE(w.searchControls().下一页按钮->text(), QStringLiteral("强力搜"));
    const QLineEdit *box = w.searchControls().搜索框;
    QCOMPARE(box->geometry(), QRect(298, 10, 301, box->height()));
    QCOMPARE(w.searchControls().搜索按钮->pos(), QPoint(298 + 301 - 1, 11));
}

void SearchPageTest::pagingWithButtonsAndSelector()
{
    BoxRecorder boxes;
    BoundWindow bound;
    MainWindow &w = *bound.window;
    SearchPage &page = *bound.binding.searchPage;

    // 60 episodes: more than one page on every source.
    QVERIFY(searchtest::searchWithEnter(bound, QStringLiteral("Animal World")));
    const QStringList firstPage = listTitles(w.searchControls().超级列表框1);
    QVERIFY(!firstPage.isEmpty());
    const int pageCount = w.searchControls().组合框1->count();
    QVERIFY(pageCount > 3);
    QCOMPARE(w.searchControls().下一页按钮->text(), QStringLiteral("下一页"));

    QVERIFY(searchtest::waitForSearch(
        bound, [&] { QTest::mouseClick(w.searchControls().下一页按钮, Qt::LeftButton); }));
    QCOMPARE(page.driver().state().currentPage, std::string("2"));
    QVERIFY(w.searchControls().上一页按钮->isVisible());
    QCOMPARE(w.searchControls().组合框1->currentIndex(), 1);
    QCOMPARE(w.searchControls().组合框1->count(), pageCount);
    QVERIFY(w.searchControls().标题标签->text().contains(QStringLiteral("第2页")));
    const QStringList secondPage = listTitles(w.searchControls().超级列表框1);
    QVERIFY(!secondPage.isEmpty());
    QVERIFY(secondPage != firstPage);

    QVERIFY(searchtest::waitForSearch(
        bound, [&] { QTest::mouseClick(w.searchControls().上一页按钮, Qt::LeftButton); }));
    QCOMPARE(page.driver().state().currentPage, std::string("1"));
    QVERIFY(!w.searchControls().上一页按钮->isVisible());
    QCOMPARE(w.searchControls().组合框1->currentIndex(), 0);
    QCOMPARE(w.searchControls().组合框1->count(), pageCount);
    QCOMPARE(listTitles(w.searchControls().超级列表框1), firstPage);

    // A pick in the selector (the keyboard moves it one item down).
    w.searchControls().组合框1->setFocus();
    QVERIFY(searchtest::waitForSearch(
        bound, [&] { QTest::keyClick(w.searchControls().组合框1, Qt::Key_Down); }));
    QCOMPARE(page.driver().state().currentPage, std::string("2"));
    QCOMPARE(w.searchControls().组合框1->currentIndex(), 1);
    QVERIFY(w.searchControls().上一页按钮->isVisible());
    QCOMPARE(listTitles(w.searchControls().超级列表框1), secondPage);
    QVERIFY(boxes.boxes.empty());
}

void SearchPageTest::failedOutcomesShowTheirBoxes_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");

    QTest::newRow("no source answers")
        << QStringLiteral("地球") << QStringLiteral("refuse") << QStringLiteral("连接服务器失败")
        << QStringLiteral("网络错误")
        << QStringLiteral("连接服务器失败：请检查网络连接。如果您的网络正常，"
                          "则有可能我们的服务器正在维护中，请稍后重试。")
        << int(QMessageBox::Critical);
    QTest::newRow("garbage pages") << QStringLiteral("地球") << QStringLiteral("garbage")
                                   << QStringLiteral("连接服务器失败") << QStringLiteral("网络错误")
                                   << QString() << int(QMessageBox::Critical);
    QTest::newRow("no hit anywhere")
        << QStringLiteral("zzqqxxnothing") << QStringLiteral("normal")
        << QStringLiteral("未搜索到结果") << QStringLiteral("搜索失败")
        << QStringLiteral("未搜索到结果：请换个关键词重试。") << int(QMessageBox::Information);
}

void SearchPageTest::failedOutcomesShowTheirBoxes()
{
    QFETCH(QString, keyword);
    QFETCH(QString, fault);
    QFETCH(QString, status);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);

    BoxRecorder boxes;
    BoundWindow bound;
    MainWindow &w = *bound.window;
    // A successful search first, so that the failure has something to take away.
    QVERIFY(searchtest::searchWithEnter(bound, QStringLiteral("地球")));
    QVERIFY(w.searchControls().超级列表框1->count() > 0);

    for (int source = 1; source <= 4; ++source)
        QVERIFY(searchtest::world().setFault(source, fault.toStdString()));
    // The box stays open until the search's end has reached the page behind it: the
    // welcome page comes only once it is closed.
    bool welcomeUnderTheBox = true;
    MessageBoxes::setHook([&](const MessageBoxRequest &request) {
        boxes.boxes.push_back(request);
        bool ended = false;
        const QMetaObject::Connection end = connect(
            bound.binding.searchPage, &SearchPage::searchFinished, this, [&] { ended = true; });
        const bool arrived = QTest::qWaitFor([&] { return ended; }, 10000);
        disconnect(end);
        welcomeUnderTheBox = !arrived || w.searchControls().欢迎标签->isVisible();
        return QMessageBox::Ok;
    });
    QVERIFY(searchtest::searchWithEnter(bound, keyword));
    QVERIFY(!welcomeUnderTheBox);

    QCOMPARE(boxes.boxes.size(), size_t(1));
    const MessageBoxRequest &box = boxes.boxes.front();
    QCOMPARE(box.caption, caption);
    if (!text.isEmpty())
        QCOMPARE(box.text, text);
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.owner, static_cast<QWidget *>(&w));

    QCOMPARE(w.searchControls().标题标签->text(), status);
    QCOMPARE(w.windowTitle(), w.titlePrefix() + QStringLiteral(" --- ") + status);
    QCOMPARE(bound.binding.searchPage->driver().state().currentPage, std::string("0"));
    QCOMPARE(w.searchControls().超级列表框1->count(), 0);
    QVERIFY(w.searchControls().欢迎标签->isVisible());
    QVERIFY(w.searchControls().欢迎LOGO图片框->isVisible());
    QVERIFY(!w.searchControls().下一页按钮->isVisible());
    QVERIFY(!w.searchControls().上一页按钮->isVisible());
    QVERIFY(!w.searchControls().组合框1->isVisible());
    QCOMPARE(w.searchControls().搜索框->width(), 363);
    QCOMPARE(w.searchControls().搜索按钮->x(), w.searchControls().搜索框->x() + 363 - 1);
}

void SearchPageTest::scrapedMarkupIsShownLiterally()
{
    BoxRecorder boxes;
    const auto canned = searchtest::cannedSearch(searchtest::sourceAPage(
        "<b>粗体</b> &amp; <i>x</i>.mkv",
        "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567", "<li>x.mkv</li>"));
    MainWindow *window = canned.window.get();
    QCOMPARE(window->searchControls().超级列表框1->count(), 1);
    const QString title = QStringLiteral("<b>粗体</b> &amp; <i>x</i>.mkv");
    QCOMPARE(window->searchControls().超级列表框1->item(0)->text(), title);
    QCOMPARE(window->searchControls().标题标签->textFormat(), Qt::PlainText);
    QVERIFY(boxes.boxes.empty());
}

void SearchPageTest::activationNeedsASelection()
{
    BoxRecorder boxes;
    BoundWindow bound;
    QListWidget *list = bound.window->searchControls().超级列表框1;
    // Three rows (one hit, found by sources 2 to 4), leaving room below them.
    QVERIFY(searchtest::searchWithEnter(bound, QStringLiteral("Bite of China")));
    QCOMPARE(list->count(), 3);
    QSignalSpy activated(bound.binding.searchPage, &SearchPage::resultActivated);

    // Below the last row, nothing selected: nothing happens.
    list->clearSelection();
    const QPoint empty(100, list->viewport()->height() - 4);
    QCOMPARE(list->indexAt(empty).row(), -1);
    doubleClick(list->viewport(), empty);
    QCOMPARE(activated.size(), 0);

    doubleClick(list->viewport(), list->visualItemRect(list->item(2)).center());
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated[0][0].toInt(), 2);

    // Enter in the list acts like the double click.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(activated.size(), 2);
    QCOMPARE(activated[1][0].toInt(), 1);
    QCOMPARE(activated[1][1].value<btseeker::search::SearchResult>().link,
             bound.binding.searchPage->resultAt(1)->link);
}

QTEST_MAIN(SearchPageTest)
#include "tst_search_page.moc"
