/*
 * Splits media units into whole minutes and seconds, dropping fractions, and formats them in three
 * ways that differ only in zero padding.
 */
#include "playback/TimeText.h"

namespace playback {

namespace {
// 62700 is 60 * 1045, so the minute advances just as the seconds return to 0; minutes run on past
// 59.
qint64 minutesOf(qint64 units) {
    return units / 62700;
}
qint64 secondsOf(qint64 units) {
    return (units / 1045) % 60;
}
}  // namespace

// 67925 units are 65 seconds: "1:5" here, "01:05" as elapsed time.
QString totalTimeText(qint64 units) {
    return QStringLiteral("%1:%2").arg(minutesOf(units)).arg(secondsOf(units));
}

QString elapsedTimeText(qint64 units) {
    return QStringLiteral("%1:%2")
        .arg(minutesOf(units), 2, 10, QLatin1Char('0'))
        .arg(secondsOf(units), 2, 10, QLatin1Char('0'));
}

QString readOutTimeText(qint64 positionUnits, qint64 lengthUnits) {
    const auto text = [](qint64 units) {
        return QStringLiteral("%1:%2")
            .arg(minutesOf(units))
            .arg(secondsOf(units), 2, 10, QLatin1Char('0'));
    };
    return text(positionUnits) + QStringLiteral(" / ") + text(lengthUnits);
}

}  // namespace playback
