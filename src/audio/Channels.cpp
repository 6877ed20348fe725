#include "media/MediaPlayer.h"
#include "player/TForm1.h"

// The channel choice: left, right or both.

void TForm1::N19Click() {}

void TForm1::N20Click() {}

void TForm1::N21Click() {}

void TForm1::SelectLeftChannelAtStart() {
    MediaPlayer.sendCommand("set all  audio all off");
    MediaPlayer.sendCommand("set all audio left on");
}
