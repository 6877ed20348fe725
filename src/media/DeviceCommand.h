#pragma once

#include <cstdint>
#include <string>

namespace media {

// The command strings the player sends to the multimedia service.
enum class DeviceCommand {
    Unknown,
    DoorClosed,      // "set cdaudio door closed"
    DoorOpen,        // "set cdaudio door open"
    AllChannelsOff,  // "set all audio all off"
    AllChannelsOn,   // "set all audio all on"
    LeftOn,          // "set all audio left on"
    LeftOff,         // "set all audio left off"
    RightOn,         // "set all audio right on"
    RightOff,        // "set all audio right off"
};

// Which source channels are heard: bits of kHearLeft and kHearRight.
inline constexpr unsigned kHearLeft = 1;
inline constexpr unsigned kHearRight = 2;
inline constexpr unsigned kHearBoth = kHearLeft | kHearRight;

// Exactly the known strings; runs of blanks between words count as one blank.
DeviceCommand parseDeviceCommand(const std::string& text);

// The heard channels after a channel command; other commands leave them as they are.
unsigned applyChannelCommand(unsigned heard, DeviceCommand command);

}  // namespace media
