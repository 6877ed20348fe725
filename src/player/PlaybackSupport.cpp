#include "player/PlaybackSupport.h"

#include <QAction>
#include <QMenu>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "player/TForm1.h"

namespace playback {

QString displayText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder gb("GB18030");
    return gb.isValid() ? QString(gb.decode(bytes)) : QString::fromLatin1(bytes);
}

QString shortNameText(const std::string& fileName) {
    return displayText(shortName(QByteArray::fromStdString(fileName)));
}

QAction* trackItem(const QMenu& trackMenu, int index) {
    const QList<QAction*> items = trackMenu.actions();
    if (index < 0 || index >= items.size()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    return items.at(index);
}

const QByteArray& trackFile(const QList<QByteArray>& files, int index) {
    if (index < 0 || index >= files.size()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    return files.at(index);
}

int toBarValue(std::int64_t units) {
    return static_cast<int>(std::clamp<std::int64_t>(units, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace playback
