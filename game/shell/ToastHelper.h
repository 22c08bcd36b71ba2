#pragma once
// ToastHelper: shows a short message through the platform's native toast class.

#include <string>

#include "engine/core/Reflection.h"
#include "packages/toast/NativeToast.h"

namespace game {

class ToastHelper {
  TT_STATIC_TYPE(ToastHelper)
 public:
  /// Shows `toastMsg` briefly (long when `isLong`). No result; no visible effect where the
  /// platform lacks the native class.
  static void ShowToast(std::string toastMsg, bool isLong);
  /// The platform's current activity.
  static const toast::Activity* getActivity();
};

}  // namespace game
