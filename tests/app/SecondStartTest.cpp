#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "app/InstanceGuard.h"

// Start-up against a real running player: the built program is the first instance, and a
// second start with scripted answers (or this test itself) comes after it.

namespace {

using app::InstanceGuard;

class SecondStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"runtime", "data1", "config1", "data2", "config2"}) {
            QDir(root.path()).mkpath(sub);
        }
        QFile::setPermissions(root.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override {
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QString socketPath() const { return root.path() + "/runtime/mp3 play"; }

    // Polls until `condition` holds, for a minute at most and only while `process` runs.
    static bool waitWhileRunning(const QProcess& process, const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 60000 && process.state() == QProcess::Running) {
            QThread::msleep(50);
        }
        return condition();
    }

    QProcessEnvironment environment(const char* data, const char* config) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", root.path() + "/runtime");
        env.insert("XDG_DATA_HOME", root.path() + '/' + data);
        env.insert("XDG_CONFIG_HOME", root.path() + '/' + config);
        env.insert("HOME", root.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XINGFAN_AUDIO", "null");
        return env;
    }

    // Starts the real player and waits until it answers on its socket.
    void startFirst() {
        first.setProcessEnvironment(environment("data1", "config1"));
        first.start(XINGFAN_PLAYER_PATH, {});
        ASSERT_TRUE(first.waitForStarted(10000));
        QElapsedTimer clock;
        clock.start();
        while (!InstanceGuard(socketPath()).otherInstanceRuns() && clock.elapsed() < 60000 &&
               first.state() == QProcess::Running) {
            QThread::msleep(50);
        }
        ASSERT_TRUE(InstanceGuard(socketPath()).otherInstanceRuns()) << "the first never listened";
    }

    QStringList filesUnder(const char* sub) const {
        QStringList files;
        QDirIterator it(root.path() + '/' + sub, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        return files;
    }

    QTemporaryDir root;
    QProcess first;
    QProcess second;
};

TEST_F(SecondStartTest, DecliningEndsWithZeroHavingWrittenNothingAndTheFirstAnswers) {
    startFirst();
    QProcessEnvironment env = environment("data2", "config2");
    env.insert("XINGFAN_SCRIPTED_ANSWER", "cancel");
    second.setProcessEnvironment(env);
    second.start(XINGFAN_SECOND_START_PATH, {"/music/a.mp3"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()),
              QStringLiteral("星帆mp3播放器|OkCancel|程序已运行了一个以上的实例\\n\\r"
                             "您是否还要运行另五个实例？\n"));
    EXPECT_EQ(filesUnder("data2"), QStringList());
    EXPECT_EQ(filesUnder("config2"), QStringList());
    // The first is still there and comes forward when asked.
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(InstanceGuard(socketPath()).requestActivation(30000));
}

TEST_F(SecondStartTest, AcceptingRunsASecondPlayerBesideTheFirst) {
    startFirst();
    QProcessEnvironment env = environment("data2", "config2");
    env.insert("XINGFAN_SCRIPTED_ANSWER", "ok");
    second.setProcessEnvironment(env);
    second.start(XINGFAN_SECOND_START_PATH, {});
    EXPECT_FALSE(second.waitForFinished(3000));
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(InstanceGuard(socketPath()).requestActivation(30000));
}

TEST_F(SecondStartTest, SocketOfAKilledPlayerIsTakenOverByTheNextStart) {
    startFirst();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(socketPath()));
    EXPECT_FALSE(InstanceGuard(socketPath()).otherInstanceRuns());
    startFirst();
    EXPECT_TRUE(InstanceGuard(socketPath()).requestActivation(30000));
}

TEST_F(SecondStartTest, GarbageOnTheSocketLeavesThePlayerRunning) {
    startFirst();
    for (const QByteArray& garbage :
         {QByteArray("GET / HTTP/1.0\r\n\r\n"), QByteArray(1 << 20, '\x7f')}) {
        QLocalSocket peer;
        peer.connectToServer(socketPath());
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(garbage);
        peer.waitForBytesWritten(1000);
        // The player hangs up without an answer.
        EXPECT_TRUE(peer.state() == QLocalSocket::UnconnectedState ||
                    peer.waitForDisconnected(30000));
        EXPECT_EQ(peer.readAll(), QByteArray());
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(InstanceGuard(socketPath()).requestActivation(30000));
}

TEST_F(SecondStartTest, APlayerStartedBesideTheFirstTakesTheSocketWhenTheFirstIsGone) {
    startFirst();
    QProcessEnvironment env = environment("data2", "config2");
    env.insert("XINGFAN_SCRIPTED_ANSWER", "ok");
    second.setProcessEnvironment(env);
    second.start(XINGFAN_SECOND_START_PATH, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // Past the question: the second makes its data folder only when it goes on.
    ASSERT_TRUE(waitWhileRunning(
        second, [this] { return QDir(root.path() + "/data2/xingfan-player").exists(); }));
    ASSERT_TRUE(InstanceGuard(socketPath()).otherInstanceRuns());
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));

    waitWhileRunning(second, [this] { return InstanceGuard(socketPath()).otherInstanceRuns(); });
    ASSERT_EQ(second.state(), QProcess::Running);
    // A third start finds the second, is asked and hands over.
    QProcess third;
    env.insert("XINGFAN_SCRIPTED_ANSWER", "cancel");
    third.setProcessEnvironment(env);
    third.start(XINGFAN_SECOND_START_PATH, {});
    ASSERT_TRUE(third.waitForFinished(60000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(third.readAllStandardOutput().contains("OkCancel"));
    EXPECT_EQ(second.state(), QProcess::Running);
}

// A second player reads the default playlist as it is once the user has said to run it: the
// first one may have saved its list while the question was open.
TEST_F(SecondStartTest, ASecondPlayerKeepsTheListSavedWhileTheUserWasAsked) {
    startFirst();
    const QString list = root.path() + "/data2/xingfan-player/qyl.qyl";
    QDir(root.path()).mkpath("data2/xingfan-player");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("/music/before.mp3\r\n");
    }
    QProcessEnvironment env = environment("data2", "config2");
    env.insert("XINGFAN_SCRIPTED_ANSWER", "ok");
    env.insert("XINGFAN_SCRIPTED_WRITE", list + "|/music/saved meanwhile.mp3\r\n");
    second.setProcessEnvironment(env);
    second.start(XINGFAN_SECOND_START_PATH, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // Past the question: the list has been written over, and the second player has gone on to
    // write its settings.
    ASSERT_TRUE(waitWhileRunning(second, [this] { return !filesUnder("config2").isEmpty(); }));
    // Once the first is gone the second takes the socket: its start-up is complete.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(waitWhileRunning(
        second, [this] { return InstanceGuard(socketPath()).otherInstanceRuns(); }));
    // A logout saves the list the second player holds.
    second.terminate();
    ASSERT_TRUE(second.waitForFinished(60000));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("/music/saved meanwhile.mp3\r\n"));
}

// A file manager that opens several files starts the player once for each, all at the same
// moment: one of the starts becomes the player, the other one asks.
TEST_F(SecondStartTest, OfTwoStartsAtTheSameMomentOneIsThePlayerAndTheOtherAsks) {
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE(::testing::Message() << "pair " << pair);
        QProcess* starts[] = {&first, &second};
        const char* data[] = {"data1", "data2"};
        for (int i = 0; i < 2; ++i) {
            QDir(root.path() + '/' + data[i]).removeRecursively();
            QProcessEnvironment env = environment(data[i], i == 0 ? "config1" : "config2");
            env.insert("XINGFAN_SCRIPTED_ANSWER", "cancel");
            starts[i]->setProcessEnvironment(env);
        }
        first.start(XINGFAN_SECOND_START_PATH, {});
        second.start(XINGFAN_SECOND_START_PATH, {});
        ASSERT_TRUE(first.waitForStarted(10000) && second.waitForStarted(10000));
        // Until one has handed over and ended, or both have gone on: a start makes its data
        // folder only once it is the player.
        const auto playing = [&](int i) {
            return QDir(root.path() + '/' + data[i] + "/xingfan-player").exists();
        };
        QElapsedTimer clock;
        clock.start();
        while (!first.waitForFinished(50) && !second.waitForFinished(50) &&
               !(playing(0) && playing(1)) && clock.elapsed() < 120000) {
        }
        ASSERT_NE(first.state() == QProcess::NotRunning, second.state() == QProcess::NotRunning)
            << "both started playing, or neither did";
        QProcess& asker = first.state() == QProcess::NotRunning ? first : second;
        QProcess& player = &asker == &first ? second : first;
        EXPECT_EQ(asker.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(asker.exitCode(), 0);
        EXPECT_TRUE(asker.readAllStandardOutput().contains("OkCancel"));
        player.kill();
        ASSERT_TRUE(player.waitForFinished(10000));
        EXPECT_FALSE(player.readAllStandardOutput().contains("OkCancel"));
    }
}

// Qt refuses the runtime folder, and the temporary folder already holds ours as something we
// cannot trust: the player runs without the guard and says so.
TEST_F(SecondStartTest, WithoutAPrivateFolderThePlayerRunsAndSaysSo) {
    const QString temporary = root.path() + "/tmp";
    const QString ours = temporary + QStringLiteral("/xingfan-player-%1").arg(::geteuid());
    const QString qtsOwn =
        temporary + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    for (const QString& folder : {root.path() + "/runtime", qtsOwn, ours}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    }
    QProcessEnvironment env = environment("data1", "config1");
    env.insert("TMPDIR", temporary);
    first.setProcessEnvironment(env);
    first.start(XINGFAN_SECOND_START_PATH, {});
    QElapsedTimer clock;
    clock.start();
    while (!QDir(root.path() + "/data1/xingfan-player").exists() && clock.elapsed() < 60000 &&
           !first.waitForFinished(50)) {
    }
    ASSERT_EQ(first.state(), QProcess::Running);
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_TRUE(first.readAllStandardError().contains(
        "xingfan-player: no private folder for the instance socket"));
    EXPECT_FALSE(QFileInfo::exists(ours + "/mp3 play"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/runtime/mp3 play"));
}

}  // namespace
