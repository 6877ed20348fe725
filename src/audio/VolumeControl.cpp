/*
 * Keeps the bar position, the mute flag and the saved position, and sends the media player volume
 * words made from the position. The commands change the state and the output first and call the
 * listener last.
 */
#include "audio/VolumeControl.h"

#include <algorithm>

#include "audio/VolumeWords.h"
#include "media/MediaPlayer.h"

namespace audio {

VolumeControl::VolumeControl(media::MediaPlayer& player) : player_(player) {}

void VolumeControl::barMoved(int position) {
    position_ = std::clamp(position, kVolumeTop, kVolumeBottom);
    applyVolume();
    changed();
}

void VolumeControl::louder() {
    if (position_ != kVolumeTop) {
        moveTo(position_ - 1);
        player_.auxSetVolume(auxVolumeWord(position_));
    }
    changed();
}

void VolumeControl::softer() {
    if (position_ != kVolumeBottom) {
        moveTo(position_ + 1);
        player_.auxSetVolume(auxVolumeWord(position_));
    }
    changed();
}

// Muting at 20000 saves 20000 and moves to 65535, wave word 0. Unmuting moves back to 20000, word
// 0xB1DFB1DF, even if softer() or louder() stepped in between.
void VolumeControl::toggleMute() {
    if (muted_) {
        muted_ = false;
        moveTo(savedVolume_);
    } else {
        savedVolume_ = position_;
        muted_ = true;
        moveTo(kVolumeBottom);
    }
    changed();
}

void VolumeControl::moveTo(int position) {
    const int old = position_;
    position_ = std::clamp(position, kVolumeTop, kVolumeBottom);
    if (position_ != old) {
        applyVolume();
    }
}

void VolumeControl::applyVolume() {
    player_.waveOutSetVolume(waveVolumeWord(position_));
}

void VolumeControl::changed() {
    if (onChange) {
        onChange();
    }
}

}  // namespace audio
