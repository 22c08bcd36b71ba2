// Network reachability from the device's interface addresses.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/Reachability.h"

namespace engine {
namespace {

using Family = InterfaceAddress::Family;

// The four bytes go into the front of the address in the order written, `a` first, which is where
// the loopback test below reads them. The flags are taken as given and not derived from the
// address, so a case can combine them freely.
InterfaceAddress V4(bool up, bool loopback, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  InterfaceAddress i;
  i.name = loopback ? "lo" : "eth0";
  i.up = up;
  i.loopback = loopback;
  i.family = Family::IPv4;
  i.address = {a, b, c, d};
  return i;
}

// The loopback flag is not touched here and keeps the default of InterfaceAddress. The case with
// the IPv6 loopback address counts on that default being false, because the address alone must
// then rule it out.
InterfaceAddress V6(bool up, std::array<std::uint8_t, 16> address) {
  InterfaceAddress i;
  i.name = "wlan0";
  i.up = up;
  i.family = Family::IPv6;
  i.address = address;
  return i;
}

TEST(ReachabilityOf, NeedsARoutableAddressOnAnInterfaceThatIsUp) {
  constexpr auto LAN = NetworkReachability::ReachableViaLocalAreaNetwork;
  constexpr auto None = NetworkReachability::NotReachable;
  const std::array<std::uint8_t, 16> global6 = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const std::array<std::uint8_t, 16> linkLocal6 = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0, 0, 0, 0, 0, 1};
  const std::array<std::uint8_t, 16> loopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  struct Case {
    const char* name;
    std::vector<InterfaceAddress> addresses;
    NetworkReachability expected;
  };
  // "interface down" repeats the address of the private LAN case with `up` false, so the flag
  // alone accounts for the other result. The last case shows that an interface that is down does
  // not spoil the answer of one that is up.
  const Case cases[] = {
      {"no interfaces", {}, None},
      {"loopback only", {V4(true, true, 127, 0, 0, 1)}, None},
      {"private LAN address", {V4(true, true, 127, 0, 0, 1), V4(true, false, 192, 168, 1, 20)}, LAN},
      {"interface down", {V4(false, false, 192, 168, 1, 20)}, None},
      {"IPv4 link-local only (no DHCP answer)", {V4(true, false, 169, 254, 3, 7)}, None},
      {"unspecified IPv4", {V4(true, false, 0, 0, 0, 0)}, None},
      {"global IPv6", {V6(true, global6)}, LAN},
      {"IPv6 link-local only", {V6(true, linkLocal6)}, None},
      {"IPv6 loopback on a non-loopback interface", {V6(true, loopback6)}, None},
      {"a down interface beside an up one", {V4(false, false, 10, 0, 0, 2), V6(true, global6)}, LAN},
  };
  for (const Case& c : cases) EXPECT_EQ(ReachabilityOf(c.addresses), c.expected) << c.name;
}

// This asks the real machine, so it needs a loopback interface with an IPv4 address wherever it
// runs. Other interfaces and their order do not matter.
TEST(ListInterfaceAddresses, ReportsTheLoopbackInterface) {
  const auto addresses = ListInterfaceAddresses();
  const bool found = std::any_of(addresses.begin(), addresses.end(), [](const InterfaceAddress& a) {
    return a.loopback && a.family == Family::IPv4 && a.address[0] == 127 && a.address[1] == 0 &&
           a.address[2] == 0 && a.address[3] == 1;
  });
  EXPECT_TRUE(found);
}

// A new object already reports a reachable network; a test that wants to be offline has to call
// Set first.
TEST(ScriptedReachability, ReportsWhatWasSet) {
  ScriptedReachability reachability;
  EXPECT_EQ(reachability.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  reachability.Set(NetworkReachability::NotReachable);
  EXPECT_EQ(reachability.internetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace engine
