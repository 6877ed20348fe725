#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace playlist {
class PlaylistLoadRecord;
class PlaylistModel;
}  // namespace playlist

namespace settings {

class Background;

// What the exit saves, in this order: the playlist as the default playlist, the two settings,
// the background picture; then the sound ends. Run by the exit command and the main window's
// close with the user there to read what failed, and at the end of the session without anybody.
class ExitSequence {
  public:
    // What the steps save and end, and where the program keeps that it is ending.
    struct Parts {
        const playlist::PlaylistModel& playlist;
        // Whether loading a playlist failed at start-up: the default playlist's file is then
        // left as it is until the user changes the list.
        const playlist::PlaylistLoadRecord& loadRecord;
        const Background& background;
        // The loop-all switch as it stands at the exit.
        std::function<bool()> loopAll;
        // Stops whatever plays: nothing may sound once the window is gone.
        std::function<void()> endSound;
        // From now on the program is ending: commands that find it so start nothing.
        std::function<void()> markExiting;
    };
    using Step = std::function<void()>;

    explicit ExitSequence(Parts parts);

    // The steps in order; each raises on failure.
    std::vector<Step> steps() const;

    // With the user there: each step runs only when the one before it succeeded. A failure goes
    // to `report` with its text and ends the sequence, with what was written before it kept, and
    // the program goes on. When every step succeeded the program is marked as ending and the
    // result is true: it may close.
    bool run(const std::function<void(const QString&)>& report) const;
    // Nobody is there to answer a box: the program is marked as ending first, so that a box
    // open now finds it ending when its loop returns; then every step runs, whatever failed
    // before it, and each failure is written to stderr.
    void runUnattended() const;

  private:
    Parts parts_;
};

}  // namespace settings
