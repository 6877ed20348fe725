#pragma once

#include <QString>

// The player's settings: one key under HKEY_LOCAL_MACHINE, string values "1" (on) and "0" (off);
// any other text means off.
namespace settings {

inline const QString kSettingsKey = QStringLiteral("SOFTWARE\\星帆公司\\DU3dizaz");

// The main window's two settings; read at start-up, written at exit.
inline const QString kBackgroundShown = QStringLiteral("是否选择背景图");
inline const QString kLoopAll = QStringLiteral("循环所有的文件");

// The association window's two settings.
inline const QString kAssociateMp3 = QStringLiteral("与MP3关联");
inline const QString kAssociateQyl = QStringLiteral("与qyl关联");

inline const QString kOn = QStringLiteral("1");
inline const QString kOff = QStringLiteral("0");

inline bool isOn(const QString& text) {
    return text == kOn;
}
inline const QString& onOff(bool on) {
    return on ? kOn : kOff;
}

}  // namespace settings
