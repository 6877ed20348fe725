#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "media/DecoderChoice.h"
#include "media/FfmpegModule.h"
#include "support/MediaFixtures.h"

namespace {

std::atomic<bool> interrupting{false};
std::atomic<unsigned> calls{0};
std::atomic<unsigned> interrupted{0};

}  // namespace

// Stands in for the system's pread() in this whole process, the FFmpeg module included: while
// `interrupting` is set, every other call fails with EINTR before reading anything, as it does
// when a signal arrives during a read from a slow file system.
extern "C" ssize_t pread(int fd, void* into, size_t bytes, off_t offset) {
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    static const auto real = reinterpret_cast<Pread>(::dlsym(RTLD_NEXT, "pread"));
    if (interrupting.load() && calls.fetch_add(1) % 2 == 0) {
        interrupted.fetch_add(1);
        errno = EINTR;
        return -1;
    }
    return real(fd, into, bytes, offset);
}

namespace {

std::vector<float> decodeAll(const mediatest::DecodingCase& c) {
    media::FfmpegModule ffmpeg;
    std::unique_ptr<media::AudioDecoder> decoder;
    std::string why;
    EXPECT_EQ(media::openDecoder(mediatest::fixture(c.file), c.choice, ffmpeg, decoder, why),
              media::kOk)
        << why;
    std::vector<float> all;
    if (decoder) {
        EXPECT_STREQ(decoder->name(), c.decoder);
        while (decoder->decode(all)) {
        }
    }
    return all;
}

// Reads that a signal cuts short are taken up again: the sniffer still finds MP3 sound, and
// each decoder gives the same samples as when nothing interrupts it.
TEST(ReadRetryTest, InterruptedReadsAreTakenUpAgain) {
    for (const auto& c : mediatest::decodingCases()) {
        SCOPED_TRACE(c.label());
        const std::vector<float> plain = decodeAll(c);
        ASSERT_FALSE(plain.empty());
        interrupted = 0;
        interrupting = true;
        const std::vector<float> cut = decodeAll(c);
        interrupting = false;
        EXPECT_GT(interrupted.load(), 0u);
        EXPECT_EQ(cut, plain);
    }
}

}  // namespace
