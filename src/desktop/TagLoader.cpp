#include "desktop/TagLoader.h"

#include <QMetaObject>
#include <utility>

#include "desktop/TrackInfo.h"

namespace desktop {

TagLoader::TagLoader(TagReader read, Delivery deliver, QObject* parent)
    : QObject(parent), read_(std::move(read)), deliver_(std::move(deliver)) {}

TagLoader::~TagLoader() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        waiting_.reset();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    // A result posted before the thread ended is dropped with this object's posted events.
}

void TagLoader::request(quint64 track, const QByteArray& fileName) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        latest_ = track;
        waiting_ = Request{track, fileName};
    }
    // Started on the first track, so that a player nobody asks for tags runs no extra thread.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void TagLoader::run() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || waiting_.has_value(); });
            if (stopping_) {
                return;
            }
            request = std::move(*waiting_);
            waiting_.reset();
        }
        LoadedTags loaded;
        if (read_) {
            loaded.tags = read_(request.fileName);
        }
        if (!loaded.tags.picture.isEmpty()) {
            loaded.artUrl = storeCoverArt(loaded.tags.picture);
        }
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (stopping_ || latest_ != request.track) {
                continue;
            }
        }
        // The destructor joins this thread before the object goes, and the object's going
        // removes what is still posted to it: the call never meets a freed loader.
        QMetaObject::invokeMethod(
            this, [this, track = request.track, loaded] { handBack(track, loaded); },
            Qt::QueuedConnection);
    }
}

void TagLoader::handBack(quint64 track, const LoadedTags& loaded) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (track != latest_) {
            return;
        }
    }
    if (deliver_) {
        deliver_(track, loaded);
    }
}

}  // namespace desktop
