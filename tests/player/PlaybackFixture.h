#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QList>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "WatchedDialogs.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/TForm1.h"
#include "playlist/PlaylistModel.h"

// The main window over a simulated device and scripted dialogs. Time moves only by tick(),
// which plays on and then runs the timer's handler as one tick would.
class PlaybackTest : public ::testing::Test {
  protected:
    static inline const QByteArray kA = "/music/a.mp3";
    static inline const QByteArray kB = "/music/b.mp3";
    static inline const QByteArray kC = "/music/c.mp3";
    static constexpr std::int64_t kLengthA = 5000;
    static constexpr std::int64_t kLengthB = 6000;
    static constexpr std::int64_t kLengthC = 7000;

    // `paramLine` is the command line the window starts with; `moreFiles` exist beside a, b, c.
    explicit PlaybackTest(QByteArray paramLine = {},
                          const std::vector<std::pair<std::string, std::int64_t>>& moreFiles = {});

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
    // Plays the current file to its end and lets the tick see it.
    void playToEnd() { tick(1'000'000'000); }

    int checkedItem() const;
    QStringList itemCaptions() const;
    bool trackMenuVisible() const;
    QString panel(int index) const;
    std::string openFile() const { return device->openPath(); }
    std::vector<int> selectedEntries() const;

    const QList<testsupport::ScriptedDialogs::Message>& messages() const {
        return dialogs.scripted.messages;
    }
    const QList<platform::FileDialogRequest>& fileRequests() const {
        return dialogs.scripted.fileRequests;
    }

    media::SimulatedDevice* device = nullptr;
    media::MediaPlayer player;
    WatchedDialogs dialogs;
    playlist::PlaylistModel playlist;
    std::unique_ptr<TForm1> form;

  private:
    std::unique_ptr<media::MediaDevice> makeDevice();
};
