/*
 * Builds two kinds of loading screen and a simple backdrop of camera, light and ground. For each
 * loading screen the builder creates the widgets, stores them in a manager component and connects
 * a button to that manager's SwitchScene; progress and readiness are the manager's work. The first
 * kind is a full window on its own canvas and starts hidden, while the second is a block placed
 * inside a parent that the caller supplies. Both start with a button that cannot be pressed.
 */
#include "scenes/LoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/RenderComponents.h"
#include "scenes/PromoKit.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;

// The scene name is copied into the manager, so the view need not outlive the call. The returned
// manager gives callers the window, which they pass on to the back key or to the mission's
// controller.
game::LoadingManager& BuildLoadingScreen(engine::Scene& scene, std::string_view returnScene) {
  engine::GameObject& canvas = Canvas(scene, "LoadingCanvas", 100);
  // The manager lives on the canvas, not on the window, so hiding the window does not deactivate
  // the manager's own object.
  auto& manager = canvas.AddComponent<game::LoadingManager>();
  manager.unloadSceneName = std::string(returnScene);

  engine::GameObject& window = Fill(scene, canvas.transform(), "LoadingWindow");
  auto& shade = window.AddComponent<engine::Image>();
  shade.color = {0.05f, 0.07f, 0.12f, 1.0f};  // opaque: the screen it replaces never shows through
  Label(scene, window.transform(), "Title", "LOADING", kCenter, {0, 120}, {800, 90}, 64, palette::kAccent, true);
  Label(scene, window.transform(), "Hint", "Reverse into the marked spot, then work the crane levers.", kCenter,
        {0, 40}, {1000, 50}, 26, {0.8f, 0.85f, 0.95f, 1.0f});

  Panel(scene, window.transform(), "BarBack", kCenter, {0, -50}, {720, 34}, palette::kPanelLight, 17);
  // The bar is 8 smaller than its backing in both directions, which leaves a rim of 4. It grows by
  // fill and not by width: at a fillAmount of 0.5, 356 of its 712 units show.
  engine::Image& bar = Panel(scene, window.transform(), "loadingBar", kCenter, {0, -50}, {712, 26}, palette::kGo, 13);
  bar.type = engine::Image::ImageType::Filled;
  bar.fillMethod = engine::Image::FillMethod::Horizontal;
  bar.fillAmount = 0;

  engine::Button& cont = MakeButton(scene, window.transform(), "LoadButton", "TAP TO CONTINUE", kCenter, {0, -170},
                                    {420, 90}, palette::kGo, palette::kText);
  // The button is both disabled and hidden, so two separate steps are needed before the player can
  // use it.
  cont.interactable = false;
  cont.gameObject().SetActive(false);
  game::LoadingManager* m = &manager;
  engine::Ref<game::LoadingManager> ref(m);
  cont.onClick.AddListener([ref] {
    if (ref) ref->SwitchScene();
  });

  manager.LoadingWindow = &window;
  manager.loadingBar = &bar;
  manager.LoadButton = &cont;
  // Added after the other widgets and before the window is hidden, so it appears and disappears
  // with the window.
  BuildLoadingPromotion(scene, window.transform());
  window.SetActive(false);
  return manager;
}

// The block is left active, so whether it shows depends on the parent. The manager's fields are
// filled as the widgets are made.
game::LoadingManager1& BuildAlternativeLoadingScreen(engine::Scene& scene, engine::Transform& parent) {
  // From the top: the animated dots (the tap prompt takes their place once the scene is
  // ready), the progress slider with its percentage, and the PLAY button, greyed until then.
  engine::GameObject& root = Node(scene, parent, "LoadingManager1", kBottom, {0, 140}, {900, 240});
  auto& manager = root.AddComponent<game::LoadingManager1>();

  engine::GameObject& dots = Node(scene, root.transform(), "LodingAnimatedObj", kCenter, {0, 88}, {300, 40});
  // The dots stand at x = -105, -35, 35 and 105 and are stored from left to right. All start
  // hidden.
  for (int i = 0; i < 4; ++i) {
    engine::Image& dot = Panel(scene, dots.transform(), "loadingImages_" + std::to_string(i), kCenter,
                               {-105.0f + 70.0f * static_cast<float>(i), 0}, {34, 34}, palette::kAccent, 17);
    dot.gameObject().SetActive(false);
    manager.loadingImages.emplace_back(&dot);
  }

  engine::GameObject& sliderObj = Node(scene, root.transform(), "loadingBar", kCenter, {0, 42}, {700, 22});
  sliderObj.AddComponent<engine::Image>().color = palette::kPanelLight;
  auto& slider = sliderObj.AddComponent<engine::Slider>();
  // The slider only displays progress; the player must not be able to drag it.
  slider.interactable = false;
  manager.loadingBar = &slider;

  manager.loadingText = &Label(scene, root.transform(), "loadingText", "0 %", kCenter, {0, 6}, {300, 40}, 26);
  engine::Button& play = MakeButton(scene, root.transform(), "LoadButton", "PLAY", kCenter, {0, -72}, {300, 84},
                                    palette::kGo, palette::kText);
  play.interactable = false;
  engine::Ref<game::LoadingManager1> ref(&manager);
  play.onClick.AddListener([ref] {
    if (ref) ref->SwitchScene();
  });
  manager.LoadButton = &play;
  // Shares the height of 88 with the dots, so it stays hidden while they are showing.
  engine::Text& tap = Label(scene, root.transform(), "TapToPlayText", "TAP TO PLAY", kCenter, {0, 88}, {500, 50}, 34,
                            palette::kAccent, true);
  tap.gameObject().SetActive(false);
  manager.TapToPlayText = &tap.gameObject();
  manager.LodingAnimatedObj = &dots;
  return manager;
}

void BuildBackdrop(engine::Scene& scene, glm::vec4 sky) {
  engine::GameObject& cam = scene.CreateObject("Main Camera");
  // Lookups by tag, such as the one the settings panel makes, find the camera through this.
  cam.tag = "MainCamera";
  cam.transform().set_localPosition({0, 4, -10});
  cam.transform().set_localEulerAngles({12, 0, 0});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.backgroundColor = sky;
  camera.farClipPlane = 300;

  engine::GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().set_localEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>();

  engine::GameObject& ground = scene.CreateObject("Ground");
  ground.transform().set_localScale({20, 1, 20});
  auto& mesh = ground.AddComponent<engine::MeshRenderer>();
  mesh.mesh = engine::MeshRenderer::Mesh::Plane;
  mesh.color = {0.36f, 0.55f, 0.30f, 1.0f};
  mesh.castShadows = false;
}

}  // namespace scenes
