/*
 * Builds the phone call that comes before the drive: an office set with two cameras, the call's
 * canvas, the voice lines and the mission's sound objects. BuildPhoneCall expects the controller
 * to be in MissionParts already, creates the OrderManager and stores it there, and only then
 * builds the canvas, which reads both. One conversation table drives the panels and the voices, so
 * entry i of each list in the OrderManager belongs to the same spoken line. Panels, voices and the
 * black fade start inactive and wait to be switched on.
 */
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "game/settings/GameAudio.h"
#include "game/settings/MusicLayer.h"
#include "scenes/UiKit.h"
#include "scenes/mission/GamePlayParts.h"
#include "scenes/mission/WorldKit.h"
#include "scenes/mission/WorldKitProps.h"
#include "ui/effects/BubbleFast.h"
#include "ui/effects/TextTyper.h"

namespace scenes::mission {

using namespace scenes::ui;
using engine::GameObject;
using engine::MeshRenderer;

namespace {

/// The call, line by line: who speaks and what they say. Both callers say the same words;
/// each has their own voice lines.
struct Line {
  const char* speaker;
  const char* text;
};
// A new row gets its panel and its two voice objects from the loops below, but CallLine must also
// have clips for the new index.
constexpr Line kConversation[] = {
    {"CALLER", "Hello, is this the city tow service? My car has broken down and it won't start again."},
    {"DISPATCH", "You're through to city towing. Stay where you are, a tow truck is on its way."},
    {"CALLER", "Thank you! I'm standing right beside it, with the hazard lights on."},
    {"DISPATCH", "Our driver will hook it up and take it to the police impound. Hang on!"},
};

/// The dispatcher's office, away from the town: desk, phone and the dispatcher who picks up.
GameObject& Office(engine::Scene& scene, game::gamePlayScript& g) {
  GameObject& cut = scene.CreateObject("cutScene");
  cut.transform().set_localPosition({-700, 0, -700});
  Solid(scene, &cut.transform(), "Floor", {0, 0, 0}, {2, 1, 2}, {0.45f, 0.40f, 0.36f, 1}, MeshRenderer::Mesh::Plane);
  Solid(scene, &cut.transform(), "Desk", {0, 0.75f, 1.2f}, {2.4f, 0.1f, 1.0f}, {0.40f, 0.26f, 0.16f, 1});
  Solid(scene, &cut.transform(), "Phone", {0.6f, 0.85f, 1.0f}, {0.3f, 0.1f, 0.2f}, colors::kTyre);
  Solid(scene, &cut.transform(), "Wall", {0, 2, 3}, {8, 4, 0.2f}, {0.70f, 0.74f, 0.80f, 1});

  // BuildPhoneCall looks this object up by its name, so the name must stay the same in both
  // places. The half turn faces him to the desk and the camera, which are at smaller z.
  GameObject& cop = Empty(scene, &cut.transform(), "PoliceMan", {0, 0, 2.0f}, 180);
  cop.AddComponent<engine::Animator>().SetBool("PickPhone", false);
  Person(scene, cop.transform(), colors::kPolice, false);
  Solid(scene, &cop.transform(), "Cap", {0, 1.8f, 0}, {0.3f, 0.05f, 0.3f}, colors::kPolice,
        MeshRenderer::Mesh::Cylinder);

  GameObject& policeCam = Empty(scene, &cut.transform(), "PoliceCallCam", {0, 1.7f, -1.5f});
  // LookAt works in world space, so the point at the dispatcher's head is converted from the
  // office's space: {0, 1.4, 2} becomes {-700, 1.4, -698}. Unconverted, it would aim the camera
  // back at the town.
  policeCam.transform().LookAt(cut.transform().TransformPoint({0, 1.4f, 2.0f}));
  policeCam.AddComponent<engine::Camera>().depth = 1;
  g.PoliceCallCam = &policeCam;

  // The caller's camera; the mission places it at the level's caller pose.
  GameObject& civilianCam = Empty(scene, &cut.transform(), "CivilianCallCam", {0, 0, 0});
  auto& cam = civilianCam.AddComponent<engine::Camera>();
  // Above the dispatcher camera's depth of 1, so this view wins while both are active.
  cam.depth = 2;
  cam.farClipPlane = 600;
  g.CivilianCallCam = &civilianCam;

  g.cutScene = &cut;
  return cut;
}

// Creates an object whose source starts by itself once active. A sound that has to wait must be
// deactivated by the caller, as the voice lines are. A null parent puts it at the top of the
// scene.
GameObject& Sound(engine::Scene& scene, engine::Transform* parent, std::string name, std::string clip,
                  std::string group, bool loop) {
  GameObject& o = scene.CreateObject(std::move(name), parent);
  auto& src = o.AddComponent<engine::AudioSource>();
  src.clip = std::move(clip);
  src.mixerGroup = std::move(group);
  src.loop = loop;
  src.playOnAwake = true;
  return o;
}

// Needs parts.controller and parts.order set, as both are dereferenced at once.
void CallCanvas(engine::Scene& scene, MissionParts& parts) {
  game::gamePlayScript& g = *parts.controller;
  game::OrderManager& order = *parts.order;
  GameObject& canvas = Canvas(scene, "CallCanvas", 20);
  auto& group = canvas.AddComponent<engine::CanvasGroup>();
  g.CallCanvas = &canvas;
  // The controller gets the canvas twice: as an object to switch, and as a group that acts on all
  // its contents together.
  g.sceneCanvas = &group;

  engine::Image& header = Panel(scene, canvas.transform(), "CallHeader", kTop, {0, -56}, {560, 88});
  Label(scene, header.transform(), "Title", "INCOMING CALL", kTop, {0, -26}, {540, 40}, 34, palette::kAccent, true);
  Label(scene, header.transform(), "Subtitle", "City Tow Service - dispatch line", kBottom, {0, 22}, {540, 32}, 22,
        {0.80f, 0.85f, 0.95f, 1});

  engine::Text& ringing = Label(scene, canvas.transform(), "RingingText", "RING... RING...", kCenter, {0, 120},
                                {600, 80}, 56, palette::kText, true);
  ringing.gameObject().AddComponent<game::BubbleFast>();
  order.RingingText = &ringing.gameObject();

  int i = 0;
  for (const Line& line : kConversation) {
    // All the panels share one place at the bottom, so no more than one should be active at a
    // time.
    engine::Image& panel =
        Panel(scene, canvas.transform(), "conversation_" + std::to_string(i), kBottom, {0, 130}, {1040, 160});
    Label(scene, panel.transform(), "Speaker", line.speaker, kTopLeft, {130, -28}, {220, 40}, 26, palette::kAccent,
          true)
        .alignment = engine::Text::Align::MiddleLeft;
    // Each line types itself out as the caller speaks it.
    Label(scene, panel.transform(), "Line", line.text, kCenter, {0, -14}, {980, 100}, 30, palette::kText)
        .gameObject()
        .AddComponent<game::TextTyper>();
    panel.gameObject().SetActive(false);
    // Kept in speaking order, matching the voice lists filled in BuildPhoneCall.
    order.conversation.emplace_back(&panel.gameObject());
    ++i;
  }

  // The conversation panel, 160 high around 130, ends at 210, and this button starts at 254, so
  // the two never overlap.
  engine::Button& skip =
      MakeButton(scene, canvas.transform(), "SkipButton", "SKIP \u25B6\u25B6", kBottomRight, {-120, 290}, {200, 72});
  // Qualified because scenes::mission has a Bind of its own (Binding.h), which would hide this
  // one.
  ui::Bind(skip, order, &game::OrderManager::SkipCall);

  // A canvas of its own, above the call's 20, so the black covers the call and is not affected by
  // the call's CanvasGroup.
  GameObject& fadeCanvas = Canvas(scene, "FadeCanvas", 60);
  GameObject& fade = Fill(scene, fadeCanvas.transform(), "imgFade");
  fade.AddComponent<engine::Image>().color = engine::colors::black;
  fade.SetActive(false);
  g.imgFade = &fade;
}

}  // namespace

void BuildPhoneCall(engine::Scene& scene, MissionParts& parts) {
  game::gamePlayScript& g = *parts.controller;
  GameObject& manager = scene.CreateObject("OrderManager");
  auto& order = manager.AddComponent<game::OrderManager>();
  // Must be set before CallCanvas runs, which fills the order's panels through it.
  parts.order = &order;

  GameObject& cut = Office(scene, g);
  order.PoliceMan = &cut.transform().Find("PoliceMan")->gameObject();
  // Parented to the office, so it falls silent if the cut scene is switched off.
  order.RingingTone = &Sound(scene, &cut.transform(), "RingingTone", "phone_ring", "Sound", true);
  CallCanvas(scene, parts);

  GameObject& voices = scene.CreateObject("CallVoices");
  // Makes a full set for each caller; with four lines that is eight objects, audioConvoLady_0 to
  // audioConvoMan_3.
  for (std::size_t i = 0; i < std::size(kConversation); ++i) {
    const std::string n = std::to_string(i);
    GameObject& lady = Sound(scene, &voices.transform(), "audioConvoLady_" + n, game::audio::CallLine(true, static_cast<int>(i)), "Sound", false);
    GameObject& man = Sound(scene, &voices.transform(), "audioConvoMan_" + n, game::audio::CallLine(false, static_cast<int>(i)), "Sound", false);
    // Without this, every voice line would start at once, since Sound makes its sources play on
    // waking.
    lady.SetActive(false);
    man.SetActive(false);
    order.audioConvoLady.emplace_back(&lady);
    order.audioConvoMan.emplace_back(&man);
  }
  // The mission's music is a layer of the menu tune that the sound manager keeps playing: it
  // joins the tune on its beat when the call hands over.
  // Its level keeps it under the menu tune (0.85), which carries the melody.
  GameObject& music = Sound(scene, nullptr, "MusicAudio", std::string(game::audio::MissionMusic), "Music", true);
  // Sound returns the object, so the source it added is fetched back here and cannot be null.
  auto* layer = music.GetComponent<engine::AudioSource>();
  layer->volume = 0.6f;
  music.AddComponent<game::MusicLayer>().layer = layer;
  order.MusicAudio = &music;
  // Shown with the drive; the engine itself is each truck's own (TruckSounds), which follows
  // its revs.
  order.SoundAudio = &Sound(scene, nullptr, "SoundAudio", "", "Sound", true);
}

}  // namespace scenes::mission
