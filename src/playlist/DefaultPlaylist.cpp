#include "playlist/DefaultPlaylist.h"

#include <QFile>

#include "platform/Paths.h"

namespace playlist {

QByteArray defaultPlaylistPath() {
    return QFile::encodeName(platform::Paths::dataDir() + "/qyl.qyl");
}

}  // namespace playlist
