#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "desktop/PlayerControls.h"

namespace desktoptest {

// The tags of each file as the fake reads them, on whatever thread asks. While held, a read
// waits until released: a test holds it to have a read under way while the track changes.
class FakeTagShelf {
  public:
    void put(const QByteArray& fileName, const desktop::TrackTags& tags) {
        const std::lock_guard<std::mutex> lock(lock_);
        tags_.insert(fileName, tags);
    }
    void hold() {
        const std::lock_guard<std::mutex> lock(lock_);
        held_ = true;
    }
    void release() {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // The files read, in order, counting those under way.
    QList<QByteArray> reads() const {
        const std::lock_guard<std::mutex> lock(lock_);
        return reads_;
    }
    desktop::TrackTags read(const QByteArray& fileName) {
        std::unique_lock<std::mutex> lock(lock_);
        reads_.append(fileName);
        changed_.wait(lock, [this] { return !held_; });
        return tags_.value(fileName);
    }

  private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    QHash<QByteArray, desktop::TrackTags> tags_;
    QList<QByteArray> reads_;
    bool held_ = false;
};

// Controls whose state the test sets and whose commands are written down in order.
class FakePlayerControls : public desktop::PlayerControls {
  public:
    desktop::PlayerState current;
    QStringList calls;

    desktop::PlayerState state() const override { return current; }
    void play() override { calls << "play"; }
    void pause() override { calls << "pause"; }
    void stop() override { calls << "stop"; }
    void next() override { calls << "next"; }
    void previous() override { calls << "previous"; }
    // The two bars move where they are told, as the real ones do.
    void seekTo(qint64 units) override {
        calls << QStringLiteral("seekTo %1").arg(units);
        current.position = units;
    }
    void setVolumeBarPosition(int position) override {
        calls << QStringLiteral("volume %1").arg(position);
        current.volumeBarPosition = position;
    }
    void setLoopStatus(desktop::LoopStatus loop) override {
        calls << QStringLiteral("loop %1").arg(int(loop));
        current.loop = loop;
    }
    void openFile(const QByteArray& fileName) override {
        calls << QStringLiteral("open ") + QString::fromUtf8(fileName);
    }
    // Shared with the reader, which may outlive these controls on its own thread.
    std::shared_ptr<FakeTagShelf> tags = std::make_shared<FakeTagShelf>();
    desktop::TagReader tagReader() const override {
        return [shelf = tags](const QByteArray& fileName) { return shelf->read(fileName); };
    }
    void raise() override { calls << "raise"; }
    void quit() override { calls << "quit"; }
};

}  // namespace desktoptest
