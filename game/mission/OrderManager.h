#pragma once
// OrderManager: the phone call that opens every mission. The phone rings for 4 s of game time,
// the dispatcher picks up, the caller of the level (a lady or a man) orders the tow line by
// line in real time, and the view fades over to the driving view, where the first parking spot
// appears and the music starts. The skip button jumps straight to that hand-over.
//
// The hand-over runs once per mission. A skip before the pick-up also cancels the pending
// pick-up and silences the ringing, so that no call ever plays over the driving view.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game {

class OrderManager : public engine::Behaviour {
  TT_TYPE(OrderManager)
 public:
  /// The caller of the current level, set by the mission controller; kept across scene loads.
  static bool ManConvo;
  static bool LadyConvo;

  std::vector<engine::Ref<engine::GameObject>> conversation;    // the lines on screen, in order
  std::vector<engine::Ref<engine::GameObject>> audioConvoLady;  // the lady's voice lines
  std::vector<engine::Ref<engine::GameObject>> audioConvoMan;   // the man's voice lines
  engine::Ref<engine::GameObject> RingingText;
  engine::Ref<engine::GameObject> RingingTone;
  engine::Ref<engine::GameObject> PoliceMan;  // carries an animator with "PickPhone"
  engine::Ref<engine::GameObject> MusicAudio;
  engine::Ref<engine::GameObject> SoundAudio;
  /// The hand-over to the driving view has run.
  bool handedOver = false;

  /// Game seconds of ringing before the pick-up.
  static constexpr float kRingTime = 4.0f;
  /// Real seconds from the pick-up to the first line.
  static constexpr float kPickUpWait = 4.5f;
  /// Real seconds per line of the man and of the lady.
  static constexpr float kManLineTime = 4.0f;
  static constexpr float kLadyLineTime = 4.5f;
  /// Real seconds of the fade before the hand-over.
  static constexpr float kFadeTime = 1.6f;

  void Awake() override;
  void Start() override;

  /// The pick-up: starts the conversation (timed call).
  void CallStart();
  /// The conversation routine, in real time.
  engine::Routine ONConv();
  /// The skip button: hands over at once.
  void SkipCall();

 private:
  void HandOver();
};

}  // namespace game
