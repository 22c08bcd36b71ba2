// The driving bot finds the controls and the truck's parts it works once and holds them; what
// it holds follows the game when an object is replaced or another truck is selected.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/bot/DrivingBot.h"
#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"
#include "game/mission/hit_Script.h"
#include "tests/game/mission/MissionFixture.h"

namespace {

class BotReferences : public game::mission_test::MissionTest {
 protected:
  void SetUp() override {
    Boot(1);
    Frames(1);
    bot.emplace(E(), [this](const std::string& line) { said.push_back(line); });
  }
  bool Said(const std::string& line) const {
    for (const auto& l : said) {
      if (l == line) return true;
    }
    return false;
  }

  std::vector<std::string> said;
  std::optional<app::bot::DrivingBot> bot;  // on the engine the mission started
};

// A button the bot held is destroyed and another of the same name takes its place: the bot
// clicks the new one.
TEST_F(BotReferences, AButtonReplacedIsFoundAgain) {
  engine::GameObject* skip = E().scenes().Find("SkipButton");
  ASSERT_NE(skip, nullptr);
  skip->GetComponent<engine::Button>()->interactable = false;
  bot->Tick();  // finds the button and cannot click it
  ASSERT_EQ(bot->phase(), app::bot::Phase::Call);

  engine::Transform* parent = skip->transform().parent();
  engine::Destroy(skip);
  Frames(1);
  ASSERT_EQ(E().scenes().Find("SkipButton"), nullptr);
  engine::GameObject& again = E().scenes().activeScene()->CreateUIObject("SkipButton", parent);
  int clicks = 0;
  again.AddComponent<engine::Button>().onClick.AddListener([&clicks] { ++clicks; });
  bot->Tick();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Said("skip the call"));
  EXPECT_EQ(bot->phase(), app::bot::Phase::Objective);
}

// The bot reads the crash counter of the truck it drives: of the truck selected now, and of a
// counter that replaced a destroyed one.
TEST_F(BotReferences, TheCrashCountFollowsTheSelectedTrucksCounter) {
  bot->Tick();
  EXPECT_EQ(bot->crashes(), 0);

  On<game::hit_Script>(truck(1)).hitCount = 3;
  game::vehicleManagerScript::selectedCar = &truck(1);
  bot->Tick();
  EXPECT_EQ(bot->crashes(), 3);

  game::hit_Script& old = On<game::hit_Script>(truck(1));
  engine::GameObject& body = old.gameObject();
  engine::Destroy(&old);
  Frames(1);
  bot->Tick();  // no counter on the truck: the count stays
  EXPECT_EQ(bot->crashes(), 3);
  body.AddComponent<game::hit_Script>().hitCount = 5;
  bot->Tick();
  EXPECT_EQ(bot->crashes(), 5);
}

}  // namespace
