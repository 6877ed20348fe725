#include "media/PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace media {

namespace {

// Sound written ahead of the speaker, asked for and written in blocks of kRequestSize: every
// request wakes this process and the server, so a long buffer and large requests make playing
// cheap: an MP3 playing on the test server woke the engine 17 times a second and the server 25
// (34 and 42 with 300 ms and 100 ms). The gain is the stream's volume on the server and is heard
// at once (a change is passed on while the writer waits), and pause, stop, seek and a channel
// change flush the stream, so the length of the buffer is not heard. The server gives the sink a
// buffer of its own of what the target leaves after two requests (100 ms): a flush cannot take back
// what the sink holds on every sink.
constexpr pa_usec_t kTargetLatency = 1000 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kRequestSize = 450 * PA_USEC_PER_MSEC;
// How much the server waits for before it starts playing, at a start and after the end of a
// file: little, so that the next file is heard at once. The decoder fills the rest of the
// buffer far faster than it plays.
constexpr pa_usec_t kStartBuffer = 20 * PA_USEC_PER_MSEC;
// How long a server may take to answer while connecting or flushing.
constexpr pa_usec_t kConnectTimeout = 3 * PA_USEC_PER_SEC;
// Samples go to the server as 16-bit integers: half the bytes of float, and the format sinks
// mostly run at, so that the server need not convert them.
constexpr std::size_t kFrameBytes = 2 * sizeof(std::int16_t);
// Sleeps shorter than this are not worth a wake-up: the server's request is awaited instead.
constexpr pa_usec_t kShortestSleep = 2 * PA_USEC_PER_MSEC;
// How the program and its stream are known to the server and shown in its mixers.
constexpr const char* kProgramName = "xingfan-player";

void toSixteenBits(const float* from, std::size_t count, std::int16_t* to) {
    for (std::size_t i = 0; i < count; ++i) {
        const float scaled = std::clamp(from[i] * 32768.0F, -32768.0F, 32767.0F);
        // Rounded to the nearest, in line (a call into the maths library per sample is not).
        to[i] = static_cast<std::int16_t>(scaled + (scaled < 0.0F ? -0.5F : 0.5F));
    }
}

// Holds the loop's lock for a scope.
class LoopLock {
  public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

}  // namespace

PulseOutput::~PulseOutput() {
    close();
}

void PulseOutput::signalLoop(void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
}

bool PulseOutput::fail(const std::string& what) {
    error_ = what;
    if (context_ != nullptr) {
        error_ += ": ";
        error_ += pa_strerror(pa_context_errno(context_));
    }
    return false;
}

bool PulseOutput::contextReady() const {
    return loop_ != nullptr && context_ != nullptr &&
           pa_context_get_state(context_) == PA_CONTEXT_READY;
}

bool PulseOutput::connect() {
    return startConnection();
}

bool PulseOutput::startConnection() {
    if (contextReady()) {
        return true;
    }
    close();
    timedOut_ = false;
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
        error_ = "cannot start the PulseAudio main loop";
        close();
        return false;
    }
    bool ok = false;
    {
        LoopLock lock(loop_);
        ok = connectContext();
        stopTimer();
    }
    if (!ok) {
        const std::string reason = error_;
        close();
        error_ = reason;
    }
    return ok;
}

bool PulseOutput::open(int rate) {
    if (contextReady()) {
        // A connection made ahead (or kept from the last stream) is used as it is.
        LoopLock lock(loop_);
        closeStream();
    } else if (!startConnection()) {
        return false;
    }
    rate_ = rate;
    writtenSinceFlush_ = 0;
    interrupted_ = false;
    corked_ = false;
    bool ok = false;
    {
        LoopLock lock(loop_);
        // A server that accepted the connection and then says nothing must not hang us.
        startTimer();
        ok = connectStream();
        stopTimer();
    }
    if (!ok) {
        const std::string reason = error_;
        close();
        error_ = reason;
    }
    return ok;
}

bool PulseOutput::connectContext() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kProgramName);
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), kProgramName, properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) {
        error_ = "cannot create a PulseAudio context";
        return false;
    }
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { signalLoop(self); }, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return fail("no PulseAudio server");
    }
    // A server that accepts the connection and then says nothing must not hang us.
    startTimer();
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) {
            return true;
        }
        if (!PA_CONTEXT_IS_GOOD(state)) {
            return fail("no PulseAudio server");
        }
        if (timedOut_) {
            error_ = "the PulseAudio server did not answer";
            return false;
        }
        pa_threaded_mainloop_wait(loop_);
    }
}

bool PulseOutput::connectStream() {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = static_cast<std::uint32_t>(rate_);
    spec.channels = 2;
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kProgramName);
    stream_ = pa_stream_new_with_proplist(
        context_, mediaName_.empty() ? kProgramName : mediaName_.c_str(), &spec, &map, properties);
    pa_proplist_free(properties);
    if (stream_ == nullptr) {
        return fail("cannot create a PulseAudio stream");
    }
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { signalLoop(self); }, this);
    pa_stream_set_write_callback(
        stream_, [](pa_stream*, std::size_t, void* self) { signalLoop(self); }, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatency, &spec));
    attr.prebuf = static_cast<std::uint32_t>(pa_usec_to_bytes(kStartBuffer, &spec));
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRequestSize, &spec));
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        return fail("cannot connect a PulseAudio stream");
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY) {
            const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
            bufferUsec_ =
                granted != nullptr ? pa_bytes_to_usec(granted->tlength, &spec) : kTargetLatency;
            requestUsec_ =
                granted != nullptr ? pa_bytes_to_usec(granted->minreq, &spec) : kRequestSize;
            return true;
        }
        if (!PA_STREAM_IS_GOOD(state)) {
            return fail("the PulseAudio stream failed");
        }
        if (timedOut_) {
            error_ = "the PulseAudio server did not answer";
            return false;
        }
        pa_threaded_mainloop_wait(loop_);
    }
}

bool PulseOutput::streamUsable() const {
    return stream_ != nullptr && pa_stream_get_state(stream_) == PA_STREAM_READY &&
           pa_context_get_state(context_) == PA_CONTEXT_READY;
}

std::int64_t PulseOutput::latencyFrames() {
    if (stream_ == nullptr) {
        return 0;
    }
    LoopLock lock(loop_);
    pa_usec_t usec = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &usec, &negative) < 0) {
        return writtenSinceFlush_;  // no timing yet: nothing has been heard
    }
    if (negative != 0) {
        return 0;
    }
    const auto frames =
        static_cast<std::int64_t>(usec * static_cast<pa_usec_t>(rate_) / PA_USEC_PER_SEC);
    return std::min(frames, writtenSinceFlush_);
}

std::size_t PulseOutput::blockFrames() const {
    return static_cast<std::size_t>(static_cast<pa_usec_t>(rate_) * kRequestSize / PA_USEC_PER_SEC);
}

bool PulseOutput::setGain(std::uint32_t word) {
    if (stream_ == nullptr) {
        return false;
    }
    LoopLock lock(loop_);
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = 2;
    volume.values[0] = pa_sw_volume_from_linear(static_cast<double>(word & 0xFFFFu) / 65535.0);
    volume.values[1] = pa_sw_volume_from_linear(static_cast<double>(word >> 16) / 65535.0);
    pa_operation* operation = pa_context_set_sink_input_volume(
        context_, pa_stream_get_index(stream_), &volume, nullptr, nullptr);
    if (operation == nullptr) {
        return false;
    }
    pa_operation_unref(operation);
    return true;
}

void PulseOutput::setMediaName(const std::string& name) {
    // A file name may be in any encoding; the server takes UTF-8 only.
    char* text = pa_utf8_filter(name.c_str());
    const std::string filtered = text != nullptr ? text : "";
    pa_xfree(text);
    if (loop_ == nullptr) {
        mediaName_ = filtered;
        return;
    }
    LoopLock lock(loop_);
    mediaName_ = filtered;
    if (stream_ == nullptr || filtered.empty()) {
        return;
    }
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, filtered.c_str());
    pa_operation* operation =
        pa_stream_proplist_update(stream_, PA_UPDATE_REPLACE, properties, nullptr, nullptr);
    if (operation != nullptr) {
        pa_operation_unref(operation);
    }
    pa_proplist_free(properties);
}

bool PulseOutput::write(const float* samples, std::size_t frames) {
    if (stream_ == nullptr) {
        return false;
    }
    {
        LoopLock lock(loop_);
        wake();
    }
    std::size_t left = frames;
    // After one sleep that the timing said was enough, the server's request is awaited.
    bool slept = false;
    for (;;) {
        std::uint64_t pause = 0;
        {
            LoopLock lock(loop_);
            for (;;) {
                if (interrupted_) {
                    return false;
                }
                if (!streamUsable()) {
                    return fail("the PulseAudio stream broke");
                }
                const std::size_t room = pa_stream_writable_size(stream_);
                if (room == static_cast<std::size_t>(-1)) {
                    return fail("the PulseAudio stream broke");
                }
                if (room >= kFrameBytes) {
                    const std::size_t done = writeSome(samples, std::min(room / kFrameBytes, left));
                    if (done == 0) {
                        return fail("writing to PulseAudio failed");
                    }
                    samples += 2 * done;
                    left -= done;
                    writtenSinceFlush_ += static_cast<std::int64_t>(done);
                    if (left == 0) {
                        return true;
                    }
                    slept = false;
                    continue;
                }
                pause = slept ? 0 : microsecondsUntilRoom();
                if (pause > 0) {
                    break;
                }
                pa_threaded_mainloop_wait(loop_);
            }
        }
        // Waiting for the server's request under the loop's lock would wake this thread while
        // the loop thread still holds the lock, for every request.
        if (!sleepFor(pause)) {
            return false;
        }
        slept = true;
    }
}

std::size_t PulseOutput::writeSome(const float* samples, std::size_t frames) {
    // The samples are converted straight into the memory shared with the server.
    void* target = nullptr;
    std::size_t bytes = frames * kFrameBytes;
    if (pa_stream_begin_write(stream_, &target, &bytes) < 0 || target == nullptr) {
        return 0;
    }
    const std::size_t count = std::min(bytes / kFrameBytes, frames);
    if (count == 0) {
        pa_stream_cancel_write(stream_);
        return 0;
    }
    toSixteenBits(samples, 2 * count, static_cast<std::int16_t*>(target));
    if (pa_stream_write(stream_, target, count * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        return 0;
    }
    return count;
}

std::uint64_t PulseOutput::microsecondsUntilRoom() {
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &latency, &negative) < 0 || negative != 0) {
        return 0;
    }
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    const pa_usec_t sink = timing != nullptr ? timing->sink_usec : 0;
    const pa_usec_t buffered = latency > sink ? latency - sink : 0;
    // The server asks for more once a request's worth of its buffer is free.
    const pa_usec_t due = bufferUsec_ > requestUsec_ ? bufferUsec_ - requestUsec_ : 0;
    if (buffered <= due + kShortestSleep) {
        return 0;
    }
    return std::min<pa_usec_t>(buffered - due, requestUsec_);
}

bool PulseOutput::sleepFor(std::uint64_t microseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    for (;;) {
        bool gain = false;
        {
            std::unique_lock<std::mutex> hold(sleepLock_);
            sleeping_.wait_until(hold, until,
                                 [this] { return interrupted_.load() || gainPending_; });
            if (interrupted_) {
                return false;
            }
            gain = std::exchange(gainPending_, false);
        }
        if (!gain) {
            return true;
        }
        // A volume change is heard at once, not after the block this thread waits to write.
        if (gainWord_ != nullptr) {
            setGain(gainWord_->load());
        }
    }
}

void PulseOutput::followGain(const std::atomic<std::uint32_t>* word) {
    const std::lock_guard<std::mutex> hold(sleepLock_);
    gainWord_ = word;
    gainPending_ = false;
}

void PulseOutput::gainChanged() {
    {
        const std::lock_guard<std::mutex> hold(sleepLock_);
        gainPending_ = gainWord_ != nullptr;
    }
    sleeping_.notify_all();
}

bool PulseOutput::waitFor(pa_operation* operation) {
    if (operation == nullptr) {
        return false;
    }
    bool done = false;
    for (;;) {
        if (pa_operation_get_state(operation) != PA_OPERATION_RUNNING) {
            done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
            break;
        }
        if (interrupted_ || timedOut_ || !streamUsable()) {
            pa_operation_cancel(operation);
            break;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    pa_operation_unref(operation);
    return done;
}

bool PulseOutput::drain() {
    if (stream_ == nullptr) {
        return false;
    }
    LoopLock lock(loop_);
    wake();  // a corked stream would never drain
    auto* operation = pa_stream_drain(
        stream_, [](pa_stream*, int, void* self) { signalLoop(self); }, this);
    return waitFor(operation) || fail("draining the PulseAudio stream failed");
}

void PulseOutput::flush() {
    interrupted_ = false;
    writtenSinceFlush_ = 0;
    if (stream_ == nullptr) {
        return;
    }
    LoopLock lock(loop_);
    if (streamUsable()) {
        // Called when playback stops and when the device closes: a server that stopped
        // answering must not hang either.
        startTimer();
        waitFor(pa_stream_flush(
            stream_, [](pa_stream*, int, void* self) { signalLoop(self); }, this));
        stopTimer();
    }
}

void PulseOutput::rest() {
    if (stream_ == nullptr) {
        return;
    }
    LoopLock lock(loop_);
    if (!corked_ && streamUsable()) {
        if (pa_operation* operation = pa_stream_cork(stream_, 1, nullptr, nullptr)) {
            pa_operation_unref(operation);
            corked_ = true;
        }
    }
}

void PulseOutput::wake() {
    if (corked_ && streamUsable()) {
        // The server takes requests in order: what is written next plays after the uncork.
        if (pa_operation* operation = pa_stream_cork(stream_, 0, nullptr, nullptr)) {
            pa_operation_unref(operation);
        }
    }
    corked_ = false;
}

bool PulseOutput::usable() {
    if (stream_ == nullptr) {
        return false;
    }
    LoopLock lock(loop_);
    return streamUsable();
}

void PulseOutput::startTimer() {
    timedOut_ = false;
    timer_ = pa_context_rttime_new(
        context_, pa_rtclock_now() + kConnectTimeout,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            static_cast<PulseOutput*>(self)->timedOut_ = true;
            signalLoop(self);
        },
        this);
}

void PulseOutput::stopTimer() {
    if (timer_ != nullptr) {
        pa_threaded_mainloop_get_api(loop_)->time_free(timer_);
        timer_ = nullptr;
    }
}

void PulseOutput::interrupt() {
    {
        const std::lock_guard<std::mutex> hold(sleepLock_);
        interrupted_ = true;
    }
    sleeping_.notify_all();
    if (loop_ != nullptr) {
        LoopLock lock(loop_);
        pa_threaded_mainloop_signal(loop_, 0);
    }
}

void PulseOutput::closeStream() {
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
        corked_ = false;
    }
}

void PulseOutput::close() {
    if (loop_ == nullptr) {
        return;
    }
    {
        LoopLock lock(loop_);
        closeStream();
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

}  // namespace media
