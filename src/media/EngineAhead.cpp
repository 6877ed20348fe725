#include "media/EngineDevice.h"

// The command line's file played ahead of the main window, and its handing over to the window.

namespace media {

bool EngineDevice::playAhead(const std::string& path, std::chrono::milliseconds shortest) {
    if (open(path) != kOk) {
        close();
        failureDetail_.clear();
        return false;
    }
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    if (lengthUnits_ * 1000 < shortest.count() * kUnitsPerSecond) {
        close();
        failureDetail_.clear();
        return false;
    }
    aheadPath_ = path;
    if (play() != kOk) {
        close();
        failureDetail_.clear();
        return false;
    }
    return true;
}

bool EngineDevice::playingAhead() {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    return !aheadPath_.empty() && session_ != nullptr;
}

void EngineDevice::startUpDone() {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    if (!aheadPath_.empty()) {
        close();
    }
}

void EngineDevice::endAhead() {
    aheadPath_.clear();
    // What the output holds was mixed for the channels heard so far.
    if (applyChosenChannels() && session_ && !outputFailed_ && !session_->currentEnded()) {
        restartFromHeardPosition();
    }
}

bool EngineDevice::applyChosenChannels() {
    return heard_.exchange(chosen_) != chosen_;
}

void EngineDevice::setEndListener(std::function<void()> listener) {
    endListener_ = std::move(listener);
    const std::lock_guard<std::mutex> hold(listenerLock_);
    lateListener_ = endListener_;
}

}  // namespace media
