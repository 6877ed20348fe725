#pragma once

#include <QByteArray>
#include <QList>
#include <cstdio>
#include <optional>

namespace app {

// The file named on the command line: every argument after the program's name, each preceded
// by one blank, kept as the bytes the system passed. Empty arguments contribute nothing, so a
// non-empty result always begins with a blank.
QByteArray joinParamLine(const QList<QByteArray>& arguments);
QByteArray joinParamLine(int argc, const char* const* argv);

// Whether the joined command line names a media file for the main window to play: anything but
// nothing and a playlist (a name ending in ".qyl", any case).
bool namesMediaFile(const QByteArray& paramLine);

// "--help" or "-h", "--version" or "-v" given as the only argument: writes the usage text or the
// version to `out` and gives the exit code 0, before any instance is looked for. Any other
// command line gives nothing and starts the player, so these words inside a longer file name
// stay part of the name.
std::optional<int> handleInformationOption(const QList<QByteArray>& arguments, std::FILE* out);
std::optional<int> handleInformationOption(int argc, const char* const* argv, std::FILE* out);

// The texts that these options write.
QByteArray usageText();
QByteArray versionText();

}  // namespace app
