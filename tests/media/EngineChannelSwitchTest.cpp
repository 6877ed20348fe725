#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "media/EngineDevice.h"
#include "support/MediaFixtures.h"

using media::EngineDevice;
using media::kOk;
using mediatest::kToneAmplitude;
using mediatest::toneAmplitude;

namespace {

// An output that holds a third of a second ahead of the speaker, like a sound server, and keeps
// what was written since its last flush.
struct DeepBuffer {
    std::mutex lock;
    std::vector<float> sinceFlush;
    int flushes = 0;
};

class DeepBufferOutput final : public media::AudioOutput {
  public:
    explicit DeepBufferOutput(std::shared_ptr<DeepBuffer> buffer) : buffer_(std::move(buffer)) {}
    const char* name() const override { return "deep buffer"; }
    bool open(int rate) override {
        rate_ = rate;
        return true;
    }
    std::int64_t latencyFrames() override { return rate_ / 3; }
    std::size_t blockFrames() const override { return 2205; }
    bool write(const float* samples, std::size_t frames) override {
        {
            std::lock_guard guard(buffer_->lock);
            buffer_->sinceFlush.insert(buffer_->sinceFlush.end(), samples, samples + 2 * frames);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(frames * 1'000'000 / rate_));
        return true;
    }
    bool drain() override { return true; }
    void flush() override {
        std::lock_guard guard(buffer_->lock);
        buffer_->sinceFlush.clear();
        ++buffer_->flushes;
    }
    void close() override {}
    void interrupt() override {}
    std::string errorText() const override { return {}; }

  private:
    std::shared_ptr<DeepBuffer> buffer_;
    int rate_ = 44100;
};

// A channel choice made while a file plays does not wait for the buffered sound mixed for the
// old choice: that sound is dropped and playback goes on from the position heard, so the new
// choice is what the speakers get next, and the position never goes back.
TEST(EngineChannelSwitchTest, NewChoiceReplacesTheBufferedSound) {
    auto buffer = std::make_shared<DeepBuffer>();
    EngineDevice::Options options;
    options.makeOutput = [buffer] { return std::make_unique<DeepBufferOutput>(buffer); };
    EngineDevice device(options);
    ASSERT_EQ(device.open(mediatest::fixture("stereo.wav")), kOk);
    ASSERT_EQ(device.play(), kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::int64_t before = 0;
    ASSERT_EQ(device.position(before), kOk);
    const int flushesBefore = buffer->flushes;

    device.command("set all  audio all off");
    device.command("set all audio left on");
    std::int64_t after = 0;
    ASSERT_EQ(device.position(after), kOk);
    EXPECT_GE(after, before);
    EXPECT_GT(buffer->flushes, flushesBefore);

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<float> heard;
    {
        std::lock_guard guard(buffer->lock);
        heard = buffer->sinceFlush;
    }
    ASSERT_GT(heard.size() / 2, 4410u);
    // The left source (440 Hz) on both speakers, from the first frame after the switch.
    for (int channel : {0, 1}) {
        EXPECT_NEAR(toneAmplitude(heard, channel, 440, 0, 4410), kToneAmplitude, 0.02) << channel;
        EXPECT_LT(toneAmplitude(heard, channel, 1000, 0, 4410), 0.01) << channel;
    }
    device.close();
}

}  // namespace
