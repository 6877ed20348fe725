#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>

#include "app/InstanceGuard.h"

// The built player, ended by the session: a logout (SIGTERM), a hang-up (SIGHUP) or Ctrl+C
// (SIGINT) saves what an exit saves, without a box, and the program ends with 0.

namespace {

using app::InstanceGuard;

// Eight seconds of silence as an 8 kHz, 8-bit mono WAV: something that plays on the null
// output for longer than any case runs.
QByteArray silentWav() {
    const quint32 samples = 8000 * 8;
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) {
        for (int i = 0; i < 4; ++i) {
            wav.append(char((v >> (8 * i)) & 0xff));
        }
    };
    const auto u16 = [&wav](quint16 v) {
        wav.append(char(v & 0xff));
        wav.append(char(v >> 8));
    };
    wav.append("RIFF");
    u32(36 + samples);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    wav.append("data");
    u32(samples);
    wav.append(QByteArray(int(samples), char(0x80)));
    return wav;
}

class PlayerSessionEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"runtime", "data/xingfan-player", "config", "music"}) {
            QDir(root.path()).mkpath(sub);
        }
        QFile::setPermissions(root.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        put("music/quiet.wav", silentWav());
        put("music/list.qyl", (root.path() + "/music/quiet.wav\r\n").toUtf8());
    }

    void TearDown() override {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(5000);
        }
    }

    QString at(const QString& name) const { return root.path() + '/' + name; }
    QString dataFile(const char* name) const { return at("data/xingfan-player/") + name; }

    void put(const QString& name, const QByteArray& bytes) {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                          : "<no file>";
    }

    QStringList filesUnder(const char* sub) const {
        QStringList files;
        QDirIterator it(at(sub), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        return files;
    }

    // Starts the player with the playlist on its command line and waits until its event loop
    // runs: it answers an activation request only from there, after start-up is done.
    void start() {
        launch({at("music/list.qyl")});
        waitForSocket();
        ASSERT_TRUE(InstanceGuard(socket()).requestActivation(60000))
            << player.readAllStandardError().toStdString();
    }

    QString socket() const { return at("runtime/mp3 play"); }

    void launch(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", at("runtime"));
        env.insert("XDG_DATA_HOME", at("data"));
        env.insert("XDG_CONFIG_HOME", at("config"));
        env.insert("HOME", root.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XINGFAN_AUDIO", "null");
        player.setProcessEnvironment(env);
        player.start(XINGFAN_PLAYER_PATH, arguments);
        ASSERT_TRUE(player.waitForStarted(10000));
    }

    // The player listens from before its windows are made.
    void waitForSocket() {
        QElapsedTimer clock;
        clock.start();
        while (!InstanceGuard(socket()).otherInstanceRuns() && clock.elapsed() < 60000 &&
               player.state() == QProcess::Running) {
            QThread::msleep(50);
        }
        ASSERT_TRUE(InstanceGuard(socket()).otherInstanceRuns())
            << player.readAllStandardError().toStdString();
    }

    // Sends `signal` and waits for the end; the player's stderr.
    QString endWith(int signal) {
        EXPECT_EQ(::kill(pid_t(player.processId()), signal), 0);
        EXPECT_TRUE(player.waitForFinished(60000)) << "still running after the signal";
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0);
        return QString::fromUtf8(player.readAllStandardError());
    }

    QTemporaryDir root;
    QProcess player;
};

// The player's own lines on stderr that report a failed step of the exit; the note that there is
// no session bus for the desktop's media controls is not one of them.
QStringList failedSteps(const QString& errors) {
    QStringList failed;
    for (const QString& line : errors.split('\n')) {
        if (line.startsWith("xingfan-player: ") && !line.contains("no session bus")) {
            failed << line;
        }
    }
    return failed;
}

TEST_F(PlayerSessionEndTest, EachSignalSavesThePlaylistSettingsAndPictureAndEndsWithZero) {
    for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP},
                                       std::pair{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(name);
        QDir(at("data/xingfan-player")).removeRecursively();
        QDir(at("config")).removeRecursively();
        start();
        // Start-up has written the settings it found missing; what is there now the end writes.
        QDir(at("config")).removeRecursively();
        const QString errors = endWith(signal);
        EXPECT_TRUE(failedSteps(errors).isEmpty()) << errors.toStdString();
        // The playlist of the command line became the default playlist.
        EXPECT_EQ(bytesOf(dataFile("qyl.qyl")), (at("music/quiet.wav") + "\r\n").toUtf8());
        EXPECT_TRUE(bytesOf(dataFile("qyl.bmp")).startsWith("BM"));
        EXPECT_FALSE(filesUnder("config").isEmpty());
        for (const QString& file : filesUnder("data")) {
            EXPECT_FALSE(QFileInfo(file).fileName().endsWith(".tmp")) << file.toStdString();
        }
    }
}

TEST_F(PlayerSessionEndTest, AStepThatFailsIsWrittenToStderrAndTheRestIsStillSaved) {
    // Where the default playlist goes, a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(dataFile("qyl.qyl")));
    start();
    QDir(at("config")).removeRecursively();
    const QString errors = endWith(SIGTERM);
    const QStringList failed = failedSteps(errors);
    ASSERT_EQ(failed.size(), 1) << errors.toStdString();
    EXPECT_TRUE(failed.front().contains("qyl.qyl")) << errors.toStdString();
    EXPECT_TRUE(QFileInfo(dataFile("qyl.qyl")).isDir());
    EXPECT_TRUE(bytesOf(dataFile("qyl.bmp")).startsWith("BM"));
    EXPECT_FALSE(filesUnder("config").isEmpty());
}

// A box of the start-up waits for an answer while the session ends. Until the main window is
// complete the player ends at once and writes nothing: the list it would save is not read yet.
// From then on the end saves as an exit does.
TEST_F(PlayerSessionEndTest, ASignalDuringAStartUpBoxEndsThePlayerWithZero) {
    const QByteArray kept = "the user's list\r\n";
    const QByteArray missingList = (at("music/gone.mp3") + "\r\n").toUtf8();
    const struct {
        const char* name;
        const char* argument;
        bool savedAsAnExit;
    } cases[] = {
        // The main window's start plays the file of the command line: it is missing.
        {"the main window's box", "music/gone.mp3", false},
        // The playlist window plays the first entry of its list: it is missing.
        {"the playlist window's box", "music/gone.qyl", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(at("data/xingfan-player")).removeRecursively();
        QDir().mkpath(at("data/xingfan-player"));
        put("data/xingfan-player/qyl.qyl", kept);
        put("music/gone.qyl", missingList);
        launch({at(c.argument)});
        waitForSocket();
        const QString errors = endWith(SIGTERM);
        EXPECT_TRUE(failedSteps(errors).isEmpty()) << errors.toStdString();
        EXPECT_EQ(bytesOf(dataFile("qyl.qyl")), c.savedAsAnExit ? missingList : kept);
        EXPECT_EQ(QFileInfo::exists(dataFile("qyl.bmp")), c.savedAsAnExit);
    }
}

// The first player, played by the test: it holds the lock and listens, and never answers.
struct SilentFirstPlayer {
    int lockFd = -1;
    int listener = -1;

    explicit SilentFirstPlayer(const QString& socket) {
        lockFd = ::open(QFile::encodeName(socket + ".lock").constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(socket);
        std::copy(name.begin(), name.end(), address.sun_path);
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(listener, 4), 0);
    }
    ~SilentFirstPlayer() {
        ::close(listener);
        ::close(lockFd);
    }
    // Waits up to `ms` for a start to knock, and lets it in.
    bool knocked(int ms = 60000) const {
        pollfd knock{listener, POLLIN, 0};
        if (::poll(&knock, 1, ms) != 1) {
            return false;
        }
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(peer);
        return peer >= 0;
    }
};

// The question of a second start is open when the session ends: it ends at once, with 0,
// having written nothing and asked the first player for nothing.
TEST_F(PlayerSessionEndTest, ASignalDuringTheSecondStartsQuestionEndsItAtOnce) {
    const SilentFirstPlayer first(socket());
    launch({at("music/quiet.wav")});
    // A start knocks once to learn that a player runs, and asks then.
    ASSERT_TRUE(first.knocked());
    const QString errors = endWith(SIGTERM);
    EXPECT_TRUE(failedSteps(errors).isEmpty()) << errors.toStdString();
    EXPECT_EQ(filesUnder("data"), QStringList());
    EXPECT_EQ(filesUnder("config"), QStringList());
    // No request to come forward followed: it would be waiting by now.
    EXPECT_FALSE(first.knocked(0));
}

TEST_F(PlayerSessionEndTest, StartRemovesTheTemporaryFilesOfWritersThatAreGone) {
    // A writer whose process is gone, and a file of the user's that only looks alike.
    put("data/xingfan-player/.xingfan-2147483000-5eed.tmp", "half a playlist");
    put("data/xingfan-player/xingfan-1-5eed.tmp", "the user's");
    start();
    EXPECT_FALSE(QFileInfo::exists(dataFile(".xingfan-2147483000-5eed.tmp")));
    EXPECT_EQ(bytesOf(dataFile("xingfan-1-5eed.tmp")), "the user's");
    endWith(SIGTERM);
}

}  // namespace
