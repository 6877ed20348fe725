#pragma once

namespace playback {

// What is loaded for playback; the status bar's fifth panel names it.
enum class PlayMode {
    None = 0,    // nothing: the state after close all
    Single = 1,  // one file, from a dialog or the command line
    Multi = 2,   // several files chosen at once, listed in the track menu
    List = 3,    // the playlist
};

}  // namespace playback
