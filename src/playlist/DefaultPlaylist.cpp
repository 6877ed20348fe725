#include "playlist/DefaultPlaylist.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace playlist {

QByteArray defaultPlaylistPath() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/xingfan-player";
    QDir().mkpath(folder);
    return QFile::encodeName(folder + "/qyl.qyl");
}

}  // namespace playlist
