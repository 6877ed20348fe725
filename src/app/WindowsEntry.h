#pragma once

class QString;

namespace app {

struct Services;
class SessionEndSignals;

// The windows are a module of their own, with the toolkit's widget, picture and session-bus
// libraries, so that the program can begin to play before they are mapped. These are the
// module's ways in; the program and the module are built together, and a module built for
// another version gives no answer.
inline constexpr int kWindowsModuleVersion = 1;

// Runs the program (see run()); the dialogs are the desktop's when `services` names none.
// Gives -1 when the module was built for another version.
inline constexpr const char* kWindowsRunEntry = "xingfan_windows_run";
using WindowsRunEntry = int (*)(int version, int argc, char** argv, const Services& services,
                                SessionEndSignals& sessionEnd);

// Whether the background picture in `file` loads, read as the main window reads it; false from
// a module built for another version.
inline constexpr const char* kBackgroundLoadsEntry = "xingfan_windows_background_loads";
using BackgroundLoadsEntry = bool (*)(int version, const QString& file);

}  // namespace app
