/*
 * Turns descriptor text into a checked JSON document and reads single fields out of it.
 * ReadDescriptorDocument bounds the nesting, parses, then collects pointers to the list's
 * elements, which ParseDescriptor in the header hands one by one to a function such as
 * ParseAppItem. A bad document comes back as nullopt and a bad field as a thrown DescriptorError;
 * ParseDescriptor turns both into null.
 */
#include "promo/Descriptor.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace Kestrel::SelfCrossPromo {

namespace {

/// True when arrays and objects nest at most `limit` deep (strings are skipped).
bool NestingWithin(std::string_view text, int limit) {
  // Brackets are counted, not matched: unbalanced text can pass here and is left to the parser.
  // With a limit of 64, the 65th open level returns false.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

int VersionOf(const nlohmann::json& root) {
  auto it = root.find(KEY_VERSION);
  if (it == root.end()) return 0;
  if (it->is_string()) return ReadVersionText(it->get_ref<const std::string&>());
  if (it->is_number()) return ReadVersionText(it->dump());
  return 0;
}

}  // namespace

int ReadVersionText(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // The number must use up the whole text: "7" gives 7, but "7.5" stops at the point, and "+7", "
  // 7" or a value too big for int also end as 0.
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || stop != end) return 0;
  return value;
}

std::optional<DescriptorDocument> ReadDescriptorDocument(std::string_view text) {
  if (!NestingWithin(text, kMaxJsonDepth)) return std::nullopt;
  auto root = std::make_shared<nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
  if (root->is_discarded() || !root->is_object()) return std::nullopt;
  DescriptorDocument doc;
  doc.version = VersionOf(*root);
  const std::string listKey = std::string(KEY_APPLIST) + KEY_ANDROID;
  if (auto it = root->find(listKey); it != root->end()) {
    if (!it->is_array()) return std::nullopt;
    for (const nlohmann::json& element : *it) {
      if (!element.is_object()) return std::nullopt;
      // These pointers survive the move of `root` below, since only the shared_ptr moves, and they
      // last as long as the document does.
      doc.items.push_back(&element);
    }
  }
  doc.root = std::move(root);
  return doc;
}

std::string ItemField(const nlohmann::json& element, const char* key) {
  auto it = element.find(key);
  if (it == element.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_structured()) throw DescriptorError{std::string(key) + " is not a string"};
  return it->dump();
}

AppItem ParseAppItem(const nlohmann::json& element) {
  AppItem item;
  item.AppTitle = ItemField(element, "AppTitle");
  item.IconUrl = ItemField(element, "IconUrl");
  item.Id = ItemField(element, "Id");
  return item;
}

}  // namespace Kestrel::SelfCrossPromo
