#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "app/InstanceGuard.h"

// The real player started with a file while its sound server takes the connection and never
// says a word: the windows are made and the player answers all the same.

namespace {

TEST(SilentSoundServerTest, StartUpCompletesWhileTheSoundServerNeverAnswers) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* sub : {"runtime", "data", "config"}) {
        QDir(root.path()).mkpath(sub);
    }
    QFile::setPermissions(root.path() + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QLocalServer server;
    ASSERT_TRUE(server.listen(root.path() + "/pulse-native"));
    QList<QLocalSocket*> held;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            held.append(socket);  // read nothing, answer nothing
        }
    });

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", root.path() + "/runtime");
    env.insert("XDG_DATA_HOME", root.path() + "/data");
    env.insert("XDG_CONFIG_HOME", root.path() + "/config");
    env.insert("HOME", root.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("XINGFAN_AUDIO");
    env.insert("PULSE_SERVER", "unix:" + root.path() + "/pulse-native");
    // ALSA's default device would otherwise reach the machine's sound server.
    env.insert("ALSA_CONFIG_PATH", root.path() + "/no-alsa.conf");
    QProcess player;
    player.setProcessEnvironment(env);
    player.start(XINGFAN_PLAYER_PATH, {XF_TEST_SOUND_FILE});
    ASSERT_TRUE(player.waitForStarted(10000));

    const QString socket = root.path() + "/runtime/mp3 play";
    QElapsedTimer clock;
    clock.start();
    while (!(held.size() > 0 && app::InstanceGuard(socket).otherInstanceRuns()) &&
           clock.elapsed() < 60000 && player.state() == QProcess::Running) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    EXPECT_FALSE(held.isEmpty()) << "the player never called the sound server";
    // Answered only once the windows are made and the event loop runs.
    ASSERT_TRUE(app::InstanceGuard(socket).requestActivation(60000))
        << player.readAllStandardError().toStdString();
    EXPECT_EQ(player.state(), QProcess::Running);
    player.kill();
    player.waitForFinished(10000);
}

}  // namespace
