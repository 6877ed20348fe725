#include <gtest/gtest.h>

#include <QString>

#include "playback/TimeText.h"

// The status bar's time texts.

namespace {

TEST(StatusTextsTest, MinutesAndSecondsOfDeviceUnits) {
    struct Case {
        qint64 units;
        const char* elapsed;
        const char* total;
    };
    const Case cases[] = {
        {0, "00:00", "0:0"},          {1044, "00:00", "0:0"},           {1045, "00:01", "0:1"},
        {1045 * 59, "00:59", "0:59"}, {62699, "00:59", "0:59"},         {62700, "01:00", "1:0"},
        {185 * 1045, "03:05", "3:5"}, {100 * 62700, "100:00", "100:0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playback::elapsedTimeText(c.units), QString(c.elapsed)) << c.units;
        EXPECT_EQ(playback::totalTimeText(c.units), QString(c.total)) << c.units;
    }
}

}  // namespace
