/*
 * Adds the mission's view aids to objects that already exist: a camera director, reverse guide
 * lines, the hook's flash and clunk, a camera button and the crane panel's readouts.
 * BuildMissionViews finds its hosts through the controller and skips the additions whose host is
 * missing. The remaining functions each build one aid and hand its objects to the behaviour that
 * runs it.
 */
#include "scenes/mission/GamePlayCamera.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/core/RenderComponents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/garage/CraneFeedback.h"
#include "game/garage/CranePanel.h"
#include "game/mission/CameraDirector.h"
#include "game/mission/ReverseGuide.h"
#include "game/settings/CraneSounds.h"
#include "game/settings/GameAudio.h"
#include "scenes/UiKit.h"
#include "scenes/mission/WorldKit.h"

namespace scenes::mission {

using engine::GameObject;
using namespace scenes::ui;

namespace {

/// Strips per guide line, each `kStripWidth` metres wide.
constexpr int kStrips = 10;
constexpr float kStripWidth = 0.2f;

// The director may be null when there is no driving camera; the guide is built all the same and
// holds the null.
void GuideLines(engine::Scene& scene, game::CameraDirector* director) {
  GameObject& holder = scene.CreateObject("ReverseGuide");
  auto& guide = holder.AddComponent<game::ReverseGuide>();
  guide.director = director;
  for (int side = 0; side < 2; ++side) {
    // The lines sit at the top of the scene, not under a truck, so they do not move along with one
    // by themselves.
    GameObject& line = Empty(scene, nullptr, side == 0 ? "GuideLeft" : "GuideRight", {0, 0, 0});
    for (int i = 0; i < kStrips; ++i) {
      // Green near the truck, yellow further back: the far end is where it will be soon.
      const float k = static_cast<float>(i) / (kStrips - 1);
      // Dividing by kStrips - 1 lets k run from exactly 0 to 1: strip 0 is {0.25, 0.85, 0.25} and
      // strip 9 is {0.95, 0.80, 0.10}. It also means kStrips must be at least 2.
      const glm::vec4 color{0.25f + 0.70f * k, 0.85f - 0.05f * k, 0.25f - 0.15f * k, 0.9f};
      GameObject& strip =
          Solid(scene, &line.transform(), "Strip_" + std::to_string(i), {0, 0, 0}, {kStripWidth, 0.02f, 0.5f}, color);
      strip.GetComponent<engine::MeshRenderer>()->castShadows = false;
    }
    guide.lines[static_cast<std::size_t>(side)] = &line;
  }
}

void HookFeedback(engine::Scene& scene, engine::Transform& canvas) {
  GameObject& root = Fill(scene, canvas, "CraneFeedback");
  auto& feedback = root.AddComponent<game::CraneFeedback>();
  auto& clunk = root.AddComponent<engine::AudioSource>();
  clunk.clip = std::string(game::audio::HookClunk);
  clunk.mixerGroup = std::string(game::audio::kSoundGroup);
  feedback.clunk = &clunk;
  GameObject& flash = Fill(scene, root.transform(), "HookFlash");
  auto& tint = flash.AddComponent<engine::Image>();
  tint.color = {1.0f, 0.95f, 0.70f, feedback.flashAlpha};
  // The flash fills the screen, so it must let presses through to the controls beneath; the text
  // does the same.
  tint.raycastTarget = false;
  engine::Text& text =
      Label(scene, flash.transform(), "Text", "HOOKED!", kCenter, {0, 120}, {700, 120}, 96, palette::kAccent, true);
  text.raycastTarget = false;
  feedback.flash = &flash;
  feedback.flashImage = &tint;
  feedback.flashText = &text;
  // Only the flash is hidden. The root with the behaviour and the clunk's source stays active, so
  // it can still react to a hook.
  flash.SetActive(false);
}

/// The camera button: a small one under the coins, clear of the pause and free-coins buttons.
void CameraButton(engine::Scene& scene, engine::Transform& canvas, game::gamePlayScript& g) {
  engine::Button& b = MakeButton(scene, canvas, "CameraButton", std::string(game::CameraDirector::kButtonLabel),
                                 kTopRight, {-52, -206}, {64, 56}, palette::kPanelLight, palette::kText);
  // Found by the name the button's label carries; without a match the label just keeps its size.
  if (auto* label = b.transform().Find("Text")) {
    if (auto* t = label->gameObject().GetComponent<engine::Text>()) t->fontSize = 20;
  }
  auto& cycle = b.gameObject().AddComponent<game::CameraButton>();
  ui::Bind(b, cycle, &game::CameraButton::Cycle);
  b.gameObject().SetActive(false);
  g.GameButtons.emplace_back(&b.gameObject());  // shown with the pause button
}

/// The HOOK lever's badge sits on the lever's own face, low where the handle rarely goes,
/// so that it covers nothing of the HUD above the lever.
void ReadyBadgeOnTheLever(engine::Slider& lever) {
  // A lever without this badge is left untouched.
  engine::Transform* badge = lever.transform().Find("Unlocked");
  auto* rect = badge ? badge->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  rect->Place(kBottom, {0, 34}, {128, 40});
  if (engine::Transform* label = badge->Find("Text")) {
    label->gameObject().GetComponent<engine::RectTransform>()->Place(kCenter, {0, 0}, {124, 38});
    if (auto* t = label->gameObject().GetComponent<engine::Text>()) t->fontSize = 18;
  }
}

/// The per-cent figure under a reach bar.
engine::Text* ReachFigure(engine::Scene& scene, GameObject& panel, const char* bar) {
  // Gives null when the panel has no such bar, and that null goes into the crane panel's text
  // field.
  engine::Transform* back = panel.transform().Find(bar);
  if (!back) return nullptr;
  engine::Text& t = Label(scene, *back, "Figure", "0%", kBottom, {0, -16}, {56, 26}, 17, palette::kText, true);
  t.raycastTarget = false;
  return &t;
}

}  // namespace

// The crane part needs both the CranePanel behaviour and the lever; if either is absent, colours,
// badge and figures are all left out together.
void BuildMissionViews(engine::Scene& scene, MissionParts& parts) {
  game::gamePlayScript& g = *parts.controller;
  game::CameraDirector* director = nullptr;
  if (GameObject* cam = g.drv_Cam.Get()) director = &cam->AddComponent<game::CameraDirector>();
  GuideLines(scene, director);
  if (GameObject* canvas = g.MainCanvas.Get()) {
    HookFeedback(scene, canvas->transform());
    CameraButton(scene, canvas->transform(), g);
  }
  if (GameObject* panel = g.TowTruckBackControl.Get()) {
    if (auto* crane = panel->GetComponent<game::CranePanel>(); crane && parts.moveLever) {
      // The lever's own image serves as the face, with one colour for its normal state and one for
      // ready.
      crane->hookFace = parts.moveLever->gameObject().GetComponent<engine::Image>();
      crane->faceColor = palette::kPanelLight;
      crane->readyColor = palette::kGo;
      ReadyBadgeOnTheLever(*parts.moveLever);
      crane->armReachText = ReachFigure(scene, *panel, "armReachBack");
      crane->hookReachText = ReachFigure(scene, *panel, "hookReachBack");
    }
  }
}

}  // namespace scenes::mission
