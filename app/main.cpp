// fpsgame: the game, in a window or headless.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "app/session.h"
#include "app/window.h"

#ifndef FPS_DEFAULT_CONTENT_DIR
#define FPS_DEFAULT_CONTENT_DIR "content"
#endif

namespace {
void Report(std::string reason) {
  for (char& c : reason)
    if (c == '\n') c = ' ';
  std::cerr << "fpsgame: " << reason << std::endl;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    app::Options options = app::ParseOptions(argc, argv, FPS_DEFAULT_CONTENT_DIR);
    if (options.help) {
      std::cout << app::UsageText();
      return 0;
    }
    app::Session session(std::move(options));
    try {
      return session.options().headless ? session.RunHeadless() : app::RunWindow(session);
    } catch (const std::bad_alloc&) {
      // Tearing the engine down allocates too, and would abort the process while memory
      // is still short: report and end at once instead.
      Report("out of memory");
      std::fflush(stdout);
      std::_Exit(1);
    } catch (const std::exception& e) {
      Report(e.what());  // while the session still holds the state that explains it
      return 1;
    }
  } catch (const std::bad_alloc&) {
    Report("out of memory");
    return 1;
  } catch (const std::exception& e) {
    Report(e.what());
    return 1;
  }
}
