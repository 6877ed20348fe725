/*
 * Range changes pass the current position through setPosition(), so clamping and the change
 * callback sit in one place, while a user's move writes the position directly and leaves any seek
 * to the caller.
 */
#include "playback/ProgressBar.h"

#include <algorithm>
#include <limits>

namespace playback {

void ProgressBar::setPosition(int value) {
    const int old = position_;
    position_ = std::clamp(value, min_, max_);
    if (position_ != old && onChange) {
        onChange();
    }
}

void ProgressBar::setMin(int value) {
    if (value > max_) {
        return;
    }
    min_ = value;
    setPosition(position_);
}

void ProgressBar::setMax(int value) {
    if (value < min_) {
        return;
    }
    max_ = value;
    // With the position at 10 and a new maximum of 4, this stores 4 and runs onChange.
    setPosition(position_);
}

bool ProgressBar::userMoveTo(int value) {
    if (!enabled_) {
        return false;
    }
    position_ = std::clamp(value, min_, max_);
    return true;
}

int toBarValue(std::int64_t units) {
    return static_cast<int>(std::clamp<std::int64_t>(units, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace playback
