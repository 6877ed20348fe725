#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include "platform/Paths.h"
#include "platform/QtDialogs.h"

namespace {

TEST(NameFilters, BarSeparatedPairsBecomeQtFilters) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"*.mp3|*.mp3|*.wav;*.avi|*.wav;*.avi|*.*|*.*",
         {"*.mp3 (*.mp3)", "*.wav;*.avi (*.wav *.avi)", "*.* (*.*)"}},
        {"Bitmaps (*.bmp)|*.bmp", {"Bitmaps (*.bmp)"}},
        {"播放列表|*.qyl", {"播放列表 (*.qyl)"}},
        {"a|*.a|dangling", {"a (*.a)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::nameFilters(c.filter), c.expected) << c.filter.toStdString();
    }
}

TEST(MessageText, LineBreaksOfEveryKindBreakOnce) {
    EXPECT_EQ(platform::displayedText("程序\n\r您"), "程序\n您");
    EXPECT_EQ(platform::displayedText("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(platform::displayedText("错误\n\r       请重新启动"), "错误\n       请重新启动");
}

TEST(Paths, DataFolderIsMadeUnderXdgDataHome) {
    const QString dir = platform::Paths::dataDir();
    EXPECT_EQ(dir, qEnvironmentVariable("XDG_DATA_HOME") + "/xingfan-player");
    EXPECT_TRUE(QDir(dir).exists());
    EXPECT_EQ(platform::Paths::configDir(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/xingfan-player");
}

}  // namespace

namespace {

TEST(DialogParent, ADisabledWindowPassesItsBoxesOn) {
    QWidget main;
    EXPECT_EQ(platform::dialogParent(&main), &main);
    EXPECT_EQ(platform::dialogParent(nullptr), nullptr);
    main.setEnabled(false);
    QWidget* parent = platform::dialogParent(&main);
    EXPECT_TRUE(parent == nullptr || parent->isEnabled());
}

}  // namespace
