#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(ParamLine, ArgumentsAreJoinedEachAfterOneBlank) {
    struct Case {
        const char* what;
        QList<QByteArray> arguments;
        QByteArray expected;
    };
    const Case cases[] = {
        {"no arguments", {}, ""},
        {"one file", {"/music/a.mp3"}, " /music/a.mp3"},
        {"a name split at its blanks",
         {"/music/My", "Music/x", "y.mp3"},
         " /music/My Music/x y.mp3"},
        {"the same name given whole", {"/music/My Music/x y.mp3"}, " /music/My Music/x y.mp3"},
        {"two blanks in a row come back as one", {"/a", "b.mp3"}, " /a b.mp3"},
        {"an empty argument contributes nothing", {"", "/a.mp3", ""}, " /a.mp3"},
        {"only empty arguments", {"", ""}, ""},
        {"options of Qt are file names",
         {"-platform", "xcb", "-style=x"},
         " -platform xcb -style=x"},
        {"bytes that are not UTF-8 stay as they are", {"/m/\xb8\xe8.mp3"}, " /m/\xb8\xe8.mp3"},
        {"a playlist", {"/lists/A.QYL"}, " /lists/A.QYL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::joinParamLine(c.arguments), c.expected) << c.what;
    }
}

TEST(ParamLine, ReadsTheRawArgumentVectorAfterTheProgramName) {
    const char* argv[] = {"xingfan-player", "-reverse", "/music/a b.mp3", nullptr};
    EXPECT_EQ(app::joinParamLine(3, argv), QByteArray(" -reverse /music/a b.mp3"));
    EXPECT_EQ(app::joinParamLine(1, argv), QByteArray());
}

}  // namespace
