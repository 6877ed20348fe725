#include "player/TForm1.h"

#include "association/TForm3.h"

// Showing the association window; the main window stays usable.

void TForm1::N29Click() {
    if (Form3 != nullptr) {
        // Brought to the front also when it is open already behind other windows.
        Form3->show();
        Form3->raise();
        Form3->activateWindow();
    }
}
