// The frame of the borderless main window: close question and fade-out, minimise,
// dragging by the title band, popup menus, the maker's site, owned windows that
// follow a move, dropped files and the about window.

#include "app/frame/main_window.h"

#include "app/frame/companion_windows.h"
#include "app/frame/message_boxes.h"
#include "app/windowing/window_fade.h"
#include "app/windowing/window_layout.h"
#include "app/windowing/window_platform.h"
#include "app/windowing/window_stacking.h"
#include "app/widgets/flat_button.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QWindow>

using namespace btseeker;

void MainWindow::bindFrame()
{
    const FrameControls &f = *m_frame;
    connect(f.关闭按钮, &QAbstractButton::clicked, this, &MainWindow::requestClose);
    connect(f.最小化按钮, &QAbstractButton::clicked, this, &MainWindow::minimiseWindow);
    connect(f.时钟1, &QTimer::timeout, this, &MainWindow::fadeOutTick);

    connect(f.搜索标签按钮, &QAbstractButton::clicked, this, &MainWindow::showSearchPage);
    connect(f.播放标签按钮, &QAbstractButton::clicked, this, &MainWindow::showPlayerPage);
    connect(f.直播标签按钮, &QAbstractButton::clicked, this, &MainWindow::showTvPage);
    connect(f.影音标签按钮, &QAbstractButton::clicked, this, &MainWindow::showVideoPage);

    connect(m_mainMenu->actionMakerSite, &QAction::triggered, this, &MainWindow::openMakerSite);
    connect(m_resultMenu->actionVisitMakerSite, &QAction::triggered, this,
            &MainWindow::openMakerSite);
    connect(m_mainMenu->actionAbout, &QAction::triggered, this, [this] { runAboutWindow(false); });
    connect(m_resultMenu->actionAboutSoftware, &QAction::triggered, this,
            [this] { runAboutWindow(false); });
    connect(m_playerMenu->actionAboutPlayer, &QAction::triggered, this,
            [this] { runAboutWindow(true); });

    const SearchPageControls &page = searchControls();
    for (QLabel *label : {f.logo图片框, f.软件名图片框, f.软件名标签, page.标题标签, page.欢迎标签,
                          page.欢迎LOGO图片框, page.信息标签, page.官网透明标签})
        label->installEventFilter(this);
    f.logo图片框->setMouseTracking(true);
    f.软件名图片框->setMouseTracking(true);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            popUpMainMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() == Qt::LeftButton
            && (watched == searchControls().官网透明标签 || watched == m_frame->软件名图片框)) {
            openMakerSite();
            return true;
        }
    } else if (event->type() == QEvent::MouseMove
               && (watched == m_frame->logo图片框 || watched == m_frame->软件名图片框)) {
        showMousePointer();
        popUpMainMenu(QPoint(x() + m_frame->logo图片框->x(), y() + m_frame->高级选择夹1->y()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showMousePointer()
{
    // The player hides the pointer with an override cursor.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    m_playerControls->stopPointerWatch();
}

void MainWindow::popUpMainMenu(const QPoint &screenPos)
{
    if (!m_mainMenu->menu->isVisible())
        m_mainMenu->menu->popup(screenPos);
}

// Left-button drag on the window's own area moves it, as a title bar would. A press that
// a control did not take (a button's right press, a label's left press) arrives here as
// well; it is swallowed, as for every control the menus and moving are not bound to.
void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint()) != nullptr) {
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        popUpMainMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const bool systemMove = windowHandle() && windowHandle()->startSystemMove();
        m_dragging = !systemMove;
        m_dragOffset = event->globalPosition().toPoint() - pos();
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (app::companionsFollowMove(pos()))
        placeOwnedWindows(false);
}

void MainWindow::requestClose()
{
    if (!MessageBoxes::question(this, QStringLiteral("关闭"), QStringLiteral("您确定要关闭吗？"),
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok))
        return;
    m_companions->播放控件窗口->时钟1->stop();
    if (!app::platformSetsOpacity()) {
        // Nothing to fade: the process ends at once.
        m_fadeOutDone = true;
        emit processEndRequested();
        return;
    }
    m_fadeLevel = app::fadeOutStart;
    m_frame->时钟1->start(app::fadeOutIntervalMs);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_fadeOutDone) {
        event->accept();
        return;
    }
    event->ignore();
    requestClose();
}

void MainWindow::fadeOutTick()
{
    app::setWindowOpacity(this, 2, m_fadeLevel);
    m_fadeLevel -= app::fadeOutStep;
    if (m_fadeLevel < 0) {
        m_frame->时钟1->stop();
        m_fadeOutDone = true;
        emit processEndRequested();
    }
}

void MainWindow::minimiseWindow() { setWindowState(windowState() | Qt::WindowMinimized); }

void MainWindow::openMakerSite()
{
    // Only web addresses are handed to the desktop.
    const QUrl url(QString::fromStdString(m_settings.makerHomePage));
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}

AboutWindow *MainWindow::showAboutWindow(bool fromPlayer)
{
    AboutWindow *about = nullptr;
    if (fromPlayer) {
        app::setStaysOnTop(this, false);
        about = new AboutWindow(this);
        about->setWindowModality(Qt::WindowModal);
        connect(about, &QDialog::finished, this, [this] {
            if (width() > 813)
                app::setStaysOnTop(this, true);
        });
    } else {
        about = new AboutWindow(nullptr);
        about->setWindowModality(Qt::ApplicationModal);
    }
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    return about;
}

void MainWindow::runAboutWindow(bool fromPlayer)
{
    const QPointer<AboutWindow> about = showAboutWindow(fromPlayer);
    QEventLoop untilClosed;
    connect(about, &QObject::destroyed, &untilClosed, &QEventLoop::quit);
    if (about)
        untilClosed.exec();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            emit fileDropped(url.toLocalFile());
    event->acceptProposedAction();
}
