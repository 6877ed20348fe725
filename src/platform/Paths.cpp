#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
const QString kFolder = QStringLiteral("xingfan-player");
}

QString Paths::dataDir() {
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + kFolder;
    QDir().mkpath(dir);
    return dir;
}

QString Paths::configDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kFolder;
}

}  // namespace platform
