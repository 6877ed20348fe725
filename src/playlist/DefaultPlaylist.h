#pragma once

#include <QByteArray>

namespace playlist {

// The default playlist, read at start-up and written at exit: qyl.qyl in the player's data
// folder ($XDG_DATA_HOME/xingfan-player), which is created when missing.
QByteArray defaultPlaylistPath();

}  // namespace playlist
