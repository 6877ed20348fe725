#pragma once

#include <functional>
#include <string>
#include <vector>

namespace media {
class MediaPlayer;
}

namespace audio {

enum class Channel { Left, Right, Stereo };

// Which source channels are heard: the left one, the right one (each on both speakers) or both.
// Each choice goes to the media layer as command strings, for the device open now and every one
// opened later, whether or not a file is open. The left channel is the choice at start.
class ChannelChoice {
  public:
    explicit ChannelChoice(media::MediaPlayer& player);

    // The choice the main window's start makes.
    static constexpr Channel kAtStart = Channel::Left;
    // What each choice sends, in order.
    static std::vector<std::string> commandsFor(Channel channel);

    Channel channel() const { return channel_; }

    void chooseLeft();
    void chooseRight();
    void chooseStereo();
    void chooseAtStart() { choose(kAtStart); }

    // Told after each choice: the window shows it.
    std::function<void()> onChange;

  private:
    void choose(Channel channel);

    media::MediaPlayer& player_;
    Channel channel_ = Channel::Left;
};

}  // namespace audio
