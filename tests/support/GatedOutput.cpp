/*
 * One mutex in the shared Gate guards all the state, and one condition variable carries news both
 * ways: a write announces new samples to a waiting test, and a changed allowance or an interrupt
 * wakes a blocked write. An interrupt stays in force until flush() clears it; until then write()
 * and drain() return false.
 */
#include "support/GatedOutput.h"

#include <algorithm>

namespace mediatest {

void GatedOutput::Gate::allow(std::int64_t frames) {
    const std::lock_guard<std::mutex> hold(lock_);
    allowance_ = frames;
    changed_.notify_all();
}

void GatedOutput::Gate::setUnheard(std::int64_t frames) {
    const std::lock_guard<std::mutex> hold(lock_);
    unheard_ = frames;
}

bool GatedOutput::Gate::waitForTaken(std::int64_t frames, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(
        hold, limit, [&] { return static_cast<std::int64_t>(samples_.size() / 2) >= frames; });
}

std::int64_t GatedOutput::Gate::taken() {
    const std::lock_guard<std::mutex> hold(lock_);
    return static_cast<std::int64_t>(samples_.size() / 2);
}

std::vector<float> GatedOutput::Gate::samples() {
    const std::lock_guard<std::mutex> hold(lock_);
    return samples_;
}

std::vector<int> GatedOutput::Gate::openedRates() {
    const std::lock_guard<std::mutex> hold(lock_);
    return openedRates_;
}

int GatedOutput::Gate::flushes() {
    const std::lock_guard<std::mutex> hold(lock_);
    return flushes_;
}

bool GatedOutput::open(int rate) {
    const std::lock_guard<std::mutex> hold(gate_->lock_);
    gate_->openedRates_.push_back(rate);
    gate_->sinceFlush_ = 0;
    return true;
}

std::int64_t GatedOutput::latencyFrames() {
    const std::lock_guard<std::mutex> hold(gate_->lock_);
    // Capped by what was written since the flush: with 1000 unheard and 441 taken, the latency is
    // 441.
    return std::min(gate_->unheard_, gate_->sinceFlush_);
}

// The allowance is compared before a block is taken, and the block is then taken whole, so it can
// be overshot: with an allowance of 500 and blocks of 441, two writes pass and the third waits at
// 882.
bool GatedOutput::write(const float* samples, std::size_t frames) {
    Gate& gate = *gate_;
    std::unique_lock<std::mutex> hold(gate.lock_);
    gate.changed_.wait(hold, [&] {
        return gate.interrupted_ ||
               static_cast<std::int64_t>(gate.samples_.size() / 2) < gate.allowance_;
    });
    if (gate.interrupted_) {
        return false;
    }
    gate.samples_.insert(gate.samples_.end(), samples, samples + 2 * frames);
    gate.sinceFlush_ += static_cast<std::int64_t>(frames);
    gate.changed_.notify_all();
    return true;
}

bool GatedOutput::drain() {
    const std::lock_guard<std::mutex> hold(gate_->lock_);
    return !gate_->interrupted_;
}

void GatedOutput::flush() {
    const std::lock_guard<std::mutex> hold(gate_->lock_);
    gate_->interrupted_ = false;
    // samples_ is kept, so the allowance and taken() go on counting across flushes.
    gate_->sinceFlush_ = 0;
    ++gate_->flushes_;
}

void GatedOutput::interrupt() {
    const std::lock_guard<std::mutex> hold(gate_->lock_);
    gate_->interrupted_ = true;
    gate_->changed_.notify_all();
}

}  // namespace mediatest
