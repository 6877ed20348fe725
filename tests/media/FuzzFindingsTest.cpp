#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DecoderWorkout.h"
#include "media/DecoderChoice.h"
#include "media/FfmpegModule.h"
#include "support/MediaFixtures.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every input the fuzz targets ever found a fault with (tests/media/findings) is opened by each
// decoder that takes it and worked out as the fuzz targets do, seek included: no memory error,
// no hang, every rule of the decoders kept.
TEST(FuzzFindingsTest, EveryFindingIsWorkedOutSafely) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(XF_TEST_FINDINGS)) {
        ++files;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const std::string bytes = readAll(path);
        ASSERT_GE(bytes.size(), 2u);
        // The seek as the fuzz targets choose it, from the input's last two bytes.
        const unsigned share = static_cast<unsigned char>(bytes[bytes.size() - 1]) |
                               (static_cast<unsigned char>(bytes[bytes.size() - 2]) << 8);
        for (const auto choice :
             {media::DecoderChoice::ByContent, media::DecoderChoice::FfmpegOnly}) {
            for (const bool confirm : {false, true}) {
                media::FfmpegModule ffmpeg;
                std::unique_ptr<media::AudioDecoder> decoder;
                std::string why;
                if (media::openDecoder(path, choice, ffmpeg, decoder, why) != media::kOk) {
                    continue;
                }
                SCOPED_TRACE(decoder->name());
                SCOPED_TRACE(confirm ? "length confirmed" : "length as estimated");
                const std::int64_t target = decoder->estimatedFrames() * share / 32768;
                const bool exact = std::string(decoder->name()) == "mpg123";
                const char* broken = fuzzing::workOut(*decoder, target, confirm, exact);
                EXPECT_EQ(broken, nullptr) << broken;
            }
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
