#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "platform/FileNames.h"

// File names are bytes in any encoding: what the windows show of them and how a playlist's name
// is told.

namespace {

TEST(FileNamesTest, ShortNameIsTheTextAfterTheLastSlash) {
    const struct {
        QByteArray name;
        QByteArray shortName;
        QString shown;
    } cases[] = {
        {"/music/pop/a.mp3", "a.mp3", "a.mp3"},
        {"a.mp3", "a.mp3", "a.mp3"},
        {" /music/a b.mp3", "a b.mp3", "a b.mp3"},
        {"/music/", "", ""},
        {"", "", ""},
        {"/m/\xe6\x88\x91.mp3", "\xe6\x88\x91.mp3", QStringLiteral("我.mp3")},
        // GB2312 bytes, which are not UTF-8, shown as the Chinese they stand for.
        {"/m/\xb8\xe8.mp3", "\xb8\xe8.mp3", QStringLiteral("歌.mp3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(platform::shortName(c.name), c.shortName);
        EXPECT_EQ(platform::shortNameText(c.name), c.shown);
    }
}

TEST(FileNamesTest, APlaylistNameEndsInQylInAnyCase) {
    const struct {
        QByteArray name;
        bool playlist;
    } cases[] = {
        {"/m/list.qyl", true},
        {"/m/LIST.QYL", true},
        {" /m/my list.QyL", true},
        {".qyl", true},
        {"/m/\xb8\xe8.qYl", true},
        {"", false},
        {"qyl", false},
        {"/m/a.qyl.mp3", false},
        {"/m/list.qyl ", false},
        {"/m/listqyl", false},
        {"/m/list.qylx", false},
        // Bytes that only differ from the letters in the bit that makes them capitals.
        {"/m/list.\xd1\xd9\xcc", false},
        {"/m/list\xae"
         "qyl",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::isPlaylistName(c.name), c.playlist) << c.name.toStdString();
    }
}

}  // namespace
