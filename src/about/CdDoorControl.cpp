/*
 * Sends the door commands to the player. Only toggle and closeAtStart update the remembered state,
 * so a direct open or close does not change which way the next toggle goes.
 */
#include "about/CdDoorControl.h"

#include "media/MediaPlayer.h"

namespace about {

void CdDoorControl::open() {
    player_.sendCommand("set cdaudio door open");
}

void CdDoorControl::close() {
    player_.sendCommand("set cdaudio door closed");
}

void CdDoorControl::toggle() {
    if (closed_) {
        player_.sendCommand("set cdaudio door open");
        closed_ = false;
    } else {
        player_.sendCommand("set cdaudio door closed");
        closed_ = true;
    }
}

void CdDoorControl::closeAtStart() {
    player_.sendCommand("set cdaudio door closed");
    closed_ = true;
}

}  // namespace about
