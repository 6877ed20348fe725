#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

namespace testsupport {

namespace {
QTemporaryDir* home = nullptr;
}

void isolateHome() {
    if (home != nullptr) {
        return;
    }
    home = new QTemporaryDir(QDir::tempPath() + "/xingfan-test-XXXXXX");
    const QString root = home->path();
    for (const char* sub : {"data", "config", "cache", "runtime", "home"}) {
        QDir(root).mkpath(sub);
    }
    QFile::setPermissions(root + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ::setenv("XDG_DATA_HOME", qPrintable(root + "/data"), 1);
    ::setenv("XDG_CONFIG_HOME", qPrintable(root + "/config"), 1);
    ::setenv("XDG_CACHE_HOME", qPrintable(root + "/cache"), 1);
    ::setenv("XDG_RUNTIME_DIR", qPrintable(root + "/runtime"), 1);
    ::setenv("HOME", qPrintable(root + "/home"), 1);
    // Nothing reaches the desktop's session bus, also not the players a test starts: a test that
    // needs a bus starts its own (PrivateSessionBus).
    ::setenv("DBUS_SESSION_BUS_ADDRESS", qPrintable("unix:path=" + root + "/runtime/no-bus"), 1);
}

QString homeDir() {
    return home != nullptr ? home->path() : QString();
}

}  // namespace testsupport
