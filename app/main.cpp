// towtruck: the window and headless front ends.
#include <cstdio>

#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/bot/AutoplayCommand.h"
#include "app/scenario/Runner.h"

#ifdef TT_HAS_WINDOW
#include "app/WindowFrontEnd.h"
#endif

int main(int argc, char** argv) {
  std::string error;
  auto cl = app::ParseCommandLine(argc, argv, error);
  if (!cl) {
    std::fprintf(stderr, "towtruck: %s\n", error.c_str());
    return 2;
  }
  if (cl->help) {
    std::fputs(app::HelpText(), stdout);
    return 0;
  }

#ifdef TT_HAS_WINDOW
  if (!cl->headless) {
    if (app::WindowAvailable()) return app::RunWindow(*cl);
    std::printf("No display found: running the headless demo instead.\n");
    return app::RunDemo(*cl);
  }
#else
  if (!cl->headless && cl->scenario.empty()) {
    std::printf("This build has no window: running the headless demo instead.\n");
    return app::RunDemo(*cl);
  }
#endif

  if (cl->autoplay > 0 && cl->scenario.empty()) return app::bot::RunAutoplay(*cl);
  if (!cl->scenario.empty()) {
    app::scenario::RunnerOptions ro;
    ro.dataDir = cl->dataDir;
    ro.fps = cl->fps;
    ro.seed = cl->seed;
    ro.trace = cl->trace;
    app::scenario::Runner runner(cl->scenario, ro);
    return runner.Run();
  }
  return app::RunDemo(*cl);
}
