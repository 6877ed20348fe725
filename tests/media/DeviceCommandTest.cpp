/*
 * Follows a command string down to the samples: parseDeviceCommand turns the text into a
 * DeviceCommand, applyChannelCommand turns the channel bits heard so far and that command into new
 * bits, and mixChannels rewrites stereo frames in place from such bits and a packed gain. The bits
 * are passed in and returned, so a sequence of commands works only if each result is handed to the
 * next call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "media/ChannelMixer.h"
#include "media/DeviceCommand.h"

using media::DeviceCommand;

namespace {

// Extra blanks between or around the words don't matter, but the words must match exactly and in
// number: one missing, one too many ("left on now") or two run together ("setall") gives Unknown,
// not the nearest command.
TEST(DeviceCommandTest, KnownStringsAndBlanks) {
    const struct {
        const char* text;
        DeviceCommand expected;
    } cases[] = {
        {"set cdaudio door closed", DeviceCommand::DoorClosed},
        {"set cdaudio door open", DeviceCommand::DoorOpen},
        {"set all  audio all off", DeviceCommand::AllChannelsOff},
        {"set all audio all off", DeviceCommand::AllChannelsOff},
        {"set all audio left on", DeviceCommand::LeftOn},
        {"set all audio right on", DeviceCommand::RightOn},
        {"set all audio left off", DeviceCommand::LeftOff},
        {"set all audio right off", DeviceCommand::RightOff},
        {"set all audio all on", DeviceCommand::AllChannelsOn},
        {"  set   cdaudio    door open ", DeviceCommand::DoorOpen},
        {"", DeviceCommand::Unknown},
        {"set all audio", DeviceCommand::Unknown},
        {"set all audio center on", DeviceCommand::Unknown},
        {"set cdaudio door", DeviceCommand::Unknown},
        {"set all audio left on now", DeviceCommand::Unknown},
        {"setall audio left on", DeviceCommand::Unknown},
        {"play cdaudio", DeviceCommand::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::parseDeviceCommand(c.text), c.expected) << '"' << c.text << '"';
    }
}

// The player's own sequences for the three channel choices, from any earlier choice.
TEST(DeviceCommandTest, ThePlayersChannelSequences) {
    // Switching everything off first is what makes the result independent of the earlier choice:
    // from kHearRight the bits go to 0, then to kHearLeft. Without it, "left on" would only add
    // its bit and both channels would be heard.
    const std::vector<const char*> left = {"set all  audio all off", "set all audio left on"};
    const std::vector<const char*> right = {"set all audio all off", "set all audio right on"};
    const std::vector<const char*> stereo = {"set all audio left off", "set all audio right off",
                                             "set all audio all on"};
    const struct {
        std::vector<const char*> commands;
        unsigned expected;
    } cases[] = {{left, media::kHearLeft}, {right, media::kHearRight}, {stereo, media::kHearBoth}};
    // 0 is a valid start too: no channel is heard.
    for (const unsigned before : {0u, media::kHearLeft, media::kHearRight, media::kHearBoth}) {
        for (const auto& c : cases) {
            unsigned heard = before;
            for (const char* text : c.commands) {
                heard = media::applyChannelCommand(heard, media::parseDeviceCommand(text));
            }
            EXPECT_EQ(heard, c.expected) << c.commands.front() << " from " << before;
        }
    }
    // An off command for one side clears that side's bit alone.
    EXPECT_EQ(media::applyChannelCommand(media::kHearBoth, DeviceCommand::LeftOff),
              media::kHearRight);
    EXPECT_EQ(media::applyChannelCommand(media::kHearBoth, DeviceCommand::AllChannelsOff), 0u);
    // Commands that don't concern the channels, and text that wasn't understood, leave the bits as
    // they were.
    for (const auto other :
         {DeviceCommand::DoorOpen, DeviceCommand::DoorClosed, DeviceCommand::Unknown}) {
        EXPECT_EQ(media::applyChannelCommand(media::kHearLeft, other), media::kHearLeft);
    }
}

// The gain's low 16 bits scale the left speaker and its high 16 bits the right, with 0xFFFF as
// full level. Routing comes first: a single heard channel goes to both speakers undiminished, then
// each speaker's gain applies. In the last case the left sample 0.5 reaches both; 0x4000 quarters
// it to 0.125 on the left, and 0xFFFF keeps 0.5 on the right.
TEST(DeviceCommandTest, RoutesAndScalesEachFrame) {
    const struct {
        unsigned heard;
        std::uint32_t gain;
        float left;
        float right;
    } cases[] = {
        {media::kHearBoth, 0xFFFFFFFFu, 0.5f, -0.25f},
        {media::kHearLeft, 0xFFFFFFFFu, 0.5f, 0.5f},
        {media::kHearRight, 0xFFFFFFFFu, -0.25f, -0.25f},
        {0, 0xFFFFFFFFu, 0.0f, 0.0f},
        {media::kHearBoth, 0x0000FFFFu, 0.5f, 0.0f},
        {media::kHearBoth, 0xFFFF0000u, 0.0f, -0.25f},
        {media::kHearBoth, 0x80008000u, 0.25f, -0.125f},
        {media::kHearLeft, 0xFFFF4000u, 0.125f, 0.5f},
    };
    for (const auto& c : cases) {
        // Two equal frames show that the second is treated like the first; the count passed is in
        // frames, not in floats.
        std::vector<float> frames = {0.5f, -0.25f, 0.5f, -0.25f};
        media::mixChannels(frames.data(), 2, c.heard, c.gain);
        for (int i = 0; i < 2; ++i) {
            // 0x8000 of 0xFFFF is slightly more than half, so 0.5 becomes about 0.250004 and an
            // exact comparison would fail.
            EXPECT_NEAR(frames[2 * i], c.left, 1e-4) << c.heard << " " << std::hex << c.gain;
            EXPECT_NEAR(frames[2 * i + 1], c.right, 1e-4) << c.heard << " " << std::hex << c.gain;
        }
    }
}

}  // namespace
