#pragma once
// What a player sees of the UI model, checked as the painter draws it: every text's lines
// inside their rectangle (and clear of the rounded edge of the face they sit on), every text
// and control on the canvas, and no two controls a finger can reach overlapping.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/UiPainter.h"

namespace layouttest {

/// The UI's fonts, read from the files the window draws with.
render::UiFonts& Fonts();

/// "Canvas/Panel/Button": the element's place in its scene, for a failure message.
std::string PathOf(const engine::GameObject& o);

/// Whether the object takes presses (a button, slider, lever, hold control).
bool TakesPresses(const engine::GameObject& o);

/// Every problem of the loaded scenes' UI as laid out now, one line each.
std::vector<std::string> CheckLayout(engine::Engine& engine);

}  // namespace layouttest
