// Remote settings: a flat JSON object read from the data directory or fetched from an
// address, with the last good answer cached for a start without network; absent keys give
// the caller's default, and a value set later is what the next read sees.

#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/ScriptedWebClient.h"

namespace {

using engine::RemoteSettings;

constexpr const char* kUrl = "https://config.example/remote.json";

void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

TEST(RemoteSettings, ReadsTheTypesOfAFlatObjectAndDefaultsForAbsentKeys) {
  RemoteSettings r;
  ASSERT_TRUE(r.LoadJson(R"({"AdsSequence":"1,2,3,0","AdsAmount":1,"Ratio":0.25,"On":true,"Nested":{"a":1}})"));
  EXPECT_EQ(r.GetString("AdsSequence", "d"), "1,2,3,0");
  EXPECT_EQ(r.GetInt("AdsAmount", 0), 1);
  EXPECT_EQ(r.GetString("AdsAmount", ""), "1");
  EXPECT_FLOAT_EQ(r.GetFloat("Ratio", 0), 0.25f);
  EXPECT_TRUE(r.GetBool("On", false));
  EXPECT_FALSE(r.HasKey("Nested"));
  EXPECT_EQ(r.GetString("Missing", "fallback"), "fallback");
  EXPECT_EQ(r.GetInt("AdsSequence", 7), 7);  // not a number
}

TEST(RemoteSettings, TextThatIsNotAnObjectKeepsTheValues) {
  RemoteSettings r;
  r.Set("AdsAmount", 1.0);
  for (const char* bad : {"", "[1,2]", "{\"AdsAmount\":", "null", "\"text\""}) {
    EXPECT_FALSE(r.LoadJson(bad)) << bad;
    EXPECT_EQ(r.GetInt("AdsAmount", 0), 1) << bad;
  }
}

TEST(RemoteSettings, ASetValueIsWhatTheNextReadSees) {
  RemoteSettings r;
  r.Set("AdsAmount", 0.0);
  EXPECT_EQ(r.GetInt("AdsAmount", 5), 0);
  r.Set("AdsAmount", 2.0);
  EXPECT_EQ(r.GetInt("AdsAmount", 5), 2);
}

TEST(RemoteSettings, WithoutAnAddressReadsTheDataDirectorysFile) {
  engine::TemporaryDataDirectory dir;
  Write(dir.Path() / RemoteSettings::kFileName, R"({"AdsSequence":"3,3,3,3"})");
  RemoteSettings r;
  r.Begin(dir.Path(), "", nullptr);
  EXPECT_EQ(r.GetString("AdsSequence", ""), "3,3,3,3");
  EXPECT_FALSE(r.fetching());
}

TEST(RemoteSettings, AFetchReplacesTheValuesAndCachesThemForTheNextStart) {
  engine::TemporaryDataDirectory dir;
  engine::ScriptedWebClient web;
  web.SetResponse(kUrl, 200, R"({"AdsSequence":"2,2,2,2"})");
  {
    RemoteSettings r;
    r.Begin(dir.Path(), kUrl, &web);
    EXPECT_TRUE(r.fetching());
    web.Poll();
    r.Poll(0.1);
    EXPECT_EQ(r.GetString("AdsSequence", ""), "2,2,2,2");
  }
  // The next start has no network: the cache answers.
  web.SetNetworkAvailable(false);
  RemoteSettings next;
  next.Begin(dir.Path(), kUrl, &web);
  EXPECT_EQ(next.GetString("AdsSequence", ""), "2,2,2,2");
  web.Poll();
  next.Poll(0.1);
  EXPECT_FALSE(next.fetching());
  EXPECT_EQ(next.GetString("AdsSequence", ""), "2,2,2,2");
}

TEST(RemoteSettings, AFailedOrBadAnswerKeepsTheCache) {
  engine::TemporaryDataDirectory dir;
  Write(dir.Path() / RemoteSettings::kCacheName, R"({"AdsAmount":1})");
  for (long status : {500L, 200L}) {
    engine::ScriptedWebClient web;
    web.SetResponse(kUrl, status, status == 200 ? "not json" : "");
    RemoteSettings r;
    r.Begin(dir.Path(), kUrl, &web);
    web.Poll();
    r.Poll(0.1);
    EXPECT_EQ(r.GetInt("AdsAmount", 0), 1) << status;
  }
  RemoteSettings again;
  again.Begin(dir.Path(), "", nullptr);  // the cache is not the file of the no-address case
  EXPECT_FALSE(again.HasKey("AdsAmount"));
}

TEST(RemoteSettings, AFetchThatTakesTooLongIsGivenUp) {
  engine::TemporaryDataDirectory dir;
  engine::ScriptedWebClient web;
  web.SetResponse(kUrl, 200, R"({"AdsAmount":3})");
  RemoteSettings r;
  r.Begin(dir.Path(), kUrl, &web);
  r.Poll(0.0);
  r.Poll(RemoteSettings::kFetchTimeout + 0.1);  // no web poll in between: never answered
  EXPECT_FALSE(r.fetching());
  EXPECT_FALSE(r.HasKey("AdsAmount"));
}

}  // namespace
