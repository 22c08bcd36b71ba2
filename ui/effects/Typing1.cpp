#include "ui/effects/Typing1.h"

namespace game {

TT_REGISTER(Typing1, TypingText, t) {}

}  // namespace game
