/*
 * Tries strict UTF-8 first and falls back only on a decoding error.
 */
#include "playlist/DisplayText.h"

#include <QStringDecoder>

namespace playlist {

QString displayText(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder gb("GB18030");
    // Latin-1 serves where Qt offers no GB18030 codec.
    return gb.isValid() ? QString(gb.decode(bytes)) : QString::fromLatin1(bytes);
}

}  // namespace playlist
