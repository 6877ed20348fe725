#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>

#include "media/EngineDevice.h"
#include "media/MediaPlayer.h"
#include "support/MediaFixtures.h"

using media::kErrExtensionNotFound;
using media::kErrFileNotFound;
using media::kOk;

namespace {

std::unique_ptr<media::MediaDevice> nullEngine(media::DecoderChoice decoders) {
    media::EngineDevice::Options options;
    options.output = media::OutputKind::Null;
    options.paced = false;
    options.decoders = decoders;
    return std::make_unique<media::EngineDevice>(options);
}

constexpr media::DecoderChoice kBothChoices[] = {media::DecoderChoice::ByContent,
                                                 media::DecoderChoice::FfmpegOnly};

const char* labelOf(media::DecoderChoice decoders) {
    return decoders == media::DecoderChoice::ByContent ? "by content" : "FFmpeg only";
}

std::string randomBytes(std::size_t count) {
    std::mt19937 generator(20240601);
    std::string bytes(count, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

// Every kind of damaged or odd input gives its code with our text, or plays, whichever decoders
// may read it; nothing crashes or hangs.
TEST(EngineBadInputTest, EachInputGivesItsCodeOrPlays) {
    mediatest::TempDir dir;
    const auto home = std::filesystem::current_path();
    const struct {
        const char* label;
        std::function<std::string()> make;  // returns the path to open
        int expected;
    } cases[] = {
        {"missing file", [&] { return dir.file("nothing here.mp3"); }, kErrFileNotFound},
        {"folder",
         [&] {
             std::filesystem::create_directory(dir.file("folder.mp3"));
             return dir.file("folder.mp3");
         },
         kErrFileNotFound},
        {"unreadable file",
         [&] {
             mediatest::copyFile(mediatest::fixture("cbr.mp3"), dir.file("locked.mp3"));
             ::chmod(dir.file("locked.mp3").c_str(), 0);
             return dir.file("locked.mp3");
         },
         kErrFileNotFound},
        {"zero bytes",
         [&] {
             mediatest::writeFile(dir.file("empty.mp3"), "");
             return dir.file("empty.mp3");
         },
         kErrExtensionNotFound},
        {"random bytes named .mp3",
         [&] {
             mediatest::writeFile(dir.file("noise.mp3"), randomBytes(64 * 1024));
             return dir.file("noise.mp3");
         },
         kErrExtensionNotFound},
        {"PNG named .mp3",
         [&] {
             mediatest::copyFile(mediatest::fixture("picture.png"), dir.file("picture.mp3"));
             return dir.file("picture.mp3");
         },
         kErrExtensionNotFound},
        {"FIFO named .mp3",
         [&] {
             ::mkfifo(dir.file("pipe.mp3").c_str(), 0600);
             return dir.file("pipe.mp3");
         },
         kErrExtensionNotFound},
        {"character device", [&] { return std::string("/dev/zero"); }, kErrExtensionNotFound},
        {"socket named .mp3",
         [&] {
             // A socket cannot be opened as a file at all.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = dir.file("socket.mp3");
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
             ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
             ::close(fd);
             return path;
         },
         kErrFileNotFound},
        {"a NUL in the name, a playable file before it",
         [&] {
             // A playlist entry can carry one: the part before it must not be what plays.
             mediatest::copyFile(mediatest::fixture("cbr.mp3"), dir.file("before.mp3"));
             return dir.file("before.mp3") + std::string(1, '\0') + "after.mp3";
         },
         kErrFileNotFound},
        {"truncated MP3", [&] { return mediatest::fixture("truncated.mp3"); }, kOk},
        {"blanks in the name",
         [&] {
             mediatest::copyFile(mediatest::fixture("stereo.wav"), dir.file(" two  blanks .wav"));
             return dir.file(" two  blanks .wav");
         },
         kOk},
        {"non-UTF-8 bytes in the name",
         [&] {
             // "测试" in GB2312, then a byte that is never UTF-8.
             const std::string name = dir.file("\xb2\xe2\xca\xd4\xff.mp3");
             mediatest::copyFile(mediatest::fixture("cbr.mp3"), name);
             return name;
         },
         kOk},
        {"relative name that looks like a URL",
         [&] {
             // Must be read as a file in the current folder, never as an address.
             mediatest::copyFile(mediatest::fixture("cbr.mp3"), dir.file("http:x.mp3"));
             std::filesystem::current_path(dir.path());
             return std::string("http:x.mp3");
         },
         kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (std::string(c.label) == "unreadable file" && ::geteuid() == 0) {
            std::cout << "[ skipped row ] unreadable file: running as root, who can read "
                         "every file\n";
            continue;
        }
        const std::string path = c.make();
        for (const auto decoders : kBothChoices) {
            SCOPED_TRACE(labelOf(decoders));
            media::MediaPlayer player(nullEngine(decoders));
            player.setFileName(path);
            if (c.expected == kOk) {
                EXPECT_NO_THROW(player.Open());
                EXPECT_EQ(player.Error(), kOk);
                EXPECT_GT(player.Length(), 0);
                EXPECT_EQ(player.Mode(), media::Mode::Stopped);
                continue;
            }
            try {
                player.Open();
                ADD_FAILURE() << "no exception";
            } catch (const media::MediaError& e) {
                EXPECT_EQ(e.code(), c.expected);
                EXPECT_EQ(e.what(), media::errorText(c.expected));
            }
            EXPECT_EQ(player.Error(), c.expected);
            EXPECT_EQ(player.Mode(), media::Mode::NotReady);
        }
    }
    std::filesystem::current_path(home);
}

// A file cut short: the header promises 1.5 s; the end comes where the data ends, and the
// length follows it.
TEST(EngineBadInputTest, TruncatedFileEndsWhereItsDataEnds) {
    for (const auto decoders : kBothChoices) {
        SCOPED_TRACE(labelOf(decoders));
        media::EngineDevice::Options options;
        options.output = media::OutputKind::Null;
        options.decoders = decoders;
        media::EngineDevice device(options);
        ASSERT_EQ(device.open(mediatest::fixture("truncated.mp3")), kOk);
        std::int64_t promised = 0;
        ASSERT_EQ(device.length(promised), kOk);
        ASSERT_EQ(device.seek(500), kOk);
        ASSERT_EQ(device.play(), kOk);
        ASSERT_TRUE(mediatest::waitUntilStopped(device));
        std::int64_t length = 0;
        std::int64_t position = 0;
        ASSERT_EQ(device.length(length), kOk);
        ASSERT_EQ(device.position(position), kOk);
        EXPECT_EQ(position, length);
        EXPECT_LT(length, promised / 2);
        EXPECT_GT(length, 500);
    }
}

// A small text file named ".mp3" in a format that names other files (a concatenation list, an
// HLS playlist) plays none of them, however it names them: it holds no sound we read.
TEST(EngineBadInputTest, ContainersNamingOtherFilesReachNothing) {
    mediatest::TempDir dir;
    mediatest::copyFile(mediatest::fixture("stereo.wav"), dir.file("stereo.wav"));
    const auto home = std::filesystem::current_path();
    // Relative names are resolved against the working folder.
    std::filesystem::current_path(dir.path());
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"ffconcat, a relative name", "ffconcat version 1.0\nfile 'stereo.wav'\n"},
        {"ffconcat, a full name", "ffconcat version 1.0\nfile '" + dir.file("stereo.wav") + "'\n"},
        {"ffconcat, a file: address", "ffconcat version 1.0\nfile 'file:stereo.wav'\n"},
        {"HLS playlist",
         "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.5,\nstereo.wav\n#EXT-X-ENDLIST\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        mediatest::writeFile(dir.file("list.mp3"), c.text);
        for (const auto decoders : kBothChoices) {
            SCOPED_TRACE(labelOf(decoders));
            EXPECT_EQ(nullEngine(decoders)->open(dir.file("list.mp3")), kErrExtensionNotFound);
        }
    }
    std::filesystem::current_path(home);
}

// Files whose length before playing promises more than they hold, played and sought past their
// true end before the first tick (a drag of the progress bar): the seek stops at the true end,
// the length says so at once, and playing from there starts from the top and ends exactly there.
TEST(EngineBadInputTest, SeekPastTheTrueEndStopsAtIt) {
    // The sound of stitched.mp3 is its first stream's. truncated.mp3 ends a frame or so apart
    // depending on whether libmpg123 trims the encoder's delay, which it stops doing once a
    // look at the whole file shows that the Info frame does not describe it.
    const std::int64_t headUnits = [] {
        media::EngineDevice::Options options;
        options.output = media::OutputKind::Null;
        options.paced = false;
        media::EngineDevice device(options);
        std::int64_t length = 0;
        EXPECT_EQ(device.open(mediatest::fixture("stitched-head.mp3")), kOk);
        EXPECT_EQ(device.play(), kOk);
        EXPECT_TRUE(mediatest::waitUntilStopped(device));
        EXPECT_EQ(device.length(length), kOk);
        return length;
    }();
    const struct {
        const char* file;
        std::int64_t trueUnits;  // -1: the end the seek found, whichever it is
    } cases[] = {
        {"truncated.mp3", -1},
        {"stitched.mp3", headUnits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        media::EngineDevice::Options options;
        options.output = media::OutputKind::Null;
        media::EngineDevice device(options);
        ASSERT_EQ(device.open(mediatest::fixture(c.file)), kOk) << device.failureDetail();
        std::int64_t promised = 0;
        ASSERT_EQ(device.length(promised), kOk);

        ASSERT_EQ(device.play(), kOk);
        ASSERT_EQ(device.seek(promised - 1), kOk);
        std::int64_t length = 0;
        std::int64_t position = 0;
        ASSERT_EQ(device.length(length), kOk);
        ASSERT_EQ(device.position(position), kOk);
        EXPECT_LT(length, promised - 10);
        EXPECT_EQ(position, length);
        if (c.trueUnits >= 0) {
            EXPECT_EQ(length, c.trueUnits);
        }

        const std::int64_t found = length;
        ASSERT_EQ(device.play(), kOk);
        ASSERT_TRUE(mediatest::waitUntilStopped(device));
        ASSERT_EQ(device.length(length), kOk);
        ASSERT_EQ(device.position(position), kOk);
        EXPECT_EQ(length, found);
        EXPECT_EQ(position, found);
    }
}

}  // namespace
