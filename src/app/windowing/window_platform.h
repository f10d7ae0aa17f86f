#pragma once
// What the windowing platform lets the application do with its top-level windows.
// X11 lets a client place its windows and set their opacity. Wayland does neither:
// the compositor places every top-level window, and Qt's Wayland plugin has no window
// opacity.

namespace btseeker::app {

// Whether a top-level window can be put at a screen position of the app's choosing.
bool platformPlacesWindows();

// Whether a top-level window's opacity can be set.
bool platformSetsOpacity();

}  // namespace btseeker::app
