// Input: key edges, touch phases and key names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

// Queued events take effect at BeginFrame, which also clears the down and up edges of the frame
// before. GetKey reports the held state and lasts until the release.
TEST(Keys, DownAndUpLastOneFrameWhileHeldLasts) {
  Input in;
  in.QueueKey(KeyCode::Escape, true);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  EXPECT_TRUE(in.anyKey());
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  in.QueueKey(KeyCode::Escape, true);  // a repeat is no new press
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  in.QueueKey(KeyCode::Escape, false);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(in.GetKey(KeyCode::Escape));
  EXPECT_FALSE(in.anyKey());
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyUp(KeyCode::Escape));
}

// The edges are recorded apart from the held state. Comparing the state at the start and end of
// the frame would miss this press altogether.
TEST(Keys, APressAndReleaseWithinOneFrameIsSeenAsBoth) {
  Input in;
  in.QueueKey(KeyCode::Space, true);
  in.QueueKey(KeyCode::Space, false);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(in.GetKey(KeyCode::Space));
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Return));
}

// A single letter is accepted in lower case, but longer names are not matched loosely: "escape" is
// refused. BackQuote is a second spelling of one key, and an unknown or empty name gives nullopt.
TEST(Keys, NamesReadBackAsTheSameKey) {
  for (KeyCode k : {KeyCode::Escape, KeyCode::A, KeyCode::Z, KeyCode::F12, KeyCode::Backquote, KeyCode::LeftControl}) {
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  EXPECT_EQ(KeyName(KeyCode::Q), "Q");
  EXPECT_EQ(KeyFromName("q"), KeyCode::Q);
  EXPECT_EQ(KeyFromName("BackQuote"), KeyCode::Backquote);
  for (const char* bad : {"", "escape", "F13", "AA", "1"}) EXPECT_EQ(KeyFromName(bad), std::nullopt) << bad;
}

TEST(Touches, PhasesFollowTheFingerAcrossFrames) {
  Input in;
  in.QueueTouch(TouchPhase::Began, {10, 20}, 0);
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);

  // With no event for the finger, the touch itself remains as Stationary while the event list is
  // empty.
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(in.touchEvents().empty());

  // Two moves in a frame become one touch at the last position. Its delta runs from the previous
  // frame, (18, 24) - (10, 20) = (8, 4), while touchEvents keeps both moves.
  in.QueueTouch(TouchPhase::Moved, {15, 20}, 0);
  in.QueueTouch(TouchPhase::Moved, {18, 24}, 0);
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(18, 24));
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(8, 4));
  EXPECT_EQ(in.touchEvents().size(), 2u);

  in.QueueTouch(TouchPhase::Ended, {18, 24}, 0);
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays visible for the frame of its end and is dropped at the next BeginFrame.
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Touches, ATapWithinOneFrameKeepsBothEventsInOrder) {
  Input in;
  in.QueueTouch(TouchPhase::Began, {1, 1}, 3);
  in.QueueTouch(TouchPhase::Moved, {2, 2}, 3);
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began) << "a move in the frame of the touch keeps it Began";
  EXPECT_EQ(in.GetTouch(0).fingerId, 3);

  // Finger 3 is still held, so the tap of finger 1 brings the count to 2, although it has already
  // ended. The event list covers this frame alone.
  in.QueueTouch(TouchPhase::Began, {5, 5}, 1);
  in.QueueTouch(TouchPhase::Ended, {5, 5}, 1);
  in.BeginFrame();
  ASSERT_EQ(in.touchEvents().size(), 2u);
  EXPECT_EQ(in.touchEvents()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touchEvents()[1].phase, TouchPhase::Ended);
  EXPECT_EQ(in.touchCount(), 2);
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 1) << "the ended finger is gone, the held one stays";
}

}  // namespace
}  // namespace engine
