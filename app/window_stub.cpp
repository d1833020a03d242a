/*
 * Tells the user to run headless and returns 2, opening nothing.
 */
#include <iostream>

#include "app/window.h"

namespace app {

int RunWindow(Session& session) {
  (void)session;
  std::cerr << "fpsgame: this build has no window support yet; run with --headless\n";
  return 2;
}

}  // namespace app
