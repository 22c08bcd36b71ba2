/*
 * Polls the garage's index each frame and writes the label only when the name differs; a negative
 * index also blanks it.
 */
#include "game/garage/TruckNamePlate.h"

namespace game {

TT_REGISTER(TruckNamePlate, engine::Behaviour, t) {}

void TruckNamePlate::Update() {
  if (!garage || !text) return;
  const int i = garage->index;
  const std::string& name =
      i >= 0 && i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : std::string();
  if (text->text != name) text->text = name;
}

}  // namespace game
