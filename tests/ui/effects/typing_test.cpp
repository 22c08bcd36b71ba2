// Typewriter texts: TextTyper's pace from its activation, Typing2's start delay and steps,
// Typer() over a typing that is still running, the reverse typing, and letters of more than
// one byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "tests/ui/effects/EffectsFixture.h"
#include "ui/effects/TextTyper.h"
#include "ui/effects/Typing1.h"
#include "ui/effects/Typing2.h"
#include "ui/effects/Utf8Text.h"

namespace game::effects_test {
namespace {

// Helpers for tests that compare a text frame by frame. TextElement does not activate the object,
// so a test can add its typing behaviour first and see what the activation does.
class TypewriterTest : public EffectsTest {
 protected:
  engine::Text& TextElement(const std::string& content) {
    engine::GameObject& o = Element("text");
    engine::Text& text = o.AddComponent<engine::Text>();
    text.text = content;
    return text;
  }
  /// The element's text after each of `n` frames.
  std::vector<std::string> Record(const engine::Text& text, int n) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      // The frame runs before the text is read, so entry 0 is the state after the first frame;
      // whatever the activation itself wrote has to be checked separately.
      Frames(1);
      seen.push_back(text.text);
    }
    return seen;
  }
};

using Texts = std::vector<std::string>;

// The activation already writes "a" and keeps the full text in message. After that frame 2 brings
// "ab" and frame 4 "abc", and further frames change nothing.
TEST_F(TypewriterTest, TextTyperShowsTheFirstLetterAtActivationThenOneEverySecondFrame) {
  engine::Text& text = TextElement("abc");
  auto& typer = text.gameObject().AddComponent<TextTyper>();
  text.gameObject().SetActive(true);
  EXPECT_EQ(text.text, "a");
  EXPECT_EQ(typer.message, "abc");
  EXPECT_EQ(Record(text, 6), (Texts{"a", "ab", "ab", "abc", "abc", "abc"}));
}

TEST_F(TypewriterTest, TextTyperLeavesAnEmptyTextEmpty) {
  engine::Text& text = TextElement("");
  text.gameObject().AddComponent<TextTyper>();
  text.gameObject().SetActive(true);
  EXPECT_EQ(Record(text, 3), (Texts{"", "", ""}));
}

// The second letter appears in the first frame after Resume, not the second as in an unpaused run.
TEST_F(TypewriterTest, TextTyperWaitsWhileTheGameIsPaused) {
  engine::Text& text = TextElement("abc");
  text.gameObject().AddComponent<TextTyper>();
  text.gameObject().SetActive(true);
  Pause();
  EXPECT_EQ(Record(text, 10), Texts(10, "a"));
  Resume();
  EXPECT_EQ(Record(text, 1), (Texts{"ab"}));
}

// Each activation takes the text on screen as the new message. Stopped at "ab", the typer forgets
// "cdef" and afterwards types only "a" and "ab".
TEST_F(TypewriterTest, ReactivatingTextTyperHalfwayTypesOnlyThePrefixOnScreen) {
  engine::Text& text = TextElement("abcdef");
  auto& typer = text.gameObject().AddComponent<TextTyper>();
  text.gameObject().SetActive(true);
  Frames(2);
  ASSERT_EQ(text.text, "ab");
  text.gameObject().SetActive(false);
  EXPECT_EQ(Record(text, 4), Texts(4, "ab"));
  text.gameObject().SetActive(true);
  EXPECT_EQ(typer.message, "ab");
  EXPECT_EQ(text.text, "a");
  EXPECT_EQ(Record(text, 4), (Texts{"a", "ab", "ab", "ab"}));
}

// Unlike TextTyper, the delay leaves the whole text visible, and the typing then begins with a
// blank step and adds a letter every frame: blank in frame 12, "a" in 13, "ab" in 14.
TEST_F(TypewriterTest, Typing2ShowsTheWholeTextForItsDelayThenRetypesItStepByStep) {
  engine::Text& text = TextElement("ab");
  auto& typing = text.gameObject().AddComponent<Typing2>();
  text.gameObject().SetActive(true);
  EXPECT_EQ(typing.message, "ab");
  EXPECT_FLOAT_EQ(typing.startdelay, 0.2f);
  // 0.2 s is 12 frames: the typing resumes in the 12th frame after the activation.
  Texts expected(11, "ab");
  expected.insert(expected.end(), {"", "a", "ab", "ab", "ab"});
  EXPECT_EQ(Record(text, 16), expected);
}

// Activation alone starts nothing, however long it lasts. Typer's 0.1 s keeps the old text for
// five frames, blanks it in the sixth and then adds one letter per frame.
TEST_F(TypewriterTest, Typing1WaitsForTyperAndUsesItsMessageAndStartTime) {
  engine::Text& text = TextElement("placeholder");
  auto& typing = text.gameObject().AddComponent<Typing1>();
  text.gameObject().SetActive(true);
  EXPECT_EQ(Record(text, 30), Texts(30, "placeholder"));
  typing.Typer("go", 0.1f);  // 6 frames
  Texts expected(5, "placeholder");
  expected.insert(expected.end(), {"", "g", "go", "go"});
  EXPECT_EQ(Record(text, 9), expected);
}

// Both typings read the same message but each keeps its own position. The first had shown three
// letters, so its next steps show four and five letters of the new message.
TEST_F(TypewriterTest, TyperDuringATypingLetsTheEarlierOneRunOnOverTheNewMessage) {
  engine::Text& text = TextElement("");
  auto& typing = text.gameObject().AddComponent<Typing1>();
  text.gameObject().SetActive(true);
  typing.Typer("abcdefgh", 0.0f);
  Frames(4);  // blank, then "a", "ab", "abc"
  ASSERT_EQ(text.text, "abc");
  typing.Typer("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0.4f);
  // The earlier typing is not stopped: it goes on from its position over the new message.
  EXPECT_EQ(Record(text, 2), (Texts{"ABCD", "ABCDE"}));
  // Covers the second typing with room to spare: its 0.4 s delay is 24 frames, and 26 letters at
  // one per frame bring it to about 50.
  Frames(60);
  EXPECT_EQ(text.text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_FALSE(engine.routines().Has(&typing));
}

// The earlier typing has shown nine letters when the message shrinks to five. Its next position
// lies past the end, so it finishes without writing, and the old prefix stays on screen until the
// new typing's delay is over.
TEST_F(TypewriterTest, TyperWithAShorterMessageEndsTheEarlierTypingAndShowsTheNewOneWhole) {
  engine::Text& text = TextElement("");
  auto& typing = text.gameObject().AddComponent<Typing1>();
  text.gameObject().SetActive(true);
  typing.Typer("a long objective text", 0.0f);
  Frames(10);
  typing.Typer("short", 0.4f);
  Frames(1);
  EXPECT_EQ(text.text, "a long ob") << "the earlier typing ended at once and wrote nothing";
  // Enough for the 24 frames of delay and the five letters of "short".
  Frames(40);
  EXPECT_EQ(text.text, "short");
  EXPECT_FALSE(engine.routines().Has(&typing));
}

// The blank first step is taken even when there are no letters to follow, which clears "old". The
// routine is still registered after that frame and ends in the next one.
TEST_F(TypewriterTest, TypeInOfAnEmptyMessageShowsItAndEndsAfterOneStep) {
  engine::Text& text = TextElement("old");
  auto& typing = text.gameObject().AddComponent<Typing1>();
  text.gameObject().SetActive(true);
  typing.Typer("", 0.0f);
  Frames(1);
  EXPECT_EQ(text.text, "");
  EXPECT_TRUE(engine.routines().Has(&typing));
  Frames(1);
  EXPECT_FALSE(engine.routines().Has(&typing));
}

// Runs TypeOff through the type's table of operations, looked up by its name. The message is set
// by hand because Typer, which would set it, is not called here.
TEST_F(TypewriterTest, TypeOffStartedByNameErasesLetterByLetter) {
  engine::Text& text = TextElement("ab");
  auto& typing = text.gameObject().AddComponent<Typing1>();
  typing.message = "ab";
  text.gameObject().SetActive(true);
  const engine::OpInfo* op = typing.Type().FindOp("TypeOff");
  // Must be an ASSERT: the next line dereferences the result, and a failed lookup gives null.
  ASSERT_NE(op, nullptr);
  op->call(typing.Type().cast(&typing), {});
  // The call itself erases nothing; the first letter goes in the next frame.
  EXPECT_EQ(text.text, "ab");
  EXPECT_EQ(Record(text, 3), (Texts{"a", "", ""}));
  EXPECT_FALSE(engine.routines().Has(&typing));
}

// The word has three letters in five bytes. Four frames suffice for the blank and the whole word,
// so a step counts letters, and no frame shows half of a two-byte letter.
TEST_F(TypewriterTest, StepsNeverSplitALetterOfSeveralBytes) {
  engine::Text& text = TextElement("");
  auto& typing = text.gameObject().AddComponent<Typing1>();
  text.gameObject().SetActive(true);
  typing.Typer("\xC3\xA9t\xC3\xA9", 0.0f);  // "été"
  EXPECT_EQ(Record(text, 4), (Texts{"", "\xC3\xA9", "\xC3\xA9t", "\xC3\xA9t\xC3\xA9"}));
}

// Also fixes the edge cases: a cut beyond the end returns the whole text, and a continuation byte
// counts as a character only when no letter comes before it.
TEST(Utf8Text, CountsAndCutsWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t count;
    std::size_t cut;
    std::string prefix;
  };
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\xAC1" would be read as a single escape, not as the byte AC and the digit 1.
  const std::vector<Case> cases = {
      {"", 0, 1, ""},
      {"abc", 3, 2, "ab"},
      {"abc", 3, 9, "abc"},
      {"\xE2\x82\xAC" "1", 2, 1, "\xE2\x82\xAC"},          // a three-byte letter
      {"\xF0\x9F\x9A\x9A" "x", 2, 1, "\xF0\x9F\x9A\x9A"},  // a four-byte letter
      {"\x80" "a", 2, 1, "\x80"},                          // a stray continuation byte
      {"a\x80" "b", 2, 1, "a\x80"},                        // joins the letter before it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::CharCount(c.text), c.count) << c.text;
    EXPECT_EQ(utf8::Prefix(c.text, c.cut), c.prefix) << c.text;
  }
}

}  // namespace
}  // namespace game::effects_test
