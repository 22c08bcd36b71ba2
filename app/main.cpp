// towtruck: the window and headless front ends.
#include <cstdio>

#include "app/AnalyticsReport.h"
#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/bot/AutoplayCommand.h"
#include "app/bot/Campaign.h"
#include "app/scenario/Runner.h"

#ifdef TT_HAS_WINDOW
#include "app/WindowFrontEnd.h"
#endif

namespace {

/// Without a window: the driving bot plays a mission headless (level 1 unless --autoplay
/// names another) and shows its progress.
int PlayHeadless(app::CommandLine cl, const char* why) {
  if (cl.autoplay <= 0) cl.autoplay = 1;
  std::printf("%s: the driving bot plays mission %d headless.\n", why, cl.autoplay);
  return app::bot::RunAutoplay(cl);
}

}  // namespace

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
  if (cl->analyticsReport) return app::RunAnalyticsReport(cl->dataDir);
  if (cl->helpScenario) {
    std::fputs(app::scenario::Runner::HelpText().c_str(), stdout);
    return 0;
  }

  if (cl->autoplayAll) return app::bot::RunCampaignCommand(*cl);

#ifdef TT_HAS_WINDOW
  if (!cl->headless && app::WindowAvailable()) return app::RunWindow(*cl);
  const char* why = "No display found";
#else
  const char* why = "This build has no window";
#endif
  if (!cl->headless) {
    // A scenario without a window runs headless; plain play hands the wheel to the bot.
    if (cl->scenario.empty() && !cl->demo) return PlayHeadless(*cl, why);
    std::printf("%s: running headless.\n", why);
    cl->headless = true;
  }

  if (!cl->scenario.empty()) {
    app::scenario::Runner runner(cl->scenario, app::RunnerOptionsFrom(*cl));
    return runner.Run();
  }
  if (cl->autoplay > 0) return app::bot::RunAutoplay(*cl);
  return app::RunDemo(*cl);
}
