#pragma once

#include <QString>

namespace desktop {

// Why a command or a property write from the desktop was not taken: the D-Bus error it answers.
// An empty name: it was taken.
struct Refusal {
    QString name;
    QString text;

    bool refused() const { return !name.isEmpty(); }
};

// The player has a window or box open over its main window, where the user has to answer
// first.
inline constexpr const char* kBusyError = "org.mpris.MediaPlayer2.xingfan_player.Busy";
// The command means nothing in the player's state now (no file loaded, no other file to go to,
// the control is disabled).
inline constexpr const char* kUnavailableError =
    "org.mpris.MediaPlayer2.xingfan_player.Unavailable";

}  // namespace desktop
