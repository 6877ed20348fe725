#include "app/CommandLine.h"

namespace app {

QByteArray joinParamLine(const QList<QByteArray>& arguments) {
    QByteArray line;
    for (const QByteArray& argument : arguments) {
        if (!argument.isEmpty()) {
            line += ' ';
            line += argument;
        }
    }
    return line;
}

QByteArray joinParamLine(int argc, const char* const* argv) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QByteArray(argv[i]));
    }
    return joinParamLine(arguments);
}

}  // namespace app
