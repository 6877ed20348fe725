#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace app {

// The end of the session as Linux tells it: SIGTERM (a logout, `systemctl --user stop`), SIGHUP
// (the terminal or the session went away) and SIGINT (Ctrl+C), turned into one Qt signal on the
// thread that made this object, so that the player can save what it has before it ends.
//
// The handler does nothing but write the signal's number to a pipe; everything else happens in
// the event loop. A signal that was ignored when the program started (nohup) stays ignored. One
// object at a time: a second one stays inactive. The destructor puts the previous handlers back.
//
// Made first thing in main, before the application object: the handlers are in place from then
// on, and what arrives before the event loop can be watched waits in the pipe until watch().
class SessionEndSignals : public QObject {
    Q_OBJECT
  public:
    // Watches at once when the application object exists already.
    explicit SessionEndSignals(QObject* parent = nullptr);
    ~SessionEndSignals() override;
    SessionEndSignals(const SessionEndSignals&) = delete;
    SessionEndSignals& operator=(const SessionEndSignals&) = delete;

    // Whether the handlers are in place.
    bool active() const { return active_; }
    // Starts taking the signals in the event loop of this thread; needs the application object.
    void watch();

  signals:
    // Emitted once, for the first of the signals. Later ones change nothing: a logout may send
    // SIGHUP right after SIGTERM, and the end that the first began must not be cut short.
    void endRequested(int signalNumber);

  private:
    void takeSignals();

    bool active_ = false;
    bool emitted_ = false;
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3] = {};
    bool installed_[3] = {};
};

}  // namespace app
