#pragma once

#include <QString>

#include "platform/Registry.h"

namespace settings {

// The main window's two settings under the settings key: whether the background picture is
// shown and whether all files play in a loop. Read once at start-up, written once at exit.
class Settings {
  public:
    // Opens the settings key, creating it when missing.
    Settings();

    // Each value is read on its own, so that what was read before a failure can be applied: a
    // missing or empty value is written as "1" and used so; any text but "1" means off. Raise
    // platform::RegistryError when a value is not a string or the write of a missing one fails.
    bool readBackgroundShown();
    bool readLoopAll();

    // Whether both values are stored, as strings, so that reading them writes nothing and cannot
    // fail. Reads only: a missing key is not made.
    static bool storedWhole();

    // Writes both as "1" or "0", the background first. Raises platform::RegistryError.
    void write(bool backgroundShown, bool loopAll);

  private:
    bool readWithDefault(const QString& name);

    platform::Registry registry_;
};

}  // namespace settings
