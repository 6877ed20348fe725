#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace app {

struct InstanceFolder;

// One running player per user: the first start listens on the local socket "mp3 play" in a
// folder private to the user (InstanceFolder); a later start finds it there and can ask it to
// come forward. A socket file that nobody listens on (left by a crash) counts as no player and
// is replaced. Whatever else a peer sends is dropped: it can only make the player come forward.
//
// Who is the first player is settled by a lock file beside the socket, taken before the socket
// is made and held for as long as the player listens: the system drops the lock with the
// process, also when it is killed. Of two starts at the same moment one takes the lock; the
// other finds it taken and knocks until the holder listens, so it always gets to ask.
//
// A player that runs beside another one (the user asked for a second) waits for the socket and
// takes it as soon as it is free, so that later starts always find a running player.
class InstanceGuard : public QObject {
    Q_OBJECT
  public:
    // "mp3 play" in the folder that InstanceFolder::find() gives; empty when there is none.
    static QString defaultSocketPath();
    static QString socketPathIn(const InstanceFolder& folder);

    explicit InstanceGuard(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~InstanceGuard() override;

    const QString& socketPath() const { return socketPath_; }

    // Settles whether this start is the first player. False: this process took the lock and
    // listens now (or there is no guard: no folder, a socket that cannot be made). True: another
    // player answers. A player that holds the lock but has not listened within a few seconds
    // counts as none that answers: false, and listen() then waits for its socket.
    bool claim();
    // Whether a player listens on the socket now.
    bool otherInstanceRuns() const;
    // Asks the running player to come forward and waits until it has done so and answered, at
    // most `timeoutMs`. True when it answered.
    bool requestActivation(int timeoutMs = 20000);
    // Makes this process the player that later starts find. False when another player holds
    // the socket (this one then runs without it and takes the socket over once that player is
    // gone) or the socket cannot be made.
    bool listen();
    bool isListening() const;
    // Whether this guard waits to take over the socket of another player.
    bool isWaiting() const;

    // Runs on the GUI thread when a peer asks this player to come forward; the peer gets its
    // answer after it returns.
    std::function<void()> onActivate;

    // What a peer sends and what it gets back.
    static const QByteArray& activationRequest();
    static const QByteArray& activationAnswer();

  signals:
    // A waiting guard has taken over the socket.
    void tookOver();

  private:
    enum class Lock { Taken, Busy, Unavailable };
    Lock takeLock();
    bool bindAndListen();
    void releaseLock();
    void waitForTheSocket();
    void stopWaiting();
    void tryToTakeOver();
    void acceptConnections();
    void closeServer();

    QString socketPath_;
    // The listening socket and what wakes us when a peer knocks.
    int serverFd_ = -1;
    QSocketNotifier* serverNotifier_ = nullptr;
    int peers_ = 0;
    int lockFd_ = -1;
    QTimer* retry_ = nullptr;
    QFileSystemWatcher* folderWatcher_ = nullptr;
};

}  // namespace app
