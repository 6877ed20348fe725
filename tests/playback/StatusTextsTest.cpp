/*
 * Compares two helpers with tables of exact results: device units turned into minutes and seconds,
 * and a path's bytes cut down to its file name.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "playback/ShortName.h"
#include "playback/TimeText.h"

// The status bar's time texts and the short name of a file.

namespace {

TEST(StatusTextsTest, MinutesAndSecondsOfDeviceUnits) {
    struct Case {
        qint64 units;
        const char* elapsed;
        const char* total;
    };
    // A second is 1045 units and a minute 62700, with fractions cut off: 62699 still reads 00:59.
    // Minutes never carry into hours, so 100 * 62700 reads 100:00. Only the elapsed text pads to
    // two digits.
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

TEST(StatusTextsTest, ShortNameIsTheTextAfterTheLastSlash) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"/music/pop/a.mp3", "a.mp3"},
        {"a.mp3", "a.mp3"},
        {" /music/a b.mp3", "a b.mp3"},
        {"/music/", ""},
        {"", ""},
        {"/m/\xb8\xe8.mp3", "\xb8\xe8.mp3"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(playback::shortName(name), expected) << name.toStdString();
    }
}

}  // namespace
