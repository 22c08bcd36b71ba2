#pragma once
// The cross-promotions of the menus, each on a root object of its own (switching one off
// never touches the menu): the icon page, the fullscreen window and the native-ads panel.

#include "engine/core/Scene.h"

namespace scenes {

/// Adds the icon page (a card beside the menu's own controls) and the fullscreen window
/// (closed at start) to the main menu, and makes the menu's native-ad card (NativeAdObj, which
/// the menu hides on a first visit) the native-ads panel. Call after the menu is built.
void BuildMainPromotions(engine::Scene& scene);

/// Adds the loading promotion to a loading window: a card at the top of the window with an
/// app's picture or video, its icon, name and a store button, filled by the scene's
/// CrossPromotion whenever a load begins. Its CrossPromotion also fills the main menu's home
/// promotion when the scene has one (BuildMainPromotions, called first).
void BuildLoadingPromotion(engine::Scene& scene, engine::Transform& loadingWindow);

}  // namespace scenes
