#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace media {

// Converts interleaved stereo float frames from one rate to another, as a stream: a file that
// follows another at a different rate is played at the output's rate without reopening it.
//
// A windowed-sinc filter (Kaiser window) evaluated at the exact rational step between the
// rates, so there is no drift: N input frames give exactly ceil(N * to / from) output frames,
// and output frame n is input time n * from / to, with no delay. The pass band reaches 90% of
// the lower rate's Nyquist frequency (19.8 kHz at 44.1 kHz); images and aliases are about 90 dB
// down.
class Resampler {
  public:
    Resampler(int fromRate, int toRate);

    int fromRate() const { return fromRate_; }
    int toRate() const { return toRate_; }

    // Takes `frames` frames and appends to `out` every output frame they complete.
    void push(const float* in, std::size_t frames, std::vector<float>& out);
    // The input has ended: appends the frames still owed. push() must not follow.
    void finish(std::vector<float>& out);

  private:
    void produce(std::vector<float>& out, std::int64_t limit);

    const int fromRate_;
    const int toRate_;
    // Output frame n is input time n * step_ / phases_ (the rates' ratio in lowest terms).
    std::int64_t step_ = 1;
    std::int64_t phases_ = 1;
    // Taps on each side of the input time.
    int halfTaps_ = 1;
    // Rows of 2 * halfTaps_ coefficients for tablePhases_ + 1 evenly spaced fractional
    // offsets; an offset between two rows is interpolated.
    int tablePhases_ = 1;
    std::vector<float> table_;
    // Input frames kept for the filter, interleaved; history_[0] is input frame `base_`.
    std::vector<float> history_;
    std::int64_t base_ = 0;
    std::int64_t inputFrames_ = 0;
    // The next output frame: its input time is whole_ + fraction_ / phases_.
    std::int64_t produced_ = 0;
    std::int64_t whole_ = 0;
    std::int64_t fraction_ = 0;
};

}  // namespace media
