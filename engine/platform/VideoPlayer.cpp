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
#include "engine/core/Time.h"

namespace engine {

TT_REGISTER(VideoPlayer, Behaviour, t) { t.field("url", &VideoPlayer::url); }

namespace {
constexpr int kMaxVideoSide = 4096;
}

struct VideoDecoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool draining = false;
  bool finished = false;

  ~State() {
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::Close() { state_.reset(); }
bool VideoDecoder::isOpen() const { return state_ != nullptr; }

bool VideoDecoder::Open(const std::string& path) {
  Close();
  error_.clear();
  av_log_set_level(AV_LOG_QUIET);  // a bad file is reported through error(), once
  auto s = std::make_unique<State>();
  if (avformat_open_input(&s->format, path.c_str(), nullptr, nullptr) < 0) {
    error_ = "cannot open";
    return false;
  }
  if (avformat_find_stream_info(s->format, nullptr) < 0) {
    error_ = "no stream information";
    return false;
  }
  const AVCodec* codec = nullptr;
  s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (s->stream < 0 || codec == nullptr) {
    error_ = "no video stream";
    return false;
  }
  const AVCodecParameters* par = s->format->streams[s->stream]->codecpar;
  if (par->width <= 0 || par->height <= 0 || par->width > kMaxVideoSide || par->height > kMaxVideoSide) {
    error_ = "unsupported picture size";
    return false;
  }
  s->codec = avcodec_alloc_context3(codec);
  if (s->codec == nullptr || avcodec_parameters_to_context(s->codec, par) < 0 ||
      avcodec_open2(s->codec, codec, nullptr) < 0) {
    error_ = "cannot open the decoder";
    return false;
  }
  s->packet = av_packet_alloc();
  s->frame = av_frame_alloc();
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
  AVRational r = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  const double fps = r.num > 0 && r.den > 0 ? av_q2d(r) : 0.0;
  return fps > 0 && fps < 1000 ? fps : 25.0;
}

std::int64_t VideoDecoder::frameCount() const {
  if (!state_) return 0;
  const AVStream* st = state_->format->streams[state_->stream];
  if (st->nb_frames > 0) return st->nb_frames;
  double seconds = 0;
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    seconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
  } else if (state_->format->duration != AV_NOPTS_VALUE && state_->format->duration > 0) {
    seconds = static_cast<double>(state_->format->duration) / AV_TIME_BASE;
  }
  return static_cast<std::int64_t>(std::llround(seconds * frameRate()));
}

bool VideoDecoder::NextFrame(std::vector<std::uint8_t>& rgba) {
  if (!state_ || state_->finished) return false;
  State& s = *state_;
  for (;;) {
    const int got = avcodec_receive_frame(s.codec, s.frame);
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
      const int read = av_read_frame(s.format, s.packet);
      if (read < 0) {
        avcodec_send_packet(s.codec, nullptr);
        s.draining = true;
        sent = true;
      } else {
        if (s.packet->stream_index == s.stream) {
          avcodec_send_packet(s.codec, s.packet);  // a damaged packet is skipped
          sent = true;
        }
        av_packet_unref(s.packet);
      }
    }
  }
  const int w = s.frame->width, h = s.frame->height;
  if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide) {
    av_frame_unref(s.frame);
    error_ = "unsupported picture size";
    s.finished = true;
    return false;
  }
  s.scale = sws_getCachedContext(s.scale, w, h, static_cast<AVPixelFormat>(s.frame->format), w, h,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (s.scale == nullptr) {
    av_frame_unref(s.frame);
    error_ = "no conversion to RGBA";
    s.finished = true;
    return false;
  }
  rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0);
  std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {w * 4, 0, 0, 0};
  sws_scale(s.scale, s.frame->data, s.frame->linesize, 0, h, dst, dstStride);
  av_frame_unref(s.frame);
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
  if (!ShowNextFrame()) {
    engine().logger().Error("VideoPlayer: " + path + " has no frame that can be decoded");
    decoder_.Close();
    openedPath_.clear();
    return;
  }
  prepared_ = true;
  prepareCompleted.Invoke(*this);
}

void VideoPlayer::Play() {
  if (!prepared_ || ended_ || openedPath_ != SourcePath()) {
    Prepare();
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
  target_->Reset(decoder_.width(), decoder_.height(), std::move(rgba));
  ++frame_;
  return true;
}

void VideoPlayer::ReachEnd() {
  playing_ = false;
  ended_ = true;
  ++ends_;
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
      return;
    }
  }
}

void VideoPlayer::OnDestroy() { decoder_.Close(); }

}  // namespace engine
