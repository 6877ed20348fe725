#include <gtest/gtest.h>

#include <vector>

#include "media/DecoderChoice.h"
#include "media/FfmpegModule.h"
#include "media/Mp3Decoder.h"
#include "support/MediaFixtures.h"

namespace {

std::unique_ptr<media::AudioDecoder> openMp3(const std::string& name) {
    media::FfmpegModule ffmpeg;
    std::unique_ptr<media::AudioDecoder> decoder;
    std::string why;
    EXPECT_EQ(media::openDecoder(mediatest::fixture(name), media::DecoderChoice::ByContent, ffmpeg,
                                 decoder, why),
              media::kOk)
        << why;
    if (decoder) {
        EXPECT_STREQ(decoder->name(), "mpg123");
    }
    return decoder;
}

std::vector<float> decodeRest(media::AudioDecoder& decoder) {
    std::vector<float> all;
    while (decoder.decode(all)) {
    }
    return all;
}

// Two streams stitched together (44100 Hz stereo, then 8000 Hz mono): the sound is the first
// stream's, at its rate, and ends where the second begins, whether it is decoded, scanned for its
// length, or sought in.
TEST(Mp3DecoderTest, StitchedStreamEndsWhereItsFormatChanges) {
    auto head = openMp3("stitched-head.mp3");
    ASSERT_TRUE(head);
    const std::vector<float> headSound = decodeRest(*head);
    const std::int64_t headFrames = head->nextFrame();
    ASSERT_GT(headFrames, 0);

    auto decoder = openMp3("stitched.mp3");
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->sampleRate(), 44100);
    // The estimate goes by the size of the file and counts the second stream's bytes too.
    EXPECT_GT(decoder->estimatedFrames(), headFrames);
    EXPECT_EQ(decodeRest(*decoder), headSound);
    EXPECT_EQ(decoder->nextFrame(), headFrames);
    EXPECT_EQ(decoder->sampleRate(), 44100);

    auto scanned = openMp3("stitched.mp3");
    ASSERT_TRUE(scanned);
    scanned->confirmLength(scanned->estimatedFrames());
    EXPECT_EQ(scanned->estimatedFrames(), headFrames);

    // Seeks after the end was met: back into the sound, and past its end.
    decoder->seek(headFrames / 2);
    const std::vector<float> secondHalf = decodeRest(*decoder);
    ASSERT_EQ(secondHalf.size(), 2 * static_cast<std::size_t>(headFrames - headFrames / 2));
    EXPECT_TRUE(
        std::equal(secondHalf.begin(), secondHalf.end(), headSound.begin() + 2 * (headFrames / 2)));
    for (const std::int64_t past : {headFrames, headFrames + 1, 10 * headFrames}) {
        SCOPED_TRACE(past);
        decoder->seek(past);
        EXPECT_EQ(decoder->nextFrame(), headFrames);
        std::vector<float> nothing;
        EXPECT_FALSE(decoder->decode(nothing));
        EXPECT_TRUE(nothing.empty());
    }
}

// Making sure of the length reads ahead only when the frames were not decoded that far, and
// the place in the sound is kept: decoding goes on exactly where it was.
TEST(Mp3DecoderTest, ConfirmingTheLengthKeepsThePlace) {
    auto reference = openMp3("vbr.mp3");
    ASSERT_TRUE(reference);
    const std::vector<float> all = decodeRest(*reference);
    const std::int64_t frames = reference->nextFrame();
    ASSERT_EQ(frames, mediatest::kFixtureFrames);

    auto decoder = openMp3("vbr.mp3");
    ASSERT_TRUE(decoder);
    std::vector<float> sound;
    ASSERT_TRUE(decoder->decode(sound));
    decoder->confirmLength(frames);
    EXPECT_EQ(decoder->estimatedFrames(), frames);
    while (decoder->decode(sound)) {
    }
    EXPECT_EQ(sound, all);
}

}  // namespace

// A seek far past the end on a freshly opened file, before anything found the end: nothing is
// played, and the end the decoder then reports is the true one, not the frame asked for: the
// sound decoded from the top afterwards ends exactly there. truncated.mp3 keeps an Info frame
// that describes the whole file: once libmpg123 has looked through the file it no longer trims
// the encoder's delay, so its end is not the one of a plain decoding.
TEST(Mp3DecoderTest, SeekPastTheEndBeforeItIsKnownFindsTheTrueEnd) {
    const struct {
        const char* name;
        bool endAsDecoded;
    } cases[] = {
        {"vbr.mp3", true}, {"cbr.mp3", true}, {"stitched.mp3", true}, {"truncated.mp3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reference = openMp3(c.name);
        ASSERT_TRUE(reference);
        decodeRest(*reference);

        auto decoder = openMp3(c.name);
        ASSERT_TRUE(decoder);
        std::vector<float> first;
        ASSERT_TRUE(decoder->decode(first));
        decoder->seek(2 * decoder->estimatedFrames() + 1);
        std::vector<float> nothing;
        EXPECT_FALSE(decoder->decode(nothing));
        EXPECT_TRUE(nothing.empty());
        const std::int64_t end = decoder->nextFrame();
        EXPECT_EQ(decoder->estimatedFrames(), end);
        if (c.endAsDecoded) {
            EXPECT_EQ(end, reference->nextFrame());
        }
        decoder->seek(0);
        EXPECT_EQ(decodeRest(*decoder).size(), 2 * static_cast<std::size_t>(end));
    }
}
