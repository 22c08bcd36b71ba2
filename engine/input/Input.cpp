/*
 * Turns key and touch events queued between frames into state that stays fixed for a whole frame.
 * BeginFrame clears last frame's edges, replays both queues in order and leaves them empty for the
 * next round. Of installs the input on first use and hooks BeginFrame into the engine's input
 * stage, while separate lookups translate between keys and names.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

Input& Input::Of(Engine& engine) {
  if (Input* input = engine.Find<Input>()) return *input;
  Input& input = engine.Install(std::make_unique<Input>());
  // Reached only on installation; a second hook would run BeginFrame twice a frame and wipe the
  // down and up flags before they were read.
  engine.AddHook(FrameStage::ReadInput, [&input] { input.BeginFrame(); });
  return input;
}

namespace {
struct KeyNameEntry {
  KeyCode key;
  std::string_view name;
};
constexpr KeyNameEntry kNames[] = {
    {KeyCode::Escape, "Escape"},       {KeyCode::Space, "Space"},         {KeyCode::Return, "Return"},
    {KeyCode::Tab, "Tab"},             {KeyCode::Backquote, "BackQuote"}, {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"}, {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::F1, "F1"},               {KeyCode::F2, "F2"},               {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},               {KeyCode::F5, "F5"},               {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},               {KeyCode::F8, "F8"},               {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},             {KeyCode::F11, "F11"},             {KeyCode::F12, "F12"},
    {KeyCode::LeftShift, "LeftShift"}, {KeyCode::LeftControl, "LeftControl"},
};
}  // namespace

// Single letters match in either case, longer names only exactly: "q" gives Q, but "space" gives
// nothing. The arithmetic relies on A to Z being consecutive in KeyCode.
std::optional<KeyCode> KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
  }
  for (auto& e : kNames) {
    if (e.name == name) return e.key;
  }
  return std::nullopt;
}

std::string_view KeyName(KeyCode key) {
  if (key >= KeyCode::A && key <= KeyCode::Z) {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The string is static so that the returned view stays valid after the call.
    return std::string_view(letters).substr(static_cast<std::size_t>(static_cast<int>(key) - static_cast<int>(KeyCode::A)), 1);
  }
  for (auto& e : kNames) {
    if (e.key == key) return e.name;
  }
  return "None";
}

bool Input::anyKey() const { return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }); }

void Input::QueueKey(KeyCode k, bool down) { keyQueue_.push_back({k, down}); }

void Input::QueueTouch(TouchPhase phase, glm::vec2 position, int fingerId) {
  touchQueue_.push_back({phase, position, fingerId});
}

void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  for (auto& e : keyQueue_) {
    std::size_t i = Index(e.key);
    // Only a change of state counts as an edge, so a repeated press of a held key is ignored. A
    // press and release queued together set both flags and leave the key not held.
    if (e.down && !held_[i]) down_[i] = true;
    if (!e.down && held_[i]) up_[i] = true;
    held_[i] = e.down;
  }
  keyQueue_.clear();

  // Touches that ended last frame are gone; the rest are stationary unless an event moves them.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  for (auto& e : touchQueue_) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
    if (e.phase == TouchPhase::Began) {
      if (it == touches_.end()) {
        touches_.push_back({e.finger, e.pos, glm::vec2(0.0f), TouchPhase::Began});
      } else {
        it->position = e.pos;
        it->phase = TouchPhase::Began;
      }
    } else if (it != touches_.end()) {
      // Several moves in one frame add up: from x 10 to 14 and then 20 gives a delta of 10.
      it->deltaPosition += e.pos - it->position;
      it->position = e.pos;
      if (e.phase == TouchPhase::Moved && it->phase == TouchPhase::Began) continue;  // keep Began this frame
      // An end does replace Began, so a tap within one frame shows here only as Ended;
      // touchEvents() still lists both steps.
      it->phase = e.phase;
    }
  }
  frameTouches_.swap(touchQueue_);  // both keep their buffers from frame to frame
  touchQueue_.clear();
}

}  // namespace engine
