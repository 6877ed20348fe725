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
        const std::lock_guard<std::mutex> hold(lock_);
        if (!taken_) {
            early_ = std::move(made);
        } else {
            // Given up on: closed here, off the thread that gave up.
            made.output.reset();
        }
        finished_ = true;
        done_.notify_all();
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

std::optional<EarlyOutput> SoundStart::take(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> hold(lock_);
    if (taken_) {
        return std::nullopt;
    }
    taken_ = true;
    if (!done_.wait_for(hold, patience, [this] { return finished_; })) {
        return std::nullopt;
    }
    return std::move(early_);
}

}  // namespace media
