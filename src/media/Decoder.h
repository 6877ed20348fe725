#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace media {

// Reads one media file with FFmpeg and turns its best audio stream into interleaved stereo
// float frames at the stream's own rate (or 48000 when that rate is out of range).
// Frames are counted from the start of the stream, so seeking and the end are exact.
// Not thread-safe: one thread at a time.
class Decoder {
  public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // kOk, kErrFileNotFound (missing, a folder, unreadable) or kErrExtensionNotFound (no audio
    // that decodes). The file must yield at least one frame of sound to count as audio.
    int open(const std::string& path);

    int sampleRate() const { return outRate_; }
    // The container's idea of the length, in frames; the true end is known when decode() meets it.
    std::int64_t estimatedFrames() const { return estimatedFrames_; }
    // FFmpeg's or the system's words for the last failure.
    const std::string& errorText() const { return error_; }

    // Makes the next decode() start exactly at `frame` (container seek, then decode and discard).
    void seek(std::int64_t frame);

    // Appends the next block of frames to `out` (two floats a frame); false at the end.
    bool decode(std::vector<float>& out);

    // The frame number of the first frame the next decode() gives.
    std::int64_t nextFrame() const { return nextFrame_; }

  private:
    int openFile();
    bool primeFirstFrames();
    bool readFrame();
    bool configureResampler();
    void convert(std::vector<float>& out);
    void drainResampler(std::vector<float>& out);
    void release();

    std::string path_;
    std::string error_;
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
