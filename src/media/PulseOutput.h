#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "media/AudioOutput.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;
struct pa_time_event;

namespace media {

// A playback stream on the PulseAudio server (or PipeWire's PulseAudio service), driven through
// libpulse's threaded main loop. The server's default sink is used; PULSE_SERVER and PULSE_SINK
// choose others as usual.
class PulseOutput final : public AudioOutput {
  public:
    PulseOutput() = default;
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    const char* name() const override { return "pulse"; }
    // Connects to the server; open() then only adds the stream.
    bool connect() override;
    bool open(int rate) override;
    std::int64_t latencyFrames() override;
    std::size_t blockFrames() const override;
    // The stream's volume on the server.
    bool setGain(std::uint32_t word) override;
    void followGain(const std::atomic<std::uint32_t>* word) override;
    void gainChanged() override;
    // The stream's media name; bytes that are not UTF-8 are left out.
    void setMediaName(const std::string& name) override;
    bool write(const float* samples, std::size_t frames) override;
    bool drain() override;
    void flush() override;
    void close() override;
    void interrupt() override;
    // Corks the stream: a corked stream does not keep the sink running.
    void rest() override;
    bool usable() override;
    std::string errorText() const override { return error_; }

  private:
    // Starts the main loop and connects to the server, unless connected already.
    bool startConnection();
    bool connectContext();
    bool contextReady() const;
    // With the loop locked.
    void closeStream();
    bool connectStream();
    bool fail(const std::string& what);
    // With the loop locked: waits until `operation` has finished, the stream broke or
    // interrupt() was called; false unless it finished.
    bool waitFor(pa_operation* operation);
    bool streamUsable() const;
    // With the loop locked: sets timedOut_ after a while, so that no wait lasts for ever.
    void startTimer();
    void stopTimer();
    // With the loop locked: uncorks a resting stream.
    void wake();
    // With the loop locked: how long until the server will ask for more, from the stream's
    // timing; 0 when it should have asked already.
    std::uint64_t microsecondsUntilRoom();
    // With the loop locked and room for `frames`: converts and writes them; how many it wrote
    // (0 when the server would take none).
    std::size_t writeSome(const float* samples, std::size_t frames);
    // Sleeps without the loop's lock; false when interrupted.
    bool sleepFor(std::uint64_t microseconds);

    static void signalLoop(void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* timer_ = nullptr;
    int rate_ = 44100;
    std::int64_t writtenSinceFlush_ = 0;
    // The buffer the server granted, in microseconds.
    std::uint64_t bufferUsec_ = 0;
    std::uint64_t requestUsec_ = 0;
    std::mutex sleepLock_;
    std::condition_variable sleeping_;
    const std::atomic<std::uint32_t>* gainWord_ = nullptr;
    bool gainPending_ = false;  // under sleepLock_
    std::atomic<bool> interrupted_{false};
    bool timedOut_ = false;
    bool corked_ = false;
    std::string error_;
    std::string mediaName_;
};

}  // namespace media
