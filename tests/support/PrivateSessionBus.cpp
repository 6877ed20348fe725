/*
 * Writes a bus configuration, starts dbus-daemon on it, and publishes the address the daemon
 * prints. Each failure on the way leaves a text in problem_ and an empty address_, so callers
 * check isRunning() before they connect. The environment variable is process-wide: it changes on
 * construction, even when the start fails, and the destructor puts it back.
 */
#include "support/PrivateSessionBus.h"

#include <sys/prctl.h>
#include <QFile>
#include <csignal>

namespace testsupport {

PrivateSessionBus::PrivateSessionBus()
    : previousAddress_(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
      hadPreviousAddress_(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
    // Until the daemon answers, no address at all: nothing may fall back on the desktop's bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/xingfan-test-bus");
    if (!folder_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString config = folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        problem_ = QStringLiteral("cannot write %1").arg(config);
        return;
    }
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                              "Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir=%1</listen>\n"
                              "  <auth>EXTERNAL</auth>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(folder_.path())
                   .toUtf8());
    // Closing flushes the text to disk before the daemon reads it.
    file.close();

    // Runs in the child before it becomes dbus-daemon. The kernel ties the signal to the thread
    // that started the child, so that thread must outlive the bus.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    // With --nofork the daemon stays this QProcess's own child, so state() and terminate() act on
    // it. The address goes to standard output, kept apart from the error text.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(10000)) {
        problem_ = QStringLiteral("dbus-daemon did not start: %1").arg(daemon_.errorString());
        return;
    }
    // Output may arrive in pieces, so this waits for a whole line, until the daemon exits or stays
    // silent for 10 seconds.
    while (!daemon_.canReadLine() && daemon_.state() == QProcess::Running) {
        if (!daemon_.waitForReadyRead(10000)) {
            break;
        }
    }
    const QByteArray line = daemon_.readLine().trimmed();
    if (line.isEmpty()) {
        problem_ = QStringLiteral("dbus-daemon gave no address: %1")
                       .arg(QString::fromLocal8Bit(daemon_.readAllStandardError()));
        return;
    }
    address_ = QString::fromUtf8(line);
    qputenv("DBUS_SESSION_BUS_ADDRESS", line);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        // SIGTERM gets 5 seconds, then the daemon is killed; it is gone before folder_, which
        // holds its socket, is removed.
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
    // The flag tells a variable that was set but empty from one that was not set.
    if (hadPreviousAddress_) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_);
    } else {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    return QDBusConnection::connectToBus(address_, name);
}

}  // namespace testsupport
