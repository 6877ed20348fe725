/*
 * Sets up what the playback tests run on: a playback model wired to a player, a playlist, scripted
 * dialogs and a simulated device, with short commands to drive it and readers to check it. The
 * model reaches the device through the player, while a test scripts and inspects the same device
 * through a plain pointer. A forwarding wrapper can stand between player and device to withhold
 * the following file. The printers give GoogleTest readable text for command states and status
 * texts.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "playback/PlaybackModel.h"
#include "playlist/PlaylistModel.h"
#include "support/ScriptedDialogs.h"

namespace playback {

// Failure messages name the commands that are on.
inline void PrintTo(const CommandStates& s, std::ostream* os) {
    const std::pair<const char*, bool> flags[] = {{"play", s.play},
                                                  {"pause", s.pause},
                                                  {"stop", s.stop},
                                                  {"previous", s.previous},
                                                  {"next", s.next},
                                                  {"stepBack", s.stepBack},
                                                  {"stepForward", s.stepForward},
                                                  {"closeAll", s.closeAll},
                                                  {"playItem", s.playItem},
                                                  {"pauseItem", s.pauseItem},
                                                  {"stopItem", s.stopItem},
                                                  {"forwardBackItems", s.forwardBackItems},
                                                  {"repeatOne", s.repeatOne}};
    *os << "on:";
    // Names come out in the order of the table: with play and stop on the text is "on: play stop",
    // with nothing on just "on:".
    for (const auto& [name, on] : flags) {
        if (on) {
            *os << ' ' << name;
        }
    }
}

// GoogleTest finds both printers by argument-dependent lookup, so they must stay in the namespace
// of the types they print. toStdString() yields UTF-8, which keeps the Chinese captions intact.
inline void PrintTo(const StatusTexts& t, std::ostream* os) {
    *os << '[' << t.elapsed.toStdString() << " | " << t.total.toStdString() << " | "
        << t.state.toStdString() << " | " << t.fileName.toStdString() << " | "
        << t.mode.toStdString() << ']';
}

}  // namespace playback

namespace playbacktest {

// Passes everything on to a simulated device but the name of the following file: the device
// of a player that plays one file at a time.
class WithoutFollowing final : public media::MediaDevice {
  public:
    explicit WithoutFollowing(std::unique_ptr<media::SimulatedDevice> inner)
        : inner_(std::move(inner)) {}
    int open(const std::string& path) override { return inner_->open(path); }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    int play() override { return inner_->play(); }
    int stop() override { return inner_->stop(); }
    int seek(std::int64_t position) override { return inner_->seek(position); }
    int position(std::int64_t& out) override { return inner_->position(out); }
    int length(std::int64_t& out) override { return inner_->length(out); }
    bool isPlaying(int& error) override { return inner_->isPlaying(error); }
    void command(const std::string& text) override { inner_->command(text); }
    void setWaveVolume(std::uint32_t word) override { inner_->setWaveVolume(word); }
    void setAuxVolume(std::uint32_t word) override { inner_->setAuxVolume(word); }
    // The listener goes to the inner device, so the end of a file is reported as without the
    // wrapper. Nothing here forwards a following file; the base class's own handling applies to
    // it.
    void setEndListener(std::function<void()> listener) override {
        inner_->setEndListener(std::move(listener));
    }

  private:
    std::unique_ptr<media::SimulatedDevice> inner_;
};

// The playback model on its own, over a simulated device that knows three files and scripted
// dialogs; no window. Time moves only by tick(), which plays on and then runs the tick.
class ModelRig {
  public:
    static inline const QByteArray kA = "/music/a.mp3";
    static inline const QByteArray kB = "/music/b.mp3";
    static inline const QByteArray kC = "/music/c.mp3";
    static constexpr std::int64_t kLengthA = 5000;
    static constexpr std::int64_t kLengthB = 6000;
    static constexpr std::int64_t kLengthC = 7000;

    enum class Following { Played, Ignored };

    // The files are added only after the model is built, so a command-line file is started by a
    // separate call to the model. Changes announced during construction are not counted, as the
    // connection comes last. The lambda holds `this`, so the rig must stay where it was built.
    explicit ModelRig(QByteArray commandLine = {}, Following following = Following::Played)
        : player(takeDevice(following)), model(player, playlist, dialogs, std::move(commandLine)) {
        device->addFile(kA.toStdString(), kLengthA);
        device->addFile(kB.toStdString(), kLengthB);
        device->addFile(kC.toStdString(), kLengthC);
        QObject::connect(&model, &playback::PlaybackModel::changed, [this] { ++changes; });
    }

    void openSeveral(const QList<QByteArray>& files) { model.openSeveral(files); }
    void openOne(const QByteArray& file) { model.openOne(file); }
    // Meant for a rig with nothing loaded: play() then falls back to the playlist and starts its
    // first entry, whatever is selected.
    void playList(const QList<QByteArray>& entries) {
        playlist.append(entries);
        model.play();
    }
    // The device moves first, so the tick sees the new position: after opening kC, tick(3000)
    // leaves the progress bar at 3000. tick(0) runs a tick without moving time.
    void tick(std::int64_t units) {
        device->advance(units);
        model.tick();
    }
    // Far more than the longest of the three files, 7000 units, yet still a single tick of the
    // model.
    void playToEnd() { tick(1'000'000'000); }
    // The next message box is answered with `answer`.
    void answer(platform::Answer answer) { dialogs.answers.push_back(answer); }

    std::string openFile() const { return device->openPath(); }
    std::vector<int> selectedEntries() const {
        std::vector<int> selected;
        for (int i = 0; i < playlist.count(); ++i) {
            if (playlist.isSelected(i)) {
                selected.push_back(i);
            }
        }
        return selected;
    }
    // The track menu item bearing the check mark; -1 when none does, -2 when several do.
    int checkedItem() const {
        // With {false, true, false} the count is 1 and the result is index 1; an empty list gives
        // -1.
        const QList<bool>& checked = model.trackMenu().checked;
        const int count = static_cast<int>(checked.count(true));
        return count == 0 ? -1 : count > 1 ? -2 : static_cast<int>(checked.indexOf(true));
    }

    // Owns nothing. It must stay declared before `player`, whose initializer calls takeDevice()
    // and sets it; declared later, its own nullptr initializer would run afterwards and wipe the
    // pointer.
    media::SimulatedDevice* device = nullptr;
    media::MediaPlayer player;
    playlist::PlaylistModel playlist;
    testsupport::ScriptedDialogs dialogs;
    // Built from the three members above, so it is declared after them and destroyed before them.
    playback::PlaybackModel model;
    // How many changes the model has announced.
    int changes = 0;

  private:
    std::unique_ptr<media::MediaDevice> takeDevice(Following following) {
        auto simulated = std::make_unique<media::SimulatedDevice>();
        // Taken before the move below, which leaves `simulated` null. With the wrapper too,
        // `device` points to the simulated device inside it, so tests script both kinds of rig
        // alike.
        device = simulated.get();
        if (following == Following::Ignored) {
            return std::make_unique<WithoutFollowing>(std::move(simulated));
        }
        return simulated;
    }
};

}  // namespace playbacktest
