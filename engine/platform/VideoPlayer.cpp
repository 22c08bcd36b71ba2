/*
 * Plays a video by decoding it with FFmpeg, loaded at run time, and putting RGBA pictures into a
 * target image. VideoPlayer::Prepare opens the file and shows frame 0; Update then advances a
 * clock and pulls frames through ShowNextFrame and VideoDecoder::NextFrame until the picture
 * matches the time. When no further frame comes, ReachEnd stops playback and raises
 * loopPointReached. The decoder only moves forward, so playing again after the end reopens the
 * file.
 */
#include "engine/platform/VideoPlayer.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedLibrary.h"
#include "engine/core/Time.h"

namespace engine {

TT_REGISTER(VideoPlayer, Behaviour, t) { t.field("url", &VideoPlayer::url); }

namespace {
// Inclusive limit for each side; it keeps one RGBA picture to at most 4096 * 4096 * 4 bytes, which
// is 64 MiB.
constexpr int kMaxVideoSide = 4096;

/// The FFmpeg functions the decoder calls, from the libraries of the ABI the headers describe,
/// loaded the first time a video is opened.
struct Ffmpeg {
  // decltype does not evaluate its operand, so these declarations take their exact signatures from
  // the headers without making the program link against FFmpeg.
  decltype(&::av_log_set_level) av_log_set_level = nullptr;
  decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
  decltype(&::av_frame_free) av_frame_free = nullptr;
  decltype(&::av_frame_unref) av_frame_unref = nullptr;
  decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
  decltype(&::av_packet_free) av_packet_free = nullptr;
  decltype(&::av_packet_unref) av_packet_unref = nullptr;
  decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
  decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
  decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
  decltype(&::avcodec_open2) avcodec_open2 = nullptr;
  decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
  decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
  decltype(&::avformat_open_input) avformat_open_input = nullptr;
  decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
  decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
  decltype(&::av_read_frame) av_read_frame = nullptr;
  decltype(&::avformat_close_input) avformat_close_input = nullptr;
  decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
  decltype(&::sws_scale) sws_scale = nullptr;
  decltype(&::sws_freeContext) sws_freeContext = nullptr;
  /// Empty when every function was found.
  std::string error;
};

// Builds the versioned library name from the headers' major number: a major of 59 for avutil gives
// "libavutil.so.59". Struct layouts can change between majors, and this code reads FFmpeg structs
// directly, so another major must not be loaded.
#define TT_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)
#define TT_BIND(lib, fn) lib.Bind(f.fn, #fn)

const Ffmpeg& LoadFfmpeg() {
  // Initialised once, on the first call. A failure is remembered as well: later calls return the
  // same error without trying the libraries again.
  static const Ffmpeg loaded = [] {
    Ffmpeg f;
    // Static, because the function pointers kept in the table point into these libraries and need
    // them loaded after the lambda returns.
    static const SharedLibrary util({TT_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR)});
    static const SharedLibrary codec({TT_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR)});
    static const SharedLibrary format({TT_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)});
    static const SharedLibrary scale({TT_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR)});
    for (const SharedLibrary* lib : {&util, &codec, &format, &scale}) {
      if (!lib->loaded()) {
        f.error = "FFmpeg: " + lib->description();
        return f;
      }
    }
    // The chain stops at the first function that cannot be bound, leaving the later pointers null;
    // callers must check error before using the table.
    const bool all = TT_BIND(util, av_log_set_level) && TT_BIND(util, av_frame_alloc) && TT_BIND(util, av_frame_free) &&
                     TT_BIND(util, av_frame_unref) && TT_BIND(codec, av_packet_alloc) &&
                     TT_BIND(codec, av_packet_free) && TT_BIND(codec, av_packet_unref) &&
                     TT_BIND(codec, avcodec_alloc_context3) && TT_BIND(codec, avcodec_free_context) &&
                     TT_BIND(codec, avcodec_parameters_to_context) && TT_BIND(codec, avcodec_open2) &&
                     TT_BIND(codec, avcodec_send_packet) && TT_BIND(codec, avcodec_receive_frame) &&
                     TT_BIND(format, avformat_open_input) && TT_BIND(format, avformat_find_stream_info) &&
                     TT_BIND(format, av_find_best_stream) && TT_BIND(format, av_read_frame) &&
                     TT_BIND(format, avformat_close_input) && TT_BIND(scale, sws_getCachedContext) &&
                     TT_BIND(scale, sws_scale) && TT_BIND(scale, sws_freeContext);
    if (!all) f.error = "FFmpeg: a function is missing from its libraries";
    return f;
  }();
  return loaded;
}

#undef TT_BIND
#undef TT_SONAME

}  // namespace

// Everything one open file owns. Open builds it step by step, and the destructor also copes with a
// half-built one, since these FFmpeg free functions accept null pointers.
struct VideoDecoder::State {
  explicit State(const Ffmpeg& api) : ff(api) {}
  const Ffmpeg& ff;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  // Set once the end of input has been signalled to the codec, which may still hold delayed
  // frames.
  bool draining = false;
  // Set at the end or after an error; from then on NextFrame returns false without calling FFmpeg.
  bool finished = false;

  ~State() {
    ff.sws_freeContext(scale);
    ff.av_frame_free(&frame);
    ff.av_packet_free(&packet);
    ff.avcodec_free_context(&codec);
    ff.avformat_close_input(&format);
  }
};

// Defaulted here, below the definition of State, because deleting a State needs the complete type.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::Close() { state_.reset(); }
bool VideoDecoder::isOpen() const { return state_ != nullptr; }

bool VideoDecoder::Open(const std::string& path) {
  Close();
  error_.clear();
  const Ffmpeg& ff = LoadFfmpeg();
  if (!ff.error.empty()) {
    error_ = ff.error;
    return false;
  }
  ff.av_log_set_level(AV_LOG_QUIET);  // a bad file is reported through error(), once
  // Held locally until every step has succeeded, so each early return frees what was built so far
  // and state_ is either null or fully usable.
  auto s = std::make_unique<State>(ff);
  if (ff.avformat_open_input(&s->format, path.c_str(), nullptr, nullptr) < 0) {
    error_ = "cannot open";
    return false;
  }
  if (ff.avformat_find_stream_info(s->format, nullptr) < 0) {
    error_ = "no stream information";
    return false;
  }
  const AVCodec* codec = nullptr;
  s->stream = ff.av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (s->stream < 0 || codec == nullptr) {
    error_ = "no video stream";
    return false;
  }
  const AVCodecParameters* par = s->format->streams[s->stream]->codecpar;
  // Checked before the decoder is opened, so an oversized file is refused before any picture is
  // decoded.
  if (par->width <= 0 || par->height <= 0 || par->width > kMaxVideoSide || par->height > kMaxVideoSide) {
    error_ = "unsupported picture size";
    return false;
  }
  s->codec = ff.avcodec_alloc_context3(codec);
  if (s->codec == nullptr || ff.avcodec_parameters_to_context(s->codec, par) < 0 ||
      ff.avcodec_open2(s->codec, codec, nullptr) < 0) {
    error_ = "cannot open the decoder";
    return false;
  }
  s->packet = ff.av_packet_alloc();
  s->frame = ff.av_frame_alloc();
  if (s->packet == nullptr || s->frame == nullptr) {
    error_ = "out of memory";
    return false;
  }
  state_ = std::move(s);
  return true;
}

int VideoDecoder::width() const { return state_ ? state_->codec->width : 0; }
int VideoDecoder::height() const { return state_ ? state_->codec->height : 0; }

double VideoDecoder::frameRate() const {
  if (!state_) return 0;
  const AVStream* st = state_->format->streams[state_->stream];
  // The average rate is preferred; r_frame_rate is used when the container gives no average.
  AVRational r = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  const double fps = r.num > 0 && r.den > 0 ? av_q2d(r) : 0.0;
  // A missing or implausible rate becomes 25, so an open video has a positive rate for the clock
  // and the frame count. 30000/1001 passes as about 29.97.
  return fps > 0 && fps < 1000 ? fps : 25.0;
}

std::int64_t VideoDecoder::frameCount() const {
  if (!state_) return 0;
  const AVStream* st = state_->format->streams[state_->stream];
  // Zero here means the container does not state a count, so it is estimated from the duration
  // instead.
  if (st->nb_frames > 0) return st->nb_frames;
  double seconds = 0;
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    // Stream durations count in time_base units: 450000 at 1/90000 is 5 seconds, or 125 frames at
    // 25 fps. The container's duration below counts in AV_TIME_BASE units. With neither known, the
    // result is 0.
    seconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
  } else if (state_->format->duration != AV_NOPTS_VALUE && state_->format->duration > 0) {
    seconds = static_cast<double>(state_->format->duration) / AV_TIME_BASE;
  }
  return static_cast<std::int64_t>(std::llround(seconds * frameRate()));
}

// Asks the codec for a picture first and feeds it packets only when it wants more, since one
// packet may yield no frame or several. On success rgba holds tightly packed rows; on false it is
// left untouched, and error_ is set only if the cause was a failure rather than the end.
bool VideoDecoder::NextFrame(std::vector<std::uint8_t>& rgba) {
  if (!state_ || state_->finished) return false;
  State& s = *state_;
  const Ffmpeg& ff = s.ff;
  for (;;) {
    const int got = ff.avcodec_receive_frame(s.codec, s.frame);
    if (got == 0) break;
    if (got == AVERROR_EOF) {
      s.finished = true;
      return false;
    }
    if (got != AVERROR(EAGAIN)) {
      error_ = "decoding error";
      s.finished = true;
      return false;
    }
    if (s.draining) {
      s.finished = true;
      return false;
    }
    // The decoder wants input: the next packet of the video stream, or the end.
    bool sent = false;
    while (!sent) {
      const int read = ff.av_read_frame(s.format, s.packet);
      if (read < 0) {
        // A null packet starts draining: the codec then hands out the frames it was holding back.
        // Any read failure is treated as the end of input, so frames already buffered are still
        // shown.
        ff.avcodec_send_packet(s.codec, nullptr);
        s.draining = true;
        sent = true;
      } else {
        if (s.packet->stream_index == s.stream) {
          ff.avcodec_send_packet(s.codec, s.packet);  // a damaged packet is skipped
          sent = true;
        }
        // Packets of other streams, such as audio, are dropped here too; the one packet object is
        // reused, so its data must be released after each read.
        ff.av_packet_unref(s.packet);
      }
    }
  }
  const int w = s.frame->width, h = s.frame->height;
  // Checked again per frame, because the picture size can change in the middle of a stream and the
  // buffer below is sized from it.
  if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide) {
    ff.av_frame_unref(s.frame);
    error_ = "unsupported picture size";
    s.finished = true;
    return false;
  }
  // Returns the existing context while size and format stay the same and replaces it when they
  // change, so the result must be stored back into s.scale.
  s.scale = ff.sws_getCachedContext(s.scale, w, h, static_cast<AVPixelFormat>(s.frame->format), w, h, AV_PIX_FMT_RGBA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (s.scale == nullptr) {
    ff.av_frame_unref(s.frame);
    error_ = "no conversion to RGBA";
    s.finished = true;
    return false;
  }
  rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0);
  std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
  // Four bytes per pixel and no padding: a 640 pixel wide picture has a stride of 2560.
  int dstStride[4] = {w * 4, 0, 0, 0};
  ff.sws_scale(s.scale, s.frame->data, s.frame->linesize, 0, h, dst, dstStride);
  ff.av_frame_unref(s.frame);
  return true;
}

// ---- VideoPlayer ----

std::string VideoPlayer::SourcePath() const { return clip ? clip->path : url; }

std::int64_t VideoPlayer::frameCount() const { return prepared_ ? decoder_.frameCount() : 0; }

void VideoPlayer::Prepare() {
  const std::string path = SourcePath();
  prepared_ = false;
  playing_ = false;
  ended_ = false;
  time_ = 0;
  // Minus one means nothing is shown yet; the first ShowNextFrame raises it to 0.
  frame_ = -1;
  if (path.empty()) {
    engine().logger().Error("VideoPlayer: no video to play");
    return;
  }
  if (!decoder_.Open(path)) {
    engine().logger().Error("VideoPlayer: " + path + " is not a video (" + decoder_.error() + ")");
    decoder_.Close();
    openedPath_.clear();
    return;
  }
  openedPath_ = path;
  // Decoding one frame now proves that the file is playable and gives the target a picture before
  // Play starts the clock.
  if (!ShowNextFrame()) {
    engine().logger().Error("VideoPlayer: " + path + " has no frame that can be decoded");
    decoder_.Close();
    openedPath_.clear();
    return;
  }
  // Set before the event, so a handler that calls Play finds the player ready and does not prepare
  // again.
  prepared_ = true;
  prepareCompleted.Invoke(*this);
}

void VideoPlayer::Play() {
  // A changed clip or url counts as unprepared, as does a video that has ended; otherwise playback
  // goes on from the current time.
  if (!prepared_ || ended_ || openedPath_ != SourcePath()) {
    Prepare();
    // Also covers a prepareCompleted handler that called Stop: playback then does not start.
    if (!prepared_) return;
  }
  playing_ = true;
}

void VideoPlayer::Stop() {
  playing_ = false;
  prepared_ = false;
  ended_ = false;
  time_ = 0;
  frame_ = -1;
  decoder_.Close();
  openedPath_.clear();
}

bool VideoPlayer::ShowNextFrame() {
  std::vector<std::uint8_t> rgba;
  if (!decoder_.NextFrame(rgba)) return false;
  // The size is read after decoding, and the pixels are moved into the target rather than copied.
  target_->Reset(decoder_.width(), decoder_.height(), std::move(rgba));
  ++frame_;
  return true;
}

void VideoPlayer::ReachEnd() {
  playing_ = false;
  ended_ = true;
  ++ends_;
  // Raised last, with ended_ already set, so a handler can loop the video by calling Play, which
  // then prepares it from the start.
  loopPointReached.Invoke(*this);
}

void VideoPlayer::Update() {
  if (!playing_) return;
  time_ += engine().time().deltaTime();
  // The frame due at this time; a slow frame of the game skips decoded frames, never the clock.
  const auto due = static_cast<std::int64_t>(std::floor(time_ * decoder_.frameRate()));
  while (frame_ < due) {
    if (!ShowNextFrame()) {
      ReachEnd();
      // Leaves at once, because the handler may have restarted or stopped the player and due
      // belongs to the old run.
      return;
    }
  }
}

void VideoPlayer::OnDestroy() { decoder_.Close(); }

}  // namespace engine
