// A second player for the registry tests: writes COUNT values into the settings key of the
// store in FOLDER, one write at a time, as fast as it can.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "platform/Registry.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: registry_writer FOLDER NAME COUNT\n");
        return 2;
    }
    platform::Registry registry(platform::Registry::LocalMachine, args[1]);
    try {
        registry.OpenKey(QStringLiteral("SOFTWARE\\星帆公司\\DU3dizaz"), true);
        for (int i = 0; i < args[3].toInt(); ++i) {
            registry.WriteString(QStringLiteral("%1 值 %2").arg(args[2]).arg(i),
                                 QString::number(i));
        }
    } catch (const platform::RegistryError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
