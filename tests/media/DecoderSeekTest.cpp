#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/AudioDecoder.h"
#include "media/DecoderChoice.h"
#include "media/FfmpegModule.h"
#include "support/MediaFixtures.h"

namespace {

std::unique_ptr<media::AudioDecoder> openFixture(const mediatest::DecodingCase& c) {
    media::FfmpegModule ffmpeg;
    std::unique_ptr<media::AudioDecoder> decoder;
    std::string why;
    EXPECT_EQ(media::openDecoder(mediatest::fixture(c.file), c.choice, ffmpeg, decoder, why),
              media::kOk)
        << why;
    if (decoder) {
        EXPECT_STREQ(decoder->name(), c.decoder);
    }
    return decoder;
}

std::vector<float> decodeAll(const mediatest::DecodingCase& c) {
    auto decoder = openFixture(c);
    std::vector<float> all;
    if (!decoder) {
        return all;
    }
    while (decoder->decode(all)) {
    }
    EXPECT_EQ(decoder->nextFrame(), mediatest::kFixtureFrames);
    return all;
}

// After a seek the sound starts exactly at the frame asked for: the same samples as a decode
// from the top (an MP3 frame leans on the frames before it, so a plain container seek is not
// enough). MP3 files go through both decoders.
TEST(DecoderSeekTest, SamplesAfterASeekAreTheFilesOwn) {
    for (const auto& c : mediatest::decodingCases()) {
        SCOPED_TRACE(c.label());
        const std::vector<float> all = decodeAll(c);
        ASSERT_EQ(all.size(), 2u * mediatest::kFixtureFrames);
        for (const std::int64_t target : {12345, 30000, 44100, 0, 60000}) {
            SCOPED_TRACE(target);
            auto decoder = openFixture(c);
            ASSERT_TRUE(decoder);
            decoder->seek(target);
            EXPECT_EQ(decoder->nextFrame(), target);
            const auto wanted = static_cast<std::size_t>(
                std::min<std::int64_t>(4096, mediatest::kFixtureFrames - target));
            std::vector<float> part;
            while (part.size() < 2 * wanted && decoder->decode(part)) {
            }
            ASSERT_GE(part.size(), 2u * wanted);
            float worst = 0;
            for (std::size_t i = 0; i < 2 * wanted; ++i) {
                worst = std::max(worst, std::abs(part[i] - all[2 * target + i]));
            }
            EXPECT_LT(worst, 1e-6f);
        }
    }
}

}  // namespace
