#pragma once

#include <QString>

namespace platform {

// Where the player keeps its files.
class Paths {
  public:
    // $XDG_DATA_HOME/xingfan-player (default ~/.local/share/...), created when missing: the
    // default playlist and the background picture.
    static QString dataDir();
    // $XDG_CONFIG_HOME/xingfan-player (default ~/.config/...): the settings.
    static QString configDir();
};

}  // namespace platform
