/*
 * Joins one folder name to the user's standard data and settings locations; of the three methods
 * only dataDir creates anything on disk.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
const QString kFolder = QStringLiteral("xingfan-player");
}

QString Paths::dataDir() {
    const QString dir = dataDirUntouched();
    // mkpath also creates missing parents.
    QDir().mkpath(dir);
    return dir;
}

QString Paths::dataDirUntouched() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + kFolder;
}

QString Paths::configDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kFolder;
}

}  // namespace platform
