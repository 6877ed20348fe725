#include "settings/Settings.h"

#include "settings/SettingsKeys.h"

namespace settings {

Settings::Settings() : registry_(platform::Registry::LocalMachine) {
    registry_.OpenKey(kSettingsKey, true);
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
        registry_.WriteString(name, kOn);
        text = kOn;
    }
    return isOn(text);
}

}  // namespace settings
