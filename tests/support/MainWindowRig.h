#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QList>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "about/AboutWindow.h"
#include "association/AssociationWindow.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/DefaultPlaylistReader.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistWindow.h"
#include "support/ScriptedDialogs.h"

// The tests speak of play modes as the window does.
using playback::PlayMode;

namespace testsupport {

// The main window as start-up makes it, over a simulated media device (or another device) and
// scripted dialogs, with the playlist and, when asked for, the windows start-up makes after it.
// Time moves only by tick(), which plays on and then runs the timer's handler as one tick would.
class MainWindowRig {
  public:
    struct Options {
        // The joined command line the window starts with.
        QByteArray commandLine;
        // Files the simulated device knows before the window starts, with their lengths.
        std::vector<std::pair<std::string, std::int64_t>> files;
        // Another device instead of the simulated one, e.g. the real engine.
        std::unique_ptr<media::MediaDevice> device;
        bool playlistWindow = false;
        bool aboutWindow = false;
        bool associationWindow = false;
        // A first run reads loop-all as missing and turns it on; playback cases start from it
        // off, with the device's records of the start-up cleared.
        bool loopAllOff = false;
        // The default playlist is read from before the main window on, as the program's start
        // does, and the playlist window takes it over.
        bool readDefaultPlaylistAhead = false;
    };

    explicit MainWindowRig(Options options);
    MainWindowRig() : MainWindowRig(Options{}) {}
    virtual ~MainWindowRig();
    MainWindowRig(const MainWindowRig&) = delete;
    MainWindowRig& operator=(const MainWindowRig&) = delete;

    // The next file dialog returns `files` (empty: the user cancels).
    void chooseFiles(const QList<QByteArray>& files);
    // The next message box is answered with `answer`.
    void answer(platform::Answer answer);
    // Runs `check` when the next message box is shown, before it is answered.
    void onMessage(std::function<void()> check);

    void openSeveral(const QList<QByteArray>& files);
    void openOne(const QByteArray& file);
    void playList(const QList<QByteArray>& entries);
    void tick(std::int64_t units);
    // Plays on by `units` without a tick, then delivers what was posted to the GUI thread
    // meanwhile (the device's news of an end).
    void playOn(std::int64_t units);
    // Delivers what was posted to the GUI thread.
    static void deliverPosted();
    // Plays the current file to its end and lets the tick see it.
    void playToEnd() { tick(1'000'000'000); }

    // The track menu item bearing the check mark; -1 when none does.
    int checkedItem() const;
    QStringList itemCaptions() const;
    bool trackMenuVisible() const;
    QString panel(int index) const;
    std::string openFile() const { return device->openPath(); }
    std::vector<int> selectedEntries() const;
    // The player's state and routines that the window shows and runs.
    playback::PlaybackModel& model() { return window->playback(); }

    const QList<ScriptedDialogs::Message>& messages() const { return dialogs.messages; }
    const QList<platform::FileDialogRequest>& fileRequests() const { return dialogs.fileRequests; }

    // The simulated device; null when the rig runs on another one.
    media::SimulatedDevice* device = nullptr;
    media::MediaPlayer player;
    ScriptedDialogs dialogs;
    playlist::PlaylistModel playlist;
    // Whether the playlist window's start-up load failed, as start-up keeps it.
    playlist::PlaylistLoadRecord loadRecord;
    std::optional<playlist::DefaultPlaylistReader> earlyRead;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<PlaylistWindow> playlistWindow;
    std::unique_ptr<AboutWindow> aboutWindow;
    std::unique_ptr<AssociationWindow> associationWindow;

  private:
    std::unique_ptr<media::MediaDevice> takeDevice(Options& options);
};

// A test fixture over one rig, for the cases of a file that all start alike.
class MainWindowTest : public ::testing::Test, public MainWindowRig {
  protected:
    explicit MainWindowTest(Options options) : MainWindowRig(std::move(options)) {}
    MainWindowTest() = default;
};

// Playback cases: a simulated device that knows three files, loop-all off.
class PlaybackTest : public MainWindowTest {
  protected:
    static inline const QByteArray kA = "/music/a.mp3";
    static inline const QByteArray kB = "/music/b.mp3";
    static inline const QByteArray kC = "/music/c.mp3";
    static constexpr std::int64_t kLengthA = 5000;
    static constexpr std::int64_t kLengthB = 6000;
    static constexpr std::int64_t kLengthC = 7000;

    // `commandLine` is the command line the window starts with; `moreFiles` exist beside a, b
    // and c.
    explicit PlaybackTest(QByteArray commandLine = {},
                          std::vector<std::pair<std::string, std::int64_t>> moreFiles = {});
};

}  // namespace testsupport
