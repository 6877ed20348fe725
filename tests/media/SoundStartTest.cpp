#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "media/EngineDevice.h"
#include "media/NullOutput.h"
#include "media/SoundStart.h"
#include "support/MediaFixtures.h"

// The output made and connected ahead on its own thread while the player starts, and taken by
// the engine when it opens its first output.

using media::EngineDevice;
using media::kErrInternal;
using media::kOk;
using media::OutputKind;
using media::SoundStart;

namespace {

// What the test sees of the outputs the thread made.
struct Record {
    std::mutex lock;
    std::condition_variable changed;
    bool connectMayEnd = true;
    bool connects = true;
    int made = 0;
    int opens = 0;
    int destroyed = 0;

    void note(int Record::*counter) {
        const std::lock_guard<std::mutex> hold(lock);
        ++(this->*counter);
        changed.notify_all();
    }
    void letConnectEnd() {
        const std::lock_guard<std::mutex> hold(lock);
        connectMayEnd = true;
        changed.notify_all();
    }
};

// A paced null output whose connect() the test holds back or refuses.
class EarlyOutput final : public media::AudioOutput {
  public:
    explicit EarlyOutput(std::shared_ptr<Record> record) : record_(std::move(record)) {
        record_->note(&Record::made);
    }
    ~EarlyOutput() override { record_->note(&Record::destroyed); }
    const char* name() const override { return "early"; }
    bool connect() override {
        std::unique_lock<std::mutex> hold(record_->lock);
        record_->changed.wait(hold, [this] { return record_->connectMayEnd; });
        return record_->connects;
    }
    bool open(int rate) override {
        record_->note(&Record::opens);
        return inner_.open(rate);
    }
    std::int64_t latencyFrames() override { return inner_.latencyFrames(); }
    std::size_t blockFrames() const override { return inner_.blockFrames(); }
    bool write(const float* samples, std::size_t frames) override {
        return inner_.write(samples, frames);
    }
    bool drain() override { return inner_.drain(); }
    void flush() override { inner_.flush(); }
    void close() override {}
    void interrupt() override { inner_.interrupt(); }
    std::string errorText() const override { return "the early server said no"; }

  private:
    std::shared_ptr<Record> record_;
    media::NullOutput inner_;
};

std::shared_ptr<SoundStart> startFor(OutputKind kind, const std::shared_ptr<Record>& record) {
    return std::make_shared<SoundStart>(
        kind, [record](OutputKind) { return std::make_unique<EarlyOutput>(record); });
}

// Handed over once, whether the thread finished before take() or while take() waits for it.
TEST(SoundStartTest, TheOutputMadeAheadIsHandedOverOnce) {
    for (const bool finishedFirst : {true, false}) {
        SCOPED_TRACE(finishedFirst ? "finished before take()" : "finishing while take() waits");
        auto record = std::make_shared<Record>();
        record->connectMayEnd = false;
        SoundStart start(OutputKind::Pulse,
                         [record](OutputKind) { return std::make_unique<EarlyOutput>(record); });
        // Lets the connection end once the thread is in it.
        std::thread release([&] {
            {
                std::unique_lock<std::mutex> hold(record->lock);
                record->changed.wait(hold, [&] { return record->made == 1; });
            }
            record->letConnectEnd();
        });
        if (finishedFirst) {
            release.join();
            ASSERT_TRUE(mediatest::waitFor([&] { return start.finished(); }));
        }
        auto first = start.take(std::chrono::minutes(5));
        if (release.joinable()) {
            release.join();
        }
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->kind, OutputKind::Pulse);
        EXPECT_TRUE(first->connected);
        ASSERT_TRUE(first->output);
        EXPECT_STREQ(first->output->name(), "early");
        EXPECT_FALSE(start.take(std::chrono::minutes(5)).has_value());
        EXPECT_EQ(record->made, 1);
        EXPECT_EQ(record->destroyed, 0);
    }
}

// The engine uses the output made ahead for its first file and keeps it for the next; an
// output that could not connect ahead is not asked again, its reason is the open's.
TEST(SoundStartTest, TheEngineTakesTheOutputMadeAhead) {
    const struct {
        const char* label;
        bool connects;
        int code;
        int opens;
    } cases[] = {
        {"connected ahead", true, kOk, 1},
        {"could not connect", false, kErrInternal, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto record = std::make_shared<Record>();
        record->connects = c.connects;
        EngineDevice::Options options;
        // The null output stands for the sound system the thread connected to.
        options.output = OutputKind::Null;
        options.soundStart = startFor(OutputKind::Null, record);
        EngineDevice device(options);
        EXPECT_EQ(device.open(mediatest::fixture("stereo.wav")), c.code);
        if (c.code == kOk) {
            EXPECT_EQ(device.outputName(), "early");
            device.close();
            EXPECT_EQ(device.open(mediatest::fixture("cbr.mp3")), kOk);
            EXPECT_EQ(device.outputName(), "early");
        } else {
            EXPECT_EQ(device.failureDetail(), "the early server said no");
        }
        EXPECT_EQ(record->made, 1);
        EXPECT_EQ(record->opens, c.opens);
    }
}

// A thread still connecting when the engine needs its output is not waited for past the
// engine's patience: the engine chooses by itself, and what the thread makes later is closed.
TEST(SoundStartTest, AThreadThatDoesNotFinishIsNotWaitedFor) {
    auto record = std::make_shared<Record>();
    record->connectMayEnd = false;
    {
        EngineDevice::Options options;
        options.output = OutputKind::Null;
        options.soundStart = startFor(OutputKind::Null, record);
        options.soundStartPatience = std::chrono::milliseconds(1);
        EngineDevice device(options);
        ASSERT_EQ(device.open(mediatest::fixture("stereo.wav")), kOk);
        EXPECT_EQ(device.outputName(), "null");
        record->letConnectEnd();
        std::unique_lock<std::mutex> hold(record->lock);
        ASSERT_TRUE(record->changed.wait_for(hold, std::chrono::seconds(30),
                                             [&] { return record->destroyed == 1; }));
    }
    EXPECT_EQ(record->opens, 0);
}

}  // namespace
