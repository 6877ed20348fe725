/*
 * Loads and stores the registration's notes as "key=value" lines. read() starts from an empty
 * record and fills in only what it recognises, so unknown keys and unusable values are dropped
 * without an error. write() uses the same keys and leaves out fields that hold nothing, whose
 * absence then reads back as the default.
 */
#include "association/RegistrationRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "association/XdgRegistration.h"
#include "platform/ReadableFile.h"

namespace association {

namespace {
constexpr qint64 kMaxRecordSize = 64 * 1024;
constexpr char kListed[] = "listed";
constexpr char kMadeMimeApps[] = "made-mimeapps";
constexpr char kMadeGroup[] = "made-group";
constexpr char kMp3Default[] = "mp3-default";

// A group name or desktop ID as the record can hold it: one line of printable text.
bool isPlainValue(const QByteArray& value) {
    // Bytes from 0x80 up pass, so UTF-8 text is allowed; without the cast, a signed char would
    // make them negative and fail the test.
    return !value.isEmpty() && value.size() <= 255 &&
           std::all_of(value.begin(), value.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}
}  // namespace

RegistrationRecord RegistrationRecord::read(const QString& path) {
    RegistrationRecord record;
    const platform::SmallFile file =
        platform::readSmallFile(QFile::encodeName(path), kMaxRecordSize);
    if (file.error != 0) {
        return record;
    }
    for (const QByteArray& line : file.bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == kListed) {
            // Anything but exactly 1 means false, and of repeated lines the last one wins.
            record.listed = value == "1";
        } else if (key == kMadeMimeApps) {
            record.madeMimeApps = value == "1";
        } else if (key == kMadeGroup && isPlainValue(value) && !record.madeGroups.contains(value)) {
            record.madeGroups.append(value);
        } else if (key == kMp3Default && isPlainValue(value)) {
            record.mp3Default = value;
        }
    }
    return record;
}

void RegistrationRecord::write(const QString& path) const {
    if (isEmpty()) {
        QFile::remove(path);
        return;
    }
    QByteArray text;
    if (listed) {
        text += QByteArray(kListed) + "=1\n";
    }
    if (madeMimeApps) {
        text += QByteArray(kMadeMimeApps) + "=1\n";
    }
    for (const QByteArray& group : madeGroups) {
        text += QByteArray(kMadeGroup) + '=' + group + '\n';
    }
    if (!mp3Default.isEmpty()) {
        text += QByteArray(kMp3Default) + '=' + mp3Default + '\n';
    }
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The text goes to a temporary file that commit() renames over the old one, so after a failed
    // step the earlier record is still there.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw XdgError(QString("无法写入文件 %1：%2").arg(path, file.errorString()).toStdString());
    }
}

}  // namespace association
