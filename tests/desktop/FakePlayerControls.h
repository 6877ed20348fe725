#pragma once

#include <QHash>
#include <QStringList>

#include "desktop/PlayerControls.h"

namespace desktoptest {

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
    // The tags of each file, and how often they were read.
    QHash<QByteArray, desktop::TrackTags> tagsOf;
    mutable int tagReads = 0;
    desktop::TrackTags tags(const QByteArray& fileName) const override {
        ++tagReads;
        return tagsOf.value(fileName);
    }
    void raise() override { calls << "raise"; }
    void quit() override { calls << "quit"; }
};

}  // namespace desktoptest
