/*
 * Posts the end-of-file news to the receiver's thread through state shared with the listeners,
 * until detach() clears the receiver.
 */
#include "playback/EndOfFileNotice.h"

#include <QMetaObject>

namespace playback {

EndOfFileNotice::EndOfFileNotice(QObject& receiver, std::function<void()> onEnd)
    : shared_(std::make_shared<Shared>()) {
    shared_->receiver = &receiver;
    shared_->onEnd = std::move(onEnd);
}

EndOfFileNotice::~EndOfFileNotice() {
    detach();
}

std::function<void()> EndOfFileNotice::listener() const {
    // The copied shared_ptr keeps the lock and callback alive after the notice is gone.
    return [shared = shared_] {
        // Held while posting, so that the receiver cannot go away in between.
        const std::lock_guard<std::mutex> hold(shared->lock);
        if (shared->receiver != nullptr) {
            QMetaObject::invokeMethod(shared->receiver, shared->onEnd, Qt::QueuedConnection);
        }
    };
}

void EndOfFileNotice::detach() {
    // Waits for a post in progress; one already queued is not withdrawn.
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->receiver = nullptr;
}

}  // namespace playback
