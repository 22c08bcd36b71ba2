// The descriptor reader on every case of the JSON conformance suite: no crash, no hang, every
// text the suite calls malformed ("n_") is a failure, and a well-formed one ("y_") gives a
// descriptor exactly when its top level is an object (a descriptor is one). The
// implementation-defined cases ("i_") only have to end.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "promo/Descriptor.h"

namespace Kestrel::SelfCrossPromo {
namespace {

nlohmann::json SuiteCases() {
  std::ifstream in(TT_JSON_TEST_SUITE, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::size_t start = text.find('[');
  if (start == std::string::npos) return nlohmann::json::array();
  return nlohmann::json::parse(text.substr(start));
}

TEST(JsonTestSuite, EveryCaseEndsAndMalformedTextIsAFailure) {
  const nlohmann::json cases = SuiteCases();
  ASSERT_GE(cases.size(), 300u) << TT_JSON_TEST_SUITE;
  int malformed = 0, wellFormed = 0;
  for (const auto& c : cases) {
    const std::string name = c.at("name").get<std::string>();
    const std::string input = c.at("input").get<std::string>();
    SCOPED_TRACE(name);
    auto desc = ParseDescriptor<AppItem>(input, ParseAppItem);
    if (desc) {
      EXPECT_EQ(desc->AppsCount, static_cast<int>(desc->Items.size()));
    }
    if (name.rfind("n_", 0) == 0) {
      ++malformed;
      EXPECT_EQ(desc, nullptr);
    } else if (name.rfind("y_", 0) == 0) {
      ++wellFormed;
      const bool object = nlohmann::json::parse(input, nullptr, false).is_object();
      EXPECT_EQ(desc != nullptr, object);
    }
  }
  EXPECT_GT(malformed, 150);
  EXPECT_GT(wellFormed, 80);
}

}  // namespace
}  // namespace Kestrel::SelfCrossPromo
