#pragma once
// TypingText: what Typing1 and Typing2 share. It shows `message` on the text element of its
// own object one longer prefix at a time, after a start delay; both waits are in game time
// (they stop while the time scale is 0). A wait of 0.001 s resumes on the next frame, so the
// default pace is one character per frame.
//
// A typing is a routine of this behaviour, named "TypeIn" (or "TypeOff"). It ends after its
// last step or when the object is deactivated, which leaves the prefix typed so far on screen.
// A new Typer() call does not stop a typing that is running: each step reads `message` anew,
// so the earlier typing goes on over the new message while the new one waits its start delay.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class TypingText : public engine::Behaviour {
  TT_TYPE(TypingText)
 public:
  /// The text being typed; replaced by every Typer() call.
  std::string message = "Hello World";
  /// The text element on the same object, looked up when the object is first activated.
  engine::Ref<engine::Text> textComp;
  /// Seconds (game time) before the first step; replaced by every Typer() call.
  float startdelay = 2.0f;
  /// Seconds (game time) between steps.
  float typingDelay = 0.001f;

  void Awake() override;

  /// Sets `startdelay` = `startTime` (seconds) and `message` = `msg`, then starts the routine
  /// "TypeIn" on this object and returns at once. Does nothing but set the two fields while
  /// the object is inactive (a routine cannot start then; the engine logs it). Main thread
  /// only, like every operation here.
  void Typer(std::string msg, float startTime);

  /// The typing: waits `startdelay`, then for i = 0 .. length of `message` shows its first i
  /// characters (i = 0 blanks the element) and waits `typingDelay` after each.
  engine::Routine TypeIn();
  /// The reverse: for i = length of `message` down to 0 shows the first i characters and
  /// waits `typingDelay` after each; it ends with an empty text.
  engine::Routine TypeOff();

  /// Start TypeIn() / TypeOff() as routines of this object under their names (for scene
  /// controls and the scenario runner, which reach them by name).
  void StartTypeIn();
  void StartTypeOff();

 protected:
  TypingText() = default;

 private:
  // Writes the first `count` characters of `message`; false when the element is gone.
  bool Show(std::size_t count);
};

}  // namespace game
