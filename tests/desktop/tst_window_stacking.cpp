// Always-on-top and the stacking of boxes and companion windows under a real window
// manager (openbox on Xvfb), as another X client sees them.

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/windowing/window_fade.h"
#include "app/windowing/window_stacking.h"
#include "x_window_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using btseeker::app::StackingOrder;
using namespace desktop_test;

namespace {

constexpr int kWmTimeoutMs = 10000;  // the window manager answers in its own time

bool isAbove(const QWidget *window)
{
    return netWmState(window).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

// Managed by the window manager and mapped.
bool managed(const QWidget *window) { return stackingOrder().contains(xid(window)); }

}  // namespace

class WindowStackingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aboutFromThePlayerKeepsTheNativeWindow();
    void unownedBoxesComeUpAboveTheAlwaysOnTopWindow_data();
    void unownedBoxesComeUpAboveTheAlwaysOnTopWindow();
    void companionsFollowANewNativeWindow();
    void theOpenMediaPanelComesUpUnderThePlayersOtherWindows();
    void startUpBoxesComeCentredOneAfterTheOther();

private:
    // 关于播放器 and its close: the window is always on top afterwards.
    void aboutFromThePlayerAndBack();

    std::unique_ptr<MainWindow> m_window;
};

void WindowStackingTest::init()
{
    btseeker::config::Settings settings;
    settings.makerHost = "127.0.0.1:1";  // refused at once: no lists
    m_window = std::make_unique<MainWindow>(settings);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(managed(m_window.get()), kWmTimeoutMs);
    QTRY_VERIFY(m_window->firstActivationDone());
}

void WindowStackingTest::cleanup() { m_window.reset(); }

void WindowStackingTest::aboutFromThePlayerAndBack()
{
    MainWindow &w = *m_window;
    QPointer<AboutWindow> about = w.showAboutWindow(true);
    QTRY_VERIFY_WITH_TIMEOUT(managed(about), kWmTimeoutMs);
    QVERIFY(!isAbove(&w));
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(about, &w), kWmTimeoutMs);
    about->close();
    QTRY_VERIFY(about.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(isAbove(&w), kWmTimeoutMs);
}

void WindowStackingTest::aboutFromThePlayerKeepsTheNativeWindow()
{
    MainWindow &w = *m_window;
    PlayListWindow *list = w.companions().播放列表窗口;
    list->show();
    QTRY_VERIFY_WITH_TIMEOUT(managed(list), kWmTimeoutMs);
    const quint32 before = xid(&w);
    const QWindow *handle = w.windowHandle();
    QCOMPARE(transientFor(list), before);

    // Off while the about box shows, on again after it, twice over.
    for (int round = 0; round < 2; ++round)
        aboutFromThePlayerAndBack();
    QCOMPARE(xid(&w), before);
    QCOMPARE(w.windowHandle(), handle);
    QVERIFY(w.isVisible());

    // The play list still belongs to the main window: above it, and shown by one call.
    QCOMPARE(transientFor(list), before);
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(list, &w), kWmTimeoutMs);
    list->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!managed(list), kWmTimeoutMs);
    list->show();
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(list, &w), kWmTimeoutMs);
}

void WindowStackingTest::unownedBoxesComeUpAboveTheAlwaysOnTopWindow_data()
{
    QTest::addColumn<bool>("messageBox");
    QTest::newRow("about box") << false;
    QTest::newRow("details box") << true;  // "查看文件详情" asks without an owner
}

void WindowStackingTest::unownedBoxesComeUpAboveTheAlwaysOnTopWindow()
{
    QFETCH(bool, messageBox);
    MainWindow &w = *m_window;
    aboutFromThePlayerAndBack();

    // The box comes up above the window it blocks and holds the keyboard.
    bool seen = false;
    auto check = [&](QWidget *box) {
        QTRY_VERIFY_WITH_TIMEOUT(managed(box), kWmTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(box, &w), kWmTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), xid(box), kWmTimeoutMs);
        QVERIFY(isAbove(&w));
        seen = true;
    };
    if (messageBox) {
        // Runs inside the box's own loop; the box closes whatever the checks found.
        QTimer::singleShot(0, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (box)
                check(box);
            if (box)
                box->close();
        });
        MessageBoxes::ask({nullptr, QMessageBox::NoIcon, QStringLiteral("文件详情"),
                           QStringLiteral("details"), QMessageBox::Ok});
    } else {
        QPointer<AboutWindow> about = w.showAboutWindow(false);
        QVERIFY(!about->parentWidget());
        check(about);
        about->close();
        QTRY_VERIFY(about.isNull());
    }
    QVERIFY(seen);
}

// The first child that draws through OpenGL (a browser, the video view) makes Qt
// replace the shown window's native window with one that can take it.
void WindowStackingTest::companionsFollowANewNativeWindow()
{
    MainWindow &w = *m_window;
    aboutFromThePlayerAndBack();
    PlayListWindow *list = w.companions().播放列表窗口;
    list->show();
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(list, &w), kWmTimeoutMs);
    const quint32 before = xid(&w);

    auto *drawing = new QOpenGLWidget(w.frame().playerPageWidget);
    drawing->setGeometry(0, 0, 8, 8);
    drawing->show();
    QTRY_VERIFY_WITH_TIMEOUT(xid(&w) != before && managed(&w), kWmTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(transientFor(list), xid(&w), kWmTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(list, &w), kWmTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(isAbove(&w), kWmTimeoutMs);
    // Hidden and shown again, it keeps its owner.
    list->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!managed(list), kWmTimeoutMs);
    list->show();
    QTRY_VERIFY_WITH_TIMEOUT(managed(list), kWmTimeoutMs);
    QCOMPARE(transientFor(list), xid(&w));
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(list, &w), kWmTimeoutMs);
}

// When a file ends the panel is shown again, over the play list, the control bar and
// the open-address dialog that are already there; clicked, the window manager raises it.
void WindowStackingTest::theOpenMediaPanelComesUpUnderThePlayersOtherWindows()
{
    MainWindow &w = *m_window;
    w.showPlayerPage();
    OpenMediaWindow *panel = w.companions().打开媒体窗口;
    panel->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!managed(panel), kWmTimeoutMs);
    OpenAddressWindow *dialog = w.companions().openAddressWindow();
    const QList<QWidget *> above = {w.companions().播放列表窗口, w.companions().播放控件窗口, dialog};
    for (QWidget *window : above) {
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(managed(window), kWmTimeoutMs);
    }
    const auto underAll = [&] {
        for (QWidget *window : above)
            if (!stackedAbove(window, panel))
                return false;
        return true;
    };
    panel->show();
    QTRY_VERIFY_WITH_TIMEOUT(managed(panel) && underAll(), kWmTimeoutMs);
    QVERIFY(StackingOrder::shownToUser(w.companions().播放列表窗口));

    panel->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(activeWindow() == xid(panel) && underAll(), kWmTimeoutMs);
}

// A refused argument and the update question, both asked for before the window has
// come up: each waits for the window's place and for the other box.
void WindowStackingTest::startUpBoxesComeCentredOneAfterTheOther()
{
    m_window.reset();
    btseeker::config::Settings settings;
    settings.makerHost = "127.0.0.1:1";
    m_window = std::make_unique<MainWindow>(settings);
    MainWindow &w = *m_window;
    // Looks at the screen from inside the boxes' loops; closes each box once the window
    // manager has it centred on the window.
    QStringList shown;
    QStringList faults;
    QPoint lastOffCentre;
    QTimer look;
    look.setInterval(20);
    QElapsedTimer boxUp;
    connect(&look, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!boxUp.isValid())
            boxUp.start();
        if (boxUp.elapsed() > kWmTimeoutMs) {  // the checks below have failed for good
            faults << QStringLiteral("%1 off centre by %2, %3")
                          .arg(box->windowTitle())
                          .arg(lastOffCentre.x())
                          .arg(lastOffCentre.y());
            box->close();
            boxUp.invalidate();
            return;
        }
        if (!managed(box))
            return;
        if (btseeker::app::fadeInRunning(&w) || !w.windowHandle()->isExposed())
            faults << QStringLiteral("a box before the window was in place");
        int boxesOnScreen = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            boxesOnScreen += qobject_cast<QMessageBox *>(top) && top->isVisible();
        if (boxesOnScreen != 1)
            faults << QStringLiteral("%1 boxes at once").arg(boxesOnScreen);
        lastOffCentre = box->frameGeometry().center() - w.frameGeometry().center();
        if (lastOffCentre.manhattanLength() > 4)
            return;  // the window manager may still be placing it
        shown << box->windowTitle();
        box->close();
        boxUp.invalidate();
    });
    look.start();
    int answered = 0;
    const auto ask = [&](const QString &caption) {
        MessageBoxes::ask({&w, QMessageBox::Information, caption, caption, QMessageBox::Ok});
        ++answered;
    };
    QTimer::singleShot(0, this, [&] { ask(QStringLiteral("无法打开")); });
    QTimer::singleShot(0, this, [&] { ask(QStringLiteral("软件更新")); });
    w.showWithFade();
    QTRY_COMPARE_WITH_TIMEOUT(answered, 2, kWmTimeoutMs * 3);
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("无法打开"), QStringLiteral("软件更新")}));
}

QTEST_MAIN(WindowStackingTest)
#include "tst_window_stacking.moc"
