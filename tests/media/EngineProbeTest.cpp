/*
 * Builds odd input files in a temporary directory, opens them in an EngineDevice on an unpaced
 * null output, and checks the result code, the decoder taken and the length after playing to the
 * end. The files are fixtures under a wrong extension, or sparse files put together from an ID3
 * header, a hole and an optional tail. Two further tests look at when FFmpeg comes in: one gives
 * the device a module path that does not exist, the other searches the process's memory map. That
 * last check needs a process in which FFmpeg is not yet mapped, and skips itself otherwise.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "media/EngineDevice.h"
#include "media/FfmpegModule.h"
#include "support/MediaFixtures.h"

using media::EngineDevice;
using media::kErrExtensionNotFound;
using media::kOk;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterator takes raw bytes and skips no whitespace, so binary content
    // arrives unchanged; the empty braces are the end-of-stream iterator.
    return {std::istreambuf_iterator<char>(in), {}};
}

// A file of `holeBytes` that cost no disk (a hole), then `tail`.
void writeSparse(const std::string& path, const std::string& head, std::int64_t holeBytes,
                 const std::string& tail) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    const auto end = static_cast<off_t>(head.size() + holeBytes);
    // Growing the file leaves a range that reads as zeros without being written. The descriptor's
    // offset still stands after the head, so the tail needs a positioned write at the new end; an
    // empty tail writes 0 bytes and passes.
    ASSERT_EQ(::ftruncate(fd, end), 0);
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), end), static_cast<ssize_t>(tail.size()));
    ::close(fd);
}

// An ID3v2.4 tag header announcing `bodyBytes` of tag after it.
std::string id3Header(std::int64_t bodyBytes) {
    std::string h = "ID3";
    h += '\x04';
    // Appended as a char: a string literal holding only a zero would add nothing.
    h += '\0';
    h += '\0';
    // The size goes out in four groups of 7 bits, highest first, with the top bit of each byte
    // clear. 1000 is 7 * 128 + 104, so it becomes 0, 0, 7, 104. Sizes of 2^28 and above do not
    // fit.
    for (const int shift : {21, 14, 7, 0}) {
        h += static_cast<char>((bodyBytes >> shift) & 0x7F);
    }
    return h;
}

EngineDevice::Options unpacedNull() {
    EngineDevice::Options options;
    options.output = media::OutputKind::Null;
    options.paced = false;
    return options;
}

// The content chooses the decoder, whatever the name says; a large file without sound is
// refused after a bounded look, and a huge tag in front of real MP3 sound is skipped by its
// declared size.
TEST(EngineProbeTest, ContentChoosesTheDecoder) {
    mediatest::TempDir dir;
    constexpr std::int64_t kGigabyte = 1024LL * 1024 * 1024;
    constexpr std::int64_t kBigTag = 40LL * 1024 * 1024;
    const struct {
        const char* label;
        // Called inside the loop, so a case's file is created only when its turn comes.
        std::function<std::string()> make;
        int expected;
        const char* decoder;
        bool fullLength;  // plays out to the fixtures' exact length
    } cases[] = {
        {"WAV named .mp3",
         [&] {
             mediatest::copyFile(mediatest::fixture("stereo.wav"), dir.file("wave.mp3"));
             return dir.file("wave.mp3");
         },
         kOk, "ffmpeg", true},
        {"MP3 named .wav",
         [&] {
             mediatest::copyFile(mediatest::fixture("cbr.mp3"), dir.file("song.wav"));
             return dir.file("song.wav");
         },
         kOk, "mpg123", true},
        {"a gigabyte of zeros named .mp3",
         [&] {
             writeSparse(dir.file("zeros.mp3"), "", kGigabyte, "");
             return dir.file("zeros.mp3");
         },
         kErrExtensionNotFound, "", false},
        {"a gigabyte of zeros after an ID3 tag",
         [&] {
             writeSparse(dir.file("tagged zeros.mp3"), id3Header(1000), kGigabyte, "");
             return dir.file("tagged zeros.mp3");
         },
         kErrExtensionNotFound, "", false},
        {"MP3 behind a 40 MB tag",
         [&] {
             // The declared size equals the hole, so the MP3 data starts exactly where the tag
             // ends, at byte 10 + 41943040.
             writeSparse(dir.file("big tag.mp3"), id3Header(kBigTag), kBigTag,
                         readAll(mediatest::fixture("cbr.mp3")));
             return dir.file("big tag.mp3");
         },
         kOk, "mpg123", true},
        {"a tag that promises more than the file holds",
         [&] {
             // Only 3 bytes follow a header that declares 41943040.
             mediatest::writeFile(dir.file("short tag.mp3"), id3Header(kBigTag) + "xyz");
             return dir.file("short tag.mp3");
         },
         kErrExtensionNotFound, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EngineDevice device(unpacedNull());
        ASSERT_EQ(device.open(c.make()), c.expected) << device.failureDetail();
        if (c.expected != kOk) {
            EXPECT_FALSE(device.isOpen());
            continue;
        }
        EXPECT_EQ(device.decoderName(), c.decoder);
        ASSERT_EQ(device.play(), kOk);
        ASSERT_TRUE(mediatest::waitUntilStopped(device));
        std::int64_t length = 0;
        std::int64_t position = 0;
        ASSERT_EQ(device.length(length), kOk);
        ASSERT_EQ(device.position(position), kOk);
        EXPECT_EQ(position, length);
        if (c.fullLength) {
            EXPECT_EQ(length, mediatest::kFixtureUnits);
        }
    }
}

// Without the FFmpeg module, MP3 still plays and every other file is one that no decoder
// reads; stderr says why once.
TEST(EngineProbeTest, MissingFfmpegModuleLeavesMp3Playing) {
    EngineDevice::Options options = unpacedNull();
    options.ffmpeg = std::make_shared<media::FfmpegModule>(
        std::vector<std::string>{"/nonexistent/xingfan-ffmpeg.so"});
    EngineDevice device(options);
    // The capture spans both failing opens, so a single line in it shows that the second failure
    // printed nothing more.
    testing::internal::CaptureStderr();
    EXPECT_EQ(device.open(mediatest::fixture("stereo.wav")), kErrExtensionNotFound);
    EXPECT_EQ(device.open(mediatest::fixture("movie.avi")), kErrExtensionNotFound);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("FFmpeg"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(device.failureDetail().empty());
    ASSERT_EQ(device.open(mediatest::fixture("cbr.mp3")), kOk);
    EXPECT_EQ(device.decoderName(), "mpg123");
}

bool ffmpegMapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    // If the map cannot be read, the text stays empty and the answer is false.
    text << maps.rdbuf();
    return text.str().find("libavcodec") != std::string::npos;
}

// Playing MP3 never maps FFmpeg's libraries; the first other file does.
TEST(EngineProbeTest, Mp3PlaysWithoutMappingFfmpeg) {
    if (ffmpegMapped()) {
        GTEST_SKIP() << "an earlier test in this process loaded FFmpeg (run it alone, as CTest "
                        "does)";
    }
    EngineDevice device(unpacedNull());
    ASSERT_EQ(device.open(mediatest::fixture("vbr.mp3")), kOk);
    ASSERT_EQ(device.play(), kOk);
    ASSERT_TRUE(mediatest::waitUntilStopped(device));
    // Asked after playback has ended, so it covers decoding as well as opening.
    EXPECT_FALSE(ffmpegMapped());
    ASSERT_EQ(device.open(mediatest::fixture("stereo.wav")), kOk);
    // Also shows that the search does find the library once it is mapped, which gives the negative
    // check before it its meaning.
    EXPECT_TRUE(ffmpegMapped());
}

}  // namespace
