/*
 * Checks the main window's volume bar, mute and channel items against the volume words and
 * commands that its simulated device records. The tests drive a Window through its handlers, menu
 * actions or tool button, then compare the records with the bar and the check marks. The volume
 * table builds a new Window for each case, while the channel table runs its cases in turn on one
 * Window, so there the order of the cases counts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <functional>
#include <memory>

#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"
#include "playlist/PlaylistModel.h"
#include "support/MainWindowRig.h"

namespace {

// The main window over a simulated device that records every volume word and command.
using Window = testsupport::MainWindowRig;

using Steps = std::function<void(MainWindow&)>;

// Puts one level in both 16-bit halves of a word: 65534 (0xFFFE) becomes 0xFFFEFFFE. The level has
// to fit in 16 bits, or its upper bits would run into the shifted copy.
std::uint32_t both(std::uint32_t level) {
    return level | (level << 16);
}

TEST(VolumeAndChannelsTest, BarStepsAndMuteSetTheRecordedVolumeWords) {
    struct Case {
        const char* name;
        Steps setup;  // not recorded
        Steps steps;  // recorded
        int position;
        std::vector<std::uint32_t> wave;
        std::vector<std::uint32_t> aux;
        bool muted;
        // Stays 0 until the first mute stores the bar position; unmuting leaves the stored value
        // in place.
        int savedVolume;
    };
    const Steps none = [](MainWindow&) {};
    const auto dragTo = [](int p) { return [p](MainWindow& f) { f.TrackBar2->userMoveTo(p); }; };
    // Runs a, then b. Both are captured by copy because the returned function outlives this call.
    const auto then = [](Steps a, Steps b) {
        return [a, b](MainWindow& f) {
            a(f);
            b(f);
        };
    };
    const Steps softer = [](MainWindow& f) { f.N23Click(); };
    const Steps louder = [](MainWindow& f) { f.N24Click(); };
    const Steps mute = [](MainWindow& f) { f.N27Click(); };

    // The wave level is 65535 minus the bar position, so position 1000 gives 64535. The expected
    // aux words fit (255 - position) * 256 in 32 bits, ORed with itself shifted left by 16: at
    // position 256 the factor is -1, which gives 0xFFFFFF00, and at 65534 it is -65279, which
    // gives 0xFF010100. Drags and mute expect no aux word.
    const std::vector<Case> cases = {
        // Both speakers follow the bar; the aux word keeps its own arithmetic.
        {"softer at the top",
         none,
         softer,
         1,
         {both(65534)},
         {254u * 256 | (254u * 256) << 16},
         false,
         0},
        {"louder at the top", none, louder, 0, {}, {}, false, 0},
        {"softer at the bottom", dragTo(65535), softer, 65535, {}, {}, false, 0},
        {"louder from the bottom",
         dragTo(65535),
         louder,
         65534,
         {both(1)},
         {0xFF010100u},
         false,
         0},
        {"softer past 255 wraps the aux word",
         dragTo(255),
         softer,
         256,
         {both(65279)},
         {0xFFFFFF00u},
         false,
         0},
        {"drag", none, dragTo(1000), 1000, {both(64535)}, {}, false, 0},
        {"mute", dragTo(1000), mute, 65535, {both(0)}, {}, true, 1000},
        {"unmute", then(dragTo(1000), mute), mute, 1000, {both(64535)}, {}, false, 1000},
        {"mute at the bottom", dragTo(65535), mute, 65535, {}, {}, true, 65535},
        {"unmute at the bottom", then(dragTo(65535), mute), mute, 65535, {}, {}, false, 65535},
        {"louder while muted",
         then(dragTo(1000), mute),
         louder,
         65534,
         {both(1)},
         {0xFF010100u},
         true,
         1000},
        {"unmute after a step",
         then(then(dragTo(1000), mute), louder),
         mute,
         1000,
         {both(64535)},
         {},
         false,
         1000},
        {"the tool button mutes too",
         dragTo(7),
         [](MainWindow& f) { f.ToolButton7Click(); },
         65535,
         {both(0)},
         {},
         true,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        c.setup(*w.window);
        // Drops what start-up and the setup recorded, so an empty list means that the tested step
        // itself set no volume.
        w.device->clearRecords();
        c.steps(*w.window);
        EXPECT_EQ(w.window->TrackBar2->Position(), c.position);
        EXPECT_EQ(w.device->waveVolumes(), c.wave);
        EXPECT_EQ(w.device->auxVolumes(), c.aux);
        EXPECT_EQ(w.window->N27->isChecked(), c.muted);
        // Mute disables the bar, yet a step command still moves it: louder while muted goes from
        // 65535 to 65534.
        EXPECT_EQ(w.window->TrackBar2->isEnabled(), !c.muted);
        EXPECT_EQ(w.window->volume().savedVolume(), c.savedVolume);
    }
}

TEST(VolumeAndChannelsTest, MenuItemsAndShortcutsReachTheHandlers) {
    Window w;
    EXPECT_EQ(w.window->N23->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(w.window->N24->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(w.window->N27->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));

    w.window->N23->trigger();
    EXPECT_EQ(w.window->TrackBar2->Position(), 1);
    w.window->N27->trigger();
    EXPECT_TRUE(w.window->N27->isChecked());
    EXPECT_EQ(w.window->TrackBar2->Position(), 65535);
    // The menu item muted and the tool button unmutes, so both must switch the same mute state for
    // the bar to return to 1.
    w.window->ToolButton7->click();
    EXPECT_FALSE(w.window->N27->isChecked());
    EXPECT_EQ(w.window->TrackBar2->Position(), 1);
}

TEST(VolumeAndChannelsTest, CommandsAndCheckMarks) {
    struct Case {
        const char* name;
        Steps choose;
        std::vector<std::string> commands;
        // The marks as they change, in order ("+N21" set, "-N19" cleared), and the end state.
        QStringList toggles;
        bool left, right, stereo;
    };
    // From the start, left chosen: each choice in turn.
    const std::vector<Case> cases = {
        {"stereo",
         [](MainWindow& f) { f.N21Click(); },
         {"set all audio left off", "set all audio right off", "set all audio all on"},
         {"+N21", "-N19"},
         false,
         false,
         true},
        {"right",
         [](MainWindow& f) { f.N20Click(); },
         {"set all audio all off", "set all audio right on"},
         {"-N21", "+N20"},
         false,
         true,
         false},
        {"left",
         [](MainWindow& f) { f.N19Click(); },
         {"set all  audio all off", "set all audio left on"},
         {"-N20", "+N19"},
         true,
         false,
         false},
    };
    Window w;  // no file open: the commands go out all the same
    ASSERT_FALSE(w.device->isOpen());
    QStringList toggles;
    for (QAction* item : {w.window->N19, w.window->N20, w.window->N21}) {
        // A toggled signal comes only when the checked state changes, so an item that keeps its
        // mark adds nothing to the list.
        QObject::connect(item, &QAction::toggled, [&toggles, item](bool on) {
            toggles << (on ? "+" : "-") + item->objectName();
        });
    }
    // Each case starts from the marks the previous one left: right clears N21 only because stereo
    // came first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.device->clearRecords();
        toggles.clear();
        c.choose(*w.window);
        // The texts must match exactly, including the two blanks in the left choice's first
        // command.
        EXPECT_EQ(w.device->commands(), c.commands);
        EXPECT_EQ(toggles, c.toggles);
        EXPECT_EQ(w.window->N19->isChecked(), c.left);
        EXPECT_EQ(w.window->N20->isChecked(), c.right);
        EXPECT_EQ(w.window->N21->isChecked(), c.stereo);
        EXPECT_TRUE(w.device->waveVolumes().empty());
    }
}

TEST(VolumeAndChannelsTest, LeftChannelIsChosenAtStart) {
    Window w;
    const auto& commands = w.device->commands();
    const std::vector<std::string> leftOnly = {"set all  audio all off", "set all audio left on"};
    // Finds the two commands side by side anywhere in the start-up records, so others may come
    // before or after them.
    EXPECT_NE(std::search(commands.begin(), commands.end(), leftOnly.begin(), leftOnly.end()),
              commands.end());
    EXPECT_TRUE(w.window->N19->isChecked());
    EXPECT_FALSE(w.window->N20->isChecked());
    EXPECT_FALSE(w.window->N21->isChecked());
    // No volume is set at start.
    EXPECT_TRUE(w.device->waveVolumes().empty());
    EXPECT_TRUE(w.device->auxVolumes().empty());
}

}  // namespace
