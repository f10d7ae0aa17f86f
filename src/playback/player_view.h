#pragma once
// The video area inside the play label: it draws the engine's video through mpv's render
// API, and the engine's custom logo while nothing is loaded.
//
// With a graphics processor an OpenGL child window draws the video; it and mpv's OpenGL
// render context are made when the engine first opens a medium, and until then no OpenGL
// library is loaded. Where OpenGL would be a software rasteriser (no DRM render node) or
// is missing, mpv's software renderer draws into an image the view paints; its render
// context is made with the view (or once the engine exists). On Qt's offscreen and minimal platforms nothing
// is rendered: the engine keeps mpv's null video output, so playback, state, duration
// and position still work.
//
// The view takes the engine's wakeup handler (to drain its events on the UI thread) and
// its release hook. Either may end first: when the engine ends (Destroy or its
// destructor) the view frees its render context and no longer touches the engine.

#include <QImage>
#include <QWidget>

struct mpv_handle;
struct mpv_render_context;
struct mpv_render_param;

namespace btseeker::playback {

class PlayerEngine;
class VideoSurface;

class PlayerView : public QWidget {
    Q_OBJECT
public:
    // Calls useCNumericLocale() (player_engine.h). The engine may be created before or
    // after the view.
    explicit PlayerView(PlayerEngine &engine, QWidget *parent = nullptr);
    ~PlayerView() override;

    // Whether the platform shows windows (not Qt's offscreen or minimal platform).
    static bool renderingAvailable();
    // Whether this platform can give the view an OpenGL context (checked once; the check
    // itself loads the OpenGL driver).
    static bool openGLAvailable();

    // True while mpv draws into the view through the render API.
    bool isRendering() const { return m_render != nullptr; }
    // Whether the OpenGL window has been made (at the first medium, with OpenGL).
    bool hasVideoSurface() const { return m_surface != nullptr; }
    // Makes the render context now rather than at the first medium (for comparisons).
    void createSurfaceNow() { createSurface(); }

    // Whether the video may be drawn by an OpenGL child window. Widgets laid over the
    // view cannot show above such a window, so where they must (the player's overlays)
    // the software renderer draws instead. Call before the first medium; default true.
    void setOpenGLWindowAllowed(bool allowed) { m_openGLWindowAllowed = allowed; }

    // What the view shows now (video frame or logo screen), for tests and screenshots.
    QImage grabPicture();

public slots:
    // Takes the engine's current custom logo (call after SetCustomLogo).
    void reloadLogo();

signals:
    // mpv has drawn a new video frame into the view.
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class VideoSurface;

    static void onRenderUpdate(void *self);
    void refresh();
    void createSurface();
    void createRenderContext();
    void createSoftwareRenderContext();
    void startRendering(mpv_handle *mpv, mpv_render_param *params);
    void releaseIdleMemory();
    void releaseRenderContext();
    void paintSurface(int framebuffer, int pixelWidth, int pixelHeight);
    void drawLogoScreen(QPaintDevice *device);

    PlayerEngine &m_engine;
    VideoSurface *m_surface = nullptr;  // only with OpenGL, from the first medium on
    QWidget *m_container = nullptr;     // holds m_surface
    bool m_surfaceTried = false;
    bool m_openGLWindowAllowed = true;
    bool m_hadMedium = false;
    mpv_render_context *m_render = nullptr;
    QImage m_logo;
    QImage m_frame;  // the software renderer's picture
    bool m_logoLoaded = false;
    bool m_engineGone = false;  // the engine ended before the view
};

}  // namespace btseeker::playback
