// btseeker-x-watch: what another X client sees of the application's windows.
//
//   btseeker-x-watch compositor-running
//       exits 0 when a compositing manager holds _NET_WM_CM_S<screen>, 1 otherwise.
//   btseeker-x-watch opacity TITLE_PREFIX
//       follows every top-level window created from now on whose title begins with
//       TITLE_PREFIX and prints one line per change of its _NET_WM_WINDOW_OPACITY:
//           opacity REALTIME SERVER_MS LEVEL
//       REALTIME is this client's wall clock when the change arrived (seconds since the
//       epoch, as bash's EPOCHREALTIME), SERVER_MS the X server's time stamp of the
//       change and LEVEL the opacity in 0..255 (255 when the property was removed, which
//       is how a window is made opaque; -1 when the value was gone before it could be
//       read: the window went away or the next change came first). "ready" comes first, once the watch is set up;
//       "unmapped REALTIME" and "destroyed REALTIME" when a window goes (Qt replaces a
//       shown window's native window at times: the new one is followed as well); the
//       program ends when it is stopped or the display closes.

//   btseeker-x-watch colour RRGGBB
//       prints "ready", then looks at the whole screen every 2 ms until some pixel has
//       the colour (each channel within 40), prints "seen REALTIME" and exits: when a
//       video whose frames are all that colour first shows, whichever program plays it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

double realtimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Windows vanish between an event and the request about them: ignore those errors.
int ignoreErrors(Display *, XErrorEvent *) { return 0; }

int displayGone(Display *)
{
    std::printf("display-closed %.6f\n", realtimeSeconds());
    std::fflush(stdout);
    std::_Exit(0);
}

std::string windowTitle(Display *display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<char *>(data), count);
    }
    if (data)
        XFree(data);
    if (title.empty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// -1 when the property cannot be read (any more).
int opacityLevel(Display *display, Window window, Atom opacity)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    int level = -1;
    if (XGetWindowProperty(display, window, opacity, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data)
            == Success
        && data && count == 1 && format == 32) {
        const unsigned long value = *reinterpret_cast<unsigned long *>(data) & 0xFFFFFFFFUL;
        level = int(std::lround(double(value) * 255.0 / 4294967295.0));
    }
    if (data)
        XFree(data);
    return level;
}

int compositorRunning(Display *display)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != None ? 0 : 1;
}

int watchOpacity(Display *display, const std::string &prefix)
{
    XSetErrorHandler(ignoreErrors);
    XSetIOErrorHandler(displayGone);
    const Window root = DefaultRootWindow(display);
    const Atom opacity = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    enum class Match { Unknown, Yes, No };
    std::map<Window, Match> windows;
    auto matches = [&](Window window) {
        Match &match = windows[window];
        // A title may be set after the first opacity: ask again until it is known.
        if (match == Match::Unknown || match == Match::No) {
            const std::string title = windowTitle(display, window);
            if (!title.empty())
                match = title.rfind(prefix, 0) == 0 ? Match::Yes : Match::No;
        }
        return match == Match::Yes;
    };

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case CreateNotify:
            if (event.xcreatewindow.parent == root) {
                XSelectInput(display, event.xcreatewindow.window,
                             PropertyChangeMask | StructureNotifyMask);
                windows[event.xcreatewindow.window] = Match::Unknown;
            }
            break;
        case PropertyNotify:
            if (event.xproperty.atom == opacity && matches(event.xproperty.window)) {
                const int level = event.xproperty.state == PropertyDelete
                                      ? 255
                                      : opacityLevel(display, event.xproperty.window, opacity);
                std::printf("opacity %.6f %lu %d\n", realtimeSeconds(),
                            static_cast<unsigned long>(event.xproperty.time), level);
                std::fflush(stdout);
            }
            break;
        case UnmapNotify:
            if (windows[event.xunmap.window] == Match::Yes) {
                std::printf("unmapped %.6f\n", realtimeSeconds());
                std::fflush(stdout);
            }
            break;
        case DestroyNotify:
            if (windows[event.xdestroywindow.window] == Match::Yes) {
                std::printf("destroyed %.6f\n", realtimeSeconds());
                std::fflush(stdout);
            }
            windows.erase(event.xdestroywindow.window);
            break;
        default:
            break;
        }
    }
}

int watchColour(Display *display, unsigned long rgb)
{
    XSetIOErrorHandler(displayGone);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    const int wanted[3] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
    std::printf("ready\n");
    std::fflush(stdout);
    const timespec pause{0, 2000000};
    for (;;) {
        XImage *image = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                                  unsigned(attributes.height), AllPlanes, ZPixmap);
        bool seen = false;
        for (int y = 0; image && !seen && y < image->height; y += 4) {
            for (int x = 0; !seen && x < image->width; x += 4) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const int channel[3] = {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF),
                                        int(pixel & 0xFF)};
                seen = std::abs(channel[0] - wanted[0]) <= 40
                       && std::abs(channel[1] - wanted[1]) <= 40
                       && std::abs(channel[2] - wanted[2]) <= 40;
            }
        }
        if (image)
            XDestroyImage(image);
        if (seen) {
            std::printf("seen %.6f\n", realtimeSeconds());
            std::fflush(stdout);
            return 0;
        }
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "compositor-running" && argc == 2)
          || ((command == "opacity" || command == "colour") && argc == 3))) {
        std::fprintf(stderr, "usage: btseeker-x-watch compositor-running\n"
                             "       btseeker-x-watch opacity TITLE_PREFIX\n"
                             "       btseeker-x-watch colour RRGGBB\n");
        return 64;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "btseeker-x-watch: cannot open the display\n");
        return 2;
    }
    if (command == "colour")
        return watchColour(display, std::strtoul(argv[2], nullptr, 16));
    return command == "compositor-running" ? compositorRunning(display)
                                           : watchOpacity(display, argv[2]);
}
