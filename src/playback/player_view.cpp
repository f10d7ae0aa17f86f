#include "playback/player_view.h"

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWindow>
#include <QPainter>

#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

#include "playback/player_engine.h"

namespace btseeker::playback {

// The OpenGL surface filling the view, a native child window in a window container: a
// QOpenGLWidget would switch the whole top-level window to OpenGL composition, and
// adding one to a window already shown makes Qt recreate that window (its owned windows
// then lose their owner). The view does the work; the mouse goes through to the widgets
// under the surface.
class VideoSurface : public QOpenGLWindow {
public:
    explicit VideoSurface(PlayerView *view) : m_view(view)
    {
        setFlag(Qt::WindowTransparentForInput);
        connect(this, &QOpenGLWindow::frameSwapped, this, [this] {
            if (m_view->m_render != nullptr) {
                mpv_render_context_report_swap(m_view->m_render);
            }
        });
    }

protected:
    void initializeGL() override
    {
        // The context goes away with this window (the top-level window's end).
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, m_view,
                &PlayerView::releaseRenderContext, Qt::DirectConnection);
        m_view->createRenderContext();
    }

    void paintGL() override
    {
        const qreal ratio = devicePixelRatio();
        m_view->paintSurface(static_cast<int>(defaultFramebufferObject()),
                             static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    }

private:
    PlayerView *m_view;
};

namespace {

// Whether OpenGL would run on a graphics processor here. Mesa falls back to its software
// rasteriser when no DRM render node can be opened; mpv's own software renderer is far
// lighter than that (no LLVM, no shader compiler) and draws the video as well.
// BTSEEKER_VIDEO_OPENGL=1 asks for OpenGL in any case.
bool hardwareOpenGLLikely()
{
    if (qEnvironmentVariableIntValue("BTSEEKER_VIDEO_OPENGL") != 0) {
        return true;
    }
    if (qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0) {
        return false;
    }
    for (int node = 128; node < 192; ++node) {
        const std::string path = "/dev/dri/renderD" + std::to_string(node);
        if (::access(path.c_str(), R_OK | W_OK) == 0) {
            return true;
        }
    }
    return false;
}

void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context != nullptr ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// mpv leaves the padding byte of "bgr0" at zero, where Qt's RGB32 holds 0xff: a window
// whose backing store has an alpha channel (Wayland's) would show such a frame as
// transparent.
void setOpaque(QImage &frame)
{
    for (int y = 0; y < frame.height(); ++y) {
        auto *pixel = reinterpret_cast<std::uint32_t *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            pixel[x] |= 0xFF000000U;
        }
    }
}

}  // namespace

bool PlayerView::renderingAvailable()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool PlayerView::openGLAvailable()
{
    static const bool available = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
            return false;  // QOpenGLWidget is not supported there
        }
        QOpenGLContext context;
        QOffscreenSurface surface;
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface)) {
            return false;
        }
        context.doneCurrent();
        return true;
    }();
    return available;
}

PlayerView::PlayerView(PlayerEngine &engine, QWidget *parent) : QWidget(parent), m_engine(engine)
{
    useCNumericLocale();
    setAttribute(Qt::WA_OpaquePaintEvent);
    // mpv's events arrive on its own threads; they are drained on the UI thread. OpenGL
    // (several tens of MiB with a software renderer) waits for the first medium.
    m_engine.SetWakeupHandler([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_engineGone) {
                    m_engine.ProcessEvents();
                    const bool medium = m_engine.HasMedium();
                    if (medium) {
                        createSurface();
                    } else if (m_hadMedium) {
                        releaseIdleMemory();
                    }
                    m_hadMedium = medium;
                }
                refresh();
            },
            Qt::QueuedConnection);
    });
    m_engine.SetReleaseHook([this] {
        releaseRenderContext();
        m_engineGone = true;
    });
    // mpv's software renderer costs next to nothing before a medium plays, and a video
    // output switched while a medium loads can keep mpv from starting it: made now.
    if (renderingAvailable() && !hardwareOpenGLLikely()) {
        createSurface();
    }
}

PlayerView::~PlayerView()
{
    if (!m_engineGone) {
        m_engine.SetWakeupHandler(nullptr);
        m_engine.SetReleaseHook(nullptr);
        if (m_render != nullptr) {
            m_engine.SetVideoOutput("null");
        }
    }
    releaseRenderContext();
    // Deleted here, not with the container in ~QWidget: its context's end calls back into
    // the view.
    delete m_surface;
}

// The decoders' buffers of the medium just ended go back to the system rather than wait
// in the allocator's free lists for the next one.
void PlayerView::releaseIdleMemory()
{
    m_frame = QImage();
    ::malloc_trim(0);
}

void PlayerView::createSurface()
{
    if (m_surfaceTried || m_engine.NativeHandle() == nullptr) {
        return;  // tried already, or again once the engine exists
    }
    m_surfaceTried = true;
    if (!renderingAvailable()) {
        return;
    }
    if (!m_openGLWindowAllowed || !hardwareOpenGLLikely() || !openGLAvailable()) {
        createSoftwareRenderContext();
        return;
    }
    m_surface = new VideoSurface(this);
    m_container = QWidget::createWindowContainer(m_surface, this);
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_container->setFocusPolicy(Qt::NoFocus);
    m_container->setGeometry(rect());
    m_container->show();
}

void PlayerView::refresh()
{
    if (m_surface != nullptr) {
        m_surface->update();
    } else {
        update();
    }
}

void PlayerView::createRenderContext()
{
    if (m_engineGone || m_render != nullptr || m_surface == nullptr) {
        return;
    }
    mpv_handle *mpv = m_engine.NativeHandle();
    QOpenGLContext *context = m_surface->context();
    if (mpv == nullptr || context == nullptr || !context->isValid()) {
        return;
    }
    mpv_opengl_init_params glInit{&getProcAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    startRendering(mpv, params);
}

void PlayerView::createSoftwareRenderContext()
{
    mpv_handle *mpv = m_engine.NativeHandle();
    if (m_engineGone || m_render != nullptr || mpv == nullptr) {
        return;
    }
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    startRendering(mpv, params);
}

void PlayerView::startRendering(mpv_handle *mpv, mpv_render_param *params)
{
    if (mpv_render_context_create(&m_render, mpv, params) < 0) {
        m_render = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(m_render, &PlayerView::onRenderUpdate, this);
    // Re-initialises the video output of a medium that started on the null output.
    m_engine.SetVideoOutput("libmpv");
}

void PlayerView::releaseRenderContext()
{
    if (m_render == nullptr) {
        return;
    }
    if (m_surface != nullptr) {
        m_surface->makeCurrent();
    }
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    m_render = nullptr;
    if (m_surface != nullptr) {
        m_surface->doneCurrent();
    }
    m_frame = QImage();
}

// Called on mpv's render thread: only posts a repaint.
void PlayerView::onRenderUpdate(void *self)
{
    auto *view = static_cast<PlayerView *>(self);
    QMetaObject::invokeMethod(
        view, [view] { view->refresh(); }, Qt::QueuedConnection);
}

void PlayerView::paintSurface(int framebuffer, int pixelWidth, int pixelHeight)
{
    createRenderContext();  // the engine may have been created after the view
    if (m_render == nullptr || m_engineGone || !m_engine.HasLoadedMedia()) {
        drawLogoScreen(m_surface);
        return;
    }
    const bool newFrame = (mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) != 0;
    mpv_opengl_fbo fbo{framebuffer, pixelWidth, pixelHeight, 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_render, params);
    if (newFrame) {
        emit frameDrawn();
    }
}

void PlayerView::paintEvent(QPaintEvent *)
{
    if (m_surface != nullptr) {
        return;  // the OpenGL window covers the view
    }
    if (m_render == nullptr || m_engineGone || !m_engine.HasLoadedMedia()) {
        drawLogoScreen(this);
        return;
    }
    // mpv's software renderer scales the frame (and draws the subtitles) into the image.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    if (m_frame.size() != pixels) {
        m_frame = QImage(pixels, QImage::Format_RGB32);
        m_frame.setDevicePixelRatio(ratio);
    }
    const bool newFrame = (mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) != 0;
    int frameSize[2] = {pixels.width(), pixels.height()};
    size_t stride = static_cast<size_t>(m_frame.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, frameSize},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},  // Format_RGB32's bytes
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, m_frame.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(m_render, params) < 0) {
        drawLogoScreen(this);
        return;
    }
    setOpaque(m_frame);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_frame);
    if (newFrame) {
        emit frameDrawn();
    }
}

void PlayerView::resizeEvent(QResizeEvent *)
{
    if (m_container != nullptr) {
        m_container->setGeometry(rect());
    }
}

void PlayerView::reloadLogo()
{
    m_logoLoaded = false;
    refresh();
}

// Black with the logo centred (scaled down only when the view is smaller than it).
void PlayerView::drawLogoScreen(QPaintDevice *device)
{
    if (!m_logoLoaded && !m_engineGone) {
        const std::string bytes = m_engine.CustomLogo();
        m_logo = QImage::fromData(reinterpret_cast<const uchar *>(bytes.data()),
                                  static_cast<int>(bytes.size()));
        m_logoLoaded = true;
    }
    QPainter painter(device);
    painter.fillRect(rect(), Qt::black);
    if (!m_logo.isNull()) {
        const QSize logoSize =
            m_logo.size().scaled(size().boundedTo(m_logo.size()), Qt::KeepAspectRatio);
        const QPoint topLeft((width() - logoSize.width()) / 2, (height() - logoSize.height()) / 2);
        painter.drawImage(QRect(topLeft, logoSize), m_logo);
    }
}

QImage PlayerView::grabPicture()
{
    return m_surface != nullptr ? m_surface->grabFramebuffer() : grab().toImage();
}

}  // namespace btseeker::playback
