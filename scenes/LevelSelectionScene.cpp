// Level selection: the town seen from a camera that glides between five views as the player
// pages through the levels; two pages of ten level buttons (number, status label at child
// index 1, lock), their highlight frames, the pointing-hand hint, the typed objective of the
// chosen level with the play button, and the cash and free-cash controls.

#include <string>

#include "engine/core/RenderComponents.h"
#include "game/garage/CamLerp.h"
#include "game/garage/levelSelectionScript.h"
#include "game/garage/levels_Move.h"
#include "game/mission/LevelTable.h"
#include "game/shell/PrefKeys.h"
#include "scenes/BackKeyKit.h"
#include "scenes/LoadingScreen.h"
#include "scenes/Props.h"
#include "scenes/Scenes.h"
#include "scenes/SoundKit.h"
#include "scenes/UiKit.h"
#include "ui/effects/BubbleFast.h"
#include "ui/effects/Typing1.h"

namespace scenes {

using namespace scenes::ui;
using engine::GameObject;
using engine::MeshRenderer;
using game::levelSelectionScript;
using Mesh = engine::MeshRenderer::Mesh;

namespace {

// Pages times buttons per page must equal kLevelCount: 2 * 10 = 20. The grid, the job table and
// the objectives all count on the same number of levels.
constexpr int kPages = 2;
constexpr int kPerPage = 10;
// Five columns split a page of ten into two rows, and the position formula in BuildLevelButton
// knows just two row heights.
constexpr int kColumns = 5;
constexpr glm::vec2 kButtonSize{124, 104};

/// Where each level's car has broken down, and where it goes.
struct Job {
  // Fragments that Objective joins into one sentence: `where` brings its own preposition, `to` its
  // own article, and neither ends in punctuation.
  const char* car;
  const char* where;
  const char* to;
};
constexpr Job kJobs[] = {
    {"hatchback", "by the market", "the workshop"},
    {"taxi", "outside the station", "the taxi rank"},
    {"pickup", "on the ring road", "the scrapyard"},
    {"family car", "near the school", "the garage"},
    {"sports car", "on the high street", "the dealer"},
    {"van", "behind the bakery", "the depot"},
    {"police car", "at the crossroads", "the police yard"},
    {"sedan", "by the park gates", "the workshop"},
    {"delivery van", "at the harbour", "the warehouse"},
    {"old coupe", "in the old town", "the museum yard"},
    {"minibus", "by the stadium", "the bus garage"},
    {"estate car", "on the bridge", "the garage"},
    {"jeep", "at the building site", "the depot"},
    {"hatchback", "in the tunnel", "the scrapyard"},
    {"limousine", "outside the hotel", "the valet car park"},
    {"pickup", "by the fuel station", "the workshop"},
    {"taxi", "near the airport road", "the taxi rank"},
    {"van", "in the industrial park", "the warehouse"},
    {"sports car", "on the coast road", "the dealer"},
    {"camper van", "at the city limits", "the campsite"},
};
// One row per level, so that indexing by level - 1 stays inside the table. Adding a level without
// a job stops the build.
static_assert(std::size(kJobs) == game::keys::kLevelCount);

/// The objective typed for `level`, with the time limit and crash allowance the mission uses.
std::string Objective(int level) {
  // `level` is 1-based and must lie in 1 to kLevelCount; it is not checked here, and 0 would read
  // before the table.
  const Job& job = kJobs[level - 1];
  std::string text = "A " + std::string(job.car) + " has broken down " + job.where + ". Tow it to " + job.to;
  // Without a table row the limits are left out and the sentence still closes properly: level 1
  // would read "A hatchback has broken down by the market. Tow it to the workshop."
  if (const game::mission::LevelRow* row = game::mission::RowOf(level)) {
    text += " within " + game::mission::ShortestFloat(row->timeLimit) + " seconds, and crash fewer than " +
            std::to_string(row->crashAllowance) + " times";
  }
  return text + ".";
}

/// A small town around a crossroads, and the five views of it that the camera glides between;
/// returns the gliding camera.
game::CamLerp& BuildTown(engine::Scene& scene) {
  GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().set_localEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>();

  GameObject& town = scene.CreateObject("Town");
  engine::Transform& t = town.transform();
  FlatProp(scene, t, "Ground", Mesh::Plane, {0, 0, 0}, {14, 1, 14}, {0.40f, 0.56f, 0.32f, 1.0f});
  // The roads lie slightly above the ground and at different heights, 0.01 and 0.012, because
  // surfaces in the same plane would flicker where they overlap, most visibly at the crossroads.
  FlatProp(scene, t, "RoadNS", Mesh::Plane, {0, 0.01f, 0}, {1.0f, 1, 14}, {0.25f, 0.26f, 0.28f, 1.0f});
  FlatProp(scene, t, "RoadEW", Mesh::Plane, {0, 0.012f, 0}, {14, 1, 1.0f}, {0.25f, 0.26f, 0.28f, 1.0f});
  const engine::Color walls[] = {{0.85f, 0.72f, 0.55f, 1}, {0.70f, 0.78f, 0.86f, 1}, {0.88f, 0.60f, 0.50f, 1},
                                 {0.78f, 0.80f, 0.70f, 1}, {0.92f, 0.85f, 0.70f, 1}};
  int n = 0;
  // Visits the four quarters around the crossroads and puts three buildings in each; `n` counts
  // the quarters from 0 to 3.
  for (int qx : {-1, 1}) {
    for (int qz : {-1, 1}) {
      for (int k = 0; k < 3; ++k) {
        // Distances from the centre are 12, 22 and 32 along x and 14, 20 or 26 along z, so the
        // 8-wide blocks keep clear of the crossroads. The remainders vary depth, height and colour
        // without random numbers, so the town is the same on each run. For n = 1, k = 2: x = -32,
        // z = 14, h = 6 + 4 * (13 % 4) = 10, wall colour 3, named "Building_5".
        const float x = static_cast<float>(qx) * (12.0f + 10.0f * static_cast<float>(k));
        const float z = static_cast<float>(qz) * (14.0f + 6.0f * static_cast<float>((k + n) % 3));
        const float h = 6.0f + 4.0f * static_cast<float>((n * 7 + k * 3) % 4);
        // Half the height as y stands the cube on the ground.
        Prop(scene, t, "Building_" + std::to_string(n * 3 + k), Mesh::Cube, {x, h * 0.5f, z}, {8, h, 8},
             walls[(n + k) % 5]);
      }
      ++n;
    }
  }
  GameObject& stops = scene.CreateObject("CameraStops");
  // Each pair is a camera position and the point it looks at.
  const glm::vec3 views[][2] = {{{-48, 30, -56}, {0, 0, 0}}, {{52, 28, -50}, {0, 2, 6}},
                                {{56, 34, 44}, {0, 0, 0}},   {{-46, 26, 50}, {0, 2, -6}},
                                {{0, 70, -36}, {0, 0, 4}}};
  // The stops become children in view order. Position is set before LookAt because the direction
  // depends on it.
  for (int i = 0; i < 5; ++i) {
    GameObject& stop = scene.CreateObject("Stop_" + std::to_string(i), &stops.transform());
    stop.transform().set_localPosition(views[i][0]);
    stop.transform().LookAt(views[i][1]);
  }

  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  // The camera starts in the pose of the first stop, so the opening picture is already the first
  // view.
  cam.transform().set_localPosition(views[0][0]);
  cam.transform().LookAt(views[0][1]);
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.53f, 0.74f, 0.92f, 1.0f};
  camera.farClipPlane = 400;
  auto& lerp = cam.AddComponent<game::CamLerp>();
  // The glide gets the parent of the stops, so that object should hold nothing but stops.
  lerp.parent = &stops.transform();
  return lerp;
}

/// Level button `i` (0-based) on `page`: its highlight frame behind it, then the button with
/// its number (child 0), its status label (child 1) and its lock (child 2).
void BuildLevelButton(engine::Scene& scene, engine::Transform& page, int i, levelSelectionScript& s,
                      engine::Ref<levelSelectionScript> ref) {
  // `i` counts through all levels while `slot` restarts on each page. Level index 17 gives slot 7,
  // so column 2 and the second row: x = -292 + 146 * 2 = 0, y = -78.
  const int slot = i % kPerPage;
  const glm::vec2 pos{-292.0f + 146.0f * static_cast<float>(slot % kColumns), slot < kColumns ? 62.0f : -78.0f};
  engine::Image& hover = Panel(scene, page, "hover_Levels_" + std::to_string(i), kCenter, pos,
                               kButtonSize + glm::vec2(16, 16), palette::kAccent, 26);
  hover.raycastTarget = false;
  // This list, `levels`, `locks` and `bestStars` each gain one entry per call, so entry i belongs
  // to level i only if the calls run upwards from 0 without gaps.
  s.hover_Levels.emplace_back(&hover.gameObject());

  engine::Image& face = Panel(scene, page, "levels_" + std::to_string(i), kCenter, pos, kButtonSize,
                              palette::kPanelLight, 20);
  GameObject& button = face.gameObject();
  auto& b = button.AddComponent<engine::Button>();
  PressFeedback(button);
  button.AddComponent<game::BubbleFast>();
  // Number, status and lock must be created in this order, since the status label is found by its
  // child index. Anything new on the button belongs after them.
  Label(scene, button.transform(), "Number", std::to_string(i + 1), kCenter, {0, 14}, {110, 60}, 46, palette::kText,
        true);
  Label(scene, button.transform(), "Status", "", kBottom, {0, 18}, {120, 28}, 20, palette::kAccent, true);
  // The lock covers the whole face, so it must let taps through; a tap on a locked level then
  // still reaches the button's handler.
  engine::Image& lock = Panel(scene, button.transform(), "locks_" + std::to_string(i), kCenter, {0, 0}, kButtonSize,
                              {0.05f, 0.06f, 0.09f, 0.6f}, 20);
  lock.raycastTarget = false;
  // A padlock under the number, in the status label's place, clear of the number's line.
  Panel(scene, lock.transform(), "Shackle", kBottom, {0, 27}, {20, 20}, {0.8f, 0.82f, 0.85f, 1.0f}, 8);
  // The dark piece over the light one leaves a rim 5 wide at the sides and 4 at the top, which
  // reads as a bow. The body, drawn last, spans 6 to 26 and hides the lower ends.
  Panel(scene, lock.transform(), "ShackleHole", kBottom, {0, 26}, {10, 14}, {0.12f, 0.13f, 0.16f, 1.0f}, 4);
  Panel(scene, lock.transform(), "Body", kBottom, {0, 16}, {30, 20}, {0.8f, 0.82f, 0.85f, 1.0f}, 5);
  s.locks.emplace_back(&lock.gameObject());
  s.levels.emplace_back(&button);
  // The best stars of a won level, on the button's top edge.
  engine::Image& best = Panel(scene, button.transform(), "BestStars_" + std::to_string(i), kTop, {0, 0}, {88, 28},
                              palette::kPanel, 14);
  best.raycastTarget = false;
  // All three stars start in the script's colour for a missing star, and the strip stays hidden
  // until there is a result to show.
  for (int k = 0; k < 3; ++k)
    Label(scene, best.transform(), "Star_" + std::to_string(k), "\u2605", kCenter,
          {-26.0f + 26.0f * static_cast<float>(k), 0}, {26, 26}, 22, s.missingStarColor);
  best.gameObject().SetActive(false);
  s.bestStars.emplace_back(&best.gameObject());

  // The handler gets the 0-based index, although the button's face shows i + 1: the button marked
  // "1" sends 0.
  const int level = i;
  BindSound(b, &game::SoundManager::PlayLevelSelectionSound);
  b.onClick.AddListener([ref, level] {
    if (!ref) return;
    ref->HandCheck();
    ref->LevelButtonClicked(level);
  });
}

}  // namespace

// Builds the scene with its script placed on the canvas early, so that each control can bind to it
// as it is made and be stored in its field straight away. The town comes before the interface
// because the page arrows also steer its camera.
void BuildLevelSelection(engine::Scene& scene) {
  BuildSoundManager(scene, true);
  engine::Ref<game::CamLerp> camRef(&BuildTown(scene));

  GameObject& canvas = Canvas(scene, "Canvas", 0);
  engine::Transform& c = canvas.transform();
  auto& s = canvas.AddComponent<levelSelectionScript>();
  engine::Ref<levelSelectionScript> ref(&s);

  engine::Button& back = SoundButton(scene, c, "BackButton", "BACK", kTopLeft, {110, -56}, {180, 72});
  Bind(back, ref, &levelSelectionScript::BackButtonClicked);
  Panel(scene, c, "TitleBar", kTop, {0, -56}, {520, 80}, palette::kPanel, 24);
  Label(scene, c, "Title", "SELECT LEVEL", kTop, {0, -56}, {500, 76}, 46, palette::kAccent, true);
  engine::Image& cashBox = Panel(scene, c, "CashBox", kTopRight, {-160, -56}, {280, 72}, palette::kPanel, 36);
  Panel(scene, cashBox.transform(), "Coin", kLeft, {40, 0}, {46, 46}, palette::kAccent, 23);
  s.cashText = &Label(scene, cashBox.transform(), "cashText", "0", kCenter, {20, 0}, {180, 60}, 34, palette::kText, true);
  engine::Button& video = SoundButton(scene, c, "WatchVideoButton", "\u25B6 +100 COINS", kTopRight, {-160, -146},
                                      {280, 64}, palette::kAccent, palette::kTextDark);
  Bind(video, ref, &levelSelectionScript::WatchVideo);
  OfferPulse(video.gameObject());

  // The grid: a pager of two pages of ten buttons, with its arrows either side.
  engine::Image& board = Panel(scene, c, "LevelBoard", kLeft, {435, -40}, {760, 400}, palette::kPanel, 24);
  GameObject& pager = Node(scene, board.transform(), "levels_Move", kCenter, {0, 0}, {740, 360});
  auto& move = pager.AddComponent<game::levels_Move>();
  // Both pages are built in the same spot, and showing one or the other is left to the pager. The
  // inner loop covers 0 to 9 and then 10 to 19, which keeps the script's lists in level order.
  for (int p = 0; p < kPages; ++p) {
    GameObject& page = Node(scene, pager.transform(), "LevelPage_" + std::to_string(p + 1), kCenter, {0, 0},
                            {740, 360});
    for (int i = p * kPerPage; i < (p + 1) * kPerPage; ++i) BuildLevelButton(scene, page.transform(), i, s, ref);
    // The hint belongs to the first page, so it goes wherever that page goes. Its x of -292 is
    // that of the first column, and its lower edge at 130 clears the highlight frame, which ends
    // at 122.
    if (p == 0) {
      // The hand hint points at the first level.
      engine::Image& hand = Panel(scene, page.transform(), "LevelHand", kCenter, {-292, 152}, {124, 44},
                                  palette::kAccent, 22);
      hand.raycastTarget = false;
      Label(scene, hand.transform(), "HandText", "TAP \u25BC", kCenter, {0, 0}, {120, 40}, 26, palette::kTextDark,
            true);
      s.LevelHand = &hand.gameObject();
    }
  }
  engine::Ref<game::levels_Move> moveRef(&move);
  // The arrows hang on the board rather than on the pager, whose only children are the pages. Each
  // arrow has two bindings, one for the page and one for the camera, so a single tap moves both.
  engine::Button& leftArrow = SoundButton(scene, board.transform(), "LeftButton", "\u2190", kLeft, {-10, 0}, {72, 120});
  Bind(leftArrow, moveRef, &game::levels_Move::LeftButtonClicked);
  Bind(leftArrow, camRef, &game::CamLerp::OnPrevious);
  engine::Button& rightArrow =
      SoundButton(scene, board.transform(), "RightButton", "\u2192", kRight, {10, 0}, {72, 120});
  Bind(rightArrow, moveRef, &game::levels_Move::RightButtonClicked);
  Bind(rightArrow, camRef, &game::CamLerp::OnNext);
  // Handed over only now, because the arrows are built after the pager itself.
  move.LeftButton = &leftArrow.gameObject();
  move.RightButton = &rightArrow.gameObject();

  // The chosen level's objective and the play button.
  engine::Image& brief = Panel(scene, c, "MissionPanel", kRight, {-215, -40}, {390, 400}, palette::kPanel, 24);
  Label(scene, brief.transform(), "MissionTitle", "MISSION", kTop, {0, -36}, {340, 44}, 32, palette::kAccent, true);
  engine::Text& description = Label(scene, brief.transform(), "MissionDescription", "", kTop, {0, -160}, {340, 200},
                                    24, palette::kText);
  description.alignment = engine::Text::Align::UpperLeft;
  // The typing effect sits on the same object as the text it writes.
  s.MissionDescription = &description.gameObject().AddComponent<game::Typing1>();
  engine::Button& play = SoundButton(scene, brief.transform(), "PlayButton", "PLAY", kBottom, {0, 64}, {300, 90},
                                     palette::kGo, palette::kText, &game::SoundManager::PlayStartGame);
  // No level has been chosen yet, so play starts disabled; the script receives the button below
  // and can enable it.
  play.interactable = false;
  Bind(play, ref, &levelSelectionScript::playButtonClicked);
  s.PlayButton = &play.gameObject();

  // The coins in the objective panel's corner: the screen's second cash display.
  Label(scene, brief.transform(), "StoreCoinsLabel", "COINS", kBottomLeft, {60, 130}, {100, 30}, 18,
        {0.8f, 0.85f, 0.95f, 1.0f}, true);
  s.StoreCoins = &Label(scene, brief.transform(), "StoreCoins", "0", kBottomRight, {-80, 130}, {140, 30}, 22,
                        palette::kAccent, true);

  // Objective counts from 1 but the list from 0, so entry 0 is level 1's text, matching the index
  // that the level buttons send.
  for (int level = 1; level <= game::keys::kLevelCount; ++level) s.ObjectivesOfMission.push_back(Objective(level));

  // Order 10 puts this overlay above the main canvas at 0 and below the loading screen at 100.
  GameObject& dialogs = Canvas(scene, "DialogCanvas", 10);
  GameObject& loading = Fill(scene, dialogs.transform(), "Loading");
  loading.AddComponent<engine::Image>().color = {0.05f, 0.07f, 0.12f, 0.9f};
  Label(scene, loading.transform(), "LoadingText", "LOADING...", kCenter, {0, 0}, {600, 80}, 48, palette::kAccent,
        true);
  loading.SetActive(false);
  s.Loading = &loading;

  // These two come last: the back key needs the back button and both loading overlays to exist
  // already.
  game::LoadingManager& loader = BuildLoadingScreen(scene, scene.name);
  BuildBackKey(scene, back, {&loading, loader.LoadingWindow.Get()});
}

}  // namespace scenes
