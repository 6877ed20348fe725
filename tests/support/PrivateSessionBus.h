#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A session bus of the test's own: a dbus-daemon on a socket in a temporary folder, with a
// configuration that starts no services. While it lives DBUS_SESSION_BUS_ADDRESS names it, so
// nothing in the test reaches the desktop's bus; the daemon ends with it (and with the test
// process, should that die first).
class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    QString problem() const { return problem_; }

    // A new connection to this bus under the connection name `name`.
    QDBusConnection connect(const QString& name) const;

  private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString problem_;
    QByteArray previousAddress_;
    bool hadPreviousAddress_ = false;
};

}  // namespace testsupport
