/*
 * Drives the volume control and the channel choice directly, without a window, and checks what
 * reaches the device through the player. Each command changes the control's own state, may send
 * words or commands to the simulated device, and reports back through onChange, which the rig
 * counts. The volume table uses a fresh Rig for each case, and the channel table shares one Rig
 * across its choices.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/ChannelChoice.h"
#include "audio/VolumeControl.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"

// The volume control and the channel choice on their own, over a simulated device that records
// every volume word and command.

namespace {

// Wires both controls to one player and counts their notifications together in one counter. The
// callbacks hold this object's address, so a Rig must stay where it was built.
struct Rig {
    Rig() : player(makeDevice()) {
        volume.onChange = [this] { ++changes; };
        channels.onChange = [this] { ++changes; };
    }
    // Ownership goes to the caller, here the player's constructor; the raw pointer stays behind so
    // that the tests can read the records.
    std::unique_ptr<media::MediaDevice> makeDevice() {
        auto owned = std::make_unique<media::SimulatedDevice>();
        device = owned.get();
        return owned;
    }

    // Must be declared before player: makeDevice() fills it in while player is being initialized,
    // and a later declaration would reset it to null afterwards.
    media::SimulatedDevice* device = nullptr;
    media::MediaPlayer player;
    audio::VolumeControl volume{player};
    audio::ChannelChoice channels{player};
    int changes = 0;
};

// With the level in both halves the two speakers get the same volume: 64535 (0xFC17) becomes
// 0xFC17FC17.
std::uint32_t both(std::uint32_t level) {
    return level | (level << 16);
}

using Command = std::function<void(audio::VolumeControl&)>;

Command dragTo(int position) {
    return [position](audio::VolumeControl& v) { v.barMoved(position); };
}
const Command louder = [](audio::VolumeControl& v) { v.louder(); };
const Command softer = [](audio::VolumeControl& v) { v.softer(); };
const Command mute = [](audio::VolumeControl& v) { v.toggleMute(); };

TEST(VolumeControlTest, CommandsMoveThePositionAndSetTheVolumes) {
    struct Case {
        const char* name;
        std::vector<Command> commands;
        int position;
        // Words in the order they were set, over the whole command list, since nothing is cleared
        // between the commands.
        std::vector<std::uint32_t> wave, aux;
        bool muted;
        int savedVolume;
    };
    // Positions are held to 0 through 65535, and the wave level is 65535 minus the position. A
    // drag to -5 therefore ends at 0 with level 65535, and one to 70000 ends at 65535 with level
    // 0. A drag sets the volume even when the position stays the same, whereas a step at either
    // end, or a mute with the bar already at 65535, sets none.
    const std::vector<Case> cases = {
        {"a drag sets the volume, also where the bar stayed",
         {dragTo(1000), dragTo(1000)},
         1000,
         {both(64535), both(64535)},
         {},
         false,
         0},
        {"a drag beyond the bar stays within it",
         {dragTo(-5), dragTo(70000)},
         65535,
         {both(65535), both(0)},
         {},
         false,
         0},
        {"no step past either end",
         {louder, dragTo(65535), softer},
         65535,
         {both(0)},
         {},
         false,
         0},
        {"steps set the volume, then the aux volume from the new place",
         {softer, softer, louder},
         1,
         {both(65534), both(65533), both(65534)},
         {254u * 256 | (254u * 256) << 16, 253u * 256 | (253u * 256) << 16,
          254u * 256 | (254u * 256) << 16},
         false,
         0},
        {"mute keeps the place and parks the bar; unmute brings it back",
         {dragTo(300), mute, mute},
         300,
         {both(65235), both(0), both(65235)},
         {},
         false,
         300},
        {"a step while muted moves the bar and keeps mute and the kept place",
         {dragTo(300), mute, louder},
         65534,
         {both(65235), both(0), both(1)},
         {0xFF010100u},
         true,
         300},
        {"mute at the bottom moves nothing and sets no volume",
         {dragTo(65535), mute, mute},
         65535,
         {both(0)},
         {},
         false,
         65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        for (const Command& command : c.commands) {
            command(rig.volume);
        }
        EXPECT_EQ(rig.volume.position(), c.position);
        EXPECT_EQ(rig.device->waveVolumes(), c.wave);
        EXPECT_EQ(rig.device->auxVolumes(), c.aux);
        EXPECT_EQ(rig.volume.muted(), c.muted);
        EXPECT_EQ(rig.volume.savedVolume(), c.savedVolume);
        // The window hears of every command once, also of one that changed nothing.
        EXPECT_EQ(rig.changes, static_cast<int>(c.commands.size()));
    }
}

TEST(VolumeControlTest, ChannelChoicesSendTheirCommandsWithoutAFileOpen) {
    struct Case {
        const char* name;
        std::function<void(audio::ChannelChoice&)> choose;
        std::vector<std::string> commands;
        audio::Channel channel;
    };
    const std::vector<Case> cases = {
        {"stereo",
         [](audio::ChannelChoice& c) { c.chooseStereo(); },
         {"set all audio left off", "set all audio right off", "set all audio all on"},
         audio::Channel::Stereo},
        {"right",
         [](audio::ChannelChoice& c) { c.chooseRight(); },
         {"set all audio all off", "set all audio right on"},
         audio::Channel::Right},
        {"left",
         [](audio::ChannelChoice& c) { c.chooseLeft(); },
         {"set all  audio all off", "set all audio left on"},
         audio::Channel::Left},
    };
    Rig rig;
    // Left is the channel before any choice has been made.
    EXPECT_EQ(rig.channels.channel(), audio::Channel::Left);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Rig is shared, so the records and the counter are reset to leave only what this
        // choice causes.
        rig.device->clearRecords();
        rig.changes = 0;
        c.choose(rig.channels);
        EXPECT_EQ(rig.device->commands(), c.commands);
        EXPECT_EQ(rig.channels.channel(), c.channel);
        EXPECT_EQ(rig.changes, 1);
        EXPECT_TRUE(rig.device->waveVolumes().empty());
    }
    // Still closed after all the choices, so none of them opened the device in order to send its
    // commands.
    EXPECT_FALSE(rig.device->isOpen());
}

}  // namespace
