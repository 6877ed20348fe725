#include "app/InstanceGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include "app/InstanceFolder.h"

namespace app {

namespace {
constexpr int kConnectTimeoutMs = 1000;
// A peer that has not sent the whole request by then is dropped.
constexpr int kPeerTimeoutMs = 5000;
// More peers at once than any number of real second starts.
constexpr int kMaxPeers = 8;
// How often a waiting player looks again when no change of the socket's folder woke it: the
// lock of a killed player goes without a trace in the folder.
constexpr int kRetryMs = 1000;
// The holder of the lock listens a moment after it took the lock; a start that finds the lock
// taken knocks this often, and this long, before it goes on without an answer.
constexpr int kKnockMs = 10;
constexpr int kHolderWaitMs = 10000;

// The socket's address; none when the path does not fit into one.
std::optional<sockaddr_un> addressOf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || name.contains('\0') ||
        std::size_t(name.size()) >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return address;
}

// A connected socket to the player that listens at `path`, or -1. A listener whose queue is
// full is given up to `timeoutMs` to take us.
int connectTo(const QString& path, int timeoutMs) {
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address) {
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            return -1;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0) {
            return fd;
        }
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN || clock.elapsed() >= timeoutMs) {
            return -1;
        }
        ::poll(nullptr, 0, 10);
    }
}

bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

// One peer that knocked: what it has sent so far, dropped unanswered at its deadline.
class Peer : public QObject {
  public:
    Peer(int fd, QObject* parent) : QObject(parent), fd_(fd), notifier_(fd, QSocketNotifier::Read) {
        auto* deadline = new QTimer(this);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, &Peer::drop);
        deadline->start(kPeerTimeoutMs);
    }
    ~Peer() override {
        notifier_.setEnabled(false);
        ::close(fd_);
    }

    QSocketNotifier& notifier() { return notifier_; }

    // Reads what has come. True once the whole request is in and nothing beyond it; a peer that
    // sends anything else, or hangs up first, is dropped.
    bool readRequest() {
        const QByteArray& request = InstanceGuard::activationRequest();
        char buffer[64];
        const std::size_t wanted =
            std::min(sizeof(buffer), std::size_t(request.size() - received_.size()));
        const ssize_t n = ::recv(fd_, buffer, wanted, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return false;
        }
        if (n <= 0) {
            drop();
            return false;
        }
        received_.append(buffer, n);
        char extra;
        if (!request.startsWith(received_) || ::recv(fd_, &extra, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
            drop();
            return false;
        }
        return received_.size() == request.size();
    }

    void answer() {
        notifier_.setEnabled(false);
        sendAll(fd_, InstanceGuard::activationAnswer());
        ::shutdown(fd_, SHUT_RDWR);
        deleteLater();
    }

    void drop() {
        notifier_.setEnabled(false);
        deleteLater();
    }

  private:
    int fd_;
    QSocketNotifier notifier_;
    QByteArray received_;
};
}  // namespace

const QByteArray& InstanceGuard::activationRequest() {
    static const QByteArray request("xingfan-player activate 1124\n");
    return request;
}

const QByteArray& InstanceGuard::activationAnswer() {
    static const QByteArray answer("activated\n");
    return answer;
}

QString InstanceGuard::defaultSocketPath() {
    return socketPathIn(InstanceFolder::find());
}

QString InstanceGuard::socketPathIn(const InstanceFolder& folder) {
    return folder.path.isEmpty() ? QString() : folder.path + "/mp3 play";
}

InstanceGuard::InstanceGuard(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

InstanceGuard::~InstanceGuard() {
    // The socket goes before the lock, so that whoever takes the lock finds the name free.
    closeServer();
    releaseLock();
}

InstanceGuard::Lock InstanceGuard::takeLock() {
    if (socketPath_.isEmpty()) {
        return Lock::Unavailable;
    }
    if (lockFd_ < 0) {
        const QByteArray path = QFile::encodeName(socketPath_ + ".lock");
        lockFd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ < 0) {
            return Lock::Unavailable;
        }
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        return Lock::Taken;
    }
    const bool busy = errno == EWOULDBLOCK;
    releaseLock();
    return busy ? Lock::Busy : Lock::Unavailable;
}

void InstanceGuard::releaseLock() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // drops the lock with the descriptor
        lockFd_ = -1;
    }
}

bool InstanceGuard::isWaiting() const {
    return retry_ != nullptr;
}

void InstanceGuard::waitForTheSocket() {
    if (isWaiting()) {
        return;
    }
    retry_ = new QTimer(this);
    connect(retry_, &QTimer::timeout, this, &InstanceGuard::tryToTakeOver);
    retry_->start(kRetryMs);
    // A player that ends removes its socket file: the change of the folder wakes us at once.
    folderWatcher_ = new QFileSystemWatcher(this);
    folderWatcher_->addPath(QFileInfo(socketPath_).absolutePath());
    connect(folderWatcher_, &QFileSystemWatcher::directoryChanged, this,
            &InstanceGuard::tryToTakeOver);
}

void InstanceGuard::stopWaiting() {
    delete retry_;
    retry_ = nullptr;
    delete folderWatcher_;
    folderWatcher_ = nullptr;
}

void InstanceGuard::tryToTakeOver() {
    if (isWaiting() && listen()) {
        emit tookOver();
    }
}

bool InstanceGuard::otherInstanceRuns() const {
    const int fd = connectTo(socketPath_, kConnectTimeoutMs);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool InstanceGuard::requestActivation(int timeoutMs) {
    const int fd = connectTo(socketPath_, kConnectTimeoutMs);
    if (fd < 0) {
        return false;
    }
    if (!sendAll(fd, activationRequest())) {
        ::close(fd);
        return false;
    }
    QByteArray answer;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        char buffer[64];
        const std::size_t wanted =
            std::min(sizeof(buffer), std::size_t(activationAnswer().size() - answer.size()));
        const ssize_t n = ::recv(fd, buffer, wanted, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (n > 0) {
            answer.append(buffer, n);
        }
        if (n <= 0 || answer.size() >= activationAnswer().size()) {
            loop.quit();
        }
    });
    // An event loop rather than a blocking wait, so that a player in this same process (the
    // tests) can answer.
    timer.start(timeoutMs);
    loop.exec();
    readable.setEnabled(false);
    ::close(fd);
    return answer == activationAnswer();
}

bool InstanceGuard::isListening() const {
    return serverFd_ >= 0;
}

bool InstanceGuard::claim() {
    if (isListening()) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Without a lock file (a folder we cannot write) the socket alone decides.
        const Lock lock = takeLock();
        if (lock != Lock::Busy) {
            if (otherInstanceRuns()) {
                // A player that holds no lock, such as one of an older build.
                releaseLock();
                return true;
            }
            bindAndListen();
            return false;
        }
        // Whoever holds the lock is the first player, listening or about to: it answers as soon
        // as it listens. A holder that ends first frees the lock, and the next round takes it.
        if (const int fd = connectTo(socketPath_, 0); fd >= 0) {
            ::close(fd);
            return true;
        }
        if (clock.elapsed() >= kHolderWaitMs) {
            return false;
        }
        ::poll(nullptr, 0, kKnockMs);
    }
}

bool InstanceGuard::listen() {
    if (isListening()) {
        return true;
    }
    // Without a lock file (a folder we cannot write) the socket alone decides.
    if (takeLock() == Lock::Busy) {
        waitForTheSocket();
        return false;
    }
    if (otherInstanceRuns()) {
        // A player that holds no lock, such as one of an older build.
        releaseLock();
        waitForTheSocket();
        return false;
    }
    return bindAndListen();
}

bool InstanceGuard::bindAndListen() {
    const std::optional<sockaddr_un> address = addressOf(socketPath_);
    const int fd = address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    // Nobody answers: a socket file still there is stale and goes. The socket is the user's
    // alone from the moment it has a name.
    const bool listening =
        fd >= 0 && (::unlink(address->sun_path) == 0 || errno == ENOENT) &&
        ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
        ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0 &&
        ::listen(fd, kMaxPeers) == 0;
    if (!listening) {
        if (fd >= 0) {
            ::close(fd);
        }
        releaseLock();
        return false;
    }
    serverFd_ = fd;
    serverNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(serverNotifier_, &QSocketNotifier::activated, this, &InstanceGuard::acceptConnections);
    stopWaiting();
    return true;
}

void InstanceGuard::closeServer() {
    if (serverFd_ < 0) {
        return;
    }
    delete serverNotifier_;
    serverNotifier_ = nullptr;
    ::close(serverFd_);
    serverFd_ = -1;
    if (const std::optional<sockaddr_un> address = addressOf(socketPath_)) {
        ::unlink(address->sun_path);
    }
}

void InstanceGuard::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        if (peers_ >= kMaxPeers) {
            ::close(fd);
            continue;
        }
        ++peers_;
        auto* peer = new Peer(fd, this);
        connect(peer, &QObject::destroyed, this, [this] { --peers_; });
        connect(&peer->notifier(), &QSocketNotifier::activated, peer, [this, peer] {
            if (!peer->readRequest()) {
                return;
            }
            if (onActivate) {
                onActivate();
            }
            peer->answer();
        });
    }
}

}  // namespace app
