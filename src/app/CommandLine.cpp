/*
 * Turns the arguments into one file name and answers the information options. The argc/argv
 * overloads drop the program's name and pass the rest to the list overloads, which hold the rules.
 */
#include "app/CommandLine.h"

#include "platform/FileNames.h"

#ifndef XINGFAN_VERSION
#error "XINGFAN_VERSION comes from the project version"
#endif

namespace app {

QByteArray joinParamLine(const QList<QByteArray>& arguments) {
    QByteArray line;
    for (const QByteArray& argument : arguments) {
        // `my`, an empty argument and `song.mp3` give " my song.mp3"; without this test a second
        // blank would stand in the middle of the name.
        if (!argument.isEmpty()) {
            line += ' ';
            line += argument;
        }
    }
    return line;
}

namespace {

QList<QByteArray> argumentsAfterProgramName(int argc, const char* const* argv) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QByteArray(argv[i]));
    }
    return arguments;
}

}  // namespace

QByteArray joinParamLine(int argc, const char* const* argv) {
    return joinParamLine(argumentsAfterProgramName(argc, argv));
}

QByteArray usageText() {
    return QByteArrayLiteral(
        "用法：xingfan-player [文件]\n"
        "播放一个媒体文件（MP3、WAV、AVI 等），或读取并播放一个 .qyl 播放列表。\n"
        "所有参数以一个空格相连，合成一个文件名，所以文件名中的空格可以不加引号。\n"
        "已有播放器在运行时，先询问是否再运行一个。\n"
        "\n"
        "  -h, --help     显示本说明后退出\n"
        "  -v, --version  显示版本后退出\n");
}

QByteArray versionText() {
    return QByteArrayLiteral("星帆mp3播放器 " XINGFAN_VERSION "\n");
}

std::optional<int> handleInformationOption(const QList<QByteArray>& arguments, std::FILE* out) {
    // Empty arguments count for nothing, as in the joined line.
    QList<QByteArray> words = arguments;
    words.removeAll(QByteArray());
    // An empty argument beside `-h` leaves one word and prints the help; `-h song.mp3` leaves two
    // and remains a file name.
    if (words.size() != 1) {
        return std::nullopt;
    }
    const QByteArray& option = words.front();
    QByteArray text;
    if (option == "--help" || option == "-h") {
        text = usageText();
    } else if (option == "--version" || option == "-v") {
        text = versionText();
    } else {
        return std::nullopt;
    }
    std::fwrite(text.constData(), 1, size_t(text.size()), out);
    // Flushed here, so that the text is out before the caller gets the exit code, however the
    // program then ends.
    std::fflush(out);
    return 0;
}

std::optional<int> handleInformationOption(int argc, const char* const* argv, std::FILE* out) {
    return handleInformationOption(argumentsAfterProgramName(argc, argv), out);
}

bool namesMediaFile(const QByteArray& paramLine) {
    return !paramLine.isEmpty() && !platform::isPlaylistName(paramLine);
}

}  // namespace app
