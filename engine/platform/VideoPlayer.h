#pragma once
// Video playback on FFmpeg (libavformat, libavcodec, libswscale, opened when the first video
// is: engine/core/SharedLibrary.h): a file is opened, its frames decoded in order,
// converted to RGBA and written into the player's target texture, which a RawImage shows. The
// same decoding runs headless, so the playback time, the current frame and the frame count
// move with the game clock in scenarios too.
//
// The player never loops by itself: at the end of the file it stops advancing and invokes
// `loopPointReached` once. A file that holds no decodable video is logged, and the player then
// plays nothing (no prepared event, no end event). Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Texture.h"

namespace engine {

/// A video asset shipped with the game: a file under the assets folder.
struct VideoClip {
  std::string name;
  std::string path;
};

/// The frames of one video file, decoded one after another.
class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  /// Opens `path`; false (with `error()` set) when it holds no video stream that can be decoded.
  bool Open(const std::string& path);
  void Close();
  bool isOpen() const;
  const std::string& error() const { return error_; }

  int width() const;
  int height() const;
  /// Frames per second of the video stream (25 when the file does not say).
  double frameRate() const;
  /// The number of frames the container declares, or its duration times the frame rate.
  std::int64_t frameCount() const;

  /// Decodes the next frame into `rgba` (width * height * 4 bytes, rows from the top); false at
  /// the end of the file or on a decoding error.
  bool NextFrame(std::vector<std::uint8_t>& rgba);

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string error_;
};

class VideoPlayer : public Behaviour {
  TT_TYPE(VideoPlayer)
 public:
  // ---- set in the scene or by code ----
  /// The file to play; a clip, when set, is played instead.
  std::string url;
  std::shared_ptr<const VideoClip> clip;

  // ---- events ----
  Event<VideoPlayer&> prepareCompleted;
  Event<VideoPlayer&> loopPointReached;

  /// Opens the source and shows its first frame; `prepareCompleted` follows on success.
  void Prepare();
  /// Starts (or resumes) playback, preparing first when needed.
  void Play();
  /// Stops playback and rewinds: the next Play starts from the first frame.
  void Stop();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  /// Seconds of playback since the first frame.
  double time() const { return time_; }
  /// The number of the frame shown, from 0; -1 before the first.
  std::int64_t frame() const { return frame_; }
  std::int64_t frameCount() const;
  /// The picture of the current frame (its pixels change as the video plays).
  const std::shared_ptr<Texture2D>& targetTexture() const { return target_; }
  /// The number of times the end was reached (tests wait on it).
  int endsReached() const { return ends_; }

  void Update() override;
  void OnDestroy() override;

 private:
  std::string SourcePath() const;
  bool ShowNextFrame();
  void ReachEnd();

  VideoDecoder decoder_;
  std::shared_ptr<Texture2D> target_ = std::make_shared<Texture2D>(2, 2);
  std::string openedPath_;
  bool prepared_ = false;
  bool playing_ = false;
  bool ended_ = false;
  double time_ = 0;
  std::int64_t frame_ = -1;
  int ends_ = 0;
};

}  // namespace engine
