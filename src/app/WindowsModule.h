#pragma once

#include <QString>

#include "media/LoadableModule.h"

namespace app {

struct Services;
class SessionEndSignals;

// The program's windows, loaded from their module (see WindowsEntry.h) the first time they are
// asked for; XINGFAN_WINDOWS_MODULE names another file.
class WindowsModule {
  public:
    WindowsModule();

    // Whether the background picture in `file` loads as the main window reads it; false when
    // the module does not load.
    bool backgroundLoads(const QString& file);
    // Runs the program: the application object, the windows and the event loop. When the
    // module does not load, the reason is on stderr (once) and the result is 1.
    int run(int argc, char** argv, const Services& services, SessionEndSignals& sessionEnd);

  private:
    media::LoadableModule module_;
};

}  // namespace app
