#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace association {

// The folders in which the desktop looks for associations and programs, most important first.
struct DesktopFolders {
    QString configHome;      // $XDG_CONFIG_HOME
    QStringList configDirs;  // $XDG_CONFIG_DIRS
    QString dataHome;        // $XDG_DATA_HOME
    QStringList dataDirs;    // $XDG_DATA_DIRS
    QStringList desktops;    // $XDG_CURRENT_DESKTOP, lower case
};

// The program (its desktop ID) that the desktop opens files of `mimeType` with now, as the
// rules of mimeapps.list pick it: the first installed program named under [Default
// Applications] that is associated with the type, else the most preferred associated one
// ([Added Associations], then the programs whose desktop entries list the type, less the
// [Removed Associations]). `ignoredId` never counts. Empty when no program opens the type.
QByteArray currentApplication(const DesktopFolders& folders, const QByteArray& mimeType,
                              const QByteArray& ignoredId);

}  // namespace association
