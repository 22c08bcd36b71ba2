/*
 * Ties a bundle of service pointers to an engine: installs it, hooks it into the frame and quit
 * stages, and looks it up again.
 */
#include "engine/platform/Platform.h"

#include <cassert>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/WebClient.h"

namespace engine {

void Platform::Install(Engine& engine, Platform services) {
  assert(!engine.Find<Platform>() && "the platform is installed already");
  Platform& p = engine.Install(std::make_unique<Platform>(services));
  // The hooks hold a reference to the installed bundle, so it must outlive them. Pointers are
  // tested when a hook runs, so an absent service is skipped.
  engine.AddHook(FrameStage::PollServices, [&p, &engine] {
    if (p.web) p.web->Poll();
    if (p.remote) p.remote->Poll(engine.time().realtimeSinceStartup());
    if (p.analytics) p.analytics->Poll();
  });
  engine.AddHook(FrameStage::Quit, [&p] {
    if (p.prefs) p.prefs->Save();
    if (p.analytics) p.analytics->Flush();
  });
}

const Platform& Platform::Of(const Engine& engine) {
  // Engines without services share this empty bundle, so callers test only the pointer they need.
  static const Platform kNone;
  const Platform* p = engine.Find<Platform>();
  return p ? *p : kNone;
}

PreferenceStore& PreferenceStore::Of(const Engine& engine) {
  PreferenceStore* prefs = Platform::Of(engine).prefs;
  assert(prefs && "the engine has no preference store");
  return *prefs;
}

}  // namespace engine
