/*
 * Paints RGBA frames in memory and writes them as an MP4 video or a PNG picture. WriteTestVideo
 * and WritePromoClip only choose a painter and a frame rate for Encode, which converts each
 * painted frame to YUV, sends it to the codec and has Drain move the finished packets into the
 * container. WritePromoPicture calls TruckFrame directly and needs no video encoder.
 */
#include "tests/support/test_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace testsupport {

namespace {
// Writes out the packets the codec has ready. EAGAIN (it wants another frame) and EOF (the flush
// is complete) both count as success.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet) {
  for (;;) {
    const int r = avcodec_receive_packet(codec, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    if (packet->duration == 0) packet->duration = 1;  // one frame: else the last frame falls out of the edit list
    // The codec counts in frames, while the muxer may have chosen a finer stream time base when
    // the header was written. At 10 fps and a stream base of 1/10240, pts 5 becomes 5120. The
    // duration set above is in codec units, so it has to come before this.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // Takes over the packet's reference and leaves the packet blank, so the loop can reuse it
    // without an unref.
    if (av_interleaved_write_frame(format, packet) < 0) return false;
  }
}
}  // namespace

namespace {
using Painter = void (*)(std::vector<std::uint8_t>& rgba, int width, int height, int n);

// Red climbs by 40 modulo 256 and blue mirrors it: frame 0 is (0, 128, 255), frame 7 is (24, 128,
// 231). The colours repeat after 32 frames.
void FlatFrame(std::vector<std::uint8_t>& rgba, int, int, int n) {
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<std::uint8_t>(TestVideoRed(n));
    rgba[i + 1] = 128;
    rgba[i + 2] = static_cast<std::uint8_t>(255 - TestVideoRed(n));
    rgba[i + 3] = 255;
  }
}

// Fills the half-open rectangle from (x0, y0) up to but excluding (x1, y1), clipped to the
// picture, so callers may pass shapes that lie partly or wholly outside.
void Fill(std::vector<std::uint8_t>& rgba, int width, int height, int x0, int y0, int x1, int y1, int r, int g, int b) {
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
      std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
      p[0] = static_cast<std::uint8_t>(r);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(b);
      p[3] = 255;
    }
  }
}

// Later fills cover earlier ones, so the order runs from the background to the wheels.
void TruckFrame(std::vector<std::uint8_t>& rgba, int w, int h, int n) {
  const int horizon = h * 55 / 100;
  for (int y = 0; y < horizon; ++y) Fill(rgba, w, h, 0, y, w, y + 1, 90 + y * 60 / horizon, 160 + y * 50 / horizon, 235);
  Fill(rgba, w, h, 0, horizon, w, h, 92, 170, 80);                       // grass
  Fill(rgba, w, h, 0, h * 68 / 100, w, h * 90 / 100, 70, 72, 80);         // road
  // The dashes move left 6 pixels a frame and repeat every 40. Starting at -dash keeps the left
  // edge covered.
  const int dash = (n * 6) % 40;
  for (int x = -dash; x < w; x += 40) Fill(rgba, w, h, x, h * 78 / 100, x + 20, h * 80 / 100, 240, 240, 230);
  const int s = h / 60;                                                  // one block of the truck
  // The truck enters from beyond the left edge and wraps once it has left on the right. At 320 x
  // 180, s is 3 and x0 runs from -120 to 319 in steps of 3. Below a height of 60, s is 0 and the
  // truck's rectangles are empty.
  const int x0 = (n * 3) % (w + 40 * s) - 40 * s;
  const int base = h * 82 / 100;
  Fill(rgba, w, h, x0, base - 14 * s, x0 + 26 * s, base - 4 * s, 250, 180, 25);   // bed
  Fill(rgba, w, h, x0 + 26 * s, base - 20 * s, x0 + 38 * s, base - 4 * s, 250, 180, 25);  // cab
  Fill(rgba, w, h, x0 + 29 * s, base - 18 * s, x0 + 36 * s, base - 12 * s, 40, 50, 70);   // window
  Fill(rgba, w, h, x0 + 4 * s, base - 24 * s, x0 + 6 * s, base - 14 * s, 60, 60, 60);     // boom
  Fill(rgba, w, h, x0 - 2 * s, base - 26 * s, x0 + 6 * s, base - 24 * s, 60, 60, 60);
  for (int wx : {6, 30}) Fill(rgba, w, h, x0 + wx * s, base - 5 * s, x0 + (wx + 6) * s, base + 1 * s, 25, 25, 30);  // wheels
}

// Declared ahead because the public functions below call it before its definition.
bool Encode(const std::filesystem::path& path, int frames, int fps, int width, int height, Painter paint);
}  // namespace

bool WriteTestVideo(const std::filesystem::path& path, int frames, int fps, int width, int height) {
  return Encode(path, frames, fps, width, height, FlatFrame);
}

bool WritePromoPicture(const std::filesystem::path& path, int width, int height, int n, bool iconStyle) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  if (iconStyle) {
    // The truck's outline in dark blue on a rounded amber tile.
    const float r = width * 0.2f;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // dx and dy measure how far the pixel lies outside the tile inset by r, and are 0 within
        // it. At 100 x 100, r is 20: corner (0, 0) gives 400 + 400 > 400 and is transparent, edge
        // (0, 50) gives 400 and is inside.
        const float dx = std::max({0.0f, r - x, x - (width - 1 - r)});
        const float dy = std::max({0.0f, r - y, y - (height - 1 - r)});
        const bool inside = dx * dx + dy * dy <= r * r;
        std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
        p[0] = 250; p[1] = 180; p[2] = 25; p[3] = inside ? 255 : 0;
      }
    }
    std::vector<std::uint8_t> truck(static_cast<std::size_t>(width) * height * 4);
    const int block = height / 60;  // the frame on which the truck stands in the middle
    // Solves TruckFrame's x0 for a centred truck 38 blocks long. At 180 x 180 a block is 3 and n
    // is 51, so x0 = 153 - 120 = 33 and the truck spans 33 to 147.
    TruckFrame(truck, width, height, ((width - 38 * block) / 2 + 40 * block) / 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      const bool amber = truck[i] == 250 && truck[i + 1] == 180;
      // Catches the window, boom and wheels. The road's red of 70 just misses the strict limit, so
      // the road stays out of the icon.
      const bool dark = truck[i] < 70 && truck[i + 1] < 70 && truck[i + 2] < 80 && truck[i + 2] != 80;
      if (rgba[i + 3] == 0) continue;
      if (amber || dark) {  // the truck in the menus' dark blue on the amber tile
        rgba[i] = 30;
        rgba[i + 1] = 40;
        rgba[i + 2] = 62;
      }
    }
  } else {
    TruckFrame(rgba, width, height, n);
  }
  return stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool WritePromoClip(const std::filesystem::path& path, int frames, int width, int height) {
  return Encode(path, frames, 25, width, height, TruckFrame);
}

namespace {
// Once a step fails, ok skips the later steps that depend on it, while the clean-up at the end
// still runs.
bool Encode(const std::filesystem::path& path, int frames, int fps, int width, int height, Painter paint) {
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (encoder == nullptr) return false;
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.string().c_str()) < 0) return false;
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  codec->width = width;
  codec->height = height;
  codec->time_base = AVRational{1, fps};
  codec->framerate = AVRational{fps, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->gop_size = 5;
  codec->bit_rate = 60000;
  // MP4 keeps the codec's headers in the container and not in the packets; the flag must be set
  // before the codec is opened.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  bool ok = avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
  stream->time_base = codec->time_base;
  ok = ok && avio_open(&format->pb, path.string().c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(format, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  ok = ok && av_frame_get_buffer(frame, 0) >= 0;
  SwsContext* rgbToYuv = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int n = 0; ok && n < frames; ++n) {
    paint(rgba, width, height, n);
    // The encoder may still hold the previous frame's buffers; this gives the frame its own copy
    // before it is overwritten.
    ok = av_frame_make_writable(frame) >= 0;
    const std::uint8_t* src[1] = {rgba.data()};
    const int srcStride[1] = {width * 4};
    sws_scale(rgbToYuv, src, srcStride, 0, height, frame->data, frame->linesize);
    frame->pts = n;
    ok = ok && avcodec_send_frame(codec, frame) >= 0 && Drain(codec, format, stream, packet);
  }
  // A null frame starts the flush. Without it, packets the encoder still holds back would be
  // missing from the file.
  ok = ok && avcodec_send_frame(codec, nullptr) >= 0 && Drain(codec, format, stream, packet);
  // Writes the index that players need to read the MP4.
  ok = ok && av_write_trailer(format) >= 0;
  sws_freeContext(rgbToYuv);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  if (format->pb) avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}
}  // namespace

}  // namespace testsupport
