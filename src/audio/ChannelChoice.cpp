/*
 * Turns a channel choice into an ordered list of command strings, sends them one by one to the
 * media player, then records the choice and tells the listener.
 */
#include "audio/ChannelChoice.h"

#include "media/MediaPlayer.h"

namespace audio {

ChannelChoice::ChannelChoice(media::MediaPlayer& player) : player_(player) {}

// The commands are sent exactly as written, blanks included: the media layer reads repeated
// blanks as one.
std::vector<std::string> ChannelChoice::commandsFor(Channel channel) {
    switch (channel) {
        case Channel::Left:
            return {"set all  audio all off", "set all audio left on"};
        case Channel::Right:
            return {"set all audio all off", "set all audio right on"};
        case Channel::Stereo:
            // Leaves the switch for the last return, so the function returns a list on every path.
            break;
    }
    return {"set all audio left off", "set all audio right off", "set all audio all on"};
}

void ChannelChoice::chooseLeft() {
    choose(Channel::Left);
}

void ChannelChoice::chooseRight() {
    choose(Channel::Right);
}

void ChannelChoice::chooseStereo() {
    choose(Channel::Stereo);
}

void ChannelChoice::choose(Channel channel) {
    for (const std::string& command : commandsFor(channel)) {
        player_.sendCommand(command);
    }
    // Set before the callback, so that a listener reading channel() gets the new choice.
    channel_ = channel;
    if (onChange) {
        onChange();
    }
}

}  // namespace audio
