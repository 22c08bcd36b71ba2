/*
 * Forwards each message to the native toast class as a static call, together with the activity
 * current at that moment.
 */
#include "game/shell/ToastHelper.h"

namespace game {

TT_REGISTER_STATIC(ToastHelper, t) { t.op("ShowToast", &ToastHelper::ShowToast); }

const toast::Activity* ToastHelper::getActivity() { return toast::CurrentActivity(); }

void ToastHelper::ShowToast(std::string toastMsg, bool isLong) {
  toast::CallStatic(toast::kToastClass, "showToast", toastMsg, getActivity(), isLong);
}

}  // namespace game
