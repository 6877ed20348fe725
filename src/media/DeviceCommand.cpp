/*
 * Reduces a command text to single-spaced words, looks it up in a fixed table, and works out which
 * channels are heard after a channel command.
 */
#include "media/DeviceCommand.h"

#include <algorithm>

namespace media {

namespace {

struct Known {
    const char* text;
    DeviceCommand command;
};

// Compared whole with what joinWords() returns, so each text needs single blanks between its words
// and none at the ends; case counts.
constexpr Known kKnown[] = {
    {"set cdaudio door closed", DeviceCommand::DoorClosed},
    {"set cdaudio door open", DeviceCommand::DoorOpen},
    {"set all audio all off", DeviceCommand::AllChannelsOff},
    {"set all audio all on", DeviceCommand::AllChannelsOn},
    {"set all audio left on", DeviceCommand::LeftOn},
    {"set all audio left off", DeviceCommand::LeftOff},
    {"set all audio right on", DeviceCommand::RightOn},
    {"set all audio right off", DeviceCommand::RightOff},
};

// Blanks at either end vanish too: "  set  all " becomes "set all". Only the space character
// separates words; a tab stays part of its word.
std::string joinWords(const std::string& text) {
    std::string joined;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // After the last word find() gives npos, which min() turns into the end of the text.
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (!joined.empty()) {
            joined += ' ';
        }
        joined.append(text, i, end - i);
        i = end;
    }
    return joined;
}

}  // namespace

DeviceCommand parseDeviceCommand(const std::string& text) {
    const std::string words = joinWords(text);
    for (const auto& known : kKnown) {
        if (words == known.text) {
            return known.command;
        }
    }
    return DeviceCommand::Unknown;
}

unsigned applyChannelCommand(unsigned heard, DeviceCommand command) {
    switch (command) {
        case DeviceCommand::AllChannelsOff:
            return 0;
        case DeviceCommand::AllChannelsOn:
            return kHearBoth;
        case DeviceCommand::LeftOn:
            return heard | kHearLeft;
        case DeviceCommand::LeftOff:
            // Clears one bit and keeps the other: 3 becomes 2, and a repeat leaves 2.
            return heard & ~kHearLeft;
        case DeviceCommand::RightOn:
            return heard | kHearRight;
        case DeviceCommand::RightOff:
            return heard & ~kHearRight;
        default:
            return heard;
    }
}

}  // namespace media
