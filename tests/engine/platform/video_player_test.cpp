/*
 * Plays short MP4 files, written by the tests themselves, through a VideoPlayer component and
 * checks frames, time and events. Video() makes a file in the test's own folder, Play or Prepare
 * opens it, and Frames() moves the engine clock on, 60 steps to the second. The fixture's two
 * listeners count the prepared and end events, so a test can tell once from twice. Which frame is
 * on show is read from the red value of the target texture. Tests that need a real video skip
 * themselves when none can be encoded.
 */
#include "engine/platform/VideoPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/engine_fixture.h"
#include "tests/support/test_video.h"

namespace fs = std::filesystem;

namespace {

class VideoPlayerTest : public enginetest::EngineTest {
 protected:
  VideoPlayerTest() {
    // The test's name is part of the folder name, so the tests of this fixture do not share files.
    dir = fs::temp_directory_path() / ("tt_video_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    player = &Make("Player").AddComponent<engine::VideoPlayer>();
    player->prepareCompleted.AddListener([this](engine::VideoPlayer&) { ++prepared; });
    player->loopPointReached.AddListener([this](engine::VideoPlayer&) { ++ended; });
  }
  ~VideoPlayerTest() override { fs::remove_all(dir); }

  // Returns an empty string when the file cannot be written, and callers must check for it before
  // use. The name comes from the frame count alone: Video(12) writes v12.mp4, and a second call
  // with 12 in the same test would overwrite it.
  std::string Video(int frames, int fps = 10) {
    const auto path = dir / ("v" + std::to_string(frames) + ".mp4");
    if (!testsupport::WriteTestVideo(path, frames, fps)) return {};
    return path.string();
  }
  // Reads the first byte of the texture, so there must be a target texture: call it only after a
  // video has been opened.
  int Red() const { return player->targetTexture()->pixels()[0]; }

  fs::path dir;
  engine::VideoPlayer* player = nullptr;
  int prepared = 0;
  int ended = 0;
};

}  // namespace

TEST_F(VideoPlayerTest, PrepareOpensTheFileShowsTheFirstFrameAndReportsItsLength) {
  const auto path = Video(12);
  if (path.empty()) GTEST_SKIP() << "libavcodec has no MPEG-4 encoder";
  player->url = path;
  player->Prepare();
  EXPECT_TRUE(player->isPrepared());
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(player->frameCount(), 12);
  EXPECT_EQ(player->frame(), 0);
  EXPECT_EQ(player->targetTexture()->width(), 64);
  EXPECT_EQ(player->targetTexture()->height(), 48);
  // MPEG-4 coding is lossy, so the colour is compared with a tolerance.
  EXPECT_NEAR(Red(), testsupport::TestVideoRed(0), 12);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, PlaybackFollowsTheClockAndEndsOnceWithoutLooping) {
  const auto path = Video(12);
  if (path.empty()) GTEST_SKIP() << "libavcodec has no MPEG-4 encoder";
  player->url = path;
  player->Play();
  Frames(30);  // 0.5 s at 10 frames per second
  EXPECT_NEAR(player->time(), 0.5, 0.02);
  EXPECT_GE(player->frame(), 4);
  EXPECT_LE(player->frame(), 5);
  EXPECT_NEAR(Red(), testsupport::TestVideoRed(static_cast<int>(player->frame())), 12);
  EXPECT_EQ(ended, 0);
  // Two more seconds bring the total to 2.5 s, over twice the length of 12 frames at 10 per
  // second.
  Frames(120);  // well past the end of 1.2 s
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 11);  // the last frame stays; the frame never passes the count
  // The exact time is kept to show that a finished player no longer follows the clock.
  const double stoppedAt = player->time();
  Frames(60);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(player->time(), stoppedAt);
}

TEST_F(VideoPlayerTest, StopRewindsAndPlayStartsAgainFromTheFirstFrame) {
  const auto path = Video(12);
  if (path.empty()) GTEST_SKIP() << "libavcodec has no MPEG-4 encoder";
  player->url = path;
  player->Play();
  Frames(150);
  ASSERT_EQ(ended, 1);
  player->Stop();
  EXPECT_FALSE(player->isPrepared());
  // After Stop there is no current frame, which is shown as -1 and not as 0, the first frame.
  EXPECT_EQ(player->frame(), -1);
  player->Play();
  // Play prepares the file again and shows frame 0 within the call, before the engine has stepped.
  EXPECT_EQ(player->frame(), 0);
  Frames(150);
  EXPECT_EQ(ended, 2);
}

TEST_F(VideoPlayerTest, AClipIsPlayedInPlaceOfTheUrl) {
  const auto path = Video(6);
  if (path.empty()) GTEST_SKIP() << "libavcodec has no MPEG-4 encoder";
  // The address points to a file that does not exist, so playback can succeed only through the
  // clip.
  player->url = (dir / "missing.mp4").string();
  player->clip = std::make_shared<engine::VideoClip>(engine::VideoClip{"Clip", path});
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->frameCount(), 6);
}

TEST_F(VideoPlayerTest, AFileThatIsNoVideoIsLoggedAndPlaysNothing) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The PNG case needs an explicit length because of its zero bytes: 8 bytes of signature, 4 of
  // length and 4 of chunk name make 16.
  for (const Case& c : {Case{"text.mp4", "not a video at all"}, Case{"empty.mp4", ""},
                        Case{"png.mp4", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}}) {
    SCOPED_TRACE(c.name);
    const auto path = dir / c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    player->url = path.string();
    player->Play();
    Frames(30);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frameCount(), 0);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "is not a video"));
  }
  // The last case has no file at all. The counters below cover it and the three cases of the loop
  // together.
  player->url = (dir / "absent.mp4").string();
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(prepared, 0);
  EXPECT_EQ(ended, 0);
}

TEST_F(VideoPlayerTest, ADownloadCutShortIsNoVideo) {
  // The MP4 writer puts the index after the frames: a body cut short has none.
  const auto path = Video(20);
  if (path.empty()) GTEST_SKIP() << "libavcodec has no MPEG-4 encoder";
  // Keeps the first two thirds: the start of the file is still that of an MP4, but the index at
  // its end is lost.
  fs::resize_file(path, fs::file_size(path) * 2 / 3);
  player->url = path;
  player->Play();
  // Four seconds, twice the length of the whole video, so an end event would have had time to
  // come.
  Frames(240);
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "is not a video"));
}
