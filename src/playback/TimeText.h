#pragma once

#include <QString>

namespace playback {

// The status bar's time texts of a media position or length in the media layer's units (1045 a
// second): minutes = units div 62700, seconds = (units div 1045) mod 60.

// "m:s" without leading zeros: the total time.
QString totalTimeText(qint64 units);
// "mm:ss", each part padded to two digits: the elapsed time.
QString elapsedTimeText(qint64 units);
// "m:ss / m:ss", the position and the length as a screen reader says them ("1:23 / 3:00").
QString readOutTimeText(qint64 positionUnits, qint64 lengthUnits);

}  // namespace playback
