/*
 * Exports app::run() and the background check under unmangled names, each going ahead only when
 * the caller's version number matches this module's.
 */
#include "app/WindowsEntry.h"

#include "app/Services.h"
#include "app/Startup.h"
#include "platform/QtDialogs.h"
#include "settings/Background.h"

#define XF_WINDOWS_ENTRY extern "C" __attribute__((visibility("default")))

XF_WINDOWS_ENTRY int xingfan_windows_run(int version, int argc, char** argv,
                                         const app::Services& services,
                                         app::SessionEndSignals& sessionEnd) {
    if (version != app::kWindowsModuleVersion) {
        return -1;
    }
    // `services` is const, so the fallback dialogs go into a copy; a maker the caller did set
    // stays in use.
    app::Services withDialogs = services;
    if (!withDialogs.makeDialogs) {
        withDialogs.makeDialogs = [] { return std::make_unique<platform::QtDialogs>(); };
    }
    return app::run(argc, argv, withDialogs, sessionEnd);
}

XF_WINDOWS_ENTRY bool xingfan_windows_background_loads(int version, const QString& file) {
    return version == app::kWindowsModuleVersion && settings::Background::loads(file);
}
