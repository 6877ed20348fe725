#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "media/AudioDecoder.h"

struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace media {

// Every format FFmpeg reads, through its best audio stream, turned into interleaved stereo
// float frames at the stream's own rate (or 48000 when that rate is out of range). It lives in
// the loadable module, so that only a process that meets such a file maps FFmpeg.
// It reads through our own descriptor; while open() probes, the reading is bounded in bytes and
// in time, so that a huge file of garbage is refused quickly.
class FfmpegDecoder final : public AudioDecoder {
  public:
    FfmpegDecoder();
    ~FfmpegDecoder() override;
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    const char* name() const override { return "ffmpeg"; }
    int open(const FileHandle& file) override;
    int sampleRate() const override { return outRate_; }
    std::int64_t estimatedFrames() const override { return estimatedFrames_; }
    // The container's word on the length is the best there is without decoding it all.
    void confirmLength(std::int64_t) override {}
    const std::string& errorText() const override { return error_; }
    // Container seek a little early, then decode and discard up to the frame.
    void seek(std::int64_t frame) override;
    bool decode(std::vector<float>& out) override;
    std::int64_t nextFrame() const override { return nextFrame_; }

    // Opens only the container of `file`, within the same bounds as open(), for reading its
    // tags: the container's headers read, no stream looked into. Null when FFmpeg cannot read
    // it. Valid until the next open or the decoder's end.
    const AVFormatContext* openContainer(const FileHandle& file);

  private:
    bool startProbing(const FileHandle& file);
    int openInput();
    int openFormat();
    bool primeFirstFrames();
    bool readFrame();
    bool configureResampler();
    void convert(std::vector<float>& out);
    void drainResampler(std::vector<float>& out);
    void release();
    // While probing: true once the byte or time budget is spent.
    bool probeBudgetSpent() const;

    static int readPacket(void* self, std::uint8_t* into, int bytes);
    static std::int64_t seekTo(void* self, std::int64_t offset, int whence);
    static int interruptRequested(void* self);
    static int refuseNestedOpen(AVFormatContext* format, AVIOContext** io, const char* url,
                                int flags, AVDictionary** options);

    FileHandle file_;
    std::int64_t offset_ = 0;
    // While probing: the bytes read so far and when the probing must end (-1: not probing).
    std::int64_t probeBytes_ = -1;
    std::chrono::steady_clock::time_point probeWallDeadline_{};
    std::int64_t probeCpuDeadlineNs_ = 0;

    std::string error_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    int outRate_ = 0;
    // What the resampler is set up for; a stream may change format midway.
    int inFormat_ = -1;
    int inRate_ = 0;
    AVChannelLayout inLayout_{};
    // Packets open() may read before it gives up looking for sound; -1 while playing.
    int packetBudget_ = -1;
    std::int64_t startPts_ = 0;
    std::int64_t estimatedFrames_ = 0;
    std::int64_t nextFrame_ = 0;
    // After a seek: frames before this one are decoded and dropped.
    std::int64_t discardUntil_ = 0;
    bool resync_ = false;
    bool flushing_ = false;
    bool ended_ = false;
    // The frames decoded while open() checked that the file holds sound.
    std::vector<float> pending_;
};

}  // namespace media
