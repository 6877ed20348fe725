/*
 * Converts between media units and microseconds through one helper that multiplies in 128 bits
 * before it divides, so that neither precision nor range is lost on the way.
 */
#include "desktop/MediaTime.h"

#include <limits>

namespace desktop {

namespace {

constexpr qint64 kMicrosecondsPerSecond = 1000000;

// value * multiplier / divisor, rounded half away from zero, saturated to the range of qint64.
qint64 scaleRounded(qint64 value, qint64 multiplier, qint64 divisor) {
    const __int128 product = static_cast<__int128>(value) * multiplier;
    const __int128 half = divisor / 2;
    // Division cuts toward zero, so the half takes the product's sign: 1 unit gives (1000000 +
    // 522) / 1045 = 957, and -1 gives -957.
    const __int128 quotient =
        product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    // Only unitsToMicroseconds can saturate; the other direction shrinks its value.
    if (quotient > std::numeric_limits<qint64>::max()) {
        return std::numeric_limits<qint64>::max();
    }
    if (quotient < std::numeric_limits<qint64>::min()) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(quotient);
}

}  // namespace

qint64 unitsToMicroseconds(qint64 units) {
    return scaleRounded(units, kMicrosecondsPerSecond, kUnitsPerSecond);
}

qint64 microsecondsToUnits(qint64 microseconds) {
    return scaleRounded(microseconds, kUnitsPerSecond, kMicrosecondsPerSecond);
}

}  // namespace desktop
