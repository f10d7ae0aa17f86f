// The result list's right-click menus by selection, copying the link to the
// clipboard with its message, and the details box: plain text, in full.

#include "app/search/result_actions.h"
#include "app/search/search_page.h"
#include "search_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using searchtest::BoundWindow;
using searchtest::BoxRecorder;
using searchtest::fromGbk;

namespace {

// What a message box looked like while it was open.
struct SeenBox {
    bool seen = false;
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::Information;
    QWidget *parent = reinterpret_cast<QWidget *>(1);
};

// Polls for the modal box, notes it and presses its OK button; gives up after 10 s.
void closeNextBox(SeenBox &seen, int triesLeft = 500)
{
    QTimer::singleShot(20, [&seen, triesLeft] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                closeNextBox(seen, triesLeft - 1);
            return;
        }
        seen = {true,          box->windowTitle(), box->text(), box->textFormat(),
                box->icon(),   box->parentWidget()};
        box->button(QMessageBox::Ok)->click();
    });
}

QPoint rowCentre(QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

}  // namespace

class ResultActionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(searchtest::world().port() > 0); }
    void rightClickMenuFollowsSelection();
    void copyPutsTheLinkOnTheClipboard();
    void detailsBoxShowsPlainTextInFull();
};

void ResultActionsTest::rightClickMenuFollowsSelection()
{
    BoxRecorder boxes;
    BoundWindow bound;
    MainWindow &w = *bound.window;
    QListWidget *list = w.searchControls().超级列表框1;
    QVERIFY(searchtest::searchWithEnter(bound, QStringLiteral("Earth")));
    QVERIFY(list->count() >= 2);

    // A real right click on a row selects it and opens the result menu.
    // Sent to the window, so that Qt turns the click into a context-menu event itself.
    const QPoint inWindow = list->viewport()->mapTo(&w, rowCentre(list, 1));
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, inWindow);
    QTRY_VERIFY_WITH_TIMEOUT(w.resultMenu().menu->isVisible(), 5000);
    QCOMPARE(bound.binding.searchPage->selectedResult(), 1);
    QVERIFY(!w.mainMenu().menu->isVisible());
    w.resultMenu().menu->hide();

    // Without a selection the main menu opens, even over a row.
    list->clearSelection();
    QCOMPARE(bound.binding.searchPage->selectedResult(), -1);
    const QPoint pos = rowCentre(list, 0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list->viewport(), &event);
    QTRY_VERIFY_WITH_TIMEOUT(w.mainMenu().menu->isVisible(), 5000);
    QVERIFY(!w.resultMenu().menu->isVisible());
    w.mainMenu().menu->hide();

    // The actions of the result menu do nothing without a selection.
    w.resultMenu().actionCopyLink->trigger();
    w.resultMenu().actionShowDetails->trigger();
    QVERIFY(boxes.boxes.empty());
}

void ResultActionsTest::copyPutsTheLinkOnTheClipboard()
{
    BoxRecorder boxes;
    BoundWindow bound;
    MainWindow &w = *bound.window;
    QVERIFY(searchtest::searchWithEnter(bound, QStringLiteral("Earth")));
    QVERIFY(w.searchControls().超级列表框1->count() >= 2);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    w.searchControls().超级列表框1->setCurrentRow(1);
    w.resultMenu().actionCopyLink->trigger();

    const QString link = fromGbk(bound.binding.searchPage->resultAt(1)->link);
    QVERIFY(link.startsWith(QStringLiteral("magnet:?xt=urn:btih:")));
    QCOMPARE(QApplication::clipboard()->text(), link);
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("已复制"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("复制下载地址成功，请粘贴到迅雷下载。"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Information);
    QCOMPARE(boxes.boxes[0].owner, static_cast<QWidget *>(&w));
}

void ResultActionsTest::detailsBoxShowsPlainTextInFull()
{
    // Markup in the title and in a file list of several lines.
    const auto canned = searchtest::cannedSearch(searchtest::sourceAPage(
        "<b>粗体</b> 第一集.mkv", "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567",
        "<li>a<i>1</i>.mkv <span class=\"lightColor\">1 MB</span></li>"
        "<li>b.srt <span class=\"lightColor\">2 KB</span></li>"
        "<li>c.nfo <span class=\"lightColor\">3 KB</span></li>"));
    MainWindow *window = canned.window.get();
    SearchPage *page = canned.page;
    new ResultActions(*window, *page);
    QCOMPARE(window->searchControls().超级列表框1->count(), 1);
    QCOMPARE(window->searchControls().超级列表框1->item(0)->text(), QStringLiteral("<b>粗体</b> 第一集.mkv"));

    window->searchControls().超级列表框1->setCurrentRow(0);
    SeenBox seen;
    closeNextBox(seen);
    window->resultMenu().actionShowDetails->trigger();

    QVERIFY(seen.seen);
    QCOMPARE(seen.caption, QStringLiteral("文件详情"));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.parent, static_cast<QWidget *>(nullptr));
    QString details = fromGbk(page->resultAt(0)->details);
    QVERIFY(details.count(QStringLiteral("\r\n")) >= 10);
    details.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(seen.text, details);
    QVERIFY(seen.text.startsWith(QStringLiteral("文件名：\n<b>粗体</b> 第一集.mkv")));
    QVERIFY(seen.text.contains(QStringLiteral("a<i>1</i>.mkv")));
    QVERIFY(seen.text.endsWith(QStringLiteral("文件分类：1")));
}

QTEST_MAIN(ResultActionsTest)
#include "tst_result_actions.moc"
