/*
 * Calls the main window's click handlers directly and checks what they did to the media device,
 * the play state, the controls and the status panels. Tests open files through rig helpers, move
 * playback on with device->advance and press commands in a fixed order. Clearing the device's
 * records just before a command leaves calls() with that command's own traffic. The timer's tick
 * is called by hand, so moving on to another file happens at a known point.
 */
#include "support/MainWindowRig.h"

// Pause, stop, back, forward, next and previous in each play mode, and the enabled states
// that the commands leave behind.

namespace {

class TransportTest : public testsupport::PlaybackTest {};

// The enabled states after each command: the checklist of the main window.
TEST_F(TransportTest, EnabledStatesAfterEachCommand) {
    // Same means equal to what the previous check saw, not to the state at creation. For meplay4
    // the row reads Off, On, Same, Same, Off, so it must still be enabled after pause and after
    // stop, and off again after close all.
    enum Expect { Off, On, Same };
    struct Row {
        const char* control;
        std::function<bool()> enabled;
        Expect created, playing, paused, stopped, closed;
    };
    MainWindow& f = *form;
    const std::vector<Row> rows = {
        {"meplay1", [&] { return f.meplay1->isEnabled(); }, On, Off, On, On, On},
        {"meplay2", [&] { return f.meplay2->isEnabled(); }, Off, On, Off, Off, Off},
        {"meplay3", [&] { return f.meplay3->isEnabled(); }, Off, On, On, Off, Off},
        {"meplay4", [&] { return f.meplay4->isEnabled(); }, Off, On, Same, Same, Off},
        {"meplay5", [&] { return f.meplay5->isEnabled(); }, Off, On, Same, Same, Off},
        {"meplay6", [&] { return f.meplay6->isEnabled(); }, Off, On, Same, Same, Off},
        {"meplay7", [&] { return f.meplay7->isEnabled(); }, Off, On, Same, Same, Off},
        {"ToolButton5", [&] { return f.ToolButton5->isEnabled(); }, Off, On, Same, Same, Off},
        {"N6", [&] { return f.N6->isEnabled(); }, Off, On, Same, Same, Off},
        {"N9", [&] { return f.N9->isEnabled(); }, On, Off, Same, Same, Same},
        {"N10", [&] { return f.N10->isEnabled(); }, Off, On, On, Same, Same},
        {"N11", [&] { return f.N11->isEnabled(); }, Off, On, Off, Same, Same},
        {"N13", [&] { return f.N13->isEnabled(); }, On, On, Same, Same, Same},
        {"N14", [&] { return f.N14->isEnabled(); }, On, On, Same, Same, Same},
        {"Timer", [&] { return f.Timer->isActive(); }, Off, On, Off, Off, Off},
        {"Track", [&] { return f.Track->isEnabled(); }, Off, Same, Same, Same, Off},
    };
    // Starts as all false, which no comparison uses: the created column holds only On and Off, so
    // the first check fills this before a Same can read it.
    std::vector<bool> before(rows.size());
    // The column is a pointer to member, so one loop serves all five states. Checks must run in
    // the order of the commands, because each leaves its readings for the next.
    const auto check = [&](const char* state, Expect Row::*column) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const Expect e = rows[i].*column;
            const bool now = rows[i].enabled();
            if (e != Same) {
                EXPECT_EQ(now, e == On) << rows[i].control << " after " << state;
            } else {
                EXPECT_EQ(now, before[i]) << rows[i].control << " after " << state;
            }
            before[i] = now;
        }
    };
    check("creation", &Row::created);
    openSeveral({kA, kB});
    check("start", &Row::playing);
    EXPECT_TRUE(trackMenuVisible());
    form->meplay2Click();
    check("pause", &Row::paused);
    form->meplay3Click();
    check("stop", &Row::stopped);
    form->N6Click();
    check("close all", &Row::closed);
    EXPECT_FALSE(trackMenuVisible());
}

TEST_F(TransportTest, PauseAndStopPanels) {
    openOne(kA);
    device->advance(3000);
    form->N11Click();
    EXPECT_TRUE(model().paused());
    EXPECT_FALSE(device->playing());
    EXPECT_EQ(device->rawPosition(), 3000);
    EXPECT_EQ(panel(2), "暂停播放。。。");
    EXPECT_EQ(panel(3), "a.mp3");

    // Play is pressed between the pause and the stop, and paused() still reads true at the end:
    // the flag does not tell whether the device is playing.
    form->meplay1Click();
    form->Track->setPosition(2000);
    device->clearRecords();
    form->N10Click();
    // Stop reaches the start by closing the file and opening it again, with no seek and no play
    // call.
    EXPECT_EQ(device->calls(), (std::vector<std::string>{"close", "open /music/a.mp3"}));
    EXPECT_EQ(form->Track->Position(), form->Track->Min());
    EXPECT_EQ(panel(2), "停止播放...");
    EXPECT_EQ(panel(3), "a.mp3");
    EXPECT_TRUE(model().paused());  // stop leaves a pause as it was
}

// Commands with no file open fail at their device step and change nothing else.
TEST_F(TransportTest, PauseAndStopWithNothingOpenFail) {
    openOne(kA);
    form->N6Click();
    EXPECT_THROW(form->N11Click(), media::MediaError);
    // The flag is still false after the throw, so pausing must reach the device before it records
    // the pause.
    EXPECT_FALSE(model().paused());
    EXPECT_EQ(panel(2), "没有播放");
    EXPECT_THROW(form->N10Click(), media::MediaError);
    EXPECT_EQ(panel(2), "没有播放");
}

TEST_F(TransportTest, BackAndForwardSteps) {
    device->addFile("/music/long.mp3", 50000);
    struct Case {
        const char* command;
        std::int64_t from;
        std::int64_t to;  // -1: nothing happens
    };
    // A step is 10000 and must land strictly inside the file. Back from 10000 would reach 0 and is
    // refused, while 10001 gives 1; forward from 40000 would reach the length, 50000, and is
    // refused, while 39999 gives 49999.
    const Case cases[] = {
        {"back", 10000, -1},    {"back", 10001, 1},        {"back", 30000, 20000},
        {"forward", 40000, -1}, {"forward", 39999, 49999}, {"forward", 0, 10000},
    };
    openOne("/music/long.mp3");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " from " + std::to_string(c.from));
        // Place and play the device first, then clear its records, so that only the command's
        // calls are compared and playback is already running before a refused step.
        player.setPosition(c.from);
        player.Play();
        device->clearRecords();
        if (std::string(c.command) == "back") {
            form->meplay6Click();
        } else {
            form->meplay7Click();
        }
        if (c.to < 0) {
            EXPECT_TRUE(device->calls().empty());
            EXPECT_EQ(device->rawPosition(), c.from);
        } else {
            EXPECT_EQ(device->calls(),
                      (std::vector<std::string>{"seek " + std::to_string(c.to), "play"}));
            EXPECT_EQ(form->Track->Position(), c.to);
        }
        EXPECT_TRUE(device->playing());
    }
}

// Back or forward while paused resumes playback but leaves the paused display and timer.
TEST_F(TransportTest, ForwardWhilePausedPlaysWithTheTimerOff) {
    device->addFile("/music/long.mp3", 50000);
    openOne("/music/long.mp3");
    form->meplay2Click();
    form->meplay7Click();
    EXPECT_TRUE(device->playing());
    EXPECT_EQ(device->rawPosition(), 10000);
    EXPECT_FALSE(form->Timer->isActive());
    EXPECT_EQ(panel(2), "暂停播放。。。");
}

TEST_F(TransportTest, NextMovesToTheEndAndTheTickMovesOn) {
    openSeveral({kA, kB});
    // Next only seeks to the end, so the first file is still the open one here; the tick that
    // follows finds the end reached and opens the second.
    form->meplay5Click();
    EXPECT_EQ(device->rawPosition(), kLengthA);
    EXPECT_EQ(openFile(), kA.toStdString());
    form->TimerTimer();
    EXPECT_EQ(openFile(), kB.toStdString());
    EXPECT_EQ(checkedItem(), 1);
}

// Next while paused only moves to the end; play then starts the same file from its start.
TEST_F(TransportTest, NextWhilePausedThenPlayRestartsTheFile) {
    openSeveral({kA, kB});
    device->advance(1000);
    form->meplay2Click();
    form->meplay5Click();
    EXPECT_EQ(device->rawPosition(), kLengthA);
    // With the timer stopped no tick comes to move on, which is why the track index stays 0 and
    // play begins the first file again.
    EXPECT_FALSE(form->Timer->isActive());
    EXPECT_EQ(model().trackIndex(), 0);
    form->meplay1Click();
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_EQ(device->rawPosition(), 0);
    EXPECT_TRUE(device->playing());
}

TEST_F(TransportTest, NextWithRepeatOneStartsTheSameFileAgain) {
    openSeveral({kA, kB});
    form->ToolButton9Click();
    form->meplay5Click();
    form->TimerTimer();
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_TRUE(device->playing());
    EXPECT_EQ(checkedItem(), 0);
}

// Previous in every play mode and place.
TEST_F(TransportTest, PreviousInEachMode) {
    struct Case {
        const char* name;
        PlayMode mode;
        int from;  // track index or current entry
        bool loopAll;
        std::string file;  // "" = closed all; "same" = the file plays on
        int place;
    };
    const Case cases[] = {
        {"multi_second", PlayMode::Multi, 1, false, "/music/a.mp3", 0},
        {"multi_first_loop", PlayMode::Multi, 0, true, "/music/c.mp3", 2},
        {"multi_first", PlayMode::Multi, 0, false, "", 0},
        {"list_second", PlayMode::List, 1, false, "/music/a.mp3", 0},
        {"list_first_loop", PlayMode::List, 0, true, "/music/c.mp3", 2},
        {"list_first", PlayMode::List, 0, false, "", 0},
        {"single", PlayMode::Single, 0, false, "same", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one window and one playlist, so each begins by closing what the last one
        // left and emptying the list.
        form->N6Click();
        playlist.clear();
        if (form->N28->isChecked() != c.loopAll) {
            form->N28Click();
        }
        if (c.mode == PlayMode::Multi) {
            openSeveral({kA, kB, kC});
            form->TrackMenuClick(form->menu->actions().at(c.from));
        } else if (c.mode == PlayMode::List) {
            playList({kA, kB, kC});
            // Sets the starting place through the list alone: previous has to count from there,
            // giving entry 0 from entry 1 and, with looping, entry 2 from entry 0.
            playlist.setSelected(c.from, true);
        } else {
            openOne(kB);
        }
        form->meplay2Click();  // a pause before previous must not resume the old file
        form->meplay1Click();
        device->advance(500);
        form->meplay4Click();
        if (c.file == "same") {
            // Single mode has no other file to go to, so the file stays open and plays on; the
            // checks of place below do not apply.
            EXPECT_EQ(openFile(), kB.toStdString());
            EXPECT_TRUE(device->playing());
            EXPECT_FALSE(form->Timer->isActive());
            continue;
        }
        EXPECT_EQ(openFile(), c.file);
        if (c.file.empty()) {
            EXPECT_EQ(model().playMode(), PlayMode::None);
            EXPECT_FALSE(form->Timer->isActive());
        } else {
            EXPECT_EQ(device->rawPosition(), 0);
            EXPECT_TRUE(device->playing());
            EXPECT_FALSE(model().paused());
            EXPECT_TRUE(form->Timer->isActive());
        }
        if (c.mode == PlayMode::Multi) {
            EXPECT_EQ(model().trackIndex(), c.place);
            if (!c.file.empty()) {
                EXPECT_EQ(checkedItem(), c.place);
            }
        } else {
            EXPECT_EQ(playlist.currentIndex(), c.place);
            EXPECT_EQ(selectedEntries(), std::vector<int>{c.place});
        }
    }
}

// Pause, then previous: the previous file is opened and plays from its start.
TEST_F(TransportTest, PauseThenPreviousOpensThePreviousFile) {
    openSeveral({kA, kB});
    form->TrackMenuClick(form->menu->actions().at(1));
    device->advance(700);
    form->meplay2Click();
    device->clearRecords();
    form->meplay4Click();
    // Previous must open the other file as its second call; resuming the paused one first would
    // put a different call in this place.
    EXPECT_EQ(device->calls().at(1), "open /music/a.mp3");
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_EQ(device->rawPosition(), 0);
    EXPECT_TRUE(device->playing());
    EXPECT_EQ(panel(2), "正在播放......");
}

TEST_F(TransportTest, PreviousInAnEmptiedPlaylistStopsAtTheSelection) {
    playList({kA, kB});
    playlist.clear();
    // Previous stops the timer first and then fails on the missing selection before it stops the
    // device, so the file goes on playing.
    EXPECT_THROW(form->meplay4Click(), playlist::ListIndexError);
    EXPECT_FALSE(form->Timer->isActive());
    EXPECT_TRUE(device->playing());
}

}  // namespace
