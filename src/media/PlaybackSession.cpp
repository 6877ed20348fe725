#include "media/PlaybackSession.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <span>
#include <vector>

#include "media/AudioDecoder.h"
#include "media/AudioOutput.h"
#include "media/ChannelMixer.h"
#include "media/Resampler.h"

namespace media {

namespace {

// Decoded sound kept ahead of the output. Gains apply after the ring, so its size only costs
// memory; a large one lets the decoder sleep long (it refills when half is free), and gives the
// following file time to open before the output runs dry.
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

PlaybackSession::PlaybackSession(const Setup& setup, AudioDecoder* first, bool firstIsCurrent)
    : output_(setup.output),
      rate_(setup.outputRate),
      heard_(setup.heard),
      gainWord_(setup.gainWord),
      onEnd_(setup.onEnd),
      open_(setup.open),
      first_(first),
      ring_(static_cast<std::size_t>(2 * kRingSeconds * setup.outputRate)),
      maxExtrapolationNs_(2 * static_cast<std::int64_t>(setup.output.blockFrames()) *
                              1'000'000'000 / setup.outputRate +
                          kExtrapolationSlackNs),
      adopted_(firstIsCurrent ? 1 : 0),
      current_(firstIsCurrent ? 0 : -1) {}

PlaybackSession::PlaybackSession(const Setup& setup, AudioDecoder& current)
    : PlaybackSession(setup, &current, true) {}

PlaybackSession::PlaybackSession(const Setup& setup, std::unique_ptr<AudioDecoder> following)
    : PlaybackSession(setup, following.get(), false) {
    followingRate_ = following->sampleRate();
    followingEstimate_ = following->estimatedFrames();
    following_ = std::move(following);
}

PlaybackSession::~PlaybackSession() {
    stop();
    delete request_.exchange(nullptr);
}

void PlaybackSession::start() {
    decoderThread_ = std::thread([this] { decodeLoop(); });
    outputThread_ = std::thread([this] { outputLoop(); });
}

void PlaybackSession::stop() {
    if (!decoderThread_.joinable() && !outputThread_.joinable()) {
        return;  // never started, or stopped already: the output is not ours to touch
    }
    {
        const std::lock_guard<std::mutex> hold(restLock_);
        stopping_.store(true);
    }
    resting_.notify_all();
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

bool PlaybackSession::setFollowing(const std::string& path) {
    const std::unique_ptr<std::string> before(request_.exchange(nullptr));
    if (requested_ && !before) {
        requested_ = false;
        return false;
    }
    requested_ = !path.empty();
    if (requested_) {
        request_.store(new std::string(path));
        wakeDecoder();
    }
    return true;
}

bool PlaybackSession::currentEnded() const {
    return ended_.load(std::memory_order_acquire) > current_;
}

bool PlaybackSession::followingBegun() const {
    return begun_.load(std::memory_order_acquire) > current_ + 1;
}

PlaybackSession::Adopted PlaybackSession::adoptFollowing() {
    ++current_;
    currentStart_ = current_ == 0 ? 0 : nextStart_.load(std::memory_order_acquire);
    requested_ = false;
    Adopted adopted{std::move(following_), followingRate_, followingEstimate_};
    adopted_.fetch_add(1);
    reportEnds();
    return adopted;
}

std::int64_t PlaybackSession::currentEndFrame() const {
    return current_ < 0 ? -1 : endFrames_[current_ & 1].load(std::memory_order_acquire);
}

void PlaybackSession::reportEnds() {
    for (;;) {
        std::int64_t reported = reported_.load();
        if (reported >= ended_.load() || reported >= adopted_.load()) {
            return;
        }
        // Both the output thread and the adopting GUI thread come here; one of them reports.
        if (reported_.compare_exchange_strong(reported, reported + 1) && onEnd_) {
            onEnd_();
        }
    }
}

void PlaybackSession::decodeLoop() {
    const auto converterFrom = [this](int rate) {
        return rate == rate_ ? nullptr : std::make_unique<Resampler>(rate, rate_);
    };
    AudioDecoder* decoder = first_;
    std::unique_ptr<Resampler> converter = converterFrom(decoder->sampleRate());
    std::int64_t segment = 0;
    std::vector<float> block;
    std::vector<float> converted;
    while (!stopping_.load(std::memory_order_acquire)) {
        block.clear();
        if (decoder->decode(block)) {
            if (converter) {
                converted.clear();
                converter->push(block.data(), block.size() / 2, converted);
                block.swap(converted);
            }
            if (!put(block.data(), block.size() / 2)) {
                return;
            }
            continue;
        }
        endFrames_[segment & 1].store(decoder->nextFrame(), std::memory_order_release);
        if (converter) {
            block.clear();
            converter->finish(block);
            if (!put(block.data(), block.size() / 2)) {
                return;
            }
        }
        decoder = takeFollowing(segment);
        if (decoder == nullptr) {
            return;
        }
        ++segment;
        converter = converterFrom(decoder->sampleRate());
    }
}

bool PlaybackSession::put(const float* samples, std::size_t frames) {
    const std::size_t count = 2 * frames;
    std::size_t done = 0;
    while (done < count) {
        done += ring_.write(samples + done, count - done);
        if (done < count && !waitForRoom()) {
            return false;
        }
    }
    queued_ += static_cast<std::int64_t>(frames);
    return true;
}

AudioDecoder* PlaybackSession::takeFollowing(std::int64_t segment) {
    for (;;) {
        const std::uint32_t ticket = doorbell_.load();
        if (stopping_.load()) {
            return nullptr;
        }
        if (request_.load() != nullptr) {
            // The tail is held while the file opens, so that the output does not end the
            // session meanwhile.
            int tail = kOpen;
            if (!tail_.compare_exchange_strong(tail, kDecoding) && tail == kClosed) {
                return nullptr;
            }
            const std::unique_ptr<std::string> path(request_.exchange(nullptr));
            std::unique_ptr<AudioDecoder> next = path && open_ ? open_(*path) : nullptr;
            if (!next) {
                continue;  // a file that does not open is not played
            }
            endFrames_[(segment + 1) & 1].store(-1, std::memory_order_relaxed);
            followingRate_ = next->sampleRate();
            followingEstimate_ = next->estimatedFrames();
            following_ = std::move(next);
            nextStart_.store(queued_, std::memory_order_relaxed);
            begun_.fetch_add(1, std::memory_order_release);
            return following_.get();
        }
        int tail = kDecoding;
        if (!tail_.compare_exchange_strong(tail, kOpen) && tail == kClosed) {
            return nullptr;
        }
        doorbell_.wait(ticket);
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

bool PlaybackSession::handOverWritten(std::int64_t written) const {
    const std::int64_t begun = begun_.load(std::memory_order_acquire);
    return begun > ended_.load(std::memory_order_relaxed) + 1 &&
           written >= nextStart_.load(std::memory_order_relaxed);
}

bool PlaybackSession::awaitHandOver(std::int64_t written) {
    if (!handOverWritten(written)) {
        return false;
    }
    const std::int64_t latency = output_.latencyFrames();
    publishClock(written, latency);
    const std::int64_t toHear = nextStart_.load(std::memory_order_relaxed) - (written - latency);
    if (toHear <= 0) {
        segmentEnded();
        return false;
    }
    // The output holds more than a block beyond the hand-over: rest until it is heard, so that
    // the file's end is told on time and not when its last frame went out, a buffer earlier.
    // With less buffered, the next write comes first and the hand-over is looked at again.
    // An output whose sound is heard only as more is written (a test's) would rest for ever.
    const std::int64_t played = written - latency;
    if (restedAt_ >= 0 && played <= restedAt_) {
        restHelps_ = false;
    }
    if (!restHelps_ || toHear > latency - static_cast<std::int64_t>(output_.blockFrames())) {
        return false;
    }
    restedAt_ = played;
    // A block at most, so that the clock goes on being told.
    const std::int64_t rest =
        std::min<std::int64_t>(toHear, static_cast<std::int64_t>(output_.blockFrames()));
    std::unique_lock<std::mutex> hold(restLock_);
    resting_.wait_for(hold, std::chrono::nanoseconds(rest * 1'000'000'000 / rate_),
                      [this] { return stopping_.load(); });
    return true;
}

void PlaybackSession::segmentEnded() {
    restedAt_ = -1;
    restHelps_ = true;
    ended_.fetch_add(1);
    reportEnds();
}

void PlaybackSession::outputLoop() {
    const std::size_t blockSamples = 2 * std::max<std::size_t>(1, output_.blockFrames());
    std::int64_t written = 0;
    // The gain goes to the device when it can take it, else into the samples.
    std::uint32_t gain = ~gainWord_.load(std::memory_order_relaxed);
    bool deviceGain = false;
    // The decoder has let go: what is left in the ring is the last of the session.
    bool closing = false;
    output_.followGain(&gainWord_);
    struct Unfollow {
        AudioOutput& output;
        ~Unfollow() { output.followGain(nullptr); }
    } unfollow{output_};
    publishClock(0, 0);
    while (!stopping_.load(std::memory_order_acquire)) {
        if (awaitHandOver(written)) {
            continue;
        }
        // Read the tail before the ring, so that an empty ring after it means the decoder had
        // nothing more then.
        const int tail = tail_.load(std::memory_order_acquire);
        // The samples are mixed and written where the decoder left them.
        const std::span<float> block = ring_.readable(blockSamples);
        const std::size_t frames = block.size() / 2;
        if (frames == 0) {
            if (!closing) {
                // A following file not yet adopted is still sounding from the output: the
                // player names the one after it only once it has adopted it.
                const bool adopting = adopted_.load(std::memory_order_acquire) <
                                      begun_.load(std::memory_order_acquire);
                int open = kOpen;
                if (tail == kOpen && !adopting && tail_.compare_exchange_strong(open, kClosed)) {
                    closing = true;
                    wakeDecoder();
                } else {
                    std::this_thread::sleep_for(kOutputRest);
                }
                continue;
            }
            if (!output_.drain()) {
                failed_.store(!stopping_.load(std::memory_order_acquire),
                              std::memory_order_release);
                return;
            }
            publishClock(written, 0);
            finished_.store(true, std::memory_order_release);
            segmentEnded();
            return;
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
        ring_.consume(block.size());
        if (decoderWaiting_.load() && ring_.available() <= ring_.capacity() / 2) {
            wakeDecoder();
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
    // Until the output tells of sound heard, the sound may not have begun (the server waits
    // for its start buffer and the sink's own): the clock runs on only from then.
    if (played == 0) {
        return 0;
    }
    const std::int64_t since =
        std::clamp<std::int64_t>(nowNanoseconds() - at, 0, maxExtrapolationNs_);
    return std::min(written, played + since * rate_ / 1'000'000'000);
}

std::int64_t PlaybackSession::framesHeardOfCurrent() const {
    return std::max<std::int64_t>(0, framesPlayed() - currentStart_);
}

}  // namespace media
