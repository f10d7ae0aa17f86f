#pragma once
// The end of the desktop process. It ends at once, without the application object's
// teardown, but a clipboard this process still holds (a copied link) is first handed to
// the desktop's clipboard manager, as the teardown of Qt's X11 clipboard would: the
// manager is asked to save the targets, takes the text, and the text outlives the process.

namespace btseeker::app {

// How long the clipboard manager may take to save the clipboard.
constexpr int kClipboardHandOverMs = 3000;

// Asks the X11 clipboard manager (the owner of CLIPBOARD_MANAGER) to save the clipboard
// while this process owns it, and answers its requests until it has (or the time is
// up). False when nothing was handed over: the clipboard is not ours, no manager runs,
// it is no X11 session, or the manager refused or did not answer.
bool handClipboardToManager(int timeoutMs = kClipboardHandOverMs);

// Hands the clipboard over, flushes the standard streams and ends the process with status.
[[noreturn]] void endProcessAtOnce(int status);

}  // namespace btseeker::app
