#pragma once
// Timed calls ("Invoke"): once after a delay or repeating, in game time, cancelled by name.
// They run at step 5 of the frame, none while the time scale is 0, and die only when
// cancelled or when their behaviour is destroyed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Behaviour;
class Logger;

class TimedCalls {
 public:
  explicit TimedCalls(Logger& log) : log_(log) {}
  /// `rate` <= 0 means once. `due` is in game time.
  void Add(const Behaviour* owner, std::string name, double due, float rate, std::function<void()> fn);
  void Cancel(const Behaviour* owner, std::string_view name);
  void CancelAll(const Behaviour* owner);
  bool IsInvoking(const Behaviour* owner, std::string_view name) const;
  /// Runs every call due at game time `now`, earliest first.
  void Tick(double now);
  std::size_t Count() const;

 private:
  struct Entry {
    const Behaviour* owner;
    std::string name;
    double due;
    float rate;
    std::function<void()> fn;
    std::uint64_t seq;
    bool cancelled = false;
  };
  Logger& log_;
  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  std::vector<std::size_t> due_;  // Tick's list of the calls due
  std::uint64_t seq_ = 0;
  bool ticking_ = false;
};

}  // namespace engine
