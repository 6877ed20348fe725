#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "MediaFixtures.h"
#include "media/Decoder.h"

namespace {

std::vector<float> decodeAll(const std::string& path) {
    media::Decoder decoder;
    EXPECT_EQ(decoder.open(path), media::kOk);
    std::vector<float> all;
    while (decoder.decode(all)) {
    }
    EXPECT_EQ(decoder.nextFrame(), mediatest::kFixtureFrames);
    return all;
}

// After a seek the sound starts exactly at the frame asked for: the same samples as a decode
// from the top (a VBR MP3 frame leans on the frames before it, so a plain container seek is
// not enough).
TEST(DecoderSeek, SamplesAfterASeekAreTheFilesOwn) {
    for (const char* name : {"stereo.wav", "cbr.mp3", "vbr.mp3", "movie.avi"}) {
        SCOPED_TRACE(name);
        const std::vector<float> all = decodeAll(mediatest::fixture(name));
        ASSERT_EQ(all.size(), 2u * mediatest::kFixtureFrames);
        for (const std::int64_t target : {12345, 30000, 44100, 0}) {
            SCOPED_TRACE(target);
            media::Decoder decoder;
            ASSERT_EQ(decoder.open(mediatest::fixture(name)), media::kOk);
            decoder.seek(target);
            EXPECT_EQ(decoder.nextFrame(), target);
            std::vector<float> part;
            while (part.size() < 2 * 4096 && decoder.decode(part)) {
            }
            ASSERT_GE(part.size(), 2u * 4096);
            float worst = 0;
            for (std::size_t i = 0; i < 2 * 4096; ++i) {
                worst = std::max(worst, std::abs(part[i] - all[2 * target + i]));
            }
            EXPECT_LT(worst, 1e-6f);
        }
    }
}

}  // namespace
