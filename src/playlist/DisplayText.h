#pragma once

#include <QByteArrayView>
#include <QString>

namespace playlist {

// Entries and file names are bytes; they are shown as UTF-8, or as GB18030 (a superset of GB2312)
// where the bytes are not valid UTF-8.
QString displayText(QByteArrayView bytes);

}  // namespace playlist
