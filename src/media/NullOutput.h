#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "media/AudioOutput.h"

namespace media {

// Plays into nothing, at the pace of a real device: write() sleeps as long as the sound would
// take, keeping a small buffer ahead, so positions and the end come at the true time without a
// sound card. Unpaced, it takes everything at once (decoding as fast as possible).
// When given a capture buffer, it appends every frame it is handed (for tests that check what
// would be heard); read the buffer only while no playback runs.
class NullOutput final : public AudioOutput {
  public:
    explicit NullOutput(bool paced = true, std::shared_ptr<std::vector<float>> capture = {});

    const char* name() const override { return "null"; }
    bool open(int rate) override;
    std::int64_t latencyFrames() override;
    std::size_t blockFrames() const override;
    bool write(const float* samples, std::size_t frames) override;
    bool drain() override;
    void flush() override;
    void close() override {}
    void interrupt() override { interrupted_ = true; }
    std::string errorText() const override { return {}; }

  private:
    using Clock = std::chrono::steady_clock;
    void advance();
    bool sleepUntilBelow(std::int64_t frames);

    const bool paced_;
    std::shared_ptr<std::vector<float>> capture_;
    std::atomic<bool> interrupted_{false};
    int rate_ = 44100;
    std::int64_t written_ = 0;
    double played_ = 0;
    Clock::time_point last_{};
};

}  // namespace media
