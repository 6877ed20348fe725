#include "media/NullOutput.h"

#include <algorithm>
#include <thread>

namespace media {

namespace {

// What a sound card would hold ahead of the speaker.
constexpr double kBufferSeconds = 0.04;
// Longest single sleep, so that interrupt() is noticed soon.
constexpr auto kMaxSleep = std::chrono::milliseconds(20);

}  // namespace

NullOutput::NullOutput(bool paced, std::shared_ptr<std::vector<float>> capture)
    : paced_(paced), capture_(std::move(capture)) {}

bool NullOutput::open(int rate) {
    rate_ = rate;
    flush();
    return true;
}

// The imagined speaker consumes frames in real time, but never more than were written: a device
// that runs dry waits for the next write.
void NullOutput::advance() {
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    played_ = std::min(static_cast<double>(written_), played_ + elapsed * rate_);
    last_ = now;
}

std::size_t NullOutput::blockFrames() const {
    return static_cast<std::size_t>(rate_ / 50);
}

std::int64_t NullOutput::latencyFrames() {
    if (!paced_) {
        return 0;
    }
    advance();
    return written_ - static_cast<std::int64_t>(played_);
}

bool NullOutput::sleepUntilBelow(std::int64_t frames) {
    for (;;) {
        if (interrupted_) {
            return false;
        }
        advance();
        const double excess = static_cast<double>(written_) - played_ - static_cast<double>(frames);
        if (excess <= 0) {
            return true;
        }
        const auto wanted = std::chrono::duration<double>(excess / rate_);
        std::this_thread::sleep_for(
            std::min<Clock::duration>(kMaxSleep, std::chrono::ceil<Clock::duration>(wanted)));
    }
}

bool NullOutput::write(const float* samples, std::size_t frames) {
    if (interrupted_) {
        return false;
    }
    if (capture_) {
        capture_->insert(capture_->end(), samples, samples + 2 * frames);
    }
    if (!paced_) {
        written_ += static_cast<std::int64_t>(frames);
        played_ = static_cast<double>(written_);
        return true;
    }
    advance();
    written_ += static_cast<std::int64_t>(frames);
    return sleepUntilBelow(static_cast<std::int64_t>(kBufferSeconds * rate_));
}

bool NullOutput::drain() {
    return !paced_ || sleepUntilBelow(0);
}

void NullOutput::flush() {
    interrupted_ = false;
    written_ = 0;
    played_ = 0;
    last_ = Clock::now();
}

}  // namespace media
