/*
 * Plays interleaved stereo floats through a non-blocking ALSA handle, waiting in short steps so
 * that interrupt() from another thread soon ends a write() or drain(). That flag stays set until
 * flush() or open() clears it.
 */
#pragma once

#include <atomic>
#include <string>

#include "media/AudioOutput.h"

// Repeats ALSA's own typedef, so that includers do not need its header.
typedef struct _snd_pcm snd_pcm_t;

namespace media {

// ALSA's "default" playback device, for systems without a sound server.
class AlsaOutput final : public AudioOutput {
  public:
    AlsaOutput() = default;
    ~AlsaOutput() override;
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    const char* name() const override { return "alsa"; }
    bool open(int rate) override;
    std::int64_t latencyFrames() override;
    // A fiftieth of a second: 882 frames at a rate of 44100.
    std::size_t blockFrames() const override { return static_cast<std::size_t>(rate_ / 50); }
    bool write(const float* samples, std::size_t frames) override;
    bool drain() override;
    void flush() override;
    void close() override;
    void interrupt() override { interrupted_ = true; }
    std::string errorText() const override { return error_; }

  private:
    bool fail(const char* what, int code);

    snd_pcm_t* pcm_ = nullptr;
    int rate_ = 44100;
    std::atomic<bool> interrupted_{false};
    std::string error_;
};

}  // namespace media
