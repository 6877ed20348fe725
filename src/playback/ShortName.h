#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace playback {

// The short name of a file: the text after the last slash, else the whole name.
QByteArray shortName(const QByteArray& fileName);

// The short name of `fileName` as the status bar and the track menu show it.
QString shortNameText(const std::string& fileName);

}  // namespace playback
