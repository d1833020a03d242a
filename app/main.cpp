// fpsgame: the game, in a window or headless.

#include <iostream>
#include <new>

#include "app/run.h"
#include "app/session.h"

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
    return app::RunReported(session);
  } catch (const std::bad_alloc&) {
    app::ReportError("out of memory");
    return 1;
  } catch (const std::exception& e) {
    app::ReportError(e.what());
    return 1;
  }
}
