/*
 * Turns raw tag bytes into bounded values and keeps embedded pictures as files that can be passed
 * on by URL. A picture goes through a type check and a size limit, gets its name from a hash of
 * its content, is written when no matching file is there, and only then are older files removed.
 * The folder on disk is the only state kept between calls, and a failure to store gives an empty
 * string.
 */
#include "desktop/TrackInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace desktop {

namespace {

// The picture's kind by its first bytes: what a tag says of it is not trusted.
QString pictureSuffix(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        return QStringLiteral("jpg");
    }
    if (bytes.startsWith("\x89PNG\r\n\x1A\n")) {
        return QStringLiteral("png");
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return QStringLiteral("gif");
    }
    if (bytes.startsWith("BM")) {
        return QStringLiteral("bmp");
    }
    return {};
}

// Keeps `newest` and the most recent others, kArtFilesKept files in all.
void removeOldest(const QDir& folder, const QString& newest) {
    const QFileInfoList files =
        folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    // Starts at 1 to count `newest`, which the loop skips wherever it sorts, so that equal file
    // times cannot get it removed; with a limit of 32, the 31 most recent others stay.
    int kept = 1;
    for (const QFileInfo& file : files) {
        if (file.fileName() == newest) {
            continue;
        }
        if (kept < kArtFilesKept) {
            ++kept;
        } else {
            QFile::remove(file.absoluteFilePath());
        }
    }
}

}  // namespace

QString tagText(const QByteArray& utf8) {
    const QString decoded = QString::fromUtf8(utf8);
    QString text;
    text.reserve(std::min<qsizetype>(decoded.size(), kMaxTagCharacters));
    for (const QChar c : decoded) {
        if (text.size() >= kMaxTagCharacters) {
            break;
        }
        if (c.category() == QChar::Other_Control) {
            continue;
        }
        text.append(c);
    }
    // A pair cut in half at the limit would be no character.
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        text.chop(1);
    }
    return text.trimmed();
}

int trackNumberOf(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && digits < 5 && trimmed[digits] >= '0' &&
           trimmed[digits] <= '9') {
        ++digits;
    }
    // The scan stops at five digits, so a longer number is refused rather than cut: "12345" gives
    // 0, while "03/12" stops at the slash and gives 3.
    const int number = digits > 0 && digits < 5 ? trimmed.left(digits).toInt() : 0;
    return number >= 1 && number <= 9999 ? number : 0;
}

QString coverArtFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/xingfan-player/art");
}

QString storeCoverArt(const QByteArray& picture) {
    const QString suffix = pictureSuffix(picture);
    if (suffix.isEmpty() || picture.size() > kMaxArtBytes) {
        return {};
    }
    QDir folder(coverArtFolder());
    if (!folder.mkpath(QStringLiteral("."))) {
        return {};
    }
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex()) +
        u'.' + suffix;
    const QString path = folder.filePath(name);
    // A missing file has size 0 and a recognised picture is never empty, so this covers a first
    // write as well as a file of the wrong length.
    if (QFileInfo(path).size() != picture.size()) {
        // QSaveFile replaces the target only on commit(), so a failed write leaves no partial
        // picture under the final name.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size() ||
            !file.commit()) {
            return {};
        }
        removeOldest(folder, name);
    }
    return QUrl::fromLocalFile(path).toString();
}

}  // namespace desktop
