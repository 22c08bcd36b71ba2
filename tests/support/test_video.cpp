#include "tests/support/test_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace testsupport {

namespace {
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet) {
  for (;;) {
    const int r = avcodec_receive_packet(codec, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    if (packet->duration == 0) packet->duration = 1;  // one frame: else the last frame falls out of the edit list
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(format, packet) < 0) return false;
  }
}
}  // namespace

bool WriteTestVideo(const std::filesystem::path& path, int frames, int fps, int width, int height) {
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
  codec->bit_rate = 200000;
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
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = static_cast<std::uint8_t>(TestVideoRed(n));
      rgba[i + 1] = 128;
      rgba[i + 2] = static_cast<std::uint8_t>(255 - TestVideoRed(n));
      rgba[i + 3] = 255;
    }
    ok = av_frame_make_writable(frame) >= 0;
    const std::uint8_t* src[1] = {rgba.data()};
    const int srcStride[1] = {width * 4};
    sws_scale(rgbToYuv, src, srcStride, 0, height, frame->data, frame->linesize);
    frame->pts = n;
    ok = ok && avcodec_send_frame(codec, frame) >= 0 && Drain(codec, format, stream, packet);
  }
  ok = ok && avcodec_send_frame(codec, nullptr) >= 0 && Drain(codec, format, stream, packet);
  ok = ok && av_write_trailer(format) >= 0;
  sws_freeContext(rgbToYuv);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  if (format->pb) avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}

}  // namespace testsupport
