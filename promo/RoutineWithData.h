#pragma once
// RoutineWithData: runs a routine on its owner to its end and keeps the last value it yielded,
// so that the caller learns what a download routine reported (`co_yield true` on success).
//
//   RoutineWithData download(*this, downloadImage(3));
//   co_await download.routine;
//   bool ok = download.resultBool();

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace Kestrel::SelfCrossPromo {

class RoutineWithData {
 public:
  /// Starts `target` on `owner` at once; it stops with the owner's routines.
  RoutineWithData(engine::Behaviour& owner, engine::Routine target)
      : routine(owner.StartCoroutine(std::move(target))) {}

  /// The handle the caller waits on.
  engine::RoutineHandle routine;

  /// The last value the target yielded; none before its first yield.
  engine::Value result() const { return routine.HasValue() ? routine.LastValue() : engine::Value(); }
  /// The result as a bool: false when nothing or anything but `true` was yielded.
  bool resultBool() const {
    engine::Value v = result();
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
  }
};

}  // namespace Kestrel::SelfCrossPromo
