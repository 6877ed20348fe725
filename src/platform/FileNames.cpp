/*
 * Handles names as raw bytes and decodes them only for display, so the bytes that name a file are
 * not altered.
 */
#include "platform/FileNames.h"

#include <QStringDecoder>

namespace platform {

QString displayText(QByteArrayView bytes) {
    // Stateless makes a character cut off at the end count as an error, so such bytes also go to
    // the second decoder.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder gb("GB18030");
    return gb.isValid() ? QString(gb.decode(bytes)) : QString::fromLatin1(bytes);
}

QByteArray shortName(QByteArrayView fileName) {
    // Without a slash lastIndexOf gives -1, so the cut starts at 0.
    return fileName.sliced(fileName.lastIndexOf('/') + 1).toByteArray();
}

QString shortNameText(QByteArrayView fileName) {
    return displayText(shortName(fileName));
}

bool isPlaylistName(QByteArrayView name) {
    if (name.size() < 4) {
        return false;
    }
    const QByteArrayView tail = name.last(4);
    // Setting bit 5 turns an ASCII capital into its small letter and leaves the small one.
    return tail[0] == '.' && (tail[1] | 0x20) == 'q' && (tail[2] | 0x20) == 'y' &&
           (tail[3] | 0x20) == 'l';
}

}  // namespace platform
