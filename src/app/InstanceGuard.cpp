#include "app/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QVariant>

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
    // The runtime folder is private to the user; Qt makes one under /tmp when none is set.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/mp3 play";
}

InstanceGuard::InstanceGuard(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

InstanceGuard::~InstanceGuard() {
    // The socket goes before the lock, so that whoever takes the lock finds the name free.
    delete server_;
    server_ = nullptr;
    releaseLock();
}

InstanceGuard::Lock InstanceGuard::takeLock() {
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
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    const bool answered = probe.waitForConnected(kConnectTimeoutMs);
    probe.abort();
    return answered;
}

bool InstanceGuard::requestActivation(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    QByteArray answer;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        answer += socket.read(activationAnswer().size() - answer.size());
        if (answer.size() >= activationAnswer().size()) {
            loop.quit();
        }
    });
    socket.write(activationRequest());
    socket.flush();
    // An event loop rather than a blocking wait, so that a player in this same process (the
    // tests) can answer.
    timer.start(timeoutMs);
    loop.exec();
    socket.abort();
    return answer == activationAnswer();
}

bool InstanceGuard::isListening() const {
    return server_ != nullptr && server_->isListening();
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
    // Nobody answers: a socket file still there is stale and goes.
    QLocalServer::removeServer(socketPath_);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(kMaxPeers);
    if (!server->listen(socketPath_)) {
        delete server;
        releaseLock();
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &InstanceGuard::acceptConnections);
    stopWaiting();
    return true;
}

namespace {
void drop(QLocalSocket* peer) {
    peer->abort();
    peer->deleteLater();
}
}  // namespace

void InstanceGuard::acceptConnections() {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        if (peers_ >= kMaxPeers) {
            drop(peer);
            continue;
        }
        ++peers_;
        connect(peer, &QObject::destroyed, this, [this] { --peers_; });
        peer->setReadBufferSize(activationRequest().size());
        peer->setProperty("received", QByteArray());
        auto* deadline = new QTimer(peer);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, peer, [peer] { drop(peer); });
        deadline->start(kPeerTimeoutMs);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readRequest(peer); });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        readRequest(peer);
    }
}

void InstanceGuard::readRequest(QLocalSocket* peer) {
    if (peer->state() != QLocalSocket::ConnectedState) {
        return;
    }
    const QByteArray& request = activationRequest();
    QByteArray received = peer->property("received").toByteArray();
    received += peer->read(request.size() - received.size());
    peer->setProperty("received", received);
    if (!request.startsWith(received) || peer->bytesAvailable() > 0) {
        // Anything but the request, or more than it: the peer is dropped unanswered.
        drop(peer);
        return;
    }
    if (received.size() < request.size()) {
        return;
    }
    if (onActivate) {
        onActivate();
    }
    peer->write(activationAnswer());
    peer->flush();
    peer->disconnectFromServer();
}

}  // namespace app
