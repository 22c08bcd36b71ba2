#pragma once
// SmallList: a list that keeps its first N items in itself and moves to the heap only past
// them. For the short snapshots the frame takes before it calls out (the handlers of a pointer
// event, the listeners of an event, the components of an object being activated), so that
// taking one allocates nothing.

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T, std::size_t N>
class SmallList {
 public:
  void push_back(T item) {
    if (count_ < N) {
      few_[count_++] = std::move(item);
      return;
    }
    if (more_.empty()) {
      more_.reserve(2 * N);
      for (T& x : few_) more_.push_back(std::move(x));
    }
    more_.push_back(std::move(item));
    ++count_;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* begin() { return count_ > N ? more_.data() : few_.data(); }
  T* end() { return begin() + count_; }
  const T* begin() const { return count_ > N ? more_.data() : few_.data(); }
  const T* end() const { return begin() + count_; }

 private:
  std::array<T, N> few_{};
  std::vector<T> more_;
  std::size_t count_ = 0;
};

}  // namespace engine
