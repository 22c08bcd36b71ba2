#pragma once
// The descriptors of the cross-promotion family: a versioned JSON list of the makers' other
// apps, read by one set of rules whatever member reads it:
//   - the text must be a JSON object; anything else (malformed text, another value, nesting
//     deeper than kMaxJsonDepth) is a failure;
//   - "Version" is a number or a string holding one, read as a decimal integer from its text
//     ("7" and 7 read 7); a missing key or a text that is no integer (7.5, "x") reads 0;
//   - the list is the array under "AppsList-Android"; a missing key is an empty list; a value
//     that is no array, or an element that is no object, is a failure;
//   - each element's fields are strings; a missing field or null reads ""; a number or a bool
//     reads as its JSON text; an array or an object in a field is a failure.
// A failure gives no descriptor at all: a partly read one is never returned.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Kestrel::SelfCrossPromo {

inline constexpr const char* KEY_VERSION = "Version";
inline constexpr const char* KEY_APPLIST = "AppsList";
inline constexpr const char* KEY_ANDROID = "-Android";
inline constexpr const char* KEY_IOS = "-iOS";
/// Deeper nesting is refused before the reader sees it.
inline constexpr int kMaxJsonDepth = 64;

/// One element's string field by the rules above; throws DescriptorError on a failure.
std::string ItemField(const nlohmann::json& element, const char* key);

struct DescriptorError {
  std::string what;
};

/// The document and its list, or nothing (see the rules above).
struct DescriptorDocument {
  int version = 0;
  std::vector<const nlohmann::json*> items;  // point into `root`
  std::shared_ptr<nlohmann::json> root;
};
std::optional<DescriptorDocument> ReadDescriptorDocument(std::string_view text);

/// A descriptor of items of type Item (each member has its own fields).
template <class Item>
struct Descriptor {
  int AppsCount = 0;
  int Version = 0;
  std::vector<Item> Items;
  /// "Version: V, AppsCount: N"
  std::string Print() const { return "Version: " + std::to_string(Version) + ", AppsCount: " + std::to_string(AppsCount); }
};

/// Reads `text` with `parseItem` for each element; null on any failure (never a partial one).
template <class Item, class ParseItem>
std::shared_ptr<Descriptor<Item>> ParseDescriptor(std::string_view text, ParseItem parseItem) {
  std::optional<DescriptorDocument> doc = ReadDescriptorDocument(text);
  if (!doc) return nullptr;
  auto desc = std::make_shared<Descriptor<Item>>();
  desc->Version = doc->version;
  desc->Items.reserve(doc->items.size());
  try {
    for (const nlohmann::json* element : doc->items) desc->Items.push_back(parseItem(*element));
  } catch (const DescriptorError&) {
    return nullptr;
  }
  desc->AppsCount = static_cast<int>(desc->Items.size());
  return desc;
}

/// An app of the icon page, the fullscreen window, the native-ads panel and the more-apps page.
struct AppItem {
  std::string AppTitle;
  std::string IconUrl;
  std::string Id;
  /// "Title: T, icon url: U, id: I"
  std::string Print() const { return "Title: " + AppTitle + ", icon url: " + IconUrl + ", id: " + Id; }
};
using CrossPromoDescriptor = Descriptor<AppItem>;

/// Reads "AppTitle", "IconUrl" and "Id".
AppItem ParseAppItem(const nlohmann::json& element);

/// The descriptor text's version by the rule above (for tests and tools).
int ReadVersionText(std::string_view numberText);

}  // namespace Kestrel::SelfCrossPromo
