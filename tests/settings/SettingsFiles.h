#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <memory>
#include <optional>

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/SettingsKeys.h"

// The player's files in the test's own XDG folders: the settings store, the default playlist
// and the background picture.
namespace settingsrig {

inline QString dataFile(const QString& name) {
    return platform::Paths::dataDir() + u'/' + name;
}
inline QString settingsFile() {
    return platform::Registry(platform::Registry::LocalMachine).fileName();
}

inline void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The bytes of a file; nullopt when it is missing or not a regular file.
inline std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

inline void removePath(const QString& path) {
    if (QFileInfo(path).isDir()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
}

// No settings, no playlist, no background: the first run.
inline void resetFiles() {
    removePath(platform::Paths::dataDir());
    removePath(QFileInfo(settingsFile()).absolutePath());
    QDir().mkpath(platform::Paths::dataDir());
}

// Makes the settings store impossible to write: its folder is a regular file.
inline void blockSettingsStore() {
    const QString folder = QFileInfo(settingsFile()).absolutePath();
    removePath(folder);
    writeFile(folder, "in the way");
}

inline QString storedKey(const QString& name) {
    return platform::Registry::storedKeyPath(settings::kSettingsKey) + u'/' +
           platform::Registry::storedValueName(name);
}

// Puts the two values into the store as they are given (any type); nullopt leaves one out.
inline void plantSettings(const std::optional<QVariant>& background,
                          const std::optional<QVariant>& loopAll) {
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    QSettings store(settingsFile(), QSettings::IniFormat);
    store.clear();
    if (background) {
        store.setValue(storedKey(settings::kBackgroundShown), *background);
    }
    if (loopAll) {
        store.setValue(storedKey(settings::kLoopAll), *loopAll);
    }
    store.sync();
}

// A value of the settings key as the store holds it; nullopt when missing or not a string.
inline std::optional<QString> storedSetting(const QString& name) {
    platform::Registry registry(platform::Registry::LocalMachine);
    if (!registry.OpenKey(settings::kSettingsKey, false) || !registry.ValueExists(name)) {
        return std::nullopt;
    }
    try {
        return registry.ReadString(name);
    } catch (const platform::RegistryError&) {
        return std::nullopt;
    }
}

inline QImage solid(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
inline QByteArray bitmapBytes(const QImage& image) {
    return encoded(image, "BMP");
}
inline QByteArray pngBytes(const QImage& image) {
    return encoded(image, "PNG");
}

}  // namespace settingsrig
