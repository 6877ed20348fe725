#pragma once

#include <QString>

namespace platform {

// Where the player keeps its files.
class Paths {
  public:
    // $XDG_DATA_HOME/xingfan-player (default ~/.local/share/...), created when missing: the
    // default playlist and the background picture.
    static QString dataDir();
    // The same folder, left as it is: for a look before the program may write anything.
    static QString dataDirUntouched();
    // $XDG_CONFIG_HOME/xingfan-player (default ~/.config/...): the settings.
    static QString configDir();
};

}  // namespace platform
