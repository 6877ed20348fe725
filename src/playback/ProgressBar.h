#pragma once

#include <cstdint>
#include <functional>

namespace playback {

// The progress bar as the player keeps it, with the rules of a track bar that the playback
// routines rely on:
// 1. min <= position <= max always; setting the position stores it clamped.
// 2. A maximum below the minimum, or a minimum above the maximum, is ignored; otherwise the
//    position is clamped into the new range.
// 3. Whenever a setter gives the position a new value, onChange runs at once, nested in the
//    setter (a failure in it reaches the caller of the setter).
// The window shows it; a step of the user on the thumb comes back through userMoveTo().
class ProgressBar {
  public:
    int min() const { return min_; }
    int max() const { return max_; }
    int position() const { return position_; }
    void setMin(int value);
    void setMax(int value);
    void setPosition(int value);

    // The distance between tick marks.
    int frequency() const { return frequency_; }
    void setFrequency(int value) { frequency_ = value; }

    // Only an enabled bar takes the user's steps.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    // One step of the user that puts the thumb at `value`; false when the bar is disabled and
    // the thumb does not move. Runs no onChange: the user's step has its own handling.
    bool userMoveTo(int value);

    std::function<void()> onChange;

  private:
    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
    int frequency_ = 100000;
    bool enabled_ = false;
};

// Media positions are 64-bit, bar values 32-bit: a value beyond the bar's range stands at its
// edge.
int toBarValue(std::int64_t units);

}  // namespace playback
