#include <gtest/gtest.h>

#include "playback/NextFile.h"

// Where playback goes next, for every play mode, place in the list, loop-all and direction.

namespace {

using playback::Direction;
using playback::nextStep;
using playback::NextStep;
using playback::PlayMode;
using Kind = NextStep::Kind;

struct Case {
    const char* name;
    PlayMode mode;
    int index;
    int count;
    bool loopAll;
    Direction direction;
    NextStep expected;
};

const Case kCases[] = {
    // Nothing loaded: nothing follows, either way.
    {"nothing loaded, forward", PlayMode::None, 0, 0, true, Direction::Forward, {Kind::Nothing}},
    {"nothing loaded, back", PlayMode::None, 0, 0, true, Direction::Back, {Kind::Nothing}},
    // A single file: again from its start with loop-all, else the end; nothing before it.
    {"single, forward, loop-all",
     PlayMode::Single,
     0,
     1,
     true,
     Direction::Forward,
     {Kind::WrapTo, 0}},
    {"single, forward", PlayMode::Single, 0, 1, false, Direction::Forward, {Kind::CloseAll}},
    {"single, back, loop-all", PlayMode::Single, 0, 1, true, Direction::Back, {Kind::Nothing}},
    {"single, back", PlayMode::Single, 0, 1, false, Direction::Back, {Kind::Nothing}},
    // Several files (the track list) and the playlist decide alike.
    {"track list, first of three, forward",
     PlayMode::Multi,
     0,
     3,
     false,
     Direction::Forward,
     {Kind::GoTo, 1}},
    {"track list, second of three, forward, loop-all",
     PlayMode::Multi,
     1,
     3,
     true,
     Direction::Forward,
     {Kind::GoTo, 2}},
    {"track list, last, forward, loop-all",
     PlayMode::Multi,
     2,
     3,
     true,
     Direction::Forward,
     {Kind::WrapTo, 0}},
    {"track list, last, forward",
     PlayMode::Multi,
     2,
     3,
     false,
     Direction::Forward,
     {Kind::CloseAll}},
    {"track list, second, back", PlayMode::Multi, 1, 3, false, Direction::Back, {Kind::GoTo, 0}},
    {"track list, first, back, loop-all",
     PlayMode::Multi,
     0,
     3,
     true,
     Direction::Back,
     {Kind::WrapTo, 2}},
    {"track list, first, back", PlayMode::Multi, 0, 3, false, Direction::Back, {Kind::CloseAll}},
    {"playlist, first of two, forward",
     PlayMode::List,
     0,
     2,
     false,
     Direction::Forward,
     {Kind::GoTo, 1}},
    {"playlist, last, forward, loop-all",
     PlayMode::List,
     1,
     2,
     true,
     Direction::Forward,
     {Kind::WrapTo, 0}},
    {"playlist, last, forward", PlayMode::List, 1, 2, false, Direction::Forward, {Kind::CloseAll}},
    {"playlist, last, back", PlayMode::List, 1, 2, false, Direction::Back, {Kind::GoTo, 0}},
    {"playlist, first, back, loop-all",
     PlayMode::List,
     0,
     2,
     true,
     Direction::Back,
     {Kind::WrapTo, 1}},
    {"playlist, first, back", PlayMode::List, 0, 2, false, Direction::Back, {Kind::CloseAll}},
    // One entry is its own first and last.
    {"playlist of one, forward, loop-all",
     PlayMode::List,
     0,
     1,
     true,
     Direction::Forward,
     {Kind::WrapTo, 0}},
    {"playlist of one, back, loop-all",
     PlayMode::List,
     0,
     1,
     true,
     Direction::Back,
     {Kind::WrapTo, 0}},
    // The user emptied or shortened the playlist during playback: the current place counts as
    // the last, and a wrap back names no entry (the selection change then fails).
    {"emptied playlist, forward, loop-all",
     PlayMode::List,
     0,
     0,
     true,
     Direction::Forward,
     {Kind::WrapTo, 0}},
    {"emptied playlist, forward",
     PlayMode::List,
     0,
     0,
     false,
     Direction::Forward,
     {Kind::CloseAll}},
    {"emptied playlist, back, loop-all",
     PlayMode::List,
     0,
     0,
     true,
     Direction::Back,
     {Kind::WrapTo, -1}},
    {"current place beyond a shortened list",
     PlayMode::List,
     4,
     2,
     false,
     Direction::Forward,
     {Kind::CloseAll}},
};

TEST(NextFileTest, DecidesWhereToGo) {
    for (const Case& c : kCases) {
        const NextStep step = nextStep(c.mode, c.index, c.count, c.loopAll, c.direction);
        EXPECT_EQ(step.kind, c.expected.kind) << c.name;
        if (c.expected.kind == Kind::GoTo || c.expected.kind == Kind::WrapTo) {
            EXPECT_EQ(step.index, c.expected.index) << c.name;
        }
    }
}

}  // namespace
