#pragma once
// Network reachability: whether the device could reach the internet right now, and through
// what. It only looks at the device's own network interfaces; it never sends anything, so
// "reachable" means "worth trying", not that a given server answers. Main thread only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  /// The device's reachability now. Cheap enough to call on a button press, not every frame.
  virtual NetworkReachability internetReachability() const = 0;
};

/// One address of one network interface, as the desktop check sees it.
struct InterfaceAddress {
  std::string name;
  bool up = false;        // the interface is up and running
  bool loopback = false;  // the interface is a loopback one
  enum class Family { IPv4, IPv6 } family = Family::IPv4;
  std::array<std::uint8_t, 16> address{};  // IPv4 in the first 4 bytes, network order
};

/// Reachable via the local area network when some interface that is up and not a loopback
/// carries an address that can route beyond the link: an IPv4 address outside 127/8 and
/// 169.254/16, or an IPv6 address outside ::1, fe80::/10 and the unspecified address.
NetworkReachability ReachabilityOf(std::span<const InterfaceAddress> addresses);

/// The device's interface addresses (getifaddrs); empty when they cannot be read.
std::vector<InterfaceAddress> ListInterfaceAddresses();

/// The desktop check: `ReachabilityOf(ListInterfaceAddresses())`. A desktop has no carrier
/// data network, so it never reports `ReachableViaCarrierDataNetwork`.
class DesktopReachability final : public Reachability {
 public:
  NetworkReachability internetReachability() const override;
};

/// The reachability of tests and scenarios: whatever was last set (reachable by LAN at first).
class ScriptedReachability final : public Reachability {
 public:
  NetworkReachability internetReachability() const override { return value_; }
  void Set(NetworkReachability value) { value_ = value; }

 private:
  NetworkReachability value_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace engine
