/*
 * Models playback as one position counted up to a scripted length, plus a second position for the
 * file named to follow. advance() moves one of the two, startFollowing() sets the second going
 * when the open file ends, and open() of the sounding file makes the second the first again.
 * play(), stop() and seek() record themselves before they test for the scripted failure, so failed
 * ones show in the calls too. A following file must be named after open(), because the close()
 * inside an ordinary open() forgets it.
 */
#include "media/SimulatedDevice.h"

#include <algorithm>

namespace media {

void SimulatedDevice::addFile(const std::string& path, std::int64_t length) {
    lengths_[path] = length;
}

void SimulatedDevice::setOpenError(const std::string& path, int code) {
    openErrors_[path] = code;
}

void SimulatedDevice::advance(std::int64_t units) {
    if (followingSounds_) {
        // Nobody has kept it: it plays out and is gone.
        followingPosition_ = std::min(followingLength_, followingPosition_ + units);
        followingSounds_ = followingPosition_ < followingLength_;
        return;
    }
    if (!open_ || !playing_) {
        return;
    }
    const std::int64_t end = std::max<std::int64_t>(0, length_ - stopShort_);
    const std::int64_t left = end - position_;
    position_ = std::min(end, position_ + units);
    if (position_ == end) {
        playing_ = false;
        // A file made to stop short halts at `end` without starting the following file or telling
        // the listener: only the full length counts as the end.
        if (end == length_) {
            // With length 100, position 90 and 25 units, 10 finish the open file and the following
            // one starts 15 in. This comes before the listener, so that a listener calling open()
            // finds the file sounding and keeps it.
            startFollowing(units - left);
            if (endListener_) {
                endListener_();
            }
        }
    }
}

void SimulatedDevice::startFollowing(std::int64_t units) {
    if (following_.empty() || openErrors_.count(following_) != 0) {
        return;
    }
    const auto file = lengths_.find(following_);
    if (file == lengths_.end()) {
        return;
    }
    followingLength_ = file->second;
    followingPosition_ = std::clamp<std::int64_t>(units, 0, followingLength_);
    // A following file no longer than the units left over has already played out, so it does not
    // sound.
    followingSounds_ = followingPosition_ < followingLength_;
}

void SimulatedDevice::setFollowing(const std::string& path) {
    calls_.push_back(path.empty() ? "follow" : "follow " + path);
    // Naming the same file again leaves it sounding; a different name, or none, silences it.
    if (path != following_) {
        following_ = path;
        followingSounds_ = false;
    }
}

void SimulatedDevice::clearRecords() {
    calls_.clear();
    commands_.clear();
    waveVolumes_.clear();
    auxVolumes_.clear();
}

int SimulatedDevice::open(const std::string& path) {
    // The handover records no close, and drops the name so that the file does not follow itself.
    if (followingSounds_ && path == following_) {
        calls_.push_back("open " + path);
        openPath_ = path;
        length_ = followingLength_;
        position_ = followingPosition_;
        playing_ = true;
        following_.clear();
        followingSounds_ = false;
        return kOk;
    }
    close();
    calls_.push_back("open " + path);
    // Looked up before the lengths, so an error can be scripted for a name that was never added.
    if (const auto error = openErrors_.find(path); error != openErrors_.end()) {
        return error->second;
    }
    const auto file = lengths_.find(path);
    if (file == lengths_.end()) {
        return kErrFileNotFound;
    }
    open_ = true;
    openPath_ = path;
    length_ = file->second;
    position_ = 0;
    playing_ = false;
    return kOk;
}

void SimulatedDevice::close() {
    following_.clear();
    followingSounds_ = false;
    if (!open_) {
        return;
    }
    calls_.push_back("close");
    open_ = false;
    playing_ = false;
    openPath_.clear();
    position_ = 0;
    length_ = 0;
}

int SimulatedDevice::play() {
    calls_.push_back("play");
    if (failure_ != kOk) {
        return failure_;
    }
    followingSounds_ = false;
    if (position_ >= length_) {
        position_ = 0;
    }
    playing_ = true;
    return kOk;
}

int SimulatedDevice::stop() {
    calls_.push_back("stop");
    if (failure_ != kOk) {
        return failure_;
    }
    followingSounds_ = false;
    playing_ = false;
    return kOk;
}

int SimulatedDevice::seek(std::int64_t position) {
    calls_.push_back("seek " + std::to_string(position));
    if (failure_ != kOk) {
        return failure_;
    }
    const bool wasPlaying = playing_;
    playing_ = false;
    // A seek to 150 in a file of length 100 lands on 100 and so counts as reaching the end.
    position_ = std::clamp<std::int64_t>(position, 0, length_);
    if (!open_ || position_ < length_) {
        followingSounds_ = false;
        return kOk;
    }
    // At the length: the end, at once; a following file that sounds already plays on.
    if (wasPlaying && !followingSounds_) {
        startFollowing(0);
    }
    // Told even if the device was stopped, and before seek() returns.
    if (endListener_) {
        endListener_();
    }
    return kOk;
}

int SimulatedDevice::position(std::int64_t& out) {
    if (failure_ != kOk) {
        return failure_;
    }
    out = position_;
    return kOk;
}

int SimulatedDevice::length(std::int64_t& out) {
    if (failure_ != kOk) {
        return failure_;
    }
    out = length_;
    return kOk;
}

bool SimulatedDevice::isPlaying(int& error) {
    error = failure_;
    return failure_ == kOk && playing_;
}

void SimulatedDevice::command(const std::string& text) {
    commands_.push_back(text);
}

void SimulatedDevice::setWaveVolume(std::uint32_t word) {
    waveVolumes_.push_back(word);
}

void SimulatedDevice::setAuxVolume(std::uint32_t word) {
    auxVolumes_.push_back(word);
}

}  // namespace media
