#pragma once
// Process set-up for the browser engine, run before the application object exists.

#include <sys/types.h>

namespace btseeker::web {

// Chromium's sandbox does not start for root. When the effective user is root the
// sandbox is turned off (QTWEBENGINE_DISABLE_SANDBOX=1 and "--no-sandbox" added to
// QTWEBENGINE_CHROMIUM_FLAGS, keeping flags already there); for any other user nothing
// is changed and the sandbox stays on. True when it is off (for root). Changes the
// environment only where it differs, so a second call changes nothing.
bool prepareBrowserEngineSandbox();
bool prepareBrowserEngineSandbox(uid_t effectiveUser);

// The engine's audio process ends ten seconds after its last stream closes (the
// engine's default keeps it, some 50 MiB, for as long as the application runs): added
// to QTWEBENGINE_CHROMIUM_FLAGS unless they set that time themselves.
void prepareBrowserEngineRest();

}  // namespace btseeker::web
