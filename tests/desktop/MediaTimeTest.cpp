/*
 * Checks the conversion between media units, of which 1045 make a second, and microseconds. Known
 * pairs are tried in both directions, then a long run of units is sent there and back, and last
 * come the two ends of qint64.
 */
#include <gtest/gtest.h>

#include <limits>

#include "desktop/MediaTime.h"

namespace {

using desktop::microsecondsToUnits;
using desktop::unitsToMicroseconds;

TEST(MediaTimeTest, ConvertsBetweenUnitsAndMicroseconds) {
    struct Case {
        qint64 units;
        qint64 microseconds;
    };
    const Case cases[] = {
        {0, 0},
        {1045, 1000000},              // one second
        {1, 957},                     // 956.94 rounds up
        {2, 1914},                    // 1913.88
        {-1045, -1000000},            // a step back
        {-1, -957},                   // rounds away from zero both ways
        {62700, 60000000},            // one minute
        {10000, 9569378},             // the step of back and forward
        {2147483647, 2055008274641},  // the largest position
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unitsToMicroseconds(c.units), c.microseconds) << c.units;
        EXPECT_EQ(microsecondsToUnits(c.microseconds), c.units) << c.microseconds;
    }
}

TEST(MediaTimeTest, EveryUnitSurvivesTheWayThereAndBack) {
    // A unit is about 957 microseconds, so rounding to a whole microsecond shifts the value by far
    // less than half a unit and the way back finds the same unit. The other order loses detail:
    // 958 microseconds become 1 unit, which is 957 again.
    for (qint64 units = -5000; units <= 200000; ++units) {
        ASSERT_EQ(microsecondsToUnits(unitsToMicroseconds(units)), units);
    }
}

TEST(MediaTimeTest, ExtremeMicrosecondsSaturateInsteadOfOverflowing) {
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // The result fits in 64 bits although the product of the input and 1045 does not.
    EXPECT_EQ(microsecondsToUnits(max), 9638423778513241);
    EXPECT_EQ(microsecondsToUnits(min), -9638423778513241);
    // Here the result itself would not fit, so it stays at the end of the range.
    EXPECT_EQ(unitsToMicroseconds(max), max);
    EXPECT_EQ(unitsToMicroseconds(min), min);
}

}  // namespace
