#pragma once

#include <QByteArray>
#include <QList>

namespace app {

// The file named on the command line: every argument after the program's name, each preceded
// by one blank, kept as the bytes the system passed. Empty arguments contribute nothing, so a
// non-empty result always begins with a blank.
QByteArray joinParamLine(const QList<QByteArray>& arguments);
QByteArray joinParamLine(int argc, const char* const* argv);

}  // namespace app
