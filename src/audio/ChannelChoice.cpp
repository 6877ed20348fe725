#include "audio/ChannelChoice.h"

#include "media/MediaPlayer.h"

namespace audio {

ChannelChoice::ChannelChoice(media::MediaPlayer& player) : player_(player) {}

// The commands are sent exactly as written, blanks included: the media layer reads repeated
// blanks as one.
void ChannelChoice::chooseLeft() {
    player_.sendCommand("set all  audio all off");
    player_.sendCommand("set all audio left on");
    chosen(Channel::Left);
}

void ChannelChoice::chooseRight() {
    player_.sendCommand("set all audio all off");
    player_.sendCommand("set all audio right on");
    chosen(Channel::Right);
}

void ChannelChoice::chooseStereo() {
    player_.sendCommand("set all audio left off");
    player_.sendCommand("set all audio right off");
    player_.sendCommand("set all audio all on");
    chosen(Channel::Stereo);
}

void ChannelChoice::chosen(Channel channel) {
    channel_ = channel;
    if (onChange) {
        onChange();
    }
}

}  // namespace audio
