/*
 * Builds and connects an output on a worker thread, then passes it through `early_` to whoever
 * calls take(). The flags and `early_` share one lock, so a result is either stored for the taker
 * or discarded by the worker. A failed connection is still handed over, with `connected` false.
 */
#include "media/SoundStart.h"

namespace media {

SoundStart::SoundStart(OutputKind kind,
                       std::function<std::unique_ptr<AudioOutput>(OutputKind)> make) {
    early_.kind = kind;
    thread_ = std::thread([this, kind, make = std::move(make)] {
        EarlyOutput made;
        made.kind = kind;
        made.output = make(kind);
        made.connected = made.output->connect();
        // Locked only now, so that a slow connect() cannot hold take() beyond its patience.
        std::unique_lock<std::mutex> hold(lock_);
        if (!givenUp_) {
            early_ = std::move(made);
        }
        finished_ = true;
        done_.notify_all();
        hold.unlock();
        // Given up on: closed here, off the thread that gave up.
        made.output.reset();
    });
}

SoundStart::~SoundStart() {
    thread_.join();
}

std::shared_ptr<SoundStart> SoundStart::begin() {
    const std::optional<OutputKind> kind = firstOutputChoice({});
    if (!kind || *kind == OutputKind::Null) {
        return nullptr;
    }
    return std::make_shared<SoundStart>(*kind);
}

bool SoundStart::finished() {
    const std::lock_guard<std::mutex> hold(lock_);
    return finished_;
}

std::optional<EarlyOutput> SoundStart::take(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> hold(lock_);
    if (taken_) {
        return std::nullopt;
    }
    // Set before the wait, so a second caller returns at once, even after a timeout.
    taken_ = true;
    if (!done_.wait_for(hold, patience, [this] { return finished_; })) {
        givenUp_ = true;
        return std::nullopt;
    }
    return std::move(early_);
}

}  // namespace media
