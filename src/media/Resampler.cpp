#include "media/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace media {

namespace {

// Zero crossings of the sinc on each side of the centre: the filter's length, and with it how
// steep the band edge is.
constexpr double kZeroCrossings = 64;
// The cutoff as a share of the lower Nyquist frequency, placed so that the Kaiser window's
// transition band ends at that Nyquist frequency.
constexpr double kCutoff = 0.957;
// About 90 dB of stop-band attenuation.
constexpr double kKaiserBeta = 8.96;
// Above this many exact phases the table holds this many and interpolates between them.
constexpr std::int64_t kMaxTablePhases = 1024;

// The modified Bessel function of the first kind, order 0, by its power series.
double besselI0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 64; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) {
            break;
        }
    }
    return sum;
}

}  // namespace

Resampler::Resampler(int fromRate, int toRate) : fromRate_(fromRate), toRate_(toRate) {
    const std::int64_t common = std::gcd<std::int64_t>(fromRate, toRate);
    step_ = fromRate / common;
    phases_ = toRate / common;

    // In input samples: cutoff in cycles a sample, and how far the filter reaches each way.
    const double cutoff = 0.5 * std::min(1.0, static_cast<double>(toRate) / fromRate) * kCutoff;
    const double reach = kZeroCrossings / (2 * cutoff);
    halfTaps_ = static_cast<int>(std::ceil(reach));
    tablePhases_ = static_cast<int>(std::min(phases_, kMaxTablePhases));

    const int taps = 2 * halfTaps_;
    const double windowScale = besselI0(kKaiserBeta);
    table_.resize(static_cast<std::size_t>(tablePhases_ + 1) * taps);
    std::vector<double> row(static_cast<std::size_t>(taps));
    for (int p = 0; p <= tablePhases_; ++p) {
        // Tap i weighs input frame (whole - halfTaps + 1 + i) for an output at whole + offset.
        const double offset = static_cast<double>(p) / tablePhases_;
        for (int i = 0; i < taps; ++i) {
            const double x = offset + halfTaps_ - 1 - i;
            const double u = x / reach;
            double value = 0;
            if (std::abs(u) < 1) {
                const double arg = 2 * cutoff * x;
                const double sinc = arg == 0 ? 1.0 : std::sin(M_PI * arg) / (M_PI * arg);
                value =
                    2 * cutoff * sinc * besselI0(kKaiserBeta * std::sqrt(1 - u * u)) / windowScale;
            }
            row[static_cast<std::size_t>(i)] = value;
        }
        // Each row passes a constant unchanged, whatever the offset.
        const double sum = std::accumulate(row.begin(), row.end(), 0.0);
        for (int i = 0; i < taps; ++i) {
            table_[static_cast<std::size_t>(p) * taps + i] =
                static_cast<float>(row[static_cast<std::size_t>(i)] / sum);
        }
    }
    // Silence before the first frame.
    history_.assign(2 * static_cast<std::size_t>(halfTaps_ - 1), 0.0f);
    base_ = -(halfTaps_ - 1);
}

void Resampler::push(const float* in, std::size_t frames, std::vector<float>& out) {
    history_.insert(history_.end(), in, in + 2 * frames);
    inputFrames_ += static_cast<std::int64_t>(frames);
    produce(out, INT64_MAX);
}

void Resampler::finish(std::vector<float>& out) {
    // Output frame n belongs to the input while n * step / phases < inputFrames.
    const std::int64_t owed = (inputFrames_ * phases_ + step_ - 1) / step_;
    history_.insert(history_.end(), 2 * static_cast<std::size_t>(halfTaps_), 0.0f);
    produce(out, owed);
}

void Resampler::produce(std::vector<float>& out, std::int64_t limit) {
    const int taps = 2 * halfTaps_;
    const auto held = [this] { return static_cast<std::int64_t>(history_.size() / 2); };
    while (produced_ < limit && whole_ + halfTaps_ < base_ + held()) {
        const float* x = history_.data() + 2 * (whole_ - halfTaps_ + 1 - base_);
        const std::int64_t scaled = fraction_ * tablePhases_;
        const std::int64_t p = scaled / phases_;
        const float weight = static_cast<float>(scaled % phases_) / static_cast<float>(phases_);
        const float* a = table_.data() + p * taps;
        float left = 0;
        float right = 0;
        if (weight == 0) {
            for (int i = 0; i < taps; ++i) {
                left += a[i] * x[2 * i];
                right += a[i] * x[2 * i + 1];
            }
        } else {
            const float* b = a + taps;
            for (int i = 0; i < taps; ++i) {
                const float c = a[i] + weight * (b[i] - a[i]);
                left += c * x[2 * i];
                right += c * x[2 * i + 1];
            }
        }
        out.push_back(left);
        out.push_back(right);
        ++produced_;
        fraction_ += step_;
        whole_ += fraction_ / phases_;
        fraction_ %= phases_;
    }
    // Keep only what the next output frame reaches back to.
    const std::int64_t unneeded = std::min(whole_ - halfTaps_ + 1 - base_, held());
    if (unneeded > 0) {
        history_.erase(history_.begin(), history_.begin() + 2 * unneeded);
        base_ += unneeded;
    }
}

}  // namespace media
