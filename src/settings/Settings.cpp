/*
 * Keeps two on/off flags as registry strings. The constructor opens the key on registry_, which
 * both reads and write() go through, while storedWhole() opens a handle of its own so that asking
 * never creates the key.
 */
#include "settings/Settings.h"

#include "settings/SettingsKeys.h"

namespace settings {

Settings::Settings() : registry_(platform::Registry::LocalMachine) {
    registry_.OpenKey(kSettingsKey, true);
}

bool Settings::storedWhole() {
    platform::Registry registry(platform::Registry::LocalMachine);
    if (!registry.OpenKey(kSettingsKey, false)) {
        return false;
    }
    try {
        // readWithDefault() writes an empty value.
        return !registry.ReadString(kBackgroundShown).isEmpty() &&
               !registry.ReadString(kLoopAll).isEmpty();
    } catch (const platform::RegistryError&) {
        return false;
    }
}

bool Settings::readBackgroundShown() {
    return readWithDefault(kBackgroundShown);
}

bool Settings::readLoopAll() {
    return readWithDefault(kLoopAll);
}

void Settings::write(bool backgroundShown, bool loopAll) {
    registry_.WriteString(kBackgroundShown, onOff(backgroundShown));
    registry_.WriteString(kLoopAll, onOff(loopAll));
}

bool Settings::readWithDefault(const QString& name) {
    QString text = registry_.ReadString(name);
    if (text.isEmpty()) {
        // The default is stored as soon as it is used, so a later storedWhole() finds this value
        // present.
        registry_.WriteString(name, kOn);
        text = kOn;
    }
    return isOn(text);
}

}  // namespace settings
