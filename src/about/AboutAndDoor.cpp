#include "about/Tabout.h"
#include "media/MediaPlayer.h"
#include "player/TForm1.h"

// The about window and the CD-ROM door.

// Modeless, yet the main window takes no input until the about window closes again.
void TForm1::N26Click() {
    if (about == nullptr) {
        return;
    }
    about->show();
    about->raise();
    about->activateWindow();
    setEnabled(false);
}

void TForm1::meplay9Click() {
    N26Click();
}

void TForm1::CDROW1Click() {
    MediaPlayer.sendCommand("set cdaudio door open");
}

void TForm1::CDROW2Click() {
    MediaPlayer.sendCommand("set cdaudio door closed");
}

void TForm1::meplay8Click() {
    if (DoorClosed) {
        MediaPlayer.sendCommand("set cdaudio door open");
        DoorClosed = false;
    } else {
        MediaPlayer.sendCommand("set cdaudio door closed");
        DoorClosed = true;
    }
}

void TForm1::CloseDoorAtStart() {
    MediaPlayer.sendCommand("set cdaudio door closed");
    DoorClosed = true;
}
