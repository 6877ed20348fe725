/*
 * Cuts names as raw bytes first, then converts them for display.
 */
#include "playback/ShortName.h"

#include "playlist/DisplayText.h"

namespace playback {

QByteArray shortName(const QByteArray& fileName) {
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole name.
    return fileName.mid(fileName.lastIndexOf('/') + 1);
}

QString shortNameText(const std::string& fileName) {
    return playlist::displayText(shortName(QByteArray::fromStdString(fileName)));
}

}  // namespace playback
