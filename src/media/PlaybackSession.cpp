#include "media/PlaybackSession.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "media/AudioDecoder.h"
#include "media/AudioOutput.h"
#include "media/ChannelMixer.h"

namespace media {

namespace {

// Decoded sound kept ahead of the output. Gains apply after the ring, so its size only costs
// memory; a large one lets the decoder sleep long (it refills when half is free).
constexpr double kRingSeconds = 1.0;
// How long the output rests while the ring is empty (only at the start or when decoding lags).
constexpr auto kOutputRest = std::chrono::milliseconds(2);
// Between two clock words the position runs on with the steady clock, for at most two blocks
// and this much more, so that an output that stalls stops it.
constexpr std::int64_t kExtrapolationSlackNs = 50'000'000;

std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void PlaybackSession::ClockSnapshot::publish(std::int64_t played, std::int64_t written,
                                             std::int64_t nanoseconds) {
    const std::uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    played_.store(played, std::memory_order_relaxed);
    written_.store(written, std::memory_order_relaxed);
    nanoseconds_.store(nanoseconds, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
}

void PlaybackSession::ClockSnapshot::read(std::int64_t& played, std::int64_t& written,
                                          std::int64_t& nanoseconds) const {
    for (;;) {
        const std::uint32_t before = sequence_.load(std::memory_order_acquire);
        played = played_.load(std::memory_order_relaxed);
        written = written_.load(std::memory_order_relaxed);
        nanoseconds = nanoseconds_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1u) == 0 && sequence_.load(std::memory_order_relaxed) == before) {
            return;
        }
    }
}

PlaybackSession::PlaybackSession(AudioDecoder& decoder, AudioOutput& output, int rate,
                                 const std::atomic<unsigned>& heard,
                                 const std::atomic<std::uint32_t>& gainWord,
                                 std::function<void()> onEnd)
    : decoder_(decoder),
      output_(output),
      rate_(rate),
      heard_(heard),
      gainWord_(gainWord),
      onEnd_(std::move(onEnd)),
      ring_(static_cast<std::size_t>(2 * kRingSeconds * rate)),
      maxExtrapolationNs_(2 * static_cast<std::int64_t>(output.blockFrames()) * 1'000'000'000 /
                              rate +
                          kExtrapolationSlackNs) {}

PlaybackSession::~PlaybackSession() {
    stop();
}

void PlaybackSession::start() {
    decoderThread_ = std::thread([this] { decodeLoop(); });
    outputThread_ = std::thread([this] { outputLoop(); });
}

void PlaybackSession::stop() {
    if (!decoderThread_.joinable() && !outputThread_.joinable()) {
        return;  // never started, or stopped already: the output is not ours to touch
    }
    stopping_.store(true);
    wakeDecoder();
    output_.interrupt();
    if (decoderThread_.joinable()) {
        decoderThread_.join();
    }
    if (outputThread_.joinable()) {
        outputThread_.join();
    }
    output_.flush();
}

void PlaybackSession::decodeLoop() {
    std::vector<float> block;
    while (!stopping_.load(std::memory_order_acquire)) {
        block.clear();
        if (!decoder_.decode(block)) {
            endFrame_.store(decoder_.nextFrame(), std::memory_order_release);
            decoderDone_.store(true, std::memory_order_release);
            return;
        }
        std::size_t done = 0;
        while (done < block.size()) {
            done += ring_.write(block.data() + done, block.size() - done);
            if (done < block.size() && !waitForRoom()) {
                return;
            }
        }
    }
}

// Sleeps until the output has emptied half the ring; false when the session stops instead.
bool PlaybackSession::waitForRoom() {
    decoderWaiting_.store(true);
    const std::uint32_t ticket = doorbell_.load();
    // Checked again after saying we wait, so that a wake-up in between is not lost.
    if (ring_.space() < ring_.capacity() / 2 && !stopping_.load()) {
        doorbell_.wait(ticket);
    }
    decoderWaiting_.store(false);
    return !stopping_.load();
}

void PlaybackSession::wakeDecoder() {
    doorbell_.fetch_add(1);
    doorbell_.notify_one();
}

void PlaybackSession::publishClock(std::int64_t written, std::int64_t latency) {
    clock_.publish(std::max<std::int64_t>(0, written - latency), written, nowNanoseconds());
}

void PlaybackSession::outputLoop() {
    std::vector<float> block(2 * std::max<std::size_t>(1, output_.blockFrames()));
    std::int64_t written = 0;
    // The gain goes to the device when it can take it, else into the samples.
    std::uint32_t gain = ~gainWord_.load(std::memory_order_relaxed);
    bool deviceGain = false;
    publishClock(0, 0);
    while (!stopping_.load(std::memory_order_acquire)) {
        // Read the decoder's flag before the ring, so that an empty ring after it means the end.
        const bool decoderDone = decoderDone_.load(std::memory_order_acquire);
        const std::size_t frames = ring_.read(block.data(), block.size()) / 2;
        if (frames == 0) {
            if (!decoderDone) {
                std::this_thread::sleep_for(kOutputRest);
                continue;
            }
            if (!output_.drain()) {
                failed_.store(!stopping_.load(std::memory_order_acquire),
                              std::memory_order_release);
                return;
            }
            publishClock(written, 0);
            finished_.store(true, std::memory_order_release);
            if (onEnd_) {
                onEnd_();
            }
            return;
        }
        if (decoderWaiting_.load() && ring_.available() <= ring_.capacity() / 2) {
            wakeDecoder();
        }
        if (const std::uint32_t now = gainWord_.load(std::memory_order_relaxed); now != gain) {
            gain = now;
            deviceGain = output_.setGain(gain);
        }
        mixChannels(block.data(), frames, heard_.load(std::memory_order_relaxed),
                    deviceGain ? 0xFFFFFFFFu : gain);
        if (!output_.write(block.data(), frames)) {
            failed_.store(!stopping_.load(std::memory_order_acquire), std::memory_order_release);
            return;
        }
        written += static_cast<std::int64_t>(frames);
        publishClock(written, output_.latencyFrames());
    }
}

std::int64_t PlaybackSession::framesPlayed() const {
    std::int64_t played = 0;
    std::int64_t written = 0;
    std::int64_t at = 0;
    clock_.read(played, written, at);
    if (finished()) {
        return written;
    }
    const std::int64_t since =
        std::clamp<std::int64_t>(nowNanoseconds() - at, 0, maxExtrapolationNs_);
    return std::min(written, played + since * rate_ / 1'000'000'000);
}

}  // namespace media
