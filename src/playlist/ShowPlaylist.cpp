#include "player/TForm1.h"
#include "playlist/TForm2.h"

// Showing the playlist window from the main window, which stays disabled until the playlist
// window closes.

void TForm1::N4Click() {
    if (Form2 == nullptr) {
        return;
    }
    Form2->show();
    setEnabled(false);
}

void TForm1::ToolButton3Click() {
    N4Click();
}
