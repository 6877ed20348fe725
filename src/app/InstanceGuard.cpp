#include "app/InstanceGuard.h"

#include <QEventLoop>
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

InstanceGuard::~InstanceGuard() = default;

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
    if (otherInstanceRuns()) {
        return false;
    }
    // Nobody answers: a socket file still there is stale and goes.
    QLocalServer::removeServer(socketPath_);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(kMaxPeers);
    if (!server->listen(socketPath_)) {
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &InstanceGuard::acceptConnections);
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
