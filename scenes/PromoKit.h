#pragma once
// The cross-promotions of the menus, each on a root object of its own (switching one off
// never touches the menu): the icon page, the fullscreen window and the native-ads panel.

#include "engine/core/Scene.h"

namespace scenes {

/// Adds the icon page (a card beside the menu's own controls) and the fullscreen window
/// (closed at start) to the main menu, and makes the menu's native-ad card (NativeAdObj, which
/// the menu hides on a first visit) the native-ads panel. Call after the menu is built.
void BuildMainPromotions(engine::Scene& scene);

}  // namespace scenes
