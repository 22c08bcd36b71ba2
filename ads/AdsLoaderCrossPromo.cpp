// AdsLoader's part of the cross-promotion: finding the fullscreen window and the video
// promotion of the loaded scene, and showing them. The promotions live in a layer above the
// ad kit, so they are found and called by their reflected class and operation names.

#include "ads/AdsLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"

namespace game {

namespace {

engine::Behaviour* FindActiveOfType(std::string_view typeName) {
  const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(typeName);
  if (!type) return nullptr;
  for (engine::Behaviour* b : engine::Engine::current().scenes().FindObjectsOfType<engine::Behaviour>(false)) {
    if (b->Type().IsA(*type) && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// An operation that is missing or takes arguments is skipped silently, because the call passes an
// empty argument list.
void CallOp(engine::Behaviour& target, std::string_view op) {
  const engine::OpInfo* info = target.Type().FindOp(op);
  if (info && info->arity == 0) info->call(target.Type().cast(&target), {});
}

// The fallback applies when there are no settings or the key is not defined. A defined key counts
// as on just for the exact texts "true" and "1", so "True" or "yes" switches the promotion off.
bool SettingSwitch(std::string_view key, bool fallback) {
  const engine::Settings* settings = engine::Platform::Of(engine::Engine::current()).settings;
  if (!settings || !settings->IsDefined(key)) return fallback;
  const std::string v = settings->Get(key);
  return v == "true" || v == "1";
}

}  // namespace

void AdsLoader::FindCrossPromotions() {
  // The current field value is the fallback, so an undefined setting leaves the flag as it was.
  // Both flags must be settled before the two finders run, since each finder returns early when
  // its promotion is off.
  EnableFullscreenCrossPromotion = SettingSwitch("enableFullscreenPromo", EnableFullscreenCrossPromotion);
  EnableVideoCrossPromotion = SettingSwitch("enableVideoPromo", EnableVideoCrossPromotion);
  FindVideoCrossPromoObject();
  FindFullscreenCrosspromo();
}

bool AdsLoader::FindFullscreenCrosspromo() {
  if (!EnableFullscreenCrossPromotion) return false;
  // The lookup gives null both for an unregistered type name and for a scene without an active,
  // enabled match, so one test covers both cases.
  fullscreenCrossPromotion = FindActiveOfType("FullscreenCrossPromotionHandler");
  if (fullscreenCrossPromotion) return true;
  engine::Engine::current().logger().Warning(
      "<color=red>Fullscreen cross promotion object is missing in this scene: add a "
      "FullscreenCrossPromotionHandler or switch EnableFullscreenCrossPromotion off.</color>");
  return false;
}

bool AdsLoader::FindVideoCrossPromoObject() {
  if (!EnableVideoCrossPromotion) return false;
  videoCrossPromotionHandler = FindActiveOfType("VideoCrossPromotionHandler");
  if (videoCrossPromotionHandler) return true;
  engine::Engine::current().logger().Warning(
      "<color=red>Video cross promotion object is missing in this scene: add a "
      "VideoCrossPromotionHandler or switch EnableVideoCrossPromotion off.</color>");
  return false;
}

void AdsLoader::ShowFullScreenCrosspromotional() {
  // The window is looked up again at each show, so the pointer dereferenced here was found in this
  // same call and is not left over from an earlier scene.
  Safely("ShowFullScreenCrosspromotional", [this] {
    if (FindFullscreenCrosspromo()) CallOp(*fullscreenCrossPromotion, "OpenPromotion");
  });
}

void AdsLoader::ShowVideoCrosspromotion() {
  Safely("ShowVideoCrosspromotion", [this] {
    if (FindVideoCrossPromoObject()) CallOp(*videoCrossPromotionHandler, "PlayFullScreenPromoVideo");
  });
}

}  // namespace game
