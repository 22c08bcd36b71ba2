/*
 * Pages through the child panels of its object, wrapping at both ends. Start collects the panels
 * and shows the first; both buttons then move through Step, and the left one adds a sway tween
 * afterwards.
 */
#include "game/garage/levels_Move.h"

#include <string>

#include "engine/core/Engine.h"
#include "packages/tween/Tween.h"

namespace game {

TT_REGISTER(levels_Move, engine::Behaviour, t) {
  t.field("levelList", &levels_Move::levelList)
      .field("index", &levels_Move::index)
      .field("LeftButton", &levels_Move::LeftButton)
      .field("RightButton", &levels_Move::RightButton)
      .op("LeftButtonClicked", &levels_Move::LeftButtonClicked)
      .op("RightButtonClicked", &levels_Move::RightButtonClicked);
}

void levels_Move::Start() {
  levelList.clear();
  for (engine::Transform* child : transform().children()) levelList.emplace_back(&child->gameObject());
  for (auto& panel : levelList) panel->SetActive(false);
  if (!levelList.empty()) levelList[0]->SetActive(true);
}

// Returns false only when there are no panels, which LeftButtonClicked uses to skip the sway.
bool levels_Move::Step(int delta, const char* logPrefix) {
  const int n = static_cast<int>(levelList.size());
  if (n == 0) return false;
  // index is a registered field and may hold any value, so it is checked before the old panel is
  // hidden.
  if (index >= 0 && index < n && levelList[static_cast<std::size_t>(index)])
    levelList[static_cast<std::size_t>(index)]->SetActive(false);
  index += delta;
  // With 4 panels, stepping right from 3 gives 4 and wraps to 0; stepping left from 0 gives -1 and
  // wraps to 3.
  if (index >= n) index = 0;
  if (index < 0) index = n - 1;
  engine::Engine::current().logger().Info(std::string(logPrefix) + std::to_string(index));
  if (auto& panel = levelList[static_cast<std::size_t>(index)]) panel->SetActive(true);
  return true;
}

void levels_Move::RightButtonClicked() { Step(1, "indexRight: "); }

void levels_Move::LeftButtonClicked() {
  if (!Step(-1, "indexLeft: ")) return;
  // The page has already turned here, so a missing tweener costs only the sway.
  if (!tween::Tweener::Find(engine())) {
    engine::Engine::current().logger().Error("levels_Move: the tweening library is not installed; no sway");
    return;
  }
  tween::MoveBy(gameObject(), {kSwayDistance, 0.0f, 0.0f}, kSwaySeconds)
      .Ease(tween::Ease::InOutExpo)
      .PingPong()
      .Delay(kSwayDelay);
}

}  // namespace game
