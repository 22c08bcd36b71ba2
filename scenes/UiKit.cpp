/*
 * Creates UI objects in layers: bare nodes first, panels and labels on top of nodes, and buttons
 * out of a panel with a label inside. Node builders return the object and the others return the
 * component, so that callers can go on adjusting what they got. The effect helpers instead attach
 * a behaviour to an object that already exists; buttons receive press feedback here, while the
 * entrance and the pulse are left to the caller.
 */
#include "scenes/UiKit.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "scenes/SoundKit.h"
#include "ui/effects/BubbleFastMine.h"
#include "ui/effects/ButtonAnimScript.h"
#include "ui/effects/UIAnimator.h"

namespace scenes::ui {

using engine::GameObject;

namespace {
// The result is dereferenced unchecked, so pass only objects that have a RectTransform, such as
// those from CreateUIObject.
engine::RectTransform& Rect(GameObject& o) { return *o.GetComponent<engine::RectTransform>(); }
}  // namespace

GameObject& Canvas(engine::Scene& scene, std::string name, int sortingOrder) {
  GameObject& o = scene.CreateUIObject(std::move(name));
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  // The screens are laid out on the 16:9 canvas: a narrower window shows them scaled to fit.
  canvas.minWidth = engine::UiSystem::kReferenceWidth;
  return o;
}

GameObject& Node(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size) {
  GameObject& o = scene.CreateUIObject(std::move(name), &parent);
  Rect(o).Place(anchor, pos, size);
  return o;
}

GameObject& Fill(engine::Scene& scene, engine::Transform& parent, std::string name) {
  GameObject& o = scene.CreateUIObject(std::move(name), &parent);
  Rect(o).Stretch();
  return o;
}

engine::Image& Panel(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size, engine::Color color, float radius) {
  GameObject& o = Node(scene, parent, std::move(name), anchor, pos, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = color;
  img.cornerRadius = radius;
  return img;
}

engine::Text& Label(engine::Scene& scene, engine::Transform& parent, std::string name, std::string text,
                    glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int fontSize, engine::Color color, bool bold) {
  GameObject& o = Node(scene, parent, std::move(name), anchor, pos, size);
  auto& t = o.AddComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  return t;
}

// The panel's object becomes the button, and the label is its first child; children added by the
// caller come after it. The corner radius is 30 % of the height. The font size is the smaller of
// 42 % of the height and 60 % of the width, cut to a whole number: a 300 x 80 face gives 33 (from
// 33.6), a 60 x 100 face gives 36 instead of 42.
engine::Button& MakeButton(engine::Scene& scene, engine::Transform& parent, std::string name, std::string label,
                           glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, engine::Color face,
                           engine::Color labelColor) {
  engine::Image& img = Panel(scene, parent, std::move(name), anchor, pos, size, face, size.y * 0.3f);
  GameObject& o = img.gameObject();
  auto& button = o.AddComponent<engine::Button>();
  // The label's size follows the face's height, and its width on a face taller than wide (a
  // pager arrow), so that the letters keep clear of the rounded edges.
  engine::Text& t = Label(scene, o.transform(), "Text", std::move(label), kCenter, {0, 0}, size,
                          static_cast<int>(std::min(size.y * 0.42f, size.x * 0.6f)), labelColor, true);
  // Replaces the fixed size that Label has just set, so that the text's area follows the face if
  // the button is resized later.
  Rect(t.gameObject()).Stretch();
  PressFeedback(o);
  return button;
}

void PressFeedback(GameObject& button) {
  // The check makes a second call harmless, for example on a button from MakeButton, which already
  // carries the script.
  if (!button.GetComponent<game::ButtonAnimScript>()) button.AddComponent<game::ButtonAnimScript>();
}

void EntranceAnimation(GameObject& panel) {
  // There is no check for an earlier animator, so call this once per panel; a second call would
  // add another one.
  auto& a = panel.AddComponent<game::UIAnimator>();
  a.ScaleXY = true;
  a.StartScale = 0.7f;
  a.EndScale = 1.0f;
  // OutBack runs a little past the end scale before it settles on 1.0, which gives the pop.
  a.ScaleEase = tween::Ease::OutBack;
  a.ScaleTime = 0.3f;
}

void OfferPulse(GameObject& element) { element.AddComponent<game::BubbleFastMine>(); }

engine::Button& SoundButton(engine::Scene& scene, engine::Transform& parent, std::string name, std::string label,
                            glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, engine::Color face,
                            engine::Color labelColor, void (game::SoundManager::*effect)()) {
  engine::Button& b = MakeButton(scene, parent, std::move(name), std::move(label), anchor, pos, size, face, labelColor);
  // The sound is one listener on onClick beside the caller's own, so binding an operation later
  // does not replace it.
  BindSound(b, effect);
  return b;
}

}  // namespace scenes::ui
