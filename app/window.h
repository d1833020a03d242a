#pragma once
// The window loop: SDL2 window, OpenGL renderer, mouse, keyboard and touch, the same
// frame order as the headless loop.

#include "app/session.h"

namespace app {

// Returns the exit code.
int RunWindow(Session& session);

}  // namespace app
