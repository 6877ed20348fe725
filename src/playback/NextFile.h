#pragma once

#include "playback/PlayMode.h"

namespace playback {

// Which way the user or the end of a file moves through what is loaded.
enum class Direction { Forward, Back };

// Where playback goes from the current file: to another file of the list, around to the other
// end of it, nowhere (everything is closed), or nothing happens at all.
struct NextStep {
    enum class Kind { GoTo, WrapTo, CloseAll, Nothing };
    Kind kind = Kind::Nothing;
    int index = 0;  // the file gone to, for GoTo and WrapTo

    friend bool operator==(const NextStep&, const NextStep&) = default;
};

// The one decision of where to go next. `index` is the current file of `count` files (the track
// list in play mode Multi, the playlist in play mode List); a single file counts as a list of
// one. Forward from the last file, and back from the first, wrap only with loop-all on and
// close all without it. A single file has nothing before it, and with nothing loaded nothing
// follows. Repeat-one is not decided here: the end of a file tests it before it asks.
NextStep nextStep(PlayMode mode, int index, int count, bool loopAll, Direction direction);

}  // namespace playback
