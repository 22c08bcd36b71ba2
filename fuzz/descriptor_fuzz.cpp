// libFuzzer target: every member's descriptor reader on arbitrary bytes. A reader either gives
// no descriptor or a whole one whose count matches its list; nothing may crash or hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "promo/Descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace promo = Kestrel::SelfCrossPromo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto desc = promo::ParseDescriptor<promo::AppItem>(text, promo::ParseAppItem);
  if (desc && desc->AppsCount != static_cast<int>(desc->Items.size())) std::abort();
  return 0;
}
