/*
 * Checks what happens without a session bus, first by calling startMprisService on a dead
 * connection and then by running a whole program with a spoiled environment. In both, a single
 * line on the error stream is the only trace, and the program still ends with exit code 0.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>

#include "desktop/FakePlayerControls.h"
#include "desktop/MprisService.h"

namespace {

TEST(MprisNoBusTest, StartReportsOneLineAndGivesNoService) {
    // The connection fails at once, but Qt still keeps it under its name, which is why the test
    // disconnects that name at the end.
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/xingfan-no-bus"), QStringLiteral("nowhere"));
    desktoptest::FakePlayerControls controls;
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(desktop::startMprisService(controls, nowhere, errors), nullptr);
    std::rewind(errors);
    char buffer[4096] = {};
    // One byte is held back so that the text stays terminated for the failure messages.
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, errors);
    std::fclose(errors);
    const QByteArray text(buffer, qsizetype(length));
    EXPECT_EQ(text.count('\n'), 1) << text.constData();
    EXPECT_TRUE(text.startsWith("xingfan-player: no session bus")) << text.constData();
    EXPECT_TRUE(controls.calls.isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

TEST(MprisNoBusTest, AProgramWithoutSessionBusRunsOnAfterOneLine) {
    struct Case {
        const char* what;
        const char* address;  // null: no address at all
    };
    const Case cases[] = {
        {"an address with nobody behind it", "unix:path=/nonexistent/xingfan-no-bus"},
        {"no address", nullptr},
        {"a damaged address", "this is not an address"},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // DISPLAY goes too, because the D-Bus library can use it to find or launch a bus when no
        // address is set.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A null address leaves the variable unset, which is a different case from an address that
        // cannot be used.
        if (c.address) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QString::fromLatin1(c.address));
        }
        // With both display variables removed, the program needs a platform plugin that draws
        // without a screen.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(XINGFAN_MPRIS_NO_BUS_PATH), {});
        // This also fails when the program could not be started, so the exit code and output below
        // belong to a finished run.
        ASSERT_TRUE(program.waitForFinished(60000)) << c.what;
        EXPECT_EQ(program.exitCode(), 0) << c.what;
        const QByteArray errors = program.readAllStandardError();
        EXPECT_EQ(errors.count('\n'), 1) << c.what << ": " << errors.constData();
        EXPECT_TRUE(errors.startsWith("xingfan-player: ")) << c.what << ": " << errors.constData();
    }
}

}  // namespace
