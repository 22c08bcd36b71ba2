#pragma once
// Typing1: types a message that a caller hands over with Typer(msg, startTime) into the text
// element of its own object (level selection types the selected level's objective with it).
// Nothing starts it by itself. See TypingText for the fields, the pace and the routines.

#include "ui/effects/TypingText.h"

namespace game {

class Typing1 : public TypingText {
  TT_TYPE(Typing1)
};

}  // namespace game
