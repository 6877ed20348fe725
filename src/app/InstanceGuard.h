#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace app {

// One running player per user: the first start listens on the local socket "mp3 play" in the
// user's runtime folder (user-only access); a later start finds it there and can ask it to come
// forward. A socket file that nobody listens on (left by a crash) counts as no player and is
// replaced. Whatever else a peer sends is dropped: it can only make the player come forward.
class InstanceGuard : public QObject {
    Q_OBJECT
  public:
    // $XDG_RUNTIME_DIR/mp3 play.
    static QString defaultSocketPath();

    explicit InstanceGuard(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~InstanceGuard() override;

    const QString& socketPath() const { return socketPath_; }

    // Whether a player listens on the socket now.
    bool otherInstanceRuns() const;
    // Asks the running player to come forward and waits until it has done so and answered, at
    // most `timeoutMs`. True when it answered.
    bool requestActivation(int timeoutMs = 20000);
    // Makes this process the player that later starts find. False when another player holds
    // the socket (this one then runs without it) or the socket cannot be made.
    bool listen();
    bool isListening() const;

    // Runs on the GUI thread when a peer asks this player to come forward; the peer gets its
    // answer after it returns.
    std::function<void()> onActivate;

    // What a peer sends and what it gets back.
    static const QByteArray& activationRequest();
    static const QByteArray& activationAnswer();

  private:
    void acceptConnections();
    void readRequest(QLocalSocket* peer);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
    int peers_ = 0;
};

}  // namespace app
