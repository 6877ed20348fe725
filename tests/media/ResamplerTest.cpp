#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/Resampler.h"
#include "support/MediaFixtures.h"

using media::Resampler;
using mediatest::toneAmplitude;

namespace {

// `frames` frames of a `left` Hz tone on the left and a `right` Hz tone on the right.
std::vector<float> tones(int rate, std::size_t frames, double left, double right) {
    std::vector<float> out(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        out[2 * i] = static_cast<float>(0.5 * std::sin(2 * M_PI * left * i / rate));
        out[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * M_PI * right * i / rate));
    }
    return out;
}

// Fed in uneven pieces, as decoders hand blocks over.
std::vector<float> convert(Resampler& resampler, const std::vector<float>& in) {
    std::vector<float> out;
    const std::size_t frames = in.size() / 2;
    std::size_t done = 0;
    for (std::size_t piece = 1; done < frames; piece = piece * 3 % 1153 + 1) {
        const std::size_t n = std::min(piece, frames - done);
        resampler.push(in.data() + 2 * done, n, out);
        done += n;
    }
    resampler.finish(out);
    return out;
}

// The sound keeps its pitch and loudness in each channel, nothing is added beside it, and the
// length is exact, for the rates files come in.
TEST(ResamplerTest, TonesKeepPitchAndLevelAtEveryRateChange) {
    const struct {
        int from;
        int to;
    } cases[] = {
        {48000, 44100}, {44100, 48000}, {22050, 44100}, {32000, 44100},
        {96000, 44100}, {8000, 48000},  {11025, 44100}, {44056, 44100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const std::size_t frames = static_cast<std::size_t>(c.from);  // one second
        Resampler resampler(c.from, c.to);
        const std::vector<float> out = convert(resampler, tones(c.from, frames, 440, 1000));
        const std::size_t expected = (frames * c.to + c.from - 1) / c.from;
        ASSERT_EQ(out.size(), 2 * expected);
        // The middle half, clear of the edges where the silence around the input is heard.
        const std::size_t from = expected / 4;
        const std::size_t count = expected / 2;
        EXPECT_NEAR(toneAmplitude(out, 0, 440, from, count, c.to), 0.5, 0.001);
        EXPECT_NEAR(toneAmplitude(out, 1, 1000, from, count, c.to), 0.5, 0.001);
        EXPECT_LT(toneAmplitude(out, 0, 1000, from, count, c.to), 1e-4);
        EXPECT_LT(toneAmplitude(out, 1, 440, from, count, c.to), 1e-4);
        // What is left after the tone is taken out: distortion and noise far below it.
        double residual = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            const double t = static_cast<double>(i) / c.to;
            const double left = out[2 * i] - 0.5 * std::sin(2 * M_PI * 440 * t);
            residual = std::max(residual, std::abs(left));
        }
        EXPECT_LT(residual, 0.5 * 1e-4) << "the tone is not where its time says";
    }
}

// The band's edges: 20 kHz still passes whole; a tone the lower rate cannot carry is taken out
// rather than folded back into the band.
TEST(ResamplerTest, TheBandEndsAtTheLowerNyquistFrequency) {
    const struct {
        int from;
        int to;
        double tone;
        // Where the tone, or what it folds into, lies after the change; how strong it is there.
        double heardAt;
        double amplitude;
        double tolerance;
    } cases[] = {
        {48000, 44100, 20000, 20000, 0.5, 0.005},
        {48000, 44100, 23000, 21100, 0, 0.5 * 1e-4},
        {96000, 44100, 30000, 14100, 0, 0.5 * 1e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tone) + " Hz from " + std::to_string(c.from));
        Resampler resampler(c.from, c.to);
        const std::vector<float> out =
            convert(resampler, tones(c.from, static_cast<std::size_t>(c.from), c.tone, c.tone));
        const std::size_t frames = out.size() / 2;
        EXPECT_NEAR(toneAmplitude(out, 0, c.heardAt, frames / 4, frames / 2, c.to), c.amplitude,
                    c.tolerance);
    }
}

// Nothing is lost between files: a stream that is a whole number of input frames comes out a
// whole, exact number of output frames, even for a file of one frame.
TEST(ResamplerTest, ShortInputsGiveTheirExactShare) {
    for (const std::size_t frames : {1u, 2u, 147u, 160u, 1000u}) {
        SCOPED_TRACE(frames);
        Resampler resampler(48000, 44100);
        const std::vector<float> out = convert(resampler, tones(48000, frames, 440, 440));
        EXPECT_EQ(out.size(), 2 * ((frames * 44100 + 47999) / 48000));
    }
}

}  // namespace
