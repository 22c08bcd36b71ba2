/*
 * Keeps delayed and repeating calls in a list and runs those that have come due. Cancelling only
 * marks an entry; Tick removes marked entries at its end, so the indexes and references it holds
 * stay good while callbacks run. Calls added from inside a callback go to a second list, which is
 * merged after the loop, so they run in a later Tick at the earliest.
 */
#include "engine/core/TimedCalls.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine {

void TimedCalls::Add(const Behaviour* owner, std::string name, double due, float rate, std::function<void()> fn) {
  Entry e{owner, std::move(name), due, rate, std::move(fn), seq_++};
  (ticking_ ? added_ : entries_).push_back(std::move(e));
}

void TimedCalls::Cancel(const Behaviour* owner, std::string_view name) {
  for (auto* list : {&entries_, &added_}) {
    for (auto& e : *list) {
      if (e.owner == owner && e.name == name) e.cancelled = true;
    }
  }
}

void TimedCalls::CancelAll(const Behaviour* owner) {
  for (auto* list : {&entries_, &added_}) {
    for (auto& e : *list) {
      if (e.owner == owner) e.cancelled = true;
    }
  }
}

bool TimedCalls::IsInvoking(const Behaviour* owner, std::string_view name) const {
  for (auto* list : {&entries_, &added_}) {
    for (auto& e : *list) {
      if (!e.cancelled && e.owner == owner && e.name == name) return true;
    }
  }
  return false;
}

void TimedCalls::Tick(double now) {
  ticking_ = true;
  // Due calls, earliest first, then in the order they were made. The list keeps its buffer,
  // and the entries stay where they are while ticking (new calls wait in `added_`).
  std::vector<std::size_t>& due = due_;
  due.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // The tolerance absorbs rounding in the summed clock: a call due at 1.0 still runs when `now`
    // is 0.9999999999.
    if (!entries_[i].cancelled && entries_[i].due <= now + 1e-9) due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
    return entries_[a].due != entries_[b].due ? entries_[a].due < entries_[b].due : entries_[a].seq < entries_[b].seq;
  });
  for (std::size_t i : due) {
    if (entries_[i].cancelled) continue;
    const std::function<void()>& fn = entries_[i].fn;  // the entry may be cancelled by its own call
    if (entries_[i].rate > 0) {
      // Counts from the old due time, so lateness does not shift the rhythm: due 1.0, rate 0.5,
      // run at 1.2, next due 1.5. A call several periods behind runs once per Tick until it
      // catches up.
      entries_[i].due += entries_[i].rate;
    } else {
      // Marked before it runs, so inside its own callback IsInvoking no longer counts this entry.
      entries_[i].cancelled = true;
    }
    const std::string& name = entries_[i].name;
    if (fn) log_.Guard([&] { return "Timed call " + name; }, fn);
  }
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
  for (auto& e : added_) {
    if (!e.cancelled) entries_.push_back(std::move(e));
  }
  added_.clear();
  ticking_ = false;
}

std::size_t TimedCalls::Count() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e.cancelled; }) +
                                  std::count_if(added_.begin(), added_.end(), [](auto& e) { return !e.cancelled; }));
}

}  // namespace engine
