#pragma once

#include <QtGlobal>

namespace desktop {

// The media layer counts 1045 units a second; the desktop counts microseconds. Both
// conversions round to the nearest value, so units survive the way there and back unchanged,
// and values too large for the other side saturate instead of overflowing.
inline constexpr qint64 kUnitsPerSecond = 1045;

qint64 unitsToMicroseconds(qint64 units);
qint64 microsecondsToUnits(qint64 microseconds);

}  // namespace desktop
