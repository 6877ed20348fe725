#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "media/AudioOutput.h"

namespace mediatest {

// An output that plays only as far as the test allows: write() waits while the frames it has
// taken reach the allowance, so a test can hold playback at any frame and act there. Everything
// it takes is kept. Its clock says that all but the last `unheard` frames taken since the last
// flush have been heard.
class GatedOutput final : public media::AudioOutput {
  public:
    // What the test and the output share; the device makes and owns the output.
    class Gate {
      public:
        void allow(std::int64_t frames);
        void allowAll() { allow(std::numeric_limits<std::int64_t>::max()); }
        void setUnheard(std::int64_t frames);
        // Waits until at least `frames` frames were taken; false after `limit`.
        bool waitForTaken(std::int64_t frames,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));
        std::int64_t taken();
        // Every frame taken, interleaved stereo.
        std::vector<float> samples();
        std::vector<int> openedRates();
        int flushes();

      private:
        friend class GatedOutput;
        std::mutex lock_;
        std::condition_variable changed_;
        std::vector<float> samples_;
        std::int64_t allowance_ = std::numeric_limits<std::int64_t>::max();
        std::int64_t unheard_ = 0;
        std::int64_t sinceFlush_ = 0;
        bool interrupted_ = false;
        std::vector<int> openedRates_;
        int flushes_ = 0;
    };

    explicit GatedOutput(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}

    const char* name() const override { return "gated"; }
    bool open(int rate) override;
    std::int64_t latencyFrames() override;
    std::size_t blockFrames() const override { return 441; }
    bool write(const float* samples, std::size_t frames) override;
    bool drain() override;
    void flush() override;
    void close() override {}
    void interrupt() override;
    std::string errorText() const override { return {}; }

  private:
    std::shared_ptr<Gate> gate_;
};

}  // namespace mediatest
