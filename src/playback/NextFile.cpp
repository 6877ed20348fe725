/*
 * Works out the next step from its arguments alone and keeps no state, so equal arguments give
 * equal answers.
 */
#include "playback/NextFile.h"

namespace playback {

NextStep nextStep(PlayMode mode, int index, int count, bool loopAll, Direction direction) {
    using Kind = NextStep::Kind;
    switch (mode) {
        case PlayMode::None:
            return {Kind::Nothing};
        case PlayMode::Single:
            if (direction == Direction::Back) {
                return {Kind::Nothing};
            }
            // WrapTo 0 means the same single file again.
            return loopAll ? NextStep{Kind::WrapTo, 0} : NextStep{Kind::CloseAll};
        case PlayMode::Multi:
        case PlayMode::List:
            break;
    }
    if (direction == Direction::Forward) {
        // Also "last" when the current place lies beyond a list that has shrunk meanwhile.
        if (index > count - 2) {
            // Of 3 files, index 1 is not above 3 - 2 and goes on to 2; index 2 is, and wraps to 0
            // or closes all.
            return loopAll ? NextStep{Kind::WrapTo, 0} : NextStep{Kind::CloseAll};
        }
        return {Kind::GoTo, index + 1};
    }
    if (index != 0) {
        return {Kind::GoTo, index - 1};
    }
    return loopAll ? NextStep{Kind::WrapTo, count - 1} : NextStep{Kind::CloseAll};
}

}  // namespace playback
