#pragma once

#include <QString>

namespace settings {

// The file that keeps the main window's background picture, in the player's data folder.
inline QString backgroundFileIn(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/qyl.bmp");
}

}  // namespace settings
