/*
 * Judges from the device's interface addresses whether a network is worth trying.
 * `ListInterfaceAddresses` copies what the system reports into plain records, and `ReachabilityOf`
 * judges such records without asking the system. `DesktopReachability` runs both afresh on each
 * call, so no result is cached.
 */
#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

bool Routable(const InterfaceAddress& a) {
  const auto& b = a.address;
  if (a.family == InterfaceAddress::Family::IPv4) {
    if (b[0] == 0) return false;                  // 0.0.0.0/8: this host, unspecified
    if (b[0] == 127) return false;                // loopback
    if (b[0] == 169 && b[1] == 254) return false;  // link-local
    return true;
  }
  const bool zero15 = std::all_of(b.begin(), b.begin() + 15, [](std::uint8_t x) { return x == 0; });
  if (zero15 && (b[15] == 0 || b[15] == 1)) return false;  // :: and ::1
  // The prefix is ten bits long: the whole first byte and the top two bits of the second. So febf
  // matches (0xbf & 0xc0 is 0x80), but fec0 does not (0xc0 & 0xc0 is 0xc0).
  if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false;  // fe80::/10 link-local
  return true;
}

}  // namespace

NetworkReachability ReachabilityOf(std::span<const InterfaceAddress> addresses) {
  for (const InterfaceAddress& a : addresses) {
    // One usable address is enough; an empty list falls through to not reachable.
    if (a.up && !a.loopback && Routable(a)) return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

std::vector<InterfaceAddress> ListInterfaceAddresses() {
  std::vector<InterfaceAddress> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // getifaddrs may report an interface with a null address.
    if (!it->ifa_addr) continue;
    InterfaceAddress a;
    a.name = it->ifa_name ? it->ifa_name : "";
    // An interface can be enabled (IFF_UP) without being operational (IFF_RUNNING), so both flags
    // are required.
    a.up = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
    a.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
    if (it->ifa_addr->sa_family == AF_INET) {
      sockaddr_in in{};
      std::memcpy(&in, it->ifa_addr, sizeof in);
      a.family = InterfaceAddress::Family::IPv4;
      std::memcpy(a.address.data(), &in.sin_addr, 4);
    } else if (it->ifa_addr->sa_family == AF_INET6) {
      sockaddr_in6 in6{};
      std::memcpy(&in6, it->ifa_addr, sizeof in6);
      a.family = InterfaceAddress::Family::IPv6;
      std::memcpy(a.address.data(), &in6.sin6_addr, 16);
    } else {
      continue;  // link-layer entries carry no address to route with
    }
    out.push_back(std::move(a));
  }
  ::freeifaddrs(list);
  return out;
}

NetworkReachability DesktopReachability::internetReachability() const {
  return ReachabilityOf(ListInterfaceAddresses());
}

}  // namespace engine
