#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace playback {

// Carries the device's news that a file has ended from the device's own thread to the player on
// the GUI thread, for as long as the player lives. The device calls listener() on its thread;
// `onEnd` then runs on the receiver's thread, later, like any posted event.
class EndOfFileNotice {
  public:
    EndOfFileNotice(QObject& receiver, std::function<void()> onEnd);
    ~EndOfFileNotice();
    EndOfFileNotice(const EndOfFileNotice&) = delete;
    EndOfFileNotice& operator=(const EndOfFileNotice&) = delete;

    // What to give the device as its end listener. It may outlive this notice (a playback
    // already under way keeps it): after detach() it posts nothing.
    std::function<void()> listener() const;
    // From now on the news goes nowhere. Call it before the receiver goes away.
    void detach();

  private:
    struct Shared {
        std::mutex lock;
        QObject* receiver = nullptr;
        std::function<void()> onEnd;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace playback
