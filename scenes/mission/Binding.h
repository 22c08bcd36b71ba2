#pragma once
// Binds scene controls to the public operations of behaviours, as an editor's event list
// would: the listener holds a weak handle and does nothing once the behaviour is gone.

#include <utility>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace scenes::mission {

/// Calls `(target.*op)(args...)` when `event` fires.
template <class T, class... Args, class... Bound>
void Bind(engine::Event<>& event, T& target, void (T::*op)(Args...), Bound... args) {
  engine::Ref<T> ref(&target);
  event.AddListener([ref, op, args...] {
    if (T* t = ref.Get()) (t->*op)(args...);
  });
}

/// Calls `(target.*op)(args...)` when `button` is clicked.
template <class T, class... Args, class... Bound>
void OnClick(engine::Button& button, T& target, void (T::*op)(Args...), Bound... args) {
  Bind(button.onClick, target, op, std::move(args)...);
}

}  // namespace scenes::mission
