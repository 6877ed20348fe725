#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/EngineDevice.h"
#include "media/NullOutput.h"
#include "support/MediaFixtures.h"

// The output's life across files: kept open from one file to the next at the same rate, resting
// while nothing plays, closed after an idle spell and opened again by the next play; and the
// output connected and the file probed ahead of open() by prepare().

using media::EngineDevice;
using media::kErrExtensionNotFound;
using media::kErrFileNotFound;
using media::kErrInternal;
using media::kOk;

namespace {

// A paced null output that writes down what is done to it ("open 44100", "rest", "close").
class RecordingOutput final : public media::AudioOutput {
  public:
    struct Log {
        std::mutex lock;
        std::vector<std::string> events;
        bool refuseOpen = false;
        void add(const std::string& event) {
            const std::lock_guard<std::mutex> hold(lock);
            events.push_back(event);
        }
        std::vector<std::string> take() {
            const std::lock_guard<std::mutex> hold(lock);
            return std::exchange(events, {});
        }
        int count(const std::string& prefix) {
            const std::lock_guard<std::mutex> hold(lock);
            int n = 0;
            for (const auto& event : events) {
                n += event.rfind(prefix, 0) == 0 ? 1 : 0;
            }
            return n;
        }
    };

    explicit RecordingOutput(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    const char* name() const override { return "recording"; }
    bool open(int rate) override {
        log_->add("open " + std::to_string(rate));
        return !log_->refuseOpen && inner_.open(rate);
    }
    std::int64_t latencyFrames() override { return inner_.latencyFrames(); }
    std::size_t blockFrames() const override { return inner_.blockFrames(); }
    bool write(const float* samples, std::size_t frames) override {
        return inner_.write(samples, frames);
    }
    bool drain() override { return inner_.drain(); }
    void flush() override { inner_.flush(); }
    void close() override { log_->add("close"); }
    void rest() override { log_->add("rest"); }
    void interrupt() override { inner_.interrupt(); }
    std::string errorText() const override { return "refused by the test"; }

  private:
    std::shared_ptr<Log> log_;
    media::NullOutput inner_;
};

struct Rig {
    explicit Rig(std::chrono::milliseconds idleClose = std::chrono::seconds(60)) {
        EngineDevice::Options options;
        options.makeOutput = [log = log] { return std::make_unique<RecordingOutput>(log); };
        options.idleClose = idleClose;
        device = std::make_unique<EngineDevice>(options);
    }
    std::shared_ptr<RecordingOutput::Log> log = std::make_shared<RecordingOutput::Log>();
    std::unique_ptr<EngineDevice> device;
};

// A 16-bit stereo WAV file of `frames` frames of silence at `rate`.
std::string silentWav(int rate, std::uint32_t frames) {
    const std::uint32_t dataBytes = frames * 4;
    std::string bytes = "RIFF";
    const auto put32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto put16 = [&bytes](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(2);
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate) * 4);
    put16(4);
    put16(16);
    bytes += "data";
    put32(dataBytes);
    bytes.append(dataBytes, '\0');
    return bytes;
}

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(EngineOutputLifeTest, FilesAtTheSameRateShareOneOpeningOfTheOutput) {
    mediatest::TempDir dir;
    mediatest::writeFile(dir.file("slow.wav"), silentWav(22050, 2205));
    Rig rig;
    EngineDevice& device = *rig.device;
    std::atomic<int> ends{0};
    device.setEndListener([&ends] { ++ends; });

    for (const char* name : {"cbr.mp3", "stereo.wav", "vbr.mp3"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(device.open(mediatest::fixture(name)), kOk) << device.failureDetail();
        ASSERT_EQ(device.play(), kOk);
        ASSERT_TRUE(mediatest::waitUntilStopped(device));
        std::int64_t position = -1;
        std::int64_t length = -2;
        ASSERT_EQ(device.position(position), kOk);
        ASSERT_EQ(device.length(length), kOk);
        EXPECT_EQ(position, length);
        device.close();
    }
    EXPECT_EQ(ends.load(), 3);
    EXPECT_EQ(rig.log->count("open"), 1);
    EXPECT_EQ(rig.log->count("close"), 0);

    // Another rate opens the output anew.
    ASSERT_EQ(device.open(dir.file("slow.wav")), kOk) << device.failureDetail();
    EXPECT_EQ(rig.log->count("open 22050"), 1);
    EXPECT_TRUE(device.outputOpen());
}

// Opening, stop, a seek, close and the end let the output rest; play wakes it on the same
// opening.
TEST(EngineOutputLifeTest, TheOutputRestsWhileNothingPlays) {
    struct Case {
        const char* name;
        std::function<void(EngineDevice&)> halt;
    };
    const Case cases[] = {
        {"stop", [](EngineDevice& d) { ASSERT_EQ(d.stop(), kOk); }},
        {"seek", [](EngineDevice& d) { ASSERT_EQ(d.seek(100), kOk); }},
        {"close", [](EngineDevice& d) { d.close(); }},
        {"end", [](EngineDevice& d) { ASSERT_TRUE(mediatest::waitUntilStopped(d)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_EQ(rig.device->open(mediatest::fixture("cbr.mp3")), kOk);
        ASSERT_EQ(rig.device->play(), kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // An opened file rests until it plays.
        EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"open 44100", "rest"}));
        c.halt(*rig.device);
        EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"rest"}));
    }
}

// After the idle spell the output is closed; the next play opens it again and goes on from
// where playback stood, to the exact end.
TEST(EngineOutputLifeTest, AnIdleOutputClosesAndPlayOpensItAgain) {
    Rig rig(std::chrono::milliseconds(30));
    EngineDevice& device = *rig.device;
    ASSERT_EQ(device.open(mediatest::fixture("cbr.mp3")), kOk);
    ASSERT_EQ(device.seek(mediatest::kFixtureUnits - 300), kOk);
    ASSERT_TRUE(waitFor([&] { return !device.outputOpen(); }));
    EXPECT_EQ(rig.log->count("close"), 1);
    std::int64_t position = 0;
    ASSERT_EQ(device.position(position), kOk);
    EXPECT_EQ(position, mediatest::kFixtureUnits - 300);

    ASSERT_EQ(device.play(), kOk);
    EXPECT_EQ(rig.log->count("open 44100"), 2);
    ASSERT_EQ(device.position(position), kOk);
    EXPECT_GE(position, mediatest::kFixtureUnits - 300);
    ASSERT_TRUE(mediatest::waitUntilStopped(device));
    std::int64_t length = 0;
    ASSERT_EQ(device.position(position), kOk);
    ASSERT_EQ(device.length(length), kOk);
    EXPECT_EQ(position, length);

    // An output that cannot be opened again fails the play, and the commands after it.
    ASSERT_TRUE(waitFor([&] { return !device.outputOpen(); }));
    rig.log->refuseOpen = true;
    EXPECT_EQ(device.play(), kErrInternal);
    EXPECT_EQ(device.stop(), kErrInternal);
    rig.log->refuseOpen = false;
    device.close();
    EXPECT_EQ(device.open(mediatest::fixture("cbr.mp3")), kOk);
}

// Playing keeps the output: the idle spell starts only when playback halts.
TEST(EngineOutputLifeTest, PlayingKeepsTheOutputOpen) {
    Rig rig(std::chrono::milliseconds(30));
    ASSERT_EQ(rig.device->open(mediatest::fixture("cbr.mp3")), kOk);
    ASSERT_EQ(rig.device->play(), kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(rig.device->outputOpen());
    EXPECT_EQ(rig.log->count("close"), 0);
}

// open() after prepare() gives what a plain open gives, and takes the prepared output.
TEST(EngineOutputLifeTest, PreparedOpenGivesThePlainResult) {
    mediatest::TempDir dir;
    mediatest::writeFile(dir.file("garbage.mp3"), std::string(4096, '\x55'));
    struct Case {
        const char* name;
        std::string prepared;
        std::string opened;
        bool refuseOutput;
        int code;
    };
    const std::string good = mediatest::fixture("cbr.mp3");
    const Case cases[] = {
        {"same_file", good, good, false, kOk},
        {"missing", dir.file("none.mp3"), dir.file("none.mp3"), false, kErrFileNotFound},
        {"garbage", dir.file("garbage.mp3"), dir.file("garbage.mp3"), false, kErrExtensionNotFound},
        {"no_output", good, good, true, kErrInternal},
        {"another_file", dir.file("garbage.mp3"), good, false, kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig plain;
        plain.log->refuseOpen = c.refuseOutput;
        const int plainCode = plain.device->open(c.opened);
        EXPECT_EQ(plainCode, c.code);

        Rig prepared;
        prepared.log->refuseOpen = c.refuseOutput;
        prepared.device->prepare(c.prepared);
        EXPECT_EQ(prepared.device->open(c.opened), plainCode);
        EXPECT_EQ(prepared.device->isOpen(), plainCode == kOk);
        EXPECT_EQ(prepared.device->failureDetail().empty(), plain.device->failureDetail().empty());
        if (plainCode == kOk) {
            EXPECT_EQ(prepared.log->count("open"), 1);
            std::int64_t length = 0;
            ASSERT_EQ(prepared.device->length(length), kOk);
            EXPECT_EQ(length, mediatest::kFixtureUnits);
            ASSERT_EQ(prepared.device->play(), kOk);
            EXPECT_TRUE(mediatest::waitUntilStopped(*prepared.device));
        }
    }
}

// A prepared file that is never opened holds nothing up: closing and destroying are clean.
TEST(EngineOutputLifeTest, PreparedButNeverOpened) {
    Rig rig;
    rig.device->prepare(mediatest::fixture("cbr.mp3"));
    rig.device->close();
    EXPECT_FALSE(rig.device->isOpen());
    Rig other;
    other.device->prepare(mediatest::fixture("cbr.mp3"));
}

}  // namespace
