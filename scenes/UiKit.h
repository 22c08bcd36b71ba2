#pragma once
// Building blocks the scene builders lay UI out with, on the 1280 x 720 canvas.
// Colours and sizes of the game's look live here, so every screen shares them, and the
// binding of controls to the operations of behaviours.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/settings/SoundManager.h"

namespace scenes::ui {

namespace palette {
inline constexpr engine::Color kPanel{0.09f, 0.13f, 0.22f, 1.0f};  // opaque: nothing shows through a dialogue
inline constexpr engine::Color kPanelLight{0.18f, 0.24f, 0.36f, 1.0f};
inline constexpr engine::Color kAccent{1.0f, 0.71f, 0.10f, 1.0f};   // tow-truck amber
inline constexpr engine::Color kGo{0.20f, 0.72f, 0.30f, 1.0f};
inline constexpr engine::Color kStop{0.86f, 0.24f, 0.22f, 1.0f};
inline constexpr engine::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kTextDark{0.10f, 0.10f, 0.12f, 1.0f};
inline constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
}  // namespace palette

// Anchor points.
inline constexpr glm::vec2 kCenter{0.5f, 0.5f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};

/// The letters (code points) of a UTF-8 text, for sizing a label to its face.
inline std::size_t Letters(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

/// A root canvas drawn in `sortingOrder`, laid out at least 1280 units wide (a narrower window
/// shows it scaled to fit).
engine::GameObject& Canvas(engine::Scene& scene, std::string name, int sortingOrder = 0);
/// An empty UI node placed at `anchor` + `pos` with `size`.
engine::GameObject& Node(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 anchor,
                         glm::vec2 pos, glm::vec2 size);
/// A node stretched over its parent.
engine::GameObject& Fill(engine::Scene& scene, engine::Transform& parent, std::string name);
/// A rounded panel.
engine::Image& Panel(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size, engine::Color color = palette::kPanel, float radius = 18.0f);
/// A text element.
engine::Text& Label(engine::Scene& scene, engine::Transform& parent, std::string name, std::string text,
                    glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int fontSize = 28,
                    engine::Color color = palette::kText, bool bold = false);
/// Press feedback: the element shrinks while a finger is down on it (ButtonAnimScript). Every
/// button of every screen carries it; MakeButton adds it.
void PressFeedback(engine::GameObject& button);
/// The entrance of a dialogue or result panel: every time it shows it pops in from 70 % of its
/// size, in real time (so also in a paused game).
void EntranceAnimation(engine::GameObject& panel);
/// The pulse of an offer (free coins, a video to watch): the element breathes while it shows.
void OfferPulse(engine::GameObject& element);

/// A button with a rounded face and a centred label (child 0 "Text"), with press feedback.
engine::Button& MakeButton(engine::Scene& scene, engine::Transform& parent, std::string name, std::string label,
                           glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, engine::Color face = palette::kAccent,
                           engine::Color labelColor = palette::kTextDark);

/// A button of the menus' look (MakeButton) that plays one of SoundManager's effects when
/// clicked, the click by default.
engine::Button& SoundButton(engine::Scene& scene, engine::Transform& parent, std::string name, std::string label,
                            glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, engine::Color face = palette::kPanelLight,
                            engine::Color labelColor = palette::kText,
                            void (game::SoundManager::*effect)() = &game::SoundManager::PlayClickSound);

/// Calls `(target->*op)(args...)` when `event` fires, as an editor's event list would: the
/// listener holds a weak handle and does nothing once the behaviour is gone. `target` is the
/// behaviour or a handle to it.
template <class T, class... Args, class... Bound>
void Bind(engine::Event<>& event, std::type_identity_t<engine::Ref<T>> target, void (T::*op)(Args...), Bound... args) {
  event.AddListener([target, op, args...] {
    if (T* t = target.Get()) (t->*op)(args...);
  });
}

/// Calls `(target->*op)(args...)` when `button` is clicked.
template <class T, class... Args, class... Bound>
void Bind(engine::Button& button, std::type_identity_t<engine::Ref<T>> target, void (T::*op)(Args...), Bound... args) {
  Bind<T>(button.onClick, std::move(target), op, std::move(args)...);
}

}  // namespace scenes::ui
