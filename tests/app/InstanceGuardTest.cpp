#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "app/InstanceFolder.h"
#include "app/InstanceGuard.h"
#include "app/Startup.h"
#include "support/ScriptedDialogs.h"

namespace {

using app::InstanceGuard;
using platform::Answer;

// Leaves a socket file with nobody behind it, as a player that was killed does.
void leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    ASSERT_LT(name.size(), int(sizeof(address.sun_path)));
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

// A player of any kind listening on `path` without the guard's lock, as one of an older build
// does; closing `fd` then leaves the socket file behind, as killing it does.
int listenLikeAnotherPlayer(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::copy(name.begin(), name.end(), address.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the event loop until `done` holds or `ms` have passed.
bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Sends `bytes` as a peer would and returns what came back before the player hung up.
QByteArray sendRaw(const QString& path, const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(1000)) {
        return "not connected";
    }
    QByteArray answer;
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    socket.write(bytes);
    loop.exec();
    return answer + socket.readAll();
}

class InstanceGuardTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/mp3 play"; }
};

TEST_F(InstanceGuardTest, SocketLiesInTheRuntimeFolderWithUserOnlyAccess) {
    EXPECT_EQ(InstanceGuard::defaultSocketPath(),
              qEnvironmentVariable("XDG_RUNTIME_DIR") + "/mp3 play");
    InstanceGuard first(path());
    ASSERT_TRUE(first.listen());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(path()).permissions() & others, QFile::Permissions());
}

// An environment variable set for one test and put back after it.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// As su and ssh sessions leave it: the runtime folder is shared, and so is the one Qt would
// make instead in the temporary folder. Qt then gives no runtime folder at all.
TEST_F(InstanceGuardTest, WithTheRuntimeFolderRefusedTheSocketGoesIntoAFolderOfOurOwn) {
    const QString shared = dir.path() + "/shared-runtime";
    const QString temporary = dir.path() + "/tmp";
    const QString qtsOwn =
        temporary + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    for (const QString& folder : {shared, qtsOwn}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    }
    const ScopedVariable runtime("XDG_RUNTIME_DIR", shared);
    const ScopedVariable tmp("TMPDIR", temporary);

    const QString ours = temporary + QStringLiteral("/xingfan-player-%1").arg(::geteuid());
    ASSERT_EQ(InstanceGuard::defaultSocketPath(), ours + "/mp3 play");
    EXPECT_EQ(app::privateFolderProblem(ours), QString());

    InstanceGuard first(InstanceGuard::defaultSocketPath());
    testsupport::ScriptedDialogs dialogs;
    // What runs when another player answers (the start silences sound it began), and before
    // the question.
    qsizetype messagesWhenFound = -1;
    const auto found = [&] { messagesWhenFound = dialogs.messages.size(); };
    EXPECT_FALSE(app::handOverToRunningInstance(first, dialogs, {}, found));
    EXPECT_EQ(messagesWhenFound, -1);
    EXPECT_TRUE(first.isListening());
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    InstanceGuard second(InstanceGuard::defaultSocketPath());
    EXPECT_TRUE(app::handOverToRunningInstance(second, dialogs, {}, found));
    EXPECT_EQ(messagesWhenFound, 0);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(activations, 1);
}

// Without a private folder there is no guard: every start runs, and no file is made anywhere.
TEST_F(InstanceGuardTest, WithoutAFolderThereIsNoGuardAndNoFile) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    InstanceGuard guard(InstanceGuard::socketPathIn({}));
    EXPECT_EQ(guard.socketPath(), QString());
    EXPECT_FALSE(guard.claim());
    EXPECT_FALSE(guard.listen());
    EXPECT_FALSE(guard.isListening());
    EXPECT_FALSE(guard.isWaiting());
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    QDir::setCurrent(before);
}

// Two starts at the same moment: the first has taken the lock but does not listen yet when the
// second looks. The second waits for it: it asks once the first listens, and becomes the first
// itself when the holder ends without ever listening.
TEST_F(InstanceGuardTest, AStartThatFindsTheLockTakenWaitsForItsHolder) {
    const struct {
        const char* name;
        bool holderListens;
    } cases[] = {{"the holder listens", true}, {"the holder ends", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        const QString socket = caseDir.path() + "/mp3 play";
        const QByteArray lockPath = QFile::encodeName(socket + ".lock");
        int lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
        // Tells when the second start has looked at the lock.
        const int looked = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(::inotify_add_watch(looked, lockPath.constData(), IN_OPEN), 0);

        testsupport::ScriptedDialogs dialogs;
        dialogs.answers = {Answer::Ok};
        std::atomic<bool> done{false};
        bool handedOver = true;
        bool listening = false;
        std::unique_ptr<QThread> second(QThread::create([&] {
            InstanceGuard guard(socket);
            handedOver = app::handOverToRunningInstance(guard, dialogs);
            listening = guard.isListening();
            done = true;
        }));
        second->start();
        pollfd event{looked, POLLIN, 0};
        while (!done && ::poll(&event, 1, 20) == 0) {
        }
        int holderFd = -1;
        if (c.holderListens) {
            holderFd = listenLikeAnotherPlayer(socket);
            EXPECT_GE(holderFd, 0);
        } else {
            ::close(lockFd);
            lockFd = -1;
        }
        ASSERT_TRUE(second->wait());

        EXPECT_FALSE(handedOver);  // the answer was OK, or there was no question
        EXPECT_EQ(dialogs.messages.size(), c.holderListens ? 1 : 0);
        EXPECT_EQ(listening, !c.holderListens);
        for (const int fd : {holderFd, lockFd, looked}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
}

TEST_F(InstanceGuardTest, WithoutARunningPlayerNoQuestionIsAsked) {
    InstanceGuard guard(path());
    testsupport::ScriptedDialogs dialogs;
    EXPECT_FALSE(guard.otherInstanceRuns());
    EXPECT_FALSE(app::handOverToRunningInstance(guard, dialogs));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(guard.listen());
}

TEST_F(InstanceGuardTest, DecliningHandsOverAndTheFirstComesForward) {
    InstanceGuard first(path());
    ASSERT_TRUE(first.listen());
    int activations = 0;
    first.onActivate = [&] { ++activations; };

    InstanceGuard second(path());
    testsupport::ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Cancel};
    EXPECT_TRUE(app::handOverToRunningInstance(second, dialogs));
    EXPECT_EQ(activations, 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("程序已运行了一个以上的实例\n\r您是否还要运行另五个实例？"));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("星帆mp3播放器"));
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::OkCancel);
}

TEST_F(InstanceGuardTest, AcceptingRunsAnotherPlayerAndTheFirstKeepsTheSocket) {
    InstanceGuard first(path());
    ASSERT_TRUE(first.listen());
    int activations = 0;
    first.onActivate = [&] { ++activations; };

    InstanceGuard second(path());
    testsupport::ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Ok};
    EXPECT_FALSE(app::handOverToRunningInstance(second, dialogs));
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(second.listen());
    // A third start still finds the first and is asked again.
    InstanceGuard third(path());
    testsupport::ScriptedDialogs thirdDialogs;
    EXPECT_TRUE(app::handOverToRunningInstance(third, thirdDialogs));
    EXPECT_EQ(thirdDialogs.messages.size(), 1);
    EXPECT_EQ(activations, 1);
}

TEST_F(InstanceGuardTest, StaleSocketCountsAsNoPlayerAndIsReplaced) {
    leaveStaleSocket(path());
    InstanceGuard guard(path());
    testsupport::ScriptedDialogs dialogs;
    EXPECT_FALSE(app::handOverToRunningInstance(guard, dialogs));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_TRUE(guard.listen());
    int activations = 0;
    guard.onActivate = [&] { ++activations; };
    EXPECT_TRUE(InstanceGuard(path()).requestActivation(5000));
    EXPECT_EQ(activations, 1);
}

TEST_F(InstanceGuardTest, AnythingButTheRequestIsDroppedUnanswered) {
    InstanceGuard first(path());
    ASSERT_TRUE(first.listen());
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    const QByteArray request = InstanceGuard::activationRequest();
    QByteArray wrongLastByte = request;
    wrongLastByte.back() = 'x';
    const QByteArray payloads[] = {
        "hello\n",
        QByteArray(1 << 20, 'x'),
        wrongLastByte,
        QByteArray(64, '\0'),
        "\xff\xfe" + request,
        request.left(request.size() - 2) + "\n" + request,
        request + "again",
    };
    for (const QByteArray& payload : payloads) {
        SCOPED_TRACE(payload.left(40).toStdString());
        const QByteArray answer = sendRaw(path(), payload);
        EXPECT_EQ(answer, QByteArray());
    }
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(sendRaw(path(), request), InstanceGuard::activationAnswer());
    EXPECT_EQ(activations, 1);
}

TEST_F(InstanceGuardTest, ASocketPathTooLongForTheSystemMeansNoPlayerAndNoSocket) {
    InstanceGuard guard(dir.path() + "/" + QString(200, 'p'));
    EXPECT_FALSE(guard.otherInstanceRuns());
    EXPECT_FALSE(guard.listen());
    EXPECT_FALSE(guard.isListening());
    EXPECT_FALSE(guard.requestActivation(100));
}

// A player started beside the first takes the socket once the first is gone, however it went,
// and a later start then finds it and is asked.
TEST_F(InstanceGuardTest, ThePlayerBesideTheFirstTakesTheSocketWhenTheFirstIsGone) {
    const struct {
        const char* name;
        bool killed;  // gone without removing its socket file
    } cases[] = {{"the first ends", false}, {"the first is killed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        const QString path = caseDir.path() + "/mp3 play";
        auto first = std::make_unique<InstanceGuard>(path);
        int killedFd = -1;
        if (c.killed) {
            killedFd = listenLikeAnotherPlayer(path);
            ASSERT_GE(killedFd, 0);
        } else {
            ASSERT_TRUE(first->listen());
        }

        InstanceGuard second(path);
        testsupport::ScriptedDialogs secondDialogs;
        secondDialogs.answers = {Answer::Ok};
        EXPECT_FALSE(app::handOverToRunningInstance(second, secondDialogs));
        EXPECT_FALSE(second.listen());
        EXPECT_TRUE(second.isWaiting());
        int activations = 0;
        second.onActivate = [&] { ++activations; };
        int tookOver = 0;
        QObject::connect(&second, &InstanceGuard::tookOver, [&] { ++tookOver; });

        if (c.killed) {
            ::close(killedFd);
            ASSERT_TRUE(QFileInfo::exists(path));
        }
        first.reset();
        ASSERT_TRUE(waitUntil([&] { return second.isListening(); }));
        EXPECT_EQ(tookOver, 1);
        EXPECT_FALSE(second.isWaiting());

        InstanceGuard third(path);
        testsupport::ScriptedDialogs thirdDialogs;
        thirdDialogs.answers = {Answer::Cancel};
        EXPECT_TRUE(app::handOverToRunningInstance(third, thirdDialogs));
        EXPECT_EQ(thirdDialogs.messages.size(), 1);
        EXPECT_EQ(activations, 1);
    }
}

// Of several players waiting, one takes the socket and the others go on waiting for it.
TEST_F(InstanceGuardTest, OneOfSeveralWaitingPlayersTakesTheSocketAtATime) {
    auto first = std::make_unique<InstanceGuard>(path());
    ASSERT_TRUE(first->listen());
    std::vector<std::unique_ptr<InstanceGuard>> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(std::make_unique<InstanceGuard>(path()));
        EXPECT_FALSE(waiting.back()->listen());
    }
    const auto listening = [&] {
        return std::count_if(waiting.begin(), waiting.end(),
                             [](const auto& guard) { return guard->isListening(); });
    };

    first.reset();
    while (!waiting.empty()) {
        ASSERT_TRUE(waitUntil([&] { return listening() == 1; }));
        // Time for two more tries of the others, which must find the socket taken.
        waitUntil([] { return false; }, 2500);
        ASSERT_EQ(listening(), 1);
        int activations = 0;
        const auto owner = std::find_if(waiting.begin(), waiting.end(),
                                        [](const auto& guard) { return guard->isListening(); });
        (*owner)->onActivate = [&] { ++activations; };
        EXPECT_TRUE(InstanceGuard(path()).requestActivation(5000));
        EXPECT_EQ(activations, 1);
        waiting.erase(owner);
    }
}

}  // namespace
