// fpsgame: the game, in a window or headless.

#include <iostream>

#include "app/session.h"
#include "app/window.h"

#ifdef __ANDROID__
// SDL's Android glue loads libmain.so and calls SDL_main, which this renames main to.
#include <SDL_main.h>
#endif

#ifndef FPS_DEFAULT_CONTENT_DIR
#define FPS_DEFAULT_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  try {
    app::Options options = app::ParseOptions(argc, argv, FPS_DEFAULT_CONTENT_DIR);
    if (options.help) {
      std::cout << app::UsageText();
      return 0;
    }
    app::Session session(std::move(options));
    return session.options().headless ? session.RunHeadless() : app::RunWindow(session);
  } catch (const std::exception& e) {
    std::string reason = e.what();
    for (char& c : reason)
      if (c == '\n') c = ' ';
    std::cerr << "fpsgame: " << reason << '\n';
    return 1;
  }
}
