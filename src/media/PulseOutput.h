#pragma once

#include <atomic>
#include <cstdint>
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

    static void signalLoop(void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* timer_ = nullptr;
    int rate_ = 44100;
    std::int64_t writtenSinceFlush_ = 0;
    std::atomic<bool> interrupted_{false};
    bool timedOut_ = false;
    bool corked_ = false;
    std::string error_;
    std::string mediaName_;
};

}  // namespace media
