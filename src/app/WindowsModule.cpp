/*
 * Looks up the module's two functions by name and calls them with this build's version number,
 * turning a failed lookup or a version mismatch into false or exit code 1.
 */
#include "app/WindowsModule.h"

#include <cstdio>

#include "app/WindowsEntry.h"

namespace app {

WindowsModule::WindowsModule()
    : module_(
          "the windows", kWindowsRunEntry,
          media::LoadableModule::defaultLocations("xingfan-windows.so", "XINGFAN_WINDOWS_MODULE")) {
}

bool WindowsModule::backgroundLoads(const QString& file) {
    const auto loads =
        reinterpret_cast<BackgroundLoadsEntry>(module_.symbol(kBackgroundLoadsEntry));
    return loads != nullptr && loads(kWindowsModuleVersion, file);
}

int WindowsModule::run(int argc, char** argv, const Services& services,
                       SessionEndSignals& sessionEnd) {
    const auto run = reinterpret_cast<WindowsRunEntry>(module_.entry());
    if (run == nullptr) {
        return 1;
    }
    const int code = run(kWindowsModuleVersion, argc, argv, services, sessionEnd);
    // app::run() returns 0 on every path, so a negative code can only be the entry's -1 for a
    // version mismatch.
    if (code < 0) {
        std::fprintf(stderr,
                     "xingfan-player: the windows' module was built for another version "
                     "of the player\n");
        return 1;
    }
    return code;
}

}  // namespace app
