// AppLovin's event message, delivered to the adapter the way the SDK delivers it: any text
// ends without a crash or a hang, and the pending free cash is paid only for a reward-approved message
// with a number in its second "|" field and a third field.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/ApplovinController.h"
#include "app/AppHost.h"
#include "engine/core/Statics.h"
#include "engine/platform/PreferenceStore.h"
#include "packages/adsdk/AppLovin.h"

namespace {

app::AppHost& Host() {
  static std::unique_ptr<app::AppHost> host = [] {
    engine::ResetStatics();
    app::AppOptions o;
    o.platform = engine::Device::Platform::Android;
    auto h = std::make_unique<app::AppHost>(o);
    h->Start(std::string("Main"));
    h->Frame();
    return h;
  }();
  return *host;
}

bool Grants(const std::string& ev) {
  if (ev.find("REWARDAPPROVEDINFO") == std::string::npos) return false;
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = ev.find('|', start);
    fields.push_back(ev.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields.size() >= 3 && game::IsDecimalNumber(fields[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::AppHost& host = Host();
  const std::string ev(reinterpret_cast<const char*>(data), size);
  // Free cash pending before each message: a granting message pays it once, any other
  // leaves both the flag and the cash alone.
  host.prefs().SetInt("FreeCash", 1);
  const int before = host.prefs().GetInt("TotalEarning", 0);
  host.adSdk().applovin().SendMessageNow(ev);
  const int paid = host.prefs().GetInt("TotalEarning", 0) - before;
  if (paid != (Grants(ev) ? 100 : 0)) __builtin_trap();
  host.engine().logger().Clear();  // keep the log from growing over a long run
  return 0;
}
