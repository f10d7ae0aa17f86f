// btseeker-clipboard-manager: a clipboard manager as the desktop's would be, for the
// clipboard hand-over at the end of the app. It owns CLIPBOARD_MANAGER and prints
// "ready"; asked to save the targets (a SAVE_TARGETS conversion of CLIPBOARD_MANAGER),
// it takes the clipboard's text (UTF8_STRING), prints "saved BYTES", becomes the
// clipboard's owner, answers the request, and from then on serves the text (TARGETS and
// UTF8_STRING) until it is stopped or the display closes.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int displayGone(Display *) { std::_Exit(0); }

struct Atoms {
    explicit Atoms(Display *display)
        : manager(XInternAtom(display, "CLIPBOARD_MANAGER", False)),
          saveTargets(XInternAtom(display, "SAVE_TARGETS", False)),
          clipboard(XInternAtom(display, "CLIPBOARD", False)),
          targets(XInternAtom(display, "TARGETS", False)),
          utf8(XInternAtom(display, "UTF8_STRING", False)),
          stash(XInternAtom(display, "BTSEEKER_SAVED", False))
    {
    }
    Atom manager, saveTargets, clipboard, targets, utf8, stash;
};

void answer(Display *display, const XSelectionRequestEvent &request, Atom property)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

Bool isNotifyFor(Display *, XEvent *event, XPointer window)
{
    return event->type == SelectionNotify
                   && event->xselection.requestor == *reinterpret_cast<Window *>(window)
               ? True
               : False;
}

// The clipboard's text as UTF8_STRING, asked of its owner and awaited.
bool fetchText(Display *display, Window window, const Atoms &atoms, std::string &text)
{
    XConvertSelection(display, atoms.clipboard, atoms.utf8, atoms.stash, window, CurrentTime);
    XEvent event;
    XIfEvent(display, &event, isNotifyFor, reinterpret_cast<XPointer>(&window));
    if (event.xselection.property == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, atoms.stash, 0, 1 << 20, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    text.assign(reinterpret_cast<const char *>(data), count);
    XFree(data);
    return true;
}

}  // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "btseeker-clipboard-manager: no display\n");
        return 2;
    }
    XSetIOErrorHandler(displayGone);
    const Atoms atoms(display);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.manager, window, CurrentTime);
    if (XGetSelectionOwner(display, atoms.manager) != window) {
        std::fprintf(stderr, "btseeker-clipboard-manager: another manager runs\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::string saved;
    bool owner = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear && event.xselectionclear.selection == atoms.clipboard) {
            owner = false;
            continue;
        }
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent &request = event.xselectionrequest;
        const Atom property = request.property != None ? request.property : request.target;
        if (request.selection == atoms.manager && request.target == atoms.saveTargets) {
            if (!fetchText(display, window, atoms, saved)) {
                answer(display, request, None);
                continue;
            }
            XSetSelectionOwner(display, atoms.clipboard, window, CurrentTime);
            owner = XGetSelectionOwner(display, atoms.clipboard) == window;
            std::printf("saved %zu\n", saved.size());
            std::fflush(stdout);
            answer(display, request, request.property);
        } else if (request.selection == atoms.clipboard && owner && request.target == atoms.targets) {
            const Atom offered[] = {atoms.targets, atoms.utf8};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(offered), 2);
            answer(display, request, property);
        } else if (request.selection == atoms.clipboard && owner && request.target == atoms.utf8) {
            XChangeProperty(display, request.requestor, property, atoms.utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(saved.data()),
                            int(saved.size()));
            answer(display, request, property);
        } else {
            answer(display, request, None);
        }
    }
}
