/*
 * Runs the session's headless or window loop and turns an exception that ends it into one line on
 * stderr and exit code 1.
 */
#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>

#include "app/window.h"

namespace app {

void ReportError(std::string reason) {
  for (char& c : reason)
    if (c == '\n') c = ' ';
  std::cerr << "fpsgame: " << reason << std::endl;
}

int RunReported(Session& session) {
  try {
    return session.options().headless ? session.RunHeadless() : RunWindow(session);
  } catch (const std::bad_alloc&) {
    ReportError("out of memory");
    // _Exit need not flush streams, so log lines still buffered in stdout go out first.
    std::fflush(stdout);
    std::_Exit(1);
  } catch (const std::exception& e) {
    ReportError(e.what());  // while the session still holds the state that explains it
    return 1;
  }
}

}  // namespace app
