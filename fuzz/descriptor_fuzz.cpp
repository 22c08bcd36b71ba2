// libFuzzer target: every member's descriptor reader on arbitrary bytes. A reader either gives
// no descriptor or a whole one whose count matches its list; nothing may crash or hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "promo/CrossPromotion.h"
#include "promo/Descriptor.h"
#include "promo/VideoPromo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace promo = Kestrel::SelfCrossPromo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto desc = promo::ParseDescriptor<promo::AppItem>(text, promo::ParseAppItem);
  if (desc && desc->AppsCount != static_cast<int>(desc->Items.size())) std::abort();
  // The video list and the general list read more fields of each item.
  auto video = promo::ParseVideoDescriptor(text);
  if (video && video->AppsCount != static_cast<int>(video->Items.size())) std::abort();
  auto general = promo::ParseGeneralDescriptor(text);
  if (general && general->AppsCount != static_cast<int>(general->Items.size())) std::abort();
  if (general && video && general->Version != video->Version) std::abort();
  return 0;
}
