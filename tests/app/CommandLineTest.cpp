/*
 * Checks how a command line becomes one line of text, how that line is told to name a media file,
 * and when the start ends early with the help or version text. Most tests run a table of cases
 * through one function. Printed text goes to a temporary file and is read back, so that it can be
 * compared byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/CommandLine.h"

namespace {

TEST(CommandLineTest, ArgumentsAreJoinedEachAfterOneBlank) {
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
    // The blank comes before each argument that is not empty, the first included: {"", "/a.mp3",
    // ""} gives " /a.mp3". A name split at single blanks therefore gives the same line as the name
    // passed whole.
    for (const Case& c : cases) {
        EXPECT_EQ(app::joinParamLine(c.arguments), c.expected) << c.what;
    }
}

TEST(CommandLineTest, ReadsTheRawArgumentVectorAfterTheProgramName) {
    const char* argv[] = {"xingfan-player", "-reverse", "/music/a b.mp3", nullptr};
    EXPECT_EQ(app::joinParamLine(3, argv), QByteArray(" -reverse /music/a b.mp3"));
    // The count sets the limit, not the null at the end: with 1 only the program name is covered
    // and the line is empty.
    EXPECT_EQ(app::joinParamLine(1, argv), QByteArray());
}

QByteArray writtenBy(const QList<QByteArray>& arguments, std::optional<int>* code) {
    std::FILE* out = std::tmpfile();
    if (!out) {
        // The ASSERT macros work only in functions returning void, so the failure is recorded here
        // and an empty text returned; *code is then left untouched.
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    *code = app::handleInformationOption(arguments, out);
    // C requires repositioning between writing a stream and reading it, and the reading has to
    // start at the first byte.
    std::rewind(out);
    QByteArray text;
    char buffer[1024];
    size_t length;
    while ((length = std::fread(buffer, 1, sizeof buffer, out)) > 0) {
        text.append(buffer, qsizetype(length));
    }
    std::fclose(out);
    return text;
}

// What start-up prepares for the main window: a media file, not nothing, not a playlist.
TEST(CommandLineTest, NamesAMediaFileUnlessEmptyOrAPlaylist) {
    const struct {
        QByteArray line;
        bool media;
    } cases[] = {
        {"", false},
        {" /m/a.mp3", true},
        {" /m/list.qyl", false},
        {" /m/LIST.QyL", false},
        {" /m/a.qyl.mp3", true},
        {" qyl", true},
        {" /m/\xd0\xc7.wav", true},
    };
    // The ending decides, in either letter case: " /m/a.qyl.mp3" counts as media, and so does "
    // qyl", which has no dot.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(app::namesMediaFile(c.line), c.media);
    }
}

TEST(CommandLineTest, HelpAndVersionAnswerAndEndTheStart) {
    struct Case {
        QList<QByteArray> arguments;
        QByteArray text;
    };
    const Case cases[] = {
        {{"--help"}, app::usageText()},
        {{"-h"}, app::usageText()},
        {{"--version"}, QByteArray("星帆mp3播放器 1.06\n")},
        {{"-v"}, QByteArray("星帆mp3播放器 1.06\n")},
        {{"", "--help", ""}, app::usageText()},
    };
    for (const Case& c : cases) {
        std::optional<int> code;
        EXPECT_EQ(writtenBy(c.arguments, &code), c.text) << c.arguments.join(' ').constData();
        EXPECT_EQ(code, 0) << c.arguments.join(' ').constData();
    }
    const QByteArray usage = app::usageText();
    for (const char* option : {"--help", "--version", "-h", "-v"}) {
        EXPECT_TRUE(usage.contains(option)) << option;
    }
}

TEST(CommandLineTest, EveryOtherCommandLineStartsThePlayer) {
    const QList<QByteArray> cases[] = {
        {},
        {"/music/a.mp3"},
        {"/music/My", "-v", "Music.mp3"},  // a file name split at its blanks
        {"--help", "/music/a.mp3"},
        {"-v", "-h"},
        {"--HELP"},
        {"-help"},
        {"--help=x"},
        {"--"},
        {"-"},
        {"/music/--version"},
    };
    // An option answers only when it is spelt exactly and is the sole argument that is not empty,
    // so "--help" beside a file name or "-v" with "-h" starts the player.
    for (const QList<QByteArray>& arguments : cases) {
        std::optional<int> code;
        EXPECT_EQ(writtenBy(arguments, &code), QByteArray()) << arguments.join(' ').constData();
        EXPECT_FALSE(code.has_value()) << arguments.join(' ').constData();
    }
}

TEST(CommandLineTest, ReadsTheRawArgumentVector) {
    const char* argv[] = {"xingfan-player", "--version", nullptr};
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(app::handleInformationOption(2, argv, out), 0);
    EXPECT_EQ(app::handleInformationOption(1, argv, out), std::nullopt);
    std::fclose(out);
}

}  // namespace
