#pragma once

#include <QString>

#include "platform/Paths.h"

namespace settings {

// The file that keeps the main window's background picture, in the player's data folder.
inline QString backgroundFileIn(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/qyl.bmp");
}

// The same file, found without making the data folder: for a start that must touch nothing
// until it knows it is the one that runs.
inline QString backgroundFileUntouched() {
    return backgroundFileIn(platform::Paths::dataDirUntouched());
}

}  // namespace settings
