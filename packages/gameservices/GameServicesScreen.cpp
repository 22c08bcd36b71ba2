// The SDK's own screens: the player's best score on each leaderboard, and each achievement
// with its progress bar. Both are drawn over everything else and closed by their button.

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "packages/gameservices/GameServices.h"

namespace gameservices {

namespace {

// Entries past this count are not drawn; the screen has no scrolling or paging.
constexpr int kRowsShown = 7;

engine::GameObject& Element(engine::Scene& scene, engine::Transform& parent, const std::string& name,
                            glm::vec2 pos, glm::vec2 size) {
  engine::GameObject& o = scene.CreateUIObject(name, &parent);
  // Every element is placed with the same {0.5, 0.5}, so callers lay things out around the middle
  // of the parent: the title uses y 250 and the close button y -250.
  o.GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, pos, size);
  return o;
}

engine::Text& Words(engine::Scene& scene, engine::Transform& parent, const std::string& name, std::string text,
                    glm::vec2 pos, glm::vec2 size, int fontSize, engine::Color color, bool bold) {
  auto& t = Element(scene, parent, name, pos, size).AddComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  return t;
}

// Returns the image so that callers can go on with it, either to parent children to its transform
// or to turn it into a filled bar.
engine::Image& Box(engine::Scene& scene, engine::Transform& parent, const std::string& name, glm::vec2 pos,
                   glm::vec2 size, engine::Color color, float radius) {
  auto& image = Element(scene, parent, name, pos, size).AddComponent<engine::Image>();
  image.color = color;
  image.cornerRadius = radius;
  return image;
}

std::string Percent(double p) {
  char buf[16];
  // The cast cuts the fraction off instead of rounding: 99.9 shows as 99%, so 100% appears only
  // when unlocked() is true as well.
  std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(p));
  return buf;
}

}  // namespace

engine::GameObject* GameServices::screenObject() const { return screenObject_ ? screenObject_.Get() : nullptr; }

void GameServices::Open(Screen screen) {
  // Closing first leaves at most one screen object at a time. It has to come before the assignment
  // below, because CloseScreen resets screen_ to None and BuildScreen reads screen_ to choose its
  // content.
  CloseScreen();
  screen_ = screen;
  Debug(screen == Screen::Leaderboards ? "leaderboards screen shown" : "achievements screen shown");
  if (engine_) BuildScreen();
}

// Can be called with nothing open, as Open and SignOut do: the state is reset and there is no
// object to destroy.
void GameServices::CloseScreen() {
  screen_ = Screen::None;
  if (engine::GameObject* o = screenObject()) engine::Destroy(o);
  screenObject_ = nullptr;
}

void GameServices::BuildScreen() {
  engine::Scene& scene = engine_->scenes().persistentScene();
  engine::GameObject& root = scene.CreateUIObject("GameServicesScreen");
  // The high sorting order is what puts this canvas above the game's own ones.
  root.AddComponent<engine::Canvas>().sortingOrder = 29000;
  root.GetComponent<engine::RectTransform>()->Stretch();
  auto& shade = root.AddComponent<engine::Image>();
  shade.color = {0.02f, 0.03f, 0.05f, 0.78f};
  shade.raycastTarget = true;  // the menu under the screen takes no taps
  engine::Transform& t = root.transform();

  const glm::vec2 sheet{820, 600};
  engine::Transform& card = Box(scene, t, "Sheet", {0, 0}, sheet, {0.12f, 0.14f, 0.19f, 1}, 24).transform();
  const bool boards = screen_ == Screen::Leaderboards;
  Words(scene, card, "Title", boards ? "LEADERBOARDS" : "ACHIEVEMENTS", {0, 250}, {760, 60}, 44, {1, 1, 1, 1}, true);

  const float top = 170, step = 62;
  int row = 0;
  if (boards) {
    auto scores = Scores();
    // Sorting comes before the row limit, so the rows shown are the highest scores. Leaderboards
    // with equal scores may appear in either order.
    std::sort(scores.begin(), scores.end(), [](const ScoreRecord& a, const ScoreRecord& b) { return a.best > b.best; });
    for (const ScoreRecord& s : scores) {
      if (row == kRowsShown) break;
      // Rows go down in steps of 62: the first is at y 170, the second at 108 and the seventh at
      // -202.
      const float y = top - step * row;
      const std::string n = "Row" + std::to_string(row + 1);
      engine::Transform& r = Box(scene, card, n, {0, y}, {760, 54}, {0.18f, 0.21f, 0.28f, 1}, 12).transform();
      Words(scene, r, "Name", s.leaderboard, {-150, 0}, {420, 44}, 26, {0.85f, 0.88f, 0.95f, 1}, false);
      Words(scene, r, "Best", std::to_string(s.best), {250, 0}, {220, 44}, 30, {0.98f, 0.82f, 0.30f, 1}, true);
      ++row;
    }
    // row is still 0 only when the list was empty, so the message never shares the sheet with
    // rows.
    if (row == 0) Words(scene, card, "Empty", "No scores yet", {0, 40}, {700, 50}, 30, {0.7f, 0.74f, 0.82f, 1}, false);
  } else {
    // Unlike the scores, achievements keep the order in which the store lists its entries.
    auto list = Achievements();
    for (const AchievementRecord& a : list) {
      if (row == kRowsShown) break;
      const float y = top - step * row;
      const std::string n = "Row" + std::to_string(row + 1);
      engine::Transform& r = Box(scene, card, n, {0, y}, {760, 54}, {0.18f, 0.21f, 0.28f, 1}, 12).transform();
      Words(scene, r, "Name", a.achievement, {-200, 0}, {330, 44}, 24, {0.85f, 0.88f, 0.95f, 1}, false);
      Box(scene, r, "BarBack", {150, 0}, {260, 20}, {0.08f, 0.09f, 0.12f, 1}, 10);
      // The bar has the same position and size as BarBack, so the part that is not filled leaves
      // the dark back visible.
      auto& bar = Box(scene, r, "Bar", {150, 0}, {260, 20},
                      a.unlocked() ? engine::Color{0.35f, 0.80f, 0.40f, 1} : engine::Color{0.30f, 0.60f, 0.95f, 1}, 10);
      bar.type = engine::Image::ImageType::Filled;
      bar.fillMethod = engine::Image::FillMethod::Horizontal;
      // Parsed percentages lie within 0 to 100, so the fill stays within 0 to 1: 30 percent fills
      // 0.3 of the 260 wide bar.
      bar.fillAmount = static_cast<float>(a.percent / 100.0);
      Words(scene, r, "Percent", Percent(a.percent), {330, 0}, {90, 44}, 24, {1, 1, 1, 1}, true);
      ++row;
    }
    if (row == 0) {
      Words(scene, card, "Empty", "No achievements yet", {0, 40}, {700, 50}, 30, {0.7f, 0.74f, 0.82f, 1}, false);
    }
  }

  engine::GameObject& close = Element(scene, card, "GameServicesClose", {0, -250}, {260, 70});
  auto& face = close.AddComponent<engine::Image>();
  face.color = {0.85f, 0.25f, 0.22f, 1};
  face.cornerRadius = 22;
  auto& button = close.AddComponent<engine::Button>();
  Words(scene, close.transform(), "Text", "CLOSE", {0, 0}, {260, 70}, 32, {1, 1, 1, 1}, true);
  // The listener holds a plain this pointer, so the SDK object must outlive the screen.
  button.onClick.AddListener([this] { CloseScreen(); });
  // CloseScreen finds the object to destroy through this reference. Without it the screen would
  // stay up after a tap on the button.
  screenObject_ = &root;
}

}  // namespace gameservices
