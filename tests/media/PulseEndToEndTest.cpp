#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "media/EngineDevice.h"
#include "support/MediaFixtures.h"

extern char** environ;

namespace {

// The index of this process's playback stream on the server, from pactl's listing.
int ourSinkInput() {
    FILE* pipe = ::popen("pactl list sink-inputs 2>/dev/null", "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        text.append(buffer, n);
    }
    ::pclose(pipe);
    const std::string ourPid = "application.process.id = \"" + std::to_string(::getpid()) + "\"";
    int index = -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Sink Input #", 0) == 0) {
            index = std::atoi(line.c_str() + 12);
        } else if (line.find(ourPid) != std::string::npos) {
            return index;
        }
    }
    return -1;
}

// Plays the stereo fixture through the real server and records what reaches the sink: the
// 440 Hz tone must arrive on the left speaker and the 1000 Hz tone on the right, at half
// strength there as the wave volume asks (on PulseAudio it is the stream's volume).
TEST(PulseEndToEndTest, EachToneArrivesOnItsSpeaker) {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set; run under scripts/with-test-audio.sh";
    }
    mediatest::TempDir dir;
    const std::string recording = dir.file("recording.raw");

    media::EngineDevice::Options options;
    options.output = media::OutputKind::Pulse;
    media::EngineDevice device(options);
    ASSERT_EQ(device.open(mediatest::fixture("stereo.wav")), media::kOk) << device.failureDetail();
    // Only our own stream is recorded, so other tests playing at the same time do not mix in.
    const int sinkInput = ourSinkInput();
    ASSERT_GE(sinkInput, 0) << "our stream is not on the server";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, recording.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const std::string monitor = "--monitor-stream=" + std::to_string(sinkInput);
    const char* argv[] = {"parec",        monitor.c_str(), "--raw", "--format=float32le",
                          "--channels=2", "--rate=44100",  nullptr};
    pid_t recorder = -1;
    ASSERT_EQ(
        ::posix_spawnp(&recorder, "parec", &actions, nullptr, const_cast<char**>(argv), environ),
        0);
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    device.setWaveVolume(0x8000FFFFu);
    ASSERT_EQ(device.play(), media::kOk);
    const bool ended = mediatest::waitUntilStopped(device, std::chrono::seconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(recorder, SIGTERM);
    ::waitpid(recorder, nullptr, 0);
    ASSERT_TRUE(ended);

    std::ifstream in(recording, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    std::size_t first = 0;
    while (2 * first < samples.size() && std::abs(samples[2 * first]) < 0.01f) {
        ++first;
    }
    ASSERT_GT(samples.size() / 2, first + 44100) << "less than a second of sound was recorded";
    const std::size_t from = first + 11025;  // clear of the start
    const std::size_t count = 22050;
    const double a = mediatest::kToneAmplitude;
    EXPECT_NEAR(mediatest::toneAmplitude(samples, 0, 440, from, count), a, 0.02);
    EXPECT_LT(mediatest::toneAmplitude(samples, 0, 1000, from, count), 0.01);
    EXPECT_NEAR(mediatest::toneAmplitude(samples, 1, 1000, from, count), a / 2, 0.01);
    EXPECT_LT(mediatest::toneAmplitude(samples, 1, 440, from, count), 0.01);
}

}  // namespace
